#include "tests/orders/auftragTestDb.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "core/appError.h"

#include <QSqlError>
#include <QSqlQuery>

AuftragWelt::AuftragWelt(TestDb::Dialect dialect, const QString &user)
    : db(dialect, user, QStringLiteral("sys1")), auftraege(*db.ls), items(*db.ls)
{
    DB_Build(*db.ls->any_QY, user, QStringLiteral("sys1"));
}

qint64 AuftragWelt::kunde(const QString &name, bool nummerieren, qint64 nextNummer)
{
    db.exec(QStringLiteral("INSERT INTO kunden(name, adresse, telefon, email, anredeText, endText, grussText, "
                           "rechnungNummerieren, rechnungsNextNummer, adminOwner, adminGruppe) "
                           "VALUES(:n, :a, '044 123 45 67', :e, 'Sehr geehrte Damen und Herren', 'Zahlbar in 30 Tagen', "
                           "'Freundliche Grüsse', :nu, :nx, :o, 'sys1')"),
            {QStringLiteral("n"), name, QStringLiteral("a"), name + QStringLiteral("\r\nGasse 1\r\n8000 Zürich"),
             QStringLiteral("e"), QStringLiteral("kunde@example.ch"), QStringLiteral("nu"), nummerieren ? 1 : 0,
             QStringLiteral("nx"), nextNummer, QStringLiteral("o"), db.ls->user});
    return db.scalar(QStringLiteral("SELECT max(kundenID) FROM kunden")).toLongLong();
}

qint64 AuftragWelt::auftrag(const QString &name, bool offerte)
{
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
    i.preisProEinheit = Money::fromText(QString::fromLatin1(preis));
    i.preisProEinheitNetto = i.preisProEinheit;
    i.menge = menge;
    i.ausgefuertAm = QDate(2026, 3, 2);
    items.speichern(i);
    return i.auftragItemID;
}

void AuftragWelt::dokument(qint64 auftragID, const QString &typ)
{
    db.exec(QStringLiteral("INSERT INTO artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) "
                           "VALUES(:t, 'AUFTRAG', :id, :d)"),
            {QStringLiteral("t"), typ, QStringLiteral("id"), auftragID, QStringLiteral("d"), QByteArray("inhalt")});
}

void AuftragWelt::setMwstPflicht(bool pflichtig)
{
    db.exec(QStringLiteral("UPDATE mandant SET mwstPflicht = :p WHERE user = :u"),
            {QStringLiteral("p"), pflichtig ? 1 : 0, QStringLiteral("u"), db.ls->user});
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
    if (v.isNull())
        throw AppError(QStringLiteral("NULL statt Betrag: ") + sql);
    const Money m = Money::fromVariant(v, &ok);
    if (!ok)
        throw AppError(QStringLiteral("kein Betrag: ") + sql);
    return m;
}

void AuftragWelt::fehlerAusloesen(const QString &table, const QString &event)
{
    // Trigger bodies hold a ";" on SQLite, so they bypass the statement splitter.
    const QString name = QStringLiteral("fk_fail_") + table + QLatin1Char('_') + event;
    QString sql = db.isMySql()
                      ? QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event +
                            QStringLiteral(" ON ") + table +
                            QStringLiteral(" FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'erzwungen'")
                      : QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event +
                            QStringLiteral(" ON ") + table +
                            QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'erzwungen'); END");
    QSqlQuery q(db.ls->any_QY->connection()->database());
    if (!q.exec(sql))
        throw AppError(q.lastError().text());
}
