/*
 * Thin wrappers that turn typed price and rate texts into Money and hundredths of a percent, and
 * leave the VAT arithmetic and the rate's stored form to the mwst helpers.
 */
#include "masterdata/toolsPreis.h"

#include "core/mwst.h"

namespace toolsPreis {

bool rateFromText(const QString &text, qint64 *hundredths)
{
    bool ok = false;
    // Two decimals are the rate's precision; Money reads them exactly.
    const Money m = Money::fromText(text, &ok);
    if (ok && hundredths)
        *hundredths = m.rappen();
    return ok;
}

QString rateSql(qint64 hundredths)
{
    return mwst::satzText(hundredths);
}

Money netPrice(Money price, qint64 rateHundredths)
{
    return mwst::nettoAusBrutto(price, rateHundredths);
}

bool netPriceText(const QString &priceText, const QString &rateText, QString *netText)
{
    bool ok = false;
    const Money price = Money::fromText(priceText, &ok);
    qint64 rate = 0;
    // The rate is parsed only once the price has parsed, and netText is not touched when either of
    // them fails.
    if (!ok || !rateFromText(rateText, &rate))
        return false;
    *netText = netPrice(price, rate).display(6);
    return true;
}

} // namespace toolsPreis
