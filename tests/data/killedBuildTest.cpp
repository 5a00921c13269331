#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "data/uniHelper.h"
#include "tests/support/testSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// The first start on a new cloud database, killed (SIGKILL) at points spread over its
// build; the next start must leave every table in place and each start row present.
class KilledFirstStart : public ::testing::Test
{
protected:
    // Starts the build; answers its milliseconds from connected to done, or -1 when it
    // was killed after killAfterMs.
    qint64 runBuild(const TestMysqlDatabase &db, int killAfterMs)
    {
        QProcess p;
        p.start(QStringLiteral(FK_SAVE_PROGRAM),
                {QStringLiteral("--build-mysql"), dir.filePath(QStringLiteral("lokal.sqlite3")), db.host,
                 QString::number(db.port), db.database, db.user, db.password});
        EXPECT_TRUE(p.waitForStarted());
        while (!p.canReadLine() && p.waitForReadyRead(30000)) {
        }
        EXPECT_EQ(p.readLine().trimmed(), QByteArray("BEREIT"));
        QElapsedTimer t;
        t.start();
        if (killAfterMs >= 0) {
            QThread::msleep(killAfterMs);
            p.kill();
            p.waitForFinished();
            return -1;
        }
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("FERTIG"));
        return t.elapsed();
    }

    // The next start, as the program does it, then what it finds. Answers whether the
    // killed build had left tables out.
    bool startAgainAndCheck(const TestMysqlDatabase &db, int killedAfterMs)
    {
        Tdm dm(dir.filePath(QStringLiteral("lokal.sqlite3")));
        Tlokal_settings ls(dm);
        DbConnection *c = dm.MYSQL_UniConnection;
        c->setServer(db.host);
        c->setPort(db.port);
        c->setDatabaseName(db.database);
        c->setUserName(db.user);
        c->setPassword(db.password);
        c->connect();
        rebindQueries(c, dm);
        ls.useDialect(true);
        DbQuery &q = *ls.any_QY;
        q.setSql(QStringLiteral("SELECT count(*) AS n FROM information_schema.tables WHERE table_schema = DATABASE()"));
        q.execute();
        const bool interrupted = q.asInteger(QStringLiteral("n")) < applicationTables().size();
        q.close();
        DB_Build(q, QStringLiteral("gast"), QStringLiteral("sys1"), true);
        for (const QString &table : applicationTables()) {
            q.setSql(QStringLiteral("SELECT count(*) AS n FROM ") + table);
            q.execute();
            const bool startRow = table == QLatin1String("benutzer") || table == QLatin1String("gruppen") ||
                                  table == QLatin1String("benutzer2Gruppen") || table == QLatin1String("mandant");
            EXPECT_EQ(q.asInteger(QStringLiteral("n")), startRow ? 1 : 0)
                << table.toStdString() << ", killed after " << killedAfterMs << " ms";
            q.close();
        }
        return interrupted;
    }

    QTemporaryDir dir;
};

TEST_F(KilledFirstStart, MysqlNextStartHasEveryTableAndStartRow)
{
    // The shorter of two undisturbed builds sets the kill points.
    qint64 duration = 0;
    for (int i = 0; i < 2; ++i) {
        TestMysqlDatabase db;
        const qint64 d = runBuild(db, -1);
        duration = i == 0 ? d : std::min(duration, d);
    }
    ASSERT_GT(duration, 0);
    const int steps = 8;
    int interrupted = 0;
    for (int i = 1; i < steps; ++i) {
        TestMysqlDatabase db;
        const int killAfter = static_cast<int>(duration * i / (steps + 2));
        runBuild(db, killAfter);
        interrupted += startAgainAndCheck(db, killAfter) ? 1 : 0;
    }
    std::printf("build %lld ms, %d of %d kills hit it half-way\n", static_cast<long long>(duration), interrupted,
                steps - 1);
    EXPECT_GT(interrupted, 0) << "no kill hit the build";
}

} // namespace
