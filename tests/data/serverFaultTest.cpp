/*
 * Runs a Tdm MySQL session against a private server that the tests restart, freeze and thaw, and
 * checks that every save either lands or fails with an AppError, never half. One server serves the
 * whole suite. Each test gets a fresh Tdm with a local SQLite file in a temporary directory, a
 * 2-second timeout, its queries rebound to the MySQL connection and freshly reset tables.
 * saveCustomer writes through the session's shared query, customersOnServer reads through a
 * separate connection so it sees only what the server holds, and refusal turns a thrown AppError
 * into its message.
 */
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "data/uniHelper.h"
#include "core/appError.h"
#include "tests/support/privateMysql.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// A cloud session on a server of its own, which the tests restart and freeze.
class MysqlServerFaults : public ::testing::Test
{
protected:
    // Started once for all tests in the suite and shared by them.
    static void SetUpTestSuite() { server = new PrivateMysql; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        dm = std::make_unique<Tdm>(dir.filePath(QStringLiteral("lokal.sqlite3")));
        DbConnection *c = dm->MYSQL_UniConnection;
        // The short timeout lets a frozen server turn into an error quickly.
        c->setTimeoutSeconds(2);
        server->configure(*c);
        c->connect();
        // The queries must point at the MySQL connection before the reset runs through any_QY.
        rebindQueries(c, *dm);
        // Empties the tables, so each test starts without customers.
        resetTables(*dm->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    }

    void saveCustomer(const QString &name, const QString &adresse = QString())
    {
        DbQuery &q = *dm->any_QY;
        q.setSql(QStringLiteral("INSERT INTO kunden(name, adresse, adminOwner, adminGruppe) "
                                "VALUES(:n, :a, 'gast', 'sys1')"));
        // Clears the parameters left from earlier uses of the shared query.
        q.clearParams();
        q.setString(QStringLiteral("n"), name);
        q.setString(QStringLiteral("a"), adresse);
        q.execute();
    }

    // What another session finds on the server.
    QStringList customersOnServer()
    {
        // A separate connection, so the result does not depend on the session under test.
        DbConnection other(DbConnection::Kind::MySQL, QStringLiteral("faultsCheck"));
        server->configure(other);
        DbQuery q(QStringLiteral("check"), &other);
        q.setSql(QStringLiteral("SELECT name FROM kunden ORDER BY name"));
        q.execute();
        QStringList names;
        for (bool ok = q.first(); ok; ok = q.next())
            names << q.asString(QStringLiteral("name"));
        return names;
    }

    // Returns an empty string when no AppError is thrown; any other exception propagates.
    static QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    }

    static PrivateMysql *server;
    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;
};

// Set in SetUpTestSuite and reset to null in TearDownTestSuite.
PrivateMysql *MysqlServerFaults::server = nullptr;

TEST_F(MysqlServerFaults, TooLongTextIsRefusedNotCut)
{
    // The server itself is not strict; the session is.
    const QString address = QStringLiteral("Bahnhofstrasse 1\n") + QString(10000, QLatin1Char('x')) +
                            QStringLiteral("\n8000 Zürich");
    // The address is over 10000 characters.
    const QString message = refusal([&]() { saveCustomer(QStringLiteral("Lang"), address); });
    EXPECT_TRUE(message.contains(QStringLiteral("länger, als das Feld fassen kann"))) << message.toStdString();
    // The refusal must leave no row at all, not a cut-down one.
    EXPECT_TRUE(customersOnServer().isEmpty());
}

TEST_F(MysqlServerFaults, SavesAgainAfterServerRestart)
{
    saveCustomer(QStringLiteral("A vorher"));
    // Each restart drops the session's connection; the save after it must still succeed.
    server->restart();
    saveCustomer(QStringLiteral("B nach Neustart"));
    server->restart();
    {
        DbTransaction t(*dm->MYSQL_UniConnection);
        saveCustomer(QStringLiteral("C in Transaktion"));
        t.commit();
    }
    server->restart();
    DbQuery &list = *dm->kunden_QY_MYSQL;
    list.clearParams();
    list.setString(QStringLiteral("user"), QStringLiteral("gast"));
    // The list query is bound to the user that saveCustomer writes as, so it sees all three rows.
    list.open();
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_EQ(customersOnServer(),
              (QStringList{QStringLiteral("A vorher"), QStringLiteral("B nach Neustart"), QStringLiteral("C in Transaktion")}));
}

// A transaction whose start travels with its first statement: a server restart before
// that request is survived (nothing of it can have been applied), one after it refuses
// the transaction and leaves none of its rows.
TEST_F(MysqlServerFaults, TransactionStartedWithItsFirstStatementAfterRestart)
{
    DbConnection *c = dm->MYSQL_UniConnection;
    saveCustomer(QStringLiteral("A vorher"));
    server->restart();
    {
        DbTransaction t(*c, true);
        saveCustomer(QStringLiteral("B erste"));
        saveCustomer(QStringLiteral("C zweite"));
        t.commit();
    }
    // The restart falls between two statements of one transaction.
    const QString refused = refusal([&]() {
        DbTransaction t(*c, true);
        saveCustomer(QStringLiteral("D vor Neustart"));
        server->restart();
        saveCustomer(QStringLiteral("E nach Neustart"));
        t.commit();
    });
    EXPECT_FALSE(refused.isEmpty()) << "a transaction cut in two must not report success";
    // No transaction is left open, so the next save stands alone and is kept.
    EXPECT_FALSE(c->inTransaction());
    saveCustomer(QStringLiteral("F danach"));
    EXPECT_EQ(customersOnServer(), (QStringList{QStringLiteral("A vorher"), QStringLiteral("B erste"),
                                                QStringLiteral("C zweite"), QStringLiteral("F danach")}));
}

TEST_F(MysqlServerFaults, FrozenServerEndsInAMessageThenWorksAgain)
{
    saveCustomer(QStringLiteral("A vorher"));
    // A frozen server does not answer, so the save runs into the 2-second timeout.
    server->freeze();
    const QString single = refusal([this]() { saveCustomer(QStringLiteral("B eingefroren")); });
    EXPECT_FALSE(single.isEmpty()) << "a save on a frozen server must not report success";
    EXPECT_TRUE(single.contains(QStringLiteral("Datenbankserver"))) << single.toStdString();
    // A transaction on the frozen server must also fail and must not leave the connection inside a
    // transaction.
    const QString inTransaction = refusal([this]() {
        DbTransaction t(*dm->MYSQL_UniConnection);
        saveCustomer(QStringLiteral("C eingefroren"));
        t.commit();
    });
    EXPECT_FALSE(inTransaction.isEmpty());
    EXPECT_FALSE(dm->MYSQL_UniConnection->inTransaction());
    server->thaw();
    // The short time-out only served to see the freeze; a thawed server on a busy
    // machine may need longer than it for the new session.
    dm->MYSQL_UniConnection->setTimeoutSeconds(10);
    saveCustomer(QStringLiteral("D danach"));
    const QStringList names = customersOnServer();
    EXPECT_TRUE(names.contains(QStringLiteral("A vorher")));
    EXPECT_TRUE(names.contains(QStringLiteral("D danach")));
    // The refused transaction must leave nothing on the server after the thaw.
    EXPECT_FALSE(names.contains(QStringLiteral("C eingefroren"))) << "a refused transaction left a row";
}

} // namespace
