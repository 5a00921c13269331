#pragma once

#include "tests/support/testDb.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

// Invoices at three rates with partial payments, a reversal, a cancelled invoice, one paid
// by hand, an offer, another user's invoice, and invoices on both sides of the first
// quarter's edges, written as rows; and the figures they must give, summed here with plain
// integer arithmetic.
struct TestRechnung
{
    QString name;
    QString kunde;
    QDate datum;
    QList<QPair<qint64, qint64>> items; // rate in hundredths, gross in Rappen
    QDate vonHandBezahltAm;             // marked paid by hand
    bool aufheben = false;              // "Rechnung aufheben" after it was created
    bool offerte = false;
    bool fremd = false;                 // another user's record
    QDate faellig;
    qint64 gebuehren = 0;
    bool bezahltMarkiert = false;       // the payments reached the total
    QDate bezahltAm;
    qint64 id = 0;

    qint64 total() const;
    bool zaehlt() const { return !aufheben && !offerte && !fremd; }
};

struct TestZahlung
{
    int rechnung;   // index into the invoices
    qint64 rappen;
    QDate am;
    bool storniert = false; // a reversal follows on the same day
};

struct Erwartet
{
    QMap<qint64, qint64> brutto, netto, steuer; // by rate
    qint64 bruttoTotal = 0, nettoTotal = 0, steuerTotal = 0;
    int rechnungen = 0;
};

class AuswertungsWelt
{
public:
    explicit AuswertungsWelt(TestDb::Dialect dialect);

    // gross x rate / (100 % + rate), half up.
    static qint64 steuer(qint64 brutto, qint64 satz);
    Erwartet vereinbart(const QDate &von, const QDate &bis) const;
    Erwartet vereinnahmt(const QDate &von, const QDate &bis) const;

    TestDb db;
    QList<TestRechnung> rechnungen;
    QList<TestZahlung> zahlungen;
};
