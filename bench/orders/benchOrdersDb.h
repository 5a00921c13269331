#pragma once

class DbConnection;

// Fills the built tables with orders and their items (11 or 12 per non-empty order) in
// one transaction: the data of the orders and backup benchmarks.
void fillBenchOrders(DbConnection &c, int kOrders, int kItems);
