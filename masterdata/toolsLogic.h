#pragma once

#include <QString>
#include <QStringList>

class Tlokal_settings;

// What the tools screen does with the data, without a window: whether the company
// charges VAT, the checks before a tool is saved, its one INSERT or UPDATE, the count of
// the order items booked under its name, its DELETE, and the units list (checked, then
// replaced in one transaction). Values travel as bound parameters; only the session's
// table names are part of the texts.
class ToolsLogic
{
public:
    explicit ToolsLogic(Tlokal_settings &ls);

    // Whether the session user's company charges VAT; no company row, or one that cannot
    // be read, counts as not liable.
    bool mwstPflicht();

    // Refuses a tool that cannot be saved: no name ("Toolname darf nicht leer sein"), no
    // price ("Bitte den Preis pro Einheit angeben.": none would bill it at 0.00) or a
    // price that is no amount in Rappen ("1,000", "12.345"). Throws AppError.
    static void pruefen(const QString &name, const QString &preis);
    // Saves the collected values: a new tool is inserted, another updates the row with
    // toolID (a negative key: "Ungültige Toolnummer"). The rate is stored as "8.1" (the
    // local table declares it INTEGER; 8.1 % must not be refused or cut); a rate that is no
    // number is refused naming the column. Not VAT-liable (mwstPflichtig false): the net
    // price is the price and the rate 0, whatever was collected.
    void speichern(bool isNew, qint64 toolID, QStringList columns, QStringList values, bool mwstPflichtig);

    // Order items booked under the tool's name: they keep their own copies.
    int itemsMitTool(const QString &name);
    // Deletes the tool; a negative key is refused ("Ungültige Toolnummer").
    void loeschen(qint64 toolID);

    // Refuses a unit that would break the key of the units table: empty ("Einheit darf
    // nicht leer sein") or already in the list in any case ("Einheit <e> ist schon
    // vorhanden": the cloud database compares them so). ersetzt: the row it replaces, -1
    // for a new unit.
    static void pruefeEinheit(const QStringList &einheiten, const QString &text, int ersetzt = -1);
    // Replaces the stored units with the list, all or nothing; checks every unit first.
    void einheitenSpeichern(const QStringList &einheiten);

private:
    Tlokal_settings &m_ls;
};
