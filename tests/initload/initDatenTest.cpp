/*
 * Checks how initial data is fetched, checked and loaded into a fresh database, from the bundled
 * scheme and, when test servers run, over HTTP, HTTPS and into MariaDB. InitSet writes the test
 * set, points the bundled scheme at it and copies it below the HTTP server's directory. BuiltDb
 * gives each test its own database with the program's tables, and fehler turns a thrown AppError
 * into its message so that cases can compare messages. Tests that need a server skip themselves
 * when testServers() or haveTestMysql() reports none. An InitSet must exist before a test reads
 * from the bundled scheme, because its constructor is what points that scheme at the written
 * files.
 */
#include "core/appError.h"
#include "data/controlDB.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "initload/initDaten.h"
#include "initload/initQuelle.h"
#include "tests/initload/initTestSet.h"
#include "tests/support/testDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// The test set served twice: as the bundled scheme (pointed at a temporary directory)
// and, when the servers run, by the fixture's HTTP server from a directory of its own.
class InitSet
{
public:
    // Writes the set first and then redirects the bundled scheme, so every later read of
    // InitQuelle::intern finds the test files.
    InitSet()
    {
        writeInitTestSet(dir.path());
        InitQuelle::setInternVerzeichnis(dir.path());
    }
    ~InitSet()
    {
        // Puts the bundled scheme back on the resource path and removes each copy made by http(),
        // so later tests see neither the redirect nor stale server directories.
        InitQuelle::setInternVerzeichnis(QStringLiteral(":/initdata"));
        for (const QString &d : served)
            QDir(d).removeRecursively();
    }

    // Copies the set below the HTTP server's directory; the base address of the copy.
    QString http(const QString &from = {})
    {
        // Returns an empty string when no HTTP server is configured, and callers skip their test
        // on that empty result.
        const auto servers = testServers();
        if (!servers.contains(QStringLiteral("HTTP_DIR")))
            return {};
        // A fresh subdirectory name per call keeps copies from several tests, or several calls in
        // one test, apart on the shared server directory.
        const QString sub = QUuid::createUuid().toString(QUuid::Id128);
        // The path is recorded before copying, so the destructor removes it even if the copy stops
        // halfway.
        served << servers.value(QStringLiteral("HTTP_DIR")) + QLatin1Char('/') + sub;
        copyTree(from.isEmpty() ? dir.path() : from, served.last());
        // The server URL is joined to the subdirectory with no separator, and the trailing slash
        // makes the result a base that file names are appended to.
        return servers.value(QStringLiteral("HTTP_URL")) + sub + QLatin1Char('/');
    }
    // Copies every file below from, recursively, to the same relative path below to. Directories
    // are created only as writeInitFile creates them for the files.
    static void copyTree(const QString &from, const QString &to)
    {
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            QFile in(f);
            in.open(QIODevice::ReadOnly);
            writeInitFile(to, QDir(from).relativeFilePath(f), in.readAll());
        }
    }

    // Temporary directory holding the written test set; it is deleted with the InitSet.
    QTemporaryDir dir;
    // Server-side directories filled by http(), removed in the destructor.
    QStringList served;
};

// A fresh SQLite database with the program's tables.
struct BuiltDb : TestDb
{
    // By default the session user is gast in group sys1 on SQLite; tests pass another user to
    // check quoting or separation between users.
    explicit BuiltDb(const QString &user = QStringLiteral("gast"), const QString &gruppe = QStringLiteral("sys1"),
                     Dialect dialect = Dialect::SQLite)
        : TestDb(dialect, user, gruppe)
    {
        // Builds the tables for the session's user and group, so rows owned by that user can be
        // loaded right away.
        DB_Build(*ls->any_QY, ls->user, ls->gruppe);
    }
};

// Returns the message of an AppError thrown by fn, or an empty string when fn returns normally.
// Exceptions of any other type pass through.
QString fehler(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

// languages -> tool types -> file list -> load, as the page does it.
void ganzerAblauf(BuiltDb &db, const QString &basis)
{
    // The third argument of holeDatei names the table the file must declare, so a languages file
    // cannot fill another table.
    InitDaten::loadDataFile(*db.ls, InitDaten::holeDatei(basis, QStringLiteral("sprachen.txt"), QStringLiteral("sprachen")));
    // The test set has two languages.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sprachen")).toInt(), 2);
    InitDaten::loadDataFile(*db.ls, InitDaten::holeDatei(basis, QStringLiteral("Deutsch/toolTypen.txt"), QStringLiteral("toolsTypen")));
    // Sorting descending puts Sanitär-Heizung first, which shows that both tool types of the set
    // were loaded.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT toolTyp FROM toolsTypen ORDER BY toolTyp DESC")).toString(),
              QStringLiteral("Sanitär-Heizung"));
    // The index lists four entries once the trade's tools and the language's units are appended,
    // and dateienVon splits each entry's comma list into file names.
    const QVector<InitEintrag> list =
        InitDaten::dateiListe(InitDaten::holeIndex(basis, QStringLiteral("inhalt")), QStringLiteral("Deutsch"),
                              QStringLiteral("Sanitär-Heizung"));
    ASSERT_EQ(list.size(), 4);
    QStringList files;
    for (const InitEintrag &e : list)
        files << InitDaten::dateienVon(e.dateien);
    // All files are fetched before any is loaded; the four entries name five files because at
    // least one entry lists two.
    const QVector<InitDatei> fetched = InitDaten::holeDateien(basis, files);
    EXPECT_EQ(fetched.size(), 5);
    for (const InitDatei &d : fetched)
        InitDaten::loadDataFile(*db.ls, d);
    // Three tools for the chosen trade, four units, two sample customers and the sample company
    // stored for the session's user.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tools")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM einheiten")).toInt(), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM kunden")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT firma FROM mandant WHERE user = :u"), {QStringLiteral("u"), db.ls->user}).toString(),
              QStringLiteral("Beispiel Firma AG"));
}

TEST(InitIndex, LinesAreCutAtTheFirstBlankAndIncompleteOnesSkipped)
{
    // Traced: the leading BOM is dropped; "ohneBlank" has no blank and " nurText" an empty file
    // part, so both are skipped, as are "datei.txt " with no text and the empty line; "c.txt  Zwei
    // Blanks" is cut at its first blank and the blanks that follow are dropped, while inner blanks
    // in the text stay. CRLF and LF both end a line.
    const QVector<InitEintrag> list = InitDaten::dateiListe(
        QStringLiteral("\xFEFF" "a.txt,b.txt Beispiel Firma\r\nohneBlank\r\n nurText\r\ndatei.txt \r\n\r\nc.txt  Zwei  Blanks\n"),
        QStringLiteral("Français"), QStringLiteral("Électricité"));
    // Two lines from the index plus the two entries that are always appended.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].text, QStringLiteral("Beispiel Firma"));
    EXPECT_EQ(InitDaten::dateienVon(list[0].dateien), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(list[1].text, QStringLiteral("Zwei  Blanks"));
    EXPECT_EQ(list[1].dateien, QStringLiteral("c.txt"));
    // The chosen trade's tools and the language's units always come last.
    EXPECT_EQ(list[2].text, QStringLiteral("Français Électricité"));
    EXPECT_EQ(list[2].dateien, QStringLiteral("Français/Électricité_tools.txt"));
    EXPECT_EQ(list[3].text, QStringLiteral("Français Einheiten"));
    EXPECT_EQ(list[3].dateien, QStringLiteral("Français/einheiten.txt"));
}

struct BasisCase
{
    const char *name;
    const char *input;
    // Checked through its first character, so an empty string selects the refused branch.
    const char *stored;  // empty: refused
};

class InitBasis : public ::testing::TestWithParam<BasisCase>
{};

TEST_P(InitBasis, IsCheckedAndKeptInTheControlStore)
{
    BuiltDb db;
    // The basis is kept in the control store, read back through the same TmyControl.
    TmyControl control(db.dm->controlDB_QY);
    const BasisCase c = GetParam();
    const QString error = fehler([&]() { InitDaten::setBasis(control, QString::fromUtf8(c.input)); });
    // Stored cases must pass without an error and read back normalised; refused ones must name the
    // allowed schemes and leave the bundled scheme in place.
    if (*c.stored) {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(InitDaten::basis(&control), QString::fromUtf8(c.stored));
    } else {
        EXPECT_TRUE(error.startsWith(QStringLiteral("Die Adresse muss mit http://"))) << error.toStdString();
        EXPECT_EQ(InitDaten::basis(&control), InitQuelle::intern);
    }
}

// A blank address falls back to the bundled scheme, an https address gains a trailing slash, an
// http address with a port is kept as written; ftp, file and an http address without a host are
// refused. The last argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(Adressen, InitBasis,
                         ::testing::Values(BasisCase{"leer", "  ", "intern:/"},
                                           BasisCase{"https", "https://daten.example.ch/fakturo", "https://daten.example.ch/fakturo/"},
                                           BasisCase{"http", "http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
                                           BasisCase{"ftp", "ftp://daten.example.ch/", ""},
                                           BasisCase{"datei", "file:///etc/", ""},
                                           BasisCase{"ohneHost", "http:///pfad", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InitFirmenCode, IsASubdirectoryAndCannotClimbOut)
{
    // An empty company code leaves the base unchanged; a code is appended as one more directory
    // with a trailing slash.
    EXPECT_EQ(InitQuelle::mitFirmenCode(QStringLiteral("http://h/f/"), QString()), QStringLiteral("http://h/f/"));
    EXPECT_EQ(InitQuelle::mitFirmenCode(QStringLiteral("http://h/f/"), QStringLiteral("abc")), QStringLiteral("http://h/f/abc/"));
    // A parent reference, the current directory, and either slash inside the code are refused, so
    // the code cannot leave the base directory or reach into a deeper one.
    for (const char *bad : {"..", "a/b", "a\\b", "."})
        EXPECT_FALSE(fehler([&]() { InitQuelle::mitFirmenCode(InitQuelle::intern, QString::fromLatin1(bad)); }).isEmpty()) << bad;
}

TEST(InitBundled, WholeRoundFromTheBundledScheme)
{
    InitSet set;
    BuiltDb db;
    ganzerAblauf(db, InitQuelle::intern);
}

TEST(InitBundled, CompanyCodeWithoutDirectoryIsNotFound)
{
    InitSet set;
    // The message names the full address built from base and file, so the user sees which
    // directory was missing.
    const QString error = fehler([]() { InitDaten::holeDatei(QStringLiteral("intern:/abc/"), QStringLiteral("sprachen.txt")); });
    EXPECT_EQ(error, QStringLiteral("Initial Datei nicht gefunden: intern:/abc/sprachen.txt"));
}

TEST(InitBundled, LanguageStepTakesOnlyTheLanguagesTable)
{
    InitSet set;
    // A languages file naming the tools must not replace the catalogue unasked.
    writeInitFile(set.dir.path(), QStringLiteral("x/sprachen.txt"),
                  metaFile(QStringLiteral("META tools NEW 0,name,user,gruppe"), {QStringLiteral("'Fremd','a','b'")}));
    // Refused while fetching, before any database is involved, so no database is built for this
    // case.
    const QString error = fehler([]() {
        InitDaten::holeDatei(QStringLiteral("intern:/x/"), QStringLiteral("sprachen.txt"), QStringLiteral("sprachen"));
    });
    EXPECT_EQ(error, QStringLiteral("Datei intern:/x/sprachen.txt beinhaltet eine falsche Tabellen angabe"));
}

TEST(InitLoad, PlaceholdersBecomeTheSessionsUserAndGroupAsLiteralValues)
{
    InitSet set;
    // A quote and a comma in the name must not break the row.
    BuiltDb db(QStringLiteral("o'neil,x"), QStringLiteral("büro"));
    InitDaten::loadDataFile(*db.ls, InitDaten::holeDatei(InitQuelle::intern, QStringLiteral("Deutsch/Sanitär-Heizung_tools.txt")));
    // All three tools carry the session's user and group.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tools WHERE user = :u AND gruppe = :g"),
                        {QStringLiteral("u"), QStringLiteral("o'neil,x"), QStringLiteral("g"), QStringLiteral("büro")})
                  .toInt(),
              3);
    // A placeholder inside a longer text is replaced there too.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT info FROM tools WHERE name = 'Monteur Std.'")).toString(),
              QStringLiteral("von o'neil,x erfasst"));
    // A comma inside a quoted field stays part of the value.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM tools WHERE einheit = 'Pauschal'")).toString(),
              QStringLiteral("Anfahrt, Pauschale"));
}

TEST(InitLoad, ConfirmationNamesTablesAndTheirRowsNow)
{
    InitSet set;
    BuiltDb db;
    // Loads three of gast's tools first, so the confirmation has rows to report.
    InitDaten::loadDataFile(*db.ls, InitDaten::holeDatei(InitQuelle::intern, QStringLiteral("Deutsch/Sanitär-Heizung_tools.txt")));
    const QVector<InitDatei> files = InitDaten::holeDateien(
        InitQuelle::intern, {QStringLiteral("Deutsch/Elektro_tools.txt"), QStringLiteral("Deutsch/einheiten.txt"),
                             QStringLiteral("Deutsch/Sanitär-Heizung_tools.txt")});
    // One line per table, not per file: both tool files make one line, counting the three tools
    // gast has now. Units are not kept per user, so their line speaks for all users and counts
    // zero since none are loaded yet.
    EXPECT_EQ(InitDaten::aenderungen(*db.ls->any_QY, files, db.ls->user),
              (QStringList{QStringLiteral("3 Tools von gast werden ersetzt"),
                           QStringLiteral("0 Einheiten werden ersetzt (für alle Benutzer)")}));
}

// Two users share one database: anna loads the sample company and customers, beat's
// company profile, customers and tools stay as they were.
class InitZweiBenutzer : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    // Seeds beat with a company profile, two customers and one tool, and anna with three old
    // customers and one tool, so any load as anna can be checked against both.
    void SetUp() override
    {
        // The MySQL instance is skipped when no test server answers; SQLite always runs.
        if (GetParam() == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "no MariaDB server";
        db = std::make_unique<BuiltDb>(QStringLiteral("anna"), QStringLiteral("sys1"), GetParam());
        db->exec(QStringLiteral("INSERT INTO mandant(user, firma, IBAN, smtpHost, DBHost) "
                                "VALUES('beat', 'Beat Bau GmbH', 'CH93 0076 2011 6238 5295 7', 'smtp.beat.example', 'db.beat.example')"));
        for (const char *name : {"Erster Kunde von Beat", "Zweiter Kunde von Beat"})
            db->exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES(:n, 'beat', 'sys1')"),
                     {QStringLiteral("n"), QString::fromUtf8(name)});
        db->exec(QStringLiteral("INSERT INTO tools(name, user, gruppe) VALUES('Beats Bagger', 'beat', 'sys1')"));
        for (const char *name : {"Alt 1", "Alt 2", "Alt 3"})
            db->exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES(:n, 'anna', 'sys1')"),
                     {QStringLiteral("n"), QString::fromUtf8(name)});
        db->exec(QStringLiteral("INSERT INTO tools(name, user, gruppe) VALUES('Annas altes Tool', 'anna', 'sys1')"));
    }
    // Reads the first column of the first row as an integer; the SQL must return one number.
    int rows(const QString &sql) { return db->scalar(sql).toInt(); }
    // Asserts every seeded row of beat, including a profile field outside the sample file, so any
    // load that touches beat shows up here.
    void beatUnchanged()
    {
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT firma FROM mandant WHERE user = 'beat'")).toString(),
                  QStringLiteral("Beat Bau GmbH"));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT DBHost FROM mandant WHERE user = 'beat'")).toString(),
                  QStringLiteral("db.beat.example"));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE adminOwner = 'beat'")), 2);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE adminOwner = 'beat' AND name LIKE '%Beat'")), 2);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT name FROM tools WHERE user = 'beat'")).toString(),
                  QStringLiteral("Beats Bagger"));
    }
    // Built in SetUp so that the dialect of the parameter can be chosen; set is constructed before
    // SetUp runs.
    std::unique_ptr<BuiltDb> db;
    InitSet set;
};

TEST_P(InitZweiBenutzer, LoadReplacesOnlyTheWorkingUsersRows)
{
    const QVector<InitDatei> files =
        InitDaten::holeDateien(InitQuelle::intern, {QStringLiteral("Deutsch/kunden.txt"), QStringLiteral("Deutsch/mandant.txt"),
                                                    QStringLiteral("Deutsch/Elektro_tools.txt")});
    // Anna's three old customers, her profile row made with the tables, and her one tool are what
    // the load will replace.
    EXPECT_EQ(InitDaten::aenderungen(*db->ls->any_QY, files, QStringLiteral("anna")),
              (QStringList{QStringLiteral("3 Kunden von anna werden ersetzt"),
                           QStringLiteral("1 Firmenprofil von anna wird ersetzt"),
                           QStringLiteral("1 Tool von anna wird ersetzt")}));
    for (const InitDatei &d : files)
        InitDaten::loadDataFile(*db->ls, d);

    beatUnchanged();
    // Anna's old customers are gone and the two sample ones are in their place.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE adminOwner = 'anna'")), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE name LIKE 'Alt %'")), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT firma FROM mandant WHERE user = 'anna'")).toString(),
              QStringLiteral("Beispiel Firma AG"));
    // Anna's profile was replaced in place; beat's row is still the second.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM mandant")), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT name FROM tools WHERE user = 'anna'")).toString(),
              QStringLiteral("Elektriker Std."));
    // Loaded again: still two of anna's customers, beat's untouched.
    InitDaten::loadDataFile(*db->ls, files[0]);
    // A second load of the customers replaces anna's two rather than adding two more: two of
    // beat's plus two of anna's.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kunden")), 4);
}

TEST_P(InitZweiBenutzer, RowsOfAnotherUserAreRefusedAndUpdatesStayWithinTheUsersRows)
{
    // Each case writes a one-row file with its own header and row and says whether the load must
    // fail; the state checks after each case are the same either way.
    const struct
    {
        const char *name;
        const char *header;
        const char *zeile;
        bool refused;
    } cases[] = {
        // A prepared file naming beat would add to beat's customers.
        {"fremderKunde", "META kunden NEW 0,name,adminOwner,adminGruppe", "'Untergeschoben','beat','sys1'", true},
        // Taking over beat's company profile clashes with his row and is refused.
        {"fremdesProfil", "META mandant NEW 0,user,firma", "'beat','Übernommen AG'", true},
        // An update by name reaches only anna's rows, and cannot give them away.
        {"fremdesUpdate", "META kunden UPD 1,name,info", "'Erster Kunde von Beat','geändert'", false},
        {"weggeben", "META kunden UPD 1,name,adminOwner", "'Alt 1','beat'", true},
    };
    // The files differ by case name, so later cases do not read an earlier file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString rel = QStringLiteral("fremd/") + QLatin1String(c.name) + QStringLiteral(".txt");
        writeInitFile(set.dir.path(), rel, metaFile(QLatin1String(c.header), {QString::fromUtf8(c.zeile)}));
        const QString error = fehler([&]() { InitDaten::loadDataFile(*db->ls, InitDaten::holeDatei(InitQuelle::intern, rel)); });
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        // A refusal names the file's address.
        EXPECT_TRUE(error.isEmpty() || error.contains(QStringLiteral("intern:/") + rel)) << error.toStdString();
        beatUnchanged();
        // Anna still has her three seeded customers after each case, so neither a refused nor an
        // accepted case removed or added any.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE adminOwner = 'anna'")), 3);
        // The accepted update by name changed no row: beat's customer of that name is outside
        // anna's rows, and anna has none of that name.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE info IS NOT NULL")), 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM mandant WHERE firma = 'Übernommen AG'")), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, InitZweiBenutzer,
                         ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

TEST(InitSprache, AllesAuswaehlenTakesOnlyTheChosenLanguage)
{
    // The languages known from the languages table; only directories named by one of them count as
    // a language directory.
    const QStringList sprachen{QStringLiteral("Deutsch"), QStringLiteral("Français"), QStringLiteral("Italiano")};
    const auto take = [&](const char *dateien) {
        // The first field of the entry is its text, which does not matter here; only the comma
        // list of files decides.
        return InitDaten::gehoertZurSprache({QStringLiteral("x"), QString::fromUtf8(dateien)}, QStringLiteral("Deutsch"), sprachen);
    };
    EXPECT_TRUE(take("Deutsch/kunden.txt,Deutsch/mandant.txt"));
    EXPECT_FALSE(take("Français/kunden.txt,Français/mandant.txt"));
    // One file of another language is enough to leave the entry out.
    EXPECT_FALSE(take("Deutsch/kunden.txt,Italiano/mandant.txt"));
    // A company's own files outside the language directories belong to every language.
    EXPECT_TRUE(take("firma.txt"));
    EXPECT_TRUE(take("Vorlagen/kunden.txt"));
}

struct FehlerCase
{
    const char *name;
    const char *datei;
    // After %1 is replaced with base plus file name, the error must start with this text.
    const char *message;  // expected start, after the address placeholder %1
};

// Each bad file is refused with a message naming its address, and the tools loaded
// before stay as they were.
class InitFehler : public ::testing::TestWithParam<FehlerCase>
{
protected:
    // Loads one tool and puts a known control value first, then loads the bad file, and checks
    // that the tool and the control value are still as they were, so a refused file changed
    // neither the catalogue nor the control store.
    void pruefe(const QString &basis)
    {
        BuiltDb db;
        InitDaten::loadDataFile(*db.ls, InitDaten::holeDatei(basis, QStringLiteral("Deutsch/Elektro_tools.txt")));
        TmyControl control(db.dm->controlDB_QY);
        control.put(QStringLiteral("user"), QStringLiteral("gast"));
        const FehlerCase c = GetParam();
        const QString datei = QString::fromUtf8(c.datei);
        const QString error = fehler([&]() { InitDaten::loadDataFile(*db.ls, InitDaten::holeDatei(basis, datei)); });
        // Each template is filled with the file's full address, which is what differs between the
        // bundled and the HTTP run.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message).arg(basis + datei))) << error.toStdString();
        EXPECT_TRUE(error.contains(basis + datei)) << error.toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM tools")).toString(), QStringLiteral("Elektriker Std."));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tools")).toInt(), 1);
        EXPECT_EQ(control.get(QStringLiteral("user"), "<fehlt>"), QStringLiteral("gast"));
    }
};

// Runs the cases from the bundled scheme.
TEST_P(InitFehler, Bundled)
{
    InitSet set;
    pruefe(InitQuelle::intern);
}

// The same cases from the HTTP copy, or skipped without a server.
TEST_P(InitFehler, Http)
{
    InitSet set;
    const QString basis = set.http();
    if (basis.isEmpty())
        GTEST_SKIP() << "no HTTP server";
    pruefe(basis);
}

// A missing file, a file without META header, a file declaring the control table, and a file that
// fails on its third line.
INSTANTIATE_TEST_SUITE_P(
    Dateien, InitFehler,
    ::testing::Values(FehlerCase{"fehlt", "Deutsch/fehlt.txt", "Initial Datei nicht gefunden: %1"},
                      FehlerCase{"keinMeta", "Deutsch/kaputt.txt", "HTTP = %1\"Hallo, kei\"  keine META-DATEN Datei"},
                      FehlerCase{"fremdeTabelle", "Deutsch/fremd.txt", "Tabelle \"control\" unbekannt. Host = %1"},
                      FehlerCase{"halbeDatei", "Deutsch/halb_tools.txt", "Datei %1, Zeile 3"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InitHttp, WholeRoundOverHttp)
{
    InitSet set;
    const QString basis = set.http();
    if (basis.isEmpty())
        GTEST_SKIP() << "no HTTP server";
    BuiltDb db;
    ganzerAblauf(db, basis);
    // Also fetches a plain file over HTTP and compares its first 24 characters.
    EXPECT_EQ(receiveWithHTTP(basis + QStringLiteral("version1a.txt")).left(24), QStringLiteral("<h2>Neu in Version 1.a</"));
}

TEST(InitHttp, WholeRoundIntoMysql)
{
    InitSet set;
    const QString basis = set.http();
    if (basis.isEmpty() || !haveTestMysql())
        GTEST_SKIP() << "no HTTP or MariaDB server";
    // A quote in the user name must reach MariaDB as data; the check below doubles it in its SQL
    // literal.
    BuiltDb db(QStringLiteral("o'neil"), QStringLiteral("sys1"), TestDb::Dialect::MySQL);
    ganzerAblauf(db, basis);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tools WHERE user = 'o''neil'")).toInt(), 3);
}

TEST(InitHttp, CompanyCodeSelectsTheCompanysDirectory)
{
    InitSet set;
    // The company's directory is written before http() copies the set, so it is on the server too.
    writeInitFile(set.dir.path(), QStringLiteral("abc/sprachen.txt"),
                  metaFile(QStringLiteral("META sprachen NEW 0,sprache"), {QStringLiteral("'Rumantsch'")}));
    const QString basis = set.http();
    if (basis.isEmpty())
        GTEST_SKIP() << "no HTTP server";
    BuiltDb db;
    InitDaten::loadDataFile(*db.ls, InitDaten::holeDatei(InitQuelle::mitFirmenCode(basis, QStringLiteral("abc")),
                                                         QStringLiteral("sprachen.txt"), QStringLiteral("sprachen")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sprache FROM sprachen")).toString(), QStringLiteral("Rumantsch"));
    // A company code whose directory does not exist is reported with the full address of the
    // index.
    EXPECT_EQ(fehler([&]() { InitDaten::holeIndex(InitQuelle::mitFirmenCode(basis, QStringLiteral("xyz")), QStringLiteral("inhalt")); }),
              QStringLiteral("Initial Datei nicht gefunden: ") + basis + QStringLiteral("xyz/inhalt"));
}

TEST(InitHttp, RedirectIsFollowedAndAnHtmlPageIsNoDataFile)
{
    InitSet set;
    const QString basis = set.http();
    if (basis.isEmpty())
        GTEST_SKIP() << "no HTTP server";
    // The server answers a directory without "/" by a redirect to its listing.
    EXPECT_TRUE(InitQuelle::holeText(basis, QStringLiteral("Deutsch")).contains(QStringLiteral("toolTypen.txt")));
    // The same address fetched as a data file is an HTML listing without a META header, and is
    // refused.
    const QString error = fehler([&]() { InitDaten::holeDatei(basis, QStringLiteral("Deutsch")); });
    EXPECT_TRUE(error.endsWith(QStringLiteral(" keine META-DATEN Datei"))) << error.toStdString();
}

TEST(InitHttp, TlsCertificateIsVerified)
{
    InitSet set;
    const QString basis = set.http();
    const auto servers = testServers();
    if (basis.isEmpty() || !servers.contains(QStringLiteral("HTTPS_URL")))
        GTEST_SKIP() << "no HTTPS server";
    // Keeps the last two '/'-separated parts of the base, the copy's subdirectory and the empty
    // part after its slash, and puts them on the HTTPS server: for a base ending in abc/ that
    // gives HTTPS_URL followed by abc/.
    const QString tlsBasis = servers.value(QStringLiteral("HTTPS_URL")) + basis.section(QLatin1Char('/'), -2);
    // The variable's value is kept and put back after the last fetch, so later tests see the
    // environment as it was.
    const QByteArray before = qgetenv("FAKTURO_CA_FILE");
    qputenv("FAKTURO_CA_FILE", servers.value(QStringLiteral("HTTPS_CERT")).toLocal8Bit());
    // With the test certificate named as CA file, the fetch succeeds and the file declares the
    // languages table.
    EXPECT_EQ(InitDaten::holeDatei(tlsBasis, QStringLiteral("sprachen.txt")).header.table, QStringLiteral("sprachen"));
    // Without the certificate the server is a stranger.
    qunsetenv("FAKTURO_CA_FILE");
    const QString error = fehler([&]() { InitDaten::holeDatei(tlsBasis, QStringLiteral("sprachen.txt")); });
    if (before.isEmpty())
        qunsetenv("FAKTURO_CA_FILE");
    else
        qputenv("FAKTURO_CA_FILE", before);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Zertifikat des Servers 127.0.0.1 nicht vertrauenswürdig"))) << error.toStdString();
}

TEST(InitHttp, ServerDownNamesTheHost)
{
    // Binds a free port on localhost and closes it at once, so the address names a port where
    // nothing listens.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString error = fehler([&]() {
        InitDaten::holeDatei(QStringLiteral("http://127.0.0.1:%1/").arg(port), QStringLiteral("sprachen.txt"));
    });
    // The error names the host, not the whole address.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Server 127.0.0.1 nicht erreichbar"))) << error.toStdString();
}

TEST(InitHttp, BundledSetGivesTheSameRowsAsHttp)
{
    // The files the program bundles; without them (a build without the data set) the
    // test set stands in, served the same two ways.
    QString root = QStringLiteral(":/initdata");
    std::unique_ptr<InitSet> testSet;
    if (!QDir(root).exists() || QDir(root).isEmpty()) {
        testSet = std::make_unique<InitSet>();
        root = testSet->dir.path();
    }
    // Points the bundled scheme at the chosen root before the copy and the HTTP run.
    InitQuelle::setInternVerzeichnis(root);
    QTemporaryDir copy;
    InitSet::copyTree(root, copy.path());
    // Constructing this InitSet redirects the bundled scheme to its own directory, so the root is
    // set again right after.
    InitSet http;
    const QString basis = http.http(copy.path());
    InitQuelle::setInternVerzeichnis(root);
    if (basis.isEmpty())
        GTEST_SKIP() << "no HTTP server";
    int compared = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(root).relativeFilePath(it.next());
        QFile f(it.filePath());
        f.open(QIODevice::ReadOnly);
        // Only files starting with META, with or without a UTF-8 byte order mark, are data files;
        // index and note files are skipped.
        const QByteArray head = f.read(8);
        if (!head.startsWith("META") && !head.startsWith("\xEF\xBB\xBFMETA"))
            continue;
        // Two fresh databases, one per source, so rows from one load cannot mix with the other.
        BuiltDb a;
        BuiltDb b;
        QString table;
        QString errA = fehler([&]() { table = InitDaten::loadDataFile(*a.ls, InitDaten::holeDatei(InitQuelle::intern, rel)); });
        QString errB = fehler([&]() { InitDaten::loadDataFile(*b.ls, InitDaten::holeDatei(basis, rel)); });
        // A broken file is broken both ways, with the same message but for the address.
        EXPECT_EQ(errA.replace(InitQuelle::intern, QString()), errB.replace(basis, QString())) << rel.toStdString();
        if (!errA.isEmpty())
            continue;
        QStringList rowsA;
        QStringList rowsB;
        // The loop copies pointers, so each pass reads one database and fills that database's
        // list.
        for (auto [db, rows] : {std::pair{&a, &rowsA}, std::pair{&b, &rowsB}}) {
            DbQuery &q = *db->ls->any_QY;
            q.setSql(QStringLiteral("SELECT * FROM ") + table);
            q.clearParams();
            q.execute();
            for (bool ok = q.first(); ok; ok = q.next()) {
                QStringList values;
                // Columns whose name ends in Erstellt are left out; every other value is joined
                // with '|' into one string per row.
                for (int i = 0; i < q.fields().size(); ++i)
                    if (!q.fields()[i].name.endsWith(QLatin1String("Erstellt")))
                        values << q.value(i).toString();
                *rows << values.join(QLatin1Char('|'));
            }
        }
        EXPECT_FALSE(rowsA.isEmpty()) << rel.toStdString();
        // Identical rows in identical order from both sources.
        EXPECT_EQ(rowsA, rowsB) << rel.toStdString();
        ++compared;
    }
    // Fails when no data file was found, which would leave nothing compared.
    EXPECT_GT(compared, 0);
}

} // namespace
