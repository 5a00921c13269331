/*
 * Customer-record logic over the session's shared queries. vorbereiten and wert work on parallel
 * column and value lists before saving, and einfuegen and aendern write those lists through any_QY
 * with the insert and update helpers. aendern needs kunden_QY to stand on the customer's row and
 * passes that row and the "kundenID" column to updateFromValues. auftraegeMitKunde and loeschen
 * count and delete through any_QY.
 */
#include "masterdata/kundenLogic.h"

#include "core/appError.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "masterdata/mandantProfil.h"
#include "masterdata/stammdatenSql.h"
#include "data/spaltenWerte.h"

KundenLogic::KundenLogic(Tlokal_settings &ls) : m_ls(ls) {}

// The column name matches without regard to case and the first match wins; pairs past the shorter
// list are ignored.
QString KundenLogic::wert(const QStringList &columns, const QStringList &values, const QString &column)
{
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return values[i];
    return QString();
}

void KundenLogic::vorbereiten(QStringList &columns, QStringList &values, const QString &lineBreak)
{
    if (columns.size() != values.size())
        throw AppError(QStringLiteral("Spalten- und Werteliste sind nicht gleich lang"));
    if (wert(columns, values, QStringLiteral("name")).trimmed().isEmpty())
        throw AppError(QStringLiteral("Kundenname darf nicht leer sein"));
    // Numbering counts as switched on only for exactly "1".
    const bool nummerieren = wert(columns, values, QStringLiteral("rechnungNummerieren")) == QLatin1String("1");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // With numbering on, a blank next number such as "  " becomes "1"; a filled one is kept.
        if (columns[i].compare(QLatin1String("rechnungsNextNummer"), Qt::CaseInsensitive) == 0) {
            if (nummerieren && values[i].trimmed().isEmpty())
                values[i] = QStringLiteral("1");
        } else if (columns[i].compare(QLatin1String("adresse"), Qt::CaseInsensitive) == 0) {
            // The memo delivers LF; addresses are stored with the session's line break, as
            // the company's is.
            values[i] = MandantProfil::mitZeilenumbruch(values[i], lineBreak);
        }
    }
}

void KundenLogic::einfuegen(const QStringList &columns, const QStringList &values)
{
    DbQuery &any = *m_ls.any_QY;
    any.clearParams();
    insertFromValues(any, QStringLiteral("INSERT INTO ") + m_ls.KundenTabName, columns, values);
    any.close();
}

void KundenLogic::aendern(qint64 kundenID, const QStringList &columns, const QStringList &values)
{
    const DbQuery &row = *m_ls.kunden_QY;
    // Refused when the key is negative, the query is closed or past its end, or it stands on
    // another customer after a refresh.
    if (kundenID < 0 || !row.isActive() || row.eof() || row.asInteger(QStringLiteral("kundenID")) != kundenID)
        throw AppError(QStringLiteral("Kunde ") + wert(columns, values, QStringLiteral("name")) +
                       QStringLiteral(" ist nicht mehr in der Liste"));
    DbQuery &any = *m_ls.any_QY;
    any.clearParams();
    updateFromValues(any, QStringLiteral("UPDATE ") + m_ls.KundenTabName + QStringLiteral(" set "), QString(),
                     columns, values, &row, QStringLiteral("kundenID"));
    any.close();
}

int KundenLogic::auftraegeMitKunde(qint64 kundenID, const QString &name)
{
    DbQuery &any = *m_ls.any_QY;
    // Matches by name or by key, so orders that kept only one of the two still count.
    any.setSql(QStringLiteral("SELECT COUNT(*) AS menge FROM ") + m_ls.auftragTabName +
               QStringLiteral(" WHERE kundenName = :name OR kundenID = :id"));
    any.clearParams();
    any.setString(QStringLiteral("name"), name);
    any.setInteger(QStringLiteral("id"), kundenID);
    return stammdatenSql::anzahl(any);
}

void KundenLogic::loeschen(qint64 kundenID)
{
    // Negative keys are refused before any statement is run.
    if (kundenID < 0)
        throw AppError(QStringLiteral("Ungültige Kundennummer"));
    stammdatenSql::loeschen(*m_ls.any_QY, m_ls.KundenTabName, QStringLiteral("kundenID"), kundenID);
}
