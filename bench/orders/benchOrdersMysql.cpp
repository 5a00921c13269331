// The order screens' actions on MariaDB: statements (round trips) per action, and the
// time each takes when every round trip costs 20 ms more (a server in another city),
// through a delaying proxy in this program. Needs the test servers:
//   tests/servers/testservers.sh start build/tests/servers   (or any ctest run with the fixture)
//   FK_SERVERS_ENV=build/tests/servers/servers.env build/bench/orders/bench_orders_mysql

#include "auswertung/uebersicht.h"
#include "bench/orders/benchOrdersDb.h"
#include "bench/orders/benchOrdersScreens.h"
#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "gui/orders/auftragFrame.h"
#include "gui/orders/auftragFrameRechnung.h"
#include "tests/support/testDb.h"
#include "tests/support/mysqlWire.h"
#include "tests/support/testSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One row of the printed table: the label, the round trips the connection counted and the requests
// the proxy saw in the last run, and the median time.
struct Messung
{
    const char *aktion;
    qint64 roundTrips = 0;
    qint64 requests = 0;
    double ms = 0;
};

// Median time and the round trips of one run of the action; the set-up before each run
// is not timed.
Messung messen(const char *aktion, DbConnection &c, const MysqlWire *wire, int runs,
               const std::function<void()> &vorher, const std::function<void()> &tun)
{
    std::vector<double> zeiten;
    Messung m{aktion};
    for (int i = 0; i < runs; ++i) {
        // The set-up runs before the counters are read and the timer starts, so its statements are
        // neither counted nor timed.
        if (vorher)
            vorher();
        const qint64 rt = c.roundTrips();
        const qint64 req = wire ? wire->requests() : 0;
        QElapsedTimer t;
        t.start();
        tun();
        zeiten.push_back(t.nsecsElapsed() / 1e6);
        // Overwritten in each run, so the counts are those of the last run; requests stay 0
        // without a proxy.
        m.roundTrips = c.roundTrips() - rt;
        m.requests = wire ? wire->requests() - req : 0;
        // Any dialog text the screens produced during a run fails the whole measurement with that
        // text.
        const QStringList meldungen = benchMeldungen();
        if (!meldungen.isEmpty())
            throw AppError(QString::fromLatin1(aktion) + QStringLiteral(": ") + meldungen.join(QLatin1Char('|')));
    }
    std::sort(zeiten.begin(), zeiten.end());
    // Median of the sorted times at index size / 2: the third of five runs.
    m.ms = zeiten[zeiten.size() / 2];
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    // The screens render offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An unset or non-positive count gives 2000, while a delay of 0 is taken as given.
    const int orders = qEnvironmentVariableIntValue("FK_BENCH_MYSQL_ORDERS") > 0
                           ? qEnvironmentVariableIntValue("FK_BENCH_MYSQL_ORDERS")
                           : 2000;
    const int delay = qEnvironmentVariableIsSet("FK_BENCH_DELAY_MS") ? qEnvironmentVariableIntValue("FK_BENCH_DELAY_MS")
                                                                      : 20;
    if (!haveTestMysql()) {
        std::fprintf(stderr, "no MariaDB test server: start it with tests/servers/testservers.sh and set FK_SERVERS_ENV\n");
        return 1;
    }
    try {
        TestDb db(TestDb::Dialect::MySQL);
        Tlokal_settings &ls = *db.ls;
        DbConnection &c = *db.dm->MYSQL_UniConnection;
        std::fprintf(stderr, "filling %d orders on MariaDB ...\n", orders);
        // Schema, orders and open invoices are all written on the test server before anything is
        // measured.
        DB_Build(*ls.any_QY, ls.user, ls.gruppe);
        fillBenchOrders(c, orders, orders * 10);
        prepareBenchOpenInvoices(c);
        // Gives the company record the same fields that buildCache sets on SQLite, here through
        // bound parameters.
        db.exec(QStringLiteral("UPDATE mandant SET adresse = :A, anschriftOrt = 'Zürich,', IBAN = :I, QRIBAN = '', "
                               "bank = 'Zürcher Kantonalbank', konto = '80-151-4', kontoInhaber = 'Muster AG', "
                               "email = 'buero@muster.ch'"),
                {QStringLiteral("A"), QStringLiteral("Muster AG\r\nBahnhofstrasse 12\r\n8001 Zürich"),
                 QStringLiteral("I"), QStringLiteral("CH93 0076 2011 6238 5295 7")});

        // Index 0 holds the direct pass and index 1 the pass through the delaying proxy; both push
        // the same actions in the same order, which the table relies on.
        std::vector<Messung> ergebnisse[2];
        // Each run takes other orders: an invoiced or finished order offers another action.
        qint64 naechsteRechnung = 0;
        qint64 naechsteErledigung = 0;
        for (int lauf = 0; lauf < 2; ++lauf) {
            std::unique_ptr<MysqlWire> proxy;
            if (lauf == 1) {
                // Only the second pass puts the proxy between connection and server, adding the
                // delay to every round trip.
                proxy = MysqlWire::forTestServer(delay);
                proxy->attach(c);
            }
            BenchScreens s;
            s.oeffnen(ls, orders);
            // The second pass carries on below the orders the first pass already invoiced or
            // finished, so it does not reach them again.
            if (lauf > 0) {
                s.naechsteRechnung = naechsteRechnung;
                s.naechsteErledigung = naechsteErledigung;
            }
            std::vector<Messung> &m = ergebnisse[lauf];
            const int runs = 5;
            m.push_back(messen("first page of the list of all orders", c, proxy.get(), runs, nullptr,
                               [&] { s.zeigeListe(AuftragListe::Alle); }));
            m.push_back(messen("first page of the open invoices with its sums", c, proxy.get(), runs, nullptr,
                               [&] { s.zeigeListe(AuftragListe::OffeneRechnungen); }));
            // The list is shown again before each click, so every run opens row 3 of the same
            // first page.
            m.push_back(messen("open an order", c, proxy.get(), runs, [&] { s.zeigeListe(AuftragListe::Alle); }, [&] {
                s.auftraege->select_LVItemClick(s.auftraege->select_LV->model()->index(3, 0));
            }));
            // The item measurements need an order and an item already selected on the items
            // screen.
            s.itemWaehlen();
            // k is shared by both item measurements, so the quantities keep cycling from 1 to 5.
            int k = 0;
            m.push_back(messen("save an item (items screen, refresh included)", c, proxy.get(), runs, nullptr,
                               [&] { s.itemSpeichern(1 + (k++ % 5)); }));
            m.push_back(messen("save a new item (items screen, refresh included)", c, proxy.get(), runs, nullptr,
                               [&] { s.neuesItemSpeichern(1 + (k++ % 5)); }));
            // Holds the orders invoiced in this pass; they are the ones cancelled further down, in
            // the same order.
            std::vector<qint64> verrechnet;
            m.push_back(messen("create an invoice, orders screen shown again", c, proxy.get(), runs,
                               [&] {
                                   verrechnet.push_back(s.naechster(true));
                                   s.waehleAuftrag(verrechnet.back());
                               },
                               [&] { s.auftraege->abschliessen_BT->click(); }));
            m.push_back(messen("status change (order moves to the done ones)", c, proxy.get(), runs,
                               [&] { s.waehleAuftrag(s.naechster(false)); },
                               [&] { s.auftraege->abschliessen_BT->click(); }));
            size_t aufheben = 0;
            m.push_back(messen("cancel an invoice (\"Rechnung aufheben\"), the order moves", c, proxy.get(), runs,
                               [&] {
                                   // The button is on the invoice tab, which stays open.
                                   s.waehleAuftrag(verrechnet.at(aufheben++));
                                   s.auftraege->edit_TC->setCurrentWidget(s.auftraege->rechnung_TI);
                               },
                               [&] { s.auftraege->rechnungs_TC->auftragBack_BT->click(); }));
            m.push_back(messen("overview: months, open and overdue, best customers, days", c, proxy.get(), runs,
                               nullptr, [&] { uebersichtBerechnen(c, ls.user, QDate::currentDate()); }));
            naechsteRechnung = s.naechsteRechnung;
            naechsteErledigung = s.naechsteErledigung;
            // The screens go first, and the connection is dropped before the proxy it runs through
            // is destroyed.
            s.host.reset();
            if (proxy) {
                c.disconnect();
                proxy.reset();
            }
        }
        std::printf("\nMariaDB, %d orders (10 items each); median of 5 runs\n\n", orders);
        std::printf("| action | round trips (counted) | requests on the wire | loopback | +%d ms per round trip |\n"
                    "|---|---|---|---|---|\n",
                    delay);
        // Times come from both passes; the counts come from the proxy pass only, since requests
        // are seen only there.
        for (size_t i = 0; i < ergebnisse[0].size(); ++i)
            std::printf("| %s | %lld | %lld | %.1f ms | %.0f ms |\n", ergebnisse[0][i].aktion,
                        static_cast<long long>(ergebnisse[1][i].roundTrips),
                        static_cast<long long>(ergebnisse[1][i].requests), ergebnisse[0][i].ms, ergebnisse[1][i].ms);
    } catch (const AppError &e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
