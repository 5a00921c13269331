/*
 * Builds and runs keyset-paged SQL for the order lists of the orders screen and for the open
 * orders of the items screen, in SQLite or MySQL form. listenText gives each list its where,
 * detail arms, sort column and index; text assembles the select with the user visibility filter, a
 * page condition chosen by Seite and an order by sort column, then auftragID. A stream keeps the
 * sort key and key of the last row read, set by zeilenLesen, so naechsteSeite and vor go on from
 * there; erste restarts, nach and vor start at a given place. fenster reads the pages after and
 * before one place, on MySQL in a single union statement.
 */
#include "orders/auftragListenStream.h"

#include "data/auftragListenText.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "core/appError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace {

// The items screen's list among the five of the orders screen.
constexpr int kZuItems = 0;

// One arm of a list's detail: rows matching bedingung show the detail expression; text() joins
// several arms into a CASE in the order given.
struct Zweig
{
    QString bedingung; // the branch's condition, as the UNION branch states it
    QString detail;
};

struct ListenText
{
    QString index;      // SQLite: the index read in list order ("" = by key)
    QString sortColumn; // "" = by auftragID only
    QString where;      // the branches' conditions together
    QVector<Zweig> zweige;
    QString textAlias;
};

// The item count expression, selected as mengeItem and used by Leere to require zero items.
const QString kCount = AuftragListenText::itemCount();

// Returns the pieces of one list for kind (an AuftragListe value or kZuItems) in the dialect's
// form. Sort column and index depend only on kind, so callers may read sortColumn from either
// dialect. Only the user and page values are bound later; everything else is SQL text.
ListenText listenText(int kind, bool mysql)
{
    using namespace AuftragListenText;
    const SqlDialectText d(mysql ? SqlDialect::MySQL : SqlDialect::SQLite);
    // Conditions on auftragErledigt inside OR-ed branches are kept off the SQLite index
    // ("+"), which must deliver the rows in list order instead of being merged and sorted.
    const QString e = mysql ? QStringLiteral("a.auftragErledigt") : QStringLiteral("+a.auftragErledigt");
    const QString o0 = QStringLiteral("a.istOfferte = 0");
    const QString o1 = QStringLiteral("a.istOfferte = 1");
    const QString r0 = QStringLiteral("a.rechnungErstellt = 0");
    const QString r1b0 = QStringLiteral("a.rechnungErstellt = 1 and a.rechnungBezahlt = 0");
    const QString r1b1 = QStringLiteral("a.rechnungErstellt = 1 and a.rechnungBezahlt = 1");
    const QString erledigt = QStringLiteral("auftragErledigt");
    const QString byErledigt = QStringLiteral("auftraege_liste_erledigt");
    const QString erledigtZweige = QStringLiteral("(") + r0 + QStringLiteral(") or (") + r1b0 + QStringLiteral(") or (") +
                                   r1b1 + QStringLiteral(")");
    const Zweig erl{r0, mitBetrag(d, zustand(d, QStringLiteral("Erledigt")))};
    const Zweig re{r1b0, rechnungOffen(d)};
    const Zweig rb{r1b1, rechnungBezahlt(d)};
    const QString anzeigen = QStringLiteral("anzeigen");

    switch (kind) {
    case int(AuftragListe::Alle): {
        const QString e0 = e + QStringLiteral(" = 0 and ");
        const QString e1 = e + QStringLiteral(" = 1 and ");
        // Each arm repeats its auftragErledigt flag, so the CASE in text() picks the one arm whose
        // whole condition the row meets, and the where is the OR of all five.
        QVector<Zweig> z{{e0 + o0, mitMenge(d, d.literal(QStringLiteral("Offen ")))},
                         {e0 + o1, mitMenge(d, zustand(d, QStringLiteral("Offen/Offerte")))},
                         {e1 + erl.bedingung, erl.detail},
                         {e1 + re.bedingung, re.detail},
                         {e1 + rb.bedingung, rb.detail}};
        QStringList w;
        for (const Zweig &x : z)
            w << QStringLiteral("(") + x.bedingung + QStringLiteral(")");
        return {byErledigt, erledigt, w.join(QStringLiteral(" or ")), z, anzeigen};
    }
    case int(AuftragListe::Offene):
        // Sorted by auftragErledigt, but the where allows only 0, so every row shares that key and
        // paging runs on auftragID within it.
        return {byErledigt, erledigt,
                QStringLiteral("a.auftragErledigt = 0 and (") + o0 + QStringLiteral(" or ") + o1 + QStringLiteral(")"),
                {{o0, mitMenge(d, zustand(d, QStringLiteral("Offen")))},
                 {o1, mitMenge(d, zustand(d, QStringLiteral("Offen/Offerte")))}},
                anzeigen};
    case int(AuftragListe::Erledigte):
        return {byErledigt, erledigt, QStringLiteral("a.auftragErledigt = 1 and (") + erledigtZweige + QStringLiteral(")"),
                {erl, re, rb}, anzeigen};
    case int(AuftragListe::Offerten):
        // Offers of any completion state, with no sort column and no index: SQLite reads "not
        // indexed", pages go by auftragID alone and the Schluessel pages are not asked for.
        return {QString(), QString(), o1,
                {{o1, mitMenge(d, zustand(d, QStringLiteral("Offen")))}}, anzeigen};
    case int(AuftragListe::Leere): {
        // Both branches of the empty list add the zero item count; their detail is built with
        // mitBetrag instead of mitMenge.
        const QString leer = QStringLiteral(" and ") + kCount + QStringLiteral(" = 0");
        return {byErledigt, erledigt,
                QStringLiteral("a.auftragErledigt = 0 and ((") + o0 + leer + QStringLiteral(") or (") + o1 + leer +
                    QStringLiteral("))"),
                {{o0, mitBetrag(d, zustand(d, QStringLiteral("Offen")))},
                 {o1, mitBetrag(d, zustand(d, QStringLiteral("Offerte")))}},
                anzeigen};
    }
    default: { // the items screen: open orders, then open offers
        const QString itemsLabel = d.literal(QStringLiteral("Menge Items = "), QStringLiteral("Items = "));
        // Sorted by istOfferte on auftraege_liste_offen, so open orders (0) come before open
        // offers (1); the text column is named anzeige here, not anzeigen.
        return {QStringLiteral("auftraege_liste_offen"), QStringLiteral("istOfferte"),
                QStringLiteral("a.auftragErledigt = 0 and (") + o0 + QStringLiteral(" or ") + o1 + QStringLiteral(")"),
                {{o0, mitMenge(d, d.literal(QStringLiteral("Auftrag")), itemsLabel)},
                 {o1, mitMenge(d, d.literal(QStringLiteral("Offerte")), itemsLabel)}},
                QStringLiteral("anzeige")};
    }
    }
}

// teil > 0: the text is one part of a window read in one statement, its rows marked with
// the part's number in column "teil".
QString text(int kind, bool mysql, AuftragListenStream::Seite seite, int teil = 0)
{
    const ListenText t = listenText(kind, mysql);
    QString detail;
    // A single arm needs no CASE; with several, as for Offene, detail becomes "case when
    // a.istOfferte = 0 then … when a.istOfferte = 1 then … end".
    if (t.zweige.size() == 1) {
        detail = t.zweige.first().detail;
    } else {
        detail = QStringLiteral("case");
        for (const Zweig &z : t.zweige)
            detail += QStringLiteral(" when ") + z.bedingung + QStringLiteral(" then ") + z.detail;
        detail += QStringLiteral(" end");
    }
    const QString anzeige =
        AuftragListenText::anzeige(SqlDialectText(mysql ? SqlDialect::MySQL : SqlDialect::SQLite));
    // On SQLite "indexed by" makes the list's index deliver rows already in list order, so a limit
    // can stop the read early; MySQL gets no hint.
    QString from = QStringLiteral("auftraege a");
    // One order is found by its key; the list's index would be scanned from its start.
    if (!mysql)
        from += t.index.isEmpty() || seite == AuftragListenStream::Seite::EinAuftrag
                    ? QStringLiteral(" not indexed")
                    : QStringLiteral(" indexed by ") + t.index;
    // The visibility filter uses :user twice: the user's own orders and those of any group the
    // user belongs to. teil, when given, leads the column list so the parts of a union can be told
    // apart.
    QString sql = QStringLiteral("select ") + (teil > 0 ? QString::number(teil) + QStringLiteral(" as teil, ") : QString()) +
                  QStringLiteral("a.auftragID, a.auftragErledigt, a.istOfferte, ") + kCount +
                  QStringLiteral(" as mengeItem,\n  ") + detail + QStringLiteral(" as detail,\n  ") + anzeige +
                  QStringLiteral(" as ") + t.textAlias + QStringLiteral("\nfrom ") + from +
                  QStringLiteral("\nwhere (a.adminOwner = :user or a.adminGruppe in (select gruppe from benutzer2Gruppen bg "
                                 "where bg.user = :user))\n  and (") +
                  t.where + QStringLiteral(")");
    // A row-value comparison "(sk, id) > (:sk, :lastID)" would use only the index's first
    // column, so a page deep in the list scanned everything before it. Within one sort key
    // and then from the next key on, each page is a plain range on the index.
    if (seite == AuftragListenStream::Seite::EinAuftrag)
        sql += QStringLiteral("\n  and a.auftragID = :auftragID");
    else if (seite == AuftragListenStream::Seite::Weiter)
        sql += t.sortColumn.isEmpty() ? QStringLiteral("\n  and a.auftragID > :lastID")
                                      : QStringLiteral("\n  and a.") + t.sortColumn +
                                            QStringLiteral(" = :sk and a.auftragID > :lastID");
    else if (seite == AuftragListenStream::Seite::AbHier)
        sql += t.sortColumn.isEmpty() ? QStringLiteral("\n  and a.auftragID >= :lastID")
                                      : QStringLiteral("\n  and a.") + t.sortColumn +
                                            QStringLiteral(" = :sk and a.auftragID >= :lastID");
    else if (seite == AuftragListenStream::Seite::NaechsterSchluessel)
        sql += QStringLiteral("\n  and a.") + t.sortColumn + QStringLiteral(" > :sk");
    else if (seite == AuftragListenStream::Seite::Zurueck)
        sql += t.sortColumn.isEmpty() ? QStringLiteral("\n  and a.auftragID < :lastID")
                                      : QStringLiteral("\n  and a.") + t.sortColumn +
                                            QStringLiteral(" = :sk and a.auftragID < :lastID");
    else if (seite == AuftragListenStream::Seite::VorherigerSchluessel)
        sql += QStringLiteral("\n  and a.") + t.sortColumn + QStringLiteral(" < :sk");
    // Backward pages read in descending order so a limit keeps the rows nearest the place; vor and
    // fenster turn them back. Example: place (0, 57) and Zurueck reads auftragErledigt = 0 and
    // auftragID < 57 from 56 downward.
    const bool rueckwaerts =
        seite == AuftragListenStream::Seite::Zurueck || seite == AuftragListenStream::Seite::VorherigerSchluessel;
    const QString richtung = rueckwaerts ? QStringLiteral(" desc") : QString();
    sql += QStringLiteral("\norder by ");
    if (!t.sortColumn.isEmpty())
        sql += QStringLiteral("a.") + t.sortColumn + richtung + QStringLiteral(", ");
    // auftragID closes every order, so rows with the same sort key keep a fixed order and a pair
    // (sk, lastID) names exactly one place.
    return sql + QStringLiteral("a.auftragID") + richtung;
}

} // namespace

// The query object is built before the check; a null connection throws, so a constructed stream
// always has a connection to read its dialect from.
AuftragListenStream::AuftragListenStream(Tlokal_settings &ls, DbConnection *connection, int kind)
    : m_ls(ls), m_query(std::make_unique<DbQuery>(QStringLiteral("auftragListenStream"), connection)), m_kind(kind)
{
    if (!connection)
        throw AppError(QStringLiteral("Keine Datenbankverbindung"));
}

// Takes the connection of the list's session handle, so the stream follows the same local or cloud
// choice; the handle itself is not run.
AuftragListenStream::AuftragListenStream(Tlokal_settings &ls, AuftragListe liste)
    : AuftragListenStream(ls, AuftragListen::query(ls, liste)->connection(), int(liste))
{
}

std::unique_ptr<AuftragListenStream> AuftragListenStream::zuItems(Tlokal_settings &ls)
{
    return std::unique_ptr<AuftragListenStream>(
        new AuftragListenStream(ls, ls.auftraegeZuItems_QY->connection(), kZuItems));
}

AuftragListenStream::~AuftragListenStream() = default;

// Counts the items screen's open orders for the session user. With limit >= 0 the inner select
// stops after limit + 1 rows: limit 100 returns at most 101, enough to show "more than 100"
// without counting all. A negative limit counts all. The where is taken in SQLite form, which for
// this list reads the same in both dialects.
int AuftragListenStream::zuItemsAnzahl(Tlokal_settings &ls, int limit)
{
    DbQuery q(QStringLiteral("auftragListenAnzahl"), ls.auftraegeZuItems_QY->connection());
    const QString rows = QStringLiteral("from auftraege a\n"
                                        "where (a.adminOwner = :user or a.adminGruppe in (select gruppe from benutzer2Gruppen bg "
                                        "where bg.user = :user))\n  and (") +
                         listenText(kZuItems, false).where + QStringLiteral(")");
    q.setSql(limit < 0 ? QStringLiteral("select count(*) as anzahl ") + rows
                       : QStringLiteral("select count(*) as anzahl from (select 1 as x ") + rows +
                             QStringLiteral(" limit ") + QString::number(limit + 1) + QStringLiteral(") t"));
    q.setParam(QStringLiteral("user"), ls.user);
    q.execute();
    const int n = int(q.asInteger(QStringLiteral("anzahl")));
    q.close();
    return n;
}

QString AuftragListenStream::sqlText(AuftragListe liste, bool mysql, Seite seite)
{
    return text(int(liste), mysql, seite);
}

QString AuftragListenStream::zuItemsSqlText(bool mysql, Seite seite)
{
    return text(kZuItems, mysql, seite);
}

bool AuftragListenStream::hatSortSchluessel(AuftragListe liste)
{
    return !listenText(int(liste), false).sortColumn.isEmpty();
}

std::optional<AuftragListenZeile> AuftragListenStream::einAuftrag(qint64 auftragID, const QString &aenderung)
{
    // Kept in the member because leseSeite binds :auftragID from it; a non-empty aenderung is run
    // before the select in the same statement text.
    m_auftragID = auftragID;
    QVector<AuftragListenZeile> out;
    leseSeite(Seite::EinAuftrag, 1, out, aenderung);
    // No row means the order is not visible to the user or does not meet the list's conditions,
    // e.g. a completed order asked for in the open list.
    if (out.isEmpty())
        return std::nullopt;
    return out.first();
}

std::optional<AuftragListenZeile> AuftragListenStream::zuItemsZeile(Tlokal_settings &ls, qint64 auftragID)
{
    return AuftragListenStream(ls, ls.auftraegeZuItems_QY->connection(), kZuItems).einAuftrag(auftragID);
}

std::optional<AuftragListenZeile> AuftragListenStream::zeile(Tlokal_settings &ls, AuftragListe liste, qint64 auftragID,
                                                            const QString &aenderung)
{
    return AuftragListenStream(ls, liste).einAuftrag(auftragID, aenderung);
}

QVector<AuftragListenZeile> AuftragListenStream::naechsteSeite(int maxRows)
{
    QVector<AuftragListenZeile> out;
    // After a short page the stream stays at its end until erste or nach resets it; maxRows 0
    // reads nothing, a negative maxRows reads without limit.
    if (m_amEnde || maxRows == 0)
        return out;
    if (maxRows > 0)
        out.reserve(maxRows);
    if (!m_begonnen) {
        leseSeite(Seite::Erste, maxRows, out);
        m_begonnen = true;
    } else {
        leseSeite(Seite::Weiter, maxRows, out);
        // The rest of the current sort key ran out: go on with the next keys.
        const bool sortiert = !listenText(m_kind, false).sortColumn.isEmpty();
        // Example with sort key auftragErledigt and maxRows 50: Weiter gives 30 rows with key 0
        // after the last ID, then NaechsterSchluessel asks for 20 rows with a key above 0.
        if (sortiert && (maxRows < 0 || out.size() < maxRows))
            leseSeite(Seite::NaechsterSchluessel, maxRows < 0 ? -1 : maxRows - int(out.size()), out);
    }
    if (maxRows < 0 || out.size() < maxRows)
        m_amEnde = true;
    return out;
}

QVector<AuftragListenZeile> AuftragListenStream::erste(int maxRows)
{
    m_begonnen = false;
    m_amEnde = false;
    return naechsteSeite(maxRows);
}

QVector<AuftragListenZeile> AuftragListenStream::nach(const QVariant &sortKey, qint64 id, int maxRows)
{
    // Starts as if a page had ended on (sortKey, id), so the next page begins after that row;
    // fenster passes id - 1 to include the row itself.
    m_begonnen = true;
    m_amEnde = false;
    m_lastSortKey = sortKey;
    m_lastID = id;
    return naechsteSeite(maxRows);
}

QVector<AuftragListenZeile> AuftragListenStream::vor(const QVariant &sortKey, qint64 id, int maxRows)
{
    QVector<AuftragListenZeile> out;
    if (maxRows == 0)
        return out;
    // m_begonnen and m_amEnde stay as they were, but the last key and ID end on the earliest row
    // read, which a later naechsteSeite would continue from.
    m_lastSortKey = sortKey;
    m_lastID = id;
    leseSeite(Seite::Zurueck, maxRows, out);
    // Before the first row of this sort key: the last rows of the keys before it.
    if (!listenText(m_kind, false).sortColumn.isEmpty() && (maxRows < 0 || out.size() < maxRows)) {
        m_lastSortKey = sortKey;
        leseSeite(Seite::VorherigerSchluessel, maxRows < 0 ? -1 : maxRows - int(out.size()), out);
    }
    // Both reads came nearest first; reversing puts the page in list order, its last row just
    // before the place.
    std::reverse(out.begin(), out.end());
    return out;
}

AuftragListenStream::Fenster AuftragListenStream::fenster(const QVariant &sortKey, qint64 id, int maxRows)
{
    Fenster f;
    if (maxRows == 0)
        return f;
    // nach with id - 1 turns "auftragID > :lastID" into "from the place's own row on".
    if (!m_query->connection()->isMySql()) {
        // Each page is a statement of its own on the file, as it always was.
        f.abHier = nach(sortKey, id - 1, maxRows);
        f.vorher = vor(sortKey, id, maxRows);
        return f;
    }
    // The parts of both pages in one statement: from the place on within its sort key, the
    // keys after it, before the place within its key, the keys before it.
    const bool sortiert = !listenText(m_kind, true).sortColumn.isEmpty();
    // Each part is limited to maxRows on its own; the loop below keeps at most maxRows per side.
    const QString limit = maxRows > 0 ? QStringLiteral(" limit ") + QString::number(maxRows) : QString();
    QStringList teile;
    const auto teil = [&](Seite seite, int nr) {
        teile << QStringLiteral("(") + text(m_kind, true, seite, nr) + limit + QStringLiteral(")");
    };
    teil(Seite::AbHier, 1);
    if (sortiert)
        teil(Seite::NaechsterSchluessel, 2);
    teil(Seite::Zurueck, 3);
    if (sortiert)
        teil(Seite::VorherigerSchluessel, 4);
    DbQuery &q = *m_query;
    q.close();
    q.setSql(teile.join(QStringLiteral("\nunion all\n")));
    q.clearParams();
    q.setParam(QStringLiteral("user"), m_ls.user);
    if (sortiert)
        q.setParam(QStringLiteral("sk"), sortKey);
    // One binding serves every part: AbHier compares with >=, Zurueck with <, so the place's own
    // row falls into abHier only.
    q.setParam(QStringLiteral("lastID"), id);
    q.execute();
    QVector<AuftragListenZeile> zeilen;
    QVector<int> teilNr;
    zeilenLesen(zeilen, &teilNr);
    q.close();
    // A union keeps no order of its own: each part is put in list order here (the parts
    // before the place backwards, as they were limited).
    QVector<int> reihe(zeilen.size());
    for (int i = 0; i < reihe.size(); ++i)
        reihe[i] = i;
    // Order: part number first, then sort key and ID, negated for parts 3 and 4 so those run
    // descending. Example: part 3 rows with IDs 40 and 45 order as 45, 40.
    const auto schluessel = [&](int i) {
        const qint64 richtung = teilNr[i] >= 3 ? -1 : 1;
        return std::make_tuple(teilNr[i], richtung * zeilen[i].sortKey.toLongLong(), richtung * zeilen[i].id);
    };
    std::sort(reihe.begin(), reihe.end(), [&](int a, int b) { return schluessel(a) < schluessel(b); });
    for (int i : reihe) {
        // Parts 1 and 2 fill abHier, 3 and 4 fill vorher, each up to maxRows in sorted order.
        // Example, maxRows 3: part 1 with 2 rows and part 2 with 3 give abHier those 2 and the
        // first row of part 2.
        QVector<AuftragListenZeile> &ziel = teilNr[i] >= 3 ? f.vorher : f.abHier;
        if (maxRows < 0 || ziel.size() < maxRows)
            ziel.append(zeilen[i]);
    }
    std::reverse(f.vorher.begin(), f.vorher.end());
    return f;
}

// The limit follows the order by; a non-empty aenderung goes before the select, separated by ";",
// in the same SQL text. All parameters are cleared, then :user is bound.
void AuftragListenStream::seiteVorbereiten(DbQuery &q, QString sql, int maxRows, const QString &aenderung,
                                           const QString &user)
{
    if (maxRows > 0)
        sql += QStringLiteral(" limit ") + QString::number(maxRows);
    if (!aenderung.isEmpty()) sql = aenderung + QStringLiteral(";\n") + sql;
    q.close();
    q.setSql(sql);
    q.clearParams();
    q.setParam(QStringLiteral("user"), user);
}

void AuftragListenStream::leseSeite(Seite seite, int maxRows, QVector<AuftragListenZeile> &out,
                                    const QString &aenderung)
{
    if (maxRows == 0) return;
    const bool mysql = m_query->connection()->isMySql();
    const ListenText t = listenText(m_kind, mysql);
    DbQuery &q = *m_query;
    seiteVorbereiten(q, text(m_kind, mysql, seite), maxRows, aenderung, m_ls.user);
    if (seite == Seite::EinAuftrag) {
        q.setParam(QStringLiteral("auftragID"), m_auftragID);
    } else if (seite != Seite::Erste) {
        if (!t.sortColumn.isEmpty())
            q.setParam(QStringLiteral("sk"), m_lastSortKey);
        if (seite == Seite::Weiter || seite == Seite::Zurueck)
            q.setParam(QStringLiteral("lastID"), m_lastID);
    }
    q.execute();
    zeilenLesen(out);
    q.close();
}

// Columns are found by name once; the text column is anzeigen or anzeige as the list says. Each
// row updates m_lastID and, for sorted lists, m_lastSortKey, so after a read they name the last
// row read; row numbers keep counting across all reads of this stream.
void AuftragListenStream::zeilenLesen(QVector<AuftragListenZeile> &out, QVector<int> *teil)
{
    DbQuery &q = *m_query;
    const ListenText t = listenText(m_kind, q.connection()->isMySql());
    const int k = q.fieldIndex(QStringLiteral("auftragID"));
    const int x = q.fieldIndex(t.textAlias);
    const int d = q.fieldIndex(QStringLiteral("detail"));
    const int c = q.fieldIndex(QStringLiteral("mengeItem"));
    const int s = t.sortColumn.isEmpty() ? -1 : q.fieldIndex(t.sortColumn);
    const int n = teil ? q.fieldIndex(QStringLiteral("teil")) : -1;
    QSqlQuery &rows = q.sqlQuery();
    for (bool ok = rows.first(); ok; ok = rows.next()) {
        AuftragListenZeile z;
        z.id = rows.value(k).toLongLong();
        z.text = rows.value(x).toString();
        z.detail = rows.value(d).toString();
        z.mengeItem = rows.value(c).toInt();
        z.row = m_rows++;
        m_lastID = z.id;
        if (s >= 0) {
            z.sortKey = rows.value(s);
            m_lastSortKey = z.sortKey;
        }
        if (teil)
            teil->append(rows.value(n).toInt());
        out.append(std::move(z));
    }
}
