#pragma once

#include "app/mainFakturo.h"
#include "data/dataModul.h"
#include "gui/masterdata/myselfFrame.h"
#include "tests/support/testDaten.h"
#include "tests/support/testDb.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// The real main window on a temporary directory, in HTML or form mode, optionally
// switched to a fresh database on the MariaDB test server through the cloud account of
// the local company row; messages and confirmations go to the test.
class MyselfShell
{
public:
    MyselfShell(TestDb::Dialect dialect, bool formMode, bool easyEnter = false);
    ~MyselfShell();

    // Opens the company profile from the main menu.
    Tmyself_Frame *open();
    Tmyself_Frame *screen() const;
    Tlokal_settings &ls() const { return w->lokal_Settings(); }
    bool formMode() const { return m_formMode; }
    QString currentTab() const;

    // Gives field n a value the way the mode does it: in form mode typed into the
    // control, in HTML mode through the edit link and the single-field editor.
    void setFeld(int feld, const QVariant &value);
    // Saves with the screen's button.
    void save();

    // The user's row read straight from the database in use.
    QVariant column(const QString &name) const;
    int rowCount() const;
    void deleteRow();
    // Rows and reads on the database in use.
    TestDaten daten() const { return TestDaten(ls()); }

    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
    std::unique_ptr<TestMysqlDatabase> mysql;
    QStringList messages;

private:
    bool m_formMode;
};
