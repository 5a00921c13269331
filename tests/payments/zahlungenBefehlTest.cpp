/*
 * Runs the built fakturo program as a child process for its zahlungen command and checks exit
 * status, messages and the marks left in the database. ZahlungenWelt provides a database with
 * invoices and writes camt files. fakturo starts the binary in the database directory and collects
 * its status and both output streams. The tests cover a dry run, a real run and a repeat, the
 * usage and file errors, and a local file pointing at a cloud server, written by cloudGewaehlt.
 */
#include "tests/payments/zahlungenWelt.h"

#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/schema.h"
#include "payments/zahlungenBefehl.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// Outcome of one run: the exit code and the UTF-8 decoded standard output and error.
struct Lauf
{
    // Stays -1 unless the process exited normally.
    int status = -1;
    QString out;
    QString err;
};

Lauf fakturo(const QString &verzeichnis, const QStringList &args)
{
    QProcess p;
    // The program looks for its database in the working directory, so tests pass either the
    // database's directory or an empty one.
    p.setWorkingDirectory(verzeichnis);
    p.start(QStringLiteral(FK_FAKTURO_BIN), args);
    // Waits up to two minutes for the program to end.
    p.waitForFinished(120000);
    // A crash is reported as status -1 rather than as an exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(ZahlungenBefehl, ProgramPaysTwoOfThreeInvoicesFromTheCommandLine)
{
    ZahlungenWelt welt(TestDb::Dialect::SQLite);
    welt.mitQrIban(true);
    // Three invoices are created; the file below credits only the first and third, each with its
    // exact amount.
    const qint64 eins = welt.rechnung(QStringLiteral("Badumbau"), "1505.00");
    const qint64 zwei = welt.rechnung(QStringLiteral("Boiler"), "220.00");
    const qint64 drei = welt.rechnung(QStringLiteral("Dachrinne"), "90.00");
    const QString datei = welt.datei(QStringLiteral("camt054.xml"),
                                     gutschriften({{welt.referenz(eins), QStringLiteral("1505.00")},
                                                   {welt.referenz(drei), QStringLiteral("90.00")}}));

    // --pruefen reports matches without marking: status 0, "nichts markiert", and the first
    // invoice still open.
    const Lauf pruefen = fakturo(welt.db.dir(), {QStringLiteral("zahlungen"), QStringLiteral("--pruefen"), datei});
    EXPECT_EQ(pruefen.status, 0) << pruefen.err.toStdString();
    EXPECT_TRUE(pruefen.out.contains(QStringLiteral("nichts markiert"))) << pruefen.out.toStdString();
    EXPECT_FALSE(welt.bezahlt(eins));

    // The real run lists the invoice and its amount with an apostrophe as thousands separator, and
    // reports two marked.
    const Lauf lauf = fakturo(welt.db.dir(), {QStringLiteral("zahlungen"), datei});
    EXPECT_EQ(lauf.status, 0) << lauf.err.toStdString();
    EXPECT_TRUE(lauf.out.contains(QStringLiteral("Badumbau"))) << lauf.out.toStdString();
    EXPECT_TRUE(lauf.out.contains(QStringLiteral("1'505.00 CHF"))) << lauf.out.toStdString();
    EXPECT_TRUE(lauf.out.contains(QStringLiteral("2 Rechnungen als bezahlt markiert."))) << lauf.out.toStdString();
    EXPECT_TRUE(welt.bezahlt(eins));
    EXPECT_FALSE(welt.bezahlt(zwei));
    EXPECT_TRUE(welt.bezahlt(drei));
    // The paid date is the booking date carried by the credits file.
    EXPECT_EQ(welt.bezahltAm(drei), QDate(2026, 4, 1));

    // A second run over the same file marks nothing more.
    const Lauf nochmal = fakturo(welt.db.dir(), {QStringLiteral("zahlungen"), datei});
    EXPECT_EQ(nochmal.status, 0);
    EXPECT_TRUE(nochmal.out.contains(QStringLiteral("0 Rechnungen als bezahlt markiert."))) << nochmal.out.toStdString();
}

TEST(ZahlungenBefehl, ErrorsGiveAGermanMessageAndANonZeroStatus)
{
    QTemporaryDir leer;
    struct Fall
    {
        QStringList args;
        int status;
        const char *meldung;
    };
    // Missing or extra file arguments give status 2 with the usage text. One file without a
    // database gives status 1.
    const QList<Fall> faelle = {
        {{QStringLiteral("zahlungen")}, 2, "Aufruf: fakturo zahlungen"},
        {{QStringLiteral("zahlungen"), QStringLiteral("a.xml"), QStringLiteral("b.xml")}, 2, "Aufruf"},
        // No database here: the command must not create an empty one.
        {{QStringLiteral("zahlungen"), QStringLiteral("bank.xml")}, 1, "keine Datenbank"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.args.join(QLatin1Char(' ')).toStdString());
        const Lauf lauf = fakturo(leer.path(), f.args);
        EXPECT_EQ(lauf.status, f.status);
        EXPECT_TRUE(lauf.err.contains(QString::fromUtf8(f.meldung))) << lauf.err.toStdString();
    }
    // The run in the empty directory must leave no database file behind.
    EXPECT_FALSE(QFileInfo::exists(leer.filePath(QStringLiteral("riDerirarore.sqlite3"))));

    ZahlungenWelt welt(TestDb::Dialect::SQLite);
    // With a database present, a missing bank file gives status 1 and a message naming the file.
    const Lauf fehlt = fakturo(welt.db.dir(), {QStringLiteral("zahlungen"), QStringLiteral("fehlt.xml")});
    EXPECT_EQ(fehlt.status, 1);
    EXPECT_TRUE(fehlt.err.contains(QStringLiteral("„fehlt.xml“ kann nicht geöffnet werden"))) << fehlt.err.toStdString();
}

// The local file as the program leaves it after switching to the cloud: the choice in the
// control store, the server in the company profile.
void cloudGewaehlt(ZahlungenWelt &welt, const QString &passwort)
{
    // The world's server connection, whose host, port, database name and user are copied into the
    // profile.
    const QSqlDatabase server = welt.db.dm->MYSQL_UniConnection->database();
    // Opens the world's local SQLite file separately and builds its schema, so the cloud choice
    // and server settings land in the file the program starts from.
    Tdm lokal(welt.db.sqliteFile());
    Tlokal_settings ls(lokal);
    DB_Build(*ls.any_QY, ls.user, ls.gruppe);
    TmyControl(lokal.controlDB_QY).put(QStringLiteral("cloudDB"), true);
    DbQuery &q = *ls.any_QY;
    q.setSql(QStringLiteral("UPDATE mandant SET DBHost = :H, DBPort = :P, DBName = :N, DBUser = :U, DBPasswort = :W "
                            "WHERE user = :USER"));
    q.setString(QStringLiteral("H"), server.hostName());
    q.setInteger(QStringLiteral("P"), server.port());
    q.setString(QStringLiteral("N"), server.databaseName());
    q.setString(QStringLiteral("U"), server.userName());
    // A null passwort copies the server's real password. Any other string, such as "falsch", is
    // stored as given; an empty but non-null string would be stored empty.
    q.setString(QStringLiteral("W"), passwort.isNull() ? server.password() : passwort);
    q.setString(QStringLiteral("USER"), ls.user);
    q.execute();
}

TEST(ZahlungenBefehl, MysqlMarksOnTheCloudTheProgramWorksOn)
{
    if (!haveTestMysql())
        GTEST_SKIP() << "MariaDB test server not started";
    ZahlungenWelt welt(TestDb::Dialect::MySQL);
    welt.mitQrIban(true);
    const qint64 eins = welt.rechnung(QStringLiteral("Badumbau"), "1505.00");
    const QString datei = welt.datei(QStringLiteral("camt054.xml"),
                                     gutschriften({{welt.referenz(eins), QStringLiteral("1505.00")}}));

    // A cloud that does not answer is an error: marking the local file instead would
    // leave the payments where nobody looks.
    cloudGewaehlt(welt, QStringLiteral("falsch"));
    // With the wrong password the program must fail with status 1 and leave the invoice on the
    // server unpaid.
    const Lauf abgewiesen = fakturo(welt.db.dir(), {QStringLiteral("zahlungen"), datei});
    EXPECT_EQ(abgewiesen.status, 1);
    EXPECT_TRUE(abgewiesen.err.contains(QStringLiteral("Cloud-Datenbank nicht erreichbar"))) << abgewiesen.err.toStdString();
    EXPECT_FALSE(welt.bezahlt(eins));

    // Same profile with the server's own password: the run now marks the invoice on the server.
    cloudGewaehlt(welt, QString());
    const Lauf lauf = fakturo(welt.db.dir(), {QStringLiteral("zahlungen"), datei});
    EXPECT_EQ(lauf.status, 0) << lauf.err.toStdString();
    EXPECT_TRUE(welt.bezahlt(eins));
    EXPECT_EQ(welt.bezahltAm(eins), QDate(2026, 4, 1));
}

} // namespace
