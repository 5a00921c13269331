#pragma once

#include "data/sqlText.h"

#include <QString>
#include <QStringList>

// The few pieces in which the two dialects spell the same display text differently.
// Query texts that exist for both databases are written once and call these.
class SqlDialectText
{
public:
    explicit SqlDialectText(SqlDialect dialect) : m_dialect(dialect) {}

    SqlDialect dialect() const { return m_dialect; }
    bool isMySql() const { return m_dialect == SqlDialect::MySQL; }

    // The parts joined into one text: "a || b" in SQLite; MySQL reads "||" as a logical
    // OR and joins with CONCAT(a, b).
    QString concat(const QStringList &parts) const;
    // A line break inside a joined text.
    QString lineBreak() const;
    // An amount with two decimals; MySQL's FORMAT also inserts thousands separators.
    QString amount(const QString &column) const;
    // A date column as "DD.MM.YYYY"; NULL stays NULL.
    QString date(const QString &column) const;
    // The whole days from the date column to today (the computer's local day for the file,
    // the server's for the cloud database); negative before it.
    QString daysSince(const QString &column) const;
    // Today's date, comparable with a DATE column.
    QString today() const;
    // A constant text as a literal of the dialect.
    QString literal(const QString &text) const { return sqlQuote(text, m_dialect); }
    // A literal whose wording differs between the dialects' display texts.
    QString literal(const QString &sqliteText, const QString &mysqlText) const
    {
        return literal(isMySql() ? mysqlText : sqliteText);
    }

private:
    SqlDialect m_dialect;
};
