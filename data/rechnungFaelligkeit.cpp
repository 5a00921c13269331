/*
 * Fills rechnungFaelligAm for invoices that lack it. It hands
 * leereAuftragsSpalteSeitenweiseFuellen a query for candidate orders, with the customer's and the
 * owner's payment terms joined in, and a lambda that computes each row's due date as text.
 */
#include "data/rechnungFaelligkeit.h"

#include "core/appError.h"
#include "core/textUtils.h"
#include "core/zahlungsfrist.h"
#include "data/dbConnection.h"
#include "data/zahlungsReferenz.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString kFehler = QStringLiteral("Die Fälligkeitsdaten der Rechnungen können nicht eingetragen werden: ");

QDate gespeichertesDatum(const QVariant &wert)
{
    if (wert.isNull())
        return QDate();
    const QDate d = wert.toDate();
    // A driver may hand the date back as text rather than as a date. The first ten characters are
    // then read as an ISO date, so a stored timestamp text still yields its day.
    return d.isValid() ? d : QDate::fromString(wert.toString().left(10), Qt::ISODate);
}

} // namespace

qint64 faelligkeitenNachtragen(DbConnection &db)
{
    return leereAuftragsSpalteSeitenweiseFuellen(
        db,
        QStringLiteral("SELECT a.auftragID, a.rechnungErstelltAm, a.rechnungFaelligAm, COALESCE(a.istOfferte, 0), "
                       "k.zahlungsfrist, m.zahlungsfrist FROM auftraege a "
                       "LEFT JOIN kunden k ON k.kundenID = a.kundenID "
                       "LEFT JOIN mandant m ON m.user = a.adminOwner "
                       "WHERE a.auftragID > ? AND a.rechnungErstellt = 1 AND a.rechnungFaelligAm IS NULL "
                       "AND COALESCE(a.istOfferte, 0) = 0 ORDER BY a.auftragID"),
        QStringLiteral("rechnungFaelligAm"),
        [](const QSqlQuery &zeile) {
            const QDate rechnungsDatum = gespeichertesDatum(zeile.value(1));
            // The query already filters these rows, but each condition is checked again on the row
            // as read. Such a row, or one without a readable invoice date, gets an empty text
            // instead of a date.
            if (!zeile.value(2).isNull() || zeile.value(3).toInt() != 0 || !rechnungsDatum.isValid())
                return QString();
            // The customer's term and the owner's term are passed in that order for Zahlungsfrist
            // to choose the one in force.
            const int tage = Zahlungsfrist::tageInKraft(zeile.value(4), zeile.value(5));
            return dateText(Zahlungsfrist::faelligAm(rechnungsDatum, tage));
        },
        kFehler);
}
