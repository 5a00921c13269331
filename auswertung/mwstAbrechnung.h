#pragma once

#include "core/money.h"
#include "core/mwst.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DbConnection;

// "vereinbarte Entgelte": by invoice date; "vereinnahmte Entgelte": by payment date.
enum class MwstMethode { Vereinbart, Vereinnahmt };

// A period of the statement: the first and last day, both included.
struct MwstPeriode
{
    QDate von;
    QDate bis;
    static MwstPeriode quartal(int jahr, int quartal);       // 1..4
    static MwstPeriode semester(int jahr, int halbjahr);     // 1..2
    static MwstPeriode jahr(int jahr);
};

// A line of the federal VAT return (effective method) as the statement fills it.
struct FormularZiffer
{
    QString ziffer; // "200", "303"; empty for a rate the form has no line for
    QString text;
    Money betrag;   // amounts without VAT
    Money steuer;   // only the tax lines
    bool mitSteuer = false;
};

struct MwstAbrechnung
{
    MwstPeriode periode;
    MwstMethode methode = MwstMethode::Vereinbart;
    QString firma;
    QString mwstNummer;
    // Per rate, the highest first: the sums of the per-rate lines the invoices print (VAT
    // rounded once per invoice and rate), so that statement and invoices agree to the Rappen.
    QList<mwst::SatzSumme> saetze;
    Money brutto;
    Money netto;
    Money steuer;
    int rechnungen = 0; // invoices that contribute

    QList<FormularZiffer> formular() const;
};

// The form's line for the taxable supplies at a rate: 303 (8.1 %), 313 (2.6 %), 343 (3.8 %),
// and the lines of the rates before 2024 (302/312/342); empty for any other rate.
QString formularZifferFuerSatz(qint64 satzHundertstel);

// Computes the statement for the user's records. Invoices cancelled ("Rechnung aufheben")
// and offers are out. Vereinnahmt: the payments that stand (reversed ones and their
// reversals out) booked in the period, each invoice's received amount split over its rates
// in proportion to their gross amounts and capped at the invoice's total (reminder fees and
// surpluses are no supply); an invoice marked paid by hand counts on that date for the part
// no payment covers. Throws AppError (German) for an empty or reversed period or a failed query.
MwstAbrechnung mwstAbrechnungBerechnen(DbConnection &connection, const QString &user, const MwstPeriode &periode,
                                       MwstMethode methode);

// The statement as lines of text (screen, command line).
QStringList mwstAbrechnungText(const MwstAbrechnung &a);
// One table: per rate, the totals and the form's lines.
QByteArray mwstAbrechnungCsv(const MwstAbrechnung &a);
// An A4 page.
QByteArray mwstAbrechnungPdf(const MwstAbrechnung &a);

QString methodeText(MwstMethode m);
