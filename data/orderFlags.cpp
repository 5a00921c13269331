/*
 * Builds the SET clauses that mark or clear an order's state flag and the UPDATE text that applies
 * them, then runs it on the session's any_QY. Each flag F is a triple of columns: F, FAm and FVon.
 */
#include "data/orderFlags.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/sqlText.h"
#include "core/appError.h"

QString flagSetClause(const Tlokal_settings &ls, const QString &flag)
{
    // The user name is part of the text, so it is quoted like any literal of the dialect.
    const SqlDialect dialect = ls.any_QY && ls.any_QY->connection() ? ls.any_QY->connection()->dialect()
                                                                      : SqlDialect::SQLite;
    return flag + QStringLiteral(" = 1, ") + flag + QStringLiteral("Am = CURRENT_DATE, ") + flag +
           QStringLiteral("Von = ") + sqlQuote(ls.user, dialect) + QStringLiteral(" ");
}

QString flagClearClause(const Tlokal_settings &, const QString &flag)
{
    return flag + QStringLiteral(" = 0, ") + flag + QStringLiteral("Am = NULL, ") + flag + QStringLiteral("Von = '' ");
}

QString updateOrderText(const Tlokal_settings &ls, const QString &clause, qint64 auftragID)
{
    return QStringLiteral("UPDATE ") + ls.auftragTabName + QStringLiteral(" set ") + clause +
           QStringLiteral(" WHERE auftragID = ") + QString::number(auftragID);
}

void updateOrder(Tlokal_settings &ls, const QString &clause, const QString &auftragID)
{
    bool ok = false;
    // The id is parsed and written back as a number, so the key in the statement is only digits.
    // Surrounding blanks are trimmed; anything else throws before any statement runs.
    const qint64 id = auftragID.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("Ungültige Auftragsnummer: ") + auftragID);
    ls.any_QY->setSql(updateOrderText(ls, clause, id));
    ls.any_QY->execute();
}
