// The whole overview computation ("Übersicht": months, open and overdue, best customers,
// days to payment) on SQLite files of 10k, 100k and 1M orders with invoices spread over two
// years and their payments.

#include "auswertung/uebersicht.h"
#include "core/appError.h"
#include "core/money.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/lokalSettings.h"
#include "data/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Fixed reference day shared by the filler's invoice dates and the overview computation, so the
// results and counters do not depend on the day the benchmark runs.
const QDate kHeute(2026, 12, 13);

// Turns a failed prepare or exec into an AppError with the driver's message; the query is passed
// in because the error is read from it.
void pruefen(QSqlQuery &q, bool ok)
{
    if (!ok)
        throw AppError(q.lastError().text());
}

// Order kinds by key modulo 10 as in the other order benchmarks: 7 and 8 invoiced (8 paid in
// part), 9 paid by a payment; invoice dates spread over the last two years.
void fuellen(DbConnection &c, int orders)
{
    // All inserts of a size go into one transaction, committed after the loop.
    DbTransaction tx(c);
    QSqlQuery o(c.database());
    pruefen(o, o.prepare(QStringLiteral(
                   "INSERT INTO auftraege(auftragID, auftragName, kundenName, istOfferte, auftragErledigt, total, "
                   "totalNetto, adminOwner, adminGruppe, rechnungErstellt, rechnungErstelltAm, rechnungBezahlt, "
                   "rechnungBezahltAm, rechnungFaelligAm) VALUES(?, ?, ?, ?, ?, ?, ?, 'gast', 'sys1', ?, ?, ?, ?, ?)")));
    QSqlQuery z(c.database());
    pruefen(z, z.prepare(QStringLiteral("INSERT INTO zahlungen(auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                                        "bankReferenz) VALUES(?, ?, 'CHF', ?, 'CH4431999123000889012', ?)")));
    // Worked row, id 17: kind 7, so invoiced, done and unpaid; date 17*7919 = 134623, mod 730 =
    // 303 days before the reference day; total Money(10000 + 17*100 + 17) = Money(11717);
    // bezahltAm 17 days after the invoice date.
    for (int id = 1; id <= orders; ++id) {
        const int kind = id % 10;
        const bool rechnung = kind >= 7;
        const bool bezahlt = kind == 9;
        // The qint64 cast is needed because id times 7919 exceeds int range for the million (about
        // 7.9e9).
        const QDate datum = kHeute.addDays(-((qint64(id) * 7919) % 730));
        const Money total(10000 + (id % 997) * 100 + id % 100);
        const QDate bezahltAm = datum.addDays(id % 60);
        o.bindValue(0, id);
        o.bindValue(1, QStringLiteral("Auftrag %1").arg(id));
        o.bindValue(2, QStringLiteral("Kunde %1").arg(id % 500));
        o.bindValue(3, kind == 0 ? 1 : 0);
        // Kinds 5 to 9 count as done, so every invoiced order is also done; kind 0 is an offer.
        o.bindValue(4, kind >= 5 ? 1 : 0);
        o.bindValue(5, total.toSql());
        o.bindValue(6, total.toSql());
        o.bindValue(7, rechnung ? 1 : 0);
        o.bindValue(8, rechnung ? QVariant(datum.toString(Qt::ISODate)) : QVariant());
        o.bindValue(9, bezahlt ? 1 : 0);
        o.bindValue(10, bezahlt ? QVariant(bezahltAm.toString(Qt::ISODate)) : QVariant());
        // Due date is 30 days after the invoice date; orders without an invoice get NULL in all
        // three date columns.
        o.bindValue(11, rechnung ? QVariant(datum.addDays(30).toString(Qt::ISODate)) : QVariant());
        pruefen(o, o.exec());
        if (kind == 8 || kind == 9) {
            z.bindValue(0, id);
            // Kind 8 gets half the total (integer division of the rappen), kind 9 the full total.
            z.bindValue(1, kind == 9 ? total.rappen() : total.rappen() / 2);
            z.bindValue(2, bezahltAm.toString(Qt::ISODate));
            z.bindValue(3, QStringLiteral("B%1").arg(id));
            pruefen(z, z.exec());
        }
    }
    // Both prepared statements are finished before the commit.
    o.finish();
    z.finish();
    tx.commit();
}

QString datenbank(int orders)
{
    // The environment variable overrides the directory compiled in.
    const QString dir = qEnvironmentVariable("FK_BENCH_CACHE_DIR", QStringLiteral(FK_BENCH_CACHE_DIR));
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/uebersicht-%1.sqlite3").arg(orders);
    // An existing file is reused without checking its contents.
    if (QFile::exists(file))
        return file;
    // Built under a .tmp name and renamed only after success, so an interrupted build never leaves
    // a file that the check above would accept; leftovers of such a build are removed first.
    const QString temp = file + QStringLiteral(".tmp");
    QFile::remove(temp);
    std::fprintf(stderr, "building %s (once) ...\n", qPrintable(file));
    {
        Tdm dm(temp);
        Tlokal_settings ls(dm);
        DB_Build(*ls.any_QY, ls.user, ls.gruppe);
        fuellen(*dm.SQLite_UniConnection, orders);
        QSqlQuery q(dm.SQLite_UniConnection->database());
        // ANALYZE gives the query planner statistics; the TRUNCATE checkpoint moves the
        // write-ahead log into the main file, so the renamed file alone holds the data.
        pruefen(q, q.exec(QStringLiteral("ANALYZE")));
        pruefen(q, q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    if (!QFile::rename(temp, file))
        throw AppError(QStringLiteral("Benchmark-Datenbank nicht gespeichert: ") + file);
    return file;
}

struct Offen
{
    // Declared before ls, so ls is destroyed first.
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tlokal_settings> ls;
};

std::map<int, Offen> &offene()
{
    static std::map<int, Offen> m;
    return m;
}

void BM_Uebersicht(benchmark::State &state)
{
    const int orders = int(state.range(0));
    // operator[] creates an empty entry on the first run of a size; later repetitions find the
    // open database.
    Offen &o = offene()[orders];
    if (!o.dm) {
        o.dm = std::make_unique<Tdm>(datenbank(orders));
        o.ls = std::make_unique<Tlokal_settings>(*o.dm);
        // Opening applies the indexes of this version, as the program's start does.
        DB_Build(*o.ls->any_QY, o.ls->user, o.ls->gruppe);
    }
    DbConnection &c = *o.dm->SQLite_UniConnection;
    Uebersicht u;
    // Opening stays outside the timed loop; only the last result feeds the counters.
    for (auto _ : state)
        benchmark::DoNotOptimize(u = uebersichtBerechnen(c, o.ls->user, kHeute));
    state.counters["offen"] = double(u.offen.anzahl);
    state.counters["kunden"] = u.besteKunden.size();
}

} // namespace

// Closes the overview databases before Qt's connection registry goes.
void releaseUebersichtDbs()
{
    // Destroys every cached database and its settings.
    offene().clear();
}

BENCHMARK(BM_Uebersicht)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
