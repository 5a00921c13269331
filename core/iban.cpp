/*
 * Checks, normalises and formats IBANs for the company profile. Every public function starts with
 * normalizeIban, so blanks and lower case are accepted everywhere. isValidIban runs its tests in a
 * fixed order and stops at the first failure with one German sentence: characters, country code,
 * length, check-digit positions, the CH/LI institution id, then the mod-97 sum. checkIbanField
 * combines isValidIban with isQrIban and turns their verdicts into AppError.
 */
#include "core/iban.h"

#include "core/appError.h"

#include <QHash>

namespace {

// Lengths of the countries a Swiss business meets; others only get the general bounds.
int ibanLength(const QString &country)
{
    // Built once, on the first call. A code not listed gives 0, which isValidIban reads as "no
    // fixed length" and answers with the general range of 15 to 34 characters.
    static const QHash<QString, int> lengths = {
        {QStringLiteral("AD"), 24}, {QStringLiteral("AT"), 20}, {QStringLiteral("BE"), 16},
        {QStringLiteral("BG"), 22}, {QStringLiteral("CH"), 21}, {QStringLiteral("CY"), 28},
        {QStringLiteral("CZ"), 24}, {QStringLiteral("DE"), 22}, {QStringLiteral("DK"), 18},
        {QStringLiteral("EE"), 20}, {QStringLiteral("ES"), 24}, {QStringLiteral("FI"), 18},
        {QStringLiteral("FO"), 18}, {QStringLiteral("FR"), 27}, {QStringLiteral("GB"), 22},
        {QStringLiteral("GI"), 23}, {QStringLiteral("GL"), 18}, {QStringLiteral("GR"), 27},
        {QStringLiteral("HR"), 21}, {QStringLiteral("HU"), 28}, {QStringLiteral("IE"), 22},
        {QStringLiteral("IS"), 26}, {QStringLiteral("IT"), 27}, {QStringLiteral("LI"), 21},
        {QStringLiteral("LT"), 20}, {QStringLiteral("LU"), 20}, {QStringLiteral("LV"), 21},
        {QStringLiteral("MC"), 27}, {QStringLiteral("MT"), 31}, {QStringLiteral("NL"), 18},
        {QStringLiteral("NO"), 15}, {QStringLiteral("PL"), 28}, {QStringLiteral("PT"), 25},
        {QStringLiteral("RO"), 24}, {QStringLiteral("SE"), 24}, {QStringLiteral("SI"), 19},
        {QStringLiteral("SK"), 24}, {QStringLiteral("SM"), 27}, {QStringLiteral("VA"), 22},
    };
    return lengths.value(country, 0);
}

bool isAsciiUpper(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// ISO 7064 mod 97-10 over the rearranged IBAN (letters as 10..35), digit by digit.
int ibanMod97(const QString &iban)
{
    // Country code and check digits move to the end. Only A–Z and 0–9 arrive here, since
    // isValidIban has already refused every other character.
    const QString rearranged = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (const QChar c : rearranged) {
        if (isAsciiDigit(c)) {
            rest = (rest * 10 + (c.unicode() - '0')) % 97;
        } else {
            const int value = c.unicode() - 'A' + 10;
            // A letter stands for two digits, hence the shift by 100 (e.g. 'C' adds 12). rest
            // stays below 97, so rest * 100 + 35 fits an int whatever the length of the IBAN.
            rest = (rest * 100 + value) % 97;
        }
    }
    return rest;
}

// Writes the message only when the caller passed a buffer, and always returns false so each check
// can end with "return fail(...)".
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString normalizeIban(const QString &iban)
{
    QString out;
    out.reserve(iban.size());
    for (const QChar c : iban) {
        // isSpace also drops tabs and no-break spaces. toUpper is Unicode-wide, so a non-ASCII
        // letter stays non-ASCII and is refused by isValidIban.
        if (!c.isSpace())
            out.append(c.toUpper());
    }
    return out;
}

bool isValidIban(const QString &iban, QString *error)
{
    const QString n = normalizeIban(iban);
    if (n.isEmpty())
        return fail(error, QStringLiteral("Es ist keine IBAN eingegeben."));
    for (const QChar c : n) {
        if (!isAsciiUpper(c) && !isAsciiDigit(c))
            return fail(error, QStringLiteral("Das Zeichen „%1“ ist in einer IBAN nicht erlaubt. "
                                              "Bitte prüfen Sie die Eingabe.")
                                   .arg(c));
    }
    // The size test is needed because a single character such as "1" passes the loop above, and
    // n.at(1) would then be out of range.
    if (n.size() < 2 || !isAsciiUpper(n.at(0)) || !isAsciiUpper(n.at(1)))
        return fail(error, QStringLiteral("Eine IBAN beginnt mit dem Ländercode aus zwei Buchstaben "
                                          "(z.B. CH). Bitte prüfen Sie die Eingabe."));
    const QString country = n.left(2);
    const int expected = ibanLength(country);
    // After the two length tests n has at least 15 characters; for CH and LI the table fixes 21.
    // This keeps at(2), at(3) and positions 4..8 below in range. For example, "DE" with 20
    // characters fails here, and the message names DE, 22 and 20.
    if (expected > 0 && n.size() != expected)
        return fail(error, QStringLiteral("Die Länge stimmt nicht: eine IBAN aus %1 hat %2 Zeichen, "
                                          "eingegeben sind %3. Bitte prüfen Sie die Eingabe.")
                               .arg(country)
                               .arg(expected)
                               .arg(n.size()));
    if (expected == 0 && (n.size() < 15 || n.size() > 34))
        return fail(error, QStringLiteral("Die Länge stimmt nicht: eine IBAN hat 15 bis 34 Zeichen, "
                                          "eingegeben sind %1. Bitte prüfen Sie die Eingabe.")
                               .arg(n.size()));
    if (!isAsciiDigit(n.at(2)) || !isAsciiDigit(n.at(3)))
        return fail(error, QStringLiteral("Nach dem Ländercode folgen zwei Prüfziffern. "
                                          "Bitte prüfen Sie die Eingabe."));
    if (country == QLatin1String("CH") || country == QLatin1String("LI")) {
        // Swiss and Liechtenstein accounts: five digits of institution id.
        for (int i = 4; i < 9; ++i) {
            if (!isAsciiDigit(n.at(i)))
                return fail(error, QStringLiteral("Die Institut-Identifikation (Stellen 5 bis 9) "
                                                  "besteht aus Ziffern. Bitte prüfen Sie die Eingabe."));
        }
    }
    // Only a remainder of 1 is accepted, so a single mistyped digit fails here.
    if (ibanMod97(n) != 1)
        return fail(error, QStringLiteral("Die Prüfziffern stimmen nicht. Bitte prüfen Sie die Eingabe."));
    return true;
}

bool isQrIban(const QString &iban)
{
    // The check digits are not tested here; checkIbanField calls isValidIban first. Positions 5–9
    // "30000" give true, "00762" gives 762 and false, and a letter there makes toInt fail.
    const QString n = normalizeIban(iban);
    if (!n.startsWith(QLatin1String("CH")) && !n.startsWith(QLatin1String("LI")))
        return false;
    if (n.size() != 21)
        return false;
    bool ok = false;
    const int iid = n.mid(4, 5).toInt(&ok);
    return ok && iid >= 30000 && iid <= 31999;
}

QString formatIban(const QString &iban)
{
    const QString n = normalizeIban(iban);
    QString out;
    out.reserve(n.size() + n.size() / 4);
    for (qsizetype i = 0; i < n.size(); ++i) {
        // Puts a blank before every fourth character except the first, so "ABCD1234" becomes "ABCD
        // 1234". The reserve covers those n/4 blanks.
        if (i > 0 && i % 4 == 0)
            out.append(QLatin1Char(' '));
        out.append(n.at(i));
    }
    return out;
}

void checkIbanField(const QString &value, const QString &fieldCaption, bool mustBeQrIban)
{
    // A blank field passes unchecked, so an optional account can stay empty.
    if (normalizeIban(value).isEmpty())
        return;
    QString error;
    if (!isValidIban(value, &error))
        throw AppError(fieldCaption + QStringLiteral(": ") + error);
    // Reached only for a valid IBAN. The QR test then picks which of the two refusals applies, and
    // both show the number grouped by formatIban.
    const bool qr = isQrIban(value);
    if (mustBeQrIban && !qr)
        throw AppError(fieldCaption
                       + QStringLiteral(": %1 ist keine QR-IBAN (Institut-Identifikation 30000–31999). "
                                        "Bitte prüfen Sie die Eingabe.")
                             .arg(formatIban(value)));
    if (!mustBeQrIban && qr)
        throw AppError(fieldCaption
                       + QStringLiteral(": Eine QR-IBAN ist hier nicht erlaubt (%1 hat eine "
                                        "Institut-Identifikation 30000–31999). Bitte geben Sie die "
                                        "normale IBAN des Kontos ein.")
                             .arg(formatIban(value)));
}
