#pragma once

#include "core/money.h"

#include <QDate>
#include <QString>

// One booked item as the invoice shows it, read from the order's item query.
struct RechnungItem
{
    QString name;
    QString einheit;
    double menge = 0;
    Money preisProEinheit;
    Money total;
    bool istMitarbeiter = false;
    double mwstSatz = 0; // percent, as stored (8.1)
    QDate ausgefuertAm;  // day of the supply

    // The quantity as printed: "2.75", "1".
    QString mengeText() const { return QString::number(menge, 'g', 12); }
};
