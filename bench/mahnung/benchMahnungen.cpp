// Creating the reminders due on one day ("Mahnungen erstellen", `fakturo mahnungen --erstellen`)
// for 1 and for 50 invoices: the time of the whole run (PDFs included) and, on MariaDB, its
// requests as the access layer counts them and as the wire sees them, also with 20 ms added
// to every request (a server in another city). The MariaDB cases need the test servers:
//   tests/servers/testservers.sh start build/tests/servers
//   FK_SERVERS_ENV=build/tests/servers/servers.env build/bench/mahnung/bench_mahnungen

#include "data/dbConnection.h"
#include "mahnung/mahnungen.h"
#include "tests/mahnung/mahnWelt.h"
#include "tests/support/mysqlWire.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// range(0): 0 the local file, 1 MariaDB; range(1): due invoices; range(2): ms added per request.
void BM_MahnungenErstellen(benchmark::State &state)
{
    const bool mysql = state.range(0) != 0;
    const int anzahl = int(state.range(1));
    if (mysql && !haveTestMysql()) {
        state.SkipWithError("MariaDB test server not started (FK_SERVERS_ENV)");
        return;
    }
    MahnWelt w(mysql ? TestDb::Dialect::MySQL : TestDb::Dialect::SQLite);
    for (int i = 0; i < anzahl; ++i)
        w.faelligeRechnung(QStringLiteral("Auftrag %1").arg(i + 1), "1505.00", true, 1000 + i);
    DbConnection &c = *w.db.ls->any_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    if (mysql) {
        wire = MysqlWire::forTestServer(int(state.range(2)));
        wire->attach(c);
    }
    qint64 requests = 0, aufDemDraht = 0, laeufe = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.db.exec(QStringLiteral("DELETE FROM mahnungen"));
        w.db.exec(QStringLiteral("DELETE FROM artefact WHERE artefactTyp LIKE 'MAHNUNG%'"));
        w.db.exec(QStringLiteral("UPDATE auftraege SET mahnStufe = 0, gemahntAm = NULL, mahnGebuehrenRappen = 0"));
        c.connect();
        const qint64 rt = c.roundTrips();
        const qint64 req = wire ? wire->requests() : 0;
        state.ResumeTiming();
        const QList<ErstellteMahnung> erstellt = mahnungenErstellen(*w.db.ls, MahnWelt::ersteStufe());
        state.PauseTiming();
        if (erstellt.size() != anzahl) {
            state.SkipWithError("not every due invoice got its reminder");
            return;
        }
        requests += c.roundTrips() - rt;
        aufDemDraht += wire ? wire->requests() - req : 0;
        ++laeufe;
        state.ResumeTiming();
    }
    state.counters["requests"] = double(requests) / double(laeufe);
    if (wire)
        state.counters["wire"] = double(aufDemDraht) / double(laeufe);
}

BENCHMARK(BM_MahnungenErstellen)
    ->ArgNames({"mysql", "invoices", "delayMs"})
    ->Args({0, 1, 0})
    ->Args({0, 50, 0})
    ->Args({1, 1, 0})
    ->Args({1, 50, 0})
    ->Args({1, 1, 20})
    ->Args({1, 50, 20})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
