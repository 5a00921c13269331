#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class DbConnection;

// The open invoices of the user's records: standing invoices not marked paid whose open
// amount (total + reminder fees - payments that stand) is above zero; overdue ones have a
// due date before today (an invoice without due date is never overdue).
struct OffeneSummen
{
    int offenAnzahl = 0;
    qint64 offenRappen = 0;
    int ueberfaelligAnzahl = 0;
    qint64 ueberfaelligRappen = 0;
};

// One statement (one round trip); all values bound.
OffeneSummen offeneRechnungenSummen(DbConnection &connection, const QString &user, const QDate &heute);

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
    OffeneSummen offen;
    QList<KundenUmsatz> besteKunden; // at most five, most revenue first (ties by name)
    int bezahltAnzahl = 0;           // invoices marked paid in the months, with an invoice date
    qint64 tageSumme = 0;            // their days from invoice to payment, summed
    // Average days from invoice to payment, rounded to a tenth; -1 when nothing was paid.
    double durchschnittTage() const;
};

// Three statements (three round trips on a server). Throws AppError with the driver's text.
Uebersicht uebersichtBerechnen(DbConnection &connection, const QString &user, const QDate &heute);
