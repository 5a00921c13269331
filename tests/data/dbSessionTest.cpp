/*
 * Tests how the data layer turns driver errors into German user messages, and how a SQLite session
 * behaves under locks, refused commits, a full disk, over-long texts and a failing schema build. A
 * table of driver codes and texts feeds one parameterized test of classifyDbError and
 * dbErrorMessage. The LocalSession and FullDisk fixtures build a schema on a TestDb and open extra
 * DbConnections on the same file to stand in for other programs or a later program start. After a
 * refusal, most of these tests check that the connection is no longer in a transaction and that a
 * fresh connection finds exactly the saves that succeeded. TextWidths drives checkTextFits, and
 * the last test makes DB_Build fail partway through.
 */
#include "data/dbConnection.h"
#include "data/dbErrorText.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "core/appError.h"
#include "tests/support/testDb.h"

#include <gtest/gtest.h>

#include <optional>

#include <QAtomicInt>

namespace {

// ---- messages -------------------------------------------------------------------

struct DriverErrorCase
{
    // Becomes the gtest case name through the name generator of the suite, so it must be unique
    // and a valid identifier.
    const char *name;
    // Driver error code passed as a string, so SQLite and MySQL numbers both go through the same
    // two functions.
    const char *code;
    const char *text;
    DbErrorKind kind;
    // The message only has to contain this piece, so the rest of the wording can change without
    // touching the table.
    const char *says; // part of the German sentence
};

// The fixture is empty; every case comes from driverErrors through INSTANTIATE_TEST_SUITE_P.
class DriverErrors : public ::testing::TestWithParam<DriverErrorCase>
{
};

TEST_P(DriverErrors, BecomeAGermanSentenceWithTheDriverText)
{
    const DriverErrorCase &c = GetParam();
    EXPECT_EQ(classifyDbError(QString::fromLatin1(c.code), QString::fromLatin1(c.text)), c.kind);
    const QString message = dbErrorMessage(QString::fromLatin1(c.code), QString::fromLatin1(c.text));
    // Because the message is converted with fromUtf8, the umlauts in "says" must be UTF-8 in the
    // source.
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    // Whatever the kind, the driver's own text must close the message in parentheses.
    EXPECT_TRUE(message.endsWith(QStringLiteral("(Meldung der Datenbank: ") + QString::fromLatin1(c.text) +
                                 QLatin1Char(')')))
        << message.toStdString();
}

// Code 2013 appears twice with different texts and different expected pieces of the message, and
// code 1 with a syntax error must fall through to Other.
const DriverErrorCase driverErrors[] = {
    {"SqliteLocked", "5", "database is locked", DbErrorKind::Locked, "von einem anderen Programm gesperrt"},
    {"SqliteTableLocked", "6", "database table is locked", DbErrorKind::Locked, "gesperrt"},
    {"SqliteFull", "13", "database or disk is full", DbErrorKind::DiskFull, "Datenträger ist voll"},
    {"SqliteReadOnly", "8", "attempt to write a readonly database", DbErrorKind::ReadOnly, "schreibgeschützt"},
    {"SqliteNotADatabase", "26", "file is not a database", DbErrorKind::NotADatabase, "keine Datenbank"},
    {"SqliteCorrupt", "11", "database disk image is malformed", DbErrorKind::Corrupt, "Datensicherung"},
    {"SqliteCannotOpen", "14", "unable to open database file", DbErrorKind::CannotOpen, "nicht geöffnet"},
    {"SqliteUnique", "19", "UNIQUE constraint failed: einheiten.einheit", DbErrorKind::DuplicateKey,
     "existiert bereits"},
    {"MysqlGoneAway", "2006", "MySQL server has gone away", DbErrorKind::ConnectionLost, "unterbrochen"},
    {"MysqlLostConnection", "2013", "Lost connection to server during query", DbErrorKind::ConnectionLost,
     "womöglich nicht gespeichert"},
    {"MysqlNoServer", "2003", "Can't connect to server on '127.0.0.1' (111)", DbErrorKind::Unreachable,
     "nicht erreichbar"},
    {"MysqlReadTimeout", "2013", "Lost connection to server at 'handshake: reading initial communication "
                                 "packet', system error: 110",
     DbErrorKind::ConnectionLost, "unterbrochen"},
    {"MysqlAccessDenied", "1045", "Access denied for user 'fakturo'@'localhost' (using password: YES)",
     DbErrorKind::AccessDenied, "verweigert die Anmeldung"},
    {"MysqlUnknownDatabase", "1049", "Unknown database 'fakturo_x'", DbErrorKind::UnknownDatabase,
     "existiert auf dem Server nicht"},
    {"MysqlDuplicate", "1062", "Duplicate entry 'Stk' for key 'PRIMARY'", DbErrorKind::DuplicateKey,
     "existiert bereits"},
    {"MysqlTooLong", "1406", "Data too long for column 'adresse' at row 1", DbErrorKind::DataTooLong,
     "länger, als das Feld fassen kann"},
    {"MysqlLockWait", "1205", "Lock wait timeout exceeded; try restarting transaction", DbErrorKind::Locked,
     "gesperrt"},
    {"MysqlDiskFull", "1021", "Disk full (./fakturo/kunden); waiting for someone to free some space...",
     DbErrorKind::DiskFull, "voll"},
    {"Other", "1", "near \"SELEC\": syntax error", DbErrorKind::Other, "meldet einen Fehler"},
};

// The lambda turns each case's name field into the test name.
INSTANTIATE_TEST_SUITE_P(Table, DriverErrors, ::testing::ValuesIn(driverErrors),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the local file -------------------------------------------------------------

// The save must end in an error whose message starts so.
void expectRefused(const std::function<void()> &save, const QString &start, const char *whenSaved)
{
    // If save returns normally, ADD_FAILURE records a non-fatal failure with whenSaved. Only
    // AppError is caught, so any other exception leaves the test.
    try {
        save();
        ADD_FAILURE() << whenSaved;
    } catch (const AppError &e) {
        // Only the start of the message is compared, so a detail added after it does not break
        // callers.
        EXPECT_TRUE(e.message().startsWith(start)) << e.message().toStdString();
    }
}

// A data module on a fresh built file, and a second "program" on the same file.
class LocalSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDb>();
        // The main connection waits 200 ms for a lock before it gives up. The tests rely on this
        // being shorter than any lock they hold.
        db->dm->SQLite_UniConnection->setBusyTimeoutMs(200);
        // Each test starts on a file that already holds the full schema, built for user "gast" and
        // group "sys1".
        DB_Build(*db->ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    }

    std::unique_ptr<DbConnection> secondConnection(int busyMs = 0)
    {
        // The static counter is shared by all tests and gives each connection its own name:
        // second_0, second_1, and so on.
        static QAtomicInt n;
        auto c = std::make_unique<DbConnection>(DbConnection::Kind::SQLite,
                                                QStringLiteral("second_") + QString::number(n.fetchAndAddRelaxed(1)));
        c->setDatabaseName(db->sqliteFile());
        // A busy wait of 0 by default makes the second connection fail at once on a lock instead
        // of waiting.
        c->setBusyTimeoutMs(busyMs);
        c->connect();
        return c;
    }

    static void run(DbConnection &c, const QString &sql)
    {
        // Executes the statement and throws away any result.
        DbQuery q(QStringLiteral("run"), &c);
        q.setSql(sql);
        q.execute();
    }

    static QString text(DbConnection &c, const QString &sql)
    {
        DbQuery q(QStringLiteral("text"), &c);
        q.setSql(sql);
        q.execute();
        // Returns the first column of the first row, or an empty QString when the statement
        // returns no row.
        return q.eof() ? QString() : q.value(0).toString();
    }

    void saveUnit(const QString &unit)
    {
        // Binds the unit to :e, so any text can be saved without quoting.
        db->exec(QStringLiteral("INSERT INTO einheiten(einheit) VALUES(:e)"), {QStringLiteral("e"), unit});
    }

    // What a new program start finds in the file.
    QStringList unitsInFile()
    {
        // A fresh connection sees only committed data. The 1000 ms wait lets it get past short
        // locks.
        auto c = secondConnection(1000);
        DbQuery q(QStringLiteral("units"), c.get());
        q.setSql(QStringLiteral("SELECT einheit FROM einheiten ORDER BY einheit"));
        q.execute();
        QStringList units;
        // first() and next() both return false once the rows run out, so an empty table yields an
        // empty list.
        for (bool ok = q.first(); ok; ok = q.next())
            units << q.asString(QStringLiteral("einheit"));
        return units;
    }

    std::unique_ptr<TestDb> db;
};

TEST_F(LocalSession, FileRunsInWalMode)
{
    // The file built in SetUp must report WAL journal mode.
    EXPECT_EQ(text(*db->dm->SQLite_UniConnection, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
}

TEST_F(LocalSession, RefusedCommitRollsBackAndLaterSavesReachTheFile)
{
    DbConnection &c = *db->dm->SQLite_UniConnection;
    // A deferred constraint is checked only at COMMIT; SQLite keeps the transaction
    // open when it fails, as it does for a lock.
    run(c, QStringLiteral("PRAGMA foreign_keys = ON"));
    // The foreign key is declared DEFERRABLE INITIALLY DEFERRED, so inserting 99 without a
    // matching kopf row succeeds and the failure appears only at COMMIT.
    run(c, QStringLiteral("CREATE TABLE kopf (id INTEGER PRIMARY KEY)"));
    run(c, QStringLiteral("CREATE TABLE zeile (kopfID INTEGER REFERENCES kopf(id) DEFERRABLE INITIALLY DEFERRED)"));
    {
        DbTransaction t(c);
        run(c, QStringLiteral("INSERT INTO zeile VALUES (99)"));
        // This unit lies inside the transaction that will fail. The final check at the end of the
        // test shows that it does not survive.
        saveUnit(QStringLiteral("im Fehlschlag"));
        try {
            t.commit();
            // FAIL ends the test at once, so nothing after it runs if the commit passes.
            FAIL() << "the commit must be refused";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("FOREIGN KEY"))) << e.message().toStdString();
        }
    }
    // Once the scope has closed, the refused commit must not leave the transaction open. Otherwise
    // every later statement would join it.
    EXPECT_FALSE(c.inTransaction());
    // The next single statement commits on its own, and a new transaction can start.
    saveUnit(QStringLiteral("danach"));
    {
        DbTransaction t(c);
        saveUnit(QStringLiteral("in Transaktion"));
        t.commit();
    }
    // Only the two units saved after the failure are in the file; "im Fehlschlag" was rolled back
    // with the refused transaction.
    EXPECT_EQ(unitsInFile(), (QStringList{QStringLiteral("danach"), QStringLiteral("in Transaktion")}));
}

TEST_F(LocalSession, LockOfAnotherProgramRefusesWithMessageThenSaves)
{
    auto other = secondConnection();
    // BEGIN IMMEDIATE takes the write lock at once. The main connection then runs out of its 200
    // ms wait and is refused.
    run(*other, QStringLiteral("BEGIN IMMEDIATE"));
    const auto expectLocked = [](const std::function<void()> &save) {
        expectRefused(save, QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt"),
                      "saved while another program holds the lock");
    };
    // Checks both paths: a single statement and a grouped transaction must each be refused with
    // the lock message.
    expectLocked([this]() { saveUnit(QStringLiteral("einzeln")); });
    expectLocked([this]() {
        DbTransaction t(*db->dm->SQLite_UniConnection);
        saveUnit(QStringLiteral("gruppe"));
        t.commit();
    });
    // The refused grouped save must not leave the main connection inside a transaction.
    EXPECT_FALSE(db->dm->SQLite_UniConnection->inTransaction());
    // Releasing the other program's lock is what lets the later saves succeed.
    run(*other, QStringLiteral("COMMIT"));

    saveUnit(QStringLiteral("nachher"));
    {
        DbTransaction t(*db->dm->SQLite_UniConnection);
        saveUnit(QStringLiteral("nachher 2"));
        t.commit();
    }
    // Neither refused unit reached the file; only the two later saves did.
    EXPECT_EQ(unitsInFile(), (QStringList{QStringLiteral("nachher"), QStringLiteral("nachher 2")}));
}

TEST_F(LocalSession, OpenListHoldsNoReadLock)
{
    // Two-digit, zero-padded names (E00 to E49) make the text order match the numeric order.
    for (int i = 0; i < 50; ++i)
        saveUnit(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')));
    DbQuery &list = *db->ls->einheiten_QY;
    list.open();
    ASSERT_EQ(list.recordCount(), 50);
    // Moves to the second row, E01, which the first check below reads.
    list.next();
    // A checkpoint that truncates the log needs every reader gone; busy = 0 says none is left.
    auto other = secondConnection();
    DbQuery checkpoint(QStringLiteral("checkpoint"), other.get());
    checkpoint.setSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    checkpoint.execute();
    // The first column of wal_checkpoint is the busy flag; 0 means the truncating checkpoint
    // finished.
    EXPECT_EQ(checkpoint.value(0).toInt(), 0) << "a statement of the list still reads the file";
    // The rows stay readable after the statement has finished.
    EXPECT_EQ(list.asString(QStringLiteral("einheit")), QStringLiteral("E01"));
    // seek is zero-based, so 49 is the last of the 50 rows, E49.
    ASSERT_TRUE(list.seek(49));
    EXPECT_EQ(list.asString(QStringLiteral("einheit")), QStringLiteral("E49"));
}

TEST_F(LocalSession, TwoProgramsSaveAlternatelyAndKeepEverything)
{
    // A second data module on the same file plays the other program, with its own connection and
    // queries.
    Tdm second(db->sqliteFile());
    DbQuery &mine = *db->ls->einheiten_QY;
    DbQuery &theirs = *second.einheiten_QY;
    for (int i = 0; i < 20; ++i) {
        // Each window shows its list, as a user on the units screen would.
        mine.open();
        theirs.open();
        // The first program saves through a single statement, and the second saves inside a
        // transaction.
        saveUnit(QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')));
        DbTransaction t(*second.SQLite_UniConnection);
        DbQuery save(QStringLiteral("save"), second.SQLite_UniConnection);
        save.setSql(QStringLiteral("INSERT INTO einheiten(einheit) VALUES(:e)"));
        save.setString(QStringLiteral("e"), QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')));
        save.execute();
        t.commit();
    }
    // Destroying the first TestDb closes its connections, while the second program keeps running.
    db.reset(); // the first program ends; its file stays
    ASSERT_EQ(second.SQLite_UniConnection->isConnected(), true);
    DbQuery count(QStringLiteral("count"), second.SQLite_UniConnection);
    count.setSql(QStringLiteral("SELECT count(*) FROM einheiten"));
    count.execute();
    // 20 rounds with one A and one B each give 40 rows, so no save was lost.
    EXPECT_EQ(count.value(0).toInt(), 40);
}

// A file system without shared memory keeps the old journal: there a COMMIT needs every
// reader gone, and a second program reading at that moment makes it fail.
TEST_F(LocalSession, CommitRefusedByAReaderRollsBackAndLaterSavesReachTheFile)
{
    DbConnection &c = *db->dm->SQLite_UniConnection;
    // The rollback journal stands in for a file system without shared memory.
    run(c, QStringLiteral("PRAGMA journal_mode=DELETE"));
    ASSERT_EQ(text(c, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    // A reading program (a backup tool) that leaves the journal as it is.
    auto reader = std::make_unique<DbConnection>(DbConnection::Kind::SQLite, QStringLiteral("reader"));
    reader->setDatabaseName(db->sqliteFile());
    reader->setReadOnly(true);
    // With no busy wait, the reader never waits for the writer.
    reader->setBusyTimeoutMs(0);
    reader->connect();
    // BEGIN alone takes no lock. The SELECT below takes the shared lock, and it lasts until the
    // COMMIT further down.
    run(*reader, QStringLiteral("BEGIN"));
    // The freshly built file has no units yet, so the count is 0.
    ASSERT_EQ(text(*reader, QStringLiteral("SELECT count(*) FROM einheiten")), QStringLiteral("0"));

    // Each save is either in the file afterwards or refused with the message.
    QStringList saved;
    int refused = 0;
    // A unit is added to saved only when the whole attempt ran without throwing. A refusal must
    // carry the lock message, and in both cases no transaction may stay open.
    const auto attempt = [&](const QStringList &units, bool grouped) {
        try {
            // The transaction is created only for grouped attempts; a single save commits on its
            // own.
            std::optional<DbTransaction> t;
            if (grouped)
                t.emplace(c);
            for (const QString &unit : units)
                saveUnit(unit);
            if (t)
                t->commit();
            saved << units;
        } catch (const AppError &e) {
            ++refused;
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt")))
                << e.message().toStdString();
        }
        EXPECT_FALSE(c.inTransaction());
    };
    // The reader holds its lock at the COMMIT.
    attempt({QStringLiteral("beim Lesen"), QStringLiteral("beim Lesen b")}, true);
    // Exactly one refusal is expected: the grouped commit made while the reader holds its lock.
    EXPECT_EQ(refused, 1) << "a COMMIT passed while another program reads the file";
    // These two run while the reader still holds its lock. The count is not checked here, so each
    // one may succeed or be refused; only the final file comparison decides.
    attempt({QStringLiteral("einzeln")}, false);
    attempt({QStringLiteral("gruppe"), QStringLiteral("gruppe b")}, true);
    run(*reader, QStringLiteral("COMMIT"));
    // Resetting the counter lets the check below count only the saves made after the reader has
    // finished.
    refused = 0;
    attempt({QStringLiteral("danach")}, false);
    attempt({QStringLiteral("danach 2"), QStringLiteral("danach 2 b")}, true);
    EXPECT_EQ(refused, 0) << "the reader is gone";

    // Sorted to match the ORDER BY einheit of unitsInFile.
    saved.sort();
    reader.reset();
    // Closing the main connection before the check makes unitsInFile see the file as a new start
    // would.
    db->dm->SQLite_UniConnection->disconnect(); // the program ends; what a new start finds counts
    EXPECT_EQ(unitsInFile(), saved);
}

// A program that reads an old-journal file for longer than the busy wait must not keep
// this one from starting: it works on in the old mode and switches at the next start.
TEST_F(LocalSession, StartWhileAnotherProgramReadsAnOldJournalFile)
{
    DbConnection &c = *db->dm->SQLite_UniConnection;
    run(c, QStringLiteral("PRAGMA journal_mode=DELETE"));
    auto reader = std::make_unique<DbConnection>(DbConnection::Kind::SQLite, QStringLiteral("oldReader"));
    reader->setDatabaseName(db->sqliteFile());
    reader->setReadOnly(true);
    // The reader keeps its default busy wait. Its BEGIN and SELECT hold a shared lock on the
    // old-journal file.
    reader->connect();
    run(*reader, QStringLiteral("BEGIN"));
    ASSERT_EQ(text(*reader, QStringLiteral("SELECT count(*) FROM einheiten")), QStringLiteral("0"));

    DbConnection late(DbConnection::Kind::SQLite, QStringLiteral("lateStart"));
    late.setDatabaseName(db->sqliteFile());
    late.setBusyTimeoutMs(50);
    // Connecting with a 50 ms busy wait must not throw while the other program reads.
    ASSERT_NO_THROW(late.connect());
    // While the reader is active, the late start stays in delete mode instead of switching to WAL.
    EXPECT_EQ(text(late, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    run(*reader, QStringLiteral("COMMIT"));
    reader.reset();
    // Once the reader is gone, the late start can write in the old mode.
    run(late, QStringLiteral("INSERT INTO einheiten(einheit) VALUES('nach dem Lesen')"));
    late.disconnect();

    DbConnection next(DbConnection::Kind::SQLite, QStringLiteral("nextStart"));
    next.setDatabaseName(db->sqliteFile());
    next.connect();
    // The next start finds the file in WAL mode, with the row written by the late start.
    EXPECT_EQ(text(next, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(text(next, QStringLiteral("SELECT count(*) FROM einheiten")), QStringLiteral("1"));
}

// ---- a full disk ------------------------------------------------------------------

// The page limit of the connection makes SQLite answer "database or disk is full" exactly
// as on a full disk: the same error path of the driver.
class FullDisk : public ::testing::Test
{
protected:
    void limitPages(int extra)
    {
        // Runs on the main connection, so the limit applies only to that connection.
        DbQuery q(QStringLiteral("limit"), db.dm->SQLite_UniConnection);
        q.setSql(QStringLiteral("PRAGMA page_count"));
        q.execute();
        const int pages = q.value(0).toInt();
        // Allows only `extra` more pages beyond the current count. For example, 30 pages with
        // extra 2 gives a limit of 32.
        q.setSql(QStringLiteral("PRAGMA max_page_count = ") + QString::number(pages + extra));
        q.execute();
    }
    // Raises the ceiling by 100000 pages above the current count, which these tests never reach.
    void freeSpace() { limitPages(100000); }

    static void expectDiskFull(const std::function<void()> &action)
    {
        expectRefused(action, QStringLiteral("Der Datenträger ist voll. Nichts wurde gespeichert."),
                      "no error on a full disk");
    }

    // Opened anew, as the next start would find the file.
    QVariant inFile(const QString &sql)
    {
        // A separate connection carries no page limit and sees only committed data.
        DbConnection c(DbConnection::Kind::SQLite, QStringLiteral("fullDiskCheck"));
        c.setDatabaseName(db.sqliteFile());
        c.connect();
        DbQuery q(QStringLiteral("check"), &c);
        q.setSql(sql);
        q.execute();
        // Returns the first column of the first row.
        return q.value(0);
    }

    // Held by value, so each test gets its own fresh TestDb.
    TestDb db;
};

TEST_F(FullDisk, SaveIsRefusedAndTheFileStaysUsable)
{
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    // The one customer that must survive the refused save.
    db.exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES('vorher', 'gast', 'sys1')"));
    // Only two more pages are allowed, so a large insert soon hits the limit.
    limitPages(2);
    DbConnection &c = *db.dm->SQLite_UniConnection;
    // 120 characters per address, so 500 rows need far more than two pages and an insert fails
    // before the commit.
    const QString address(120, QLatin1Char('x'));
    expectDiskFull([&]() {
        DbTransaction t(c);
        for (int i = 0; i < 500; ++i)
            db.exec(QStringLiteral("INSERT INTO kunden(name, adresse, adminOwner, adminGruppe) VALUES(:n, :a, 'gast', 'sys1')"),
                    {QStringLiteral("n"), QStringLiteral("voll %1").arg(i), QStringLiteral("a"), address});
        t.commit();
    });
    EXPECT_FALSE(c.inTransaction());
    // Only "vorher" is in the file; every row of the refused transaction was rolled back.
    EXPECT_EQ(inFile(QStringLiteral("SELECT count(*) FROM kunden")).toInt(), 1);
    EXPECT_EQ(inFile(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    freeSpace();
    db.exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES('danach', 'gast', 'sys1')"));
    // Ordered by kundenID, the names must read "vorher,danach": the old row and the new one, in
    // that order.
    EXPECT_EQ(inFile(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM kunden ORDER BY kundenID)"))
                  .toString(),
              QStringLiteral("vorher,danach"));
}

TEST_F(FullDisk, FirstStartBuildsNothingThenEverythingOnceThereIsSpace)
{
    // Connects explicitly, because no build has opened the file yet.
    db.dm->SQLite_UniConnection->connect();
    limitPages(4);
    // With only four more pages, the first build must be refused as a full disk.
    expectDiskFull([&]() { DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1")); });
    EXPECT_FALSE(db.dm->SQLite_UniConnection->inTransaction());
    // No table is left behind, so a refused build is all or nothing.
    EXPECT_EQ(inFile(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 0);
    EXPECT_EQ(inFile(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    freeSpace();
    // With space again, the build returns the same table list as applicationTables().
    EXPECT_EQ(DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1")), applicationTables());
    // Each of the four seed tables holds exactly one row after the build.
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen", "mandant"})
        EXPECT_EQ(inFile(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt(), 1) << table;
}

// ---- texts longer than their column --------------------------------------------

struct TextWidthCase
{
    const char *name;
    const char *table;
    const char *column;
    // Held as a QString so that cases can use non-Latin characters and exact lengths.
    QString value;
    // Whether checkTextFits must throw for this value.
    bool refused;
};

class TextWidths : public ::testing::TestWithParam<TextWidthCase>
{
};

TEST_P(TextWidths, RefusedBeforeWritingWithTheFieldNamed)
{
    const TextWidthCase &c = GetParam();
    try {
        // Every case passes the label "Adresse", so the message names that field whatever the
        // column is.
        checkTextFits(QLatin1String(c.table), QLatin1String(c.column), c.value, QStringLiteral("Adresse"));
        // Reached only when no exception was thrown, which must match a case that expects no
        // refusal.
        EXPECT_FALSE(c.refused) << "a text longer than its column passed";
    } catch (const AppError &e) {
        EXPECT_TRUE(c.refused) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Das Feld „Adresse“ ist zu lang: höchstens ")))
            << e.message().toStdString();
    }
}

// In Full, 128 characters of adresse pass, while OneTooMany adds a newline and a postcode and is
// refused. Each ä counts once toward name's width. Each emoji counts once toward telefon's width,
// although it takes two UTF-16 units. auftraege.name must not pick up the width of kundenName,
// which refuses 65 characters. A column with no width takes 5000.
const TextWidthCase textWidths[] = {
    {"Full", "kunden", "adresse", QString(128, QLatin1Char('x')), false},
    {"OneTooMany", "kunden", "adresse", QString(128, QLatin1Char('x')) + QStringLiteral("\n8000 Zürich"), true},
    {"UmlautsAreOneCharacter", "kunden", "name", QString(64, QChar(0xe4)), false},
    // Characters outside the basic plane count once, as MariaDB counts them.
    {"EmojiAreOneCharacter", "kunden", "telefon", QString::fromUcs4(std::u32string(16, U'\U0001F4DE').c_str()), false},
    {"LowerCaseDeclaration", "tools", "einheit", QString(17, QLatin1Char('h')), true},
    {"NotPartOfALongerName", "auftraege", "name", QString(500, QLatin1Char('x')), false},
    {"LongerNameOwnWidth", "auftraege", "kundenName", QString(65, QLatin1Char('x')), true},
    {"TextColumnUnlimited", "auftraege", "rechnungQRCodeText", QString(5000, QLatin1Char('x')), false},
};

// The lambda turns each case's name field into the test name.
INSTANTIATE_TEST_SUITE_P(Table, TextWidths, ::testing::ValuesIn(textWidths),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SchemaBuild, FailingBuildLeavesNoTableBehind)
{
    // A fresh TestDb that has not been built yet.
    TestDb db;
    // A table under an index's name makes the last step of the build fail.
    db.exec(QStringLiteral("CREATE TABLE kunden_owner (x INTEGER)"));
    // The failure must reach the caller as an AppError.
    EXPECT_THROW(DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1")), AppError);
    // The failed build must not leave the connection inside a transaction.
    EXPECT_FALSE(db.dm->SQLite_UniConnection->inTransaction());
    // Only the blocking table remains, so every table the build created was rolled back.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 1);

    db.exec(QStringLiteral("DROP TABLE kunden_owner"));
    // Once the blocking table is dropped, the same build succeeds and returns the full table list.
    EXPECT_EQ(DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1")), applicationTables());
    // Each of the four seed tables holds exactly one row after the second build.
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen", "mandant"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt(), 1) << table;
}

} // namespace
