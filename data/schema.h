#pragma once

#include <QString>
#include <QStringList>

class DbQuery;

// The application tables, in the order in which they are checked and built.
QStringList applicationTables();
// The tables in the order of the reset.
QStringList resetTableOrder();

// The CREATE TABLE text of a table as stored, with the ":MYSQL:"/":SQLITE:" placeholders.
QString createTableTemplate(const QString &table);
// The text with the placeholders replaced for the dialect.
QString createTableText(const QString &table, bool mysql);

// The company table's column of a text kept per document language ("anredeText", "fr" gives
// "anredeTextFr"); empty for a language that has no such columns.
QString mandantSprachSpalte(const QString &basis, const QString &sprache);

// The declared width of a CHAR column of an application table; 0 when the column has
// none (TEXT, numbers) or is unknown.
int columnWidth(const QString &table, const QString &column);
// Refuses a text longer than its column (counted in characters, as MariaDB does) with a
// German message naming the field by its caption, before anything is written. SQLite
// would keep the whole text and MariaDB would refuse it, so both dialects check here.
void checkTextFits(const QString &table, const QString &column, const QString &value, const QString &caption);

// Builds every missing application table on the query's connection and writes the
// default rows for the session user and group into the user, group, membership and
// company tables it creates. Then adds the columns and list indexes that are missing. Answers the
// tables it created. Errors of CREATE and INSERT reach the caller. The catalogue is read in
// one statement; when nothing is missing, nothing is written.
// unfinishedBefore: the database was never marked as completely built; the start rows
// of a build that evidently stopped half-way (a table, column or index missing, or all
// start rows gone) are completed, a start row removed later by the user is not.
QStringList DB_Build(DbQuery &anyQY, const QString &user, const QString &gruppe, bool unfinishedBefore = false);

// Drops the application tables (a missing one is skipped) and builds them again.
void resetTables(DbQuery &anyQY, const QString &user, const QString &gruppe);
