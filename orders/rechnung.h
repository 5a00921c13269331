#pragma once

#include "orders/generateRec.h"
#include "qrbill/qrBillData.h"
#include "orders/rechnungItem.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

class Tlokal_settings;

// Everything one invoice creation produced; what the order's invoice tab shows.
struct RechnungDokumente
{
    generateRec rec;
    QList<RechnungItem> items;
    QrBillData bill;
    QString payload; // stored in rechnungQRCodeText
    QImage qrImage;  // the "JPG" document before encoding
    QString html;    // the "HTML" document
    QByteArray pdf;  // the "PDF" document
};

// "Leistungsdatum: DD.MM.YYYY" when the first and last day the items were supplied agree,
// else "Leistungszeitraum: first – last"; empty when no item carries a day.
// In the customer's language (sprache as stored with the customer).
QString leistungsZeile(const QList<RechnungItem> &items, const QString &sprache = QString());

// The items of an order as the item query of the session delivers them (by kind, then date).
QList<RechnungItem> readRechnungItems(Tlokal_settings &ls, qint64 auftragID);

// The bill of the payment part. The company's switch "QR IBAN vorhanden" chooses the
// account: on, the QR-IBAN with a QR reference (an empty QR-IBAN is refused, naming
// "Firmenprofil"); off, the IBAN with a creditor reference for a numbered order, else none.
// References come from the order key (see qrReferenzFuerAuftrag). Creditor and debtor are
// parsed from the stored addresses; the message is the invoice number, or the order's name
// when unnumbered; the bill information carries number, date and, for a VAT-liable company,
// UID and the net amounts per rate of the items.
QrBillData generateQRCodeRechnung(const generateRec &rec, const QList<RechnungItem> &items = {});

// The QR image of the "JPG" document: modules of whole pixels, as large as fits into
// 200 x 200 pixels, with the quiet zone of four modules.
QImage rechnungQrImage(const QString &payload);

// Builds and stores the invoice of an order: validation first (AppError with a German text
// naming "Firmenprofil" or "Auftrag"; nothing changes; a VAT-liable company needs a valid VAT
// number and an order total equal to the sum of its items), then payload, QR image, HTML and PDF,
// then in one transaction the order update (rechnungErstellt with date and user, the payload
// in rechnungQRCodeText) and the replacement of the order's documents by "HTML", "PDF" and
// "JPG". A failure leaves the order and its earlier documents as they were.
// Answers false and changes nothing when the order already has an invoice and is no offer.
bool RechnungErstellen(Tlokal_settings &ls, qint64 auftragID, RechnungDokumente *dokumente = nullptr,
                       const QDate &heute = QDate::currentDate());

// Builds the documents without storing anything (validation included).
RechnungDokumente rechnungDokumente(Tlokal_settings &ls, qint64 auftragID, const QDate &heute);

// "Rechnung aufheben": clears the five lifecycle flags with their dates and users, the
// reminder level and fees, and deletes the order's stored documents and reminders, in one
// transaction.
void rechnungAufheben(Tlokal_settings &ls, qint64 auftragID);
