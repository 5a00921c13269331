#pragma once

#include <QString>
#include <QStringList>

class DbQuery;

// The twelve application tables, in the order in which they are checked and built.
QStringList applicationTables();
// The tables in the order of the reset.
QStringList resetTableOrder();

// The CREATE TABLE text of a table as stored, with the ":MYSQL:"/":SQLITE:" placeholders.
QString createTableTemplate(const QString &table);
// The text with the placeholders replaced for the dialect.
QString createTableText(const QString &table, bool mysql);

// Builds every missing application table on the query's connection and writes the
// default rows for the session user and group into the user, group, membership and
// company tables it creates. Then adds the columns and list indexes that are missing. Answers the
// tables it created. Errors of CREATE and INSERT reach the caller.
QStringList DB_Build(DbQuery &anyQY, const QString &user, const QString &gruppe);

// Drops the twelve tables (a missing one is skipped) and builds them again.
void resetTables(DbQuery &anyQY, const QString &user, const QString &gruppe);
