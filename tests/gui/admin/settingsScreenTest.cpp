/*
 * Tests the settings screen end to end, through the real main window built on a database file
 * inside a temporary directory. The SettingsShell fixture routes confirmation questions, messages
 * and header texts into its own lists, opens the screen with the settings button, and reads stored
 * switches back from the control store. The parameterised SettingsChannels suite writes columns of
 * the company row and checks which backup channels become usable, along with their icons and
 * summary text. The other tests drive switches, the back key, the database reset, a directory
 * backup and restore, and an FTP round trip against an external test server, checking both widget
 * state and table contents.
 */
#include "gui/admin/settingsFrame.h"
#include "app/mainFakturo.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "tests/support/testDaten.h"
#include "tests/support/testSupport.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUuid>

namespace {

// The real main window on a fresh local database, with the settings screen opened.
class SettingsShell : public ::testing::Test
{
protected:
    // The dialog hooks are reset before the window is built, so auto-answers and recorded
    // questions from an earlier test cannot leak in. The message hook and the header callback
    // append to this fixture's lists, so a test can assert on exactly what the screen reported.
    void SetUp() override
    {
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::clearAsked();
        ConfirmDialog::setMessageHook([this](const QString &text) { messages.append(text); });
        // The database file lives in the fixture's temporary directory, so every test starts on an
        // empty store that is removed together with the directory.
        dm = std::make_unique<Tdm>(dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
        w = std::make_unique<Tfakturo>(*dm);
        w->lokal_Settings().fakturoHeader = [this](const QString &text) { headers.append(text); };
    }
    // The window goes first because it was built on a reference to the data module. The hooks are
    // cleared so that nothing calls back into this fixture once it is gone, since the message hook
    // captures this.
    void TearDown() override
    {
        w.reset();
        dm.reset();
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::setMessageHook({});
    }
    // Opens the screen as a user would, with the button, and then fetches it from the window. The
    // dynamic_cast yields nullptr if the Settings screen is not a Tsettings_Frame, which is why
    // callers that dereference it assert first.
    Tsettings_Frame *open()
    {
        w->settings_BTClick();
        return dynamic_cast<Tsettings_Frame *>(w->screen(FkScreenId::Settings));
    }
    TestDaten daten() { return TestDaten(w->lokal_Settings()); }
    qint64 count(const QString &table) { return daten().anzahl(table); }
    void einheit(const QString &einheit)
    {
        daten().einfuegen(QStringLiteral("einheiten"), {{QStringLiteral("einheit"), einheit}});
    }
    void einheitenLoeschen() { daten().loeschen(QStringLiteral("einheiten")); }
    // "<fehlt>" is passed as the default, so a result of "<fehlt>" tells a test that the key was
    // never written. It is not a stored value.
    QString control(const QString &key)
    {
        return w->controlDB().get(key, "<fehlt>");
    }

    // Declared first, so it is built before dm and destroyed after it. The database file therefore
    // stays in place for as long as the module may use it.
    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
    QStringList messages;
    QStringList headers;
};

// One row per company-profile setup. The name becomes the test-name suffix, update is written into
// the company row, and the three flags give the expected enabled state of the FTP, database and
// e-mail buttons.
struct ChannelCase
{
    const char *name;
    TestDaten::Felder update;  // columns of the company row
    bool ftp, db, email;
    const char *text;    // expected in the summary
};

class SettingsChannels : public SettingsShell, public ::testing::WithParamInterface<ChannelCase>
{
};

TEST_P(SettingsChannels, ButtonsIconsAndSummary)
{
    // The company row is changed and its query refreshed before the screen is opened, so the
    // screen reads the new columns when it builds its buttons.
    daten().aendern(QStringLiteral("mandant"), GetParam().update);
    w->lokal_Settings().mandant_QY->refresh();
    Tsettings_Frame *s = open();
    ASSERT_NE(s, nullptr);
    const ChannelCase &c = GetParam();
    EXPECT_EQ(s->save_FTP_BT->isEnabled(), c.ftp);
    EXPECT_EQ(s->restore_FTP_BT->isEnabled(), c.ftp);
    // Icon index 0 marks an available channel and 1 an unavailable one. FtpComplete, for example,
    // expects 0 here and 1 for the database and e-mail icons.
    EXPECT_EQ(s->saveFTP_OK_BT->property("imageIndex").toInt(), c.ftp ? 0 : 1);
    EXPECT_EQ(s->save_DB_BT->isEnabled(), c.db);
    EXPECT_EQ(s->restoreDB_OK_BT->property("imageIndex").toInt(), c.db ? 0 : 1);
    EXPECT_EQ(s->save_EMail_BT->isEnabled(), c.email);
    EXPECT_EQ(s->saveEMail_OK_BT->property("imageIndex").toInt(), c.email ? 0 : 1);
    // The file backup needs no profile data, so it is expected to be enabled in every case.
    EXPECT_TRUE(s->saveFile_BT->isEnabled());
    const QString text = s->internetZugangSave_HTML->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
    // The save and restore panels must carry the same summary text.
    EXPECT_EQ(s->internetZugangRestore_HTML->toPlainText(), text);
}

// FtpWithoutPassword shows that a host and a user alone do not enable FTP: without a password the
// buttons stay disabled and the summary reports that no data is available. EmailOnly has no
// password column, yet its channel is expected to be enabled.
const ChannelCase channelCases[] = {
    {"FtpWithoutPassword",
     {{QStringLiteral("FTPHost"), QStringLiteral("ftp.example.ch")}, {QStringLiteral("FTPUser"), QStringLiteral("anna")}},
     false, false, false, "FTP\nIm Mandant sind dazu keine Daten vorhanden"},
    {"FtpComplete",
     {{QStringLiteral("FTPHost"), QStringLiteral("ftp.example.ch")}, {QStringLiteral("FTPUser"), QStringLiteral("anna")},
      {QStringLiteral("FTPPasswort"), QStringLiteral("geheim")}, {QStringLiteral("FTPDirectory"), QStringLiteral("b")}},
     true, false, false, "FTP-User='anna', HOST='ftp.example.ch', Directory='b'"},
    {"DatabaseComplete",
     {{QStringLiteral("DBHost"), QStringLiteral("db")}, {QStringLiteral("DBPort"), 3306},
      {QStringLiteral("DBName"), QStringLiteral("f")}, {QStringLiteral("DBUser"), QStringLiteral("u")},
      {QStringLiteral("DBPasswort"), QStringLiteral("p")}},
     false, true, false, "DB-Name='f', HOST='db', DB-User='u'"},
    {"EmailOnly",
     {{QStringLiteral("email"), QStringLiteral("info@example.ch")},
      {QStringLiteral("smtpHost"), QStringLiteral("smtp.example.ch")}, {QStringLiteral("smtpPort"), 587}},
     false, false, true, "EMail='info@example.ch', HOST='smtp.example.ch', Port='587'"},
};

// The name generator returns the case name, so a run reads as
// Settings/SettingsChannels.ButtonsIconsAndSummary/FtpComplete.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsChannels, ::testing::ValuesIn(channelCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Turning HTML-free editing off must also clear easyEnter, in the switch, in the live settings and
// in the control store. The store holds these booleans as "1" and "0".
TEST_F(SettingsShell, SwitchingFieldEditingOffSwitchesHtmlModeOffAndStoresBoth)
{
    Tsettings_Frame *s = open();
    s->nonHtmlUser_BT->setChecked(true);
    s->easyEnter_BT->setChecked(true);
    EXPECT_EQ(control(QStringLiteral("easyEnter")), QStringLiteral("1"));
    s->nonHtmlUser_BT->setChecked(false);
    EXPECT_FALSE(s->easyEnter_BT->isChecked());
    EXPECT_FALSE(w->lokal_Settings().nonHtmlUser);
    EXPECT_FALSE(w->lokal_Settings().easyEnter);
    EXPECT_EQ(control(QStringLiteral("nonHtmlUser")), QStringLiteral("0"));
    EXPECT_EQ(control(QStringLiteral("easyEnter")), QStringLiteral("0"));
}

TEST_F(SettingsShell, StoredSwitchShownAndOnlyItsKeyWritten)
{
    // The window is destroyed and rebuilt so that the stored value is read at start-up. The inner
    // block ends the TmyControl's lifetime before the new window is built.
    w.reset();
    {
        TmyControl c(dm->controlDB_QY);
        c.put(QStringLiteral("closeImmediate"), true);
    }
    w = std::make_unique<Tfakturo>(*dm);
    Tsettings_Frame *s = open();
    EXPECT_TRUE(s->closeQuestion_BT->isChecked());
    // helpSplitScreen still reads "<fehlt>" after opening and after toggling another switch, which
    // shows that only the toggled key is written.
    EXPECT_EQ(control(QStringLiteral("helpSplitScreen")), QStringLiteral("<fehlt>"));
    s->closeQuestion_BT->setChecked(false);
    EXPECT_EQ(control(QStringLiteral("closeImmediate")), QStringLiteral("0"));
    EXPECT_EQ(control(QStringLiteral("helpSplitScreen")), QStringLiteral("<fehlt>"));
}

// A switch the control store refuses (read-only file, full disk) goes back and says so:
// the screen must not show a choice the next start would not know.
TEST_F(SettingsShell, SwitchTheStoreRefusesGoesBackWithMessage)
{
    Tsettings_Frame *s = open();
    // From here on, inserts into the control table are refused. helpSplitScreen has no row yet, so
    // storing it needs exactly such an insert.
    TestDaten(w->lokal_Settings()).schreibenVerweigern(QStringLiteral("control"), TestDaten::Ereignis::Insert);
    s->helpSplit_BT->setChecked(true);
    EXPECT_FALSE(s->helpSplit_BT->isChecked());
    EXPECT_FALSE(w->lokal_Settings().helpSplitScreen);
    EXPECT_EQ(control(QStringLiteral("helpSplitScreen")), QStringLiteral("<fehlt>"));
    // Exactly one message is expected, so the refused write must not be reported twice.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Die Einstellung konnte nicht gespeichert werden")))
        << messages[0].toStdString();
}

TEST_F(SettingsShell, BackKeyClosesHelpThenPageThenLeaves)
{
    Tsettings_Frame *s = open();
    s->main_TC->setCurrentWidget(s->datenbank_TI);
    // With no help open, returnPressed reports false and leaves the back key to the caller.
    EXPECT_FALSE(s->returnPressed());  // function menu, no help

    // CornerButton4 jumps to inner page 2 and sets the header. The first back then closes only the
    // help overlay, and the second returns to page 0 and clears the header.
    s->CornerButton4->click();
    EXPECT_EQ(s->DB_Einstellungen_TC->currentIndex(), 2);
    EXPECT_EQ(headers.last(), QStringLiteral("Datenbank wiederherstellen"));
    s->einstellungs_Hile_BT->click();
    EXPECT_FALSE(s->restore_HT->isHidden());
    EXPECT_TRUE(s->returnPressed());
    EXPECT_TRUE(s->restore_HT->isHidden());
    EXPECT_EQ(s->DB_Einstellungen_TC->currentIndex(), 2);
    EXPECT_TRUE(s->returnPressed());
    EXPECT_EQ(s->DB_Einstellungen_TC->currentIndex(), 0);
    EXPECT_EQ(headers.last(), QString());

    // This corner button puts the version text into the header.
    s->CornerButton6->click();
    EXPECT_EQ(headers.last(), QStringLiteral("Aktuelle Version version1a"));
}

TEST_F(SettingsShell, UnavailableChannelsSaySo)
{
    Tsettings_Frame *s = open();
    // Each of the tags 3, 4, 13 and 14 yields the same "not available" message, so four identical
    // entries are expected.
    for (int tag : {3, 4, 13, 14})
        s->save_FTP_BTClick(tag);
    EXPECT_EQ(messages, QStringList(4, QStringLiteral("Diese Funktion ist noch nicht verfügbar!")));
}

// The question is recorded as "title|text". With the answer No, the unit row survives and no
// message appears. With Yes, einheiten is emptied while mandant keeps its one row.
TEST_F(SettingsShell, ResetOnlyAfterYes)
{
    einheit(QStringLiteral("kg"));
    Tsettings_Frame *s = open();
    ConfirmDialog::setAutoAnswer(false);
    s->initDB_BT->click();
    EXPECT_EQ(ConfirmDialog::asked(), QStringList{QStringLiteral("Bestätigen|Datenbank löschen und neu erstellt")});
    EXPECT_EQ(count(QStringLiteral("einheiten")), 1);
    EXPECT_TRUE(messages.isEmpty());

    ConfirmDialog::setAutoAnswer(true);
    s->initDB_BT->click();
    EXPECT_EQ(count(QStringLiteral("einheiten")), 0);
    EXPECT_EQ(count(QStringLiteral("mandant")), 1);
    EXPECT_EQ(s->setting_info_LB->text(), QStringLiteral("Tabellen wurden zurückgesetzt"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Tabellen wurden zurückgesetzt")});
}

// chooseDirectory stands in for the directory dialog, and an empty return means the user
// cancelled. A cancel writes nothing, reports nothing and leaves the info line empty.
TEST_F(SettingsShell, DirectoryBackupAndRestoreThroughTheScreen)
{
    QTemporaryDir target;
    einheit(QStringLiteral("kg"));
    Tsettings_Frame *s = open();
    QString offered;
    s->chooseDirectory = [&](const QString &title, const QString &start) {
        offered = title + QLatin1Char('|') + start;
        return QString();
    };
    s->saveFile_BT->click();
    // The first save dialog starts in the current working directory.
    EXPECT_EQ(offered, QStringLiteral("Sicherungsverzeichnis wählen|") + QDir::currentPath());
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    // A cancelled directory choice reports nothing.
    EXPECT_EQ(s->setting_info_LB->text(), QString());

    s->chooseDirectory = [&](const QString &, const QString &) { return target.path(); };
    s->saveFile_BT->click();
    // Every table is written as its own file named "satz-a.<table>.txt".
    EXPECT_TRUE(QFile::exists(QDir(target.path()).filePath(QStringLiteral("satz-a.einheiten.txt"))));
    EXPECT_EQ(messages.last(), QStringLiteral("Datenbank als Dateien auf ") + target.path() + QStringLiteral(" gesichert"));
    EXPECT_EQ(s->setting_info_LB->text(), QStringLiteral("Datenbank Daten gesichert"));

    einheitenLoeschen();
    // This chooser returns the directory it was offered. The test thus shows that restore starts
    // in the directory last saved to, and restores from there.
    s->chooseDirectory = [&](const QString &title, const QString &start) {
        offered = title + QLatin1Char('|') + start;
        return start;
    };
    s->restoreFile_BT->click();
    EXPECT_EQ(offered, QStringLiteral("Verzeichnis der Sicherung wählen|") + target.path());
    EXPECT_EQ(count(QStringLiteral("einheiten")), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("Datenbank aus ") + target.path() + QStringLiteral(" wiederhergestellt"));
    EXPECT_EQ(s->setting_info_LB->text(), QStringLiteral("Datenbank Daten wiederhergestellt"));

    // A broken set: the message, the info line, and nothing replaced.
    QFile::remove(QDir(target.path()).filePath(QStringLiteral("satz-a.kunden.txt")));
    // Deleting the kunden file makes the set incomplete. The restore must then report the
    // unreadable file and show the same text on the info line. The einheiten table must stay
    // empty, which proves that no table was replaced.
    einheitenLoeschen();
    s->restoreFile_BT->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("kunden.txt kann nicht gelesen werden")))
        << messages.last().toStdString();
    EXPECT_EQ(s->setting_info_LB->text(), messages.last());
    EXPECT_EQ(count(QStringLiteral("einheiten")), 0);
}

TEST_F(SettingsShell, FtpBackupAndRestoreThroughTheScreen)
{
    // testServers supplies the connection of an external FTP test server. The test fails instead
    // of skipping when no port is set.
    const auto env = testServers();
    ASSERT_FALSE(env.value(QStringLiteral("FTP_PORT")).isEmpty()) << "FTP test server not started";
    // A random subdirectory keeps repeated or parallel runs from seeing each other's files.
    const QString sub = QStringLiteral("screen-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir(env.value(QStringLiteral("FTP_DIR"))).mkpath(sub);
    // The fixture's plain server: the user's explicit choice, read from the profile.
    daten().aendern(QStringLiteral("mandant"),
                    {{QStringLiteral("FTPHost"), env.value(QStringLiteral("FTP_HOST")) + QLatin1Char(':') +
                                                     env.value(QStringLiteral("FTP_PORT"))},
                     {QStringLiteral("FTPUser"), env.value(QStringLiteral("FTP_USER"))},
                     {QStringLiteral("FTPPasswort"), env.value(QStringLiteral("FTP_PASSWORD"))},
                     {QStringLiteral("FTPDirectory"), sub},
                     {QStringLiteral("FTPTransport"), QStringLiteral("keine")}});
    einheit(QStringLiteral("Std."));
    // The query is refreshed before the screen opens, so the FTP buttons see the new profile.
    w->lokal_Settings().mandant_QY->refresh();
    Tsettings_Frame *s = open();
    ASSERT_TRUE(s->save_FTP_BT->isEnabled());
    s->save_FTP_BT->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Datenbank auf Server gesichert"));
    // The upload is checked directly on disk, in the directory that the test server serves as
    // FTP_DIR.
    EXPECT_TRUE(QFile::exists(QDir(env.value(QStringLiteral("FTP_DIR"))).filePath(sub + QStringLiteral("/satz-a.einheiten.txt"))));

    einheitenLoeschen();
    s->restore_FTP_BT->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Datenbank aus Server wiederhergestellt"));
    EXPECT_EQ(count(QStringLiteral("einheiten")), 1);
}

} // namespace
