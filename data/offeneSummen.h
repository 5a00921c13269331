#pragma once

class DbConnection;

// On SQLite the open invoices' count and open amount are kept per owner, group and due
// date in the table offeneRechnungenSummen (no due date: 9999-12-31), by triggers on
// auftraege, so that the sums under the list of open invoices read a few hundred rows
// instead of every open invoice. Every writer of an order (screens, payment import,
// reminders, restore, other programs on the file) keeps them without knowing of them.
// MariaDB sums the index instead (no triggers: hosted servers often forbid them).

// Whether the table and its triggers are in place (SQLite only; false on MariaDB).
bool offeneSummenGefuehrt(DbConnection &db);
// Creates the table and its triggers where they are missing and fills the table from the
// orders, in one transaction (or the caller's). Nothing on MariaDB or a read-only file.
// Errors reach the caller as AppError.
void offeneSummenEinrichten(DbConnection &db);
// Drops the triggers inside the caller's transaction, so that a bulk load (restore) does not
// keep the sums row by row; offeneSummenEinrichten in the same transaction then counts them
// once. A rollback brings the triggers back. Nothing on MariaDB.
void offeneSummenAussetzen(DbConnection &db);
