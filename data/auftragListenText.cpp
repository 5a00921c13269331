#include "data/auftragListenText.h"

#include <QStringList>

namespace AuftragListenText {

QString itemCount()
{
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
    if (!datumSpalte.isEmpty()) parts << d.literal(QStringLiteral("am ")) << datumSpalte << d.lineBreak();
    return d.concat(parts << d.literal(QStringLiteral("CHF ")) << d.amount(QStringLiteral("a.total")));
}

QString anzeige(const SqlDialectText &d)
{
    // Only the SQLite texts indent the customer.
    return d.concat({QStringLiteral("a.auftragName"), d.lineBreak(),
                     d.literal(QStringLiteral("  "), QString()), QStringLiteral("a.kundenName")});
}

} // namespace AuftragListenText
