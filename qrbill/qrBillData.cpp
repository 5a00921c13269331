/*
 * Builds the text of a Swiss QR-bill payload from QrBillData, reads such a text back, checks a
 * bill before it is printed and makes its payment references. buildPayload writes the elements in
 * a fixed order joined by CR LF, and parsePayload reads them back from the same positions.
 * Addresses and free texts are reduced to the permitted Latin character set by cleanElement, which
 * uses one ICU transliterator per thread. validateForBill stops at the first fault with an
 * AppError naming the record; buildPayload performs none of its checks. assignReference chooses
 * QRR, SCOR or NON from the IBAN kind and builds the reference from the order's prefix, invoice
 * number and key.
 */
#include "qrbill/qrBillData.h"

#include "core/appError.h"
#include "core/iban.h"
#include "core/textUtils.h"

#include <QStringList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMessageMax = 140; // message and bill information together

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiAlnum(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// The Latin character set the QR-bill permits.
bool isPermitted(char32_t c)
{
    // Printable ASCII, the printable part of Latin-1 with Latin Extended-A, the four letters with
    // comma below (U+0218 to U+021B) and the euro sign.
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x17F) || (c >= 0x218 && c <= 0x21B)
           || c == 0x20AC;
}

// Letters of other scripts (Cyrillic, Greek, …) as Latin letters, so that the bank and the
// payer can read who pays. Characters without a Latin form come back as they are.
QString inLatin(const QString &text)
{
    // A transliterator must not be shared between threads.
    thread_local const std::unique_ptr<icu::Transliterator> latin = [] {
        // If ICU cannot create the transliterator, latin stays null and each thread returns text
        // unchanged; cleanElement then writes "." for every character that is not permitted.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    if (!latin)
        return text;
    // UChar and QChar are both UTF-16 code units, so the buffer is taken over as it is; the length
    // counts code units, not characters.
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    latin->transliterate(u);
    // The result is copied out of the ICU buffer; its length may differ from the input's.
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

// A character the element may carry, or its stand-in; empty when there is none.
QString permittedForm(char32_t c)
{
    // Breaks become a blank so that words on separate lines stay apart; simplified() later merges
    // repeated blanks.
    if (c == U'\r' || c == U'\n' || c == U'\t')
        return QStringLiteral(" ");
    // Typographic quotes and dashes lie above U+017F, so without this mapping they would turn into
    // ".".
    if (c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x2032)
        return QStringLiteral("'");
    if (c == 0x201C || c == 0x201D || c == 0x201E)
        return QStringLiteral("\"");
    if (c == 0x2013 || c == 0x2014)
        return QStringLiteral("-");
    if (isPermitted(c))
        return QString::fromUcs4(&c, 1);
    return QString();
}

// One element: no line breaks (they would split the element), only permitted characters,
// no surrounding blanks, cut to its length. Permitted letters (umlauts, accents) stay as
// they are; only runs of other characters go through the transliteration, and what still
// has no permitted form becomes ".".
QString cleanElement(const QString &text, int maxLength)
{
    QString out;
    out.reserve(text.size());
    QString run;
    // Only runs of non-permitted characters are transliterated, because "Latin-ASCII" would also
    // strip accents from permitted letters such as ë. After transliteration, each code point that
    // still has no permitted form becomes one ".".
    auto flush = [&out, &run]() {
        if (run.isEmpty())
            return;
        for (const char32_t c : inLatin(run).toUcs4()) {
            const QString form = permittedForm(c);
            out.append(form.isEmpty() ? QStringLiteral(".") : form);
        }
        run.clear();
    };
    // Bidi and other control characters are dropped, not replaced: they carry no letter.
    const QString composed = printableText(text).normalized(QString::NormalizationForm_C);
    for (const char32_t c : composed.toUcs4()) {
        const QString form = permittedForm(c);
        if (form.isEmpty()) {
            run.append(QString::fromUcs4(&c, 1));
            continue;
        }
        flush();
        out.append(form);
    }
    flush();
    // Trims and merges whitespace before cutting. Every permitted character is a single UTF-16
    // unit, so maxLength counts characters. Example: 'Zoë “A” — B' becomes 'Zoë "A" - B'.
    return out.simplified().left(maxLength);
}

// Always adds seven elements (type, name, street, number, postal code, town, country), even for an
// empty address, so the elements after it keep the positions that parsePayload reads.
void appendAddress(QStringList &e, const QrAddress &a)
{
    if (a.isEmpty()) {
        for (int i = 0; i < 7; ++i)
            e << QString();
        return;
    }
    e << QStringLiteral("S") << cleanElement(a.name, kQrNameMax) << cleanElement(a.street, kQrStreetMax)
      << cleanElement(a.buildingNumber, kQrBuildingNumberMax)
      << cleanElement(a.postalCode, kQrPostalCodeMax) << cleanElement(a.town, kQrTownMax)
      << cleanElement(a.country, 2).toUpper();
}

// Two decimals and no grouping: 123456 gives "1234.56", -5 gives "-0.05", and 0 gives "0.00".
QString amountText(qint64 rappen)
{
    const qint64 abs = rappen < 0 ? -rappen : rappen;
    return QStringLiteral("%1%2.%3")
        .arg(rappen < 0 ? QStringLiteral("-") : QString())
        .arg(abs / 100)
        .arg(abs % 100, 2, 10, QLatin1Char('0'));
}

// ISO 7064 mod 97 of a text of digits and letters (letters as 10..35).
int mod97(const QString &text)
{
    // Reduces digit by digit; a letter adds two decimal places because its value is 10 to 35. The
    // largest intermediate, 96*100+35, easily fits in an int.
    int rest = 0;
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            rest = (rest * 10 + (c.unicode() - '0')) % 97;
        else
            rest = (rest * 100 + (c.toUpper().unicode() - 'A' + 10)) % 97;
    }
    return rest;
}

// Drops every whitespace character, inside the text as well as around it.
QString withoutBlanks(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

// Checks only postal code, town and country; callers check the name themselves. Any two letters
// pass as a country, and an empty country fails.
void checkAddress(const QrAddress &a, const QString &where, const QString &whose)
{
    if (a.postalCode.trimmed().isEmpty() || a.town.trimmed().isEmpty())
        throw AppError(QStringLiteral("%1: In der %2 fehlen Postleitzahl und Ort. Die letzte Zeile der "
                                      "Adresse muss „PLZ Ort“ sein, z.B. „8000 Zürich“.")
                           .arg(where, whose));
    const QString country = a.country.trimmed();
    if (country.size() != 2 || !country.at(0).isLetter() || !country.at(1).isLetter())
        throw AppError(QStringLiteral("%1: Der Ländercode „%2“ in der %3 ist unbekannt. Bitte schreiben "
                                      "Sie z.B. „D-78462 Konstanz“ oder „DE-78462 Konstanz“.")
                           .arg(where, country, whose));
}

} // namespace

// The element indices are 0 to 2 for the header, 3 for the IBAN, 4 to 10 for the creditor, 11 to
// 17 for the ultimate creditor, 18 for the amount, 19 for the currency, 20 to 26 for the debtor,
// 27 and 28 for the reference type and reference, 29 for the message, 30 for "EPD" and 31 for the
// bill information. The reference type is written unchanged and the reference only loses its
// blanks.
QString buildPayload(const QrBillData &bill)
{
    QStringList e;
    e << QStringLiteral("SPC") << QStringLiteral("0200") << QStringLiteral("1");
    e << normalizeIban(bill.iban);
    appendAddress(e, bill.creditor);
    for (int i = 0; i < 7; ++i) // ultimate creditor: reserved, stays empty
        e << QString();
    e << amountText(bill.amountRappen);
    e << cleanElement(bill.currency, 3).toUpper();
    appendAddress(e, bill.debtor);
    e << bill.referenceType;
    e << withoutBlanks(bill.reference);
    // The bill information is cut first and the message gets what is left of the shared 140. With
    // 100 characters of bill information the message keeps at most 40; with 140 it is empty.
    const QString billInfo = cleanElement(bill.billInformation, kMessageMax);
    e << cleanElement(bill.unstructuredMessage, kMessageMax - int(billInfo.size()));
    e << QStringLiteral("EPD");
    // Without bill information the payload ends at "EPD"; parsePayload then reads element 31 as
    // empty.
    if (!billInfo.isEmpty())
        e << billInfo;
    return e.join(kCrLf);
}

// The checks run in this order and the first failure throws, so the user sees one problem at a
// time.
void validateForBill(const QrBillData &bill)
{
    const QString iban = normalizeIban(bill.iban);
    if (iban.isEmpty())
        throw AppError(QStringLiteral("Firmenprofil: Es ist keine IBAN erfasst. Bitte tragen Sie im "
                                      "Firmenprofil (Register „Bank“) die IBAN oder QR-IBAN ein."));
    QString error;
    if (!isValidIban(iban, &error))
        throw AppError(QStringLiteral("Firmenprofil: Die IBAN %1 ist ungültig. %2").arg(formatIban(iban), error));
    if (!iban.startsWith(QLatin1String("CH")) && !iban.startsWith(QLatin1String("LI")))
        throw AppError(QStringLiteral("Firmenprofil: Für den Einzahlungsschein ist ein Konto in der Schweiz "
                                      "oder in Liechtenstein nötig (IBAN mit CH oder LI), nicht %1.")
                           .arg(formatIban(iban)));

    if (bill.creditor.name.trimmed().isEmpty())
        throw AppError(QStringLiteral("Firmenprofil: Die Adresse der Firma fehlt. Bitte tragen Sie im "
                                      "Firmenprofil Name, Strasse und „PLZ Ort“ ein."));
    checkAddress(bill.creditor, QStringLiteral("Firmenprofil"), QStringLiteral("Adresse der Firma"));

    if (bill.debtor.isEmpty() || bill.debtor.name.trimmed().isEmpty())
        throw AppError(QStringLiteral("Auftrag: Die Kundenadresse fehlt. Bitte tragen Sie im Auftrag die "
                                      "Adresse des Kunden ein (Name, Strasse, „PLZ Ort“)."));
    checkAddress(bill.debtor, QStringLiteral("Auftrag"), QStringLiteral("Kundenadresse"));

    // Tested before the range check so that a negative total gets its own explanation.
    if (bill.amountRappen < 0)
        throw AppError(QStringLiteral("Auftrag: Der Rechnungsbetrag ist negativ (%1 %2). Eine Rechnung muss einen "
                                      "positiven Betrag haben; bitte prüfen Sie die Positionen mit negativer Menge.")
                           .arg(formatQrAmount(bill.amountRappen), bill.currency));
    if (bill.amountRappen < kQrAmountMinRappen || bill.amountRappen > kQrAmountMaxRappen)
        throw AppError(QStringLiteral("Auftrag: Der Rechnungsbetrag von %1 %2 liegt ausserhalb des erlaubten "
                                      "Bereichs von 0.01 bis 999 999 999.99.")
                           .arg(formatQrAmount(bill.amountRappen), bill.currency));
    // A QR-IBAN requires QRR, and QRR requires a QR-IBAN; ordinary IBANs therefore carry SCOR or
    // NON.
    const bool qrIban = isQrIban(iban);
    if (qrIban && bill.referenceType != QLatin1String("QRR"))
        throw AppError(QStringLiteral("Firmenprofil: Mit der QR-IBAN %1 ist eine QR-Referenz nötig.")
                           .arg(formatIban(iban)));
    if (!qrIban && bill.referenceType == QLatin1String("QRR"))
        throw AppError(QStringLiteral("Firmenprofil: Eine QR-Referenz ist nur mit einer QR-IBAN möglich; "
                                      "%1 ist keine QR-IBAN.")
                           .arg(formatIban(iban)));
    if (!isValidReference(bill.referenceType, bill.reference))
        throw AppError(QStringLiteral("Auftrag: Die Zahlungsreferenz „%1“ (%2) ist ungültig. Bitte prüfen "
                                      "Sie die Rechnungsnummer des Auftrags.")
                           .arg(bill.reference, bill.referenceType));

    // This comparison is exact and case-sensitive, although buildPayload writes the currency
    // uppercased.
    if (bill.currency != QLatin1String("CHF") && bill.currency != QLatin1String("EUR"))
        throw AppError(QStringLiteral("Auftrag: Die Währung „%1“ ist auf dem Einzahlungsschein nicht "
                                      "möglich (nur CHF oder EUR).")
                           .arg(bill.currency));
}

// Pads the digits with zeros to 26 and appends the check digit that mod10CheckDigit leaves in
// check, giving 27 digits. An empty number gives 26 zeros plus the check digit.
QString qrReference(const QString &invoiceNumberDigits)
{
    const QString digits = withoutBlanks(invoiceNumberDigits);
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            throw AppError(QStringLiteral("Auftrag: Die Rechnungsnummer „%1“ enthält andere Zeichen als "
                                          "Ziffern; daraus lässt sich keine QR-Referenz bilden.")
                               .arg(invoiceNumberDigits));
    }
    if (digits.size() > 26)
        throw AppError(QStringLiteral("Auftrag: Die Rechnungsnummer „%1“ ist zu lang für eine QR-Referenz "
                                      "(höchstens 26 Ziffern).")
                           .arg(invoiceNumberDigits));
    const QString body = digits.rightJustified(26, QLatin1Char('0'));
    QChar check;
    mod10CheckDigit(body, false, check);
    return body + check;
}

// The check is 98 minus mod97(ref + "RF00"). For "1": 1, then R gives 127 % 97 = 30, F gives 3015
// % 97 = 8, and the two zeros give 80 and then 800 % 97 = 24. The check is 98 - 24 = 74, so the
// result is "RF741". The 21-character limit keeps the result within the 25 that isValidReference
// allows.
QString creditorReference(const QString &invoiceNumber)
{
    const QString ref = withoutBlanks(invoiceNumber).toUpper();
    bool ok = !ref.isEmpty() && ref.size() <= 21;
    for (const QChar c : ref)
        ok = ok && isAsciiAlnum(c);
    if (!ok)
        throw AppError(QStringLiteral("Auftrag: Aus der Rechnungsnummer „%1“ lässt sich keine "
                                      "Gläubigerreferenz bilden (1 bis 21 Buchstaben oder Ziffern).")
                           .arg(invoiceNumber));
    const int check = 98 - mod97(ref + QStringLiteral("RF00"));
    return QStringLiteral("RF%1%2").arg(check, 2, 10, QLatin1Char('0')).arg(ref);
}

namespace {

// Ten digits hold any key up to 9999999999, the largest that auftragsSchluessel accepts.
constexpr int kAuftragStellen = 10; // digits of the order key in a QR reference

QString auftragsSchluessel(const ReferenzQuelle &quelle)
{
    if (quelle.auftragID <= 0 || quelle.auftragID > 9999999999LL)
        throw AppError(QStringLiteral("Auftrag: Der Auftragsschlüssel %1 passt in keine Zahlungsreferenz.")
                           .arg(quelle.auftragID));
    return QString::number(quelle.auftragID);
}

// The invoice number's digits without leading zeros; empty for an unnumbered order or 0.
QString nummernZiffern(const ReferenzQuelle &quelle)
{
    if (!quelle.nummeriert)
        return QString();
    const QString digits = withoutBlanks(quelle.rechnungsNummer);
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            throw AppError(QStringLiteral("Auftrag: Die Rechnungsnummer „%1“ enthält andere Zeichen als "
                                          "Ziffern; daraus lässt sich keine Zahlungsreferenz bilden.")
                               .arg(quelle.rechnungsNummer));
    }
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

} // namespace

// The body is the prefix, then the invoice number zero-padded to frei, then the key zero-padded to
// 10, which makes 26 digits before the check digit. Example: prefix "12", so frei = 14, with
// number "123" and key 4567 gives "12" + "00000000000123" + "0000004567".
QString qrReferenzFuerAuftrag(const ReferenzQuelle &quelle)
{
    const QString praefix = withoutBlanks(quelle.qrPraefix);
    for (const QChar c : praefix) {
        if (!isAsciiDigit(c))
            throw AppError(QStringLiteral("Firmenprofil: Der QR-Referenz Präfix „%1“ darf nur Ziffern enthalten.")
                               .arg(quelle.qrPraefix));
    }
    if (praefix.size() > kQrPraefixMax)
        throw AppError(QStringLiteral("Firmenprofil: Der QR-Referenz Präfix „%1“ ist zu lang (höchstens %2 Ziffern).")
                           .arg(quelle.qrPraefix)
                           .arg(kQrPraefixMax));
    const QString key = auftragsSchluessel(quelle);
    const QString nummer = nummernZiffern(quelle);
    const int frei = 26 - int(praefix.size()) - kAuftragStellen;
    if (nummer.size() > frei)
        throw AppError(QStringLiteral("Auftrag: Die Rechnungsnummer %1 ist zu lang für eine QR-Referenz mit dem "
                                      "Präfix %2 (höchstens %3 Ziffern).")
                           .arg(nummer, praefix)
                           .arg(frei));
    const QString body = praefix + nummer.rightJustified(frei, QLatin1Char('0'))
                         + key.rightJustified(kAuftragStellen, QLatin1Char('0'));
    QChar check;
    mod10CheckDigit(body, false, check);
    return body + check;
}

// The "A" keeps the number and the key apart: number "123" with key 4567 gives "123A4567", and an
// unnumbered order gives "A4567". creditorReference's limit of 21 characters leaves room for at
// most 10 invoice digits.
QString scorFuerAuftrag(const ReferenzQuelle &quelle)
{
    return creditorReference(nummernZiffern(quelle) + QLatin1Char('A') + auftragsSchluessel(quelle));
}

void assignReference(QrBillData &bill, bool qrIban, const ReferenzQuelle &quelle)
{
    if (qrIban) {
        bill.referenceType = QStringLiteral("QRR");
        bill.reference = qrReferenzFuerAuftrag(quelle);
    } else if (quelle.auftragID > 0) {
        // Unnumbered orders too: without a reference no payment could ever be matched.
        bill.referenceType = QStringLiteral("SCOR");
        bill.reference = scorFuerAuftrag(quelle);
    } else {
        bill.referenceType = QStringLiteral("NON");
        // Cleared because isValidReference accepts NON only with an empty reference.
        bill.reference.clear();
    }
}

namespace {

QrAddress addressAt(const QStringList &e, int at)
{
    QrAddress a;
    // Cleared so that an address absent from the payload comes back with no field set rather than
    // with the default "CH".
    a.country.clear();
    if (e.value(at).isEmpty())
        return a;
    a.name = e.value(at + 1);
    a.street = e.value(at + 2);
    a.buildingNumber = e.value(at + 3);
    a.postalCode = e.value(at + 4);
    a.town = e.value(at + 5);
    a.country = e.value(at + 6);
    return a;
}

} // namespace

// Reads the positions that buildPayload writes, without any checks; value() gives an empty string
// past the end, so a short text yields empty fields. Amount example: "-1234.5" gives 1234 francs,
// "5" padded to "50" rappen, and -123450 in total. An empty amount gives 0.
QrBillData parsePayload(const QString &payload)
{
    const QStringList e = payload.split(kCrLf);
    QrBillData bill;
    bill.iban = e.value(3);
    bill.creditor = addressAt(e, 4);
    const QString amount = e.value(18);
    const qsizetype dot = amount.indexOf(QLatin1Char('.'));
    const bool negative = amount.startsWith(QLatin1Char('-'));
    const qint64 francs = qAbs(amount.left(dot < 0 ? amount.size() : dot).toLongLong());
    const qint64 rappen = dot < 0 ? 0 : amount.mid(dot + 1, 2).leftJustified(2, QLatin1Char('0')).toLongLong();
    bill.amountRappen = (negative ? -1 : 1) * (francs * 100 + rappen);
    bill.currency = e.value(19);
    bill.debtor = addressAt(e, 20);
    bill.referenceType = e.value(27);
    bill.reference = e.value(28);
    bill.unstructuredMessage = e.value(29);
    bill.billInformation = e.value(31);
    return bill;
}

// Blanks and letter case are ignored. For SCOR, the first four characters are moved to the end and
// the mod 97 remainder must be 1. For "RF741": "1RF74" gives 1, 30, 8, 87, then 874 % 97 = 1.
bool isValidReference(const QString &referenceType, const QString &reference)
{
    const QString ref = withoutBlanks(reference).toUpper();
    if (referenceType == QLatin1String("NON"))
        return ref.isEmpty();
    if (referenceType == QLatin1String("QRR")) {
        if (ref.size() != 27)
            return false;
        QChar check;
        return mod10CheckDigit(ref, true, check);
    }
    if (referenceType == QLatin1String("SCOR")) {
        if (ref.size() < 5 || ref.size() > 25 || !ref.startsWith(QLatin1String("RF")))
            return false;
        if (!isAsciiDigit(ref.at(2)) || !isAsciiDigit(ref.at(3)))
            return false;
        for (const QChar c : ref) {
            if (!isAsciiAlnum(c))
                return false;
        }
        return mod97(ref.mid(4) + ref.left(4)) == 1;
    }
    return false;
}

// A blank goes before each position where the number of remaining digits is a multiple of three:
// 123456789 gives "1 234 567.89".
QString formatQrAmount(qint64 rappen)
{
    const qint64 abs = rappen < 0 ? -rappen : rappen;
    const QString francs = QString::number(abs / 100);
    QString grouped;
    for (qsizetype i = 0; i < francs.size(); ++i) {
        if (i > 0 && (francs.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(' '));
        grouped.append(francs.at(i));
    }
    return QStringLiteral("%1%2.%3")
        .arg(rappen < 0 ? QStringLiteral("-") : QString(), grouped)
        .arg(abs % 100, 2, 10, QLatin1Char('0'));
}

QString formatQrReference(const QString &referenceType, const QString &reference)
{
    const QString ref = withoutBlanks(reference);
    QString out;
    // QRR is grouped in fives from the right, so 27 digits show as 2 + 5×5.
    if (referenceType == QLatin1String("QRR")) {
        for (qsizetype i = 0; i < ref.size(); ++i) {
            if (i > 0 && (ref.size() - i) % 5 == 0)
                out.append(QLatin1Char(' '));
            out.append(ref.at(i));
        }
        return out;
    }
    // Other references are grouped in fours from the left: "RF741" gives "RF74 1". Case is left as
    // given.
    for (qsizetype i = 0; i < ref.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out.append(QLatin1Char(' '));
        out.append(ref.at(i));
    }
    return out;
}
