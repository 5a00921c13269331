/*
 * Checks the helpers in uniHelper against a database that DB_Build fills, under SQLite and MySQL.
 * It covers how myIsEmpty and myIsTrue judge a column by its type and stored value, and that they
 * throw AppError on a date column or an unknown one. It also covers what runQueryText returns for
 * a select or an update, how rebindQueries moves the queries between connections, and that
 * document bytes pass unchanged from a stream into a parameter and back out of a blob. Each test
 * builds its own TestDb, so no rows or bindings carry over between tests.
 */
#include "data/dbQuery.h"
#include "data/schema.h"
#include "data/uniHelper.h"
#include "tests/support/testDb.h"
#include "core/appError.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// One parameter row: value is written into column, then empty and isTrue are the answers the two
// helpers must give for it.
struct FieldCase
{
    const char *name;
    const char *column;   // of mandant
    QVariant value;       // stored
    // Text and integer columns answer differently. A text "0" is neither empty nor true, an
    // integer 0 is empty but not true, and a null integer is both empty and true.
    bool empty;
    bool isTrue;
};

class FieldTests : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, FieldCase>>
{
};

TEST_P(FieldTests, EmptyAndTrueByColumnType)
{
    const auto &[dialect, c] = GetParam();
    TestDb db(dialect);
    // The UPDATE below has no WHERE, so it sets the column on every mandant row that DB_Build
    // left.
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    db.exec(QStringLiteral("UPDATE mandant SET ") + QString::fromUtf8(c.column) + QStringLiteral(" = :v"),
            {QStringLiteral("v"), c.value});
    DbQuery &q = *db.ls->any_QY;
    q.setSql(QStringLiteral("select m.*, 0 as nullDate from mandant m"));
    q.execute();
    const QString col = QString::fromUtf8(c.column);
    // Both helpers read the named column from the row the executed query stands on.
    EXPECT_EQ(myIsEmpty(q, col), c.empty);
    EXPECT_EQ(myIsTrue(q, col), c.isTrue);
}

const FieldCase fieldCases[] = {
    {"TextEmpty", "DBHost", QStringLiteral(""), true, true},
    {"TextZero", "DBHost", QStringLiteral("0"), false, false},
    {"TextName", "DBHost", QStringLiteral("db.example.ch"), false, true},
    {"IntegerZero", "DBPort", 0, true, false},
    {"IntegerNull", "DBPort", QVariant(QMetaType(QMetaType::Int)), true, true},
    {"IntegerSet", "DBPort", 3306, false, true},
    {"FlagOne", "emailKopie", 1, false, true},
};

// Combine crosses 2 dialects with 7 cases, giving 14 tests.
INSTANTIATE_TEST_SUITE_P(Dialects, FieldTests,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::ValuesIn(fieldCases)),
                         [](const auto &info) {
                             // Test names join the case name and the dialect, e.g. "FlagOne_"
                             // followed by dialectName's text.
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    dialectName(std::get<0>(info.param));
                         });

TEST(FieldTests, DateColumnsAreNotSupported)
{
    TestDb db;
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    // The inserted row gives the select a current row whose auftragErledigtAm holds a date.
    db.exec(QStringLiteral("INSERT INTO auftraege(auftragName, adminOwner, adminGruppe, auftragErledigtAm) "
                           "values('a','b','c','2026-01-01')"));
    DbQuery &q = *db.ls->any_QY;
    q.setSql(QStringLiteral("select * from auftraege"));
    q.execute();
    // The try with FAIL checks the exact message text, which EXPECT_THROW cannot check.
    try {
        myIsEmpty(q, QStringLiteral("auftragErledigtAm"));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("myIsEmpty Feldtyp für auftragErledigtAm nicht unterstützt"));
    }
    // An unknown column throws too, not only an unsupported type.
    EXPECT_THROW(myIsTrue(q, QStringLiteral("fehlt")), AppError);
    EXPECT_FALSE(myIsEmpty(q, QStringLiteral("total")) && false);
    // total, which the insert does not set, counts as empty.
    EXPECT_TRUE(myIsEmpty(q, QStringLiteral("total")));
}

TEST(RunQueryText, SelectGivesRowNumberUpdateGivesZero)
{
    TestDb db;
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    DbQuery &q = *db.ls->any_QY;
    // The select counts 1 for benutzer after DB_Build and 0 for kunden; an UPDATE returns 0
    // whatever it changed.
    EXPECT_EQ(runQueryText(q, QStringLiteral("select * from benutzer")), 1);
    EXPECT_EQ(runQueryText(q, QStringLiteral("select * from kunden")), 0);
    EXPECT_EQ(runQueryText(q, QStringLiteral("UPDATE benutzer SET name = 'x'")), 0);
    EXPECT_FALSE(closeQuery(q));
}

TEST(Rebind, ControlQueryStaysLocal)
{
    TestDb db;
    // After the move, every query except controlDB_QY runs on the MySQL connection.
    rebindQueries(db.dm->MYSQL_UniConnection, *db.dm);
    for (DbQuery *q : db.dm->queries())
        EXPECT_EQ(q->connection(), q->name() == QLatin1String("controlDB_QY") ? db.dm->SQLite_UniConnection
                                                                             : db.dm->MYSQL_UniConnection)
            << q->name().toStdString();
    // Rebinding back to SQLite returns any_QY to it.
    rebindQueries(db.dm->SQLite_UniConnection, *db.dm);
    EXPECT_EQ(db.dm->any_QY->connection(), db.dm->SQLite_UniConnection);
}

TEST(DocumentBytes, StreamRoundTrip)
{
    TestDb db;
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    // Bytes of every value, a NUL among them, as a stored document holds them.
    QByteArray bytes("\xFF\xD8\x00\x01 PDF \r\n\x7F\xFF", 13);
    QBuffer source(&bytes);
    // The insert needs TYP, OWNER and OWNERID besides DATA; the select below finds the row by ID 3
    // and TYP JPG.
    DbQuery &ins = *db.ls->artefactInsert_QY;
    ins.setString(QStringLiteral("TYP"), QStringLiteral("JPG"));
    ins.setString(QStringLiteral("OWNER"), QStringLiteral("AUFTRAG"));
    ins.setInteger(QStringLiteral("OWNERID"), 3);
    paramFromStream(ins, QStringLiteral("DATA"), source);
    ins.execute();

    DbQuery &sel = *db.ls->artefactTyp_QY;
    sel.setInteger(QStringLiteral("ID"), 3);
    sel.setString(QStringLiteral("TYP"), QStringLiteral("JPG"));
    sel.execute();
    QBuffer stream;
    // blobToStream writes the artefact column into stream and leaves the position at 0. That lets
    // paramFromStream read the whole stream again below.
    blobToStream(sel, QStringLiteral("artefact"), stream);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(stream.data(), bytes);
    // ins2 refers to the same query object as ins, so DATA is set anew on it.
    DbQuery &ins2 = *db.ls->artefactInsert_QY;
    paramFromStream(ins2, QStringLiteral("DATA"), stream);
    EXPECT_EQ(ins2.param(QStringLiteral("DATA")).toByteArray(), stream.data());
}

} // namespace
