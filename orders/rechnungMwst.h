#pragma once

#include "core/mwst.h"
#include "orders/rechnungItem.h"

#include <QList>

// One line of the VAT summary of an invoice: the items at one rate, VAT rounded once per rate.
using MwstZeile = mwst::SatzSumme;

// The VAT summary of the items, one line per rate, the highest rate first.
QList<MwstZeile> mwstAufstellung(const QList<RechnungItem> &items);
