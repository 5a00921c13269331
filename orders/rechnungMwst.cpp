#include "orders/rechnungMwst.h"

#include "core/mwst.h"

#include <algorithm>

QList<MwstZeile> mwstAufstellung(const QList<RechnungItem> &items)
{
    QList<MwstZeile> zeilen;
    for (const RechnungItem &item : items) {
        const qint64 satz = mwst::satzHundertstel(item.mwstSatz);
        auto it = std::find_if(zeilen.begin(), zeilen.end(), [satz](const MwstZeile &z) { return z.satzHundertstel == satz; });
        if (it == zeilen.end()) {
            zeilen.append(MwstZeile{satz, Money(), Money(), Money()});
            it = zeilen.end() - 1;
        }
        it->brutto += item.total;
        it->netto += mwst::nettoAusBrutto(item.total, satz);
    }
    for (MwstZeile &z : zeilen)
        z.steuer = z.brutto - z.netto;
    std::sort(zeilen.begin(), zeilen.end(),
              [](const MwstZeile &a, const MwstZeile &b) { return a.satzHundertstel > b.satzHundertstel; });
    return zeilen;
}
