/*
 * Business rules for one order line: reading it, filling it from a catalogue tool, turning start
 * and end times into hours, pricing it, and writing it back together with the order's totals.
 * speichern and the two-key loeschen open a transaction and append the items-list SELECT of the
 * session's auftragItem_QY to their statement. recalcAuftraege opens one too and runs that SELECT
 * on its own. In each case summenSchreiben then sums the returned rows, updates the order's total
 * and totalNetto, and keeps the rows in m_gelesen. Most methods share the session query any_QY
 * through q(), so each sets its own SQL and parameters before executing.
 */
#include "orders/auftragItemLogic.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "orders/auftragLogic.h"
#include "core/appError.h"
#include "core/mwst.h"
#include "core/textUtils.h"

namespace {

QString zahlText(double value)
{
    // A number column gets a number: "1" stays an integer, 2.75 stays 2.75.
    return QString::number(value, 'g', 15);
}

} // namespace

// Copies one row of the items table by column name. The query must stand on a row, as in lesen
// after the eof check or inside summenSchreiben's loop.
AuftragItem AuftragItem::fromRow(const DbQuery &row)
{
    AuftragItem i;
    i.auftragItemID = row.asInteger(QStringLiteral("auftragItemID"));
    i.auftragID = row.asInteger(QStringLiteral("auftragID"));
    i.name = row.asString(QStringLiteral("name"));
    i.einheit = row.asString(QStringLiteral("einheit"));
    i.menge = row.asFloat(QStringLiteral("menge"));
    i.preisProEinheit = Money::fromVariant(row.value(QStringLiteral("preisProEinheit")));
    i.preisProEinheitNetto = Money::fromVariant(row.value(QStringLiteral("preisProEinheitNetto")));
    i.mwstSatz = row.asFloat(QStringLiteral("mwstSatz"));
    i.istMitarbeiter = row.asBoolean(QStringLiteral("istMitarbeiter"));
    i.ausgefuertAm = row.asDate(QStringLiteral("ausgefuertAm"));
    i.timeStart = row.asTime(QStringLiteral("timeStart"));
    i.timeEnd = row.asTime(QStringLiteral("timeEnd"));
    i.total = Money::fromVariant(row.value(QStringLiteral("total")));
    i.totalNetto = Money::fromVariant(row.value(QStringLiteral("totalNetto")));
    i.info = row.asString(QStringLiteral("info"));
    return i;
}

AuftragItemLogic::AuftragItemLogic(Tlokal_settings &ls) : m_ls(ls) {}

DbQuery &AuftragItemLogic::q() const
{
    // Every caller shares this session query, so a call that executes through it replaces whatever
    // another call left there.
    return *m_ls.any_QY;
}

bool AuftragItemLogic::mwstPflicht()
{
    // The answer is cached for this object's life: negative means not yet read, then 0 or 1. A
    // later change to the company row is not seen.
    if (m_mwstPflicht < 0) {
        DbQuery &query = q();
        query.setSql(QStringLiteral("SELECT mwstPflicht FROM ") + m_ls.mandantTabName +
                     QStringLiteral(" WHERE user = :user"));
        query.clearParams();
        query.setParam(QStringLiteral("user"), m_ls.user);
        query.execute();
        // No company row reads as not VAT-liable.
        m_mwstPflicht = !query.eof() && query.asBoolean(QStringLiteral("mwstPflicht")) ? 1 : 0;
        query.close();
    }
    return m_mwstPflicht == 1;
}

std::optional<AuftragItemLogic::AuftragKopf> AuftragItemLogic::auftragKopf(qint64 auftragID) const
{
    // A query of its own on the connection of auftraegeZuItems_QY, so reading the header leaves
    // the shared any_QY untouched; nullopt when no order has that key.
    DbQuery query(QStringLiteral("auftragZuItems_QY"), m_ls.auftraegeZuItems_QY->connection());
    query.setSql(QStringLiteral("SELECT auftragName, kundenName, istOfferte, total, totalNetto FROM ") +
                 m_ls.auftragTabName + QStringLiteral(" WHERE auftragID = :auftragID"));
    query.setParam(QStringLiteral("auftragID"), auftragID);
    query.execute();
    if (query.eof())
        return std::nullopt;
    AuftragKopf k;
    k.auftragName = query.asString(QStringLiteral("auftragName"));
    k.kundenName = query.asString(QStringLiteral("kundenName"));
    k.istOfferte = query.asBoolean(QStringLiteral("istOfferte"));
    k.total = Money::fromVariant(query.value(QStringLiteral("total")));
    k.totalNetto = Money::fromVariant(query.value(QStringLiteral("totalNetto")));
    return k;
}

void AuftragItemLogic::toolUebernehmen(AuftragItem &item, const DbQuery &tool)
{
    // A price that does not read as Money throws into the catch before any field is set. The item
    // then keeps its old name, rate and flag, and only its price and unit are overwritten.
    try {
        bool okPreis = false;
        bool okNetto = false;
        const Money preis = Money::fromVariant(tool.value(QStringLiteral("preisProEinheit")), &okPreis);
        const Money netto = Money::fromVariant(tool.value(QStringLiteral("preisProEinheitNetto")), &okNetto);
        if (!okPreis || !okNetto)
            throw AppError(QStringLiteral("Preis"));
        item.name = tool.asString(QStringLiteral("name"));
        item.einheit = tool.asString(QStringLiteral("einheit"));
        item.preisProEinheit = preis;
        item.preisProEinheitNetto = netto;
        item.mwstSatz = tool.asFloat(QStringLiteral("mwstSatz"));
        item.istMitarbeiter = tool.asBoolean(QStringLiteral("istMitarbeiter"));
    } catch (const AppError &) {
        item.preisProEinheit = Money();
        item.einheit = QStringLiteral("0");
    }
    // Hours wait for the times; anything else starts with one piece.
    item.menge = item.istStunden() ? 0 : 1;
}

void AuftragItemLogic::toolUebernehmen(AuftragItem &item, qint64 toolID)
{
    DbQuery &query = q();
    query.setSql(QStringLiteral("SELECT * FROM ") + m_ls.toolsTabName + QStringLiteral(" WHERE toolID = :K1"));
    query.clearParams();
    query.setParam(QStringLiteral("K1"), toolID);
    query.execute();
    // Closed before throwing, so the shared any_QY is not left open on an empty result.
    if (query.eof()) {
        query.close();
        throw AppError(QStringLiteral("Kein Tool ausgewählt"));
    }
    toolUebernehmen(item, query);
    query.close();
}

double AuftragItemLogic::stundenAusZeiten(const QTime &start, const QTime &end, bool ueberMitternacht)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    // Without the midnight flag, an end before the start yields 0 hours instead of a negative
    // count; pruefeZeiten is what reports that case.
    if (!ueberMitternacht && start > end)
        return 0;
    const int minutes = minutesBetween(start, end, ueberMitternacht);
    // Hundredths of an hour, an exact half rounding up, as the "%.2f" of the quantity.
    const qint64 hundredths = (qint64(minutes) * 100 + 30) / 60;
    return double(hundredths) / 100.0;
}

void AuftragItemLogic::pruefeZeiten(const QTime &start, const QTime &end, bool ueberMitternacht)
{
    // Only a backwards pair without the midnight flag is refused; an invalid time passes and
    // setZeiten later treats it as 00:00.
    if (ueberMitternacht || !start.isValid() || !end.isValid() || start <= end)
        return;
    throw AppError(QStringLiteral("Das Ende (%1) liegt vor dem Anfang (%2). Für Arbeit über Mitternacht bitte "
                                  "«Über Mitternacht» einschalten, sonst die Zeiten korrigieren.")
                       .arg(end.toString(QStringLiteral("HH:mm")), start.toString(QStringLiteral("HH:mm"))));
}

void AuftragItemLogic::setZeiten(AuftragItem &item, const QTime &start, const QTime &end, bool ueberMitternacht)
{
    QTime von = start.isValid() ? start : QTime(0, 0);
    QTime bis = end.isValid() ? end : QTime(0, 0);
    // Without the midnight flag, a backwards pair is swapped, e.g. 17:00–08:00 becomes
    // 08:00–17:00; with the flag the pair stays, so the span crosses midnight.
    if (!ueberMitternacht && von > bis)
        std::swap(von, bis);
    // An empty span becomes one hour, e.g. 09:00–09:00 gives 09:00–10:00; addSecs wraps, so
    // 23:00–23:00 gives 23:00–00:00.
    if (von == bis)
        bis = bis.addSecs(3600);
    item.timeStart = von;
    item.timeEnd = bis;
    if (item.istStunden())
        item.menge = stundenAusZeiten(von, bis, item.laeuftUeberMitternacht());
}

void AuftragItemLogic::berechnen(AuftragItem &item, bool mwstPflicht)
{
    // Not VAT-liable: the rate is forced to 0, and that 0 is what speichern stores.
    if (!mwstPflicht)
        item.mwstSatz = 0;
    // Net from gross, each rounded once: the net total is not the rounded net price times
    // the quantity, which would round twice.
    const qint64 satz = mwst::satzHundertstel(item.mwstSatz);
    item.preisProEinheitNetto = mwst::nettoAusBrutto(item.preisProEinheit, satz);
    // For example, 100.00 at 8.1 % times 3 gives a total of 300.00 and a totalNetto of 300.00 /
    // 1.081 = 277.52. Multiplying the rounded 92.51 by 3 would give 277.53.
    item.total = item.preisProEinheit.times(item.menge);
    item.totalNetto = mwst::nettoAusBrutto(item.total, satz);
}

void AuftragItemLogic::speichern(AuftragItem &item)
{
    // Name and order are checked first, so an incomplete item costs no VAT lookup.
    if (item.name.trimmed().isEmpty())
        throw AppError(QStringLiteral("Kein Tool ausgewählt"));
    if (item.auftragID <= 0)
        throw AppError(QStringLiteral("Kein Auftrag ausgewählt"));
    berechnen(item, mwstPflicht());

    DbQuery &query = q();
    // A key of 0 or less marks a new item; the INSERT's column list leaves auftragItemID out, so
    // the database assigns it.
    const bool neu = item.auftragItemID <= 0;
    // Each column is named once, and the INSERT list, its placeholders and the UPDATE's SET list
    // are all built from it, so the three stay in step.
    static const char *const cols[] = {"name", "einheit", "menge", "preisProEinheit", "preisProEinheitNetto",
                                       "mwstSatz", "istMitarbeiter", "ausgefuertAm", "timeStart", "timeEnd",
                                       "total", "totalNetto", "info", "auftragID"};
    QStringList names;
    QStringList params;
    QStringList sets;
    for (const char *c : cols) {
        names << QLatin1String(c);
        params << QLatin1Char(':') + QLatin1String(c);
        sets << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    }

    // The write and the reading of the order's items go in one request (a distant server
    // answers it in one round trip, the transaction's start with it); the new key comes
    // with the INSERT's answer.
    DbTransaction tx(*query.connection(), true);
    if (neu) {
        query.setSql(QStringLiteral("INSERT INTO ") + m_ls.auftragItemTabName + QStringLiteral("(") +
                     names.join(QLatin1Char(',')) + QStringLiteral(") values(") + params.join(QLatin1Char(',')) +
                     QStringLiteral(");\n") + itemsSql());
    } else {
        query.setSql(QStringLiteral("UPDATE ") + m_ls.auftragItemTabName + QStringLiteral(" set ") +
                     sets.join(QStringLiteral(", ")) + QStringLiteral(" where auftragItemID = :K1;\n") + itemsSql());
    }
    query.clearParams();
    query.setParam(QStringLiteral("name"), item.name);
    query.setParam(QStringLiteral("einheit"), item.einheit);
    query.setParam(QStringLiteral("menge"), zahlText(item.menge));
    query.setParam(QStringLiteral("preisProEinheit"), item.preisProEinheit.toSql());
    query.setParam(QStringLiteral("preisProEinheitNetto"), item.preisProEinheitNetto.toSql());
    query.setParam(QStringLiteral("mwstSatz"), zahlText(item.mwstSatz));
    query.setParam(QStringLiteral("istMitarbeiter"), item.istMitarbeiter ? 1 : 0);
    query.setParam(QStringLiteral("ausgefuertAm"),
                   dateText(item.ausgefuertAm.isValid() ? item.ausgefuertAm : QDate::currentDate()));
    query.setParam(QStringLiteral("timeStart"), timeText(item.timeStart.isValid() ? item.timeStart : QTime(0, 0)));
    query.setParam(QStringLiteral("timeEnd"), timeText(item.timeEnd.isValid() ? item.timeEnd : QTime(0, 0)));
    query.setParam(QStringLiteral("total"), item.total.toSql());
    query.setParam(QStringLiteral("totalNetto"), item.totalNetto.toSql());
    query.setParam(QStringLiteral("info"), item.info);
    // auftragID fills both the row's column and the :auftragID of the appended items SELECT.
    query.setParam(QStringLiteral("auftragID"), item.auftragID);
    query.setParam(QStringLiteral("K1"), item.auftragItemID);
    query.execute();
    qint64 id = item.auftragItemID;
    if (neu) {
        // A key of 0 or less means the database returned none; the throw comes before commit.
        id = query.lastInsertId();
        if (id <= 0)
            throw AppError(QStringLiteral("Der neue Schlüssel fehlt"));
    } else if (query.rowsAffected() == 0 && !gelesenEnthaelt(query, id)) {
        // Deleted meanwhile (another window): nothing was saved.
        throw AppError(QStringLiteral("Item ") + QString::number(id) + QStringLiteral(" nicht gefunden"));
    }
    // The query still holds the rows of the appended items SELECT, and summenSchreiben reads them,
    // so nothing may execute on it in between.
    summenSchreiben(item.auftragID);
    tx.commit();
    // The key is stored only after commit, so a new item whose save failed stays marked as new.
    item.auftragItemID = id;
}

AuftragItem AuftragItemLogic::lesen(qint64 auftragItemID) const
{
    DbQuery &query = q();
    query.setSql(QStringLiteral("SELECT * FROM ") + m_ls.auftragItemTabName +
                 QStringLiteral(" WHERE auftragItemID = :K1"));
    query.clearParams();
    query.setParam(QStringLiteral("K1"), auftragItemID);
    query.execute();
    if (query.eof()) {
        query.close();
        throw AppError(QStringLiteral("Item ") + QString::number(auftragItemID) + QStringLiteral(" nicht gefunden"));
    }
    const AuftragItem item = AuftragItem::fromRow(query);
    query.close();
    return item;
}

void AuftragItemLogic::loeschen(qint64 auftragItemID)
{
    // Reads the item first to learn its order; an unknown key throws from lesen before anything is
    // deleted.
    loeschen(auftragItemID, lesen(auftragItemID).auftragID);
}

void AuftragItemLogic::loeschen(qint64 auftragItemID, qint64 auftragID)
{
    DbQuery &query = q();
    DbTransaction tx(*query.connection(), true);
    query.setSql(QStringLiteral("DELETE FROM ") + m_ls.auftragItemTabName +
                 QStringLiteral(" where auftragItemID = :K1 and auftragID = :auftragID;\n") + itemsSql());
    query.clearParams();
    query.setParam(QStringLiteral("K1"), auftragItemID);
    query.setParam(QStringLiteral("auftragID"), auftragID);
    query.execute();
    summenSchreiben(auftragID);
    tx.commit();
}

void AuftragItemLogic::recalcAuftraege(qint64 auftragID)
{
    DbTransaction tx(*q().connection(), true);
    recalcIntern(auftragID);
    tx.commit();
}

QString AuftragItemLogic::itemsSql() const
{
    return m_ls.auftragItem_QY->sql();
}

bool AuftragItemLogic::gelesenEnthaelt(DbQuery &query, qint64 auftragItemID)
{
    // MariaDB counts an UPDATE that changes nothing as no row: the row may still be there.
    for (bool ok = query.first(); ok && !query.eof(); ok = query.next())
        if (query.asInteger(QStringLiteral("auftragItemID")) == auftragItemID)
            return true;
    return false;
}

void AuftragItemLogic::recalcIntern(qint64 auftragID)
{
    DbQuery &query = q();
    // Runs the items-list SELECT on its own, bound to the order, so summenSchreiben gets the rows
    // it reads.
    query.setSql(itemsSql());
    query.clearParams();
    query.setParam(QStringLiteral("auftragID"), auftragID);
    query.execute();
    summenSchreiben(auftragID);
}

void AuftragItemLogic::summenSchreiben(qint64 auftragID)
{
    // Summed here in whole Rappen: the same result on both dialects, whatever the
    // database does with the sum of its number columns. The rows are those of the items
    // list, so the screen need not read them once more.
    DbQuery &query = q();
    Money total;
    QList<QPair<qint64, Money>> bruttoProSatz;
    // Refilled on every call, so it holds the rows read by the latest write, delete or
    // recalculation.
    m_gelesen.clear();
    for (bool ok = query.first(); ok && !query.eof(); ok = query.next()) {
        GelesenesItem g{AuftragItem::fromRow(query), query.asDateTime(QStringLiteral("auftragItemErstellt"))};
        total += g.item.total;
        // One pair per item: its gross total with its rate in hundredths (8.1 % becomes 810).
        bruttoProSatz.append({mwst::satzHundertstel(g.item.mwstSatz), g.item.total});
        m_gelesen.append(std::move(g));
    }
    // Closed before the same query is reused for the UPDATE.
    query.close();
    // The order's net is the invoice's: VAT rounded once per rate, not the sum of the item nets.
    const Money netto = mwst::nettoTotal(bruttoProSatz);
    query.setSql(QStringLiteral("UPDATE ") + m_ls.auftragTabName +
                 QStringLiteral(" set total = :T, totalNetto = :N where auftragID = :K1"));
    query.clearParams();
    query.setParam(QStringLiteral("T"), total.toSql());
    query.setParam(QStringLiteral("N"), netto.toSql());
    query.setParam(QStringLiteral("K1"), auftragID);
    query.execute();
    // Cleared so the next user of the shared query does not start with T, N and K1 still bound.
    query.clearParams();
}

void AuftragItemLogic::auftragErledigenOK(qint64 auftragID)
{
    AuftragLogic(m_ls).setFlag(auftragID, QStringLiteral("auftragErledigt"));
}

QString AuftragItemLogic::mengeText(const AuftragItem &item)
{
    // Hours always show two decimals (1.5 becomes "1.50"); other quantities show as few digits as
    // needed (2 becomes "2", 2.75 stays "2.75").
    if (item.istStunden())
        return QString::number(item.menge, 'f', 2);
    return QString::number(item.menge, 'g', 15);
}
