/*
 * Tests backup sets written to a directory or an FTP server and restored into a database. The
 * round-trip, cross-dialect and cut-backup tests compare `dumpTables` output before and after.
 * Broken, changed, cut and cancelled sets must each raise an `AppError` with a given message while
 * leaving the target's dump unchanged. Sets consist of slot-prefixed files (satz-a., satz-b.) plus
 * a content list; `makeUnlisted` turns a set back into the older unprefixed form so the per-file
 * checks can be reached on their own. FTP tests need the fixture servers and the certificate trust
 * that `TrustFixtureCertificate` sets through an environment variable.
 */
#include "backup/backupSet.h"
#include "backup/metaFormat.h"
#include "core/appError.h"
#include "data/dbQuery.h"
#include "tests/backup/backupFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {

DbConnection &connectionOf(TestDb &db)
{
    return *db.ls->any_QY->connection();
}

enum class Place { Directory, Ftp, Ftps };

struct RoundTripCase
{
    TestDb::Dialect dialect;
    Place place;
    const char *ftpDirectory;  // as typed into the company record
};

// Joins the dialect name and the place with an underscore to name each parameterised case.
std::string caseName(const RoundTripCase &c)
{
    const char *place = c.place == Place::Directory ? "Dir" : c.place == Place::Ftp ? "Ftp" : "Ftps";
    return std::string(dialectName(c.dialect)) + "_" + place;
}

// Trusts the fixture's certificate for as long as it lives.
class TrustFixtureCertificate
{
public:
    // Points the program at the fixture's certificate file for as long as this object lives; the
    // destructor removes the variable again.
    TrustFixtureCertificate() { qputenv("FAKTURO_CA_FILE", testServers().value(QStringLiteral("FTPS_CERT")).toUtf8()); }
    ~TrustFixtureCertificate() { qunsetenv("FAKTURO_CA_FILE"); }
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
protected:
    // Backs up or restores at the place the test parameter selects.
    void backup(TestDb &db)
    {
        if (GetParam().place == Place::Directory)
            BackupSet::backupToDirectory(connectionOf(db), m_dir.path());
        else
            BackupSet::backupToFtp(connectionOf(db), m_account);
    }
    void restore(TestDb &db)
    {
        if (GetParam().place == Place::Directory)
            BackupSet::restoreFromDirectory(connectionOf(db), m_dir.path());
        else
            BackupSet::restoreFromFtp(connectionOf(db), m_account);
    }
    // `m_dir`, `m_account` and `m_trust` are already built when this runs, so the certificate is
    // trusted before any connection.
    void SetUp() override
    {
        if (GetParam().place != Place::Directory) {
            m_account = testFtpAccount(GetParam().place == Place::Ftps, QStringLiteral("roundtrip"));
            ASSERT_FALSE(m_account.host.isEmpty()) << "FTP test server not started";
            // Puts the fresh directory into each of the four slash patterns, for example "/%1/"
            // becomes "/roundtrip-xxxxxxxx/", so leading and trailing slashes are handled either
            // way.
            m_account.directory = QString::fromUtf8(GetParam().ftpDirectory).arg(m_account.directory);
        }
    }
    QTemporaryDir m_dir;
    FtpAccount m_account;
    TrustFixtureCertificate m_trust;
};

// Every row and document of a database full of hostile values comes back equal, into a
// database that held other rows before.
TEST_P(RoundTrip, EveryRowAndDocumentComesBackEqual)
{
    // The dump is taken before the backup, so the comparison is with the data as seeded.
    auto source = builtDb(GetParam().dialect);
    seedHostile(*source);
    const std::string expected = dumpTables(*source);
    backup(*source);
    // The source is dropped before restoring, so nothing can be read back from it.
    source.reset();

    auto target = builtDb(GetParam().dialect);
    // A row present only in the target must be gone after the restore, so a restore replaces the
    // data rather than merging it.
    target->exec(QStringLiteral("INSERT INTO einheiten (einheit) VALUES ('alt')"));
    restore(*target);
    const std::string restored = dumpTables(*target);
    EXPECT_EQ(restored, expected);
    EXPECT_EQ(restored.find("einheiten:[alt]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Backup, RoundTrip,
    ::testing::Values(RoundTripCase{TestDb::Dialect::SQLite, Place::Directory, ""},
                      RoundTripCase{TestDb::Dialect::MySQL, Place::Directory, ""},
                      RoundTripCase{TestDb::Dialect::SQLite, Place::Ftp, "%1"},
                      RoundTripCase{TestDb::Dialect::MySQL, Place::Ftp, "/%1/"},
                      RoundTripCase{TestDb::Dialect::SQLite, Place::Ftps, "/%1"},
                      RoundTripCase{TestDb::Dialect::MySQL, Place::Ftps, "%1/"}),
    [](const auto &info) { return caseName(info.param); });

// SQLite -> MariaDB -> SQLite: equal rows, documents byte for byte, amounts to the Rappen.
TEST(BackupCrossDialectMysql, SqliteToMariaDbAndBack)
{
    // Goes through both dialects and back, then compares with the dump of the original SQLite
    // database.
    QTemporaryDir first;
    QTemporaryDir second;
    auto lite = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*lite);
    const std::string expected = dumpTables(*lite);
    BackupSet::backupToDirectory(connectionOf(*lite), first.path());

    auto cloud = builtDb(TestDb::Dialect::MySQL);
    BackupSet::restoreFromDirectory(connectionOf(*cloud), first.path());
    // Checks the decimal text and the document bytes directly on the MySQL side, before the final
    // comparison.
    EXPECT_EQ(cloud->scalar(QStringLiteral("SELECT total FROM auftraege WHERE auftragID = 7")).toString(),
              QStringLiteral("1234567.85"));
    EXPECT_EQ(cloud->scalar(QStringLiteral("SELECT artefact FROM artefact WHERE artefactID = 1")).toByteArray(),
              samplePdf());
    BackupSet::backupToDirectory(connectionOf(*cloud), second.path());

    auto back = builtDb(TestDb::Dialect::SQLite);
    BackupSet::restoreFromDirectory(connectionOf(*back), second.path());
    EXPECT_EQ(dumpTables(*back), expected);
}

// A save in another window during the backup does not give items without their order.
TEST(BackupSnapshotMysql, OneConsistentReadAcrossTables)
{
    QTemporaryDir dir;
    auto db = builtDb(TestDb::Dialect::MySQL);
    seedHostile(*db);
    const QString other = QStringLiteral("backup_snapshot_writer");
    {
        // A second connection stands in for another window saving while the backup runs.
        QSqlDatabase writer = QSqlDatabase::cloneDatabase(connectionOf(*db).database(), other);
        ASSERT_TRUE(writer.open());
        bool written = false;
        // When the backup reports the kunden step, the writer inserts an order and its item; the
        // callback returns true so the backup goes on.
        BackupSet::backupToDirectory(connectionOf(*db), dir.path(), [&](const QString &step, int, int) {
            if (!written && step == QLatin1String("Tabelle kunden")) {
                QSqlQuery w(writer);
                EXPECT_TRUE(w.exec(QStringLiteral("INSERT INTO auftraege (auftragID, auftragName, adminOwner, adminGruppe) "
                                                  "VALUES (8, 'neu', 'gast', 'sys1')")));
                EXPECT_TRUE(w.exec(QStringLiteral("INSERT INTO auftragItems (auftragItemID, auftragID, name) VALUES (9, 8, "
                                                  "'neu')")));
                written = true;
            }
            return true;
        });
        EXPECT_TRUE(written);
    }
    // The block has ended and `writer` is out of scope, so the connection can be removed without a
    // copy still in use.
    QSqlDatabase::removeDatabase(other);
    QFile items(QDir(dir.path()).filePath(QStringLiteral("satz-a.auftragItems.txt")));
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    // The items file must not contain the item written during the backup, showing every table is
    // read from one consistent snapshot.
    EXPECT_FALSE(items.readAll().contains("'neu'"));
}

// --- broken sets: message, and the database exactly as before ----------------------------

void rewrite(const QString &path, const std::function<QByteArray(QByteArray)> &change)
{
    // Reads the whole file, passes it through `change` and writes the result back over the file,
    // truncating it. A failed open ends the helper through the ASSERT.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = change(f.readAll());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A restore from dir into a database holding other rows: refused with the message, and
// the database exactly as before.
void expectRefusedAndNothingChanged(const QString &dir, const char *message)
{
    // The target holds rows of its own, so a partial restore would change the dump.
    auto target = builtDb(TestDb::Dialect::SQLite);
    target->exec(QStringLiteral("INSERT INTO einheiten (einheit) VALUES ('alt')"));
    target->exec(QStringLiteral("INSERT INTO kunden (name, adminOwner, adminGruppe) VALUES ('Alt AG', 'gast', 'sys1')"));
    const std::string before = dumpTables(*target);
    try {
        BackupSet::restoreFromDirectory(connectionOf(*target), dir);
        ADD_FAILURE() << "restored";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.message().toStdString();
    }
    // Runs whether or not the restore threw, so an accepted broken set is also checked for side
    // effects.
    EXPECT_EQ(dumpTables(*target), before);
}

// Turns a written set into one as older versions wrote it: no slot, no list.
void makeUnlisted(const QDir &d)
{
    // "satz-a." is seven characters, so for example "satz-a.kunden.txt" becomes "kunden.txt".
    ASSERT_TRUE(QFile::remove(d.filePath(QStringLiteral("satz-a.inhalt.txt"))));
    for (const QString &name : d.entryList({QStringLiteral("satz-a.*")}, QDir::Files))
        ASSERT_TRUE(QFile::rename(d.filePath(name), d.filePath(name.mid(7))));
}

struct BrokenSet
{
    const char *name;
    std::function<void(const QDir &)> breakIt;
    const char *message;
};

class BrokenSets : public ::testing::TestWithParam<BrokenSet>
{
};

// The source is destroyed inside the block, so only the set on disk remains.
TEST_P(BrokenSets, RefusedAndNothingChanged)
{
    QTemporaryDir dir;
    {
        auto source = builtDb(TestDb::Dialect::SQLite);
        seedHostile(*source);
        BackupSet::backupToDirectory(connectionOf(*source), dir.path());
    }
    // The file checks themselves are seen on a set without a list, as older versions wrote.
    makeUnlisted(QDir(dir.path()));
    // Damages the unlisted set in the way the case describes.
    GetParam().breakIt(QDir(dir.path()));

    expectRefusedAndNothingChanged(dir.path(), GetParam().message);
}

QString in(const QDir &d, const char *file)
{
    return d.filePath(QString::fromLatin1(file));
}

// File names here are the unprefixed ones `makeUnlisted` leaves.
const BrokenSet brokenSets[] = {
    {"NotMeta", [](const QDir &d) { rewrite(in(d, "kunden.txt"), [](QByteArray) { return QByteArray("Hallo"); }); },
     "HTTP = kunden.txt\"Hallo\"  keine META-DATEN Datei"},
    {"UnknownTable",
     [](const QDir &d) { rewrite(in(d, "kunden.txt"), [](QByteArray b) { return b.replace("META kunden", "META kundin"); }); },
     "Tabelle \"kundin\" unbekannt. Host = kunden.txt"},
    {"AnotherAllowedTable",
     [](const QDir &d) {
         // Replaces kunden with a well-formed file for another table, so only the header's table
         // name gives it away.
         QFile::remove(in(d, "kunden.txt"));
         QFile::copy(in(d, "tools.txt"), in(d, "kunden.txt"));
     },
     "File kunden.txt beinhaltet eine falsche Tabellen angabe"},
    {"WrongColumn",
     [](const QDir &d) { rewrite(in(d, "kunden.txt"), [](QByteArray b) { return b.replace(",adresse,", ",adrese,"); }); },
     "Datei kunden.txt, Zeile 1: Unbekannte Table = kunden, Spalte \"adrese\" gibt es nicht"},
    // A column list that is a query of its own: refused before anything runs it.
    {"InjectedHeader",
     [](const QDir &d) {
         rewrite(in(d, "kunden.txt"), [](QByteArray b) {
             // The header entry becomes a whole subquery; the restore must refuse it as an unknown
             // column.
             return b.replace("kundenID,", "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM r) "
                                           "SELECT max(i) FROM r) AS kundenID,");
         });
     },
     "Datei kunden.txt, Zeile 1: Unbekannte Table = kunden, Spalte \"(WITH RECURSIVE"},
    {"InvalidUtf8",
     [](const QDir &d) { rewrite(in(d, "einheiten.txt"), [](QByteArray b) { return b.replace("'kg'", "'k\xC3g'"); }); },
     "Datei einheiten.txt, Zeile 2: ungültige UTF-8-Zeichen"},
    {"TooManyValues",
     [](const QDir &d) {
         // Adds one more value after the end time, so the row has 17 values where the header has
         // 16.
         rewrite(in(d, "auftragItems.txt"), [](QByteArray b) { return b.replace("'17:45:59',", "'17:45:59',1,"); });
     },
     "auftragItems.txt, Zeile 2: 17 Werte statt 16"},
    {"MissingDocumentFile", [](const QDir &d) { QFile::remove(in(d, "artefact_2.HTML")); },
     "Abbruch BLOB bei: artefact_2.HTML"},
    {"MissingTableFile", [](const QDir &d) { QFile::remove(in(d, "einheiten.txt")); },
     "einheiten.txt kann nicht gelesen werden"},
    // A set whose orders carry the reference column was written with its payments.
    {"MissingPaymentsFile", [](const QDir &d) { QFile::remove(in(d, "zahlungen.txt")); },
     "zahlungen.txt kann nicht gelesen werden"},
    // Likewise a set whose orders carry the reminder level was written with its reminders.
    {"MissingRemindersFile", [](const QDir &d) { QFile::remove(in(d, "mahnungen.txt")); },
     "mahnungen.txt kann nicht gelesen werden"},
    {"TruncatedAtLineEnd",
     [](const QDir &d) {
         // Cuts the file just before its last END trailer, so it ends cleanly on a line boundary
         // but lacks the trailer.
         rewrite(in(d, "auftragItems.txt"), [](QByteArray b) { return b.left(b.lastIndexOf("END")); });
     },
     "die Datei ist unvollständig"},
    {"TruncatedInsideLine",
     [](const QDir &d) { rewrite(in(d, "kunden.txt"), [](QByteArray b) { return b.left(b.size() * 2 / 3); }); },
     "Datei kunden.txt, Zeile"},
    {"RowTheDatabaseRefuses",
     [](const QDir &d) {
         // Doubles the 'kg' row and raises the END count from 3 to 4, so the file is consistent
         // and only the database can refuse the row.
         rewrite(in(d, "einheiten.txt"), [](QByteArray b) { return b.replace("'kg'\r\n", "'kg'\r\n'kg'\r\n").replace("END 3", "END 4"); });
     },
     "Tabelle einheiten, Zeile"},
    {"DocumentTypeLeavingTheDirectory",
     [](const QDir &d) {
         // The document type becomes a path that would point out of the set's directory once it
         // forms part of the file name.
         rewrite(in(d, "artefact.txt"), [](QByteArray b) { return b.replace("3,'JPG'", "3,'/../x'"); });
     },
     "Ungültiger Dokumentname"},
    {"MissingDirectory", [](const QDir &d) { QDir(d).removeRecursively(); }, "nicht gefunden"},
};

INSTANTIATE_TEST_SUITE_P(Restore, BrokenSets, ::testing::ValuesIn(brokenSets),
                         [](const auto &info) { return std::string(info.param.name); });

// Cancel: a restore changes nothing; a backup stops and says so.
TEST(BackupCancel, RestoreCancelledChangesNothing)
{
    // A full set is written first, so only the cancel can make the restore fail.
    QTemporaryDir dir;
    {
        auto source = builtDb(TestDb::Dialect::SQLite);
        seedHostile(*source);
        BackupSet::backupToDirectory(connectionOf(*source), dir.path());
    }
    auto target = builtDb(TestDb::Dialect::SQLite);
    target->exec(QStringLiteral("INSERT INTO einheiten (einheit) VALUES ('alt')"));
    const std::string before = dumpTables(*target);
    int calls = 0;
    // The callback checks `done <= total` on every call and cancels on its 14th.
    EXPECT_THROW(BackupSet::restoreFromDirectory(connectionOf(*target), dir.path(),
                                                 [&](const QString &, int done, int total) {
                                                     EXPECT_LE(done, total);
                                                     return ++calls < 14;  // into the documents
                                                 }),
                 AppError);
    // Exactly 14 calls shows the restore stopped at the first refusal and did not report further
    // progress.
    EXPECT_EQ(calls, 14);
    EXPECT_EQ(dumpTables(*target), before);
}

TEST(BackupCancel, BackupCancelledThrows)
{
    QTemporaryDir dir;
    auto db = builtDb(TestDb::Dialect::SQLite);
    // Continues only while `done` is below 3, so the backup is refused partway through.
    EXPECT_THROW(BackupSet::backupToDirectory(connectionOf(*db), dir.path(),
                                              [](const QString &, int done, int) { return done < 3; }),
                 AppError);
}

// --- FTP failures -----------------------------------------------------------------------

struct FtpFailure
{
    const char *name;
    std::function<void(FtpAccount &)> breakIt;
    bool trustCertificate;
    const char *message;
};

class FtpFailures : public ::testing::TestWithParam<FtpFailure>
{
};

TEST_P(FtpFailures, ReportedWithoutPasswordAndNothingChanged)
{
    // A fresh directory on the TLS server, which each case then breaks in its own way.
    FtpAccount account = testFtpAccount(true, QStringLiteral("failure"));
    ASSERT_FALSE(account.host.isEmpty()) << "FTP test server not started";
    GetParam().breakIt(account);
    // Left empty only for the untrusted-certificate case, so the program gets no CA file there.
    std::optional<TrustFixtureCertificate> trust;
    if (GetParam().trustCertificate)
        trust.emplace();

    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    const std::string before = dumpTables(*db);
    // Runs both the backup and the restore against the same broken account.
    for (bool restore : {false, true}) {
        try {
            if (restore)
                BackupSet::restoreFromFtp(connectionOf(*db), account);
            else
                BackupSet::backupToFtp(connectionOf(*db), account);
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.message().toStdString();
            // Neither error message may contain the account password.
            EXPECT_FALSE(e.message().contains(account.password)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(dumpTables(*db), before);
}

// Port 1 has no server, and "/fehlt" is a subdirectory that does not exist.
const FtpFailure ftpFailures[] = {
    {"ServerDown", [](FtpAccount &a) { a.port = 1; }, true, "Connect zum Server fehlgeschlagen 127.0.0.1"},
    {"WrongPassword", [](FtpAccount &a) { a.password += QStringLiteral("x"); }, true,
     "Connect zum Server fehlgeschlagen 127.0.0.1: Anmeldung abgelehnt"},
    {"MissingDirectory", [](FtpAccount &a) { a.directory += QStringLiteral("/fehlt"); }, true, "' nicht gefunden"},
    {"UntrustedCertificate", [](FtpAccount &) {}, false, "Connect zum Server fehlgeschlagen 127.0.0.1"},
};

INSTANTIATE_TEST_SUITE_P(Ftp, FtpFailures, ::testing::ValuesIn(ftpFailures),
                         [](const auto &info) { return std::string(info.param.name); });

// A set missing on the server: the first table file, reported by name.
TEST(BackupFtp, EmptyServerDirectoryRestoresNothing)
{
    TrustFixtureCertificate trust;
    // A fresh, empty directory on the TLS server holds no set at all.
    const FtpAccount account = testFtpAccount(true, QStringLiteral("empty"));
    ASSERT_FALSE(account.host.isEmpty()) << "FTP test server not started";
    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    const std::string before = dumpTables(*db);
    try {
        BackupSet::restoreFromFtp(connectionOf(*db), account);
        FAIL() << "restored";
    } catch (const AppError &e) {
        // The message names mandant.txt as the first table file looked for.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Abbruch tabellenData bei: mandant.txt")))
            << e.message().toStdString();
    }
    EXPECT_EQ(dumpTables(*db), before);
}

TEST(CheckSlash, AppendsOnlyWhenMissing)
{
    // An empty path stays empty and does not become "/".
    EXPECT_EQ(checkSlash(QString()), QString());
    EXPECT_EQ(checkSlash(QStringLiteral("a/b")), QStringLiteral("a/b/"));
    EXPECT_EQ(checkSlash(QStringLiteral("a/b/")), QStringLiteral("a/b/"));
    // Spaces around "host:port" are trimmed and the port is split off.
    const FtpAccount a = FtpAccount::fromMandant(QStringLiteral(" ftp.example.ch:2121 "), QStringLiteral("u"),
                                                 QStringLiteral("p"), QStringLiteral("/x"));
    EXPECT_EQ(a.host, QStringLiteral("ftp.example.ch"));
    EXPECT_EQ(a.port, 2121);
}


// A set written by the old rules: Windows-1252 without byte-order mark, every document
// row named NULL in its table file and its bytes in artefact_<id>.<typ>.
TEST(BackupClassicSet, RestoresTablesAndDocuments)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Writes bytes exactly as given, without any encoding.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto source = builtDb(TestDb::Dialect::SQLite);
    for (const QString &table : backupTables()) {
        // The header of each table as the old writer made it, no rows.
        const QString text = tableToMeta(*source->ls->any_QY, table);
        // Keeps the first line of the generated meta text without its first character and without
        // the line end; the header goes in as Latin-1 with CRLF.
        const QString header = text.mid(1, text.indexOf(QStringLiteral("\r\n")) - 1);
        write(table + QStringLiteral(".txt"), header.toLatin1() + "\r\n");
    }
    // The single byte 0xFC must be read as Windows-1252 and come back as "Stück". The literal is
    // split so that the hex escape does not absorb the following 'c'.
    write(QStringLiteral("einheiten.txt"), QByteArray("META einheiten NEW 0,einheit\r\n'kg'\r\n'St\xfc" "ck'\r\n"));
    write(QStringLiteral("artefact.txt"),
          QByteArray("META artefact NEW 0,artefactID,artefactTyp,artefactTabOwnerID,artefactTabOwner,artefact\r\n"
                     "3,'PDF',7,'auftraege',NULL\r\n4,'HTML',7,'auftraege',NULL\r\n"));
    write(QStringLiteral("artefact_3.PDF"), samplePdf());
    write(QStringLiteral("artefact_4.HTML"), QByteArray("<html>R\xc3\xbc" "ckgabe</html>"));

    // The target holds seeded rows, so the empty kunden file must clear them.
    auto target = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*target);
    BackupSet::restoreFromDirectory(connectionOf(*target), dir.path());
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT COUNT(*) FROM kunden")).toInt(), 0);
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT group_concat(einheit, '|') FROM einheiten")).toString(),
              QStringLiteral("kg|Stück"));
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT artefact FROM artefact WHERE artefactID = 3")).toByteArray(),
              samplePdf());
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT artefact FROM artefact WHERE artefactID = 4")).toByteArray(),
              QByteArray("<html>R\xc3\xbc" "ckgabe</html>"));
}

// --- a set is a unit: a cut backup leaves the previous set restorable -------------------

class CutBackup : public ::testing::TestWithParam<Place>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Place::Ftp) {
            m_account = testFtpAccount(true, QStringLiteral("cut"));
            ASSERT_FALSE(m_account.host.isEmpty()) << "FTP test server not started";
        }
    }
    void backup(TestDb &db, const BackupProgress &progress = {})
    {
        if (GetParam() == Place::Directory)
            BackupSet::backupToDirectory(connectionOf(db), m_dir.path(), progress);
        else
            BackupSet::backupToFtp(connectionOf(db), m_account, progress);
    }
    BackupSummary restore(TestDb &db)
    {
        if (GetParam() == Place::Directory)
            return BackupSet::restoreFromDirectory(connectionOf(db), m_dir.path());
        return BackupSet::restoreFromFtp(connectionOf(db), m_account);
    }
    // Stops the backup between the orders and their items; over FTP while uploading,
    // which leaves the server as a dropped connection does.
    void cutBackup(TestDb &db, const char *slot)
    {
        // A directory backup is stopped at the items table; an FTP backup is stopped while
        // uploading the items file into the given slot.
        const QString cutAt = GetParam() == Place::Directory
                                  ? QStringLiteral("Tabelle auftragItems")
                                  : QStringLiteral("Übertragen %1.auftragItems.txt").arg(QString::fromLatin1(slot));
        // Once the step is seen, `cut` stays true, so the callback refuses that step and every
        // later one.
        bool cut = false;
        EXPECT_THROW(backup(db,
                            [&](const QString &step, int, int) {
                                cut = cut || step == cutAt;
                                return !cut;
                            }),
                     AppError);
        EXPECT_TRUE(cut);
    }
    QTemporaryDir m_dir;
    FtpAccount m_account;
    TrustFixtureCertificate m_trust;
};

void addOrderWithItem(TestDb &db, int id)
{
    db.exec(QStringLiteral("INSERT INTO auftraege (auftragID, auftragName, adminOwner, adminGruppe) VALUES (:i, 'neu', "
                           "'gast', 'sys1')"),
            {QStringLiteral("i"), id});
    db.exec(QStringLiteral("INSERT INTO auftragItems (auftragItemID, auftragID, name) VALUES (:i, :i, 'neu')"),
            {QStringLiteral("i"), id});
}

// The first backup fills one slot; the cut one, written into satz-b, must not replace it.
TEST_P(CutBackup, PreviousSetStaysRestorableAndTheNextCompleteOneWins)
{
    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    backup(*db);
    const std::string first = dumpTables(*db);
    addOrderWithItem(*db, 8);
    cutBackup(*db, "satz-b");

    auto target = builtDb(TestDb::Dialect::SQLite);
    // The restore takes the complete earlier set and warns once that backup number 2 was not
    // finished.
    BackupSummary s = restore(*target);
    EXPECT_EQ(dumpTables(*target), first);
    // Exactly one warning is expected here.
    ASSERT_EQ(s.warnings.size(), 1);
    EXPECT_TRUE(s.warnings[0].startsWith(QStringLiteral("Die letzte Sicherung (Nr. 2) wurde nicht beendet")))
        << s.warnings[0].toStdString();

    // Two complete backups after the cut one, each restored as the newest.
    for (int id : {9, 10}) {
        addOrderWithItem(*db, id);
        backup(*db);
        s = restore(*target);
        EXPECT_EQ(dumpTables(*target), dumpTables(*db));
        EXPECT_TRUE(s.warnings.isEmpty());
    }
}

TEST_P(CutBackup, OnlySetCutIsRefused)
{
    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    // With no earlier complete set, the only cut set must be refused outright.
    cutBackup(*db, "satz-a");

    auto target = builtDb(TestDb::Dialect::SQLite);
    target->exec(QStringLiteral("INSERT INTO einheiten (einheit) VALUES ('alt')"));
    const std::string before = dumpTables(*target);
    try {
        restore(*target);
        ADD_FAILURE() << "restored";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ist unvollständig (abgebrochen oder noch nicht fertig)")))
            << e.message().toStdString();
    }
    EXPECT_EQ(dumpTables(*target), before);
}

INSTANTIATE_TEST_SUITE_P(Set, CutBackup, ::testing::Values(Place::Directory, Place::Ftp),
                         [](const auto &info) { return std::string(info.param == Place::Directory ? "Dir" : "Ftp"); });

// A file changed after the backup, or taken from another set, is refused.
struct ChangedFile
{
    const char *name;
    const char *file;
    std::function<QByteArray(QByteArray)> change;
    const char *message;
};

class ChangedFiles : public ::testing::TestWithParam<ChangedFile>
{
};

// Writes two sets from the same source, the second after every order has been deleted. This gives
// a file that is well formed but from another backup.
TEST_P(ChangedFiles, RefusedAndNothingChanged)
{
    QTemporaryDir dir;
    QTemporaryDir other;
    {
        auto source = builtDb(TestDb::Dialect::SQLite);
        seedHostile(*source);
        BackupSet::backupToDirectory(connectionOf(*source), dir.path());
        source->exec(QStringLiteral("DELETE FROM auftraege"));
        BackupSet::backupToDirectory(connectionOf(*source), other.path());
    }
    const QString file = QDir(dir.path()).filePath(QString::fromLatin1(GetParam().file));
    // A case without `change` swaps in the file from the other set instead of editing it.
    if (GetParam().change) {
        rewrite(file, GetParam().change);
    } else {
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath(QString::fromLatin1(GetParam().file)), file));
    }

    expectRefusedAndNothingChanged(dir.path(), GetParam().message);
}

// "'gast'" → "'gost'" keeps the file's size, so only a content check catches it; "Shortened" drops
// the last nine bytes.
const ChangedFile changedFiles[] = {
    {"SameSizeText", "satz-a.kunden.txt", [](QByteArray b) { return b.replace("'gast'", "'gost'"); },
     "Datei satz-a.kunden.txt ist nicht mehr so, wie sie gesichert wurde"},
    {"Shortened", "satz-a.auftragItems.txt", [](QByteArray b) { return b.left(b.size() - 9); },
     "Datei satz-a.auftragItems.txt ist nicht mehr so"},
    {"FromAnotherSet", "satz-a.auftraege.txt", nullptr, "Datei satz-a.auftraege.txt ist nicht mehr so"},
    {"Document", "satz-a.artefact_1.PDF", [](QByteArray b) { return b.replace("binary", "BINARY"); },
     "Datei satz-a.artefact_1.PDF ist nicht mehr so"},
    {"ListCut", "satz-a.inhalt.txt", [](QByteArray b) { return b.left(b.lastIndexOf("ENDE")); },
     "ist unvollständig"},
    {"ListWithoutATable", "satz-a.inhalt.txt",
     [](QByteArray b) {
         // The kunden line goes, the count at the end follows.
         const int at = b.lastIndexOf("DATEI", b.indexOf(" kunden.txt"));
         // Removes from the "DATEI" that starts the kunden line through its newline.
         b.remove(at, b.indexOf('\n', at) + 1 - at);
         const int end = b.indexOf("ENDE ");
         // Rebuilds the trailer as "ENDE" with the count one lower, so the list stays
         // self-consistent and only the missing entry is reported.
         return b.left(end) + "ENDE " + QByteArray::number(b.mid(end + 5).trimmed().toInt() - 1) + "\r\n";
     },
     "Datei satz-a.kunden.txt fehlt im Inhaltsverzeichnis"},
};

INSTANTIATE_TEST_SUITE_P(Set, ChangedFiles, ::testing::ValuesIn(changedFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// A text longer than the server's column: refused in German with table, row and column.
TEST(BackupCrossDialectMysql, TextTooLongForTheServerColumnRefused)
{
    QTemporaryDir dir;
    auto lite = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*lite);
    // Seventy characters that each take two bytes in UTF-8; the expected message counts them as 70
    // characters.
    lite->exec(QStringLiteral("UPDATE kunden SET name = :n WHERE kundenID = 2"), {QStringLiteral("n"), QString(70, QChar(0xE4))});
    BackupSet::backupToDirectory(connectionOf(*lite), dir.path());

    auto cloud = builtDb(TestDb::Dialect::MySQL);
    cloud->exec(QStringLiteral("INSERT INTO einheiten (einheit) VALUES ('alt')"));
    const std::string before = dumpTables(*cloud);
    try {
        BackupSet::restoreFromDirectory(connectionOf(*cloud), dir.path());
        FAIL() << "restored";
    } catch (const AppError &e) {
        // The message must name the table, the record, the file line and the column, and compare
        // lengths in characters.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Tabelle kunden, Datensatz 2 (Datei Zeile 3), Spalte name: der "
                                                          "Text ist 70 Zeichen lang, die Spalte fasst höchstens 64 Zeichen")))
            << e.message().toStdString();
    }
    EXPECT_EQ(dumpTables(*cloud), before);
}

// A set written before a table was added: no file for it and orders without the column
// that came with it (and those added after). It restores, the rows of the replaced database
// in that table go, and the restored invoices get their references so that payments still
// find them.
struct AeltererSatz
{
    const char *name;
    const char *fehlendeDatei;
    const char *ersteFehlendeSpalte;
    const char *tabelle;
    const char *zeileDerErsetztenDb;
};

class BackupOlderSet : public ::testing::TestWithParam<AeltererSatz>
{
};

TEST_P(BackupOlderSet, RestoresWithTheTableEmptyAndFillsTheReferences)
{
    // Each case drops a table file and the orders column that came with that table.
    const AeltererSatz fall = GetParam();
    QTemporaryDir dir;
    const QDir d(dir.path());
    QStringList payload;
    for (int i = 0; i < 31; ++i)
        payload << QString();
    payload[27] = QStringLiteral("SCOR");
    payload[28] = QStringLiteral("RF25A7");
    {
        auto source = builtDb(TestDb::Dialect::SQLite);
        source->exec(QStringLiteral("INSERT INTO auftraege (auftragID, auftragName, rechnungErstellt, "
                                    "rechnungQRCodeText, adminOwner, adminGruppe) VALUES (7, 'Alt', 1, :P, 'gast', "
                                    "'sys1')"),
                     {QStringLiteral("P"), payload.join(QStringLiteral("\r\n"))});
        BackupSet::backupToDirectory(connectionOf(*source), dir.path());
    }
    makeUnlisted(d);
    QFile::remove(in(d, fall.fehlendeDatei));
    const QByteArray spalte(fall.ersteFehlendeSpalte);
    // Removes the named column and every column after it from the header and all data rows.
    rewrite(in(d, "auftraege.txt"), [&spalte](QByteArray b) {
        // Drop the column and the columns added after it from the header and every row.
        QList<QByteArray> zeilen = b.split('\n');
        int spaeter = 0;
        // Counts the commas from the column name to the line end plus one. Example:
        // "…,zahlungsReferenz,a,b" drops 3 columns.
        for (const QByteArray &z : zeilen)
            if (z.contains(spalte + ',') || z.endsWith(spalte) || z.contains(spalte + '\r'))
                spaeter = int(z.mid(z.indexOf(spalte)).count(',')) + 1;
        EXPECT_GT(spaeter, 0);
        // END trailer lines keep their count; each other line loses its last `spaeter` fields, and
        // a trailing "\r" is kept.
        for (QByteArray &z : zeilen)
            if (!z.startsWith("END") && z.contains(','))
                for (int i = 0; i < spaeter; ++i)
                    z = z.left(z.lastIndexOf(',')) + (z.endsWith('\r') ? "\r" : "");
        return zeilen.join('\n');
    });

    auto target = builtDb(TestDb::Dialect::SQLite);
    // The target has a row in the table the old set lacks, and the restore must clear it.
    target->exec(QString::fromUtf8(fall.zeileDerErsetztenDb));
    BackupSet::restoreFromDirectory(connectionOf(*target), dir.path());
    // After the restore the table is empty and order 7 has its reference filled in from the QR
    // text.
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(fall.tabelle)).toInt(), 0);
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT zahlungsReferenz FROM auftraege WHERE auftragID = 7")).toString(),
              QStringLiteral("RF25A7"));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, BackupOlderSet,
    testing::Values(AeltererSatz{"WithoutPayments", "zahlungen.txt", "zahlungsReferenz", "zahlungen",
                                 "INSERT INTO zahlungen (auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                                 "bankReferenz) VALUES (99, 100, 'CHF', '2026-01-01', 'CH', 'X1')"},
                    AeltererSatz{"WithoutReminders", "mahnungen.txt", "mahnStufe", "mahnungen",
                                 "INSERT INTO mahnungen (auftragID, stufe, erstelltAm) VALUES (99, 1, '2026-01-01')"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
