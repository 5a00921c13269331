#pragma once

class DbConnection;

// Fills the built tables with orders and their items (11 or 12 per non-empty order) in
// one transaction: the data of the orders and backup benchmarks.
void fillBenchOrders(DbConnection &c, int kOrders, int kItems);

#include <QString>

// A working copy of an SQLite database with the orders (10 items each, spread as above),
// the session user's company ready for invoices, analysed. The database itself is built
// once per size into FK_BENCH_CACHE_DIR (under build/) and kept there, since a million
// orders take minutes to write; each run works on a fresh copy of it (named by the user).
QString benchOrdersKopie(int orders, const QString &name);
