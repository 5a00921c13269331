/*
 * Builds and caches the SQLite databases the order benchmarks run on. fillBenchOrders writes
 * orders with their items in one transaction, and prepareBenchOpenInvoices then reshapes the
 * invoiced orders for the list of open invoices. benchOrdersKopie gives each caller a fresh copy
 * of a cache file kept per size, building that file through buildCache first when it is missing.
 * Every failed statement ends in an AppError through check.
 */
#include "bench/orders/benchOrdersDb.h"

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

#include <cstdio>
#include <memory>

namespace {

// Turns a false result of prepare or exec into an AppError carrying the driver's error text, so
// callers need no error handling per statement.
void check(QSqlQuery &q, bool ok)
{
    if (!ok)
        throw AppError(q.lastError().text());
}

} // namespace

// Order kinds by key modulo 10: offers, empty orders, open, done, invoiced, paid.
void fillBenchOrders(DbConnection &c, int kOrders, int kItems)
{
    DbTransaction tx(c);
    QSqlQuery order(c.database());
    // Both statements are prepared once and bound again for each row; the owner and group of the
    // order, and the date, VAT rate and times of the item, are fixed literals.
    check(order, order.prepare(QStringLiteral(
                     "INSERT INTO auftraege(auftragID, auftragName, kundenName, kundenAdresse, kundenEmail, istOfferte, "
                     "auftragErledigt, auftragErledigtAm, auftragErledigtVon, rechnungErstellt, rechnungErstelltAm, "
                     "rechnungBezahlt, rechnungBezahltAm, total, totalNetto, adminOwner, adminGruppe) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'gast', 'sys1')")));
    QSqlQuery item(c.database());
    check(item, item.prepare(QStringLiteral(
                    "INSERT INTO auftragItems(auftragID, ausgefuertAm, name, einheit, preisProEinheit, "
                    "preisProEinheitNetto, mwstSatz, istMitarbeiter, menge, timeStart, timeEnd, total, totalNetto) "
                    "VALUES(?, '2026-03-02', ?, ?, ?, ?, 7.7, ?, ?, '08:00:00', '10:45:00', ?, ?)")));

    // Keys with id % 10 == 1 get no items, so a tenth of the orders is empty. Example: kOrders
    // 1000 gives 900 orders with items.
    const int nonEmpty = kOrders - kOrders / 10;
    int itemsLeft = kItems;
    int nonEmptySeen = 0;
    for (int id = 1; id <= kOrders; ++id) {
        const int kind = id % 10;
        const bool empty = kind == 1;
        int n = 0;
        if (!empty) {
            // Spread the items evenly: 11 or 12 per order.
            const int ordersLeft = nonEmpty - nonEmptySeen++;
            // Ceiling of the remaining items over the remaining non-empty orders, so counts differ
            // by at most one and the last order takes the rest. Example: 10000 items over 900
            // orders gives (10000 + 899) / 900 = 12 to the first, leaving 9988 for 899, and so on
            // down to 11.
            n = (itemsLeft + ordersLeft - 1) / ordersLeft;
            itemsLeft -= n;
        }
        Money total;
        for (int k = 0; k < n; ++k) {
            // Every third item (k = 0, 3, 6, ...) is a staff line with a fixed price and quantity
            // 2.75, the span of the fixed times; the others are material lines whose price rises
            // by 5 per k, with quantity k + 1.
            const bool staff = k % 3 == 0;
            const Money preis = staff ? Money(9750) : Money(1235 + k * 5);
            const double menge = staff ? 2.75 : double(k + 1);
            const Money t = preis.times(menge);
            // The order row is written after its items because its total is their sum.
            total += t;
            item.bindValue(0, id);
            item.bindValue(1, staff ? QStringLiteral("Monteur") : QStringLiteral("Material %1").arg(k));
            item.bindValue(2, staff ? QStringLiteral("h") : QStringLiteral("Stk"));
            item.bindValue(3, preis.toSql());
            item.bindValue(4, preis.toSql());
            item.bindValue(5, staff ? 1 : 0);
            item.bindValue(6, menge);
            item.bindValue(7, t.toSql());
            item.bindValue(8, t.toSql());
            check(item, item.exec());
        }
        // Done and invoiced are thresholds, so an invoiced or paid order is done as well. Example:
        // id 27 gives kind 7, which is done and invoiced but not paid; id 30 gives kind 0, an
        // offer that is neither.
        const bool offer = kind == 0;
        const bool done = kind >= 5;
        const bool invoiced = kind >= 7;
        const bool paid = kind == 9;
        order.bindValue(0, id);
        order.bindValue(1, QStringLiteral("Auftrag %1").arg(id));
        order.bindValue(2, QStringLiteral("Kunde %1").arg(id % 500));
        order.bindValue(3, QStringLiteral("Gasse %1\r\n8000 Zürich").arg(id % 97));
        order.bindValue(4, QStringLiteral("kunde%1@example.ch").arg(id % 500));
        order.bindValue(5, offer ? 1 : 0);
        order.bindValue(6, done ? 1 : 0);
        order.bindValue(7, done ? QVariant(QStringLiteral("2026-03-10")) : QVariant());
        order.bindValue(8, done ? QStringLiteral("gast") : QString());
        order.bindValue(9, invoiced ? 1 : 0);
        order.bindValue(10, invoiced ? QVariant(QStringLiteral("2026-03-11")) : QVariant());
        order.bindValue(11, paid ? 1 : 0);
        order.bindValue(12, paid ? QVariant(QStringLiteral("2026-03-20")) : QVariant());
        order.bindValue(13, total.toSql());
        order.bindValue(14, total.toSql());
        check(order, order.exec());
    }
    // Both prepared statements are finished before the commit, so neither is still active on the
    // connection when it commits.
    order.finish();
    item.finish();
    tx.commit();
}

void prepareBenchOpenInvoices(DbConnection &c)
{
    DbTransaction tx(c);
    QSqlQuery q(c.database());
    const bool mysql = c.isMySql();
    const QString faellig = mysql ? QStringLiteral("DATE_ADD('2026-06-01', INTERVAL (auftragID % 400) DAY)")
                                  : QStringLiteral("date('2026-06-01', '+' || (auftragID % 400) || ' days')");
    // Pays kind 8 in full and stores the amount as rounded hundredths of total. The condition
    // rechnungBezahlt = 0 means a second call changes nothing.
    check(q, q.exec(QStringLiteral("UPDATE auftraege SET rechnungBezahlt = 1, rechnungBezahltAm = '2026-03-20', "
                                   "bezahltRappen = ") +
                    (mysql ? QStringLiteral("CAST(ROUND(total * 100) AS SIGNED)") : QStringLiteral("CAST(ROUND(total * 100) AS INTEGER)")) +
                    QStringLiteral(" WHERE auftragID % 10 = 8 AND rechnungErstellt = 1 AND rechnungBezahlt = 0")));
    // Gives kind 7 a due date offset by id % 400 days, 1000 paid on every seventh, and a reminder
    // level from 1 to 3 where id % 400 < 190. Example: id 77 is due 77 days after the start, has
    // 1000 paid (77 % 7 = 0) and reaches level 1 + 77 % 3 = 3. Only rows whose due date is still
    // NULL are changed.
    check(q, q.exec(QStringLiteral("UPDATE auftraege SET rechnungFaelligAm = ") + faellig +
                    QStringLiteral(", bezahltRappen = CASE WHEN auftragID % 7 = 0 THEN 1000 ELSE 0 END, "
                                   "mahnStufe = CASE WHEN auftragID % 400 < 190 THEN 1 + auftragID % 3 ELSE 0 END "
                                   "WHERE auftragID % 10 = 7 AND rechnungFaelligAm IS NULL")));
    tx.commit();
    // The changed pages into the file, as a database in use has them, not read from the log.
    if (!mysql)
        check(q, q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
}

namespace {

// The environment variable overrides the compiled-in default, and the directory is created when
// missing.
QString cacheDir()
{
    const QString dir = qEnvironmentVariable("FK_BENCH_CACHE_DIR", QStringLiteral(FK_BENCH_CACHE_DIR));
    QDir().mkpath(dir);
    return dir;
}

// Deletes the database file together with SQLite's write-ahead log, shared-memory file and
// rollback journal, whichever of them exist.
void removeDb(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// Builds under a .tmp name and renames only when the build is complete, so an interrupted build
// never leaves a file that benchOrdersKopie would take as a finished cache.
void buildCache(const QString &file, int orders)
{
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "building %s (%d orders, once) ...\n", qPrintable(file), orders);
    const QString temp = file + QStringLiteral(".tmp");
    removeDb(temp);
    {
        Tdm dm(temp);
        Tlokal_settings ls(dm);
        DB_Build(*ls.any_QY, ls.user, ls.gruppe);
        DbConnection &c = *dm.SQLite_UniConnection;
        fillBenchOrders(c, orders, orders * 10);
        QSqlQuery q(c.database());
        // The company of the session user, complete enough for a QR-bill.
        check(q, q.exec(QStringLiteral(
                     "UPDATE mandant SET adresse = 'Muster AG' || char(13) || char(10) || 'Bahnhofstrasse 12' || "
                     "char(13) || char(10) || '8001 Zürich', anschriftOrt = 'Zürich,', IBAN = 'CH93 0076 2011 6238 5295 7', "
                     "QRIBAN = '', bank = 'Zürcher Kantonalbank', konto = '80-151-4', kontoInhaber = 'Muster AG', "
                     "email = 'buero@muster.ch'")));
        // ANALYZE stores the planner statistics so every copy starts analysed. The checkpoint then
        // moves the log into the main file, so the single file copied later is complete.
        check(q, q.exec(QStringLiteral("ANALYZE")));
        check(q, q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    removeDb(file);
    if (!QFile::rename(temp, file))
        throw AppError(QStringLiteral("Benchmark-Datenbank nicht gespeichert: ") + file);
    removeDb(temp);
    std::fprintf(stderr, "built in %.0f s\n", timer.elapsed() / 1000.0);
}

} // namespace

// One cache file per order count and one working copy per count and name. The copy is removed
// first because QFile::copy does not overwrite an existing file.
QString benchOrdersKopie(int orders, const QString &name)
{
    const QString dir = cacheDir();
    const QString cache = dir + QStringLiteral("/orders-%1.sqlite3").arg(orders);
    if (!QFile::exists(cache))
        buildCache(cache, orders);
    const QString copy = dir + QStringLiteral("/work-%1-%2.sqlite3").arg(orders).arg(name);
    removeDb(copy);
    if (!QFile::copy(cache, copy))
        throw AppError(QStringLiteral("Benchmark-Datenbank nicht kopiert: ") + copy);
    return copy;
}
