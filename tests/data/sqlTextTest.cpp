/*
 * Checks how splitSqlStatements cuts a script into statements and how sqlQuote escapes text for
 * each dialect. Each SplitCase gives a script, its dialect, the expected statement texts with
 * named parameters replaced by ?, and all parameter names in order of appearance. The cases show
 * that quoted text and comments keep their semicolons and colons, that empty statements are
 * dropped, and that MySQL treats a backslash as an escape.
 */
#include "data/sqlText.h"

#include <gtest/gtest.h>

namespace {

// One script, split under the given dialect.
struct SplitCase
{
    const char *name;
    SqlDialect dialect;
    const char *sql;
    // Statement texts as expected after trimming, with ? in place of each parameter.
    std::vector<const char *> statements;
    std::vector<const char *> params;  // of all statements, in order
};

class SplitSql : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitSql, StatementsAndParameters)
{
    const SplitCase &c = GetParam();
    const auto out = splitSqlStatements(QString::fromUtf8(c.sql), c.dialect);
    // Stops the test here if the count differs, so indexing c.statements below stays in range.
    ASSERT_EQ(out.size(), int(c.statements.size()));
    QStringList params;
    for (int i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].text, QString::fromUtf8(c.statements[i]));
        // Names are joined across statements. In InsertThenId, F0 comes from the first statement
        // and the second statement adds none.
        params += out[i].paramNames;
    }
    QStringList expected;
    for (const char *p : c.params)
        expected << QString::fromUtf8(p);
    EXPECT_EQ(params, expected);
}

// A parameter used twice is listed twice, matching its two ? marks.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSql,
    ::testing::Values(
        SplitCase{"InsertThenId", SqlDialect::SQLite, "INSERT INTO t(a) values(:F0) ; SELECT last_insert_rowid() as id",
                  {"INSERT INTO t(a) values(?)", "SELECT last_insert_rowid() as id"}, {"F0"}},
        SplitCase{"SemicolonInValue", SqlDialect::SQLite, "insert into t values('a;b'); select 1",
                  {"insert into t values('a;b')", "select 1"}, {}},
        SplitCase{"DoubledQuote", SqlDialect::SQLite, "select 'O''Brien; :x' from t where a = :a",
                  {"select 'O''Brien; :x' from t where a = ?"}, {"a"}},
        SplitCase{"TimeLiteralIsNoParameter", SqlDialect::SQLite, "CREATE TABLE t (x TIME DEFAULT '00:00:00')",
                  {"CREATE TABLE t (x TIME DEFAULT '00:00:00')"}, {}},
        SplitCase{"RepeatedParameter", SqlDialect::MySQL, "select * from t where a = :user or b = :user",
                  {"select * from t where a = ? or b = ?"}, {"user", "user"}},
        SplitCase{"MysqlBackslashEscape", SqlDialect::MySQL, "select 'it\\'s; :no', CONCAT('a\\n', :p); select 2",
                  {"select 'it\\'s; :no', CONCAT('a\\n', ?)", "select 2"}, {"p"}},
        SplitCase{"DoubleQuotedFormat", SqlDialect::SQLite, "select printf(\"%.2f;\", total) from t",
                  {"select printf(\"%.2f;\", total) from t"}, {}},
        SplitCase{"CommentsKeepTheirSemicolons", SqlDialect::SQLite, "select 1 -- a; b\n; /* c; :d */ select 2",
                  {"select 1 -- a; b", "/* c; :d */ select 2"}, {}},
        SplitCase{"TrailingSemicolonAndBlanks", SqlDialect::SQLite, "select * from mandant;  ;\n",
                  {"select * from mandant"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// SQLite doubles only the quote. MySQL doubles the backslash as well: a\'b becomes 'a\\''b' there
// and 'a\''b' on SQLite.
TEST(SqlQuote, EscapesQuotesPerDialect)
{
    EXPECT_EQ(sqlQuote(QStringLiteral("O'Brien"), SqlDialect::SQLite), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(sqlQuote(QStringLiteral("a\\'b"), SqlDialect::MySQL), QStringLiteral("'a\\\\''b'"));
    EXPECT_EQ(sqlQuote(QStringLiteral("a\\'b"), SqlDialect::SQLite), QStringLiteral("'a\\''b'"));
}

} // namespace
