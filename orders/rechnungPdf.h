#pragma once

#include "orders/generateRec.h"
#include "qrbill/qrBillData.h"
#include "orders/rechnungItem.h"

#include <QByteArray>
#include <QList>

// The PDF invoice on A4: the invoice page(s) with company, customer, place and date, title,
// salutation and the item table (continued on further pages with the header row repeated when
// the items do not fit; when a long salutation leaves no room, the items start on the second
// page), for a VAT-liable company its VAT number and the VAT lines per rate, total, closing
// text and bank line after the last item; the last page carries the receipt and payment part
// of the QR-bill. Throws AppError when the document can't be drawn or a salutation or closing
// text does not fit on a page. Does not validate the bill (validateForBill() comes first).
QByteArray generatePDFRechnung(const generateRec &rec, const QList<RechnungItem> &items, const QrBillData &bill);
