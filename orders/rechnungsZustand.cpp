/*
 * Reads an invoice's progress from an order row and turns it into the one status line the order
 * screen shows. ausAuftrag fills every field but the reminder level's name, so
 * rechnungsZustandText uses the default name unless a name is set afterwards. The text names the
 * furthest step reached: paid, reminded, sent or created. For an unpaid invoice it then adds
 * either the days overdue or the due date.
 */
#include "orders/rechnungsZustand.h"

#include "core/textUtils.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"

namespace {

QDate datum(const DbQuery &q, const QString &column)
{
    // A NULL column gives an invalid date, which mitDatum and ueberfaelligText treat as no date.
    return q.isNull(column) ? QDate() : q.asDate(column);
}

QString mitDatum(const QString &was, const QDate &am)
{
    return am.isValid() ? was + QStringLiteral(" am ") + displayDate(am) : was;
}

} // namespace

RechnungsZustand RechnungsZustand::ausAuftrag(const DbQuery &q)
{
    RechnungsZustand z;
    z.bezahlt = myIsTrue(q, QStringLiteral("rechnungBezahlt"));
    z.bezahltAm = datum(q, QStringLiteral("rechnungBezahltAm"));
    z.erstelltAm = datum(q, QStringLiteral("rechnungErstelltAm"));
    z.verschickt = myIsTrue(q, QStringLiteral("rechnungVerschickt"));
    z.verschicktAm = datum(q, QStringLiteral("rechnungVerschicktAm"));
    // A NULL level counts as no reminder sent.
    z.mahnStufe = q.isNull(QStringLiteral("mahnStufe")) ? 0 : int(q.asInteger(QStringLiteral("mahnStufe")));
    z.gemahntAm = datum(q, QStringLiteral("gemahntAm"));
    z.faelligAm = datum(q, QStringLiteral("rechnungFaelligAm"));
    return z;
}

QString mahnStufeStandardName(int stufe)
{
    switch (stufe) {
    case 1:
        return QStringLiteral("Zahlungserinnerung");
    case 2:
        return QStringLiteral("1. Mahnung");
    // Every other level, 0 and negative included, gets this name; rechnungsZustandText calls this
    // only for levels above 0.
    default:
        return QStringLiteral("2. Mahnung");
    }
}

QString ueberfaelligText(const QDate &faelligAm, const QDate &heute)
{
    // A due date of today or later is not overdue, and neither is a case where either date is
    // invalid: due 10.03 with heute 10.03 gives an empty text.
    if (!faelligAm.isValid() || !heute.isValid() || faelligAm >= heute)
        return QString();
    // Due 01.03 with heute 13.03: daysTo gives 12, so the text is "überfällig seit 12 Tagen".
    const qint64 tage = faelligAm.daysTo(heute);
    return tage == 1 ? QStringLiteral("überfällig seit 1 Tag")
                     : QStringLiteral("überfällig seit %1 Tagen").arg(tage);
}

QString rechnungsZustandText(const RechnungsZustand &z, const QDate &heute)
{
    // A paid invoice ends here, with no due-date or overdue note after it.
    if (z.bezahlt)
        return mitDatum(QStringLiteral("Bezahlt"), z.bezahltAm);
    QString text;
    // A reminder outranks the sent flag, and the sent flag outranks creation; a blank company name
    // for the level falls back to the default one.
    if (z.mahnStufe > 0)
        text = mitDatum(z.mahnStufeName.trimmed().isEmpty() ? mahnStufeStandardName(z.mahnStufe)
                                                            : z.mahnStufeName.trimmed(),
                        z.gemahntAm);
    else if (z.verschickt)
        text = mitDatum(QStringLiteral("Verschickt"), z.verschicktAm);
    else
        text = mitDatum(QStringLiteral("Rechnung erstellt"), z.erstelltAm);
    const QString ueberfaellig = ueberfaelligText(z.faelligAm, heute);
    if (!ueberfaellig.isEmpty())
        text += QStringLiteral(", ") + ueberfaellig;
    else if (z.faelligAm.isValid())
        text += QStringLiteral(", zahlbar bis ") + displayDate(z.faelligAm);
    return text;
}
