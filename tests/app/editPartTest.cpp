/*
 * Drives the main window's edit frame: a test screen asks to edit one of its controls, the frame
 * shows the page for that control's kind, the value is changed and confirmed, and the answer
 * callback brings it back into the screen's control. Each answer records the control, the field
 * number and the kind, and the window returns to the screen's tab. The tests cover every control
 * kind, lists chosen from a query or an FkStringList, leaving by Escape or the back button, errors
 * raised on the call or in the answer, and the time and date step buttons. The frame is also used
 * on its own, without a window, for the buttons and for kindOf.
 */
#include "app/editPartFrame.h"
#include "app/fkStringList.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "tests/app/shellFixture.h"
#include "core/appError.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

#include <functional>

namespace {

class EditRoundTrip : public ShellTest
{
protected:
    // Plugs the test screen in as the Kunden screen and shows menu entry 3; after an answer the
    // tests expect to be back on kunden_TI.
    void SetUp() override
    {
        ShellTest::SetUp();
        screen = plugTestScreen(FkScreenId::Kunden);
        w->showMenuEntry(3);
        ed = w->editPart();
    }
    TestScreen *screen = nullptr;
    TeditPart_Frame *ed = nullptr;
};

struct KindCase
{
    const char *name;
    // feld is the number passed to requestEdit and expected back in the answer; page is the object
    // name of the editor page that must be shown.
    int feld;
    TCallTyp kind;
    const char *page;
    std::function<void(TestScreen &)> prepare;
    // Changes the value in the editor and answers the widget that gets the Enter key.
    std::function<QWidget *(TeditPart_Frame &)> change;
    std::function<void(TestScreen &)> check;
};

class EditKinds : public EditRoundTrip, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(EditKinds, AnswerReachesTheControlWithTag1000PlusN)
{
    const KindCase &c = GetParam();
    c.prepare(*screen);
    screen->requestEdit(c.feld, QStringLiteral("Feld"), QStringLiteral("Kunde Muster"));
    EXPECT_EQ(currentTab(), QStringLiteral("edit_TI"));
    EXPECT_EQ(ed->partEdit_TC->currentWidget()->objectName(), QString::fromLatin1(c.page));
    EXPECT_EQ(ed->editPart_LB->text(), QStringLiteral("Feld bearbeiten"));
    EXPECT_EQ(ed->aufrufObject(), c.kind);
    EXPECT_FALSE(w->anzeige1_LB->isHidden());
    EXPECT_EQ(w->anzeige1_LB->text(), QStringLiteral("Kunde Muster"));
    EXPECT_TRUE(w->anzeige2_LB->isHidden());
    EXPECT_TRUE(screen->answers.empty());

    QWidget *focus = c.change(*ed);
    // A memo is confirmed with Ctrl+Return, since a plain Return adds a line (see the Memo case).
    const auto modifiers = c.kind == isMemo ? Qt::ControlModifier : Qt::NoModifier;
    QTest::keyClick(focus, Qt::Key_Return, modifiers);

    // Exactly one answer, whose tuple holds the control, the field number and the kind.
    ASSERT_EQ(screen->answers.size(), 1u) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(std::get<1>(screen->answers[0]), c.feld);
    EXPECT_EQ(std::get<2>(screen->answers[0]), c.kind);
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    c.check(*screen);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// For cases whose control needs no preparation.
void nothing(TestScreen &) {}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditKinds,
    ::testing::Values(
        KindCase{"Edit", 1, isEdit, "edit_TI",
                 [](TestScreen &s) { s.edit->setText(QStringLiteral("Müller")); },
                 [](TeditPart_Frame &e) {
                     // "Müller" plus typed " & S" plus inserted "öhne" gives "Müller & Söhne".
                     EXPECT_EQ(e.edit_ED->text(), QStringLiteral("Müller"));
                     QTest::keyClicks(e.edit_ED, QStringLiteral(" & S"));
                     e.edit_ED->insert(QStringLiteral("öhne"));
                     return static_cast<QWidget *>(e.edit_ED);
                 },
                 [](TestScreen &s) { EXPECT_EQ(s.edit->text(), QStringLiteral("Müller & Söhne")); }},
        KindCase{"Memo", 2, isMemo, "memo_TI",
                 [](TestScreen &s) { s.memo->setPlainText(QStringLiteral("Zeile 1")); },
                 [](TeditPart_Frame &e) {
                     // Return inside the memo adds a newline instead of confirming, giving "Zeile
                     // 1\nZeile 2".
                     QTest::keyClick(e.editPart_memo_MM, Qt::Key_Return);
                     QTest::keyClicks(e.editPart_memo_MM, QStringLiteral("Zeile 2"));
                     return static_cast<QWidget *>(e.editPart_memo_MM);
                 },
                 [](TestScreen &s) { EXPECT_EQ(s.memo->toPlainText(), QStringLiteral("Zeile 1\nZeile 2")); }},
        KindCase{"CheckBox", 3, isCheckBox, "switchBox_TI", nothing,
                 [](TeditPart_Frame &e) {
                     // The check box starts unchecked; one click checks it, and the answer names
                     // the screen's "myCheckBox".
                     EXPECT_FALSE(e.editPart_Switch_SW->isChecked());
                     e.editPart_Switch_SW->click();
                     return static_cast<QWidget *>(e.editPart_Switch_SW);
                 },
                 [](TestScreen &s) {
                     EXPECT_TRUE(s.check->isChecked());
                     EXPECT_EQ(std::get<0>(s.answers[0])->objectName(), QStringLiteral("myCheckBox"));
                 }},
        KindCase{"Switch", 4, isSwitch, "switchBox_TI", [](TestScreen &s) { s.switchCtl->setChecked(true); },
                 [](TeditPart_Frame &e) {
                     // The switch starts on; one click turns it off.
                     EXPECT_TRUE(e.editPart_Switch_SW->isChecked());
                     e.editPart_Switch_SW->click();
                     return static_cast<QWidget *>(e.editPart_Switch_SW);
                 },
                 [](TestScreen &s) { EXPECT_FALSE(s.switchCtl->isChecked()); }},
        KindCase{"ComboBox", 5, isComboBox, "comboBox_TI", [](TestScreen &s) { s.combo->setCurrentIndex(1); },
                 [](TeditPart_Frame &e) {
                     // Three entries with row 1 preselected from the combo box; Down moves to row
                     // 2, which is "Pauschale".
                     EXPECT_EQ(e.comboBox_ListBox->count(), 3);
                     EXPECT_EQ(e.comboBox_ListBox->currentRow(), 1);
                     EXPECT_EQ(e.comboBox_ListBox->item(0)->sizeHint().height(), 32);
                     QTest::keyClick(e.comboBox_ListBox, Qt::Key_Down);
                     return static_cast<QWidget *>(e.comboBox_ListBox);
                 },
                 [](TestScreen &s) { EXPECT_EQ(s.combo->currentText(), QStringLiteral("Pauschale")); }},
        KindCase{"ComboEdit", 6, isComboEdit, "comboEdit_TI", [](TestScreen &s) { s.comboEdit->setCurrentIndex(0); },
                 [](TeditPart_Frame &e) {
                     // Index 0 shows "h"; clicking row 1 writes "km" into the edit, typing "/h"
                     // gives "km/h", and the combo keeps index 1.
                     EXPECT_EQ(e.comboEdit_ED->text(), QStringLiteral("h"));
                     EXPECT_EQ(e.comboEdit_ED->placeholderText(), QStringLiteral("Aus liste auswählen"));
                     e.comboEdit_ListBoxItemClick(e.comboEdit_ListBox->item(1));
                     EXPECT_EQ(e.comboEdit_ED->text(), QStringLiteral("km"));
                     e.comboEdit_ListBox->setCurrentRow(1);
                     QTest::keyClicks(e.comboEdit_ED, QStringLiteral("/h"));
                     return static_cast<QWidget *>(e.comboEdit_ED);
                 },
                 [](TestScreen &s) {
                     EXPECT_EQ(s.comboEdit->currentText(), QStringLiteral("km/h"));
                     auto *answer = qobject_cast<QComboBox *>(std::get<0>(s.answers[0]));
                     ASSERT_NE(answer, nullptr);
                     EXPECT_EQ(answer->currentIndex(), 1) << "the chosen entry's index stays";
                 }},
        KindCase{"Time", 7, isTime, "time_TI", [](TestScreen &s) { s.time->setTime(QTime(7, 45)); },
                 [](TeditPart_Frame &e) {
                     EXPECT_EQ(e.editPart_Time_TT->time(), QTime(7, 45));
                     // One press moves 7:45 to 8:45.
                     e.findChild<QPushButton *>(QStringLiteral("timePlus_BT"))->click();
                     return static_cast<QWidget *>(e.editPart_Time_TT);
                 },
                 [](TestScreen &s) { EXPECT_EQ(s.time->time(), QTime(8, 45)); }},
        KindCase{"Date", 8, isDate, "Date_TI", [](TestScreen &s) { s.date->setDate(QDate(2024, 2, 28)); },
                 [](TeditPart_Frame &e) {
                     // Two presses cross the leap day: 2024-02-28, 2024-02-29, 2024-03-01.
                     e.findChild<QPushButton *>(QStringLiteral("datePlus_BT"))->click();
                     e.findChild<QPushButton *>(QStringLiteral("datePlus_BT"))->click();
                     return static_cast<QWidget *>(e.editPart_Date_DT);
                 },
                 [](TestScreen &s) { EXPECT_EQ(s.date->date(), QDate(2024, 3, 1)); }}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

TEST_F(EditRoundTrip, ListSelectionEditFromQuerySelectsInTheCombo)
{
    DbQuery &q = *w->lokal_Settings().any_QY;
    runQueryText(q, QStringLiteral("SELECT 'Anna' AS name UNION ALL SELECT 'Bert' UNION ALL SELECT 'Cäcilia'"));
    screen->listCombo->addItems({QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Cäcilia")});
    screen->listCombo->setCurrentIndex(-1);

    // The list is built from the query's "name" column, and the combo box itself is the control
    // that answers.
    w->lokal_Settings().editCallSQL(&q, QStringLiteral("name"), QStringLiteral("Besitzer"), screen->listCombo,
                                    screen->answerFunction(), 9, QString(), QString());
    EXPECT_EQ(ed->partEdit_TC->currentWidget(), ed->stringList_TI);
    ASSERT_EQ(ed->stringList_LV->count(), 3);
    // Nothing was selected in the combo box: the first row is preselected.
    EXPECT_EQ(ed->stringList_LV->currentRow(), 0);
    EXPECT_TRUE(w->anzeige1_LB->isHidden());
    EXPECT_TRUE(w->anzeige2_LB->isHidden());

    // End picks the last row, "Cäcilia", and Return confirms it.
    QTest::keyClick(ed->stringList_LV, Qt::Key_End);
    QTest::keyClick(ed->stringList_LV, Qt::Key_Return);
    ASSERT_EQ(screen->answers.size(), 1u);
    EXPECT_EQ(std::get<0>(screen->answers[0]), screen->listCombo) << "the asking combo box is the answer";
    EXPECT_EQ(std::get<2>(screen->answers[0]), isStringList);
    EXPECT_EQ(screen->listCombo->currentText(), QStringLiteral("Cäcilia"));
    // The frame's string list is empty again after the answer.
    EXPECT_EQ(w->strList()->count(), 0);
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
}

// A screen reader opens a row by making it current and pressing Enter on the list,
// while the focus stays in the edit: the chosen row is the answer, not the old text.
TEST_F(EditRoundTrip, ComboEditRowActivatedWithoutFocusIsTheAnswer)
{
    screen->comboEdit->setCurrentIndex(0);
    screen->requestEdit(6, QStringLiteral("Einheit"), QString());
    ASSERT_EQ(ed->aufrufObject(), isComboEdit);
    ASSERT_GE(ed->comboEdit_ListBox->count(), 2);
    // The edit is cleared, so an answer taken from the edit would be empty instead of "km".
    ed->comboEdit_ED->clear();
    ed->comboEdit_ListBox->setCurrentRow(1);
    QTest::keyClick(ed->comboEdit_ListBox, Qt::Key_Return);

    ASSERT_EQ(screen->answers.size(), 1u) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(screen->comboEdit->currentText(), QStringLiteral("km"));
}

TEST_F(EditRoundTrip, ListSelectionPreselectsTheComboSelection)
{
    DbQuery &q = *w->lokal_Settings().any_QY;
    runQueryText(q, QStringLiteral("SELECT 'a' AS n UNION ALL SELECT 'b' UNION ALL SELECT 'c'"));
    screen->listCombo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Index 1 in the combo box becomes the marked index and the current row of the list.
    screen->listCombo->setCurrentIndex(1);
    w->editAufrufSQL(&q, QStringLiteral("n"), QStringLiteral("Wahl"), screen->listCombo, screen->answerFunction(), 9,
                     QString(), QString());
    EXPECT_EQ(w->strList()->markedIndex(), 1);
    EXPECT_EQ(ed->stringList_LV->currentRow(), 1);
}

TEST_F(EditRoundTrip, StringListConfirmedWithoutSelectionAnswersNothing)
{
    FkStringList list;
    list.add(QStringLiteral("x"), 0);
    list.add(QStringLiteral("y"), 0);
    w->editAufruf(QStringLiteral("Liste"), &list, screen->answerFunction(), 9, QString(), QString());
    // No row is preselected, so OK answers nothing and the frame stays on edit_TI until a row is
    // chosen.
    EXPECT_EQ(ed->stringList_LV->currentRow(), -1);
    ed->ok_BT->click();
    EXPECT_TRUE(screen->answers.empty());
    EXPECT_EQ(currentTab(), QStringLiteral("edit_TI"));
    ed->stringList_LV->setCurrentRow(1);
    ed->ok_BT->click();
    ASSERT_EQ(screen->answers.size(), 1u);
    // The answer marks the chosen row in the caller's list.
    EXPECT_EQ(list.markedIndex(), 1);
}

TEST_F(EditRoundTrip, ComboBoxWithoutSelectionAnswersTheFirstEntry)
{
    screen->combo->setCurrentIndex(-1);
    screen->requestEdit(5, QStringLiteral("Typ"));
    // The list has no current row, yet OK answers and sets the combo box to index 0.
    EXPECT_EQ(ed->comboBox_ListBox->currentRow(), -1);
    ed->ok_BT->click();
    ASSERT_EQ(screen->answers.size(), 1u);
    EXPECT_EQ(screen->combo->currentIndex(), 0);
}

TEST_F(EditRoundTrip, EscapeAbandonsAndLeavesTheControlUnchanged)
{
    screen->edit->setText(QStringLiteral("alt"));
    screen->requestEdit(1, QStringLiteral("Name"));
    QTest::keyClicks(ed->edit_ED, QStringLiteral("neu"));
    // Escape drops the typed "neu", leaves "alt" in the control and clears the return tab.
    QTest::keyClick(ed->edit_ED, Qt::Key_Escape);
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    EXPECT_EQ(screen->edit->text(), QStringLiteral("alt"));
    EXPECT_TRUE(screen->answers.empty());
    EXPECT_EQ(w->editReturn_TI(), nullptr);
}

TEST_F(EditRoundTrip, BackButtonAbandonsTheEdit)
{
    screen->requestEdit(7, QStringLiteral("Beginn"));
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    // The abandoned edit cannot answer any more.
    w->editCallBack(ed->editPart_Time_TT, 7, isTime);
    EXPECT_TRUE(screen->answers.empty());
}

TEST_F(EditRoundTrip, MaskedEditIsShownUnmaskedWithItsPromptAndKeyboard)
{
    screen->edit->setEchoMode(QLineEdit::Password);
    screen->edit->setPlaceholderText(QStringLiteral("Passwort eingeben"));
    screen->edit->setInputMethodHints(Qt::ImhDigitsOnly);
    screen->edit->setText(QStringLiteral("1234"));
    screen->requestEdit(1, QStringLiteral("PIN"));
    // The mask is dropped in the editor while the prompt and input hints are copied; the cursor
    // stands after the four digits.
    EXPECT_EQ(ed->edit_ED->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(ed->edit_ED->placeholderText(), QStringLiteral("Passwort eingeben"));
    EXPECT_EQ(ed->edit_ED->inputMethodHints(), Qt::ImhDigitsOnly);
    EXPECT_EQ(ed->edit_ED->cursorPosition(), 4);
}

TEST_F(EditRoundTrip, UnsupportedControlAndMissingAnswerRaise)
{
    QLabel label;
    try {
        // A QLabel has no edit kind, so the call raises, yet the frame is already showing edit_TI.
        w->lokal_Settings().editCall(QStringLiteral("Etikett"), &label, screen->answerFunction(), 1, QString(),
                                     QString());
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Feldtyp in editPartFrame nicht unterstützt"));
    }
    EXPECT_EQ(currentTab(), QStringLiteral("edit_TI"));
    // Confirming now answers nothing, and back still returns to the screen.
    ed->ok_BT->click();
    EXPECT_TRUE(screen->answers.empty());
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));

    try {
        // An empty callback raises before anything can be answered.
        w->editAufruf(QStringLiteral("Name"), screen->edit, TeditPartCallBack(), 1, QString(), QString());
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Keine CallBack Funktion für editPart Frame"));
    }
}

TEST_F(EditRoundTrip, ErrorOfTheAnsweringScreenIsShown)
{
    screen->requestEdit(1, QStringLiteral("Name"));
    // The second call replaces the answer with one that throws; its message is shown and the
    // window still returns to the screen.
    w->editAufruf(
        QStringLiteral("Name"), screen->edit,
        [](QObject *, int, TCallTyp) { throw AppError(QStringLiteral("Speichern fehlgeschlagen")); }, 1, QString(),
        QString());
    QTest::keyClick(ed->edit_ED, Qt::Key_Return);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Speichern fehlgeschlagen")});
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
}

TEST_F(EditRoundTrip, ConfirmingTwiceAnswersTwice)
{
    screen->requestEdit(1, QStringLiteral("Name"));
    // Each click on OK answers again.
    ed->ok_BT->click();
    ed->ok_BT->click();
    EXPECT_EQ(screen->answers.size(), 2u);
}

struct StepCase
{
    const char *name;
    // The tag property of the button to press; the cases use 11 for an hour back, 12 for an hour
    // on, 21 for a day back and 22 for a day on.
    int tag;
    QTime timeBefore;
    QTime timeAfter;
    QDate dateBefore;
    QDate dateAfter;
};

class EditorSteps : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(EditorSteps, ButtonMovesTimeOrDate)
{
    const StepCase &c = GetParam();
    // A frame on its own, without a main window.
    TeditPart_Frame ed;
    ed.editPart_Time_TT->setTime(c.timeBefore);
    ed.editPart_Date_DT->setDate(c.dateBefore);
    QPushButton *button = nullptr;
    // When several buttons carry the tag, the last one found is used.
    for (QPushButton *b : ed.findChildren<QPushButton *>())
        if (b->property("tag").toInt() == c.tag)
            button = b;
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(ed.editPart_Time_TT->time(), c.timeAfter);
    EXPECT_EQ(ed.editPart_Date_DT->date(), c.dateAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, EditorSteps,
    ::testing::Values(StepCase{"HourBack", 11, QTime(10, 30), QTime(9, 30), QDate(2024, 1, 1), QDate(2024, 1, 1)},
                      StepCase{"HourBackOverMidnight", 11, QTime(0, 15), QTime(23, 15), QDate(2024, 1, 1),
                               QDate(2024, 1, 1)},
                      StepCase{"HourOn", 12, QTime(23, 30), QTime(0, 30), QDate(2024, 1, 1), QDate(2024, 1, 1)},
                      StepCase{"DayBack", 21, QTime(8, 0), QTime(8, 0), QDate(2024, 3, 1), QDate(2024, 2, 29)},
                      StepCase{"DayOn", 22, QTime(8, 0), QTime(8, 0), QDate(2023, 12, 31), QDate(2024, 1, 1)}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

TEST(EditorNow, NowAndTodayTakeTheClock)
{
    TeditPart_Frame ed;
    ed.editPart_Time_TT->setTime(QTime(3, 0));
    ed.editPart_Date_DT->setDate(QDate(2000, 1, 1));
    // One second early, and up to 5 seconds apart, so a slow run or a second tick does not fail;
    // now must drop the milliseconds.
    const QTime before = QTime::currentTime().addSecs(-1);
    ed.findChild<QPushButton *>(QStringLiteral("timeNow_BT"))->click();
    ed.findChild<QPushButton *>(QStringLiteral("dateToday_BT"))->click();
    const QTime t = ed.editPart_Time_TT->time();
    EXPECT_LE(qAbs(before.secsTo(t)), 5);
    EXPECT_EQ(t.msec(), 0);
    EXPECT_EQ(ed.editPart_Date_DT->date(), QDate::currentDate());
}

TEST(EditorKind, ClassesOfControls)
{
    QLineEdit edit;
    QPlainTextEdit memo;
    QCheckBox check;
    FkSwitch sw;
    QComboBox combo;
    QComboBox comboEdit;
    // Only the editable combo box counts as isComboEdit; a label and a null pointer both give
    // isWrong.
    comboEdit.setEditable(true);
    QTimeEdit time;
    QDateEdit date;
    FkStringList list;
    QLabel label;
    EXPECT_EQ(TeditPart_Frame::kindOf(&edit), isEdit);
    EXPECT_EQ(TeditPart_Frame::kindOf(&memo), isMemo);
    EXPECT_EQ(TeditPart_Frame::kindOf(&check), isCheckBox);
    EXPECT_EQ(TeditPart_Frame::kindOf(&sw), isSwitch);
    EXPECT_EQ(TeditPart_Frame::kindOf(&combo), isComboBox);
    EXPECT_EQ(TeditPart_Frame::kindOf(&comboEdit), isComboEdit);
    EXPECT_EQ(TeditPart_Frame::kindOf(&time), isTime);
    EXPECT_EQ(TeditPart_Frame::kindOf(&date), isDate);
    EXPECT_EQ(TeditPart_Frame::kindOf(&list), isStringList);
    EXPECT_EQ(TeditPart_Frame::kindOf(&label), isWrong);
    EXPECT_EQ(TeditPart_Frame::kindOf(nullptr), isWrong);
}

TEST_F(EditRoundTrip, EditorInputsAreNamedByTheirField)
{
    screen->requestEdit(1, QStringLiteral("Firma"));
    // The editor input takes the field title as its accessible name, and OK has a name of its own.
    EXPECT_EQ(ed->edit_ED->accessibleName(), QStringLiteral("Firma"));
    EXPECT_FALSE(ed->ok_BT->accessibleName().isEmpty());
}

} // namespace
