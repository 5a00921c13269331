#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "tests/app/shellFixture.h"
#include "tests/support/mysqlWire.h"
#include "gui/ui/confirmDialog.h"

#include <QPushButton>

#include <cstdio>

namespace {

class CloudSwitch : public ShellTest
{
protected:
    // Writes the cloud account into the session user's company row (local database).
    void setAccount(const QString &host, int port, const QString &name, const QString &user, const QString &password)
    {
        DbQuery &q = *w->lokal_Settings().any_QY;
        q.close();
        q.setSql(QStringLiteral("UPDATE mandant SET DBHost = :h, DBPort = :p, DBName = :n, DBUser = :u, "
                                "DBPasswort = :w WHERE user = :user"));
        q.clearParams();
        q.setString(QStringLiteral("h"), host);
        q.setInteger(QStringLiteral("p"), port);
        q.setString(QStringLiteral("n"), name);
        q.setString(QStringLiteral("u"), user);
        q.setString(QStringLiteral("w"), password);
        q.setString(QStringLiteral("user"), w->lokal_Settings().user);
        q.execute();
        q.close();
    }
    void setAccount(const TestMysqlDatabase &db, const QString &password)
    {
        setAccount(db.host, db.port, db.database, db.user, password);
    }

    // Every query but the control store's follows the database choice.
    void expectAllBoundTo(DbConnection *c)
    {
        for (DbQuery *q : dm->queries()) {
            if (q == dm->controlDB_QY)
                EXPECT_EQ(q->connection(), dm->SQLite_UniConnection) << "control store stays local";
            else
                EXPECT_EQ(q->connection(), c) << q->name().toStdString();
        }
    }

    // storedChoice: "1" when the cloud was chosen but could not be reached, which keeps
    // the choice for the next start.
    void expectLocal(const char *storedChoice = "0")
    {
        const Tlokal_settings &ls = w->lokal_Settings();
        EXPECT_FALSE(ls.weAreInCloud);
        EXPECT_EQ(control(QStringLiteral("cloudDB")), QLatin1String(storedChoice));
        EXPECT_EQ(w->cloudUnreachable(), qstrcmp(storedChoice, "1") == 0);
        EXPECT_EQ(w->databaseImageIndex(), 14);
        EXPECT_EQ(ls.kunden_QY, dm->kunden_QY_SQLite);
        EXPECT_EQ(ls.auftragItem_QY, dm->auftragItem_QY_SQLite);
        expectAllBoundTo(dm->SQLite_UniConnection);
    }

    void switchOnce()
    {
        ConfirmDialog::setAutoAnswer(true);
        w->database_LokalCloud_BT->click();
        ConfirmDialog::setAutoAnswer(std::nullopt);
    }
};

TEST_F(CloudSwitch, SwitchNeedsConfirmation)
{
    ConfirmDialog::setAutoAnswer(false);
    w->database_LokalCloud_BT->click();
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{QStringLiteral("Bestätigen|Wollen Sie wirklich Lokal/Cloud wechseln?")});
    expectLocal();
}

TEST_F(CloudSwitch, IncompleteAccountStaysLocalAndClearsTheSwitch)
{
    // Every field but the password: the cloud is not even tried.
    setAccount(QStringLiteral("127.0.0.1"), 3306, QStringLiteral("db"), QStringLiteral("u"), QString());
    w->controlDB().put(QStringLiteral("cloudDB"), true);
    startWindow();
    expectLocal();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

TEST_F(CloudSwitch, ZeroPortCountsAsEmpty)
{
    setAccount(QStringLiteral("127.0.0.1"), 0, QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw"));
    switchOnce();
    expectLocal();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CloudSwitch, UnreachableServerFallsBackLocalWithMessage)
{
    // A port nobody listens on: the connection is refused at once.
    setAccount(QStringLiteral("127.0.0.1"), 1, QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw"));
    switchOnce();
    expectLocal("1");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cloud-Datenbank nicht erreichbar: "))) << messages[0].toStdString();
    EXPECT_GT(messages[0].size(), QStringLiteral("Cloud-Datenbank nicht erreichbar: ").size());
    // Still usable locally.
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_EQ(w->lokal_Settings().mandant_QY->asString(QStringLiteral("user")), QStringLiteral("gast"));
}

TEST_F(CloudSwitch, MysqlSwitchToCloudAndBack)
{
    TestMysqlDatabase cloudDb;
    setAccount(cloudDb, cloudDb.password);

    switchOnce();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    Tlokal_settings &ls = w->lokal_Settings();
    EXPECT_TRUE(ls.weAreInCloud);
    EXPECT_EQ(control(QStringLiteral("cloudDB")), QStringLiteral("1"));
    EXPECT_EQ(w->databaseImageIndex(), 13);
    EXPECT_EQ(ls.kunden_QY, dm->kunden_QY_MYSQL);
    EXPECT_EQ(ls.auftraegeVerwaltenAlle_QY, dm->auftraegeVerwalten_Alle_QY_MYSQL);
    EXPECT_EQ(ls.auftragItem_QY, dm->auftragItem_QY_MYSQL);
    expectAllBoundTo(dm->MYSQL_UniConnection);
    EXPECT_TRUE(dm->MYSQL_UniConnection->isConnected());

    // The new cloud database has its tables and the user's company row, so the menu shows.
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_EQ(ls.mandant_QY->asString(QStringLiteral("user")), QStringLiteral("gast"));
    // A named list query runs on the server.
    DbQuery *kunden = ls.kunden_QY;
    kunden->close();
    kunden->setString(QStringLiteral("user"), ls.user);
    kunden->open();
    EXPECT_EQ(kunden->recordCount(), 0);
    kunden->close();
    // What is written now lands in the cloud, not in the local file.
    runQueryText(*ls.any_QY, QStringLiteral("UPDATE mandant SET firma = 'Wolke AG' WHERE user = 'gast'"));

    switchOnce();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expectLocal();
    EXPECT_FALSE(dm->MYSQL_UniConnection->isConnected());
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_TRUE(ls.mandant_QY->asString(QStringLiteral("firma")).isEmpty());
}

TEST_F(CloudSwitch, MysqlStoredSwitchStartsInTheCloud)
{
    TestMysqlDatabase cloudDb;
    setAccount(cloudDb, cloudDb.password);
    w->controlDB().put(QStringLiteral("cloudDB"), true);
    startWindow();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w->lokal_Settings().weAreInCloud);
    EXPECT_EQ(w->databaseImageIndex(), 13);
    expectAllBoundTo(dm->MYSQL_UniConnection);
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

// A distant server answers every statement after a network delay: a start on a built
// cloud database (connect, catalogue, company row) takes six requests: the driver's four
// when connecting, the catalogue with the session's set-up, the company row once.
TEST_F(CloudSwitch, MysqlSecondStartNeedsFewRoundTrips)
{
    TestMysqlDatabase cloudDb;
    // Through a proxy that counts the requests on the wire.
    const std::unique_ptr<MysqlWire> wire = MysqlWire::forTestServer();
    setAccount(QStringLiteral("127.0.0.1"), wire->listen(), cloudDb.database, cloudDb.user, cloudDb.password);
    w->controlDB().put(QStringLiteral("cloudDB"), true);
    startWindow(); // builds the cloud database
    ASSERT_TRUE(w->lokal_Settings().weAreInCloud) << messages.join(QLatin1Char('\n')).toStdString();
    // The program starts anew: a new data module on the same local file.
    w.reset();
    const qint64 vorher = wire->requests();
    dm = std::make_unique<Tdm>(dbFile());
    startWindow();
    ASSERT_TRUE(w->lokal_Settings().weAreInCloud);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const qint64 used = dm->MYSQL_UniConnection->roundTrips();
    std::printf("round trips of the second start: %lld\n", static_cast<long long>(used));
    EXPECT_LE(used, 6);
    EXPECT_EQ(wire->requests() - vorher, used) << "requests on the wire";
}

TEST_F(CloudSwitch, MysqlWrongPasswordStaysLocalWithMessage)
{
    TestMysqlDatabase cloudDb;
    setAccount(cloudDb, cloudDb.password + QStringLiteral("-falsch"));
    switchOnce();
    expectLocal("1");
    EXPECT_FALSE(dm->MYSQL_UniConnection->isConnected());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cloud-Datenbank nicht erreichbar: "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("denied"), Qt::CaseInsensitive)) << messages[0].toStdString();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

} // namespace
