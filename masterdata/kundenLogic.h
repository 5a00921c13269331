#pragma once

#include <QString>
#include <QStringList>

class Tlokal_settings;

// What the customers screen does with the data, without a window: the rules a record
// must meet before it is saved, its one INSERT or UPDATE, the count of the orders that
// carry it and its DELETE. Values travel as bound parameters; only the session's table
// names are part of the texts.
class KundenLogic
{
public:
    explicit KundenLogic(Tlokal_settings &ls);

    // Readies collected columns and values for saving: an empty name is refused
    // ("Kundenname darf nicht leer sein"); numbering switched on with no next number
    // starts at "1"; the address gets the session's line break. Throws AppError.
    static void vorbereiten(QStringList &columns, QStringList &values, const QString &lineBreak);
    // The value of a column in collected values; empty when it was not collected.
    static QString wert(const QStringList &columns, const QStringList &values, const QString &column);

    // Inserts a new customer from readied values.
    void einfuegen(const QStringList &columns, const QStringList &values);
    // Updates the customer kundenID; the session's customer query must stand on its row
    // (a refreshed list may have lost it): otherwise "Kunde <name> ist nicht mehr in der
    // Liste" and nothing is written.
    void aendern(qint64 kundenID, const QStringList &columns, const QStringList &values);

    // Orders that carry the customer's name or key: they keep their own copies.
    int auftraegeMitKunde(qint64 kundenID, const QString &name);
    // Deletes the customer; a negative key is refused ("Ungültige Kundennummer").
    void loeschen(qint64 kundenID);

private:
    Tlokal_settings &m_ls;
};
