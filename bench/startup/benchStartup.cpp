// Start-up of the program against a minimal Qt Widgets window, each run as its own
// process (offscreen): the first start on a new file, the second start on a built one.
// BM_Compared runs the three in turn within each iteration, so that all see the same load
// on a shared machine, and reports the medians and their ratios, by wall time and by the
// CPU time of the process (user + system, which waiting for a busy CPU does not inflate).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Wall and CPU time of one child process, in milliseconds.
struct Lauf
{
    double wallMs = 0;
    double cpuMs = 0;
};

// RUSAGE_CHILDREN sums user and system time of the waited-for children so far, so callers take a
// difference; example: user 1 s 200000 µs plus system 0 s 300000 µs gives 1000 + 500 = 1500 ms.
double childCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

Lauf runProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen is only a default; a platform already set by the caller is kept.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    const double cpuVorher = childCpuMs();
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // A start that takes longer than 60 s or exits non-zero aborts the whole benchmark, so a
    // failed start never yields a figure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        std::abort();
    Lauf l;
    l.wallMs = t.nsecsElapsed() / 1e6;
    l.cpuMs = childCpuMs() - cpuVorher;
    return l;
}

void BM_MinimalWindow(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(runProcess(QStringLiteral(FK_MINIMAL_WINDOW), {}).wallMs / 1e3);
}

void BM_FirstStart(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh directory per iteration makes each run create its file; it is removed when the
        // iteration ends.
        QTemporaryDir dir;
        state.SetIterationTime(
            runProcess(QStringLiteral(FK_STARTUP_WINDOW), {dir.filePath(QStringLiteral("erster.sqlite3"))}).wallMs /
            1e3);
    }
}

void BM_SecondStart(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zweiter.sqlite3"));
    // One untimed run builds the file, so every timed run is a second start.
    runProcess(QStringLiteral(FK_STARTUP_WINDOW), {file});
    for (auto _ : state)
        state.SetIterationTime(runProcess(QStringLiteral(FK_STARTUP_WINDOW), {file}).wallMs / 1e3);
}

// Takes a copy, so sorting leaves the caller's order; example {3,1,2,4} sorts to 1,2,3,4 and gives
// (2+3)/2 = 2.5; empty gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_Compared(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zweiter.sqlite3"));
    runProcess(QStringLiteral(FK_STARTUP_WINDOW), {file});
    // Index 0 holds wall times, index 1 CPU times, matching art below.
    std::vector<double> minimal[2], zweiter[2], erster[2];
    const auto merken = [](std::vector<double> *v, const Lauf &l) {
        v[0].push_back(l.wallMs);
        v[1].push_back(l.cpuMs);
    };
    for (auto _ : state) {
        merken(minimal, runProcess(QStringLiteral(FK_MINIMAL_WINDOW), {}));
        merken(zweiter, runProcess(QStringLiteral(FK_STARTUP_WINDOW), {file}));
        // The first start again needs a new directory each iteration.
        QTemporaryDir neu;
        merken(erster, runProcess(QStringLiteral(FK_STARTUP_WINDOW), {neu.filePath(QStringLiteral("erster.sqlite3"))}));
    }
    const char *art[2] = {"wall", "cpu"};
    for (int i = 0; i < 2; ++i) {
        const double m = median(minimal[i]);
        const double z = median(zweiter[i]);
        const double e = median(erster[i]);
        state.counters[std::string(art[i]) + "_minimal_ms"] = m;
        state.counters[std::string(art[i]) + "_second_ms"] = z;
        state.counters[std::string(art[i]) + "_first_ms"] = e;
        // Ratios fall back to 0 when the minimal median is 0.
        state.counters[std::string(art[i]) + "_second_x"] = m > 0 ? z / m : 0;
        state.counters[std::string(art[i]) + "_first_x"] = m > 0 ? e / m : 0;
        std::printf("%s time, median of %zu: minimal window %.1f ms, second start %.1f ms (%.2fx), first start "
                    "%.1f ms (%.2fx)\n",
                    art[i], minimal[i].size(), m, z, m > 0 ? z / m : 0, e, m > 0 ? e / m : 0);
    }
}

// One iteration per repetition, ten repetitions, only mean, median and deviation reported.
BENCHMARK(BM_MinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_SecondStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
// A fixed 15 iterations, so each median is over 15 runs of each start.
BENCHMARK(BM_Compared)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
