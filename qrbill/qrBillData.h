#pragma once

#include "qrbill/qrAddress.h"

#include <QString>

// The content of one Swiss QR-bill: what the payload, the QR symbol and the payment part show.
struct QrBillData
{
    QString iban; // account of the creditor (IBAN or QR-IBAN), blanks allowed
    QrAddress creditor;
    qint64 amountRappen = 0;
    QString currency = QStringLiteral("CHF");
    QrAddress debtor;
    QString referenceType = QStringLiteral("NON"); // "QRR", "SCOR" or "NON"
    QString reference;                            // without blanks; empty with "NON"
    QString unstructuredMessage;
    QString billInformation;
};

// Amount range of a bill, in Rappen (0.01 .. 999 999 999.99).
constexpr qint64 kQrAmountMinRappen = 1;
constexpr qint64 kQrAmountMaxRappen = 99999999999LL;

// The text of the Swiss QR code: "SPC", "0200", "1", the account, the creditor ("S" and six
// fields), seven empty ultimate-creditor fields, amount and currency, the debtor, the
// reference type and reference, the message and "EPD", joined by CR LF without a line break
// at the end. Bill information follows "EPD" only when given. Texts are cleaned on the way:
// line breaks become blanks, characters outside the permitted Latin set are replaced, fields
// are cut to their lengths. Does not validate: call validateForBill() first.
QString buildPayload(const QrBillData &bill);

// Throws AppError with a German message that says what to correct and where ("Firmenprofil"
// for account and company address, "Auftrag" for customer address, amount and reference).
void validateForBill(const QrBillData &bill);

// 27-digit QR reference: the digits of the invoice number, zero-padded to 26 digits, and the
// Modulo 10 recursive check digit. Blanks are ignored; throws AppError for other characters or
// more than 26 digits.
QString qrReference(const QString &invoiceNumberDigits);

// ISO 11649 creditor reference "RF" + two check digits + the invoice number (blanks dropped,
// letters and digits only, at most 21 characters). Throws AppError otherwise.
QString creditorReference(const QString &invoiceNumber);

// What the payment reference of an order is built from.
struct ReferenzQuelle
{
    qint64 auftragID = 0;       // the order key: unique in the database
    QString rechnungsNummer;    // the invoice number (digits, blanks allowed); ignored unnumbered
    bool nummeriert = false;
    QString qrPraefix;          // the bank's customer identification that starts every QR reference
};

// Digits a QR reference prefix may have.
constexpr int kQrPraefixMax = 10;

// 27-digit QR reference of an order: the prefix, then the invoice number right-aligned in
// the digits left free (zeros when unnumbered), then the order key in ten digits, then the
// Modulo 10 recursive check digit. Unique per account because the order key is; the same
// order and number always give the same reference. Throws AppError (naming "Firmenprofil"
// for a prefix that is not 1..10 digits, "Auftrag" when the number does not fit).
QString qrReferenzFuerAuftrag(const ReferenzQuelle &quelle);

// Creditor reference of an order: "RF", the check digits, the invoice number without leading
// zeros, "A" and the order key ("RF.. 42A17"). Throws AppError when it would exceed 25
// characters.
QString scorFuerAuftrag(const ReferenzQuelle &quelle);

// Sets referenceType and reference by the account the company chose: with a QR-IBAN "QRR"
// (qrReferenzFuerAuftrag); with another IBAN "SCOR" (scorFuerAuftrag, numbered or not); "NON"
// with no reference only where no order exists (auftragID 0).
void assignReference(QrBillData &bill, bool qrIban, const ReferenzQuelle &quelle);

// The fields of a payload text as buildPayload() wrote them: what the payment part prints,
// so that paper and QR code always agree. Missing elements stay empty.
QrBillData parsePayload(const QString &payload);

// True when the reference is well-formed for its type, check digits included.
bool isValidReference(const QString &referenceType, const QString &reference);

// Amount as printed on the payment part: blank as thousands separator, "." and two decimals
// ("1 505.00").
QString formatQrAmount(qint64 rappen);

// Reference as printed: "QRR" in groups of five from the right ("21 00000 00003 13947 14300
// 09017"), "SCOR" in groups of four ("RF18 5390 0754 7034").
QString formatQrReference(const QString &referenceType, const QString &reference);
