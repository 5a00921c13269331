#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One statement of a query text, with its named parameters turned into positional
// "?" markers (in order of appearance, a name may repeat).
struct SqlStatement
{
    QString text;
    QStringList paramNames;
    QVector<int> paramPositions; // where each "?" marker stands in text
};

enum class SqlDialect { SQLite, MySQL };

// Splits a query text into its statements at ";" and replaces ":name" parameters by
// "?". Quoted strings, quoted identifiers and comments are left alone, so a ";" or a
// ":" inside a value or a time literal neither cuts nor binds anything. MySQL also
// knows backslash escapes inside quotes.
QVector<SqlStatement> splitSqlStatements(const QString &sql, SqlDialect dialect);

// Quotes a text as an SQL string literal of the dialect ('O''Brien'); for the rare
// places where a value must be part of the statement text itself.
QString sqlQuote(const QString &value, SqlDialect dialect);
