#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "tests/app/shellFixture.h"

namespace {

// The program ends and starts again on the same local file.
class SecondStart : public ShellTest
{
protected:
    void restart()
    {
        w.reset();
        dm = std::make_unique<Tdm>(dbFile());
        startWindow();
    }

    int scalar(const QString &sql)
    {
        DbQuery q(QStringLiteral("probe"), dm->SQLite_UniConnection);
        q.setSql(sql);
        q.execute();
        return q.value(0).toInt();
    }
};

// Each write costs a journal commit and its flushes to the disk; a start that finds
// everything in place writes nothing.
TEST_F(SecondStart, WritesNothing)
{
    restart();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT total_changes()")), 0);
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

// The first start marks the file as built: a start row the user removes later is not
// brought back by the next start.
TEST_F(SecondStart, RemovedStartRowsStayRemoved)
{
    w->lokal_Settings().mandant_QY->close();
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen", "mandant"})
        runQueryText(*w->lokal_Settings().any_QY, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    restart();
    for (const char *table : {"benutzer", "gruppen", "benutzer2Gruppen", "mandant"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)), 0) << table;
}

} // namespace
