/*
 * Tests the schema layer on SQLite and MariaDB: the CREATE TABLE text for each dialect, DB_Build
 * creating missing tables with their start rows, columns added to older tables, resetTables, and
 * recovery from an interrupted build. Each parameterised test gets a fresh TestDb for its dialect
 * in SetUp. It calls build(), which is DB_Build with user anna and group maler, and then checks
 * the tables through raw SQL with exec and scalar. DB_Build returns the tables it created, so an
 * empty list means everything was already in place. Several tests drop or rewrite a table between
 * two builds to imitate an older or half-built database.
 */
#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/testDb.h"
#include "core/appError.h"

#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The second argument selects MySQL text, as the call with isMySql() below shows. MySQL puts
// AUTO_INCREMENT on the column, and SQLite puts AUTOINCREMENT inside the PRIMARY KEY clause.
TEST(SchemaText, PlaceholdersFollowTheDialect)
{
    const QString my = createTableText(QStringLiteral("kunden"), true);
    EXPECT_TRUE(my.contains(QStringLiteral("kundenID  INTEGER AUTO_INCREMENT,")));
    EXPECT_TRUE(my.contains(QStringLiteral("PRIMARY KEY(kundenID )")));
    const QString lite = createTableText(QStringLiteral("kunden"), false);
    EXPECT_TRUE(lite.contains(QStringLiteral("kundenID  INTEGER ,")));
    EXPECT_TRUE(lite.contains(QStringLiteral("PRIMARY KEY(kundenID AUTOINCREMENT)")));
    // A colon left in the SQLite text would mean a placeholder was not filled in for this dialect.
    EXPECT_FALSE(lite.contains(QLatin1Char(':')));
    // Tab separators as stored, money wide enough for real invoices.
    const QString auftraege = createTableTemplate(QStringLiteral("auftraege"));
    // The raw template keeps its tab separators. The expanded text from createTableText is what
    // the database sees.
    EXPECT_TRUE(auftraege.contains(QStringLiteral("rechnungVerschicktVon\tCHAR(64)")));
    // DECIMAL(12, 2) holds up to 9999999999.99, which covers the largest amount in the Rappen test
    // below.
    EXPECT_TRUE(auftraege.contains(QStringLiteral("total  DECIMAL(12, 2) DEFAULT 0")));
    EXPECT_FALSE(auftraege.contains(QStringLiteral("DECIMAL(5, 2)")));
    // Both lists count the same 14 tables, so a reset reaches every table that a build creates.
    EXPECT_EQ(applicationTables().size(), 14);
    EXPECT_EQ(resetTableOrder().size(), 14);
}

// Runs each TEST_P once per dialect, with a new database each time, so no test sees another test's
// rows.
class SchemaTest : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override { db = std::make_unique<TestDb>(GetParam()); }
    // Table names are concatenated unquoted, so this helper is only for the fixed names used in
    // these tests.
    int count(const QString &table) { return db->scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    // Returns the names of the tables this run created; an empty list means none were missing.
    QStringList build() { return DB_Build(*db->ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler")); }
    std::unique_ptr<TestDb> db;
};

// A company table made before the VAT number, the QR reference prefix and the FTP transport
// existed gets these columns at the next start, and keeps its row.
TEST_P(SchemaTest, OlderCompanyTableGetsTheNewColumns)
{
    // The first build creates every other table with its start rows. Only mandant is then replaced
    // by its older form.
    build();
    db->exec(QStringLiteral("DROP TABLE mandant"));
    QString old = createTableText(QStringLiteral("mandant"), db->isMySql());
    // (VAR)? lets the same pattern match the column in both dialects' texts.
    old.remove(QRegularExpression(QStringLiteral(" mwstNummer (VAR)?CHAR\\(32\\), qrReferenzPraefix (VAR)?CHAR\\(16\\),")));
    old.remove(QRegularExpression(QStringLiteral(" FTPTransport  (VAR)?CHAR\\(16\\),")));
    ASSERT_FALSE(old.contains(QStringLiteral("mwstNummer")));
    ASSERT_FALSE(old.contains(QStringLiteral("FTPTransport")));
    // Every per-language text column is removed as well, so the old table has only the columns
    // from before those features.
    old.remove(QRegularExpression(QStringLiteral(" (anrede|end|gruss)Text(De|Fr|It|En) (VAR)?CHAR\\(128\\),")));
    old.remove(QRegularExpression(QStringLiteral(" mailText(De|Fr|It|En) TEXT,")));
    // The optional "(, 2\))?" lets the match run past the comma inside a type such as DECIMAL(x,
    // 2). Without it the match would stop at that inner comma and leave a broken column behind.
    old.remove(QRegularExpression(QStringLiteral(" mahnung[123](Name|Tage|Gebuehr|Text) [^,]*(, 2\\))?[^,]*,")));
    old.remove(QRegularExpression(QStringLiteral(" zahlungsfrist INTEGER DEFAULT 30,")));
    // No "Text" left shows that every text column was stripped, so the build must add all of them.
    ASSERT_FALSE(old.contains(QStringLiteral("Text")));
    db->exec(old);
    // This row exists before the upgrade and must survive the ALTERs unchanged.
    db->exec(QStringLiteral("INSERT INTO mandant(user, firma) VALUES('anna', 'Alt AG')"));

    // Empty because no table was missing; only columns were added.
    EXPECT_TRUE(build().isEmpty());
    // This UPDATE only succeeds if all three added columns exist.
    db->exec(QStringLiteral("UPDATE mandant SET mwstNummer = 'CHE-123.456.788 MWST', qrReferenzPraefix = '210000', "
                            "FTPTransport = 'keine'"));
    EXPECT_EQ(db->scalar(QStringLiteral("select FTPTransport from mandant")).toString().trimmed(), QStringLiteral("keine"));
    EXPECT_EQ(db->scalar(QStringLiteral("select firma from mandant where user = 'anna'")).toString().trimmed(),
              QStringLiteral("Alt AG"));
    EXPECT_EQ(db->scalar(QStringLiteral("select qrReferenzPraefix from mandant")).toString().trimmed(),
              QStringLiteral("210000"));
    // The default texts per language, the mail text longer than any CHAR column.
    const QString mailText = QStringLiteral("Madame, Monsieur, ") + QString(600, QLatin1Char('x'));
    db->exec(QStringLiteral("UPDATE mandant SET anredeTextFr = 'Madame, Monsieur,', grussTextIt = 'Cordiali saluti', "
                            "mailTextFr = '") + mailText + QStringLiteral("'"));
    EXPECT_EQ(db->scalar(QStringLiteral("select anredeTextFr from mandant")).toString().trimmed(),
              QStringLiteral("Madame, Monsieur,"));
    EXPECT_EQ(db->scalar(QStringLiteral("select mailTextFr from mandant")).toString(), mailText);
    // A second start finds them and changes nothing.
    EXPECT_TRUE(build().isEmpty());
}

// Customers stored before the document language existed get German, a new customer
// without a language too; the column is added once.
TEST_P(SchemaTest, OlderCustomerTableGetsTheLanguageGermanForEveryone)
{
    // Same setup as above: full build, then kunden is recreated without the sprache column.
    build();
    db->exec(QStringLiteral("DROP TABLE kunden"));
    QString old = createTableText(QStringLiteral("kunden"), db->isMySql());
    old.remove(QRegularExpression(QStringLiteral(" sprache (VAR)?CHAR\\(2\\) DEFAULT 'de',")));
    ASSERT_FALSE(old.contains(QStringLiteral("sprache")));
    db->exec(old);
    // No sprache is given, and at this point the column does not exist.
    db->exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES('Alt AG', 'anna', 'maler')"));

    // Adding the column with DEFAULT 'de' must fill in the row that already exists, not just
    // future rows.
    EXPECT_TRUE(build().isEmpty());
    EXPECT_EQ(db->scalar(QStringLiteral("select sprache from kunden where name = 'Alt AG'")).toString(),
              QStringLiteral("de"));
    // An explicit language must be kept, and a new row without one must get the default.
    db->exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe, sprache) VALUES('Sàrl', 'anna', 'maler', 'fr')"));
    db->exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES('Neu AG', 'anna', 'maler')"));
    EXPECT_EQ(db->scalar(QStringLiteral("select sprache from kunden where name = 'Sàrl'")).toString(), QStringLiteral("fr"));
    EXPECT_EQ(db->scalar(QStringLiteral("select sprache from kunden where name = 'Neu AG'")).toString(),
              QStringLiteral("de"));
    // A third build must neither add the column again nor touch the rows, so the count stays at 3.
    EXPECT_TRUE(build().isEmpty());
    EXPECT_EQ(count(QStringLiteral("kunden")), 3);
}

TEST_P(SchemaTest, FirstBuildCreatesTablesAndDefaultRowsOnce)
{
    // A fresh database gets every table, in the order of applicationTables().
    EXPECT_EQ(build(), applicationTables());
    // The four start rows (user, group, user-to-group link, company) are written for the user and
    // group passed to DB_Build.
    EXPECT_EQ(db->scalar(QStringLiteral("select adminGruppe from benutzer where user = 'anna' and adminOwner = 'anna'"))
                  .toString(),
              QStringLiteral("maler"));
    EXPECT_EQ(db->scalar(QStringLiteral("select adminOwner from gruppen where gruppe = 'maler'")).toString(),
              QStringLiteral("anna"));
    EXPECT_EQ(count(QStringLiteral("benutzer2Gruppen")), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from mandant where user = 'anna'")).toInt(), 1);
    for (const char *t : {"kunden", "auftraege", "auftragItems", "tools", "einheiten", "artefact", "sprachen", "toolsTypen"})
        EXPECT_EQ(count(QString::fromUtf8(t)), 0) << t;

    // A second build creates nothing and adds no second start row.
    EXPECT_TRUE(build().isEmpty());
    EXPECT_EQ(count(QStringLiteral("benutzer")), 1);
    EXPECT_EQ(count(QStringLiteral("mandant")), 1);
}

// The start row belongs to the table being created. Emptying benutzer, whose table still exists,
// does not bring its row back.
TEST_P(SchemaTest, OnlyTheMissingTableIsBuiltWithItsRow)
{
    build();
    db->exec(QStringLiteral("DROP TABLE mandant"));
    db->exec(QStringLiteral("DELETE FROM benutzer"));
    EXPECT_EQ(build(), QStringList{QStringLiteral("mandant")});
    EXPECT_EQ(count(QStringLiteral("mandant")), 1);
    EXPECT_EQ(count(QStringLiteral("benutzer")), 0);
}

// Dropped tables must not stop the reset. Afterwards they exist again, empty, and the start rows
// are present again.
TEST_P(SchemaTest, ResetSkipsMissingTablesAndRebuilds)
{
    build();
    db->exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) values('K', 'anna', 'maler')"));
    db->exec(QStringLiteral("DROP TABLE tools"));
    db->exec(QStringLiteral("DROP TABLE sprachen"));
    // The same user and group as the build, so the restored start rows match the first ones.
    resetTables(*db->ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler"));
    EXPECT_EQ(count(QStringLiteral("kunden")), 0);
    EXPECT_EQ(count(QStringLiteral("tools")), 0);
    EXPECT_EQ(count(QStringLiteral("benutzer")), 1);
    EXPECT_EQ(count(QStringLiteral("mandant")), 1);
}

// Amounts are compared in hundredths after rounding, so 1234567.85 becomes 123456785 on both sides
// despite binary fraction error.
TEST_P(SchemaTest, AmountsAboveNineHundredNinetyNineKeepTheirRappen)
{
    build();
    // 999999999.99 needs 11 digits, which still fits DECIMAL(12, 2).
    for (const char *amount : {"1505.00", "1234567.85", "0.05", "999999999.99"}) {
        // One row per pass, so the select below reads only this amount.
        db->exec(QStringLiteral("DELETE FROM auftraege"));
        db->exec(QStringLiteral("INSERT INTO auftraege(auftragName, adminOwner, adminGruppe, total) values('A', 'a', 'g', :t)"),
                 {QStringLiteral("t"), QString::fromUtf8(amount)});
        DbQuery &q = *db->ls->any_QY;
        q.setSql(QStringLiteral("select total from auftraege"));
        q.execute();
        EXPECT_EQ(qRound64(q.asFloat(QStringLiteral("total")) * 100),
                  qRound64(QString::fromUtf8(amount).toDouble() * 100))
            << amount;
    }
}

TEST_P(SchemaTest, ListIndexesExist)
{
    build();
    // The index statements must tolerate indexes that already exist.
    build();  // a second run must not fail on the existing indexes
    // information_schema.statistics has one row per indexed column, hence count(distinct
    // index_name). On SQLite, "sql is not null" leaves out the automatic indexes that back UNIQUE
    // and PRIMARY KEY constraints.
    const QString sql = db->isMySql()
        ? QStringLiteral("select count(distinct index_name) from information_schema.statistics "
                         "where table_schema = database() and index_name <> 'PRIMARY'")
        : QStringLiteral("select count(*) from sqlite_master where type = 'index' and sql is not null");
    // MariaDB lists the unique keys of payments and reminders among them; SQLite keeps
    // them as automatic indexes. MariaDB also has the overview's three (SQLite keeps its
    // sums by triggers instead).
    EXPECT_EQ(db->scalar(sql).toInt(), db->isMySql() ? 20 : 15);
}

// An earlier version built table by table; a start killed between a table's CREATE and
// its INSERT left it without its start row, and the tables after it missing.
struct InterruptedBuildCase
{
    // Becomes the suffix of the generated test name.
    const char *name;
    const char *emptyTable;     // killed right after its CREATE
    bool markedAsBuilt;         // the control store knows the database as finished
    // Whether the start row of emptyTable is expected after the build; the other start tables
    // always end with one.
    bool expectCompleted;
};

// Crosses each dialect with each interrupted case, with a fresh database per combination.
class InterruptedBuild : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, InterruptedBuildCase>>
{
protected:
    void SetUp() override { db = std::make_unique<TestDb>(std::get<0>(GetParam())); }
    int count(const QString &table) { return db->scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    std::unique_ptr<TestDb> db;
};

TEST_P(InterruptedBuild, StartRowsCompletedOnlyWhenTheBuildNeverFinished)
{
    const InterruptedBuildCase &c = std::get<1>(GetParam());
    // The table whose CREATE ran last, with no start row and with no table after it.
    const QString killedAt = QLatin1String(c.emptyTable);
    // What the killed build left: the tables up to the killed one, start rows before it.
    const QHash<QString, QString> startRows = {
        {QStringLiteral("benutzer"), QStringLiteral("(user, adminOwner, adminGruppe) VALUES('anna', 'anna', 'maler')")},
        {QStringLiteral("gruppen"), QStringLiteral("(gruppe, adminOwner, adminGruppe) VALUES('maler', 'anna', 'maler')")},
        {QStringLiteral("benutzer2Gruppen"), QStringLiteral("(user, gruppe) VALUES('anna', 'maler')")},
        {QStringLiteral("mandant"), QStringLiteral("(user) VALUES('anna')")}};
    // Replays the build in applicationTables() order. It breaks right after the killed table's
    // CREATE, so that table stays empty and the tables after it are never created.
    for (const QString &table : applicationTables()) {
        db->exec(createTableText(table, db->isMySql()));
        if (table == killedAt)
            break;
        if (startRows.contains(table))
            db->exec(QStringLiteral("INSERT INTO ") + table + startRows.value(table));
    }

    // The fourth argument is true exactly when the case is not marked as built.
    DB_Build(*db->ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler"), !c.markedAsBuilt);
    // Tables created by this build get their start row either way. Only the killed table depends
    // on expectCompleted. Example: for GroupsUnmarked, gruppen is expected to be filled because
    // the case expects completion.
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen", "mandant"})
        EXPECT_EQ(count(QLatin1String(table)), c.expectCompleted || QLatin1String(table) != killedAt ? 1 : 0) << table;
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from mandant where user = 'anna'")).toInt(),
              c.expectCompleted || killedAt != QLatin1String("mandant") ? 1 : 0);
}

// CompanyMarkedAsBuilt is the only case where the killed table is expected to stay empty.
const InterruptedBuildCase interruptedBuilds[] = {
    {"GroupsUnmarked", "gruppen", false, true},
    {"CompanyUnmarked", "mandant", false, true},
    {"UsersUnmarked", "benutzer", false, true},
    {"CompanyMarkedAsBuilt", "mandant", true, false},
};

// Each case runs on both dialects; the test name joins the dialect name and the case name with an
// underscore.
INSTANTIATE_TEST_SUITE_P(Cases, InterruptedBuild,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::ValuesIn(interruptedBuilds)),
                         [](const auto &info) {
                             return std::string(dialectName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Every table in place: a start row the user removed stays removed, unless all four are
// gone (nothing could work without them).
TEST_P(SchemaTest, RemovedStartRowStaysRemovedInAFinishedDatabase)
{
    // After a full build, only mandant is emptied.
    build();
    db->exec(QStringLiteral("DELETE FROM mandant"));
    // With the other three start rows present, the removed company row is not written again.
    DB_Build(*db->ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler"), true);
    EXPECT_EQ(count(QStringLiteral("mandant")), 0);
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen"})
        db->exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // All four start tables are empty now, so all four rows come back.
    DB_Build(*db->ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler"), true);
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen", "mandant"})
        EXPECT_EQ(count(QLatin1String(table)), 1) << table;
}

// A write-protected file is only shown: the start neither completes nor fails.
TEST(SchemaReadOnly, UnfinishedFileIsLeftAsItIs)
{
    // A default TestDb is the SQLite file reached through SQLite_UniConnection.
    TestDb db;
    DB_Build(*db.ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler"));
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen", "mandant"})
        db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    DbConnection &c = *db.dm->SQLite_UniConnection;
    // The read-only flag is set while disconnected, and the connection is used again by the next
    // build.
    c.disconnect();
    c.setReadOnly(true);
    // All four start tables are empty, yet the build must neither throw nor write.
    EXPECT_NO_THROW(DB_Build(*db.ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler"), true));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from mandant")).toInt(), 0);
}

TEST(SchemaReset, ControlTableSurvives)
{
    TestDb db;
    // The control store is reached through its own query, controlDB_QY, not through any_QY.
    TmyControl control(db.dm->controlDB_QY);
    control.put(QStringLiteral("user"), QStringLiteral("anna"));
    DB_Build(*db.ls->any_QY, QStringLiteral("anna"), QStringLiteral("g"));
    resetTables(*db.ls->any_QY, QStringLiteral("anna"), QStringLiteral("g"));
    // "gast" is only the default; getting anna back shows the reset left the control table alone.
    EXPECT_EQ(control.get(QStringLiteral("user"), "gast"), QStringLiteral("anna"));
}

// Blanks at either end are part of a text: a name, an address line, a password.
TEST_P(SchemaTest, TextsComeBackWithTheirBlanks)
{
    build();
    const QString text = QStringLiteral(" lead and trail ");
    // One named parameter fills both placeholders.
    db->exec(QStringLiteral("INSERT INTO kunden(name, info, adminOwner, adminGruppe) VALUES(:t, :t, 'anna', 'maler')"),
             {QStringLiteral("t"), text});
    db->exec(QStringLiteral("UPDATE mandant SET postfachPasswort = :t, firma = :t WHERE user = 'anna'"),
             {QStringLiteral("t"), text});
    // A trailing blank alone is kept as well. CHAR columns on MySQL lose trailing spaces on read,
    // so this needs variable-width text columns.
    db->exec(QStringLiteral("INSERT INTO einheiten(einheit) VALUES(:t)"), {QStringLiteral("t"), QStringLiteral("Std. ")});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT name FROM kunden")).toString(), text);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT info FROM kunden")).toString(), text);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT postfachPasswort FROM mandant WHERE user = 'anna'")).toString(), text);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT einheit FROM einheiten")).toString(), QStringLiteral("Std. "));
}

// A cloud database built by an earlier version holds its texts in CHAR columns: the next
// start turns every one of them into VARCHAR and keeps the rows and keys.
TEST(SchemaMysqlMigration, OldFixedWidthTextsAreWidenedAtStart)
{
    // This test needs a live MariaDB server and is skipped without one.
    if (!haveTestMysql())
        GTEST_SKIP() << "no MariaDB server";
    TestDb db(TestDb::Dialect::MySQL);
    // Builds every table with CHAR wherever the current text has VARCHAR.
    for (const QString &table : applicationTables()) {
        QString old = createTableText(table, true);
        old.replace(QStringLiteral("VARCHAR("), QStringLiteral("CHAR("));
        // One table is already converted, as a start killed half-way would leave it.
        if (table == QLatin1String("tools"))
            old = createTableText(table, true);
        db.exec(old);
    }
    db.exec(QStringLiteral("INSERT INTO benutzer(user, adminOwner, adminGruppe) VALUES('anna', 'anna', 'maler')"));
    db.exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES('Alt AG', 'anna', 'maler')"));
    // Counts the fixed-width CHAR columns left in the current schema.
    const auto fixedColumns = [&]() {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() "
                                        "AND data_type = 'char'"))
            .toInt();
    };
    // Checks that the setup really produced many old columns before the migration runs.
    ASSERT_GT(fixedColumns(), 50);

    DB_Build(*db.ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler"));
    EXPECT_EQ(fixedColumns(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM kunden WHERE adminOwner = 'anna'")).toString(), QStringLiteral("Alt AG"));
    // Widening must keep NOT NULL on the column.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT is_nullable FROM information_schema.columns WHERE table_schema = DATABASE() "
                                       "AND table_name = 'kunden' AND column_name = 'adminOwner'"))
                  .toString(),
              QStringLiteral("NO"));
    // The same lengths are kept: CHAR(128) becomes VARCHAR(128).
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                       "WHERE table_schema = DATABASE() AND table_name = 'mandant' AND column_name = 'adresse'"))
                  .toInt(),
              128);
    // The key stays a key.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO benutzer(user) VALUES('anna')")), AppError);
    db.exec(QStringLiteral("UPDATE kunden SET info = ' lead and trail '"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT info FROM kunden")).toString(), QStringLiteral(" lead and trail "));
    // A second start (or a second program starting at the same time) finds nothing to do.
    EXPECT_TRUE(DB_Build(*db.ls->any_QY, QStringLiteral("anna"), QStringLiteral("maler")).isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM kunden")).toInt(), 1);
}

// Both dialects for every SchemaTest; the name comes from dialectName.
INSTANTIATE_TEST_SUITE_P(Dialects, SchemaTest, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
