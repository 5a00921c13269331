/*
 * Builds SQL expression texts for the cells of an order list, each written through the
 * SqlDialectText d passed in, so one builder serves every dialect d supports. The expressions
 * refer to the order row under the alias a, and mahnStufeName also needs a bound :user parameter,
 * so the surrounding query must supply both. rechnungOffen combines a state line (reminder level,
 * sent or created, each with its date and any overdue days) with an amount line showing payments
 * and the open remainder. The other builders join a fixed label with a date, an item count or the
 * total.
 */
#include "data/auftragListenText.h"

#include <QStringList>

namespace AuftragListenText {

QString itemCount()
{
    // Correlated subquery: counts the items of the current order row a.
    return QStringLiteral("(select count(*) from auftragItems i where i.auftragID = a.auftragID)");
}

QString zustand(const SqlDialectText &d, const QString &label)
{
    return d.literal(label + QLatin1Char(' '), label);
}

QString mitMenge(const SqlDialectText &d, const QString &label, const QString &mengeLabel)
{
    return d.concat(
        {label, d.lineBreak(), mengeLabel.isEmpty() ? d.literal(QStringLiteral("Menge Items = ")) : mengeLabel,
         itemCount(), d.lineBreak(), d.literal(QStringLiteral("CHF ")), d.amount(QStringLiteral("a.total"))});
}

QString mitBetrag(const SqlDialectText &d, const QString &label, const QString &datumSpalte)
{
    QStringList parts{label, d.lineBreak()};
    // The date part and its line break appear only when a date column is given.
    if (!datumSpalte.isEmpty()) parts << d.literal(QStringLiteral("am ")) << datumSpalte << d.lineBreak();
    return d.concat(parts << d.literal(QStringLiteral("CHF ")) << d.amount(QStringLiteral("a.total")));
}

namespace {

// " am DD.MM.YYYY", or nothing without a date.
QString amDatum(const SqlDialectText &d, const QString &column)
{
    return QStringLiteral("coalesce(") + d.concat({d.literal(QStringLiteral(" am ")), d.date(column)})
           + QStringLiteral(", '')");
}

QString bezahltRappen()
{
    // Reversed payments and their reversals do not count.
    return QStringLiteral("(select coalesce(sum(z.betragRappen), 0) from zahlungen z where z.auftragID = a.auftragID "
                          "and z.stornoVon is null and z.storniertAm is null)");
}

QString mahnStufeName(const SqlDialectText &d)
{
    // The company's own name of the level, else the default name.
    QString eigene = QStringLiteral("(select case a.mahnStufe");
    QString standard = QStringLiteral("case a.mahnStufe");
    const char *const namen[] = {"Zahlungserinnerung", "1. Mahnung", "2. Mahnung"};
    for (int stufe = 1; stufe <= 3; ++stufe) {
        eigene += QStringLiteral(" when %1 then m.mahnung%1Name").arg(stufe);
        standard += (stufe < 3 ? QStringLiteral(" when %1 then ").arg(stufe) : QStringLiteral(" else "))
                    + d.literal(QString::fromUtf8(namen[stufe - 1]));
    }
    eigene += QStringLiteral(" end from mandant m where m.user = :user)");
    // nullif(trim(...)) makes a blank company name count as none, so the default name is used.
    return QStringLiteral("coalesce(nullif(trim(") + eigene + QStringLiteral("), ''), ") + standard
           + QStringLiteral(" end)");
}

} // namespace

QString rechnungOffen(const SqlDialectText &d)
{
    // The reminder level takes precedence over the sent flag, and the sent flag over the created
    // state; a null mahnStufe counts as 0.
    const QString schritt = QStringLiteral("case when coalesce(a.mahnStufe, 0) > 0 then ")
                            + d.concat({mahnStufeName(d), amDatum(d, QStringLiteral("a.gemahntAm"))})
                            + QStringLiteral(" when a.rechnungVerschickt = 1 then ")
                            + d.concat({d.literal(QStringLiteral("Verschickt")),
                                        amDatum(d, QStringLiteral("a.rechnungVerschicktAm"))})
                            + QStringLiteral(" else ")
                            + d.concat({d.literal(QStringLiteral("Rechnung erstellt")),
                                        amDatum(d, QStringLiteral("a.rechnungErstelltAm"))})
                            + QStringLiteral(" end");
    const QString tage = d.daysSince(QStringLiteral("a.rechnungFaelligAm"));
    // A null due date makes the comparison null, so the case falls to the empty text and no
    // overdue suffix appears.
    const QString ueberfaellig = QStringLiteral("case when a.rechnungFaelligAm < ") + d.today()
                                 + QStringLiteral(" then ")
                                 + d.concat({d.literal(QStringLiteral(", überfällig seit ")), tage,
                                             QStringLiteral("case when ") + tage + QStringLiteral(" = 1 then ")
                                                 + d.literal(QStringLiteral(" Tag")) + QStringLiteral(" else ")
                                                 + d.literal(QStringLiteral(" Tagen")) + QStringLiteral(" end")})
                                 + QStringLiteral(" else '' end");
    const QString bezahlt = bezahltRappen();
    // Open amount in Rappen: rounded total plus reminder fees minus payments; a total of 100.00
    // with 20.00 of fees and 50.00 paid gives 10000 + 2000 - 5000 = 7000, shown as 70.00.
    const QString offen = QStringLiteral("(round(coalesce(a.total, 0) * 100) + coalesce(a.mahnGebuehrenRappen, 0) - ")
                          + bezahlt + QStringLiteral(")");
    const QString betrag =
        QStringLiteral("case when ") + bezahlt + QStringLiteral(" > 0 then ")
        + d.concat({d.literal(QStringLiteral("CHF ")), d.amount(bezahlt + QStringLiteral(" / 100.0")),
                    d.literal(QStringLiteral(" bezahlt, offen CHF ")), d.amount(offen + QStringLiteral(" / 100.0"))})
        + QStringLiteral(" else ") + d.concat({d.literal(QStringLiteral("CHF ")), d.amount(QStringLiteral("a.total"))})
        + QStringLiteral(" end");
    // The list shows the first and the last line of a state.
    return d.concat({schritt, ueberfaellig, d.lineBreak(), betrag});
}

QString rechnungBezahlt(const SqlDialectText &d)
{
    // The paid state shows the payment date and the total only, without any payment breakdown.
    return d.concat({d.literal(QStringLiteral("Rechnung Bezahlt")), amDatum(d, QStringLiteral("a.rechnungBezahltAm")),
                     d.lineBreak(), d.literal(QStringLiteral("CHF ")), d.amount(QStringLiteral("a.total"))});
}

QString anzeige(const SqlDialectText &d)
{
    // Only the SQLite texts indent the customer.
    return d.concat({QStringLiteral("a.auftragName"), d.lineBreak(),
                     d.literal(QStringLiteral("  "), QString()), QStringLiteral("a.kundenName")});
}

} // namespace AuftragListenText
