/*
 * Keeps a count and a sum of open invoice amounts for each owner, group and due date in
 * offeneRechnungenSummen, through three triggers on auftraege. offen and istOffen give the amount
 * and the open condition as SQL text for any row alias. The triggers and the initial fill both use
 * these texts, so they agree on what counts as open. offeneSummenEinrichten creates the table,
 * replaces the triggers and then refills the table from the orders, inside its own transaction
 * unless the caller already has one.
 */
#include "data/offeneSummen.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/summenTrigger.h"

#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

// The insert, delete and update triggers are all named in this one list. Checking, dropping and
// suspending all use it, so a trigger added here must also be created in offeneSummenEinrichten.
const char *const kTrigger[] = {"auftraege_offen_ins", "auftraege_offen_del", "auftraege_offen_upd"};

// The open invoice condition and open amount of a row (NEW or OLD), as the list has them.
QString offen(const QString &r)
{
    // The amount is in Rappen: total is a decimal, so it is scaled by 100 and rounded before the
    // integer columns are added. Example: total 120.50, fees 2000 and paid 5000 give 12050 + 2000
    // - 5000 = 9050. max(..., 0) keeps an overpaid invoice at zero instead of lowering its bucket.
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
    // For -1 the minus sign goes in front of both the count 1 and the amount, so the same upsert
    // subtracts the row's share.
    const QString v = vorzeichen < 0 ? QStringLiteral("-") : QString();
    // The select yields no row when the row is not open, so nothing is booked. Otherwise the
    // upsert creates the bucket or adds to it. A missing due date falls into the 9999-12-31
    // bucket, because faelligAm is part of the NOT NULL key.
    return QStringLiteral("insert into offeneRechnungenSummen(adminOwner, adminGruppe, faelligAm, anzahl, offenRappen) "
                          "select %1.adminOwner, %1.adminGruppe, coalesce(%1.rechnungFaelligAm, '9999-12-31'), %2 1, %2 ")
               .arg(r, v) +
           offen(r) + QStringLiteral(" where ") + istOffen(r) +
           QStringLiteral(" on conflict(adminOwner, adminGruppe, faelligAm) do update set anzahl = anzahl + "
                          "excluded.anzahl, offenRappen = offenRappen + excluded.offenRappen; ");
}

QString fehler()
{
    return QStringLiteral("Die Summen der offenen Rechnungen können nicht eingerichtet werden: ");
}

void ausfuehren(QSqlQuery &q, const QString &sql)
{
    SummenTrigger::ausfuehren(q, sql, fehler());
}

} // namespace

bool offeneSummenGefuehrt(DbConnection &db)
{
    if (db.isMySql())
        return false;
    db.connect();
    QSqlQuery q(db.database());
    return SummenTrigger::vorhanden(q, SummenTrigger::namen(kTrigger),
                                    {QStringLiteral("offeneRechnungenSummen")}, fehler());
}

void offeneSummenEinrichten(DbConnection &db)
{
    // Once the triggers are in place, a repeated call returns at once; a read-only file is never
    // altered.
    if (db.isMySql() || db.isReadOnly() || offeneSummenGefuehrt(db))
        return;
    std::optional<DbTransaction> transaktion;
    // A transaction is opened only when none is running, so a caller's transaction can suspend the
    // triggers and set them up again, then commit both together.
    if (!db.inTransaction())
        transaktion.emplace(db);
    QSqlQuery q(db.database());
    ausfuehren(q, QStringLiteral("create table if not exists offeneRechnungenSummen (adminOwner CHAR(64) NOT NULL, "
                                 "adminGruppe CHAR(64) NOT NULL, faelligAm DATE NOT NULL, anzahl INTEGER NOT NULL, "
                                 "offenRappen INTEGER NOT NULL, PRIMARY KEY(adminOwner, adminGruppe, faelligAm))"));
    // Any of the three triggers that still exist are dropped first, so a partial set left behind
    // does not collide with create trigger.
    SummenTrigger::entfernen(q, SummenTrigger::namen(kTrigger), fehler());
    const QString neu = QStringLiteral("new"), alt = QStringLiteral("old");
    ausfuehren(q, QStringLiteral("create trigger auftraege_offen_ins after insert on auftraege begin ") +
                      buchen(neu, 1) + QStringLiteral("end"));
    ausfuehren(q, QStringLiteral("create trigger auftraege_offen_del after delete on auftraege begin ") +
                      buchen(alt, -1) + QStringLiteral("end"));
    // The update trigger books the old row out and the new row in, so a move between buckets or a
    // changed amount stays consistent. It fires only on the listed columns, which are the ones
    // offen, istOffen and the key read.
    ausfuehren(q, QStringLiteral("create trigger auftraege_offen_upd after update of rechnungBezahlt, rechnungErstellt, "
                                 "istOfferte, rechnungFaelligAm, total, mahnGebuehrenRappen, bezahltRappen, adminOwner, "
                                 "adminGruppe on auftraege begin ") +
                      buchen(alt, -1) + buchen(neu, 1) + QStringLiteral("end"));
    // The table is emptied and rebuilt from the orders in the same transaction as the triggers.
    // Grouping on 1, 2, 3 uses owner, group and the coalesced due date, the table's key.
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

void offeneSummenAussetzen(DbConnection &db)
{
    SummenTrigger::aussetzen(
        db, SummenTrigger::namen(kTrigger),
        QStringLiteral("Die Summen der offenen Rechnungen werden nur in einer Transaktion ausgesetzt."),
        fehler());
}
