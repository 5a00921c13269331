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
// The state of an invoice not yet marked paid, in two lines: the furthest step with its
// date ("Rechnung erstellt am 11.03.2026", "Verschickt am 03.01.2027", the reminder level's
// name as the company profile of :user calls it with its date), followed by ", überfällig
// seit 12 Tagen" once the due date has passed; then the amount ("CHF 150.00", or "CHF 100.00
// bezahlt, offen CHF 50.00" after a part payment; reminder fees count as open). The payments
// are read through their index for the delivered rows only.
QString rechnungOffen(const SqlDialectText &d);
// "Rechnung Bezahlt am 20.03.2026" over the amount.
QString rechnungBezahlt(const SqlDialectText &d);
// The order's name over its customer's name.
QString anzeige(const SqlDialectText &d);

} // namespace AuftragListenText
