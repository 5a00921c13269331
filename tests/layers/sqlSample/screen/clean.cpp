#include <QString>

// German texts, English messages and quoted names that only look like SQL words.
QString texte()
{
    return QStringLiteral("Wählen Sie eine Rechnung aus der Liste") + QStringLiteral("Update available") +
           QStringLiteral("Daten löschen? Select and delete the row") + QStringLiteral("'");
}
