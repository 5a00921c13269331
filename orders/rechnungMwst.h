#pragma once

#include "core/money.h"
#include "orders/rechnungItem.h"

#include <QList>

// One line of the VAT summary of an invoice: the items at one rate.
struct MwstZeile
{
    qint64 satzHundertstel = 0; // 810 for 8.1 %
    Money brutto;               // sum of the item totals (VAT included)
    Money netto;                // sum of the item nets, each gross / (1 + rate) rounded once
    Money steuer;               // brutto - netto, so that the lines add up to the total exactly
};

// The VAT summary of the items, one line per rate, the highest rate first.
QList<MwstZeile> mwstAufstellung(const QList<RechnungItem> &items);
