#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class DbConnection;
class QSqlQuery;

// The first lines of a stored QR payload (lines end with CR LF or LF), as views into it, up
// to anzahl; answers how many were found.
int qrPayloadFelder(QStringView payload, QStringView *felder, int anzahl);

// The payment reference an invoice's stored QR payload carries (its 29th line), without
// blanks and in upper case; empty for a bill without reference ("NON") or a text that is
// no bill. This is what auftraege.zahlungsReferenz holds, so that a payment finds its
// invoice through an index instead of reading every invoice.
QString zahlungsReferenzAusPayload(QStringView payload);

// Fills auftraege.zahlungsReferenz from the stored payloads of the invoices where it is
// still empty, a page of orders at a time (in its own transaction unless the connection is
// in one already). Safe to run again after a kill or from two programs at once: it only
// writes where the column is still empty, and writes the same value. Answers the number of
// invoices filled. Errors reach the caller as AppError.
qint64 zahlungsReferenzenNachtragen(DbConnection &db);

// Fills the orders' column spalte where it is still NULL, a page of orders at a time, for
// the columns older orders lack. auswahl is a SELECT whose first column is auftragID, with
// one parameter for "auftragID > ?" and ending in "ORDER BY auftragID"; wert gives a row's
// value, empty to leave the order as it is. Keyset pages: each costs the same at any size.
// Each page is written in one statement (in its own transaction unless the connection is in
// one already). Answers the number of orders written; a database error raises AppError
// starting with fehlerText.
qint64 leereAuftragsSpalteSeitenweiseFuellen(DbConnection &db, const QString &auswahl, const QString &spalte,
                                            const std::function<QString(const QSqlQuery &)> &wert,
                                            const QString &fehlerText);

// Sets auftraege.bezahltRappen (the sum of an invoice's valid payments, kept by the payment
// import) from the table zahlungen for every order that has payments, and to 0 for orders
// without any that still carry an amount (an older backup restored). One statement each;
// running it again writes the same values. Errors reach the caller as AppError.
void bezahltRappenNachtragen(DbConnection &db);
