#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

class DbQuery;
class Tlokal_settings;

// The order lists of the orders screen, by the tag of their button. OffeneRechnungen (the
// invoices not fully paid) is read by OffeneRechnungen, not by AuftragListenStream.
enum class AuftragListe { Alle = 1, Offene = 2, Erledigte = 3, Offerten = 4, Leere = 5, OffeneRechnungen = 6 };

// One list entry as a list model shows it. row is the 0-based row of the query, so the
// screen can move the query to the record of a picked entry.
struct AuftragListenZeile
{
    qint64 id = 0;
    QString text;
    QString detail;
    int mengeItem = 0;
    int row = 0;
    QVariant sortKey; // the list's sort column before the key, when it has one
};

// Opening the order lists through the session's handles and reading their rows at once
// (one query, no round trip per row).
class AuftragListen
{
public:
    static AuftragListe vonTag(int tag);
    static QString buttonCaption(AuftragListe liste);
    static QString headerText(AuftragListe liste);
    // The session handle of the list (follows the local/cloud choice).
    static DbQuery *query(Tlokal_settings &ls, AuftragListe liste);

    // Runs the list with the session user and reads every row ("anzeigen", "detail",
    // "auftragID", "mengeItem"). The query stays open on its first row.
    static QVector<AuftragListenZeile> oeffnen(Tlokal_settings &ls, AuftragListe liste);
    // The open orders of the items screen (auftraegeZuItems_QY, text column "anzeige").
    static QVector<AuftragListenZeile> auftraegeZuItems(Tlokal_settings &ls);
    // The items of one order (auftragItem_QY; text "name", key auftragItemID).
    static QVector<AuftragListenZeile> items(Tlokal_settings &ls, qint64 auftragID);

    // Reads all rows of an executed query; the query is left on its first row.
    static QVector<AuftragListenZeile> zeilen(DbQuery &query, const QString &keyColumn, const QString &textColumn,
                                              const QString &detailColumn, const QString &countColumn = QString());
    // The key of the order on a 0-based row of an open list; moves the query there.
    // 0 when the row does not exist.
    static qint64 auftragIDAt(DbQuery &query, int row);
};
