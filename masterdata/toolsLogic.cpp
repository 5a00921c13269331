/*
 * The checks and SQL of the tools screen, all run on the session's one shared query any_QY from
 * the local settings. They read whether the user's company is VAT liable, check and save one tool
 * row, count order items by tool name, delete a tool and replace the whole units list. Each method
 * sets its own SQL and parameters on that query, so calls must not overlap, and the query is
 * closed on the normal path. Failures are thrown as AppError with a German message.
 */
#include "masterdata/toolsLogic.h"

#include "core/appError.h"
#include "core/zahlEingabe.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "masterdata/stammdatenSql.h"
#include "masterdata/toolsPreis.h"
#include "data/spaltenWerte.h"

ToolsLogic::ToolsLogic(Tlokal_settings &ls) : m_ls(ls) {}

// A database error, a missing row and a NULL column all count as not liable, rather than being
// passed on to the caller.
bool ToolsLogic::mwstPflicht()
{
    DbQuery &any = *m_ls.any_QY;
    any.setSql(QStringLiteral("SELECT mwstPflicht FROM ") + m_ls.mandantTabName +
               QStringLiteral(" WHERE user = :user"));
    any.clearParams();
    any.setString(QStringLiteral("user"), m_ls.user);
    bool liable = false;
    try {
        any.execute();
        liable = !any.eof() && !any.isNull(QStringLiteral("mwstPflicht")) &&
                 any.asInteger(QStringLiteral("mwstPflicht")) != 0;
    } catch (const AppError &) {
        liable = false;
    }
    any.close();
    return liable;
}

// Only checks: the price is parsed so that a bad amount throws, and the parsed result is thrown
// away.
void ToolsLogic::pruefen(const QString &name, const QString &preis)
{
    if (name.trimmed().isEmpty())
        throw AppError(QStringLiteral("Toolname darf nicht leer sein"));
    if (preis.trimmed().isEmpty())
        throw AppError(QStringLiteral("Bitte den Preis pro Einheit angeben."));
    // The price column holds Rappen: "1,000" or "12.345" must not be guessed or rounded.
    betragAusEingabe(preis, QStringLiteral("Preis pro Einheit"));
}

void ToolsLogic::speichern(bool isNew, qint64 toolID, QStringList columns, QStringList values, bool mwstPflichtig)
{
    if (columns.size() != values.size())
        throw AppError(QStringLiteral("Spalten- und Werteliste sind nicht gleich lang"));
    if (!isNew && toolID < 0)
        throw AppError(QStringLiteral("Ungültige Toolnummer"));
    // Without VAT, the net price copies the gross price and the rate becomes 0, whatever was
    // entered. Example: preisProEinheit 12.50, preisProEinheitNetto 10.00 and mwstSatz 8.1 become
    // 12.50, 12.50 and 0. The copy needs preisProEinheit among the columns. That name is looked up
    // with exact case, while the other names are compared ignoring case.
    if (!mwstPflichtig) {
        const qsizetype preisAt = columns.indexOf(QStringLiteral("preisProEinheit"));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i].compare(QLatin1String("preisProEinheitNetto"), Qt::CaseInsensitive) == 0 && preisAt >= 0)
                values[i] = values[preisAt];
            else if (columns[i].compare(QLatin1String("mwstSatz"), Qt::CaseInsensitive) == 0)
                values[i] = QStringLiteral("0");
        }
    }
    DbQuery &any = *m_ls.any_QY;
    const QString table = m_ls.toolsTabName;
    QVariantList params;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // The rate is parsed into an integer by toolsPreis and bound in its SQL form. An empty
        // rate binds as 0, and text that does not parse throws before any SQL is set. Every other
        // column gets its value from columnParamValue, given the table and the column.
        if (columns[i].compare(QLatin1String("mwstSatz"), Qt::CaseInsensitive) == 0) {
            qint64 rate = 0;
            if (!values[i].trimmed().isEmpty() && !toolsPreis::rateFromText(values[i], &rate))
                throw AppError(QStringLiteral("Ungültige Zahl im Feld mwstSatz: '") + values[i] + QStringLiteral("'"));
            params << toolsPreis::rateSql(rate);
        } else {
            params << columnParamValue(any, table, columns[i], values[i]);
        }
    }
    QStringList markers;
    QStringList sets;
    // Value i is bound as :Fi in both INSERT and UPDATE, so params must stay in column order.
    // Column names go straight into the SQL text; only the values are parameters.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        markers << QStringLiteral(":F") + QString::number(i);
        sets << columns[i] + QStringLiteral(" = :F") + QString::number(i);
    }
    any.clearParams();
    if (isNew) {
        any.setSql(QStringLiteral("INSERT INTO ") + table + QStringLiteral("(") + columns.join(QLatin1Char(',')) +
                   QStringLiteral(") values(") + markers.join(QLatin1Char(',')) + QStringLiteral(")"));
    } else {
        any.setSql(QStringLiteral("UPDATE ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
                   QStringLiteral(" WHERE toolID = :K1"));
        any.setInteger(QStringLiteral("K1"), toolID);
    }
    execWithValues(any, params);
    any.close();
}

// Items are matched by their name text, not by toolID.
int ToolsLogic::itemsMitTool(const QString &name)
{
    DbQuery &any = *m_ls.any_QY;
    any.setSql(QStringLiteral("SELECT COUNT(*) AS menge FROM ") + m_ls.auftragItemTabName +
               QStringLiteral(" WHERE name = :name"));
    any.clearParams();
    any.setString(QStringLiteral("name"), name);
    return stammdatenSql::anzahl(any);
}

// A negative id is refused before any SQL runs. The delete itself does not look at order items
// that still use the tool.
void ToolsLogic::loeschen(qint64 toolID)
{
    if (toolID < 0)
        throw AppError(QStringLiteral("Ungültige Toolnummer"));
    stammdatenSql::loeschen(*m_ls.any_QY, m_ls.toolsTabName, QStringLiteral("toolID"), toolID);
}

// ersetzt is the index of the entry being edited; it is skipped so that a unit may keep its own
// name. Duplicates are found ignoring case, so "Std" clashes with "std".
void ToolsLogic::pruefeEinheit(const QStringList &einheiten, const QString &text, int ersetzt)
{
    if (text.trimmed().isEmpty())
        throw AppError(QStringLiteral("Einheit darf nicht leer sein"));
    for (int i = 0; i < einheiten.size(); ++i)
        if (i != ersetzt && einheiten[i].compare(text, Qt::CaseInsensitive) == 0)
            throw AppError(QStringLiteral("Einheit ") + text + QStringLiteral(" ist schon vorhanden"));
}

void ToolsLogic::einheitenSpeichern(const QStringList &einheiten)
{
    // Each unit is checked only against the ones before it, so in a duplicate pair the second one
    // raises the error. All checks finish before anything is deleted.
    for (int i = 0; i < einheiten.size(); ++i)
        pruefeEinheit(einheiten.mid(0, i), einheiten[i]);
    DbQuery &any = *m_ls.any_QY;
    {
        // All or nothing: a failing insert must not leave the units table half filled.
        DbTransaction tx(*any.connection());
        // The table is emptied and then refilled in list order. If any statement throws, leaving
        // the block skips tx.commit().
        any.setSql(QStringLiteral("DELETE FROM ") + m_ls.einheitenTabName);
        any.clearParams();
        any.execute();
        any.setSql(QStringLiteral("INSERT into ") + m_ls.einheitenTabName + QStringLiteral("(einheit) VALUES(:V1)"));
        for (const QString &u : einheiten) {
            any.setString(QStringLiteral("V1"), u);
            any.execute();
        }
        tx.commit();
    }
    any.close();
}
