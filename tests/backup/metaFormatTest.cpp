/*
 * Tests reading and writing the META text format that holds one table per file in a backup. Files
 * are read in two ways: load decodes all bytes to text and passes them to metaToTable, while
 * loadBytes streams them through a MetaReader into loadTableMeta inside a database transaction.
 * The written side is checked through tableToMeta and writeTableMeta, with the results read back.
 * Each test builds a fresh SQLite database, usually seeded by seedHostile, and compares tables
 * through column or dumpTables snapshots.
 */
#include "backup/metaFormat.h"
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "tests/backup/backupFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Runs sql on the shared query object and returns column "v" of every row as text, with "<NULL>"
// for nulls, so each query must alias its result as v. Parameters are cleared so none left from an
// earlier statement get bound, and the query is closed so the next caller can reuse it.
QStringList column(TestDb &db, const QString &sql)
{
    QStringList values;
    DbQuery &q = *db.ls->any_QY;
    q.setSql(sql);
    q.clearParams();
    q.execute();
    for (; !q.eof(); q.next())
        values << (q.isNull(QStringLiteral("v")) ? QStringLiteral("<NULL>") : q.asString(QStringLiteral("v")));
    q.close();
    return values;
}

QString load(TestDb &db, const QByteArray &bytes)
{
    // "test.txt" is the file name that appears in error messages; the returned table name is
    // ignored by the callers in ClassicFiles.
    return metaToTable(*db.ls->any_QY, decodeMetaBytes(bytes), backupTableList(), QStringLiteral("test.txt"));
}

// The bytes as they come from a file or a download, without a detour through text.
QString loadBytes(TestDb &db, QByteArray bytes)
{
    // The buffer reads the local copy of bytes, so it must outlive the reader. commit() runs only
    // if loadTableMeta returns; BadMetaFiles relies on an exception skipping it and leaving every
    // table as it was.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    MetaReader reader(buffer, QStringLiteral("test.txt"));
    DbConnection &connection = *db.ls->any_QY->connection();
    DbTransaction transaction(connection);
    const QString table = loadTableMeta(connection.database(), reader, backupTableList(), QStringLiteral("artefact"));
    transaction.commit();
    return table;
}

// Files written by the old rules: Windows-1252, no byte-order mark, CR LF, "^" for ",".
struct ClassicCase
{
    // Becomes the instance name through the lambda in INSTANTIATE_TEST_SUITE_P.
    const char *name;
    QByteArray file;
    // Result column v is compared in order with expected, so queries that expect several rows sort
    // them.
    const char *query;
    QStringList expected;
};

class ClassicFiles : public ::testing::TestWithParam<ClassicCase>
{
};

TEST_P(ClassicFiles, LoadAsTheOldRulesSay)
{
    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    const ClassicCase &c = GetParam();
    load(*db, c.file);
    EXPECT_EQ(column(*db, QString::fromUtf8(c.query)), c.expected);
}

// ToolsUpdateByKey: mode UPD 1 with key toolID gives tool 3 the new name and keeps its einheit,
// while key 99 matches no row and adds none. OldEscapes: \' becomes a quote, ^ a comma and \n a CR
// LF pair. A header without NEW or UPD, or with no data lines, leaves the table empty.
const ClassicCase classicCases[] = {
    {"UnitsExample", QByteArray("META einheiten NEW 0,einheit\r\n'kg'\r\n'Std.'\r\n"),
     "SELECT einheit AS v FROM einheiten ORDER BY einheit", {QStringLiteral("Std."), QStringLiteral("kg")}},
    {"Windows1252AndRepairedUtf8", QByteArray("META einheiten NEW 0,einheit\r\n'St\xfc" "ck'\r\n'Gr\xc3\xb6sse'\r\n'\x80'\r\n"),
     "SELECT einheit AS v FROM einheiten ORDER BY einheit",
     {QStringLiteral("Grösse"), QStringLiteral("Stück"), QStringLiteral("€")}},
    {"ToolsUpdateByKey", QByteArray("META tools UPD 1,toolID,name\r\n3,'Neu'\r\n99,'Niemand'\r\n"),
     "SELECT name || '/' || einheit AS v FROM tools ORDER BY toolID", {QStringLiteral("Neu/kg")}},
    {"OldEscapes", QByteArray("META sprachen NEW 0,sprache\r\n'O\\'Brien^ AG\\nZeile 2'\r\n"),
     "SELECT sprache AS v FROM sprachen", {QStringLiteral("O'Brien, AG\r\nZeile 2")}},
    {"LoneLfAndCrEndLines", QByteArray("META sprachen NEW 0,sprache\n'a'\r'b'\r\n"),
     "SELECT sprache AS v FROM sprachen ORDER BY sprache", {QStringLiteral("a"), QStringLiteral("b")}},
    {"HeaderWithoutModeEmptiesTable", QByteArray("META einheiten,einheit\r\n'kg'\r\n"),
     "SELECT einheit AS v FROM einheiten", {}},
    {"HeaderOnlyEmptiesTable", QByteArray("META toolsTypen NEW 0,toolTyp\r\n"), "SELECT toolTyp AS v FROM toolsTypen",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Meta, ClassicFiles, ::testing::ValuesIn(classicCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MetaFormat, WriterKeepsEveryValueOnOneLineAndReadsBackExactly)
{
    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    const std::string before = dumpTables(*db);
    // The documents' bytes travel in files of their own, not in the table's text.
    for (const QString &table : backupTables().mid(0, backupTables().size() - 1)) {
        const QString text = tableToMeta(*db->ls->any_QY, table);
        ASSERT_TRUE(text.startsWith(QChar(0xFEFF) + QStringLiteral("META ") + table + QStringLiteral(" NEW 0,")));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.last(), QString());
        for (const QString &line : lines)
            EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) << line.toStdString();
        EXPECT_EQ(metaToTable(*db->ls->any_QY, text, backupTableList(), table), table);
    }
    // Reloading each table with NEW 0 must leave the same content as before the loop.
    EXPECT_EQ(dumpTables(*db), before);
}

TEST(MetaFormat, ExactValueSpellings)
{
    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    // Amounts are written with every digit, NULL is written unquoted, and line breaks inside
    // quoted text become \r and \n escapes.
    const QString orders = tableToMeta(*db->ls->any_QY, QStringLiteral("auftraege"));
    // Neither rounded to 8 digits nor in exponent notation.
    EXPECT_TRUE(orders.contains(QStringLiteral(",999999999.99,1234567.85,NULL,"))) << orders.toStdString();
    EXPECT_TRUE(orders.contains(QStringLiteral("'2023-01-02 23:59:59'")));
    EXPECT_TRUE(orders.contains(QStringLiteral("'Zeile 1\\r\\nZeile 2\\nZeile 3\\rEnde'")));
    const QString docs = tableToMeta(*db->ls->any_QY, QStringLiteral("artefact"));
    // A binary column is written as the word BLOB, or NULL when empty; its bytes are not in the
    // text.
    EXPECT_TRUE(docs.contains(QStringLiteral("\r\n1,'PDF',7,'auftraege',BLOB\r\n"))) << docs.toStdString();
    EXPECT_TRUE(docs.contains(QStringLiteral("\r\n4,'PDF',7,'auftraege',NULL\r\n")));
    // The trailer END carries a count; the ExactEndCountWrong case shows a count that does not
    // match the rows read is refused.
    EXPECT_TRUE(docs.endsWith(QStringLiteral("END 4\r\n")));
}

// A value far longer than one read of the file, with multi-byte characters and line
// breaks across the read boundaries, reads back unchanged.
TEST(MetaFormat, LongValueAcrossReadBoundaries)
{
    auto source = builtDb(TestDb::Dialect::SQLite);
    QString big;
    // Chunks are added until the text reaches 700000 characters. Each chunk holds multi-byte
    // characters, a surrogate pair, CR LF, a comma, a quote and a backslash, so every escape falls
    // on read boundaries many times.
    for (int i = 0; big.size() < 700000; ++i)
        big += QStringLiteral("äöü€😀\r\n,'\\x") + QString::number(i);
    // The second row 'kurz' has 4 characters, so the length > 10 filter below finds only the long
    // row, and the count must be 2.
    source->exec(QStringLiteral("INSERT INTO einheiten (einheit) VALUES (:e), ('kurz')"), {QStringLiteral("e"), big});
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // writeTableMeta streams into the buffer; those bytes go to the second database unchanged.
    writeTableMeta(source->ls->any_QY->connection()->database(), QStringLiteral("einheiten"), out);

    auto target = builtDb(TestDb::Dialect::SQLite);
    loadBytes(*target, bytes);
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT einheit FROM einheiten WHERE length(einheit) > 10")).toString(), big);
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT COUNT(*) FROM einheiten")).toInt(), 2);
}

struct BadFile
{
    const char *name;
    QByteArray file;
    const char *message;
};

class BadMetaFiles : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(BadMetaFiles, RefusedWithMessage)
{
    auto db = builtDb(TestDb::Dialect::SQLite);
    seedHostile(*db);
    const std::string before = dumpTables(*db);
    try {
        // FAIL() is not an AppError, so a file that loads reaches the failure instead of the
        // catch.
        loadBytes(*db, GetParam().file);
        FAIL() << "loaded";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.message().toStdString();
    }
    // The snapshot must match whether or not an exception came, so nothing of a refused file stays
    // in the tables.
    EXPECT_EQ(dumpTables(*db), before);
}

// Files starting with the UTF-8 byte-order mark are read strictly: valid UTF-8, a closing quote on
// each value and an END line with the right count. Without it the old rules apply. The header word
// must be upper-case META, the table must be in backupTableList, column names are compared
// regardless of case, and a column list holding SQL fails as an unknown column.
const BadFile badFiles[] = {
    {"NotMeta", QByteArray("meta einheiten NEW 0,einheit\r\n"),
     "HTTP = test.txt\"meta einhe\"  keine META-DATEN Datei"},
    {"HtmlPage", QByteArray("<HTML><body>404</body>"), "HTTP = test.txt\"<HTML><bod\"  Datei nicht gefunden "},
    {"UnknownTable", QByteArray("META control NEW 0,key\r\n"), "Tabelle \"control\" unbekannt. Host = test.txt"},
    {"UnknownColumn", QByteArray("META einheiten NEW 0,einheit,preis\r\n"),
     "Datei test.txt, Zeile 1: Unbekannte Table = einheiten, Spalte \"preis\" gibt es nicht"},
    {"ColumnTwice", QByteArray("META einheiten NEW 0,einheit,EINHEIT\r\n"), "Spalte \"einheit\" doppelt"},
    {"ExactInvalidUtf8", QByteArray("\xEF\xBB\xBFMETA einheiten NEW 0,einheit\r\n'kg'\r\n'St\xFC" "ck'\r\nEND 2\r\n"),
     "Datei test.txt, Zeile 3: ungültige UTF-8-Zeichen"},
    {"ColumnThatIsSql", QByteArray("META einheiten NEW 0,einheit FROM einheiten; DROP TABLE kunden; --\r\n"),
     "Unbekannte Table = einheiten"},
    {"ExactWithoutEnd", QByteArray("\xEF\xBB\xBFMETA einheiten NEW 0,einheit\r\n'kg'\r\n"), "unvollständig"},
    {"ExactEndCountWrong", QByteArray("\xEF\xBB\xBFMETA einheiten NEW 0,einheit\r\n'kg'\r\nEND 2\r\n"),
     "unvollständig"},
    // The database refuses a row: what failed and what to do in German, the database's own words after it.
    {"DuplicateRow", QByteArray("META einheiten NEW 0,einheit\r\n'kg'\r\n'kg'\r\n"),
     "Ein Eintrag mit diesem Schlüssel existiert bereits. Bitte wählen Sie einen anderen Namen. "
     "(Meldung der Datenbank: UNIQUE constraint failed: einheiten.einheit)"},
    {"ExactOpenQuote", QByteArray("\xEF\xBB\xBFMETA einheiten NEW 0,einheit\r\n'kg\r\nEND 1\r\n"),
     "schliessendes Anführungszeichen"},
};

INSTANTIATE_TEST_SUITE_P(Meta, BadMetaFiles, ::testing::ValuesIn(badFiles),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
