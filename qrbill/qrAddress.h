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

// What the reading of a stored address found: the fields, and in `problem` a German sentence
// when the text cannot be read unambiguously (the fields are then a best guess that must not
// go to the bank).
struct QrAddressReading
{
    QrAddress address;
    QString problem;

    bool isReadable() const { return problem.isEmpty(); }
};

// Reads the address as stored (lines separated by CR LF, CR or LF; blank lines and surrounding
// blanks dropped). From the end: an optional country line ("Schweiz", "Deutschland",
// "France", "Italia", "United Kingdom" …), the place ("8000 Zürich", "CH-8000 Zürich",
// "D-78462 Konstanz", "NL-1012 AB Amsterdam", "London SW1A 1AA" or the postcode on a line of
// its own, "Washington, DC 20500"); before it the street with its number ("Bahnhofstrasse 12a",
// "Rue du Lac 1-3", "12, rue de la Paix", "Im Ried"), a "Postfach" line standing in when there
// is no street. The first line that is not a salutation alone ("Herr", "Madame" …) is the name;
// c/o and attention lines are left out. Four-digit codes without a country are Swiss, 9485 to
// 9498 Liechtenstein; any other code needs a country. Over-long fields are cut.
QrAddressReading readAddress(const QString &storedText);

// The fields of readAddress.
QrAddress parseAddress(const QString &storedText);

// The line shown where an address is entered: "Für die QR-Rechnung: Name · Strasse Nr ·
// PLZ Ort · Land", or a warning with the reason when the address cannot be read unambiguously.
// Empty for an empty text.
QString qrAddressPreview(const QString &storedText);

// Refuses (AppError) an address that cannot be read unambiguously, naming the record whose
// address it is ("Firmenprofil", "Kunde Muster AG"). An empty text passes: whether an address
// is required is the bill's check.
void requireReadableAddress(const QString &storedText, const QString &record);
