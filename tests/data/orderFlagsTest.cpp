/*
 * Checks the clauses that set and clear an order flag: the exact text for a plain user name, then,
 * in each dialect and for user names that hold quotes, a backslash or SQL text, that updateOrder
 * stores the name as data and leaves the customers table in place, that the done list still finds
 * the order, and that an order ID carrying extra SQL is rejected with AppError.
 */
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/orderFlags.h"
#include "data/schema.h"
#include "tests/support/testDb.h"
#include "core/appError.h"

#include <gtest/gtest.h>

namespace {

TEST(FlagClauses, TextAsSpecifiedForPlainNames)
{
    TestDb db(TestDb::Dialect::SQLite, QStringLiteral("anna"));
    // Setting a flag also writes today's date and the user's name into the Am and Von columns;
    // clearing writes 0, NULL and an empty name. Both clauses end with a space.
    EXPECT_EQ(flagSetClause(*db.ls, QStringLiteral("rechnungVerschickt")),
              QStringLiteral("rechnungVerschickt = 1, rechnungVerschicktAm = CURRENT_DATE, rechnungVerschicktVon = 'anna' "));
    EXPECT_EQ(flagClearClause(*db.ls, QStringLiteral("auftragErledigt")),
              QStringLiteral("auftragErledigt = 0, auftragErledigtAm = NULL, auftragErledigtVon = '' "));
}

// A user whose name holds a quote works like any other, and a hostile name stays text.
class QuotedUser : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, const char *>>
{
};

TEST_P(QuotedUser, OwnsRowsAndSetsFlags)
{
    // Each of the three names runs in both dialects, and the group name holds a quote as well.
    const auto [dialect, rawName] = GetParam();
    const QString name = QString::fromUtf8(rawName);
    TestDb db(dialect, name, QStringLiteral("g'1"));
    DB_Build(*db.ls->any_QY, name, QStringLiteral("g'1"));
    db.exec(QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, adminOwner, adminGruppe) VALUES('A', :k, :u, :g)"),
            {QStringLiteral("k"), QStringLiteral("O'Brien"), QStringLiteral("u"), name, QStringLiteral("g"),
             QStringLiteral("g'1")});
    const QString id = db.scalar(QStringLiteral("select max(auftragID) from auftraege")).toString();
    updateOrder(*db.ls, flagSetClause(*db.ls, QStringLiteral("auftragErledigt")), id);
    EXPECT_EQ(db.scalar(QStringLiteral("select auftragErledigtVon from auftraege")).toString(), name);
    EXPECT_EQ(db.scalar(QStringLiteral("select auftragErledigtAm from auftraege")).toDate(), QDate::currentDate());

    DbQuery &list = *db.ls->auftraegeVerwaltenErledigte_QY;
    list.setString(QStringLiteral("user"), name);
    list.execute();
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from benutzer where user = :u"), {QStringLiteral("u"), name}).toInt(), 1);
    // No customer was ever inserted, so a count of 0 shows that the table still exists after the
    // name holding DROP TABLE was used.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from kunden")).toInt(), 0);  // still there

    updateOrder(*db.ls, flagClearClause(*db.ls, QStringLiteral("auftragErledigt")), id);
    EXPECT_EQ(db.scalar(QStringLiteral("select auftragErledigt from auftraege")).toInt(), 0);
    // An ID with appended SQL must raise AppError.
    EXPECT_THROW(updateOrder(*db.ls, flagClearClause(*db.ls, QStringLiteral("auftragErledigt")), id + QStringLiteral(" or 1=1")),
                 AppError);
}

INSTANTIATE_TEST_SUITE_P(Names, QuotedUser,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::Values("a'b", "x'); DROP TABLE kunden; --", "back\\slash'")),
                         [](const auto &info) {
                             // The instance name is the dialect plus the index of the parameter,
                             // since the raw names contain characters gtest does not allow in
                             // names.
                             return std::string(dialectName(std::get<0>(info.param))) + "_" +
                                    std::to_string(info.index);
                         });

} // namespace
