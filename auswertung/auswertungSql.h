#pragma once

#include "data/sqlText.h"

#include <QDate>
#include <QString>
#include <QVariant>

class DbQuery;

// The pieces the evaluation queries share, spelled once for both dialects.
namespace auswertungSql {

// An invoice of the user's records: owned by the user or one of the user's groups (bind
// :user), with an invoice standing (a cancelled one has rechnungErstellt = 0), no offer.
QString rechnungenDesBenutzers(const QString &alias = QStringLiteral("a"));
// A DECIMAL amount in CHF as whole Rappen, exact on both dialects (SQLite keeps DECIMAL as REAL).
QString rappen(const QString &column, SqlDialect dialect);
// The payments that stand: neither reversed nor a reversal.
QString gueltigeZahlung(const QString &alias = QStringLiteral("z"));
// Days from the first date to the second.
QString tageZwischen(const QString &von, const QString &bis, SqlDialect dialect);

// A date as bound parameter; both drivers compare ISO dates.
inline QVariant datum(const QDate &d) { return d.toString(Qt::ISODate); }

// Binds :user, :von and :bis.
void zeitraumBinden(DbQuery &q, const QString &user, const QDate &von, const QDate &bis);

// A whole number of a row: SUM over BIGINT arrives as DECIMAL text from MariaDB.
qint64 ganzeZahl(const DbQuery &q, const QString &name);

} // namespace auswertungSql
