#pragma once

class DbConnection;

// Fills the built tables with orders and their items (11 or 12 per non-empty order) in
// one transaction: the data of the orders and backup benchmarks.
void fillBenchOrders(DbConnection &c, int kOrders, int kItems);

// Turns the invoiced orders into what the list of open invoices is measured on: half of
// them paid (kind 8, so a tenth of all orders stays open), due dates spread over 400 days
// from 2026-06-01, every seventh partly paid, the overdue ones reminded. Idempotent; adds
// the columns and indexes a copy built by an older program lacks.
void prepareBenchOpenInvoices(DbConnection &c);

#include <QString>

// A working copy of an SQLite database with the orders (10 items each, spread as above),
// the session user's company ready for invoices, analysed. The database itself is built
// once per size into FK_BENCH_CACHE_DIR (under build/) and kept there, since a million
// orders take minutes to write; each run works on a fresh copy of it (named by the user).
QString benchOrdersKopie(int orders, const QString &name);
