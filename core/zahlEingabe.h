#pragma once

#include "core/money.h"

#include <QString>

// The one reading of quantities, prices and rates as users type them: "2.75", "2,75",
// "1'000", "1'000.50", "1.000,50", "1,000,000". Blanks and apostrophes group thousands, and
// only there: a first group of one to three digits, then groups of three ("1'0'0" is refused).
// A single "." or "," followed by exactly three digits ("1,000", "2.500") could be a
// thousands mark or decimals and is refused as ambiguous; other groups must have three
// digits ("1,0,0" is refused). Errors are AppError texts that start with the field's name.
struct ZahlRegeln
{
    int maxNachkommastellen = 6; // more non-zero decimals are refused, never rounded
    bool negativErlaubt = false;
};

// The number as plain text ("-1234.5": dot, no grouping); empty input gives "0".
QString zahlNormalisiert(const QString &text, const QString &feld, const ZahlRegeln &regeln = {});
// The same as a double (quantities).
double zahlAusEingabe(const QString &text, const QString &feld, const ZahlRegeln &regeln = {});
// An amount in whole Rappen: at most two decimals.
Money betragAusEingabe(const QString &text, const QString &feld, bool negativErlaubt = false);
