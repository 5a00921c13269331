/*
 * Pairs each item's rate, as mwst::satzHundertstel converts it, with the item's total, and leaves
 * the per-rate grouping to mwst::summenProSatz.
 */
#include "orders/rechnungMwst.h"

QList<MwstZeile> mwstAufstellung(const QList<RechnungItem> &items)
{
    QList<QPair<qint64, Money>> brutto;
    brutto.reserve(items.size());
    for (const RechnungItem &item : items)
        brutto.append({mwst::satzHundertstel(item.mwstSatz), item.total});
    return mwst::summenProSatz(brutto);
}
