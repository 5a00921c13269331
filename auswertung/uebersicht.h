#pragma once

#include "orders/offeneRechnungen.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class DbConnection;

struct MonatsZahlen
{
    QDate monat;                 // the first day of the month
    qint64 rechnungenRappen = 0; // invoiced: totals of the invoices dated in the month
    qint64 eingaengeRappen = 0;  // received: payments booked in the month, and invoices marked
                                 // paid by hand in the month for the part no payment covers
};

struct KundenUmsatz
{
    QString kunde;
    qint64 rappen = 0;
    int rechnungen = 0;
};

// The figures of the "Übersicht" screen for the twelve months up to and including today's.
struct Uebersicht
{
    QDate von;                      // first day of the first month
    QDate bis;                      // last day of today's month
    QList<MonatsZahlen> monate;     // twelve, oldest first
    OffeneRechnungen::Summen offen;  // the figures under the list of open invoices, today
    QList<KundenUmsatz> besteKunden; // at most five, most revenue first (ties by name)
    int bezahltAnzahl = 0;           // invoices marked paid in the months, with an invoice date
    qint64 tageSumme = 0;            // their days from invoice to payment, summed
    // Average days from invoice to payment, rounded to a tenth; 0 when nothing was paid
    // (bezahltAnzahl 0). Negative when the payments came before the invoices' dates.
    double durchschnittTage() const;
    // "Durchschnittliche Zahlungsdauer: …" of the screen, also when nothing was paid.
    QString zahlungsdauerText() const;
};

// On SQLite read from the sums the database keeps per month (data/uebersichtSummen.h) and
// per due date (OffeneRechnungen::summen); elsewhere uebersichtGezaehlt. Throws AppError
// with the driver's text.
Uebersicht uebersichtBerechnen(DbConnection &connection, const QString &user, const QDate &heute);
// The same summed over the invoices and payments themselves: three statements (three round
// trips on MariaDB).
Uebersicht uebersichtGezaehlt(DbConnection &connection, const QString &user, const QDate &heute);
