/*
 * Lists the session user's open invoices (created, unpaid, not offers, owned by the user or by one
 * of the user's groups) in pages sorted by due date and key, undated ones after all dated ones,
 * and adds up count, amount owed and the overdue part at a reference day. nach and vor page
 * forward or backward from a (sortKey, id) place by chaining parts of the list through lese, which
 * builds each statement, reads the rows and computes what is owed. The sums come from the kept
 * per-owner totals when the database keeps them, else they are counted over the rows.
 */
#include "orders/offeneRechnungen.h"

#include "core/appError.h"
#include "core/money.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/offeneSummen.h"
#include "orders/auftragListenStream.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

// Named in SQLite's INDEXED BY clause for the list reads; MySQL statements name no index.
const QString kIndex = QStringLiteral("auftraege_offene_rechnungen");

// The rows of the list, each condition an equality or range on the index's leading columns.
QString basis(bool mysql, bool mitIndex)
{
    // Both occurrences of :user take the one bound value: a row passes when the user owns it or
    // when its group is one of the user's groups.
    QString from = QStringLiteral("auftraege a");
    if (!mysql)
        from += mitIndex ? QStringLiteral(" indexed by ") + kIndex : QStringLiteral(" not indexed");
    return QStringLiteral("\nfrom ") + from +
           QStringLiteral("\nwhere a.rechnungBezahlt = 0 and a.rechnungErstellt = 1 and a.istOfferte = 0"
                          "\n  and (a.adminOwner = :user or a.adminGruppe in (select gruppe from benutzer2Gruppen bg "
                          "where bg.user = :user))");
}

// What is still owed on a row: total + reminder fees - paid, never below 0 (an overpaid
// invoice not marked paid owes nothing). The same rule as OffeneRechnungZeile::offenRappen.
QString offenAusdruck(bool mysql)
{
    // The total is multiplied by 100 and rounded to Rappen in SQL; MySQL's CAST takes SIGNED where
    // SQLite takes INTEGER. Example: total 123.45, fees 500, paid 10000 gives 12345 + 500 - 10000
    // = 2845; paid 13000 gives -155, counted as 0.
    const QString total = QStringLiteral("cast(round(coalesce(a.total, 0) * 100) as ") +
                          (mysql ? QStringLiteral("signed") : QStringLiteral("integer")) + QStringLiteral(")");
    const QString roh = QStringLiteral("(") + total +
                        QStringLiteral(" + coalesce(a.mahnGebuehrenRappen, 0) - coalesce(a.bezahltRappen, 0))");
    return QStringLiteral("case when ") + roh + QStringLiteral(" > 0 then ") + roh + QStringLiteral(" else 0 end");
}

qint64 offenRappen(qint64 total, qint64 gebuehren, qint64 bezahlt)
{
    return qMax<qint64>(0, total + gebuehren - bezahlt);
}

QString chf(qint64 rappen)
{
    return Money(rappen).display(0);
}

} // namespace

OffeneRechnungen::Summen OffeneRechnungen::summen(DbConnection &connection, const QString &user, const QDate &stichtag)
{
    // Without kept sums the count runs over every open row of the user; both ways answer the same
    // four figures.
    if (!offeneSummenGefuehrt(connection))
        return summenGezaehlt(connection, user, stichtag);
    // The sums per owner, group and due date the database keeps: a few hundred rows
    // however many invoices are open.
    DbQuery q(QStringLiteral("offeneRechnungenSummen"), &connection);
    // Only a due date strictly before the reference day counts as overdue, so one due on that day
    // is not; a NULL due date fails the comparison and adds to the totals only. COALESCE turns
    // sums over no rows into 0.
    q.setSql(QStringLiteral("select coalesce(sum(s.anzahl), 0) as anzahl, coalesce(sum(s.offenRappen), 0) as offen,\n"
                            "  coalesce(sum(case when s.faelligAm < :stichtag then s.anzahl else 0 end), 0) as "
                            "ueberfaelligAnzahl,\n  coalesce(sum(case when s.faelligAm < :stichtag then s.offenRappen "
                            "else 0 end), 0) as ueberfaellig\nfrom offeneRechnungenSummen s\nwhere s.adminOwner = :user "
                            "or s.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)"));
    return lesen(q, user, stichtag);
}

OffeneRechnungen::Summen OffeneRechnungen::summenGezaehlt(DbConnection &connection, const QString &user,
                                                          const QDate &stichtag)
{
    const bool mysql = connection.isMySql();
    const QString offen = offenAusdruck(mysql);
    const QString ueberfaellig = QStringLiteral("a.rechnungFaelligAm < :stichtag");
    DbQuery q(QStringLiteral("offeneRechnungenSummen"), &connection);
    // The owed expression appears twice: summed over all rows, and again only over the overdue
    // ones.
    q.setSql(QStringLiteral("select count(*) as anzahl, coalesce(sum(") + offen +
             QStringLiteral("), 0) as offen,\n  coalesce(sum(case when ") + ueberfaellig +
             QStringLiteral(" then 1 else 0 end), 0) as ueberfaelligAnzahl,\n  coalesce(sum(case when ") +
             ueberfaellig + QStringLiteral(" then ") + offen + QStringLiteral(" else 0 end), 0) as ueberfaellig") +
             basis(mysql, true));
    return lesen(q, user, stichtag);
}

OffeneRechnungen::Summen OffeneRechnungen::lesen(DbQuery &q, const QString &user, const QDate &stichtag)
{
    // Both sum statements use the same parameter and column names, so this one reader serves both.
    q.setParam(QStringLiteral("user"), user);
    q.setParam(QStringLiteral("stichtag"), stichtag);
    q.execute();
    Summen s;
    if (!q.eof()) {
        s.anzahl = q.asInteger(QStringLiteral("anzahl"));
        s.offenRappen = q.asInteger(QStringLiteral("offen"));
        s.ueberfaelligAnzahl = q.asInteger(QStringLiteral("ueberfaelligAnzahl"));
        s.ueberfaelligRappen = q.asInteger(QStringLiteral("ueberfaellig"));
    }
    q.close();
    return s;
}

OffeneRechnungen::OffeneRechnungen(DbConnection &connection, const QString &user, const QDate &stichtag,
                                   bool nurUeberfaellige)
    : m_connection(connection), m_user(user), m_stichtag(stichtag), m_nurUeberfaellige(nurUeberfaellige),
      m_query(std::make_unique<DbQuery>(QStringLiteral("offeneRechnungen"), &connection))
{
}

OffeneRechnungen::~OffeneRechnungen() = default;

QVector<OffeneRechnungZeile> OffeneRechnungen::nach(const std::pair<qint64, qint64> *platz, int maxRows)
{
    QVector<OffeneRechnungZeile> out;
    // maxRows 0 reads nothing; a negative maxRows means no limit, for which rest stays -1 and voll
    // never holds.
    if (maxRows == 0)
        return out;
    const auto rest = [&]() { return maxRows < 0 ? -1 : maxRows - int(out.size()); };
    const auto voll = [&]() { return maxRows >= 0 && out.size() >= maxRows; };
    // No place: the first page, dated rows from the earliest due date, then undated ones.
    if (!platz) {
        lese(Teil::MitFaelligkeit, false, 0, 0, maxRows, out);
        if (!voll())
            lese(Teil::OhneFaelligkeit, false, 0, 0, rest(), out);
        return out;
    }
    // A place among the undated rows can only continue with undated rows of a higher key.
    if (platz->first == kOhneFaelligkeit) {
        lese(Teil::OhneFaelligkeit, false, 0, platz->second, maxRows, out);
        return out;
    }
    // Within the place's due date, then the later ones, then those without any.
    lese(Teil::GleicheFaelligkeit, false, platz->first, platz->second, maxRows, out);
    // Example: 20 rows wanted after key 57 on day D; if day D has 5 more rows with a higher key,
    // up to 15 come from later days, and only if those run short from the undated part.
    if (!voll())
        lese(Teil::SpaetereFaelligkeit, false, platz->first, 0, rest(), out);
    if (!voll())
        lese(Teil::OhneFaelligkeit, false, 0, 0, rest(), out);
    return out;
}

QVector<OffeneRechnungZeile> OffeneRechnungen::vor(qint64 sortKey, qint64 id, int maxRows)
{
    QVector<OffeneRechnungZeile> out;
    if (maxRows == 0)
        return out;
    const auto rest = [&]() { return maxRows < 0 ? -1 : maxRows - int(out.size()); };
    const auto voll = [&]() { return maxRows >= 0 && out.size() >= maxRows; };
    // Backward from an undated place: undated rows of a lower key, highest first, then the dated
    // rows from the latest due date down.
    if (sortKey == kOhneFaelligkeit) {
        lese(Teil::OhneFaelligkeit, true, 0, id, maxRows, out);
        if (!voll())
            lese(Teil::MitFaelligkeit, true, 0, 0, rest(), out);
    } else {
        // Backward from a dated place: the same day with a lower key, then earlier days; undated
        // rows all lie after the place and are not read. SpaetereFaelligkeit reads earlier days
        // here because lese turns its comparison round.
        lese(Teil::GleicheFaelligkeit, true, sortKey, id, maxRows, out);
        if (!voll())
            lese(Teil::SpaetereFaelligkeit, true, sortKey, 0, rest(), out);
    }
    // The rows were read against list order; reversing hands them back in list order, ending just
    // before the place.
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<OffeneRechnungZeile> OffeneRechnungen::zeile(qint64 auftragID, const QString &aenderung)
{
    QVector<OffeneRechnungZeile> out;
    // One order by key under the list's own conditions: empty once it has left the list, for
    // example paid meanwhile, or not overdue in overdue mode. aenderung goes to the page
    // preparation together with the read.
    lese(Teil::EinAuftrag, false, 0, auftragID, 1, out, aenderung);
    if (out.isEmpty())
        return std::nullopt;
    return out.first();
}

void OffeneRechnungen::lese(Teil teil, bool rueckwaerts, qint64 sortKey, qint64 lastID, int maxRows,
                            QVector<OffeneRechnungZeile> &out, const QString &aenderung)
{
    if (maxRows == 0)
        return;
    // Only invoices with a due date can be overdue.
    if (m_nurUeberfaellige && teil == Teil::OhneFaelligkeit)
        return;
    const bool mysql = m_connection.isMySql();
    // Backward reads turn both the key comparison and the sort round, so the first rows read are
    // those nearest the place.
    const QString gt = rueckwaerts ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const QString richtung = rueckwaerts ? QStringLiteral(" desc") : QString();
    // Only the single-order read passes mitIndex false, which on SQLite gives NOT INDEXED instead
    // of the list index.
    QString sql = QStringLiteral("select a.auftragID, a.auftragName, a.kundenName, a.rechnungNummerieren, "
                                 "a.rechnungsNextNummer, a.rechnungErstelltAm, a.rechnungFaelligAm, a.total, "
                                 "a.mahnGebuehrenRappen, a.bezahltRappen, a.mahnStufe") +
                  basis(mysql, teil != Teil::EinAuftrag);
    QString order = QStringLiteral("a.rechnungFaelligAm") + richtung + QStringLiteral(", a.auftragID") + richtung;
    switch (teil) {
    case Teil::MitFaelligkeit:
        sql += QStringLiteral("\n  and a.rechnungFaelligAm is not null");
        break;
    case Teil::GleicheFaelligkeit:
        sql += QStringLiteral("\n  and a.rechnungFaelligAm = :sk and a.auftragID") + gt + QStringLiteral(":lastID");
        // Within one due date the order is by key alone, since the date is fixed; the undated part
        // below likewise.
        order = QStringLiteral("a.auftragID") + richtung;
        break;
    case Teil::SpaetereFaelligkeit:
        sql += QStringLiteral("\n  and a.rechnungFaelligAm") + gt + QStringLiteral(":sk");
        break;
    case Teil::OhneFaelligkeit:
        sql += QStringLiteral("\n  and a.rechnungFaelligAm is null");
        if (lastID > 0)
            sql += QStringLiteral(" and a.auftragID") + gt + QStringLiteral(":lastID");
        order = QStringLiteral("a.auftragID") + richtung;
        break;
    case Teil::EinAuftrag:
        sql += QStringLiteral("\n  and a.auftragID = :lastID");
        break;
    }
    if (m_nurUeberfaellige)
        sql += QStringLiteral("\n  and a.rechnungFaelligAm < :stichtag");
    sql += QStringLiteral("\norder by ") + order;

    DbQuery &q = *m_query;
    // m_query serves every part; the order list's page preparation takes the text, row limit,
    // change statement and user, and the parameters only these parts name are bound after it.
    AuftragListenStream::seiteVorbereiten(q, sql, maxRows, aenderung, m_user);
    if (teil == Teil::GleicheFaelligkeit || teil == Teil::SpaetereFaelligkeit)
        q.setParam(QStringLiteral("sk"), QDate::fromJulianDay(sortKey));
    if (teil == Teil::GleicheFaelligkeit || teil == Teil::EinAuftrag || (teil == Teil::OhneFaelligkeit && lastID > 0))
        q.setParam(QStringLiteral("lastID"), lastID);
    if (m_nurUeberfaellige)
        q.setParam(QStringLiteral("stichtag"), m_stichtag);
    q.execute();
    const int cID = q.fieldIndex(QStringLiteral("auftragID"));
    const int cName = q.fieldIndex(QStringLiteral("auftragName"));
    const int cKunde = q.fieldIndex(QStringLiteral("kundenName"));
    const int cNummerieren = q.fieldIndex(QStringLiteral("rechnungNummerieren"));
    const int cNummer = q.fieldIndex(QStringLiteral("rechnungsNextNummer"));
    const int cAm = q.fieldIndex(QStringLiteral("rechnungErstelltAm"));
    const int cFaellig = q.fieldIndex(QStringLiteral("rechnungFaelligAm"));
    const int cTotal = q.fieldIndex(QStringLiteral("total"));
    const int cGebuehren = q.fieldIndex(QStringLiteral("mahnGebuehrenRappen"));
    const int cBezahlt = q.fieldIndex(QStringLiteral("bezahltRappen"));
    const int cStufe = q.fieldIndex(QStringLiteral("mahnStufe"));
    QSqlQuery &rows = q.sqlQuery();
    for (bool ok = rows.first(); ok; ok = rows.next()) {
        OffeneRechnungZeile z;
        z.auftragID = rows.value(cID).toLongLong();
        z.auftragName = rows.value(cName).toString().trimmed();
        z.kundenName = rows.value(cKunde).toString().trimmed();
        // The number shows only when numbering is on and a number is stored; otherwise titel falls
        // back to the name.
        if (rows.value(cNummerieren).toInt() == 1 && !rows.value(cNummer).isNull())
            z.nummer = rows.value(cNummer).toString().trimmed();
        z.rechnungAm = rows.value(cAm).toDate();
        z.faelligAm = rows.value(cFaellig).toDate();
        // Days count from the due date to the reference day: due three days before gives 3; due on
        // or after that day leaves the field as constructed.
        if (z.faelligAm.isValid() && z.faelligAm < m_stichtag)
            z.tageUeberfaellig = int(z.faelligAm.daysTo(m_stichtag));
        z.totalRappen = Money::fromVariant(rows.value(cTotal)).rappen();
        z.gebuehrenRappen = rows.value(cGebuehren).toLongLong();
        z.bezahltRappen = rows.value(cBezahlt).toLongLong();
        z.offenRappen = offenRappen(z.totalRappen, z.gebuehrenRappen, z.bezahltRappen);
        z.mahnStufe = rows.value(cStufe).toInt();
        z.sortKey = OffeneRechnungen::sortKey(z.faelligAm);
        out.append(std::move(z));
    }
    // Closing frees m_query for the next part of the same nach or vor.
    q.close();
}

QString OffeneRechnungen::titel(const OffeneRechnungZeile &z)
{
    // Example: number 42 gives "Nr. 42 · <order> – <customer>"; without a number or a customer
    // name that piece is left out.
    QString t = z.nummer.isEmpty() ? z.auftragName : QStringLiteral("Nr. ") + z.nummer + QStringLiteral(" · ") + z.auftragName;
    if (!z.kundenName.isEmpty())
        t += QStringLiteral(" – ") + z.kundenName;
    return t;
}

QString OffeneRechnungen::detail(const OffeneRechnungZeile &z)
{
    const QString datum = QStringLiteral("dd.MM.yyyy");
    QStringList teile;
    if (z.rechnungAm.isValid())
        teile << QStringLiteral("Rechnung ") + z.rechnungAm.toString(datum);
    teile << (z.faelligAm.isValid() ? QStringLiteral("fällig ") + z.faelligAm.toString(datum)
                                     : QStringLiteral("ohne Fälligkeit"));
    // Singular for one day, plural above; zero days adds nothing.
    if (z.tageUeberfaellig == 1)
        teile << QStringLiteral("1 Tag überfällig");
    else if (z.tageUeberfaellig > 1)
        teile << QString::number(z.tageUeberfaellig) + QStringLiteral(" Tage überfällig");
    // Fees appear only when nonzero, and the reminder level only above 0.
    teile << QStringLiteral("Total ") + chf(z.totalRappen) +
                 (z.gebuehrenRappen ? QStringLiteral(" + Gebühren ") + chf(z.gebuehrenRappen) : QString());
    teile << QStringLiteral("bezahlt ") + chf(z.bezahltRappen);
    teile << QStringLiteral("offen ") + chf(z.offenRappen);
    if (z.mahnStufe > 0)
        teile << QStringLiteral("Mahnstufe ") + QString::number(z.mahnStufe);
    return teile.join(QStringLiteral(" · "));
}

QString OffeneRechnungen::summenText(const Summen &s)
{
    const QString anzahl = s.anzahl == 1 ? QStringLiteral("1 offene Rechnung")
                                         : QString::number(s.anzahl) + QStringLiteral(" offene Rechnungen");
    return anzahl + QStringLiteral(", offen CHF ") + chf(s.offenRappen) + QStringLiteral(" · überfällig: ") +
           QString::number(s.ueberfaelligAnzahl) + QStringLiteral(", CHF ") + chf(s.ueberfaelligRappen);
}
