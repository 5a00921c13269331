#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <limits>
#include <memory>
#include <optional>

class DbConnection;
class DbQuery;

// One invoice that is not fully paid, as the list of open invoices shows it.
struct OffeneRechnungZeile
{
    qint64 auftragID = 0;
    QString nummer; // the invoice number; empty when the order's invoices are not numbered
    QString auftragName;
    QString kundenName;
    QDate rechnungAm;
    QDate faelligAm;      // null: the invoice has no due date yet
    int tageUeberfaellig = 0; // 0 when not overdue
    qint64 totalRappen = 0;
    qint64 gebuehrenRappen = 0; // reminder fees charged on top of the total
    qint64 bezahltRappen = 0;
    qint64 offenRappen = 0; // total + fees - paid, never below 0
    int mahnStufe = 0;
    qint64 sortKey = 0; // see OffeneRechnungen::sortKey
};

// The invoices not fully paid (invoice created, not marked paid, not an offer; an
// invoice cancelled with "Rechnung aufheben" is no invoice any more) of the orders the
// user may see (own or of one of the user's groups), sorted by due date and key.
// Read page by page like the order lists: every page is one SELECT over the index
// auftraege_offene_rechnungen continuing after the last row read, so a page deep in the
// list costs what the first one does. Invoices without a due date come last, by key.
// The paid amount is the column auftraege.bezahltRappen kept by the payment import.
class OffeneRechnungen
{
public:
    // The figures under the list, summed by the database in one statement.
    struct Summen
    {
        qint64 anzahl = 0;
        qint64 offenRappen = 0;
        qint64 ueberfaelligAnzahl = 0;
        qint64 ueberfaelligRappen = 0;
    };
    // Overdue: the due date lies before the reference day (an invoice due today is not).
    // On SQLite read from the sums the database keeps per due date (data/offeneSummen.h);
    // on MariaDB, or where those are missing, summenGezaehlt.
    static Summen summen(DbConnection &connection, const QString &user, const QDate &stichtag);
    // The same summed over every open invoice in the index (one statement).
    static Summen summenGezaehlt(DbConnection &connection, const QString &user, const QDate &stichtag);

    // nurUeberfaellige: only invoices due before the reference day.
    OffeneRechnungen(DbConnection &connection, const QString &user, const QDate &stichtag, bool nurUeberfaellige);
    ~OffeneRechnungen();

    // Up to maxRows rows (all when < 0) after the place (sortKey, key) in list order, from
    // the first row when place is null; the rows just before a place. Fewer rows than asked
    // means the end.
    QVector<OffeneRechnungZeile> nach(const std::pair<qint64, qint64> *platz, int maxRows);
    QVector<OffeneRechnungZeile> vor(qint64 sortKey, qint64 id, int maxRows);
    // The row of one order, empty when the order is not in the list. aenderung: statements
    // without parameters of their own sent ahead of the SELECT in the same request (see
    // AuftragListenStream::zeile).
    std::optional<OffeneRechnungZeile> zeile(qint64 auftragID, const QString &aenderung = QString());

    // The place of a due date in the list order: its day number; no due date sorts last.
    static constexpr qint64 kOhneFaelligkeit = std::numeric_limits<qint64>::max();
    static qint64 sortKey(const QDate &faelligAm) { return faelligAm.isValid() ? faelligAm.toJulianDay() : kOhneFaelligkeit; }

    // The list row's two lines, e.g. "Nr. 1042 · Bad Meier – Muster AG" and
    // "Rechnung 11.03.2026 · fällig 10.04.2026 · 12 Tage überfällig · Total 100.00 + Gebühren 20.00 ·
    // bezahlt 20.00 · offen 100.00 · Mahnstufe 1".
    static QString titel(const OffeneRechnungZeile &z);
    static QString detail(const OffeneRechnungZeile &z);
    // "12 offene Rechnungen, offen CHF 4'560.00 · überfällig: 5, CHF 1'200.00".
    static QString summenText(const Summen &s);

private:
    static Summen lesen(DbQuery &q, const QString &user, const QDate &stichtag);
    enum class Teil { MitFaelligkeit, GleicheFaelligkeit, SpaetereFaelligkeit, OhneFaelligkeit, EinAuftrag };
    void lese(Teil teil, bool rueckwaerts, qint64 sortKey, qint64 lastID, int maxRows, QVector<OffeneRechnungZeile> &out,
              const QString &aenderung = QString());

    DbConnection &m_connection;
    QString m_user;
    QDate m_stichtag;
    bool m_nurUeberfaellige;
    std::unique_ptr<DbQuery> m_query;
};
