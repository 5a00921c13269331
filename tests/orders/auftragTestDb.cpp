/*
 * Builds the world for order tests: a TestDb session of the chosen dialect and user in group
 * "sys1", its tables built by DB_Build, and the order and item logic on that session. The builders
 * write rows through the same logic the screens use, so a test sees what saving from a screen
 * would leave. anzahl and betrag read one scalar back, and fehlerAusloesen makes later writes to a
 * table fail.
 */
#include "tests/orders/auftragTestDb.h"

#include "tests/support/testDaten.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "core/appError.h"

#include <QSqlError>
#include <QSqlQuery>

AuftragWelt::AuftragWelt(TestDb::Dialect dialect, const QString &user)
    : db(dialect, user, QStringLiteral("sys1")), daten(*db.ls), auftraege(*db.ls), items(*db.ls)
{
    // Builds the tables for this user and group before any builder writes a row.
    DB_Build(*db.ls->any_QY, user, QStringLiteral("sys1"));
}

qint64 AuftragWelt::kunde(const QString &name, bool nummerieren, qint64 nextNummer)
{
    return daten.kunde(name, nummerieren, nextNummer);
}

qint64 AuftragWelt::auftrag(const QString &name, bool offerte)
{
    // Each order gets its own new customer named "<name> AG", so two orders never share a
    // customer.
    AuftragDaten d = auftraege.neuerAuftragFuerKunde(kunde(name + QStringLiteral(" AG")));
    d.auftragName = name;
    d.istOfferte = offerte;
    return auftraege.insertAuftrag(d);
}

qint64 AuftragWelt::item(qint64 auftragID, const QString &name, const char *preis, double menge,
                         const QString &einheit)
{
    AuftragItem i;
    i.auftragID = auftragID;
    i.name = name;
    i.einheit = einheit;
    // The price comes from text such as "97.50", and the net price equals it. The fixed execution
    // date keeps results independent of the day the tests run.
    i.preisProEinheit = Money::fromText(QString::fromLatin1(preis));
    i.preisProEinheitNetto = i.preisProEinheit;
    i.menge = menge;
    i.ausgefuertAm = QDate(2026, 3, 2);
    items.speichern(i);
    return i.auftragItemID;
}

void AuftragWelt::dokument(qint64 auftragID, const QString &typ)
{
    daten.dokument(auftragID, typ);
}

void AuftragWelt::setMwstPflicht(bool pflichtig)
{
    daten.setMwstPflicht(pflichtig);
    // Sets VAT liability both in the stored data and in the item logic, so the items are priced
    // the same way the database is set.
    items.setMwstPflicht(pflichtig);
}

qint64 AuftragWelt::anzahl(const QString &sql)
{
    return db.scalar(sql).toLongLong();
}

Money AuftragWelt::betrag(const QString &sql)
{
    bool ok = false;
    const QVariant v = db.scalar(sql);
    // Checking NULL first lets the message tell an empty result apart from a value that is not an
    // amount.
    if (v.isNull())
        throw AppError(QStringLiteral("NULL statt Betrag: ") + sql);
    const Money m = Money::fromVariant(v, &ok);
    if (!ok)
        throw AppError(QStringLiteral("kein Betrag: ") + sql);
    return m;
}

void AuftragWelt::fehlerAusloesen(const QString &table, TestDaten::Ereignis ereignis)
{
    TestDaten(*db.ls).schreibenVerweigern(table, ereignis);
}
