/*
 * Builds SQL fragments that spell the same display value for either SQLite or MySQL. Each method
 * checks isMySql() on every call and wraps the given column expression in that dialect's function,
 * so one query text can be assembled for both databases.
 */
#include "data/sqlDialectText.h"

QString SqlDialectText::concat(const QStringList &parts) const
{
    if (isMySql()) return QStringLiteral("CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return parts.join(QStringLiteral(" || "));
}

QString SqlDialectText::lineBreak() const
{
    // The MySQL form is a quoted literal whose backslash escape MySQL reads as a newline. SQLite
    // literals have no escapes, so char(10) produces the character instead.
    return isMySql() ? QStringLiteral("'\\n'") : QStringLiteral("char(10)");
}

QString SqlDialectText::amount(const QString &column) const
{
    return isMySql() ? QStringLiteral("FORMAT(") + column + QStringLiteral(",2)")
                     : QStringLiteral("printf('%.2f', ") + column + QLatin1Char(')');
}

QString SqlDialectText::date(const QString &column) const
{
    return isMySql() ? QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(", '%d.%m.%Y')")
                     : QStringLiteral("strftime('%d.%m.%Y', ") + column + QLatin1Char(')');
}

QString SqlDialectText::daysSince(const QString &column) const
{
    // SQLite subtracts the Julian day numbers of the local day and the column and casts the result
    // to an integer. For example, a column three days before today gives 3.
    return isMySql() ? QStringLiteral("DATEDIFF(CURRENT_DATE, ") + column + QLatin1Char(')')
                     : QStringLiteral("cast(julianday(date('now', 'localtime')) - julianday(") + column
                           + QStringLiteral(") as integer)");
}

QString SqlDialectText::today() const
{
    // The invoice dates are the computer's local days; SQLite's CURRENT_DATE is UTC.
    return isMySql() ? QStringLiteral("CURRENT_DATE") : QStringLiteral("date('now', 'localtime')");
}
