#include "backup/backupSet.h"
#include "backup/metaFormat.h"
#include "bench/orders/benchOrdersDb.h"
#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kOrders = 100000;
constexpr int kItems = 1000000;

struct Bench
{
    QTemporaryDir dir;
    std::unique_ptr<Tdm> source;
    double rawRate = 0;
    double backupRate = 0;
    double restoreRate = 0;
};

Bench &bench()
{
    static Bench b;
    return b;
}

std::unique_ptr<Tdm> freshDb(const QString &name)
{
    QFile::remove(bench().dir.filePath(name));
    auto dm = std::make_unique<Tdm>(bench().dir.filePath(name));
    DB_Build(*dm->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    return dm;
}

Tdm &source()
{
    Bench &b = bench();
    if (!b.source) {
        b.source = freshDb(QStringLiteral("source.sqlite3"));
        fillBenchOrders(*b.source->SQLite_UniConnection, kOrders, kItems);
    }
    return *b.source;
}

QString setDir()
{
    const QString dir = bench().dir.filePath(QStringLiteral("set"));
    QDir().mkpath(dir);
    return dir;
}

long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Rows per second of the measured runs, and the peak memory of the process so far.
void report(benchmark::State &state, qint64 rows, qint64 ms, double &rate)
{
    rate = ms > 0 ? double(rows) * double(state.iterations()) * 1000.0 / double(ms) : 0;
    state.counters["rows"] = double(rows);
    state.counters["rows_per_s"] = rate;
    state.counters["peak_rss_mb"] = double(peakRssMb());
}

void check(QSqlQuery &q, bool ok)
{
    if (!ok)
        throw AppError(q.lastError().text());
}

// The yardstick: every row of every table read and inserted again with one prepared
// statement per table, all in one transaction, no file in between.
void BM_RawBulkInsert(benchmark::State &state)
{
    const QSqlDatabase from = source().SQLite_UniConnection->database();
    qint64 rows = 0;
    QElapsedTimer timer;
    qint64 ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshDb(QStringLiteral("raw.sqlite3"));
        state.ResumeTiming();
        timer.start();
        DbConnection &to = *target->SQLite_UniConnection;
        DbTransaction tx(to);
        rows = 0;
        for (const QString &table : backupTables()) {
            QSqlQuery del(to.database());
            check(del, del.exec(QStringLiteral("DELETE FROM ") + table));
            QSqlQuery read(from);
            read.setForwardOnly(true);
            check(read, read.exec(QStringLiteral("SELECT * FROM ") + table));
            const QSqlRecord rec = read.record();
            QStringList cols;
            QStringList marks;
            for (int i = 0; i < rec.count(); ++i) {
                cols << rec.fieldName(i);
                marks << QStringLiteral("?");
            }
            QSqlQuery ins(to.database());
            check(ins, ins.prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                       .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))));
            while (read.next()) {
                for (int i = 0; i < rec.count(); ++i)
                    ins.bindValue(i, read.value(i));
                check(ins, ins.exec());
                ++rows;
            }
        }
        tx.commit();
        ms += timer.elapsed();
    }
    report(state, rows, ms, bench().rawRate);
}

void BM_Backup(benchmark::State &state)
{
    DbConnection &from = *source().SQLite_UniConnection;
    qint64 rows = 0;
    QElapsedTimer timer;
    qint64 ms = 0;
    for (auto _ : state) {
        timer.start();
        rows = BackupSet::backupToDirectory(from, setDir()).rows;
        ms += timer.elapsed();
    }
    report(state, rows, ms, bench().backupRate);
}

void BM_Restore(benchmark::State &state)
{
    qint64 rows = 0;
    QElapsedTimer timer;
    qint64 ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshDb(QStringLiteral("restored.sqlite3"));
        state.ResumeTiming();
        timer.start();
        rows = BackupSet::restoreFromDirectory(*target->SQLite_UniConnection, setDir()).rows;
        ms += timer.elapsed();
    }
    report(state, rows, ms, bench().restoreRate);
}

// Each iteration moves all 1.1 million rows; one is enough and keeps the run short.
BENCHMARK(BM_RawBulkInsert)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Backup)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Restore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const AppError &e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        bench().source.reset();
        return 1;
    }
    benchmark::Shutdown();
    const Bench &b = bench();
    if (b.rawRate > 0 && b.backupRate > 0 && b.restoreRate > 0) {
        std::fprintf(stderr,
                     "plain bulk insert %.0f rows/s; backup %.0f rows/s (%.0f %%); restore %.0f rows/s (%.0f %%)\n",
                     b.rawRate, b.backupRate, 100.0 * b.backupRate / b.rawRate, b.restoreRate,
                     100.0 * b.restoreRate / b.rawRate);
    }
    bench().source.reset();
    return 0;
}
