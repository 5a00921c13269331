#pragma once

#include <QString>

class Tlokal_settings;

// SET clause that marks an order state flag F with today's date and the session user:
// "F = 1, FAm = CURRENT_DATE, FVon = 'user' ".
QString flagSetClause(const Tlokal_settings &ls, const QString &flag);
// SET clause that clears it: "F = 0, FAm = NULL, FVon = '' ".
QString flagClearClause(const Tlokal_settings &ls, const QString &flag);
// "UPDATE <orders> set <clause> WHERE auftragID = <id>"; the key as digits only.
QString updateOrderText(const Tlokal_settings &ls, const QString &clause, qint64 auftragID);
// Runs that statement on the session's any_QY.
void updateOrder(Tlokal_settings &ls, const QString &clause, const QString &auftragID);
