// Start-up of the program against a minimal Qt Widgets window, each run as its own
// process (offscreen): the first start on a new file, the second start on a built one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

double runProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        std::abort();
    return t.nsecsElapsed() / 1e9;
}

void BM_MinimalWindow(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(runProcess(QStringLiteral(FK_MINIMAL_WINDOW), {}));
}

void BM_FirstStart(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        state.SetIterationTime(
            runProcess(QStringLiteral(FK_STARTUP_WINDOW), {dir.filePath(QStringLiteral("erster.sqlite3"))}));
    }
}

void BM_SecondStart(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zweiter.sqlite3"));
    runProcess(QStringLiteral(FK_STARTUP_WINDOW), {file});
    for (auto _ : state)
        state.SetIterationTime(runProcess(QStringLiteral(FK_STARTUP_WINDOW), {file}));
}

BENCHMARK(BM_MinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_SecondStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
