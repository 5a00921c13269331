#pragma once

#include "orders/auftragItemLogic.h"
#include "orders/auftragLogic.h"
#include "tests/support/testDaten.h"
#include "tests/support/testDb.h"

// A built database on either dialect with the order and item logic on top, and
// builders for the rows a test needs: a customer, an order, an item, a document.
class AuftragWelt
{
public:
    explicit AuftragWelt(TestDb::Dialect dialect, const QString &user = QStringLiteral("gast"));

    qint64 kunde(const QString &name, bool nummerieren = false, qint64 nextNummer = 0);
    // An order (or offer) for a new customer of the same name, saved as the screen saves.
    qint64 auftrag(const QString &name, bool offerte = false);
    // An item saved through the item logic (price as text, e.g. "97.50").
    qint64 item(qint64 auftragID, const QString &name, const char *preis, double menge,
                const QString &einheit = QStringLiteral("Stk"));
    void dokument(qint64 auftragID, const QString &typ);
    void setMwstPflicht(bool pflichtig);

    qint64 anzahl(const QString &sql);
    Money betrag(const QString &sql);
    // A trigger that makes every such change of the table fail.
    void fehlerAusloesen(const QString &table, TestDaten::Ereignis event);

    TestDb db;
    TestDaten daten;
    AuftragLogic auftraege;
    AuftragItemLogic items;
};
