/*
 * Runs the real main window on a fresh database file in a temporary directory and drives the
 * orders screen by keystrokes sent to whichever widget has the focus. The tests check where the
 * focus and the pages land after each key. Messages are captured through ConfirmDialog's hook, and
 * one customer, "Meier AG", is seeded for the new order to pick.
 */
#include "app/editPartFrame.h"
#include "app/mainFakturo.h"
#include "app/mainMenu.h"
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "gui/orders/auftragFrame.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/listHelpers.h"
#include "tests/support/testDaten.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Converts a UTF-8 literal, so names with umlauts compare correctly.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The real main window on a fresh local database, driven by the keyboard alone.
class AuftragFrameShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::clearAsked();
        ConfirmDialog::setMessageHook([this](const QString &text) { messages << text; });
        // The file lives in the temporary directory, so each test starts from an empty database
        // and the file goes with the directory.
        dm = std::make_unique<Tdm>(m_dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
        w = std::make_unique<Tfakturo>(*dm);
        w->show();
        // Key events need an active window; the wait's result is ignored, and fokus() falls back
        // to the window's own focus widget.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w.get(), 1000);
        daten = std::make_unique<TestDaten>(w->lokal_Settings());
        daten->kunde(s("Meier AG"));
    }
    void TearDown() override
    {
        // Torn down in reverse order: the test data and the window use the database object.
        daten.reset();
        w.reset();
        dm.reset();
        ConfirmDialog::setMessageHook({});
    }

    QWidget *fokus() const
    {
        // When the application reports no focus widget, the window's own focus widget is used.
        QWidget *f = QApplication::focusWidget();
        return f ? f : w->focusWidget();
    }
    void taste(Qt::Key key)
    {
        QWidget *f = fokus();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, key);
    }
    // Tab until the widget has the focus; fails after a full round.
    void tabBis(QWidget *target)
    {
        // At most 40 Tab presses; the failure message names the widget that has the focus, or
        // "none".
        for (int i = 0; i < 40 && fokus() != target; ++i)
            QTest::keyClick(fokus(), Qt::Key_Tab);
        ASSERT_EQ(fokus(), target) << (fokus() ? fokus()->objectName().toStdString() : std::string("none"));
    }
    // qobject_cast gives null if the registered screen is not the orders frame, which the first
    // test asserts against.
    TAuftrag_Frame *frame() const { return qobject_cast<TAuftrag_Frame *>(w->screen(FkScreenId::Auftraege)); }

    QTemporaryDir m_dir;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
    std::unique_ptr<TestDaten> daten;
    QStringList messages;
};

TEST_F(AuftragFrameShell, KeyboardOnlyCreatesAnOrder)
{
    ASSERT_NE(frame(), nullptr) << "the orders screen is plugged in";
    QListWidget *menu = w->mainMenu->auswahl_LBX;
    menu->setFocus();
    // Home, Down and Return choose the menu's second entry, which the next assertion expects to
    // open the orders page.
    taste(Qt::Key_Home);
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_EQ(w->main_TC->currentWidget(), w->auftrag_TI);
    TAuftrag_Frame *f = frame();

    tabBis(f->add_BT);
    taste(Qt::Key_Return);
    // The editor asks for the customer first: the list has the focus.
    ASSERT_EQ(w->main_TC->currentWidget(), w->edit_TI);
    // Down picks the first customer in the list, the only one seeded.
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    // Then for the name, prefilled with the customer's.
    ASSERT_EQ(w->main_TC->currentWidget(), w->edit_TI);
    ASSERT_EQ(fokus(), static_cast<QWidget *>(w->editPart()->edit_ED));
    EXPECT_EQ(w->editPart()->edit_ED->text(), s("Meier AG"));
    // The typed text is appended to the prefilled customer name, giving "Meier AG Umbau".
    QTest::keyClicks(fokus(), s(" Umbau"));
    taste(Qt::Key_Return);
    ASSERT_EQ(w->main_TC->currentWidget(), w->auftrag_TI);
    // Saving is next.
    ASSERT_EQ(fokus(), static_cast<QWidget *>(f->update_BT));
    taste(Qt::Key_Return);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(daten->anzahlAuftraege(s("Meier AG Umbau"), s("Meier AG")), 1);
    EXPECT_EQ(f->main_status_LB->text(), s("Auftrag Meier AG Umbau eingefügt"));

    // Open it from the list and leave with Escape, page by page.
    tabBis(f->auswerten_BTs.first());
    taste(Qt::Key_Return);
    ASSERT_EQ(f->main_TC->currentWidget(), f->auswahl_TI);
    EXPECT_EQ(w->status_LB->text(), s("Alle Aufträge/Offerten"));
    ASSERT_EQ(fokus(), static_cast<QWidget *>(f->select_LV));
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_EQ(f->main_TC->currentWidget(), f->editData_TI);
    // 7 is the status the orders screen shows for an order without items, as this new order is.
    EXPECT_EQ(f->auftragStatus(), 7);
    taste(Qt::Key_Escape);
    EXPECT_EQ(f->main_TC->currentWidget(), f->auswahl_TI);
    taste(Qt::Key_Escape);
    EXPECT_EQ(f->main_TC->currentWidget(), f->sqlAuswahl_TI);
    taste(Qt::Key_Escape);
    EXPECT_EQ(w->main_TC->currentWidget(), w->funktions_TI);
}

// Escape in the editor abandons the edit: the order keeps its value.
TEST_F(AuftragFrameShell, EscapeAbandonsAFieldEdit)
{
    // An order with phone "044 111" is opened, the phone field edited through its panel link, and
    // Escape pressed in the editor; the stored phone must stay and save must stay disabled.
    daten->auftragOhneKunde(s("Garten"), s("Meier AG"), s("044 111"));
    w->showMenuEntry(2);
    TAuftrag_Frame *f = frame();
    f->auswerten_BTs.first()->setFocus();
    taste(Qt::Key_Return);
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_EQ(f->main_TC->currentWidget(), f->editData_TI);
    // Sends the panel's signal for field 4 directly, as a click on its link would.
    Q_EMIT f->auftragKundeAnzeige_HTML->feldClicked(4, s("Telefonnummer"));
    ASSERT_EQ(w->main_TC->currentWidget(), w->edit_TI);
    QTest::keyClicks(fokus(), s("999"));
    taste(Qt::Key_Escape);
    // Escape returns from the editor to the orders page without applying the typed "999".
    EXPECT_EQ(w->main_TC->currentWidget(), w->auftrag_TI);
    EXPECT_EQ(f->DBN_kundenTelefon_Auftrag->text(), s("044 111"));
    EXPECT_FALSE(f->update_BT->isEnabled());
}

} // namespace
