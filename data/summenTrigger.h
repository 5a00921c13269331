#pragma once

#include <QStringList>

#include <cstddef>

class DbConnection;
class QSqlQuery;

// What the sums SQLite keeps by triggers (open invoices, overview) share: their set-up
// statements fail with one message each, and they count as set up only when every trigger
// and table of theirs is there.
namespace SummenTrigger {

template <std::size_t N> QStringList namen(const char *const (&liste)[N])
{
    QStringList out;
    for (const char *n : liste)
        out << QLatin1String(n);
    return out;
}

// Runs sql on q; a failure throws fehler followed by the driver's text.
void ausfuehren(QSqlQuery &q, const QString &sql, const QString &fehler);

// Whether all triggers and tables named are in the database of q.
bool vorhanden(QSqlQuery &q, const QStringList &trigger, const QStringList &tabellen, const QString &fehler);

// Drops the triggers named that exist, before they are made anew.
void entfernen(QSqlQuery &q, const QStringList &trigger, const QString &fehler);

// Drops the triggers inside the caller's transaction for a bulk load, which counts the sums
// once afterwards; a rollback brings them back. Nothing on MariaDB or a read-only file;
// outside a transaction it refuses with ohneTransaktion.
void aussetzen(DbConnection &db, const QStringList &trigger, const QString &ohneTransaktion,
               const QString &fehler);

} // namespace SummenTrigger
