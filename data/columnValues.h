#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>

class DbQuery;

// Screens collect their values as texts from controls named "DBN_<column>_...". These
// functions write them to the columns as bound parameters typed by the column (the types
// read once per table from the connection and cached), without a widget.

// The column a control name binds: the text after the first prefix up to the next
// separator (or the end); empty when the name has no prefix or the separator follows it.
QString columnOfControl(const QString &controlName, const QString &prefix = QStringLiteral("DBN_"),
                        const QString &separator = QStringLiteral("_"));

// head + "(" + columns + ") values(:F0,:F1,...) " + tail, run with the values bound as
// parameters. The values are typed by the columns of the table named in head (see
// columnParamValue).
void insertFromValues(DbQuery &query, const QString &head, const QStringList &columns,
                      const QStringList &values, const QString &tail = QString());
// head + " " + "c1 = :F0,c2 = :F1" + " " + where; an empty where becomes
// " WHERE <keyColumn> = :K1". With a key query and column, K1 is that column's value in
// the key query's current row.
void updateFromValues(DbQuery &query, const QString &head, const QString &whereText,
                      const QStringList &columns, const QStringList &values,
                      const DbQuery *keyQuery = nullptr, const QString &keyColumn = QString());
// Sets "F0", "F1", ... and executes. The text form binds every value as text.
void execWithValues(DbQuery &query, const QStringList &values);
void execWithValues(DbQuery &query, const QVariantList &values);

// The parameter value for a collected text aimed at a column of the table: an empty text
// is NULL for number, date and time columns (MySQL in strict mode refuses ''), numbers
// accept "1'505.00" and "1505,50", dates "DD.MM.YYYY" as well as "YYYY-MM-DD". A text
// the column cannot hold raises AppError. Text columns and unknown tables get the text.
QVariant columnParamValue(DbQuery &query, const QString &table, const QString &column, const QString &text);
// Forgets the cached column types (after a table was rebuilt with other types).
void clearColumnTypeCache();

// A date as typed: "DD.MM.YYYY", "D.M.YYYY" or "YYYY-MM-DD"; invalid otherwise.
QDate dateFromInput(const QString &text);
// A time as typed: "HH:mm:ss", "H:mm:ss", "HH:mm" or "H:mm"; invalid otherwise.
QTime timeFromInput(const QString &text);
// A decimal as the user may type it, in the separator rules of Money::fromText but
// keeping every decimal (quantities may have more than two): "1'505.00" -> "1505.00",
// "1505,50" -> "1505.50", "1.505,50" -> "1505.50". Empty on anything else.
QString decimalFromInput(const QString &text);
