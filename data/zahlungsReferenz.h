#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

#include <utility>

class DbConnection;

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

// Writes each order's value (auftragID, text) into the orders' column where it is still
// NULL, in one statement (in its own transaction unless the connection is in one already),
// for the fills of columns older orders lack. Answers the number of orders written; a
// database error raises AppError starting with fehlerText.
qint64 leereAuftragsSpalteFuellen(DbConnection &db, const QString &spalte,
                                  const QVector<std::pair<qint64, QString>> &werte, const QString &fehlerText);
// Sets auftraege.bezahltRappen (the sum of an invoice's valid payments, kept by the payment
// import) from the table zahlungen for every order that has payments, and to 0 for orders
// without any that still carry an amount (an older backup restored). One statement each;
// running it again writes the same values. Errors reach the caller as AppError.
void bezahltRappenNachtragen(DbConnection &db);
