#pragma once

#include "core/money.h"

#include <QString>
#include <QtGlobal>

// The price rules of the tools catalogue, apart from any screen.
namespace toolsPreis {

// A VAT rate typed as "8.1", "7,7", " 0 " in hundredths of a percent (810, 770, 0).
// False for a text that is not a number (the empty one included).
bool rateFromText(const QString &text, qint64 *hundredths);
// The rate as it is stored: "8.1", "7.7", "0" (dot, no trailing zeros).
QString rateSql(qint64 hundredths);

// The net price in a gross price: price / (1 + rate), rounded half up to the Rappen once
// (100.00 at 8.1 → 92.51).
Money netPrice(Money price, qint64 rateHundredths);

// The net price edit's text for the price and rate texts, as "%6.2n" shows it
// ("  92.10", "1'383.10"). False, and the text left alone, when either is no number.
bool netPriceText(const QString &priceText, const QString &rateText, QString *netText);

} // namespace toolsPreis
