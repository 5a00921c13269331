/*
 * Checks TmyControl, a key-value store kept in a control table reached through the data module's
 * control query. The fixture gives each test a fresh database, on which a first store finds its
 * table ready and the SQLite file present. Values are written with put and read with get against a
 * typed default, and put reports a write the database refuses. With MySQL as the business
 * database, the control table stays on the local SQLite connection.
 */
#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "data/uniHelper.h"
#include "tests/support/testDb.h"
#include "core/appError.h"

#include <gtest/gtest.h>

namespace {

class ControlStore : public ::testing::Test
{
protected:
    TestDb db;
    // Built from the control query of db, which is declared first and so constructed first.
    TmyControl control{db.dm->controlDB_QY};
};

TEST_F(ControlStore, FreshFileGetsTableAndDefaults)
{
    EXPECT_TRUE(control.tabelOK());
    EXPECT_EQ(control.controlDBName(), QStringLiteral("control"));
    EXPECT_TRUE(QFile::exists(db.sqliteFile()));
    // A missing key yields the default, and testKey reports it absent.
    EXPECT_EQ(control.get(QStringLiteral("user"), "gast"), QStringLiteral("gast"));
    EXPECT_FALSE(control.get(QStringLiteral("cloudDB"), false));
    EXPECT_EQ(control.get(QStringLiteral("zahl"), 7), 7);
    EXPECT_FALSE(control.testKey(QStringLiteral("user")));
    // A second store on the same file finds the table.
    TmyControl again(db.dm->controlDB_QY);
    EXPECT_TRUE(again.tabelOK());
}

TEST_F(ControlStore, ValuesRoundTripByType)
{
    control.put(QStringLiteral("user"), QStringLiteral("anna"));
    control.put(QStringLiteral("zahl"), 42);
    control.put(QStringLiteral("cloudDB"), true);
    // Putting an existing key replaces its value rather than adding a row, so four puts leave
    // three rows.
    control.put(QStringLiteral("user"), QStringLiteral("bert"));
    EXPECT_EQ(control.get(QStringLiteral("user"), "gast"), QStringLiteral("bert"));
    EXPECT_EQ(control.get(QStringLiteral("zahl"), 0), 42);
    EXPECT_TRUE(control.get(QStringLiteral("cloudDB"), false));
    // A boolean true is stored as the text "1", which a text read gets back.
    EXPECT_EQ(control.get(QStringLiteral("cloudDB"), "x"), QStringLiteral("1"));
    EXPECT_TRUE(control.testKey(QStringLiteral("zahl")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from control")).toInt(), 3);
}

// A write the database refuses (full disk, locked file) must not look stored.
TEST_F(ControlStore, RefusedWriteIsReportedAndKeepsTheOldValue)
{
    ASSERT_TRUE(control.put(QStringLiteral("cloudDB"), false));
    // With query_only set, the database refuses every write.
    db.exec(QStringLiteral("PRAGMA query_only = ON"));
    EXPECT_FALSE(control.put(QStringLiteral("cloudDB"), true));
    // The stored false survives, although the default asked for is true.
    EXPECT_FALSE(control.get(QStringLiteral("cloudDB"), true));
    // Putting the value it already holds writes nothing and succeeds.
    EXPECT_TRUE(control.put(QStringLiteral("cloudDB"), false));
    db.exec(QStringLiteral("PRAGMA query_only = OFF"));
}

struct BoolCase
{
    const char *stored;
    bool def;
    bool expected;
};

class ControlStoreBool : public ControlStore, public ::testing::WithParamInterface<BoolCase>
{
};

TEST_P(ControlStoreBool, OnlyOneIsTrueAndEmptyIsDefault)
{
    control.put(QStringLiteral("flag"), QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(control.get(QStringLiteral("flag"), GetParam().def), GetParam().expected);
}

// Only the text "1" reads as true; "true" and "yes" read as false, and only an empty value falls
// back to the default.
INSTANTIATE_TEST_SUITE_P(Values, ControlStoreBool,
                         ::testing::Values(BoolCase{"1", false, true}, BoolCase{"0", true, false},
                                           BoolCase{"true", true, false}, BoolCase{"yes", true, false},
                                           BoolCase{"", true, true}, BoolCase{"", false, false}));

TEST_F(ControlStore, QuotesAreStoredNotExecuted)
{
    control.put(QStringLiteral("user"), QStringLiteral("a'b"));
    // Quotes in both key and value must be stored literally; the DROP text stays plain data.
    control.put(QStringLiteral("it's"), QStringLiteral("x'); DROP TABLE control; --"));
    EXPECT_EQ(control.get(QStringLiteral("user"), "gast"), QStringLiteral("a'b"));
    EXPECT_EQ(control.get(QStringLiteral("it's"), ""), QStringLiteral("x'); DROP TABLE control; --"));
    EXPECT_TRUE(control.testKey(QStringLiteral("user")));
}

TEST_F(ControlStore, NonNumericIntegerIsAnError)
{
    control.put(QStringLiteral("zahl"), QStringLiteral("abc"));
    // An integer read of a non-numeric value throws instead of returning the default.
    EXPECT_THROW(control.get(QStringLiteral("zahl"), 1), AppError);
}

TEST(ControlStoreMysql, StaysLocalWhenBusinessDataMovesToTheCloud)
{
    TestDb db(TestDb::Dialect::MySQL);
    // The business query runs on the MySQL connection while the control query stays on SQLite.
    EXPECT_EQ(db.dm->any_QY->connection(), db.dm->MYSQL_UniConnection);
    EXPECT_EQ(db.dm->controlDB_QY->connection(), db.dm->SQLite_UniConnection);
    TmyControl control(db.dm->controlDB_QY);
    control.put(QStringLiteral("cloudDB"), true);
    // Back on the local file, the value is there.
    DbQuery probe(QStringLiteral("probe"), db.dm->SQLite_UniConnection);
    probe.setSql(QStringLiteral("select wert from control where schluessel = 'cloudDB'"));
    probe.execute();
    EXPECT_EQ(probe.asString(QStringLiteral("wert")), QStringLiteral("1"));
    // The control table does not exist on the business connection, so querying it there throws.
    EXPECT_THROW(db.exec(QStringLiteral("select * from control")), AppError);
}

} // namespace
