/*
 * Builds SQL fragments as text for the evaluation queries to splice in. Each fragment names its
 * table by the alias passed in, and the parameters :user, :von and :bis that the fragments use are
 * bound with zeitraumBinden.
 */
#include "auswertung/auswertungSql.h"

#include "data/dbQuery.h"

#include <cmath>

namespace auswertungSql {

QString rechnungenDesBenutzers(const QString &alias)
{
    return QStringLiteral("(%1.adminOwner = :user or %1.adminGruppe in (select bg.gruppe from benutzer2Gruppen bg "
                          "where bg.user = :user)) and %1.rechnungErstellt = 1 and %1.istOfferte = 0")
        .arg(alias);
}

QString rappen(const QString &column, SqlDialect dialect)
{
    // ROUND comes before the cast, so 19.95 stored as a slightly smaller REAL still gives 1995;
    // MySQL's CAST spells the integer type SIGNED.
    return dialect == SqlDialect::MySQL ? QStringLiteral("CAST(ROUND(%1 * 100) AS SIGNED)").arg(column)
                                        : QStringLiteral("CAST(ROUND(%1 * 100) AS INTEGER)").arg(column);
}

QString gueltigeZahlung(const QString &alias)
{
    return QStringLiteral("%1.stornoVon IS NULL AND %1.storniertAm IS NULL").arg(alias);
}

QString tageZwischen(const QString &von, const QString &bis, SqlDialect dialect)
{
    // %1 is von and %2 is bis, so both dialects give bis minus von in days.
    return dialect == SqlDialect::MySQL ? QStringLiteral("DATEDIFF(%2, %1)").arg(von, bis)
                                        : QStringLiteral("CAST(julianday(%2) - julianday(%1) AS INTEGER)").arg(von, bis);
}

void zeitraumBinden(DbQuery &q, const QString &user, const QDate &von, const QDate &bis)
{
    q.setParam(QStringLiteral("user"), user);
    q.setParam(QStringLiteral("von"), datum(von));
    q.setParam(QStringLiteral("bis"), datum(bis));
}

qint64 ganzeZahl(const DbQuery &q, const QString &name)
{
    const QVariant v = q.value(name);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // When the value is not a clean integer, such as the text "1995.00", it is read as a number
    // and rounded, giving 1995.
    return ok ? n : qint64(std::llround(v.toDouble()));
}

} // namespace auswertungSql
