/*
 * Shared helpers for sums that SQLite keeps by triggers. They run a statement and throw the given
 * message plus the driver's text on failure, test that every named trigger and table exists, and
 * drop triggers. aussetzen drops them only inside the caller's open transaction, so the caller's
 * rollback restores them.
 */
#include "data/summenTrigger.h"

#include "core/appError.h"
#include "data/dbConnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SummenTrigger {

namespace {

// The names are the program's own constants, never read from outside.
QString inListe(const QStringList &namen)
{
    QStringList quoted;
    for (const QString &n : namen)
        quoted << QLatin1Char('\'') + n + QLatin1Char('\'');
    return quoted.join(QStringLiteral(", "));
}

} // namespace

void ausfuehren(QSqlQuery &q, const QString &sql, const QString &fehler)
{
    if (!q.exec(sql)) throw AppError(fehler + q.lastError().text());
}

bool vorhanden(QSqlQuery &q, const QStringList &trigger, const QStringList &tabellen, const QString &fehler)
{
    ausfuehren(
        q,
        QStringLiteral("select (select count(*) from sqlite_master where type = 'trigger' and name in (") +
            inListe(trigger) +
            QStringLiteral(")) + (select count(*) from sqlite_master where type = 'table' and name in (") +
            inListe(tabellen) + QStringLiteral("))"),
        fehler);
    // Both counts come back as one sum and are compared with the number of names asked for. With
    // seven triggers and two tables, only 9 means everything is there. A missing result row also
    // reads as not there.
    const bool ja = q.next() && q.value(0).toInt() == int(trigger.size() + tabellen.size());
    // Releases the result set so that q can run the next statement.
    q.finish();
    return ja;
}

void entfernen(QSqlQuery &q, const QStringList &trigger, const QString &fehler)
{
    for (const QString &t : trigger)
        ausfuehren(q, QStringLiteral("drop trigger if exists ") + t, fehler);
}

void aussetzen(DbConnection &db, const QStringList &trigger, const QString &ohneTransaktion,
               const QString &fehler)
{
    // Returns quietly where no triggers are kept or nothing may be written, before the transaction
    // check, so callers need not test the database kind first.
    if (db.isMySql() || db.isReadOnly()) return;
    // The drops must sit inside the caller's transaction so that a rollback brings the triggers
    // back.
    if (!db.inTransaction()) throw AppError(ohneTransaktion);
    QSqlQuery q(db.database());
    entfernen(q, trigger, fehler);
}

} // namespace SummenTrigger
