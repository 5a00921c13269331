/*
 * Two helpers that run on a DbQuery the caller supplies and leave it closed afterwards.
 */
#include "masterdata/stammdatenSql.h"

#include "data/dbQuery.h"

namespace stammdatenSql {

int anzahl(DbQuery &any)
{
    any.execute();
    // An empty result gives 0; otherwise the count is read from the column alias menge.
    const int n = any.eof() ? 0 : static_cast<int>(any.asInteger(QStringLiteral("menge")));
    any.close();
    return n;
}

void loeschen(DbQuery &any, const QString &table, const QString &keyColumn, qint64 key)
{
    any.setSql(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" where ") + keyColumn +
               QStringLiteral(" = :K1;"));
    any.clearParams();
    any.setInteger(QStringLiteral("K1"), key);
    any.execute();
    any.close();
}

} // namespace stammdatenSql
