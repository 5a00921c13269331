/*
 * Exercises the helpers that turn bound form controls into HTML rows for a read-only record panel.
 * htmlFromControl fills a row template's placeholders from a control's display text, its caption,
 * a field number and an icon. fillTemplate and recordPanelHtml wrap the rows into a page, which
 * FkHtmlPanel renders and scans for field links. The panel reports an activated link through
 * feldClicked. The round-trip test routes that through requestFeldEdit and applyFeldAnswer back
 * into the hidden control, then rebuilds the panel. The last tests cover the yes/no and combo text
 * helpers and the help panel layout switch.
 */
#include "gui/ui/htmlHelper.h"

#include "data/dataModul.h"
#include "tests/support/testDb.h"
#include "core/appError.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/widgetTexts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Creates a W child of parent with the given object name. A nonzero tag is stored with setFkTag,
// while the default 0 leaves the widget untagged.
template <typename W>
W *add(QWidget *parent, const QString &name, int tag = 0)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    if (tag)
        setFkTag(w, tag);
    return w;
}

// Builds a label named after its field (feld 2 gives "cap2_LB") and tagged with the bare field
// number. The panel tests expect these texts beside each value.
QLabel *caption(QWidget *parent, int feld, const QString &text)
{
    auto *l = add<QLabel>(parent, QStringLiteral("cap%1_LB").arg(feld), feld);
    l->setText(text);
    return l;
}

// The value is HTML-escaped (&, < and >). The caption is escaped for an attribute with &quot;. The
// link's feld attribute is the field number passed in, and the icon argument becomes the img src.
TEST(HtmlRows, ValuesAreEscapedAndLinksCarryTheFieldNumber)
{
    QWidget form;
    auto *edit = add<QLineEdit>(&form, QStringLiteral("DBN_name_K"), 1001);
    edit->setText(QStringLiteral("Müller & Söhne <AG>"));
    const QString row = htmlFromControl(htmlEditRowTemplate(), edit, crlf, QStringLiteral("Firma \"Name\""),
                                        QStringLiteral("1"), htmlEditIcon());
    EXPECT_TRUE(row.contains(QStringLiteral("<p class=\"editText\">Müller &amp; Söhne &lt;AG&gt;</p>")))
        << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("<a feld=\"1\" text=\"Firma &quot;Name&quot;\"><img src=\"3\"></a>")))
        << row.toStdString();
    // The caption occurs twice: once in the link's text attribute checked above, and once more
    // elsewhere in the edit row template.
    EXPECT_EQ(row.count(QStringLiteral("Firma &quot;Name&quot;")), 2);

    FkHtmlPanel panel;
    // fillTemplate puts its second argument into :I1: and the row into :I2:, so the page's footer
    // reads "Erstellt am" followed by that stamp.
    panel.setPanelHtml(fillTemplate(htmlPanelPageTemplate(), QStringLiteral("01.03.2026 10:00"), row));
    EXPECT_TRUE(panel.toPlainText().contains(QStringLiteral("Müller & Söhne <AG>"))) << panel.toPlainText().toStdString();
    EXPECT_TRUE(panel.toPlainText().contains(QStringLiteral("Erstellt am 01.03.2026 10:00")));
    // After rendering, the entities are decoded again, and the link yields its field number and
    // unescaped caption.
    EXPECT_EQ(panel.feldLinks(), QList<int>{1});
    EXPECT_EQ(panel.feldCaption(1), QStringLiteral("Firma \"Name\""));
}

// One control kind per case: a name used as the test suffix, a factory that builds and fills the
// control under the given parent, and the expected display text in UTF-8.
struct DisplayCase
{
    const char *name;
    std::function<QWidget *(QWidget *)> make;
    const char *expected;
};

class HtmlDisplayText : public ::testing::TestWithParam<DisplayCase>
{
};

// The brackets around :I1: make an empty expected value check for exactly "[]".
TEST_P(HtmlDisplayText, ByControlKind)
{
    QWidget form;
    QWidget *control = GetParam().make(&form);
    EXPECT_EQ(htmlFromControl(QStringLiteral("[:I1:]"), control, crlf),
              QStringLiteral("[") + QString::fromUtf8(GetParam().expected) + QStringLiteral("]"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HtmlDisplayText,
    ::testing::Values(
        DisplayCase{"MaskedEdit",
                    [](QWidget *p) {
                        // Ten characters in, six asterisks out, so the masked display does not
                        // reveal the length.
                        auto *e = add<QLineEdit>(p, QStringLiteral("DBN_pw_K"));
                        e->setText(QStringLiteral("geheim1234"));
                        e->setEchoMode(QLineEdit::Password);
                        return e;
                    },
                    "******"},
        DisplayCase{"MaskedEmptyEdit",
                    [](QWidget *p) {
                        // Empty password text still gives the same six asterisks.
                        auto *e = add<QLineEdit>(p, QStringLiteral("DBN_pw_K"));
                        e->setEchoMode(QLineEdit::Password);
                        return e;
                    },
                    "******"},
        DisplayCase{"MemoOfThreeLines",
                    [](QWidget *p) {
                        // Each line is escaped before the lines are joined with <br>, so the
                        // markup inside a line is escaped while the <br> tags stay real.
                        auto *m = add<QPlainTextEdit>(p, QStringLiteral("DBN_adresse_K"));
                        m->setPlainText(QStringLiteral("Weg 1\n<b>8000</b>\nZürich"));
                        return m;
                    },
                    "Weg 1<br>&lt;b&gt;8000&lt;/b&gt;<br>Zürich"},
        DisplayCase{"ComboNothingSelected",
                    [](QWidget *p) {
                        auto *c = add<QComboBox>(p, QStringLiteral("DBN_c_K"));
                        c->addItem(QStringLiteral("a"));
                        // Index -1 clears the selection even though an item exists, so the display
                        // is empty rather than the item text.
                        c->setCurrentIndex(-1);
                        return c;
                    },
                    ""},
        DisplayCase{"ComboEdit",
                    [](QWidget *p) {
                        auto *c = add<QComboBox>(p, QStringLiteral("DBN_c_K"));
                        c->setEditable(true);
                        // An editable combo shows its edit text, escaped like every other value.
                        c->setEditText(QStringLiteral("frei & los"));
                        return c;
                    },
                    "frei &amp; los"},
        DisplayCase{"SwitchOn",
                    [](QWidget *p) {
                        auto *s = add<FkSwitch>(p, QStringLiteral("DBN_s_SW"));
                        s->setChecked(true);
                        return s;
                    },
                    "Ja"},
        DisplayCase{"CheckBoxOff", [](QWidget *p) { return add<QCheckBox>(p, QStringLiteral("DBN_k_K")); }, "Nein"},
        DisplayCase{"DateEdit",
                    [](QWidget *p) {
                        auto *d = add<QDateEdit>(p, QStringLiteral("DBN_d_K"));
                        // Dates come out in ISO year-month-day form.
                        d->setDate(QDate(2026, 3, 1));
                        return d;
                    },
                    "2026-03-01"},
        DisplayCase{"TimeEdit",
                    [](QWidget *p) {
                        auto *t = add<QTimeEdit>(p, QStringLiteral("DBN_t_K"));
                        // Times keep their seconds: 7:05 becomes 07:05:00.
                        t->setTime(QTime(7, 5));
                        return t;
                    },
                    "07:05:00"},
        DisplayCase{"OtherKindEmpty",
                    [](QWidget *p) {
                        // A checked radio button still gives empty text, because this kind has no
                        // display rule.
                        auto *r = add<QRadioButton>(p, QStringLiteral("DBN_r_K"));
                        r->setChecked(true);
                        return r;
                    },
                    ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A row disappears only when its enclosing row panel ("telefon_PNL") is hidden. Hiding the control
// itself, or hiding a plain parent such as "bereich", keeps the row.
TEST(HtmlRows, ARowInAHiddenPanelIsLeftOut)
{
    QWidget form;
    auto *rowPanel = add<QWidget>(&form, QStringLiteral("telefon_PNL"));
    auto *edit = add<QLineEdit>(rowPanel, QStringLiteral("DBN_telefon_K"));
    edit->setText(QStringLiteral("044"));
    // The edit itself is hidden in HTML mode; that alone does not drop its row.
    edit->hide();
    EXPECT_FALSE(htmlFromControl(htmlReadOnlyRowTemplate(), edit, crlf, QStringLiteral("Telefon")).isEmpty());
    rowPanel->hide();
    // With the row panel hidden, the result is an empty QString rather than a row with an empty
    // value.
    EXPECT_EQ(htmlFromControl(htmlReadOnlyRowTemplate(), edit, crlf, QStringLiteral("Telefon")), QString());
    // A hidden parent that is not a panel does not count.
    auto *plain = add<QWidget>(&form, QStringLiteral("bereich"));
    plain->hide();
    EXPECT_TRUE(isRowShown(add<QLineEdit>(plain, QStringLiteral("DBN_x_K"))));
}

// The value "siehe :I2:" goes into :I1: first. Its own :I2: is then replaced by the caption,
// giving "siehe Info", so inserted text is subject to later placeholders. Without a field number
// or icon, :i3: and :I4: stay untouched. fillTemplate inserts "<b>" without escaping.
TEST(HtmlRows, PlaceholdersAreReplacedInOrderIgnoringCase)
{
    QWidget form;
    auto *edit = add<QLineEdit>(&form, QStringLiteral("DBN_info_K"));
    edit->setText(QStringLiteral("siehe :I2:"));
    EXPECT_EQ(htmlFromControl(QStringLiteral(":i1:|:I2:|:i3:|:I4:"), edit, crlf, QStringLiteral("Info")),
              QStringLiteral("siehe Info|Info|:i3:|:I4:"));
    EXPECT_EQ(fillTemplate(QStringLiteral(":I1: :i1: :I2: :i3:"), QStringLiteral("a"), QStringLiteral("<b>"),
                           QStringLiteral("c")),
              QStringLiteral("a a <b> c"));
}

// mkHtmlGetText returns a line edit's raw text, ignoring the echo mode and without escaping. For a
// QPlainTextEdit it throws an AppError that names the object.
TEST(HtmlRows, MkHtmlGetTextRefusesKindsItDoesNotKnow)
{
    QWidget form;
    auto *edit = add<QLineEdit>(&form, QStringLiteral("DBN_pw_K"));
    edit->setText(QStringLiteral("a<b"));
    edit->setEchoMode(QLineEdit::Password);
    EXPECT_EQ(mkHtmlGetText(edit), QStringLiteral("a<b")) << "plain and unmasked";
    auto *memo = add<QPlainTextEdit>(&form, QStringLiteral("adresse_MM"));
    try {
        mkHtmlGetText(memo);
        // This is reached only if no AppError was thrown.
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Funktion mkHtmlGetText: 'adresse_MM' Class Typ für Text nicht gefunden"));
    }
}

// A record screen in HTML mode: hidden edit controls, captions, the generated panel.
class HtmlPanelScreen : public ::testing::Test
{
protected:
    // Builds a hidden form whose edits carry tags 1001 to 1003 and whose captions carry fields 1
    // to 3. The panel's HTML is built last, so it reads the already filled controls. In the
    // round-trip test, field 1 resolves to the edit tagged 1001.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&screen);
        form = add<QWidget>(&screen, QStringLiteral("formular"));
        name = add<QLineEdit>(form, QStringLiteral("DBN_name_Kunde"), 1001);
        name->setText(QStringLiteral("Müller & Söhne <AG>"));
        caption(form, 1, QStringLiteral("Firma"));
        adresse = add<QPlainTextEdit>(form, QStringLiteral("DBN_adresse_Kunde"), 1002);
        adresse->setPlainText(QStringLiteral("Weg 1\n8000 Zürich"));
        caption(form, 2, QStringLiteral("Adresse"));
        nummer = add<QLineEdit>(form, QStringLiteral("DBN_kundenID_Kunde"), 1003);
        nummer->setText(QStringLiteral("17"));
        caption(form, 3, QStringLiteral("Kundennummer"));
        // In HTML mode the edit controls stay hidden. Their values are still read for the panel.
        form->hide();
        panel = add<FkHtmlPanel>(&screen, QStringLiteral("kunde_HTML"));
        panel->setPanelStyleSheet(htmlRecordStyleSheet());
        layout->addWidget(form);
        layout->addWidget(panel);
        screen.resize(500, 700);
        screen.show();
        screen.activateWindow();
        // The key-click tests need an active window with focus. A failed ASSERT here ends the test
        // before any test body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        // Fields 1 to 3 each get a row, but {3} makes Kundennummer a row without a link, as
        // feldLinks {1, 2} shows.
        panel->setPanelHtml(recordPanelHtml(form, QStringLiteral("Kunde"), {1, 2, 3}, {3},
                                            QStringLiteral("01.03.2026 10:00")));
    }
    // screen is the parent of every widget here. The pointers below do not own their widgets.
    QWidget screen;
    QWidget *form = nullptr;
    QLineEdit *name = nullptr, *nummer = nullptr;
    QPlainTextEdit *adresse = nullptr;
    FkHtmlPanel *panel = nullptr;
};

// Checks the header, every caption and value, and the footer. Only the editable fields 1 and 2
// become links.
TEST_F(HtmlPanelScreen, ShowsEveryRowWithLinksOnlyForEditableFields)
{
    const QString text = panel->toPlainText();
    for (const char *part : {"Kunde", "Firma", "Müller & Söhne <AG>", "Adresse", "Weg 1", "8000 Zürich",
                             "Kundennummer", "17", "Erstellt am 01.03.2026 10:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
    EXPECT_EQ(panel->feldLinks(), (QList<int>{1, 2}));
    EXPECT_EQ(panel->feldCaption(2), QStringLiteral("Adresse"));
    // Each link is titled by its field (shown as tool tip, read by assistive tools).
    QMap<QString, QString> titles;
    // Walks every fragment of every block and records each anchor's href with its tool tip, keyed
    // by href.
    for (QTextBlock b = panel->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                titles.insert(it.fragment().charFormat().anchorHref(), it.fragment().charFormat().toolTip());
    EXPECT_EQ(titles, (QMap<QString, QString>{{QStringLiteral("feld:1"), QStringLiteral("Firma bearbeiten")},
                                              {QStringLiteral("feld:2"), QStringLiteral("Adresse bearbeiten")}}));
}

TEST_F(HtmlPanelScreen, EditIconsComeFromTheIconList)
{
    // The edit row's img src names a document image resource, which must resolve to a non-null
    // pixmap.
    const QVariant image = panel->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("3")));
    ASSERT_TRUE(image.isValid());
    EXPECT_FALSE(image.value<QPixmap>().isNull());
}

// Tab moves focus link by link, and both Return and Enter activate the focused link. feldClicked
// carries the field number and caption. accessibleDescription follows the focused link's tool tip.
// The read-only Kundennummer is not in the Tab order.
TEST_F(HtmlPanelScreen, TabReachesEachEditLinkAndEnterOpensItsField)
{
    QSignalSpy clicked(panel, &FkHtmlPanel::feldClicked);
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.at(0).at(1).toString(), QStringLiteral("Firma"));
    EXPECT_EQ(panel->accessibleDescription(), QStringLiteral("Firma bearbeiten"));
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Enter);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 2);
    EXPECT_EQ(panel->accessibleDescription(), QStringLiteral("Adresse bearbeiten"));
}

TEST_F(HtmlPanelScreen, ClickOnTheCaptionTextDoesNothing)
{
    QSignalSpy clicked(panel, &FkHtmlPanel::feldClicked);
    // The cursor is moved onto the caption text only to learn its on-screen position for the
    // click.
    QTextCursor found = panel->document()->find(QStringLiteral("Kundennummer"));
    ASSERT_FALSE(found.isNull());
    panel->setTextCursor(found);
    const QPoint at = panel->cursorRect().center();
    QTest::mouseClick(panel->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(clicked.count(), 0);
}

// feldClicked leads to requestFeldEdit, which asks editCall with the caption, the bound control
// and a callback. The test keeps the callback and later calls it with its own editor.
// applyFeldAnswer then copies the editor's text into the form control, and the panel is rebuilt.
// The lambdas capture locals by reference, so pending must run before the test returns.
TEST_F(HtmlPanelScreen, TheLinkRoundTripWritesTheAnswerAndRebuildsThePanel)
{
    TestDb db;
    QObject *asked = nullptr;
    QString askedCaption;
    TeditPartCallBack pending;
    // Replacing editCall keeps any dialog from opening. It only records the request for later
    // checks.
    db.ls->editCall = [&](const QString &wasEdit, QObject *obj, TeditPartCallBack antwort, int feldID,
                          const QString &, const QString &) {
        askedCaption = wasEdit;
        asked = obj;
        pending = antwort;
        EXPECT_EQ(feldID, 1);
    };
    QObject::connect(panel, &FkHtmlPanel::feldClicked, panel, [&](int feld, const QString &) {
        requestFeldEdit(*db.ls, form, feld, [&](QObject *editorControl, int feldID, TCallTyp) {
            applyFeldAnswer(form, editorControl, feldID);
            panel->setPanelHtml(
                recordPanelHtml(form, QStringLiteral("Kunde"), {1, 2, 3}, {3}, QStringLiteral("01.03.2026 10:00")));
        });
    });
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(asked, name);
    EXPECT_EQ(askedCaption, QStringLiteral("Firma"));
    ASSERT_TRUE(pending);

    // The text of this separate editor is the answer written back to the form.
    QLineEdit editor;
    editor.setText(QStringLiteral("D'Amico & Co"));
    pending(&editor, 1, isEdit);
    EXPECT_EQ(name->text(), QStringLiteral("D'Amico & Co"));
    EXPECT_TRUE(panel->toPlainText().contains(QStringLiteral("D'Amico & Co")));
    // The rebuilt panel keeps the same links.
    EXPECT_EQ(panel->feldLinks(), (QList<int>{1, 2}));
}

TEST(WidgetTexts, YesNoAndComboTexts)
{
    QCheckBox box;
    FkSwitch sw;
    EXPECT_EQ(checkBoxText(&box), QStringLiteral("Nein"));
    box.setChecked(true);
    EXPECT_EQ(checkBoxText(&box), QStringLiteral("Ja"));
    EXPECT_EQ(switchText(&sw), QStringLiteral("Nein"));
    sw.setChecked(true);
    EXPECT_EQ(switchText(&sw), QStringLiteral("Ja"));
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // With no current index the selected text is an empty QString.
    combo.setCurrentIndex(-1);
    EXPECT_EQ(comboSelectedText(&combo), QString());
    combo.setCurrentIndex(1);
    EXPECT_EQ(comboSelectedText(&combo), QStringLiteral("b"));
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("neu"));
    EXPECT_EQ(comboEditValueText(&combo), QStringLiteral("neu"));
}

// switchHelpPanel(content, help, true) shows the content and hides the help. With layoutHelpPanel,
// (false, false) shows only the help, and (true, false) shows only the content at full height.
// (false, true) shows both, with the help below at half that height, and (true, true) hides the
// help again.
TEST(WidgetTexts, HelpPanelSwitchesAndSplits)
{
    QWidget area;
    auto *layout = new QVBoxLayout(&area);
    auto *content = new QWidget(&area);
    auto *help = new QWidget(&area);
    layout->addWidget(content);
    layout->addWidget(help);
    area.resize(400, 600);
    area.show();
    switchHelpPanel(content, help, true);
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(help->isVisible());
    layoutHelpPanel(content, false, help, false);
    EXPECT_FALSE(content->isVisible());
    EXPECT_TRUE(help->isVisible());
    layoutHelpPanel(content, true, help, false);
    // processEvents lets the layout apply geometry before the heights are read.
    QApplication::processEvents();
    const int full = content->height();
    layoutHelpPanel(content, false, help, true);
    QApplication::processEvents();
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(help->isVisible());
    // The help takes the integer half of the full content height.
    EXPECT_EQ(help->height(), full / 2);
    EXPECT_GT(help->y(), content->y()) << "help below the content";
    layoutHelpPanel(content, true, help, true);
    QApplication::processEvents();
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(content->height(), full);
}

} // namespace
