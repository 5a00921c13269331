#pragma once

#include "data/sqlDialectText.h"

#include <QString>

// The display texts of the order lists, shared by the data module's named lists and the
// orders screen's paged lists so that both show the same words. The order table is
// aliased "a" in all of them.
namespace AuftragListenText {

// The number of items of the order, as a subquery.
QString itemCount();
// A state's label: in the SQLite texts it ends with a blank before the line break.
QString zustand(const SqlDialectText &d, const QString &label);
// Label, the item count after its own label ("Menge Items = " unless given), the amount.
QString mitMenge(const SqlDialectText &d, const QString &label, const QString &mengeLabel = QString());
// Label, "am " and the date column when given, the amount.
QString mitBetrag(const SqlDialectText &d, const QString &label, const QString &datumSpalte = QString());
// The order's name over its customer's name.
QString anzeige(const SqlDialectText &d);

} // namespace AuftragListenText
