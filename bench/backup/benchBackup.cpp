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
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <utility>
#include <memory>

namespace {

constexpr int kOrders = 100000;
constexpr int kItems = 1000000;

struct Bench
{
    QTemporaryDir dir;
    std::unique_ptr<Tdm> source;
    // Rows per second of wall time and of the process's CPU time.
    std::pair<double, double> raw;
    std::pair<double, double> backup;
    std::pair<double, double> restore;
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

void check(QSqlQuery &q, bool ok)
{
    if (!ok) throw AppError(q.lastError().text());
}

Tdm &source()
{
    Bench &b = bench();
    if (!b.source) {
        b.source = freshDb(QStringLiteral("source.sqlite3"));
        DbConnection &c = *b.source->SQLite_UniConnection;
        fillBenchOrders(c, kOrders, kItems);
        // Open, partly paid and reminded invoices, and a due date on every invoice, as the
        // program gives each it creates (a set without them is filled on restore, see README).
        prepareBenchOpenInvoices(c);
        QSqlQuery q(c.database());
        check(q, q.exec(QStringLiteral(
                     "UPDATE auftraege SET rechnungFaelligAm = date(rechnungErstelltAm, '+30 days') "
                     "WHERE rechnungErstellt = 1 AND istOfferte = 0 AND rechnungFaelligAm IS NULL")));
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

// Resident memory now and at its peak since the last reset, in MB (Linux).
long procStatusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Wall and CPU time of the measured parts: on a shared machine the CPU time compares
// the work itself, the wall time also the waiting.
struct Stopwatch
{
    qint64 wallMs = 0;
    double cpuMs = 0;
    QElapsedTimer timer;
    double cpuStart = 0;

    static double cpuNow()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
    void start()
    {
        timer.start();
        cpuStart = cpuNow();
    }
    void stop()
    {
        wallMs += timer.elapsed();
        cpuMs += cpuNow() - cpuStart;
    }
};

// Rows per second of the measured runs, and the peak memory of the process so far.
void report(benchmark::State &state, qint64 rows, const Stopwatch &w, std::pair<double, double> &rate)
{
    const double n = double(rows) * double(state.iterations()) * 1000.0;
    rate = {w.wallMs > 0 ? n / double(w.wallMs) : 0, w.cpuMs > 0 ? n / w.cpuMs : 0};
    state.counters["rows"] = double(rows);
    state.counters["rows_per_s"] = rate.first;
    state.counters["rows_per_cpu_s"] = rate.second;
    state.counters["peak_rss_mb"] = double(peakRssMb());
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    sqlite3 *h = v.isValid() ? *static_cast<sqlite3 *const *>(v.constData()) : nullptr;
    if (!h)
        throw AppError(QStringLiteral("kein SQLite-Handle"));
    return h;
}

void checkRc(sqlite3 *db, int rc, int expected = SQLITE_OK)
{
    if (rc != expected)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The kept sums' triggers would make the yardstick pay per row for work that the restore
// does once, set-based, after the load; without them it is the rows and indexes alone.
void dropTriggers(sqlite3 *db)
{
    sqlite3_stmt *names = nullptr;
    checkRc(db, sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'", -1, &names,
                                   nullptr));
    QList<QByteArray> triggers;
    while (sqlite3_step(names) == SQLITE_ROW)
        triggers << reinterpret_cast<const char *>(sqlite3_column_text(names, 0));
    sqlite3_finalize(names);
    for (const QByteArray &t : triggers)
        checkRc(db, sqlite3_exec(db, ("DROP TRIGGER \"" + t + "\"").constData(), nullptr, nullptr, nullptr));
}

// The yardstick: every row of every table read and inserted again through the SQLite C
// API, one prepared statement per table, all in one transaction, no file in between, no
// trigger. This is the limit of what a restore into the same schema can reach.
void BM_RawCApiInsert(benchmark::State &state)
{
    sqlite3 *from = handleOf(source().SQLite_UniConnection->database());
    qint64 rows = 0;
    Stopwatch timer;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshDb(QStringLiteral("raw.sqlite3"));
        sqlite3 *to = handleOf(target->SQLite_UniConnection->database());
        dropTriggers(to);
        state.ResumeTiming();
        timer.start();
        rows = 0;
        checkRc(to, sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr));
        for (const QString &table : backupTables()) {
            checkRc(to, sqlite3_exec(to, ("DELETE FROM " + table.toUtf8()).constData(), nullptr, nullptr, nullptr));
            sqlite3_stmt *read = nullptr;
            checkRc(from, sqlite3_prepare_v2(from, ("SELECT * FROM " + table.toUtf8()).constData(), -1, &read, nullptr));
            const int n = sqlite3_column_count(read);
            QByteArray cols;
            QByteArray marks;
            for (int i = 0; i < n; ++i) {
                cols += QByteArray(i ? "," : "") + sqlite3_column_name(read, i);
                marks += i ? ",?" : "?";
            }
            sqlite3_stmt *ins = nullptr;
            checkRc(to, sqlite3_prepare_v2(to, ("INSERT INTO " + table.toUtf8() + "(" + cols + ") VALUES(" + marks + ")")
                                                   .constData(),
                                           -1, &ins, nullptr));
            while (sqlite3_step(read) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i)
                    sqlite3_bind_value(ins, i + 1, sqlite3_column_value(read, i));
                checkRc(to, sqlite3_step(ins), SQLITE_DONE);
                sqlite3_reset(ins);
                ++rows;
            }
            sqlite3_finalize(ins);
            sqlite3_finalize(read);
        }
        checkRc(to, sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr));
        timer.stop();
    }
    report(state, rows, timer, bench().raw);
}

// One text value of state.range(0) MB, backed up and restored: the time per MB stays the
// same at every size when reading a line is linear, and the memory grows by a small
// multiple of the value.
void BM_LongValue(benchmark::State &state)
{
    const int mb = int(state.range(0));
    QString value;
    value.reserve(mb << 20);
    const QString piece = QStringLiteral("Zürich, 'Gasse' \\ 1\r\n");
    while (value.size() + piece.size() <= (mb << 20))
        value += piece;
    const QString dir = bench().dir.filePath(QStringLiteral("long%1").arg(mb));
    QDir().mkpath(dir);
    Stopwatch backupTime;
    Stopwatch restoreTime;
    long restoreExtraMb = 0;
    for (auto _ : state) {
        {
            auto from = freshDb(QStringLiteral("long.sqlite3"));
            QSqlQuery q(from->SQLite_UniConnection->database());
            q.prepare(QStringLiteral("INSERT INTO kunden (kundenID, name, info, adminOwner, adminGruppe) "
                                     "VALUES (1, 'Lang', ?, 'gast', 'sys1')"));
            q.addBindValue(value);
            check(q, q.exec());
            backupTime.start();
            BackupSet::backupToDirectory(*from->SQLite_UniConnection, dir);
            backupTime.stop();
        }
        auto to = freshDb(QStringLiteral("long-restored.sqlite3"));
        // The restore's own memory: its peak above what the process held before it.
        const long base = procStatusMb("VmRSS:");
        resetPeakRss();
        restoreTime.start();
        BackupSet::restoreFromDirectory(*to->SQLite_UniConnection, dir);
        restoreTime.stop();
        restoreExtraMb = procStatusMb("VmHWM:") - base;
    }
    state.counters["value_mb"] = mb;
    const double perMb = double(state.iterations()) * mb;
    state.counters["backup_ms_per_mb"] = double(backupTime.wallMs) / perMb;
    state.counters["backup_cpu_ms_per_mb"] = backupTime.cpuMs / perMb;
    state.counters["restore_ms_per_mb"] = double(restoreTime.wallMs) / perMb;
    state.counters["restore_cpu_ms_per_mb"] = restoreTime.cpuMs / perMb;
    state.counters["restore_extra_mb"] = double(restoreExtraMb);
}

void BM_Backup(benchmark::State &state)
{
    DbConnection &from = *source().SQLite_UniConnection;
    qint64 rows = 0;
    Stopwatch timer;
    for (auto _ : state) {
        timer.start();
        rows = BackupSet::backupToDirectory(from, setDir()).rows;
        timer.stop();
    }
    report(state, rows, timer, bench().backup);
}

void BM_Restore(benchmark::State &state)
{
    qint64 rows = 0;
    Stopwatch timer;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshDb(QStringLiteral("restored.sqlite3"));
        state.ResumeTiming();
        timer.start();
        rows = BackupSet::restoreFromDirectory(*target->SQLite_UniConnection, setDir()).rows;
        timer.stop();
    }
    report(state, rows, timer, bench().restore);
}

// First, while the process is small, so that the memory figure is the long value's.
BENCHMARK(BM_LongValue)->Arg(25)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each iteration moves all 1.1 million rows; one is enough and keeps the run short.
BENCHMARK(BM_RawCApiInsert)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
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
    if (b.raw.first > 0 && b.backup.first > 0 && b.restore.first > 0) {
        std::fprintf(stderr,
                     "raw C API insert %.0f rows/s (CPU %.0f); backup %.0f rows/s (%.0f %%, CPU %.0f %%); "
                     "restore %.0f rows/s (%.0f %%, CPU %.0f %%)\n",
                     b.raw.first, b.raw.second, b.backup.first, 100.0 * b.backup.first / b.raw.first,
                     100.0 * b.backup.second / b.raw.second, b.restore.first, 100.0 * b.restore.first / b.raw.first,
                     100.0 * b.restore.second / b.raw.second);
    }
    bench().source.reset();
    return 0;
}
