#pragma once

#include "gui/ui/fkScreen.h"
#include "app/mainFakturo.h"
#include "data/dataModul.h"
#include "tests/support/testSupport.h"

#include <QFrame>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class FkSwitch;

// A record screen as the later screens will be: controls with tags 1000 + n, edits
// requested through the session, answers copied over with moveValue.
class TestScreen : public QFrame, public FkScreen
{
public:
    explicit TestScreen(QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override;
    void run(Tlokal_settings *ls) override;
    bool returnPressed() override;

    // Asks the main window to edit the control with tag 1000 + feldID.
    void requestEdit(int feldID, const QString &caption, const QString &titel1 = QString(),
                     const QString &titel2 = QString());
    TeditPartCallBack answerFunction();

    Tlokal_settings *ls = nullptr;
    int inits = 0;
    int runs = 0;
    int handleBack = 0;      // how many back steps the screen handles itself
    bool throwOnRun = false;
    std::vector<std::tuple<QObject *, int, TCallTyp>> answers;

    QLineEdit *edit;          // 1001
    QPlainTextEdit *memo;     // 1002
    QCheckBox *check;         // 1003
    FkSwitch *switchCtl;      // 1004
    QComboBox *combo;         // 1005
    QComboBox *comboEdit;     // 1006
    QTimeEdit *time;          // 1007
    QDateEdit *date;          // 1008
    QComboBox *listCombo;     // 1009
};

// A main window started on an empty temporary directory; messages and confirmations go
// to the test instead of a window.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)starts the window on the same data module.
    void startWindow();
    QString dbFile() const { return m_dir.filePath(QStringLiteral("riDerirarore.sqlite3")); }
    QString control(const QString &key);
    QString currentTab() const;
    QString header() const;
    // Puts a test screen on the tab of the id and answers it.
    TestScreen *plugTestScreen(FkScreenId id);

    QTemporaryDir m_dir;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
    QStringList messages;
};
