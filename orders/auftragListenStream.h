#pragma once

#include "orders/auftragListen.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

class DbConnection;
class DbQuery;
class Tlokal_settings;

// An order list read page by page in a fixed key order, so the first rows show at once
// however many orders there are. Each page is one SELECT (no UNION, only the list
// columns, the item count per delivered row) continuing after the last row read; nothing
// stays open between pages. The rows are the same as those of the session's list query.
class AuftragListenStream
{
public:
    // One of the five lists of the orders screen (text column "anzeigen").
    AuftragListenStream(Tlokal_settings &ls, AuftragListe liste);
    // The open orders of the items screen (text column "anzeige").
    static std::unique_ptr<AuftragListenStream> zuItems(Tlokal_settings &ls);
    // How many rows the items screen's list has in all (without reading them); with a
    // limit, counting stops after limit + 1 rows, so that a long list costs no more than a
    // short one (the answer is then limit + 1).
    static int zuItemsAnzahl(Tlokal_settings &ls, int limit = -1);
    // The items screen's row of one order as the list shows it (texts, item count), read by
    // key; empty when the order is not in that list.
    static std::optional<AuftragListenZeile> zuItemsZeile(Tlokal_settings &ls, qint64 auftragID);
    // The same for one of the orders screen's lists. aenderung: statements without
    // parameters of their own (a step of the order) sent ahead of the row's SELECT in the
    // same request, so that the row shows their result at the cost of one round trip; a
    // failure of theirs raises their error and nothing is read.
    static std::optional<AuftragListenZeile> zeile(Tlokal_settings &ls, AuftragListe liste, qint64 auftragID,
                                                   const QString &aenderung = QString());
    ~AuftragListenStream();

    // The next rows in list order; maxRows < 0 reads all the rest. Fewer rows than asked
    // means the end. row counts from 0 over all pages.
    QVector<AuftragListenZeile> naechsteSeite(int maxRows);
    bool amEnde() const { return m_amEnde; }
    // Reading from a place anywhere in the list, each at the cost of one page: the first
    // rows, the rows after the place (sortKey, id) and the rows just before it (in list
    // order). maxRows < 0 reads all of them.
    QVector<AuftragListenZeile> erste(int maxRows);
    QVector<AuftragListenZeile> nach(const QVariant &sortKey, qint64 id, int maxRows);
    QVector<AuftragListenZeile> vor(const QVariant &sortKey, qint64 id, int maxRows);
    // The rows around a place: up to maxRows just before it and up to maxRows from it on
    // (the row at the place first), both in list order. On a server all of them come in
    // one statement; SQLite reads them as vor and nach do.
    struct Fenster
    {
        QVector<AuftragListenZeile> vorher;
        QVector<AuftragListenZeile> abHier;
    };
    Fenster fenster(const QVariant &sortKey, qint64 id, int maxRows);

    // Which page a text reads: the first, one continuing after :lastID within sort key
    // :sk, or the first rows of the sort keys after :sk.
    // EinAuftrag: only the row of :auftragID, if the list holds it. Zurueck and
    // VorherigerSchluessel read backwards: before :lastID within :sk, then the keys before :sk.
    // AbHier: from :lastID on within :sk (the window's first part).
    enum class Seite { Erste, Weiter, NaechsterSchluessel, EinAuftrag, Zurueck, VorherigerSchluessel, AbHier };
    static QString sqlText(AuftragListe liste, bool mysql, Seite seite);
    static QString zuItemsSqlText(bool mysql, Seite seite);
    // Whether the list sorts by a column before the key (and so has a NaechsterSchluessel text).
    static bool hatSortSchluessel(AuftragListe liste);
    // Readies q for one page of an order list: sql with at most maxRows rows (all when
    // negative), run after the statements of aenderung on the same connection; of the
    // parameters only :user is set, the caller binds the page's own.
    static void seiteVorbereiten(DbQuery &q, QString sql, int maxRows, const QString &aenderung,
                                 const QString &user);

private:
    AuftragListenStream(Tlokal_settings &ls, DbConnection *connection, int kind);
    void leseSeite(Seite seite, int maxRows, QVector<AuftragListenZeile> &out, const QString &aenderung = QString());
    // The rows of the query's current result, appended to out; with teil, each row's part.
    void zeilenLesen(QVector<AuftragListenZeile> &out, QVector<int> *teil = nullptr);
    std::optional<AuftragListenZeile> einAuftrag(qint64 auftragID, const QString &aenderung = QString());

    Tlokal_settings &m_ls;
    std::unique_ptr<DbQuery> m_query;
    int m_kind;
    bool m_amEnde = false;
    bool m_begonnen = false;
    QVariant m_lastSortKey;
    qint64 m_lastID = 0;
    qint64 m_auftragID = 0; // the order read by EinAuftrag
    int m_rows = 0;
};
