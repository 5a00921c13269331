#pragma once

#include "qrbill/qrBillData.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// What a reminder shows: plain texts (no markup), amounts in Rappen.
struct MahnungDokument
{
    QString sprache;              // the customer's language
    QString titel;                // the level's name
    QStringList mandantZeilen;    // the company's address lines (and VAT number)
    QStringList kundeZeilen;      // the customer's address lines
    QString ort;                  // "Zürich," as the company writes it before the date
    QDate datum;                  // day of creation
    QString rechnungsNummer;      // empty for an unnumbered invoice
    QString auftragName;
    QDate rechnungsDatum;
    qint64 rechnungRappen = 0;
    qint64 bezahltRappen = 0;
    qint64 gebuehrenBisherRappen = 0;
    qint64 offenRappen = 0;
    qint64 gebuehrRappen = 0;
    qint64 neuesTotalRappen = 0;
    QDate faelligAm;
    QStringList absaetze;         // salutation, the level's text (placeholders filled), closing
    QrBillData bill;              // over the new total with the invoice's reference
};

// The reminder as a one-page A4 PDF: company and customer, place and date, title, the
// original invoice (number, date, amount), payments received, earlier fees, the open amount,
// the fee, the new total and the new due date, the texts, and at the bottom the receipt and
// payment part of the QR-bill. Fixed texts in the customer's language. Throws AppError when
// the texts do not fit above the payment part, or the document can't be drawn. Does not
// validate the bill (validateForBill() comes first).
QByteArray mahnungPdf(const MahnungDokument &d);
