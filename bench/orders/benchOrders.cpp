/*
 * Measures the order screens' queries on a kept database of 100000 orders and 1000000 items.
 * Before timing, it prints the SQLite query plans of the list texts. One shared BenchDb is built
 * on first use through db(), and every benchmark reads from it. The benchmarks cover whole lists,
 * the first and later pages through FkListModel and AuftragListenStream, reading one order,
 * recalculating, and saving an item. There is also an in-memory source that times the model alone.
 * main also registers and reports the screen benchmarks, and on both exit paths it releases the
 * databases before the application object goes.
 */
#include "bench/orders/benchOrdersDb.h"
#include "bench/orders/benchOrdersScreens.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "orders/auftragItemLogic.h"
#include "orders/auftragListen.h"
#include "orders/auftragListenStream.h"
#include "core/appError.h"
#include "gui/ui/fkListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// Released in main right after this file's own database, on the normal path and on the error path.
void releaseUebersichtDbs();

namespace {

// kOrders chooses which kept copy is opened and the sample order. kItems appears only in the ready
// message.
constexpr int kOrders = 100000;
constexpr int kItems = 1000000;

// One database for the whole run, a copy of the kept one (built on first use).
struct BenchDb
{
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tlokal_settings> ls;
    // Set in build to kOrders / 2 + 2, i.e. 50002.
    qint64 sampleOrder = 0;
    // The lowest item key of the sample order. It is 0 if that order had no items, because min()
    // then gives NULL.
    qint64 sampleItem = 0;
};

// Turns a failed QSqlQuery step into an AppError carrying the driver's message.
void check(QSqlQuery &q, bool ok)
{
    if (!ok)
        throw AppError(q.lastError().text());
}

void build(BenchDb &b)
{
    QElapsedTimer timer;
    timer.start();
    // ls is built on *dm, so dm must exist first.
    b.dm = std::make_unique<Tdm>(benchOrdersKopie(kOrders, QStringLiteral("logic")));
    b.ls = std::make_unique<Tlokal_settings>(*b.dm);
    DbConnection &c = *b.dm->SQLite_UniConnection;
    c.connect();

    b.sampleOrder = kOrders / 2 + 2; // an open order with items
    QSqlQuery pick(c.database());
    // The key is built into the text as a number, not bound.
    check(pick, pick.exec(QStringLiteral("SELECT min(auftragItemID) FROM auftragItems WHERE auftragID = ") +
                          QString::number(b.sampleOrder)));
    pick.next();
    b.sampleItem = pick.value(0).toLongLong();
    // Releases the statement's result before the connection is used by the benchmarks.
    pick.finish();
    std::fprintf(stderr, "database: %d orders, %d items ready in %.1f s\n", kOrders, kItems,
                 timer.elapsed() / 1000.0);
    // For looking at the data with other tools: FK_BENCH_KEEP=<file> keeps a copy.
    const QString keep = qEnvironmentVariable("FK_BENCH_KEEP");
    // FK_BENCH_KEEP names a file that receives a copy of the database after the build.
    if (!keep.isEmpty()) {
        QSqlQuery copy(c.database());
        // The old file is removed first because VACUUM INTO refuses a target that exists and is
        // not empty.
        QFile::remove(keep);
        // Single quotes in the path are doubled for the SQL literal, e.g. o'k.db becomes
        // 'o''k.db'. A failure is only printed, and the run goes on.
        if (!copy.exec(QStringLiteral("VACUUM INTO '") + QString(keep).replace(QLatin1Char('\''), QStringLiteral("''")) +
                       QStringLiteral("'")))
            std::fprintf(stderr, "FK_BENCH_KEEP: %s\n", qPrintable(copy.lastError().text()));
    }
}

BenchDb &benchDb()
{
    static BenchDb b;
    return b;
}

// The first call builds the database. main calls it through printPlans, so the build never falls
// inside a timed benchmark.
BenchDb &db()
{
    BenchDb &b = benchDb();
    if (!b.dm)
        build(b);
    return b;
}

// Closes the database while Qt's connection registry still exists (a static BenchDb
// would otherwise be destroyed after it and crash on exit).
void releaseDb()
{
    // ls is reset before dm because it was built on *dm.
    BenchDb &b = benchDb();
    b.ls.reset();
    b.dm.reset();
}

void printPlans()
{
    BenchDb &b = db();
    // EXPLAIN QUERY PLAN runs with nothing bound, so every occurrence of the parameter name is
    // replaced by a literal first. Column 3 of each plan row is the text of that step. A failing
    // text is reported, and the other plans still print.
    const auto plan = [&](const char *title, DbQuery *q, const QString &param, const QString &value) {
        QString sql = q->sql();
        sql.replace(param, value);
        QSqlQuery p(b.dm->SQLite_UniConnection->database());
        if (!p.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            std::fprintf(stderr, "%s: %s\n", title, qPrintable(p.lastError().text()));
            return;
        }
        std::fprintf(stderr, "-- %s\n", title);
        while (p.next())
            std::fprintf(stderr, "   %s\n", qPrintable(p.value(3).toString()));
    };
    Tlokal_settings &ls = *b.ls;
    const QString user = QStringLiteral(":user");
    const QString gast = QStringLiteral("'gast'");
    plan("Alle", ls.auftraegeVerwaltenAlle_QY, user, gast);
    plan("Offene", ls.auftraegeVerwaltenOffene_QY, user, gast);
    plan("Offerten", ls.auftraegeVerwaltenOfferten_QY, user, gast);
    plan("Leere", ls.auftraegeVerwaltenLeere_QY, user, gast);
    plan("Erledigte", ls.auftraegeVerwaltenErledigte_QY, user, gast);
    // The item query's :auftragID becomes the sample order's number, e.g. 50002.
    plan("auftragItem_QY", ls.auftragItem_QY, QStringLiteral(":auftragID"), QString::number(b.sampleOrder));

    // The page-by-page texts the screens use, over the indexes the schema build made
    // (first page and a continuing one).
    DbQuery text(QStringLiteral("plan"), b.dm->SQLite_UniConnection);
    // Fixed values stand in for the page parameters: :sk 0, and :lastID and :auftragID 50000.
    // :user is then replaced inside plan.
    const auto streamPlan = [&](const char *title, QString sql) {
        sql.replace(QStringLiteral(":sk"), QStringLiteral("0"))
            .replace(QStringLiteral(":lastID"), QStringLiteral("50000"))
            .replace(QStringLiteral(":auftragID"), QStringLiteral("50000"));
        text.setSql(sql);
        plan(title, &text, user, gast);
    };
    for (AuftragListe liste : {AuftragListe::Alle, AuftragListe::Offene, AuftragListe::Offerten, AuftragListe::Leere,
                               AuftragListe::Erledigte}) {
        const QByteArray title = "paged " + AuftragListen::buttonCaption(liste).toUtf8();
        streamPlan(title.constData(), AuftragListenStream::sqlText(liste, false, AuftragListenStream::Seite::Erste));
        streamPlan((title + " (next page)").constData(),
                   AuftragListenStream::sqlText(liste, false, AuftragListenStream::Seite::Weiter));
        streamPlan((title + " (one order)").constData(),
                   AuftragListenStream::sqlText(liste, false, AuftragListenStream::Seite::EinAuftrag));
        streamPlan((title + " (page before)").constData(),
                   AuftragListenStream::sqlText(liste, false, AuftragListenStream::Seite::Zurueck));
        // Only lists with a sort key have the two texts that move between sort keys.
        if (AuftragListenStream::hatSortSchluessel(liste)) {
            streamPlan((title + " (next sort key)").constData(),
                       AuftragListenStream::sqlText(liste, false, AuftragListenStream::Seite::NaechsterSchluessel));
            streamPlan((title + " (sort keys before)").constData(),
                       AuftragListenStream::sqlText(liste, false, AuftragListenStream::Seite::VorherigerSchluessel));
        }
    }
    streamPlan("paged items screen", AuftragListenStream::zuItemsSqlText(false, AuftragListenStream::Seite::Weiter));
}

void BM_List(benchmark::State &state)
{
    BenchDb &b = db();
    const auto liste = static_cast<AuftragListe>(state.range(0));
    qsizetype rows = 0;
    // Each iteration reads the whole list. rows keeps the last count for the counter, and
    // DoNotOptimize keeps the result from being discarded.
    for (auto _ : state) {
        const QVector<AuftragListenZeile> z = AuftragListen::oeffnen(*b.ls, liste);
        rows = z.size();
        benchmark::DoNotOptimize(z.constData());
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(AuftragListen::headerText(liste).toStdString());
}

// For comparison only: the list of all orders as one SELECT with the columns a list
// needs (the screen reads the full record by key when an order is opened), without
// UNION and without "select *". Not the program's list text.
const char *const kSlimAlle = R"(select a.auftragID, a.auftragErledigt, a.istOfferte, a.total,
  coalesce(n.c, 0) as mengeItem,
  case when a.auftragErledigt = 0 then
         (case when a.istOfferte = 0 then 'Offen ' else 'Offen/Offerte ' end) || char(10) ||
         'Menge Items = ' || coalesce(n.c, 0) || char(10) || 'CHF ' || printf("%.2f", a.total)
       when a.rechnungErstellt = 0 then 'Erledigt ' || char(10) || 'CHF ' || printf("%.2f", a.total)
       when a.rechnungBezahlt = 0 then 'Rechnung erstellt ' || char(10) || 'am ' || a.rechnungErstelltAm ||
         char(10) || 'CHF ' || printf("%.2f", a.total)
       else 'Rechnung Bezahlt ' || char(10) || 'am ' || a.rechnungBezahltAm || char(10) || 'CHF ' ||
         printf("%.2f", a.total) end as detail,
  a.auftragName || char(10) || '  ' || a.kundenName as anzeigen
from auftraege a
  left join (select auftragID, count(*) as c from auftragItems group by auftragID) n on n.auftragID = a.auftragID
where a.adminOwner = :user or a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)
order by a.auftragErledigt, a.auftragID)";

void BM_ListSlimAlle(benchmark::State &state)
{
    BenchDb &b = db();
    // The query is prepared once. Only the user parameter is set again in each iteration.
    DbQuery q(QStringLiteral("slim"), b.dm->SQLite_UniConnection);
    q.setSql(QString::fromUtf8(kSlimAlle));
    qsizetype rows = 0;
    for (auto _ : state) {
        q.setParam(QStringLiteral("user"), b.ls->user);
        q.execute();
        // Maps the slim text's columns onto the same row type the program's list produces, so the
        // two are compared on equal output.
        const QVector<AuftragListenZeile> z = AuftragListen::zeilen(q, QStringLiteral("auftragID"), QStringLiteral("anzeigen"),
                                                                    QStringLiteral("detail"), QStringLiteral("mengeItem"));
        rows = z.size();
        benchmark::DoNotOptimize(z.constData());
    }
    state.counters["rows"] = double(rows);
}

FkListPager pagerOf(const std::shared_ptr<AuftragListenStream> &stream)
{
    // The lambda holds its own copy of the shared pointer, so the stream lives as long as the
    // pager. Each page is converted to FkListZeile text, detail and id.
    return [stream](int maxRows) {
        QVector<FkListZeile> rows;
        for (const AuftragListenZeile &z : stream->naechsteSeite(maxRows))
            rows.append({z.text, z.detail, z.id});
        return rows;
    };
}

// What the user waits for when a list opens the way the screens open it now: the first
// page of 200 rows read into the list model (the rest follows while scrolling).
void BM_ListFirstPage(benchmark::State &state)
{
    BenchDb &b = db();
    const auto liste = static_cast<AuftragListe>(state.range(0));
    FkListModel model;
    int rows = 0;
    for (auto _ : state) {
        // A new stream in each iteration makes every run start at the first page. loadPaged
        // returns the number of rows loaded.
        rows = model.loadPaged(pagerOf(std::make_shared<AuftragListenStream>(*b.ls, liste)), 200);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(AuftragListen::headerText(liste).toStdString());
}

// One further page while scrolling through the list of all orders (averaged over the
// whole list: every iteration reads the next page, starting over at the end).
void BM_ListNextPage(benchmark::State &state)
{
    BenchDb &b = db();
    auto stream = std::make_unique<AuftragListenStream>(*b.ls, AuftragListe::Alle);
    // The first page is read before timing, so the timed reads are continuing pages only.
    stream->naechsteSeite(200);
    qsizetype rows = 0;
    for (auto _ : state) {
        // At the end of the list, a new stream and its first page are read with timing paused.
        // rows is the last page's size, which can be below 200 at the end.
        if (stream->amEnde()) {
            state.PauseTiming();
            stream = std::make_unique<AuftragListenStream>(*b.ls, AuftragListe::Alle);
            stream->naechsteSeite(200);
            state.ResumeTiming();
        }
        rows = stream->naechsteSeite(200).size();
    }
    state.counters["rows"] = double(rows);
}

// A search over the whole list: every remaining row read (for comparison with BM_List).
void BM_ListPagedAll(benchmark::State &state)
{
    BenchDb &b = db();
    const auto liste = static_cast<AuftragListe>(state.range(0));
    FkListModel model;
    int rows = 0;
    for (auto _ : state) {
        model.loadPaged(pagerOf(std::make_shared<AuftragListenStream>(*b.ls, liste)), 200);
        // Reads every remaining page, so rowCount is the size of the whole list.
        model.fetchAll();
        rows = model.rowCount();
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(AuftragListen::headerText(liste).toStdString());
}

// The items screen's list of open orders as the screen opens it: first page and the
// count of all rows for its status line.
void BM_ItemsScreenOrdersFirstPage(benchmark::State &state)
{
    BenchDb &b = db();
    FkListModel model;
    int rows = 0;
    int all = 0;
    for (auto _ : state) {
        // The stream from zuItems is handed to a shared pointer that owns it. The count on the
        // next line is timed as part of opening the screen.
        rows = model.loadPaged(pagerOf(std::shared_ptr<AuftragListenStream>(AuftragListenStream::zuItems(*b.ls))), 200);
        all = AuftragListenStream::zuItemsAnzahl(*b.ls);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["count"] = double(all);
}

// Picking an order: its record and item count read by key (as the orders screen does).
void BM_OpenOrderByKey(benchmark::State &state)
{
    BenchDb &b = db();
    DbQuery q(QStringLiteral("record"), b.dm->SQLite_UniConnection);
    q.setSql(QStringLiteral("SELECT a.*, (SELECT count(*) FROM auftragItems i WHERE i.auftragID = a.auftragID) as "
                            "mengeItem FROM auftraege a WHERE a.auftragID = :auftragID"));
    for (auto _ : state) {
        q.setParam(QStringLiteral("auftragID"), b.sampleOrder);
        q.execute();
        benchmark::DoNotOptimize(q.asInteger(QStringLiteral("mengeItem")));
        // Closing the result lets the next execute start fresh with the same prepared text.
        q.close();
    }
}

void BM_ItemsScreenOrders(benchmark::State &state)
{
    BenchDb &b = db();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QVector<AuftragListenZeile> z = AuftragListen::auftraegeZuItems(*b.ls);
        rows = z.size();
        benchmark::DoNotOptimize(z.constData());
    }
    state.counters["rows"] = double(rows);
}

void BM_ItemsOfOneOrder(benchmark::State &state)
{
    BenchDb &b = db();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QVector<AuftragListenZeile> z = AuftragListen::items(*b.ls, b.sampleOrder);
        rows = z.size();
        benchmark::DoNotOptimize(z.constData());
    }
    state.counters["rows"] = double(rows);
}

void BM_RecalcAuftraege(benchmark::State &state)
{
    BenchDb &b = db();
    AuftragItemLogic logic(*b.ls);
    // Recalculates the same sample order in each iteration.
    for (auto _ : state)
        logic.recalcAuftraege(b.sampleOrder);
}

// The list model alone, scrolled page by page through n rows that a source in memory
// delivers at no cost of its own: what keeping the rows costs, by tenths of the list (a
// page near the end must cost what one at the start does).
class SpeicherQuelle : public FkListQuelle
{
public:
    explicit SpeicherQuelle(qint64 n) : m_n(n) {}
    QVector<FkListZeile> nach(const FkListPos *pos, int maxRows) override
    {
        QVector<FkListZeile> rows;
        // Keys run from 1 to m_n, or from the key after pos. A negative maxRows means no limit.
        // E.g. with n 10000, pos key 200 and maxRows 200, the rows are keys 201 to 400.
        for (qint64 k = pos ? pos->key + 1 : 1; k <= m_n && (maxRows < 0 || rows.size() < maxRows); ++k)
            rows.append({QStringLiteral("Auftrag %1").arg(k), QStringLiteral("Offen"), k, 0});
        return rows;
    }
    // Gives no rows backwards, so only forward scrolling is measured.
    QVector<FkListZeile> vor(const FkListPos &, int) override { return {}; }

private:
    qint64 m_n;
};

void BM_ModelScrollTenths(benchmark::State &state)
{
    const qint64 n = state.range(0);
    for (auto _ : state) {
        FkListModel model;
        model.loadPaged(std::make_shared<SpeicherQuelle>(n), 200);
        std::vector<double> ms;
        QElapsedTimer t;
        // Each fetchMore is timed on its own, so the tenths can be compared.
        while (model.canFetchMore(QModelIndex())) {
            t.start();
            model.fetchMore(QModelIndex());
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        const auto zehntel = [&](int z) {
            const size_t von = ms.size() * z / 10;
            // Each tenth covers at least one fetch. E.g. with 5 fetches, tenth 0 is fetch 0 and
            // tenth 9 is fetch 4. With no fetches the average is 0.
            const size_t bis = std::max(von + 1, ms.size() * (z + 1) / 10);
            double sum = 0;
            for (size_t i = von; i < bis && i < ms.size(); ++i)
                sum += ms[i];
            return sum / double(bis - von);
        };
        state.counters["first_tenth_ms"] = zehntel(0);
        state.counters["last_tenth_ms"] = zehntel(9);
        // The ratio is 0 when the first tenth took no measurable time.
        state.counters["last_vs_first"] = zehntel(0) > 0 ? zehntel(9) / zehntel(0) : 0;
        state.counters["rows"] = model.rowCount();
    }
}

void BM_SaveItem(benchmark::State &state)
{
    BenchDb &b = db();
    AuftragItemLogic logic(*b.ls);
    logic.setMwstPflicht(true);
    AuftragItem item = logic.lesen(b.sampleItem);
    int k = 0;
    for (auto _ : state) {
        // The quantity cycles through 1 to 5, so every save writes a value that differs from the
        // one before.
        item.menge = 1 + (k++ % 5);
        logic.speichern(item);
    }
}

} // namespace

// Each argument is an AuftragListe value passed through range(0).
BENCHMARK(BM_List)
    ->Arg(int(AuftragListe::Alle))
    ->Arg(int(AuftragListe::Offene))
    ->Arg(int(AuftragListe::Offerten))
    ->Arg(int(AuftragListe::Leere))
    ->Arg(int(AuftragListe::Erledigte))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSlimAlle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFirstPage)
    ->Arg(int(AuftragListe::Alle))
    ->Arg(int(AuftragListe::Offene))
    ->Arg(int(AuftragListe::Offerten))
    ->Arg(int(AuftragListe::Leere))
    ->Arg(int(AuftragListe::Erledigte))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPagedAll)->Arg(int(AuftragListe::Alle))->Arg(int(AuftragListe::Leere))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsScreenOrdersFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOrderByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsScreenOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsOfOneOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcAuftraege)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveItem)->Unit(benchmark::kMillisecond);
// A single iteration per size, because each one scrolls through up to a million rows.
BENCHMARK(BM_ModelScrollTenths)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // The screens are driven without a window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A widgets application is needed for the screen benchmarks. The offscreen platform above lets
    // it start without a display.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The screen benchmarks must be registered before RunSpecifiedBenchmarks so that they run in
    // the same pass.
    registerScreenBenchmarks();
    try {
        // Builds the shared database and prints the plans before any benchmark runs.
        printPlans();
        benchmark::RunSpecifiedBenchmarks(screenReporter());
    } catch (const AppError &e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        // The error path releases the databases and prints the screen table in the same order as
        // the normal path.
        releaseDb();
        releaseUebersichtDbs();
        printScreenTable();
        return 1;
    }
    releaseDb();
    releaseUebersichtDbs();
    printScreenTable();
    benchmark::Shutdown();
    return 0;
}
