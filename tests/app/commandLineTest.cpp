/*
 * Runs the built program as a separate process in a temporary directory and checks its exit code
 * and its standard output and error for help, version, bad arguments, backup, restore and an
 * unreachable cloud. onLocalDb opens the same local SQLite file the program uses, so a test can
 * prepare rows before a run and count them afterwards. CommandLine is table-driven from cliCases,
 * where an optional setUp prepares the directory and "%W" in an argument stands for its path. Two
 * further tests back up and restore a set, and kill a restore half-way to show that the old rows
 * survive.
 */
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

// exitCode stays -1 when the process did not exit normally, for example when it crashed or was
// killed, so such runs never match an expected code.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program, without a display, in the directory of its local database.
CliRun fakturo(const QString &workDir, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these variables from the child's environment keeps it from reaching the test
    // runner's display session.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(FK_FAKTURO_BIN), args);
    // Waits at most 120 seconds; on a timeout the expectation fails, but the output read so far is
    // still returned.
    EXPECT_TRUE(p.waitForFinished(120000));
    CliRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs statements on the local database of the directory, as the program would open it.
void onLocalDb(const QString &workDir, const std::function<void(Tdm &, DbQuery &)> &fn)
{
    // The file name must be the one the program opens in its working directory, or the test and
    // the program would see different databases; DB_Build runs before fn so the tables can be used
    // in a fresh directory.
    Tdm dm(QDir(workDir).filePath(QStringLiteral("riDerirarore.sqlite3")));
    DB_Build(*dm.any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    fn(dm, *dm.any_QY);
    dm.any_QY->close();
}

qint64 units(const QString &workDir)
{
    // Stays -1 if the query does not set it.
    qint64 n = -1;
    onLocalDb(workDir, [&](Tdm &, DbQuery &q) {
        q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM einheiten"));
        q.execute();
        n = q.asInteger(QStringLiteral("n"));
    });
    return n;
}

// setUp may be empty; stdoutText and stderrText only need to be contained in the output, so an
// empty text always matches.
struct CliCase
{
    const char *name;
    QStringList args;
    std::function<void(const QString &workDir)> setUp;
    int exitCode;
    const char *stdoutText;
    const char *stderrText;
};

class CommandLine : public ::testing::TestWithParam<CliCase>
{
};

TEST_P(CommandLine, ExitStatusAndMessage)
{
    QTemporaryDir work;
    const CliCase &c = GetParam();
    if (c.setUp)
        c.setUp(work.path());
    QStringList args = c.args;
    // "%W" becomes the temporary directory, e.g. {"backup", "%W"} turns into a backup into the
    // directory itself.
    for (QString &a : args)
        a.replace(QStringLiteral("%W"), work.path());
    const CliRun r = fakturo(work.path(), args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.stdoutText))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.stderrText))) << r.err.toStdString();
}

// The cases expect 0 on success, 2 for usage errors (unknown verb, missing argument) and 1 when
// the work itself fails.
const CliCase cliCases[] = {
    {"Help", {QStringLiteral("--help")}, {}, 0, "fakturo backup VERZEICHNIS", ""},
    {"HelpNamesVersion", {QStringLiteral("--help")}, {}, 0, "fakturo --version", ""},
    {"Version", {QStringLiteral("--version")}, {}, 0, "fakturo " FK_VERSION "\n", ""},
    {"UnknownVerb", {QStringLiteral("sichern")}, {}, 2, "", "Unbekannter Befehl \"sichern\""},
    {"MissingArgument", {QStringLiteral("backup")}, {}, 2, "", "fakturo backup: erwartet VERZEICHNIS"},
    {"BackupIntoMissingDirectory", {QStringLiteral("backup"), QStringLiteral("fehlt")}, {}, 1, "",
     "fakturo backup: Verzeichnis fehlt nicht gefunden"},
    {"BackupWritesTheSet", {QStringLiteral("backup"), QStringLiteral("%W")}, {}, 0, "",
     "14 Tabellen"},
    {"RestoreFromEmptyDirectory", {QStringLiteral("restore"), QStringLiteral("leer")},
     [](const QString &w) { QDir(w).mkdir(QStringLiteral("leer")); }, 1, "", "mandant.txt kann nicht gelesen werden"},
    {"CloudUnreachable", {QStringLiteral("backup"), QStringLiteral("%W")},
     [](const QString &w) {
         // Port 1 on the local host has no server, and the stored cloudDB choice makes the program
         // try it, so the backup must fail with exit code 1.
         onLocalDb(w, [](Tdm &dm, DbQuery &q) {
             q.setSql(QStringLiteral("UPDATE mandant SET DBHost = '127.0.0.1', DBPort = 1, DBName = 'f', "
                                     "DBUser = 'u', DBPasswort = 'geheim'"));
             q.execute();
             TmyControl(dm.controlDB_QY).put(QStringLiteral("cloudDB"), true);
         });
     },
     1, "", "Cloud-Datenbank nicht erreichbar"},
};

// Each case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Cli, CommandLine, ::testing::ValuesIn(cliCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLineRoundTrip, BackupThenRestoreBringsTheRowsBack)
{
    QTemporaryDir work;
    QTemporaryDir set;
    onLocalDb(work.path(), [](Tdm &, DbQuery &q) {
        q.setSql(QStringLiteral("INSERT INTO einheiten (einheit) VALUES ('kg'), ('Std.')"));
        q.execute();
    });
    // Two unit rows are written, backed up, deleted and restored; the count must be 2 again.
    CliRun r = fakturo(work.path(), {QStringLiteral("backup"), set.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(set.path()).filePath(QStringLiteral("satz-a.einheiten.txt"))));
    // Not a terminal: no progress lines, only the result.
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();

    onLocalDb(work.path(), [](Tdm &, DbQuery &q) {
        q.setSql(QStringLiteral("DELETE FROM einheiten"));
        q.execute();
    });
    r = fakturo(work.path(), {QStringLiteral("restore"), set.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(units(work.path()), 2);
}

} // namespace

namespace {

// A restore killed half-way (the database file already changing) leaves the old rows.
TEST(CommandLineRoundTrip, KilledRestoreLeavesTheOldData)
{
    QTemporaryDir work;
    QTemporaryDir set;
    // Enough rows that the restore runs long enough to be caught while it writes; they are
    // inserted in one transaction committed once.
    constexpr int rows = 150000;
    onLocalDb(work.path(), [](Tdm &dm, DbQuery &q) {
        DbTransaction tx(*dm.SQLite_UniConnection);
        q.setSql(QStringLiteral("INSERT INTO auftragItems (auftragID, name) VALUES (1, :n)"));
        for (int i = 0; i < rows; ++i) {
            q.setString(QStringLiteral("n"), QStringLiteral("Position %1").arg(i));
            q.execute();
        }
        tx.commit();
    });
    ASSERT_EQ(fakturo(work.path(), {QStringLiteral("backup"), set.path()}).exitCode, 0);
    // Renaming every row to 'alt' after the backup makes the two states tell apart: a finished
    // restore would bring back the "Position" names and leave no 'alt' row.
    onLocalDb(work.path(), [](Tdm &, DbQuery &q) {
        q.setSql(QStringLiteral("UPDATE auftragItems SET name = 'alt'"));
        q.execute();
    });

    QProcess p;
    p.setWorkingDirectory(work.path());
    p.start(QStringLiteral(FK_FAKTURO_BIN), {QStringLiteral("restore"), set.path()});
    ASSERT_TRUE(p.waitForStarted());
    // The rollback journal, or in WAL mode the log growing past what the start-up writes,
    // shows that the restore's transaction is changing the file.
    const QString journal = QDir(work.path()).filePath(QStringLiteral("riDerirarore.sqlite3-journal"));
    const QString wal = QDir(work.path()).filePath(QStringLiteral("riDerirarore.sqlite3-wal"));
    bool changing = false;
    // Polls at most 6000 times with 5 ms pauses, about 30 seconds, and stops as soon as the file
    // is changing or the process has ended.
    for (int i = 0; i < 6000 && p.state() == QProcess::Running && !changing; ++i) {
        changing = (QFile::exists(journal) && QFileInfo(journal).size() > 0) ||
                   (QFile::exists(wal) && QFileInfo(wal).size() > 1024 * 1024);
        if (!changing)
            QThread::msleep(5);
    }
    ASSERT_TRUE(changing) << "the restore ended before it could be killed";
    p.kill();  // SIGKILL
    ASSERT_TRUE(p.waitForFinished());

    qint64 old = -1;
    onLocalDb(work.path(), [&](Tdm &, DbQuery &q) {
        q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM auftragItems WHERE name = 'alt'"));
        q.execute();
        old = q.asInteger(QStringLiteral("n"));
    });
    // All 150000 rows must still read 'alt': the interrupted transaction left nothing behind.
    EXPECT_EQ(old, rows);
}

} // namespace
