/*
 * Checks the picture lookup functions and the non-blocking confirmation dialog. Each icon index
 * must give a distinct, non-transparent 32 by 32 picture with a name, and indices outside a list
 * must give an empty picture. The Confirm tests show how ConfirmDialog is used: a question returns
 * at once, and its continuation runs only after a yes. An automatic answer can replace the dialog,
 * and errors thrown by a continuation go to a message hook. ConfirmDialog keeps static state
 * (automatic answer, record of questions, message hook, current dialog), which the fixture resets
 * around each test.
 */
#include "core/appError.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/icons.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A picture that draws something: not empty, not fully transparent.
bool paintsSomething(const QPixmap &pm)
{
    // Converting to ARGB32 gives every pixel a real alpha channel whatever the pixmap's own
    // format. A null pixmap gives an empty image, so neither loop runs.
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                return true;
    // Reached for a zero-size picture or one whose every pixel has alpha 0.
    return false;
}

TEST(Icons, EveryListEntryIsDrawnAndDistinct)
{
    // Keys are the raw image bytes, so two indices that draw the same picture collapse into one
    // entry.
    QSet<QByteArray> seen;
    for (int i = 0; i < fkIconCount; ++i) {
        const QPixmap pm = fkPixmap(i);
        // With no size argument the picture is 32 by 32; test OutOfRangeGivesEmptyPicture shows a
        // second argument picks another edge length.
        EXPECT_EQ(pm.size(), QSize(32, 32)) << i;
        EXPECT_TRUE(paintsSomething(pm)) << i;
        EXPECT_FALSE(fkIcon(i).isNull()) << i;
        EXPECT_FALSE(fkIconName(i).isEmpty()) << i;
        const QImage img = pm.toImage();
        seen.insert(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
    }
    // If two of N indices drew identical pictures, the set would hold N−1 entries and this fails.
    EXPECT_EQ(seen.size(), fkIconCount) << "each index has a picture of its own";
    // Fixed names at both ends pin the order of the list, so inserting an entry shifts index 17
    // and breaks this check.
    EXPECT_EQ(fkIconName(0), QStringLiteral("check32"));
    EXPECT_EQ(fkIconName(17), QStringLiteral("turn-left32"));
    for (int i = 0; i < fkTabIconCount; ++i)
        EXPECT_TRUE(paintsSomething(fkTabPixmap(i))) << i;
    // Tags 1 to 8 are the same numbers the menu entries carry in the navigation tests; each is
    // drawn at 64 pixels.
    for (int tag = 1; tag <= 8; ++tag)
        EXPECT_TRUE(paintsSomething(fkMenuPixmap(tag, 64))) << tag;
}

// Out-of-range indices on either side give a null result rather than being clamped to the nearest
// entry.
TEST(Icons, OutOfRangeGivesEmptyPicture)
{
    EXPECT_TRUE(fkPixmap(-1).isNull());
    EXPECT_TRUE(fkPixmap(fkIconCount).isNull());
    EXPECT_TRUE(fkIcon(99).isNull());
    // Index 6 must already be out of range, so this passes only while there are at most six tab
    // pictures.
    EXPECT_TRUE(fkTabPixmap(6).isNull());
    EXPECT_TRUE(fkMenuPixmap(0).isNull());
    EXPECT_TRUE(fkMenuPixmap(9).isNull());
    EXPECT_EQ(fkPixmap(3, 64).size(), QSize(64, 64));
}

// ConfirmDialog's automatic answer and record of questions are static, so without this reset one
// test's setting or questions would leak into the next.
class Confirm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::clearAsked();
    }
    void TearDown() override
    {
        // A dialog left open by a test is rejected, which counts as a no, like Escape, so its
        // continuation does not run and the next test starts with no current dialog.
        if (ConfirmDialog *d = ConfirmDialog::current())
            d->reject();
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::setMessageHook({});
    }
    // Parent for the dialogs; yes counts how often a continuation ran.
    QWidget owner;
    int yes = 0;
};

TEST_F(Confirm, ReturnsAtOnceAndContinuesOnlyOnYes)
{
    // The call returns before any answer. The dialog stays open and current() reaches it, so the
    // test clicks in place of a user.
    TconfirmCall ask = ConfirmDialog::confirmCall(&owner);
    ask(QStringLiteral("Löschen bestätigen"), QStringLiteral("Kunde wirklich löschen?"), [this]() { ++yes; });
    ConfirmDialog *d = ConfirmDialog::current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(yes, 0) << "nothing happens before the answer";
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->ja_BT()->text(), QStringLiteral("Ja"));
    EXPECT_EQ(d->nein_BT()->text(), QStringLiteral("Nein"));
    EXPECT_EQ(d->instruction(), QStringLiteral("Löschen bestätigen"));
    EXPECT_EQ(d->content(), QStringLiteral("Kunde wirklich löschen?"));
    d->nein_BT()->click();
    EXPECT_EQ(yes, 0);

    ask(QStringLiteral("Bestätigen"), QStringLiteral("Weiter?"), [this]() { ++yes; });
    ConfirmDialog::current()->ja_BT()->click();
    EXPECT_EQ(yes, 1);
    // Every shown question is recorded as "instruction|content" in asking order, whether it was
    // declined or confirmed.
    EXPECT_EQ(ConfirmDialog::asked(),
              (QStringList{QStringLiteral("Löschen bestätigen|Kunde wirklich löschen?"),
                           QStringLiteral("Bestätigen|Weiter?")}));
}

// Escape declines and Return confirms, so the yes button is the default button.
TEST_F(Confirm, EnterConfirmsAndEscapeDeclines)
{
    ConfirmDialog::ask(&owner, QStringLiteral("Bestätigen"), QStringLiteral("Ja oder Nein?"), [this]() { ++yes; });
    QTest::keyClick(ConfirmDialog::current(), Qt::Key_Escape);
    EXPECT_EQ(yes, 0);
    ConfirmDialog::ask(&owner, QStringLiteral("Bestätigen"), QStringLiteral("Ja oder Nein?"), [this]() { ++yes; });
    QTest::keyClick(ConfirmDialog::current(), Qt::Key_Return);
    EXPECT_EQ(yes, 1);
}

// With true, the continuation runs inside ask and no dialog is created. With false, it is skipped,
// also without a dialog. Only nullopt, as set in SetUp, shows the dialog.
TEST_F(Confirm, AutomaticAnswerForTests)
{
    ConfirmDialog::setAutoAnswer(true);
    ConfirmDialog::ask(&owner, QStringLiteral("A"), QStringLiteral("B"), [this]() { ++yes; });
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(ConfirmDialog::current(), nullptr);
    ConfirmDialog::setAutoAnswer(false);
    ConfirmDialog::ask(&owner, QStringLiteral("A"), QStringLiteral("B"), [this]() { ++yes; });
    EXPECT_EQ(yes, 1);
}

// ask and guard catch exceptions from the code they run and pass the text to the message hook,
// whether it is an AppError message or a std::exception's what(). guard returns false after a
// throw and true otherwise.
TEST_F(Confirm, ErrorOfTheContinuationBecomesAMessage)
{
    QStringList messages;
    ConfirmDialog::setMessageHook([&messages](const QString &t) { messages.append(t); });
    ConfirmDialog::setAutoAnswer(true);
    ConfirmDialog::ask(&owner, QStringLiteral("A"), QStringLiteral("B"),
                       []() { throw AppError(QStringLiteral("Tabelle fehlt")); });
    EXPECT_EQ(messages, QStringList{QStringLiteral("Tabelle fehlt")});
    EXPECT_FALSE(ConfirmDialog::guard(&owner, []() { throw std::runtime_error("kaputt"); }));
    EXPECT_EQ(messages.last(), QStringLiteral("kaputt"));
    EXPECT_TRUE(ConfirmDialog::guard(&owner, []() {}));
}

// With no hook installed, message opens a visible child dialog named message_box and returns
// without waiting. accept closes it so it does not outlive the test.
TEST_F(Confirm, MessageWithoutHookOpensWithoutBlocking)
{
    ConfirmDialog::message(&owner, QStringLiteral("Hallo"));
    auto *box = owner.findChild<QDialog *>(QStringLiteral("message_box"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    box->accept();
}

} // namespace
