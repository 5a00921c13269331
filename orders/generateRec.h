#pragma once

#include "core/money.h"

#include <QDate>
#include <QString>
#include <QVariant>

class DbQuery;

// The invoice data shared by the QR payload, the HTML invoice and the PDF invoice.
// Fields "with breaks" are markup: the stored text HTML-escaped, then every session line
// break replaced by "<br/>". All other text fields are plain text as stored.
struct generateRec
{
    QString auftragVon;          // order created, YYYY-MM-DD
    QString auftragsName;
    QString rechnungsDatum;      // day of creation, DD.MM.YYYY
    QString erledigtDatum;       // order auftragErledigtAm, DD.MM.YYYY
    QString iban;
    QString qriban;
    QString bank;
    QString konto;
    QString kontoinhaber;        // with breaks
    bool rechnungNummerieren = false;
    QString rechnungsNextNummer; // formatted: "00000 00042"
    QString Mandant;             // company address, with breaks
    QString anschriftOrt;
    QString mandantMitCRLF;      // company address as stored
    QString kunde;               // customer address, with breaks
    QString kundeMitCRLF;        // customer address as stored
    QString refernzNummer;       // same as rechnungsNextNummer
    QString zahlInfo;            // bank line of the HTML invoice (markup)
    QString anredeText;          // with breaks
    QString rechnungEndText;     // with breaks
    QString grussText;           // with breaks
    QString total;               // order total for display: "1'234'567.85"

    // The exact order total; `total` is only its display form.
    Money totalBetrag;
    // The order's invoice number as stored ("42"), for the PDF title.
    QString rechnungsNummerGespeichert;

    qint64 auftragID = 0;
    QDate rechnungsTag;          // the day of creation as a date
    bool qrcode = false;         // company "QR IBAN vorhanden": QR-IBAN and QR reference
    QString qrReferenzPraefix;   // digits in front of every QR reference
    bool mwstPflicht = false;    // company charges VAT: number and VAT per rate on the invoice
    QString mwstNummer;          // "CHE-123.456.788 MWST"
    // Date or period of the supply as printed: "Leistungsdatum: 01.03.2024" or
    // "Leistungszeitraum: 01.03.2024 – 15.03.2024"; empty without dated items.
    QString leistungsZeile;
    // The customer's language ("de", "fr", "it", "en") of the fixed texts and the payment part.
    QString sprache = QStringLiteral("de");
    // The invoice date plus the payment term in force; invalid for an offer, which asks for
    // no payment by a date.
    QDate faelligAm;
};

// "%.*d" with precision 10, split after five characters: 42 -> "00000 00042".
// An empty or non-numeric value counts as 0.
QString rechnungsNummerText(qint64 nummer);
QString rechnungsNummerText(const QVariant &stored);

// The stored text HTML-escaped, then every occurrence of crlf (any letter case) replaced by
// "<br/>".
QString htmlMitBreaks(const QString &text, const QString &crlf);

// The bank line of the HTML invoice (markup) with its labels in the record's language.
QString zahlInfoText(const generateRec &rec);

// "Zahlbar bis 31.01.2027" in the record's language; empty without a due date.
QString zahlbarBisText(const generateRec &rec);

// Fills the record from the company row and the order row (both queries on their current
// row). heute is the day of creation.
generateRec fillGenerateRec(const DbQuery &mandant, const DbQuery &auftrag, const QString &crlf,
                            const QDate &heute);
