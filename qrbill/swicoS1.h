#pragma once

#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>

// The structured bill information that accounting programs read from a QR-bill when the
// payer books it ("//S1/10/…/11/…").
struct SwicoS1
{
    struct Satz
    {
        qint64 satzHundertstel = 0; // 810 for 8.1 %
        Money netto;                // the net amount taxed at that rate
    };

    QString rechnungsNummer; // /10/; empty: left out
    QDate rechnungsDatum;    // /11/ as YYMMDD; invalid: left out
    QString uid;             // /30/ the nine UID digits of a VAT-registered creditor; empty: left out
    QList<Satz> saetze;      // /32/ "8.1:925.10;2.6:100"; empty: left out
};

// The text in tag order, "/" and "\" inside values escaped with "\". When it would be longer
// than maxLength, the VAT details (/32/) are left out first; a text that still does not fit
// gives an empty text (no bill information rather than a broken one). Without any tag: empty.
QString swicoS1Text(const SwicoS1 &info, int maxLength = 140);
