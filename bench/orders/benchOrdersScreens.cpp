// What the user waits for on the two order screens, driven through the screens' own
// handlers (list buttons, a click on an order, an item saved, an invoice, a status
// change, each with the refresh the screen does), at 10,000 / 100,000 / 1,000,000 orders.

#include "bench/orders/benchOrdersScreens.h"

#include "bench/orders/benchOrdersDb.h"
#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "gui/orders/auftragFrame.h"
#include "gui/orders/auftragItemFrame.h"
#include "gui/orders/auftragListenQuelle.h"
#include "orders/auftragListenStream.h"
#include "orders/offeneRechnungen.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkListModel.h"
#include "gui/ui/listHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The database and both screens for one size; one size at a time is held.
struct Welt : BenchScreens
{
    // The size held, compared by welt() to decide whether the open world can be reused.
    int orders = 0;
    // Owns the data module over the working copy; ls is built on it and must be released first.
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tlokal_settings> ls;
};

// The one database and set of screens currently open, replaced when a benchmark asks for another
// size.
std::unique_ptr<Welt> g_welt;
// Registered name -> action and size, for the table.
QMap<QString, std::pair<QString, int>> g_namen;
// Texts the confirm dialogs would have shown, collected by the hook set in oeffnen and drained by
// meldungenPruefen or benchMeldungen.
QStringList g_meldungen;

// Tears down in reverse of creation: screens, then settings, then the data module they were built
// on.
void schliessen()
{
    if (!g_welt)
        return;
    g_welt->host.reset();
    g_welt->ls.reset();
    g_welt->dm.reset();
    g_welt.reset();
}

// Reuses the open world for the same size. Otherwise it closes that world and opens a fresh
// working copy, which for a size not yet cached builds the cache first.
Welt &welt(int orders)
{
    if (g_welt && g_welt->orders == orders)
        return *g_welt;
    schliessen();
    auto w = std::make_unique<Welt>();
    w->orders = orders;
    w->dm = std::make_unique<Tdm>(benchOrdersKopie(orders, QStringLiteral("screens")));
    w->dm->SQLite_UniConnection->connect();
    w->ls = std::make_unique<Tlokal_settings>(*w->dm);
    DB_Build(*w->ls->any_QY, w->ls->user, w->ls->gruppe); // a cached copy of an older program
    // The cache holds the orders only as filled, so each copy gets the open-invoice shape here.
    prepareBenchOpenInvoices(*w->dm->SQLite_UniConnection);
    w->oeffnen(*w->ls, orders);
    // Stored only once fully opened, so a throw above leaves g_welt empty, since schliessen has
    // already run.
    g_welt = std::move(w);
    return *g_welt;
}

} // namespace

void BenchScreens::oeffnen(Tlokal_settings &session, int orders)
{
    ls = &session;
    // Every dialog is answered yes and its text collected, so no screen blocks and any message
    // fails the benchmark that caused it.
    ConfirmDialog::setAutoAnswer(true);
    ConfirmDialog::setMessageHook([](const QString &text) { g_meldungen << text; });
    // Both frames are children of host, so resetting host destroys them.
    host = std::make_unique<QStackedWidget>();
    auftraege = new TAuftrag_Frame(host.get());
    items = new TauftragItem_Frame(host.get());
    host->addWidget(auftraege);
    host->addWidget(items);
    host->resize(900, 760);
    host->show();
    // Session callbacks that would show dialogs, headers or editors are replaced by the confirm
    // hook and no-ops.
    session.TMSFMXTaskDialog1 = ConfirmDialog::confirmCall(host.get());
    session.fakturoHeader = [](const QString &) {};
    session.editCall = [](auto &&...) {};
    auftraege->frame_Init(&session);
    auftraege->run(&session);
    items->frame_Init(&session);
    items->run(&session);
    // Order kinds by key modulo 10 (benchOrdersDb): 2-4 open, 5-6 done without invoice.
    naechsteRechnung = orders - orders % 10 - 4;
    naechsteErledigung = orders - orders % 10 - 8;
    // Lets pending show and layout events run before anything is timed.
    QCoreApplication::processEvents();
}

BenchScreens::~BenchScreens() = default;

// Returns the collected texts and clears them, so each call sees only what arrived since the
// previous one.
QStringList benchMeldungen()
{
    const QStringList m = g_meldungen;
    g_meldungen.clear();
    return m;
}

void BenchScreens::zeigeListe(AuftragListe liste)
{
    host->setCurrentWidget(auftraege);
    // Calls returnPressed until it returns false, at most six times, before pressing the list
    // button; the buttons are indexed by the list's enum value minus one.
    for (int i = 0; i < 6 && auftraege->returnPressed(); ++i) {
    }
    auftraege->auswertenAlle_BTClick(auftraege->auswerten_BTs.at(int(liste) - 1));
}

void BenchScreens::waehleAuftrag(qint64 id)
{
    zeigeListe(AuftragListe::Alle);
    // Finds the order's place in the stream, then pages the list view straight to that place
    // instead of scrolling from the top.
    const std::optional<AuftragListenZeile> z = AuftragListenStream::zeile(*ls, AuftragListe::Alle, id);
    if (!z)
        throw AppError(QStringLiteral("Auftrag %1 nicht in der Liste").arg(id));
    const int row = fillListViewPagedAt(auftraege->select_LV, AuftragListenQuelle::liste(*ls, AuftragListe::Alle),
                                        AuftragListenQuelle::platz(*z));
    selectListItem(auftraege->select_LV, row, true);
    // Throws when the selected row did not open the order asked for.
    if (auftraege->auftragID() != id)
        throw AppError(QStringLiteral("Auftrag %1 nicht geöffnet").arg(id));
}

void BenchScreens::itemWaehlen()
{
    TauftragItem_Frame &f = *items;
    host->setCurrentWidget(&f);
    f.run(ls);
    f.select_LVItemClick(0);
    f.itemSelect_LVItemClick(1); // a material item: its quantity is typed
    // The benchmark's items are no tools of the catalogue: the name is typed as well.
    if (f.DBN_name_Item->currentText().isEmpty())
        f.DBN_name_Item->setEditText(QStringLiteral("Material 1"));
}

void BenchScreens::itemSpeichern(int menge)
{
    items->DBN_menge_Items->setText(QString::number(menge));
    items->update_1_BTClick();
}

void BenchScreens::neuesItemSpeichern(int menge)
{
    // add_BTClick starts a new item; name and quantity are then typed as a user would before
    // saving.
    items->add_BTClick();
    items->DBN_name_Item->setEditText(QStringLiteral("Material neu"));
    items->DBN_menge_Items->setText(QString::number(menge));
    items->update_1_BTClick();
}

// Returns the current start and moves it 10 lower, to the next order of the same kind; the two
// counters are independent.
qint64 BenchScreens::naechster(bool rechnung)
{
    qint64 &next = rechnung ? naechsteRechnung : naechsteErledigung;
    const qint64 id = next;
    next -= 10;
    return id;
}

namespace {

// Marks the benchmark as failed with all collected texts joined by '|', then clears them.
void meldungenPruefen(benchmark::State &state)
{
    if (!g_meldungen.isEmpty()) {
        const std::string text = g_meldungen.join(QLatin1Char('|')).toStdString();
        state.SkipWithError(text.c_str());
        g_meldungen.clear();
    }
}

// Reads a /proc/self/status field in kB. Example: the line 'VmRSS:    123456 kB' gives 123456.
// Returns 0 when the file or the field is missing.
long rssKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

void listeErsteSeite(benchmark::State &state, int orders, AuftragListe liste)
{
    Welt &w = welt(orders);
    for (auto _ : state)
        w.zeigeListe(liste);
    // Rows shown after the last iteration, that is, the size of the first page.
    state.counters["rows"] = listItemCount(w.auftraege->select_LV);
    meldungenPruefen(state);
}

// The sums under the list of open invoices alone (one statement over the index).
void offeneRechnungenSummen(benchmark::State &state, int orders)
{
    Welt &w = welt(orders);
    OffeneRechnungen::Summen s;
    for (auto _ : state) {
        s = OffeneRechnungen::summen(*w.dm->SQLite_UniConnection, w.ls->user, QDate::currentDate());
        // Keeps the result alive so the call is not optimised away; the counters take the sums of
        // the last iteration.
        benchmark::DoNotOptimize(s);
    }
    state.counters["open"] = double(s.anzahl);
    state.counters["overdue"] = double(s.ueberfaelligAnzahl);
}

void itemsListeErsteSeite(benchmark::State &state, int orders)
{
    Welt &w = welt(orders);
    // The items screen is shown and run once outside the timed loop, so only the refresh is timed.
    w.host->setCurrentWidget(w.items);
    w.items->run(w.ls.get());
    for (auto _ : state)
        w.items->auftragRefresh(); // the list with its count of open orders
    state.counters["rows"] = listItemCount(w.items->select_LV);
    meldungenPruefen(state);
}

// Scrolls the list of all orders to its end through the screen's own model, a page at a
// time: the time per page, by tenths of the list (a deep page must cost what a shallow
// one does), the last page's, and the program's memory afterwards.
void listeDurchblaettern(benchmark::State &state, int orders)
{
    Welt &w = welt(orders);
    FkListModel *model = listModel(w.auftraege->select_LV);
    for (auto _ : state) {
        // Back to the first page, so every pass starts at the top.
        w.zeigeListe(AuftragListe::Alle);
        QElapsedTimer t;
        std::vector<double> seitenMs;
        while (model->canFetchMore(QModelIndex())) {
            t.start();
            model->fetchMore(QModelIndex());
            seitenMs.push_back(t.nsecsElapsed() / 1e6);
        }
        // The texts of the last rows and of the first ones (dropped by now) as drawn.
        t.start();
        benchmark::DoNotOptimize(model->mainText(0));
        const double zurueck = t.nsecsElapsed() / 1e6;
        const size_t seiten = seitenMs.size();
        double summe = 0, max = 0;
        for (double ms : seitenMs) {
            summe += ms;
            max = qMax(max, ms);
        }
        for (int z = 0; z < 10; ++z) {
            // Each tenth averages its pages, with at least one page per tenth. Example: 25 pages
            // give pages 0-1, 2-4, ..., 22-24; 5 pages give page 0 to the first two tenths and
            // page 1 to the third; 0 pages report 0.
            const size_t von = seiten * z / 10;
            const size_t bis = qMax(von + 1, seiten * (z + 1) / 10);
            double s = 0;
            for (size_t i = von; i < bis && i < seiten; ++i)
                s += seitenMs[i];
            state.counters["tenth" + std::to_string(z + 1) + "_ms"] = seiten ? s / double(bis - von) : 0;
        }
        state.counters["pages"] = double(seiten);
        state.counters["page_ms"] = seiten ? summe / double(seiten) : 0;
        state.counters["max_ms"] = max;
        state.counters["last_ms"] = seiten ? seitenMs.back() : 0;
        state.counters["reread_ms"] = zurueck;
        state.counters["rows"] = model->rowCount();
    }
    // Memory is read once after the pass: current resident size and its peak (VmHWM), both in MB.
    state.counters["rss_MB"] = rssKb("VmRSS:") / 1024.0;
    state.counters["peak_MB"] = rssKb("VmHWM:") / 1024.0;
    meldungenPruefen(state);
}

void auftragOeffnen(benchmark::State &state, int orders)
{
    Welt &w = welt(orders);
    w.zeigeListe(AuftragListe::Alle);
    QAbstractItemModel *m = w.auftraege->select_LV->model();
    int row = 0;
    for (auto _ : state) {
        w.auftraege->select_LVItemClick(m->index(row, 0));
        // Steps 7 rows per iteration so consecutive clicks open different orders; qMax keeps the
        // modulo off zero when the list is empty.
        row = (row + 7) % qMax(1, m->rowCount());
    }
    meldungenPruefen(state);
}

void itemSpeichern(benchmark::State &state, int orders)
{
    Welt &w = welt(orders);
    w.itemWaehlen();
    int k = 0;
    for (auto _ : state)
        w.itemSpeichern(1 + (k++ % 5));
    meldungenPruefen(state);
}

// An action on an order picked deep in the list of all orders: set up untimed, then the
// button press with everything the screen does after it.
void aktion(benchmark::State &state, int orders, bool rechnung)
{
    Welt &w = welt(orders);
    for (auto _ : state) {
        // Picking and opening the order stays out of the time; only the button press and the
        // refresh after it count.
        state.PauseTiming();
        w.waehleAuftrag(w.naechster(rechnung));
        state.ResumeTiming();
        w.auftraege->abschliessen_BT->click();
    }
    // Checked once, on the last order: 10 is expected after an invoice and 9 after a status
    // change, and any other status is reported as a message.
    if (w.auftraege->auftragStatus() != (rechnung ? 10 : 9))
        g_meldungen << QStringLiteral("Status %1 nach der Aktion").arg(w.auftraege->auftragStatus());
    meldungenPruefen(state);
}

// Collects each run's time for the table printed at the end.
class TabellenReporter : public benchmark::ConsoleReporter
{
public:
    // Lets the console print as usual, then keeps each error-free iteration run whose name was
    // recorded in g_namen.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            const auto it = g_namen.constFind(QString::fromStdString(r.run_name.function_name));
            if (it == g_namen.constEnd())
                continue;
            const QString aktion = it->first;
            const int groesse = it->second;
            QString wert = QString::number(r.GetAdjustedRealTime(), 'f', 2) + QStringLiteral(" ms");
            // Only the paging benchmark has page_ms; its cell shows the mean page, both end tenths
            // and their ratio. Example: a first tenth of 2.00 ms and a last of 3.00 ms give 1.50×.
            if (r.counters.count("page_ms")) {
                const double erstes = r.counters.at("tenth1_ms").value;
                const double letztes = r.counters.at("tenth10_ms").value;
                wert = QStringLiteral("%1 ms (first tenth %2 ms, last tenth %3 ms: %4×; last page %5 ms, "
                                      "max %6 ms), %7 MB resident")
                           .arg(r.counters.at("page_ms").value, 0, 'f', 2)
                           .arg(erstes, 0, 'f', 2)
                           .arg(letztes, 0, 'f', 2)
                           .arg(erstes > 0 ? letztes / erstes : 0, 0, 'f', 2)
                           .arg(r.counters.at("last_ms").value, 0, 'f', 2)
                           .arg(r.counters.at("max_ms").value, 0, 'f', 1)
                           .arg(r.counters.at("rss_MB").value, 0, 'f', 0);
            }
            // Actions become rows and sizes become columns, each in the order first reported.
            if (!m_zeilen.contains(aktion))
                m_reihenfolge << aktion;
            m_zeilen[aktion][groesse] = wert;
            if (!m_groessen.contains(groesse))
                m_groessen << groesse;
        }
    }
    // Prints a Markdown-style table with one column per size, and '–' where an action has no
    // result for that size.
    void tabelle() const
    {
        std::printf("\n| action |");
        for (int g : m_groessen)
            std::printf(" %d orders |", g);
        std::printf("\n|---|");
        for (int i = 0; i < m_groessen.size(); ++i)
            std::printf("---|");
        std::printf("\n");
        for (const QString &a : m_reihenfolge) {
            std::printf("| %s |", qPrintable(a));
            for (int g : m_groessen)
                std::printf(" %s |", qPrintable(m_zeilen[a].value(g, QStringLiteral("–"))));
            std::printf("\n");
        }
    }

private:
    // m_reihenfolge fixes the row order and m_groessen the column order; m_zeilen maps action,
    // then size, to the cell text.
    QStringList m_reihenfolge;
    QList<int> m_groessen;
    QMap<QString, QMap<int, QString>> m_zeilen;
};

TabellenReporter *g_reporter = nullptr;

} // namespace

// Sizes come from FK_BENCH_SIZES, separated by commas; empty, non-numeric and non-positive entries
// are dropped. Example: '10000, x,0,1000000' gives 10000 and 1000000.
QList<int> screenBenchmarkSizes()
{
    QList<int> sizes;
    const QString env = qEnvironmentVariable("FK_BENCH_SIZES", QStringLiteral("10000,100000"));
    for (const QString &s : env.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (s.trimmed().toInt() > 0)
            sizes << s.trimmed().toInt();
    return sizes;
}

void registerScreenBenchmarks()
{
    // Builds the name 'Screen/<action>/<size>' and records it in g_namen, so the reporter can map
    // each result back to a row and a column.
    const auto name = [](const char *aktion, int n) {
        const QString name = QStringLiteral("Screen/%1/%2").arg(QString::fromUtf8(aktion)).arg(n);
        g_namen.insert(name, {QString::fromUtf8(aktion), n});
        return name.toStdString();
    };
    // Registered one size at a time, so benchmarks of one size follow each other and welt()
    // reopens only when the size changes.
    for (const int n : screenBenchmarkSizes()) {
        for (AuftragListe liste : {AuftragListe::Alle, AuftragListe::Offene, AuftragListe::Erledigte,
                                   AuftragListe::Offerten, AuftragListe::Leere}) {
            const QByteArray a = "first page " + AuftragListen::buttonCaption(liste).toUtf8();
            benchmark::RegisterBenchmark(name(a.constData(), n).c_str(), listeErsteSeite, n, liste)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
        }
        benchmark::RegisterBenchmark(name("first page Offene Rechnungen (with its sums)", n).c_str(), listeErsteSeite, n,
                                     AuftragListe::OffeneRechnungen)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(name("sums of the open invoices alone", n).c_str(), offeneRechnungenSummen, n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(name("first page items screen (with count of open orders)", n).c_str(),
                                     itemsListeErsteSeite, n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        // A single iteration, because one pass already scrolls the whole list.
        benchmark::RegisterBenchmark(name("next page (mean over the whole list of all orders)", n).c_str(),
                                     listeDurchblaettern, n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(name("open an order", n).c_str(), auftragOeffnen, n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(name("save an item (items screen, refresh included)", n).c_str(), itemSpeichern, n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        // Ten fixed iterations, each taking the next order ten ids lower, so the number of orders
        // used is known.
        benchmark::RegisterBenchmark(name("create an invoice, orders screen shown again", n).c_str(), aktion, n, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(name("status change (order moves to the done ones)", n).c_str(), aktion, n, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
}

benchmark::BenchmarkReporter *screenReporter()
{
    // A single reporter for the process; its pointer is kept for printScreenTable.
    static TabellenReporter r;
    g_reporter = &r;
    return &r;
}

void printScreenTable()
{
    // Closes the world before the table is printed, releasing the database and the screens.
    schliessen();
    if (g_reporter)
        g_reporter->tabelle();
}
