#pragma once

#include "core/money.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// VAT arithmetic and the company's VAT number, apart from any screen or table.
namespace mwst {

// A rate as stored (8.1, 2.6) in hundredths of a percent (810, 260); rounded to those.
qint64 satzHundertstel(double satzProzent);
// "8.1", "2.6", "0": dot, no trailing zeros.
QString satzText(qint64 hundertstel);

// The VAT contained in a gross amount: gross x rate / (100 + rate), rounded half up (away
// from zero) to the Rappen once. Throws AppError for a rate of -100 % or less.
Money steuerAusBrutto(Money brutto, qint64 satzHundertstel);
// The net amount in a gross amount: gross minus steuerAusBrutto (100.00 at 8.1 % gives 92.51).
Money nettoAusBrutto(Money brutto, qint64 satzHundertstel);

// The gross amounts of one rate on one invoice and what they contain. The VAT is rounded
// once for the sum, never per item: VAT shown is VAT owed, and rounding per item loses or
// adds Rappen with every item (100 x 1.00 at 8.1 % contain 7.49, not 100 x 0.07).
struct SatzSumme
{
    qint64 satzHundertstel = 0; // 810 for 8.1 %
    Money brutto;               // sum of the gross amounts at this rate
    Money netto;                // brutto - steuer, so that the lines add up to the total exactly
    Money steuer;               // steuerAusBrutto(brutto)
};

// Gross amounts with their rates summed per rate; one line per rate, the highest rate first.
QList<SatzSumme> summenProSatz(const QList<QPair<qint64, Money>> &bruttoProSatz);
// The net of all lines of summenProSatz.
Money nettoTotal(const QList<QPair<qint64, Money>> &bruttoProSatz);

// The check digit of the nine UID digits: weights 5 4 3 2 7 6 5 4 over the first eight,
// 11 minus the sum modulo 11 (11 gives 0). -1 when the result would be 10: no UID has it.
int uidPruefziffer(const QString &achtZiffern);

// A VAT number as typed ("CHE-123.456.788 MWST", "che123456788 mwst", "CHE-123.456.788 TVA")
// in its printed form "CHE-123.456.788 MWST" (TVA and IVA kept). Throws AppError with a
// German message naming the field "MWST-Nummer" for a wrong form or check digit.
// The empty text stays empty.
QString mwstNummerNormalisiert(const QString &eingabe);
// The nine digits of a VAT number ("123456788"); empty when there are not nine.
QString uidZiffern(const QString &mwstNummer);

} // namespace mwst
