/*
 * Swiss VAT arithmetic on Money amounts and the check of UID-based VAT numbers. Rates travel as
 * integer hundredths of a percent from satzHundertstel onward, so no floating-point rate reaches
 * the tax computation. summenProSatz groups an invoice's gross amounts by rate and derives each
 * rate's tax once from its sum; nettoTotal adds up those per-rate nets. mwstNummerNormalisiert
 * parses a typed number, checks its ninth digit with uidPruefziffer and rebuilds the printed form,
 * and uidZiffern pulls the nine digits back out.
 */
#include "core/mwst.h"

#include "core/appError.h"

#include <QRegularExpression>

#include <algorithm>

namespace mwst {

qint64 satzHundertstel(double satzProzent)
{
    // Rounding rather than truncating keeps the floating-point error of 8.1 * 100 from turning 810
    // into 809.
    return qRound64(satzProzent * 100.0);
}

QString satzText(qint64 hundertstel)
{
    // Works on the magnitude and puts the sign back at the end: -260 gives "2" plus ".6", so
    // "-2.6".
    const qint64 a = hundertstel < 0 ? -hundertstel : hundertstel;
    QString text = QString::number(a / 100);
    if (a % 100 != 0) {
        // Pads to two digits so that 805 gives "05" and then "8.05", not "8.5"; for 810 the "10"
        // is chopped to "1", giving "8.1".
        QString decimals = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return hundertstel < 0 ? QLatin1Char('-') + text : text;
}

Money steuerAusBrutto(Money brutto, qint64 satzHundertstel)
{
    // At -10000 the divisor 10000 + rate becomes zero, and below that it turns negative.
    if (satzHundertstel <= -10000)
        throw AppError(QStringLiteral("Mwst Satz: %1 % ist kein möglicher Satz.").arg(satzText(satzHundertstel)));
    // Gross times rate over 100 % plus rate, both in hundredths: 100.00 at 810 is 100.00 x 810 /
    // 10810, about 7.493, so 7.49.
    return brutto.times(satzHundertstel, 10000 + satzHundertstel);
}

Money nettoAusBrutto(Money brutto, qint64 satzHundertstel)
{
    return brutto - steuerAusBrutto(brutto, satzHundertstel);
}

QList<SatzSumme> summenProSatz(const QList<QPair<qint64, Money>> &bruttoProSatz)
{
    QList<SatzSumme> zeilen;
    // Linear search per input pair; rows are created in first-seen order and are only reordered by
    // the sort below.
    for (const auto &[satz, brutto] : bruttoProSatz) {
        auto it = std::find_if(zeilen.begin(), zeilen.end(),
                               [satz = satz](const SatzSumme &z) { return z.satzHundertstel == satz; });
        if (it == zeilen.end()) {
            zeilen.append(SatzSumme{satz, Money(), Money(), Money()});
            // The iterator from find_if was end(), so it is taken again after the append to point
            // at the new row.
            it = zeilen.end() - 1;
        }
        it->brutto += brutto;
    }
    for (SatzSumme &z : zeilen) {
        // Tax is derived once from the summed gross of the rate, and netto by subtraction, so
        // netto + steuer equals brutto exactly on every row.
        z.steuer = steuerAusBrutto(z.brutto, z.satzHundertstel);
        z.netto = z.brutto - z.steuer;
    }
    // Each rate occurs in only one row after grouping, so the descending order is unambiguous.
    std::sort(zeilen.begin(), zeilen.end(),
              [](const SatzSumme &a, const SatzSumme &b) { return a.satzHundertstel > b.satzHundertstel; });
    return zeilen;
}

Money nettoTotal(const QList<QPair<qint64, Money>> &bruttoProSatz)
{
    Money netto;
    // Adds the per-rate nets, so the total matches the shown lines rather than one net taken from
    // the whole gross.
    for (const SatzSumme &z : summenProSatz(bruttoProSatz))
        netto += z.netto;
    return netto;
}

int uidPruefziffer(const QString &achtZiffern)
{
    static const int weights[] = {5, 4, 3, 2, 7, 6, 5, 4};
    if (achtZiffern.size() != 8)
        return -1;
    int sum = 0;
    // Example "12345678": 5+8+9+8+35+36+35+32 = 168, and 168 % 11 = 3, so the check digit is 11 -
    // 3 = 8, giving 123456788.
    for (int i = 0; i < 8; ++i) {
        const QChar c = achtZiffern.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        sum += (c.unicode() - '0') * weights[i];
    }
    const int check = 11 - sum % 11;
    // A sum divisible by 11 gives 11 here, which maps to the digit 0.
    if (check == 11)
        return 0;
    return check == 10 ? -1 : check;
}

QString mwstNummerNormalisiert(const QString &eingabe)
{
    const QString text = eingabe.trimmed();
    if (text.isEmpty())
        return QString();
    static const QRegularExpression form(
        QStringLiteral("^CHE[\\s-]*(\\d{3})[\\s.]*(\\d{3})[\\s.]*(\\d{3})\\s*(MWST|TVA|IVA)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        throw AppError(QStringLiteral("MWST-Nummer: „%1“ hat nicht die Form „CHE-123.456.789 MWST“.").arg(text));
    const QString ziffern = m.captured(1) + m.captured(2) + m.captured(3);
    const int check = uidPruefziffer(ziffern.left(8));
    // A check of -1 never equals a digit value of 0..9, so numbers whose computed check would be
    // 10 are refused here as well.
    if (check != ziffern.at(8).unicode() - '0')
        throw AppError(QStringLiteral("MWST-Nummer: Die Prüfziffer von „%1“ stimmt nicht. Bitte vergleichen Sie die "
                                      "Nummer mit dem Eintrag im UID-Register.")
                           .arg(text));
    // Rebuilt from the captured digit groups, so the separators the user typed never reach the
    // printed form; only the suffix is upper-cased.
    return QStringLiteral("CHE-%1.%2.%3 %4")
        .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4).toUpper());
}

QString uidZiffern(const QString &mwstNummer)
{
    QString digits;
    for (const QChar c : mwstNummer)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    // All non-digits are dropped first, so "CHE-123.456.788 MWST" gives "123456788"; any other
    // digit count gives empty text.
    return digits.size() == 9 ? digits : QString();
}

} // namespace mwst
