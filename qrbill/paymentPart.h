#pragma once

#include "qrbill/qrBillData.h"

#include <QByteArray>
#include <QString>

class QPainter;

// Top edge of the payment part on an A4 portrait page: the bottom 105 of 297 millimetres.
constexpr qreal kPaymentPartTopMm = 297.0 - 105.0;

// Scales the painter so that one unit is one millimetre of its device (a QPdfWriter
// without page margins, or an image with its dots per metre set).
void useMillimetres(QPainter &painter);

// Paints the receipt (62 mm) and the payment part (148 mm) with the separating lines, the
// QR code (46 x 46 mm) and the headings in the language sprache ("de", "fr", "it", "en";
// German when empty or unknown), 105 mm high from topMm. The QR code is the same in every
// language. Every printed field
// is the field of the payload, cleaned and cut as the QR code carries it. The painter works
// in millimetres (see useMillimetres). Throws AppError when the QR code can't be built;
// does not validate the bill (call validateForBill() first).
void paintPaymentPart(QPainter &painter, const QrBillData &bill, qreal topMm = kPaymentPartTopMm,
                      const QString &sprache = QString());

// A one-page A4 PDF holding only the payment part at the bottom. Validates the bill first
// and throws AppError with its message, or when the file can't be written.
void writePaymentPdf(const QString &file, const QrBillData &bill, const QString &sprache = QString());
QByteArray paymentPdf(const QrBillData &bill, const QString &sprache = QString());
