#pragma once

#include <QString>
#include <QtGlobal>

class DbQuery;

// The two statements the customers and the tools logic share; no widgets.
namespace stammdatenSql {

// Executes a prepared "SELECT COUNT(*) AS menge ..." query and closes it; answers the count.
int anzahl(DbQuery &any);
// Deletes the row of table whose keyColumn holds key (bound as a parameter).
void loeschen(DbQuery &any, const QString &table, const QString &keyColumn, qint64 key);

} // namespace stammdatenSql
