/*
 * Reads, resolves and applies payment terms in days. Typed text goes through tageAusEingabe, which
 * keeps -1 for "no term of its own". tageInKraft resolves stored customer and company values
 * through gespeicherteTage, and faelligAm adds the resulting days to the invoice date.
 */
#include "core/zahlungsfrist.h"

#include "core/appError.h"

namespace Zahlungsfrist {

namespace {

int gespeicherteTage(const QVariant &wert)
{
    // NULL and text that is not a whole number give -1; toString reads stored numbers and stored
    // text alike.
    if (wert.isNull())
        return -1;
    bool ok = false;
    const int tage = wert.toString().trimmed().toInt(&ok);
    return ok && tage >= 0 && tage <= kMaxTage ? tage : -1;
}

} // namespace

int tageAusEingabe(const QString &text, const QString &feld)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    // At most six digits and nothing else, so toInt cannot overflow and signs or fractions fail;
    // "007" gives 7.
    bool nurZiffern = t.size() <= 6;
    for (const QChar c : t)
        nurZiffern = nurZiffern && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int tage = nurZiffern ? t.toInt() : -1;
    if (tage < 0 || tage > kMaxTage)
        throw AppError(feld + QStringLiteral(": Bitte eine ganze Zahl von Tagen zwischen 0 und %1 eingeben, "
                                             "eingegeben „%2“.")
                                  .arg(kMaxTage)
                                  .arg(t));
    return tage;
}

int tageInKraft(const QVariant &kunde, const QVariant &mandant)
{
    const int eigene = gespeicherteTage(kunde);
    // Zero is a valid term of its own, so only -1 falls through to the company's term.
    if (eigene >= 0)
        return eigene;
    const int firma = gespeicherteTage(mandant);
    return firma >= 0 ? firma : kStandardTage;
}

QDate faelligAm(const QDate &rechnungsDatum, int tage)
{
    return rechnungsDatum.addDays(tage);
}

} // namespace Zahlungsfrist
