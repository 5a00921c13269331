#include "data/offeneSummen.h"

#include "core/appError.h"
#include "data/dbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <iterator>
#include <optional>

namespace {

const char *const kTrigger[] = {"auftraege_offen_ins", "auftraege_offen_del", "auftraege_offen_upd"};

// The open invoice condition and open amount of a row (NEW or OLD), as the list has them.
QString offen(const QString &r)
{
    return QStringLiteral("max(cast(round(coalesce(%1.total, 0) * 100) as integer) + coalesce(%1.mahnGebuehrenRappen, 0) - "
                          "coalesce(%1.bezahltRappen, 0), 0)")
        .arg(r);
}

QString istOffen(const QString &r)
{
    return QStringLiteral("%1.rechnungBezahlt = 0 and %1.rechnungErstellt = 1 and %1.istOfferte = 0").arg(r);
}

// Adds (+1) or takes away (-1) the row's share of its bucket.
QString buchen(const QString &r, int vorzeichen)
{
    const QString v = vorzeichen < 0 ? QStringLiteral("-") : QString();
    return QStringLiteral("insert into offeneRechnungenSummen(adminOwner, adminGruppe, faelligAm, anzahl, offenRappen) "
                          "select %1.adminOwner, %1.adminGruppe, coalesce(%1.rechnungFaelligAm, '9999-12-31'), %2 1, %2 ")
               .arg(r, v) +
           offen(r) + QStringLiteral(" where ") + istOffen(r) +
           QStringLiteral(" on conflict(adminOwner, adminGruppe, faelligAm) do update set anzahl = anzahl + "
                          "excluded.anzahl, offenRappen = offenRappen + excluded.offenRappen; ");
}

void ausfuehren(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw AppError(QStringLiteral("Die Summen der offenen Rechnungen können nicht eingerichtet werden: ") +
                       q.lastError().text());
}

} // namespace

bool offeneSummenGefuehrt(DbConnection &db)
{
    if (db.isMySql())
        return false;
    db.connect();
    QSqlQuery q(db.database());
    QStringList namen;
    for (const char *t : kTrigger)
        namen << QLatin1Char('\'') + QLatin1String(t) + QLatin1Char('\'');
    ausfuehren(q, QStringLiteral("select (select count(*) from sqlite_master where type = 'trigger' and name in (") +
                      namen.join(QStringLiteral(", ")) +
                      QStringLiteral(")) + (select count(*) from sqlite_master where type = 'table' and name = "
                                     "'offeneRechnungenSummen')"));
    return q.next() && q.value(0).toInt() == int(std::size(kTrigger)) + 1;
}

void offeneSummenEinrichten(DbConnection &db)
{
    if (db.isMySql() || db.isReadOnly() || offeneSummenGefuehrt(db))
        return;
    std::optional<DbTransaction> transaktion;
    if (!db.inTransaction())
        transaktion.emplace(db);
    QSqlQuery q(db.database());
    ausfuehren(q, QStringLiteral("create table if not exists offeneRechnungenSummen (adminOwner CHAR(64) NOT NULL, "
                                 "adminGruppe CHAR(64) NOT NULL, faelligAm DATE NOT NULL, anzahl INTEGER NOT NULL, "
                                 "offenRappen INTEGER NOT NULL, PRIMARY KEY(adminOwner, adminGruppe, faelligAm))"));
    for (const char *t : kTrigger)
        ausfuehren(q, QStringLiteral("drop trigger if exists ") + QLatin1String(t));
    const QString neu = QStringLiteral("new"), alt = QStringLiteral("old");
    ausfuehren(q, QStringLiteral("create trigger auftraege_offen_ins after insert on auftraege begin ") +
                      buchen(neu, 1) + QStringLiteral("end"));
    ausfuehren(q, QStringLiteral("create trigger auftraege_offen_del after delete on auftraege begin ") +
                      buchen(alt, -1) + QStringLiteral("end"));
    ausfuehren(q, QStringLiteral("create trigger auftraege_offen_upd after update of rechnungBezahlt, rechnungErstellt, "
                                 "istOfferte, rechnungFaelligAm, total, mahnGebuehrenRappen, bezahltRappen, adminOwner, "
                                 "adminGruppe on auftraege begin ") +
                      buchen(alt, -1) + buchen(neu, 1) + QStringLiteral("end"));
    ausfuehren(q, QStringLiteral("delete from offeneRechnungenSummen"));
    const QString a = QStringLiteral("a");
    ausfuehren(q, QStringLiteral("insert into offeneRechnungenSummen(adminOwner, adminGruppe, faelligAm, anzahl, "
                                 "offenRappen) select a.adminOwner, a.adminGruppe, coalesce(a.rechnungFaelligAm, "
                                 "'9999-12-31'), count(*), sum(") +
                      offen(a) + QStringLiteral(") from auftraege a where ") + istOffen(a) +
                      QStringLiteral(" group by 1, 2, 3"));
    if (transaktion)
        transaktion->commit();
}
