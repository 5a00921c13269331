#pragma once

#include <QDate>
#include <QString>

class DbQuery;

// Where an invoice stands between its creation and its payment, as the order screen shows it.
struct RechnungsZustand
{
    bool bezahlt = false;
    QDate bezahltAm;
    QDate erstelltAm;
    bool verschickt = false;
    QDate verschicktAm;
    int mahnStufe = 0;       // last reminder level sent, 0 = none
    QString mahnStufeName;   // the company's name of that level; empty: the default name
    QDate gemahntAm;
    QDate faelligAm;         // invalid for an offer or an invoice without a due date

    // From an order row (the columns of auftraege); the level's name is not in it.
    static RechnungsZustand ausAuftrag(const DbQuery &auftrag);
};

// The default name of a reminder level: "Zahlungserinnerung", "1. Mahnung", "2. Mahnung".
QString mahnStufeStandardName(int stufe);

// One line: the furthest step with its date ("Rechnung erstellt am 11.03.2026", "Verschickt
// am 03.01.2027", "1. Mahnung am 05.02.2027" or "Bezahlt am 20.03.2026"), then for an unpaid
// invoice ", überfällig seit 12 Tagen" once the due date lies before heute, else ", zahlbar
// bis 31.01.2027".
QString rechnungsZustandText(const RechnungsZustand &z, const QDate &heute);

// "überfällig seit 1 Tag" / "überfällig seit 12 Tagen"; empty when not past the due date.
QString ueberfaelligText(const QDate &faelligAm, const QDate &heute);
