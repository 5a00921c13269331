#include "qrbill/qrAddress.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The letters in front of a postal code ("D-78462") as ISO country code.
QString countryFromPrefix(const QString &prefix)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("D"), QStringLiteral("DE")},  {QStringLiteral("A"), QStringLiteral("AT")},
        {QStringLiteral("F"), QStringLiteral("FR")},  {QStringLiteral("I"), QStringLiteral("IT")},
        {QStringLiteral("FL"), QStringLiteral("LI")}, {QStringLiteral("CH"), QStringLiteral("CH")},
    };
    const QString upper = prefix.toUpper();
    return map.value(upper, upper);
}

} // namespace

bool QrAddress::isEmpty() const
{
    return name.isEmpty() && street.isEmpty() && buildingNumber.isEmpty() && postalCode.isEmpty()
           && town.isEmpty();
}

QStringList QrAddress::printLines() const
{
    QStringList lines;
    if (!name.isEmpty())
        lines << name;
    const QString streetLine = (street + QLatin1Char(' ') + buildingNumber).trimmed();
    if (!streetLine.isEmpty())
        lines << streetLine;
    QString place = (postalCode + QLatin1Char(' ') + town).trimmed();
    if (!place.isEmpty() && !country.isEmpty() && country != QLatin1String("CH"))
        place = country + QLatin1Char('-') + place;
    if (!place.isEmpty())
        lines << place;
    return lines;
}

QrAddress parseAddress(const QString &storedText)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    // Optional country prefix, a postal code (one word holding a digit), the town.
    static const QRegularExpression placeRe(
        QStringLiteral("^(?:([A-Za-z]{1,3})\\s*-\\s*)?(\\S*\\d\\S*)\\s+(.+)$"));
    // Street with a trailing number such as "12", "12a", "12 a", "1-3", "12/14".
    static const QRegularExpression streetRe(
        QStringLiteral("^(.*\\S)\\s+(\\d+(?:\\s?[A-Za-z])?(?:\\s?[-/]\\s?\\d+[A-Za-z]?)?)$"));

    QStringList lines;
    for (const QString &raw : storedText.split(lineBreak)) {
        const QString line = raw.simplified();
        if (!line.isEmpty())
            lines << line;
    }

    QrAddress a;
    if (lines.isEmpty())
        return a;
    a.name = lines.first().left(kQrNameMax);
    if (lines.size() >= 2) {
        const QString place = lines.last();
        const QRegularExpressionMatch m = placeRe.match(place);
        if (m.hasMatch()) {
            if (!m.captured(1).isEmpty())
                a.country = countryFromPrefix(m.captured(1));
            a.postalCode = m.captured(2).left(kQrPostalCodeMax);
            a.town = m.captured(3).trimmed().left(kQrTownMax);
        } else {
            // No postal code: the town alone; the bill check asks for the code.
            a.town = place.left(kQrTownMax);
        }
    }
    if (lines.size() >= 3) {
        const QString streetLine = lines.at(lines.size() - 2);
        const QRegularExpressionMatch m = streetRe.match(streetLine);
        if (m.hasMatch()) {
            a.street = m.captured(1).trimmed().left(kQrStreetMax);
            a.buildingNumber = m.captured(2).left(kQrBuildingNumberMax);
        } else {
            a.street = streetLine.left(kQrStreetMax);
        }
    }
    return a;
}
