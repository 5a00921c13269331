/*
 * Checks on SQLite and MySQL that insertFromValues and updateFromValues build statements whose
 * values are bound as F0, F1, ... in column order, and that these statements run. The schema is
 * built first and ten kunden columns are inserted. The update is then keyed by the current row of
 * a second query on the same table.
 */
#include "data/columnValues.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/testDb.h"

#include <gtest/gtest.h>

namespace {

// Parameterised by dialect, so the same statements are checked against each database.
class ColumnValuesStatement : public ::testing::TestWithParam<TestDb::Dialect>
{
};

// Ten values are bound as F0..F9 in the order of their columns; a change keyed by the
// current row of a query ends in the key condition K1.
TEST_P(ColumnValuesStatement, TenColumnsGiveF0ToF9AndTheUpdateK1)
{
    TestDb db(GetParam());
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    const QStringList columns = {QStringLiteral("name"),       QStringLiteral("adresse"),
                                 QStringLiteral("telefon"),    QStringLiteral("anredeText"),
                                 QStringLiteral("endText"),    QStringLiteral("grussText"),
                                 QStringLiteral("email"),      QStringLiteral("info"),
                                 QStringLiteral("adminOwner"), QStringLiteral("adminGruppe")};
    QStringList values;
    // Every value carries an apostrophe, so the statements only work with values bound rather than
    // spliced into the SQL text.
    for (const QString &c : columns)
        values << c + QStringLiteral("'1");
    DbQuery &any = *db.ls->any_QY;
    insertFromValues(any, QStringLiteral("INSERT INTO kunden"), columns, values);
    EXPECT_EQ(any.sql(), QStringLiteral("INSERT INTO kunden(") + columns.join(QLatin1Char(',')) +
                             QStringLiteral(") values(:F0,:F1,:F2,:F3,:F4,:F5,:F6,:F7,:F8,:F9) "));

    DbQuery &row = *db.ls->any_QYUpdate;
    // The update takes its key from this query's current row, so the query must be executed before
    // the call.
    row.setSql(QStringLiteral("select * from kunden"));
    row.execute();
    for (QString &v : values)
        v.replace(QStringLiteral("'1"), QStringLiteral("'2"));
    updateFromValues(any, QStringLiteral("UPDATE kunden set "), QString(), columns, values, &row,
                     QStringLiteral("kundenID"));
    EXPECT_TRUE(any.sql().startsWith(QStringLiteral("UPDATE kunden set  name = :F0,adresse = :F1,")))
        << any.sql().toStdString();
    EXPECT_TRUE(any.sql().endsWith(QStringLiteral("adminGruppe = :F9  WHERE kundenID = :K1")))
        << any.sql().toStdString();
    // Reading grussText'2 back shows the update ran with its bound values, not only that its text
    // was built.
    EXPECT_EQ(db.scalar(QStringLiteral("select grussText from kunden")).toString(),
              QStringLiteral("grussText'2"));
}

INSTANTIATE_TEST_SUITE_P(Dialects, ColumnValuesStatement,
                         ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
