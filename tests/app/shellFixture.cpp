/*
 * Implements two helpers for shell tests. TestScreen is a frame of nine tagged controls that
 * counts its init and run calls and records edit answers. ShellTest sends ConfirmDialog messages
 * into a list, opens Tdm on a database file in a temporary directory and shows the main window on
 * it. plugTestScreen puts a TestScreen on a screen id and initialises it with the window's local
 * settings. requestEdit then sends edits through those settings, and the answer callback copies
 * each value back into the control with the matching tag.
 */
#include "tests/app/shellFixture.h"

#include "data/controlDB.h"
#include "core/appError.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

TestScreen::TestScreen(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("test_Frame"));
    auto *l = new QVBoxLayout(this);
    // Each control gets its fk tag and the object name "field" plus that tag, for example
    // "field1005" for the plain combo box.
    auto add = [this, l](QWidget *control, int tag) {
        setFkTag(control, tag);
        control->setObjectName(QStringLiteral("field") + QString::number(tag));
        l->addWidget(control);
    };
    edit = new QLineEdit(this);
    add(edit, 1001);
    memo = new QPlainTextEdit(this);
    add(memo, 1002);
    check = new QCheckBox(this);
    add(check, 1003);
    switchCtl = new FkSwitch(this);
    add(switchCtl, 1004);
    combo = new QComboBox(this);
    combo->addItems({QStringLiteral("Stunde"), QStringLiteral("Material"), QStringLiteral("Pauschale")});
    add(combo, 1005);
    comboEdit = new QComboBox(this);
    comboEdit->setEditable(true);
    comboEdit->addItems({QStringLiteral("h"), QStringLiteral("km"), QStringLiteral("kg")});
    add(comboEdit, 1006);
    time = new QTimeEdit(this);
    add(time, 1007);
    date = new QDateEdit(this);
    add(date, 1008);
    // Left without items, unlike the other two combo boxes.
    listCombo = new QComboBox(this);
    add(listCombo, 1009);
}

void TestScreen::frame_Init(Tlokal_settings *s)
{
    ls = s;
    ++inits;
}

void TestScreen::run(Tlokal_settings *s)
{
    ls = s;
    ++runs;
    // runs is incremented before the throw, so a run that fails still counts.
    if (throwOnRun)
        throw AppError(QStringLiteral("Bildschirm kaputt"));
}

bool TestScreen::returnPressed()
{
    // Each call while handleBack is positive uses up one step and reports it as handled. At zero
    // it returns false, and the caller handles the back step itself.
    if (handleBack > 0) {
        --handleBack;
        return true;
    }
    return false;
}

TeditPartCallBack TestScreen::answerFunction()
{
    return [this](QObject *obj, int feldID, TCallTyp kind) {
        answers.emplace_back(obj, feldID, kind);
        // feldID is mapped back to its control the same way as in requestEdit: an answer for
        // feldID 5 goes to the combo box with tag 1005.
        moveValue(FMX_ObjectByTag(this, 1000 + feldID), obj);
    };
}

void TestScreen::requestEdit(int feldID, const QString &caption, const QString &titel1, const QString &titel2)
{
    // ls must already be set by frame_Init or run, otherwise it is dereferenced while still null.
    ls->editCall(caption, FMX_ObjectByTag(this, 1000 + feldID), answerFunction(), feldID, titel1, titel2);
}

void ShellTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // The auto answer and the log of asked questions are reset so that state from an earlier test
    // cannot leak in.
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::clearAsked();
    ConfirmDialog::setMessageHook([this](const QString &text) { messages.append(text); });
    dm = std::make_unique<Tdm>(dbFile());
    startWindow();
}

void ShellTest::TearDown()
{
    w.reset();
    dm.reset();
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::setMessageHook({});
}

void ShellTest::startWindow()
{
    // The old window is destroyed before the new one is built, so two windows never exist on the
    // same dm at once.
    w.reset();
    w = std::make_unique<Tfakturo>(*dm);
    w->show();
}

QString ShellTest::control(const QString &key)
{
    return w->controlDB().get(key, "");
}

QString ShellTest::currentTab() const
{
    return w->main_TC->currentWidget()->objectName();
}

QString ShellTest::header() const
{
    return w->status_LB->text();
}

TestScreen *ShellTest::plugTestScreen(FkScreenId id)
{
    auto *s = new TestScreen;
    w->setScreen(id, s);
    // Initialised after setScreen with the window's own local settings, as the shell would do.
    s->frame_Init(&w->lokal_Settings());
    return s;
}
