#include "data/dbConnection.h"
#include "data/dbQuery.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TwoProgramsCase
{
    const char *name;
    int busyMsA;
    int busyMsB;
    bool everySaveSucceeds; // both wait for the other's lock
};

struct Report
{
    QString outcome; // OK or FEHLER
    QString table;
    QString name;
    QString message;
};

class TwoPrograms : public ::testing::TestWithParam<TwoProgramsCase>
{
protected:
    QTemporaryDir dir;
};

// Two instances of the program on one local file save customers, orders and items at the
// same time, 200 saves each. Every save reported as done is in the file afterwards, every
// refused one is not and was refused with a German message.
TEST_P(TwoPrograms, EveryReportedSaveIsInTheFile)
{
    const TwoProgramsCase &c = GetParam();
    const QString file = dir.filePath(QStringLiteral("zweiProgramme.sqlite3"));
    const int saves = 200;
    QProcess a;
    QProcess b;
    a.start(QStringLiteral(FK_SAVE_PROGRAM), {file, QStringLiteral("A"), QString::number(saves), QString::number(c.busyMsA)});
    b.start(QStringLiteral(FK_SAVE_PROGRAM), {file, QStringLiteral("B"), QString::number(saves), QString::number(c.busyMsB)});
    QVector<Report> reports;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(180000));
        ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), saves);
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char('\t'));
            ASSERT_GE(f.size(), 3) << line.toStdString();
            reports.append({f[0], f[1], f[2], f.value(3)});
        }
    }

    DbConnection db(DbConnection::Kind::SQLite, QStringLiteral("afterwards"));
    db.setDatabaseName(file);
    db.connect();
    DbQuery q(QStringLiteral("check"), &db);
    q.setSql(QStringLiteral("PRAGMA integrity_check"));
    q.execute();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
    int refused = 0;
    int saved = 0;
    for (const Report &r : reports) {
        const QString nameColumn = r.table == QLatin1String("auftraege") ? QStringLiteral("auftragName") : QStringLiteral("name");
        q.setSql(QStringLiteral("SELECT count(*) FROM ") + r.table + QStringLiteral(" WHERE ") + nameColumn +
                 QStringLiteral(" = :n"));
        q.clearParams();
        q.setString(QStringLiteral("n"), r.name);
        q.execute();
        const int inFile = q.value(0).toInt();
        if (r.outcome == QLatin1String("OK")) {
            ++saved;
            EXPECT_EQ(inFile, 1) << "reported as saved, missing: " << r.table.toStdString() << " " << r.name.toStdString();
        } else {
            ++refused;
            EXPECT_EQ(r.outcome, QStringLiteral("FEHLER"));
            EXPECT_EQ(inFile, 0) << "refused, yet in the file: " << r.table.toStdString() << " " << r.name.toStdString();
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt")))
                << r.message.toStdString();
        }
    }
    std::printf("%s: %d saved, %d refused\n", c.name, saved, refused);
    if (c.everySaveSucceeds) {
        EXPECT_EQ(refused, 0);
    }
    // The items of both programs are all there: no save of one was lost to the other.
    q.setSql(QStringLiteral("SELECT count(*) FROM auftragItems"));
    q.clearParams();
    q.execute();
    int items = 0;
    for (const Report &r : reports)
        items += r.outcome == QLatin1String("OK") && r.table == QLatin1String("auftragItems") ? 1 : 0;
    EXPECT_EQ(q.value(0).toInt(), items);
}

const TwoProgramsCase twoProgramsCases[] = {
    {"BothWait", DbConnection::defaultBusyTimeoutMs, DbConnection::defaultBusyTimeoutMs, true},
    // The second one does not wait: its saves during the other's are refused, not lost.
    {"OneDoesNotWait", DbConnection::defaultBusyTimeoutMs, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwoPrograms, ::testing::ValuesIn(twoProgramsCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
