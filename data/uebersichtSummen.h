#pragma once

class DbConnection;

// On SQLite the overview's figures are kept per month, owner and group by triggers on
// auftraege and zahlungen, so that the overview reads a few hundred rows however many
// invoices there are:
// - uebersichtMonate (monat 'YYYY-MM', adminOwner, adminGruppe): rechnungenRappen (totals of
//   the standing invoices by invoice date), eingaengeRappen (payments that stand by booking
//   date, and invoices marked paid by hand on that date for the part no payment covers),
//   tageSumme / tageAnzahl (days from invoice to the date marked paid, by that date);
// - uebersichtKunden (monat, adminOwner, adminGruppe, kundenName): rechnungenRappen and
//   anzahl of the standing invoices by invoice date.
// Standing invoice: rechnungErstellt = 1 and no offer; payments of other orders count for
// nothing. Every writer (screens, payment import, reminders, restore, other programs on the
// file) keeps them without knowing of them, in its own transaction.
// MariaDB aggregates the rows instead (hosted servers often forbid triggers).

// Whether both tables and all their triggers are in place (SQLite only; false on MariaDB).
bool uebersichtSummenGefuehrt(DbConnection &db);
// Creates the tables and triggers where any is missing and fills the tables from the
// orders and payments, in one transaction (or the caller's), so a start killed half-way
// leaves nothing half-built and a second program starting meanwhile finds them complete.
// Nothing on MariaDB or a read-only file. Errors reach the caller as AppError.
void uebersichtSummenEinrichten(DbConnection &db);
// Drops the triggers inside the caller's transaction, so that a bulk load (restore) does not
// keep the sums row by row; uebersichtSummenEinrichten in the same transaction then fills
// them once. A rollback brings the triggers back. Nothing on MariaDB.
void uebersichtSummenAussetzen(DbConnection &db);
