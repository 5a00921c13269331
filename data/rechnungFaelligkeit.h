#pragma once

#include <QtGlobal>

class DbConnection;

// Gives the invoices that have no due date yet (made before due dates were kept, or loaded
// from an older backup set) their invoice date plus the term in force: the customer's own
// term, else the term in the company profile of the order's owner, else 30 days. Offers and
// invoices without an invoice date are left without one. Works a page of orders at a time
// (in its own transaction unless the connection is in one already). Safe to run again after
// a kill or from two programs at once: it only writes where the due date is still empty.
// Answers the number of invoices given a due date. Errors reach the caller as AppError.
qint64 faelligkeitenNachtragen(DbConnection &db);
