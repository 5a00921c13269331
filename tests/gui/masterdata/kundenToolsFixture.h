#pragma once

#include "app/mainFakturo.h"
#include "data/dataModul.h"
#include "tests/support/testDaten.h"
#include "tests/support/testDb.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FkHtmlPanel;
class QListView;
class QWidget;
class Tkunden_Frame;
class Ttools_Frame;

// Which database and which display mode a case runs in.
struct ShellMode
{
    TestDb::Dialect dialect;
    bool formMode;
};
std::string shellModeName(const ::testing::TestParamInfo<ShellMode> &info);

// The real main window on a temporary directory, in HTML or form mode, optionally
// switched to a fresh database on the MariaDB test server through the cloud account of
// the local company row. Messages and confirmations go to the test.
class KundenToolsShell : public ::testing::TestWithParam<ShellMode>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool formMode() const { return GetParam().formMode; }
    Tlokal_settings &ls() const { return w->lokal_Settings(); }
    QString currentTab() const;

    Tkunden_Frame *kunden() const;
    Ttools_Frame *tools() const;
    // Opens the screen from the main menu.
    Tkunden_Frame *openKunden();
    Ttools_Frame *openTools();

    // Gives field n a value through the single-field editor: in HTML mode by the edit
    // link of the panel, in form mode by a click on the control. Fails when the field
    // offers no way to the editor.
    void editFeld(QWidget *screen, FkHtmlPanel *panel, int feld, const QVariant &value);
    // The row of the list showing the text, -1 when none; a click on it.
    static int listRow(QListView *list, const QString &text);
    void pick(QListView *list, const QString &text);

    TestDaten daten() const { return TestDaten(ls()); }
    void addEinheiten(const QStringList &einheiten);
    qint64 addKunde(const QString &name, const QString &adresse = QString(), const QString &owner = QString());
    qint64 addOrder(const QString &kundenName, const QString &kundenAdresse);
    void addTool(const QString &name, const QString &einheit, const QString &preis, const QString &mwst);
    void setMwstPflicht(bool on);

    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
    std::unique_ptr<TestMysqlDatabase> mysql;
    QStringList messages;
};

// Both databases in both display modes; the MariaDB rows carry "Mysql" in their names.
#define KUNDEN_TOOLS_MODES                                                                                     \
    ::testing::Values(ShellMode{TestDb::Dialect::SQLite, false}, ShellMode{TestDb::Dialect::SQLite, true},   \
                      ShellMode{TestDb::Dialect::MySQL, false}, ShellMode{TestDb::Dialect::MySQL, true}),    \
        shellModeName
