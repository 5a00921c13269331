#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>

class DbQuery;

// Texts as a user enters them, turned into the bound parameters of their table's columns,
// and the INSERT / UPDATE statements built from lists of columns and values. Widget-free,
// so that the screens' logic classes save without a window; the control binding
// (gui/ui/dbBinding.h) collects the texts from the controls.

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

namespace spaltenWerte {
// The readings of entered texts the binding shares: "DD.MM.YYYY", "D.M.YYYY" or
// "YYYY-MM-DD"; "HH:mm[:ss]"; a decimal as columnParamValue takes it ("" when none).
QDate parseDate(const QString &text);
QTime parseTime(const QString &text);
QString normalizedDecimal(const QString &text);
} // namespace spaltenWerte
