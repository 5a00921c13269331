#include "data/sqlDialectText.h"

QString SqlDialectText::concat(const QStringList &parts) const
{
    if (isMySql()) return QStringLiteral("CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return parts.join(QStringLiteral(" || "));
}

QString SqlDialectText::lineBreak() const
{
    return isMySql() ? QStringLiteral("'\\n'") : QStringLiteral("char(10)");
}

QString SqlDialectText::amount(const QString &column) const
{
    return isMySql() ? QStringLiteral("FORMAT(") + column + QStringLiteral(",2)")
                     : QStringLiteral("printf('%.2f', ") + column + QLatin1Char(')');
}
