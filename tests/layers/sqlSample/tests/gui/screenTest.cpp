#include <QString>

// A screen test reads what was saved through the shared fixture, not with a statement.
QString total()
{
    return QStringLiteral("SELECT total FROM auftraege WHERE auftragID = :id");
}
