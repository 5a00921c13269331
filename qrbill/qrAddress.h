#pragma once

#include <QString>
#include <QStringList>

// A structured address (type "S") of the payment part.
struct QrAddress
{
    QString name;
    QString street;
    QString buildingNumber;
    QString postalCode;
    QString town;
    QString country = QStringLiteral("CH");

    // Nothing at all given (no debtor).
    bool isEmpty() const;
    // The lines as printed on the payment part: name, street with number, postal code and town
    // (with the country code in front when not Swiss). Empty lines are left out.
    QStringList printLines() const;
};

// Field lengths of the structured address.
constexpr int kQrNameMax = 70;
constexpr int kQrStreetMax = 70;
constexpr int kQrBuildingNumberMax = 16;
constexpr int kQrPostalCodeMax = 16;
constexpr int kQrTownMax = 35;

// The address as stored (lines separated by CR LF, CR or LF): the first line is the name,
// the last "PLZ Ort" ("8000 Zürich", "CH-8000 Zürich", "D-78462 Konstanz"), the line before
// the last the street with its number. Other middle lines are ignored; blank lines and
// surrounding blanks are dropped; over-long fields are cut.
QrAddress parseAddress(const QString &storedText);
