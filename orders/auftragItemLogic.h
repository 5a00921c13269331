#pragma once

#include "core/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QTime>

#include <optional>

class DbQuery;
class Tlokal_settings;

// One booked position of an order (a row of auftragItems).
struct AuftragItem
{
    qint64 auftragItemID = 0; // 0: not saved yet
    qint64 auftragID = 0;
    QString name;
    QString einheit;
    double menge = 0;
    Money preisProEinheit;
    Money preisProEinheitNetto;
    double mwstSatz = 0;
    bool istMitarbeiter = false;
    QDate ausgefuertAm; // invalid: today
    QTime timeStart = QTime(0, 0);
    QTime timeEnd = QTime(0, 0);
    Money total;
    Money totalNetto;
    QString info;

    // Staff time: the quantity follows the start and end time.
    bool istStunden() const { return einheit == QLatin1String("h"); }
    // Night work is kept as an end before the start: the swap rule of setZeiten makes
    // that pair impossible for same-day work.
    bool laeuftUeberMitternacht() const { return timeEnd < timeStart; }

    // From the current row of auftragItem_QY (or any row of the item table).
    static AuftragItem fromRow(const DbQuery &row);
};

// The rules of the order items: booking from a tool, hours from start and end, the item
// amounts, saving, deleting, the order sums and the completion of the order. Amounts are
// whole Rappen (Money), rounded half up once per item and written as numbers; SQL
// values travel as bound parameters.
class AuftragItemLogic
{
public:
    explicit AuftragItemLogic(Tlokal_settings &ls);

    // Whether the session user's company charges VAT (mandant.mwstPflicht); read once.
    bool mwstPflicht();
    void setMwstPflicht(bool pflichtig) { m_mwstPflicht = pflichtig ? 1 : 0; }

    // Copies name, unit, prices, rate and staff switch of the current tools row; the
    // quantity becomes 0 for hours and 1 otherwise. A row that cannot be read gives
    // price 0 and unit "0".
    static void toolUebernehmen(AuftragItem &item, const DbQuery &toolRow);
    // The same from the tool with this key; unknown key: AppError.
    void toolUebernehmen(AuftragItem &item, qint64 toolID);

    // Hours between start and end to two decimals (08:00..10:45 gives 2.75). Same day
    // (ueberMitternacht false) and the end before the start: 0, nothing is booked.
    // Night work: the end lies on the next day (22:00..02:00 gives 4.00).
    static double stundenAusZeiten(const QTime &start, const QTime &end, bool ueberMitternacht);
    // Same-day work whose end lies before its start (22:00..02:00 without the switch) is
    // refused with a message that points to "Über Mitternacht": no quantity is guessed.
    static void pruefeZeiten(const QTime &start, const QTime &end, bool ueberMitternacht);
    // Sets the times as the field editor answers them: same-day times with the end
    // before the start are swapped, equal times move the end one hour later. For an
    // hours item the quantity follows.
    static void setZeiten(AuftragItem &item, const QTime &start, const QTime &end, bool ueberMitternacht = false);

    // Item amounts: total = price x quantity, rounded half up to the Rappen once; net price
    // and net total = price and total / (1 + rate), each rounded once. A company that is
    // not VAT-liable charges no VAT: rate 0, net = gross.
    static void berechnen(AuftragItem &item, bool mwstPflicht);

    // Saves the item (insert when auftragItemID is 0, the new key is set) and recomputes
    // its order's sums, in one transaction. No name: "Kein Tool ausgewählt".
    void speichern(AuftragItem &item);
    void loeschen(qint64 auftragItemID);
    // The same for an item of a known order (no reading of the item first); an item of
    // another order is left alone.
    void loeschen(qint64 auftragItemID, qint64 auftragID);
    AuftragItem lesen(qint64 auftragItemID) const;

    // Order total and net total = sums of the stored item totals, to the Rappen; 0.00
    // for an order without items. One transaction.
    void recalcAuftraege(qint64 auftragID);

    // The order as the items screen heads it: its name, customer, kind and sums.
    struct AuftragKopf
    {
        QString auftragName;
        QString kundenName;
        bool istOfferte = false;
        Money total;
        Money totalNetto;
    };
    // Reads the order by its key, on the connection of the session's order list (the
    // general query may be in use); nullopt when there is no such order.
    std::optional<AuftragKopf> auftragKopf(qint64 auftragID) const;

    // "Auftrag abschliessen" of the items screen: the order is done (flag, date, user).
    void auftragErledigenOK(qint64 auftragID);
    // The completion button is offered for an order with items only.
    static bool abschliessenSichtbar(int mengeItem) { return mengeItem > 0; }

    // The quantity as the screen shows it: "%.2f" for hours, as typed otherwise.
    static QString mengeText(const AuftragItem &item);

    // The items of the order as the items list reads them (its named query), read by the
    // last save, delete or recalculation in its transaction for the order's sums: the
    // screen shows them without reading them again.
    struct GelesenesItem
    {
        AuftragItem item;
        QDateTime erstellt;
    };
    const QVector<GelesenesItem> &gelesen() const { return m_gelesen; }

private:
    DbQuery &q() const;
    // The items list's query text (its named query), read with each change.
    QString itemsSql() const;
    static bool gelesenEnthaelt(DbQuery &query, qint64 auftragItemID);
    void recalcIntern(qint64 auftragID);
    // Takes the order's items from the rows the query holds, then writes its sums.
    void summenSchreiben(qint64 auftragID);

    Tlokal_settings &m_ls;
    QVector<GelesenesItem> m_gelesen;
    int m_mwstPflicht = -1;
};
