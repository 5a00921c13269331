/*
 * Keeps the overview's sums per month and per customer on SQLite by generating trigger SQL as
 * text. monatBuchen and kundeBuchen wrap a select in an upsert that adds to an existing row.
 * rechnungBuchen, bezahltBuchen and zahlungenBuchen book the parts of one order row, and
 * zahlungBuchen books one payment. Every trigger takes away what the old row stood for with sign
 * "-" and adds what the new row stands for with an empty sign. uebersichtSummenEinrichten creates
 * the tables, recreates all triggers and refills both tables from the orders and payments in one
 * transaction.
 */
#include "data/uebersichtSummen.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/summenTrigger.h"

#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

// Every trigger created below. gefuehrt counts these names and entfernen drops them, so this list
// must match the create statements.
const char *const kTrigger[] = {"auftraege_uebersicht_ins", "auftraege_uebersicht_del", "auftraege_uebersicht_upd",
                                "auftraege_uebersicht_bezahlt",
                                "zahlungen_uebersicht_ins", "zahlungen_uebersicht_del", "zahlungen_uebersicht_upd"};
// The two sum tables, checked for presence together with the triggers.
const char *const kTabelle[] = {"uebersichtMonate", "uebersichtKunden"};

// The columns of an order that change what it adds to the sums; a change of the paid mark
// alone re-books only its own part (the payment import marks thousands of invoices).
const char *const kAuftragSpalten[] = {"auftragID", "rechnungErstellt", "istOfferte", "rechnungErstelltAm", "total",
                                       "adminOwner", "adminGruppe", "kundenName"};
// The paid-mark columns. The bezahlt trigger fires only when these change and no column of
// kAuftragSpalten does, so one update is never booked by both order update triggers.
const char *const kBezahltSpalten[] = {"rechnungBezahlt", "rechnungBezahltAm"};
// The payment columns whose change can move a payment to another order or month, or change whether
// it stands.
const char *const kZahlungSpalten[] = {"auftragID", "betragRappen", "buchungsDatum", "stornoVon", "storniertAm"};

// Joins the names into the column list of "update of", for example {"a", "b"} gives "a, b".
template <size_t N>
QString liste(const char *const (&spalten)[N])
{
    QStringList l;
    for (const char *c : spalten)
        l << QLatin1String(c);
    return l.join(QStringLiteral(", "));
}

// Whether any of the columns holds another value than before ("update of" fires for every
// column named in the statement, changed or not).
template <size_t N>
QString geaendert(const char *const (&spalten)[N])
{
    QStringList l;
    for (const char *c : spalten)
        l << QStringLiteral("old.%1 is not new.%1").arg(QLatin1String(c));
    return QStringLiteral("(") + l.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

QString istRechnung(const QString &a)
{
    // A counted invoice is one that was created and is not an offer. The argument is a table
    // alias, NEW or OLD.
    return QStringLiteral("%1.rechnungErstellt = 1 and %1.istOfferte = 0").arg(a);
}

QString totalRappen(const QString &a)
{
    // Converts francs to whole Rappen, with NULL read as 0. Rounding before the cast keeps a
    // product that floating point leaves just below a whole number from being cut down by one.
    return QStringLiteral("cast(round(coalesce(%1.total, 0) * 100) as integer)").arg(a);
}

QString gueltig(const QString &z)
{
    // A payment stands only when it neither reverses another payment nor has been reversed itself.
    return QStringLiteral("%1.stornoVon is null and %1.storniertAm is null").arg(z);
}

QString monat(const QString &datum)
{
    // The "YYYY-MM" prefix of an ISO date text. A NULL date gives NULL.
    return QStringLiteral("substr(%1, 1, 7)").arg(datum);
}

// The payments that stand for the order auftragID.
QString bezahlt(const QString &auftragID)
{
    // A correlated subquery. coalesce makes an order without standing payments count 0 instead of
    // NULL.
    return QStringLiteral("(select coalesce(sum(zb.betragRappen), 0) from zahlungen zb where zb.auftragID = %1 and ")
               .arg(auftragID) +
           gueltig(QStringLiteral("zb")) + QStringLiteral(")");
}

// "insert … select <werte> <rest>" adding to the month's row, and to the customer's.
QString monatBuchen(const QString &werte, const QString &rest)
{
    // The conflict branch adds the new figures to the stored ones, so a select signed "-"
    // subtracts. The triggers never delete rows, so a month that falls to nothing keeps a row of
    // zeros. Each rest passed in carries a where clause, which SQLite needs to tell an upsert's
    // "on conflict" from a join's "on".
    return QStringLiteral("insert into uebersichtMonate(adminOwner, adminGruppe, monat, rechnungenRappen, "
                          "eingaengeRappen, tageSumme, tageAnzahl) select ") +
           werte + QLatin1Char(' ') + rest +
           QStringLiteral(" on conflict(monat, adminOwner, adminGruppe) do update set rechnungenRappen = "
                          "rechnungenRappen + excluded.rechnungenRappen, eingaengeRappen = eingaengeRappen + "
                          "excluded.eingaengeRappen, tageSumme = tageSumme + excluded.tageSumme, tageAnzahl = "
                          "tageAnzahl + excluded.tageAnzahl; ");
}

QString kundeBuchen(const QString &werte, const QString &rest)
{
    // anzahl counts invoices, so v followed by "1" books +1 or -1 per order row.
    return QStringLiteral("insert into uebersichtKunden(adminOwner, adminGruppe, monat, kundenName, rechnungenRappen, "
                          "anzahl) select ") +
           werte + QLatin1Char(' ') + rest +
           QStringLiteral(" on conflict(monat, adminOwner, adminGruppe, kundenName) do update set rechnungenRappen = "
                          "rechnungenRappen + excluded.rechnungenRappen, anzahl = anzahl + excluded.anzahl; ");
}

// Adds (v "") or takes away ("-") what the order row r (NEW or OLD) stands for: its invoice
// in the month of its date (rechnungBuchen), the part of a hand-marked invoice no payment
// covers and its days to payment in the month marked paid (bezahltBuchen), and its
// payments in their months (zahlungenBuchen).
QString rechnungBuchen(const QString &r, const QString &v)
{
    const QString wer = QStringLiteral("%1.adminOwner, %1.adminGruppe, ").arg(r);
    // Only invoices with an invoice date are booked. Both the month and the customer's month come
    // from that date.
    const QString rechnung = QStringLiteral("where ") + istRechnung(r) + QStringLiteral(" and %1.rechnungErstelltAm is not null").arg(r);
    // The month row gets the signed total and zeros for payments and days. The customer row gets
    // the signed total and a signed count of 1.
    return monatBuchen(wer + monat(r + QStringLiteral(".rechnungErstelltAm")) + QStringLiteral(", ") + v + totalRappen(r) +
                           QStringLiteral(", 0, 0, 0"),
                       rechnung) +
           kundeBuchen(wer + monat(r + QStringLiteral(".rechnungErstelltAm")) + QStringLiteral(", coalesce(") + r +
                           QStringLiteral(".kundenName, ''), ") + v + totalRappen(r) + QStringLiteral(", ") + v +
                           QStringLiteral("1"),
                       rechnung);
}

QString bezahltBuchen(const QString &r, const QString &v)
{
    const QString wer = QStringLiteral("%1.adminOwner, %1.adminGruppe, ").arg(r);
    // The whole days from invoice date to paid date. The cast truncates any fraction that times of
    // day leave.
    const QString tage = QStringLiteral("cast(julianday(%1.rechnungBezahltAm) - julianday(%1.rechnungErstelltAm) as integer)").arg(r);
    const QString mitDatum = QStringLiteral("%1.rechnungErstelltAm is not null").arg(r);
    // eingaengeRappen gets the part of the total that standing payments do not cover, never below
    // 0. For example, a total of 1000 with 600 paid books 400, and with 1200 paid books 0. Days
    // and count are booked only when the invoice date is known, so the average skips undated
    // invoices.
    return monatBuchen(wer + monat(r + QStringLiteral(".rechnungBezahltAm")) + QStringLiteral(", 0, ") + v +
                           QStringLiteral("max(") + totalRappen(r) + QStringLiteral(" - ") +
                           bezahlt(r + QStringLiteral(".auftragID")) + QStringLiteral(", 0), ") + v +
                           QStringLiteral("(case when ") + mitDatum + QStringLiteral(" then ") + tage +
                           QStringLiteral(" else 0 end), ") + v + QStringLiteral("(case when ") + mitDatum +
                           QStringLiteral(" then 1 else 0 end)"),
                       QStringLiteral("where ") + istRechnung(r) +
                           QStringLiteral(" and %1.rechnungBezahlt = 1 and %1.rechnungBezahltAm is not null").arg(r));
}

QString zahlungenBuchen(const QString &r, const QString &v)
{
    // Groups the order's standing payments by booking month (column 3 of the select). The where
    // also tests the order row, so payments on offers or on orders that are not invoices book
    // nothing.
    return monatBuchen(QStringLiteral("%1.adminOwner, %1.adminGruppe, ").arg(r) + monat(QStringLiteral("z.buchungsDatum")) +
                           QStringLiteral(", 0, ") + v + QStringLiteral("sum(z.betragRappen), 0, 0"),
                       QStringLiteral("from zahlungen z where z.auftragID = %1.auftragID and ").arg(r) +
                           gueltig(QStringLiteral("z")) + QStringLiteral(" and ") + istRechnung(r) +
                           QStringLiteral(" group by 3"));
}

QString auftragBuchen(const QString &r, const QString &v)
{
    // The update trigger calls this first with OLD and "-", then with NEW and an empty sign. An
    // edited order is thus taken out completely and booked again under its new values.
    return rechnungBuchen(r, v) + bezahltBuchen(r, v) + zahlungenBuchen(r, v);
}

// Adds or takes away the payment row p (NEW or OLD) that stands: in its booking month,
// and the change it makes to the uncovered part of an invoice marked paid by hand. ohne is
// what the order's payments that stand sum to without p.
QString zahlungBuchen(const QString &p, const QString &v, const QString &ohne)
{
    const QString betrag = p + QStringLiteral(".betragRappen");
    // A payment that does not stand matches no order row here, so neither upsert books anything
    // for it.
    const QString woAuftrag = QStringLiteral("from auftraege a where a.auftragID = %1.auftragID and ").arg(p) +
                              istRechnung(QStringLiteral("a")) + QStringLiteral(" and ") + gueltig(p);
    const QString t = totalRappen(QStringLiteral("a"));
    // The first upsert books the payment in its booking month. The second books how p changes the
    // uncovered part of an invoice marked paid: max(t - ohne - p, 0) - max(t - ohne, 0). For
    // example, with t 1000, other payments 300 and p 500, this gives 200 - 700 = -500. Adding p
    // takes 500 from the paid month while its own month gains 500.
    return monatBuchen(QStringLiteral("a.adminOwner, a.adminGruppe, ") + monat(p + QStringLiteral(".buchungsDatum")) +
                           QStringLiteral(", 0, ") + v + betrag + QStringLiteral(", 0, 0"),
                       woAuftrag) +
           monatBuchen(QStringLiteral("a.adminOwner, a.adminGruppe, ") + monat(QStringLiteral("a.rechnungBezahltAm")) +
                           QStringLiteral(", 0, ") + v + QStringLiteral("(max(") + t + QStringLiteral(" - (") + ohne +
                           QStringLiteral(") - ") + betrag + QStringLiteral(", 0) - max(") + t + QStringLiteral(" - (") +
                           ohne + QStringLiteral("), 0)), 0, 0"),
                       woAuftrag + QStringLiteral(" and a.rechnungBezahlt = 1 and a.rechnungBezahltAm is not null"));
}

QString fehler()
{
    return QStringLiteral("Die Summen der Übersicht können nicht eingerichtet werden: ");
}

void ausfuehren(QSqlQuery &q, const QString &sql)
{
    SummenTrigger::ausfuehren(q, sql, fehler());
}

bool gefuehrt(QSqlQuery &q)
{
    return SummenTrigger::vorhanden(q, SummenTrigger::namen(kTrigger), SummenTrigger::namen(kTabelle),
                                    fehler());
}

} // namespace

bool uebersichtSummenGefuehrt(DbConnection &db)
{
    if (db.isMySql())
        return false;
    // Connects before building the query, which needs db.database().
    db.connect();
    QSqlQuery q(db.database());
    return gefuehrt(q);
}

void uebersichtSummenEinrichten(DbConnection &db)
{
    // This check runs before any transaction is opened, so a start that finds everything in place
    // opens none.
    if (db.isMySql() || db.isReadOnly() || uebersichtSummenGefuehrt(db))
        return;
    // Opens its own transaction only when the caller has none. Otherwise the caller's commit or
    // rollback covers every step below.
    std::optional<DbTransaction> transaktion;
    if (!db.inTransaction())
        transaktion.emplace(db);
    QSqlQuery q(db.database());
    // A second program may have set them up while this one waited for the write lock.
    if (gefuehrt(q)) {
        if (transaktion)
            transaktion->commit();
        return;
    }
    ausfuehren(q, QStringLiteral("create table if not exists uebersichtMonate (monat CHAR(7) NOT NULL, adminOwner "
                                 "CHAR(64) NOT NULL, adminGruppe CHAR(64) NOT NULL, rechnungenRappen INTEGER NOT NULL, "
                                 "eingaengeRappen INTEGER NOT NULL, tageSumme INTEGER NOT NULL, tageAnzahl INTEGER NOT "
                                 "NULL, PRIMARY KEY(monat, adminOwner, adminGruppe)) without rowid"));
    ausfuehren(q, QStringLiteral("create table if not exists uebersichtKunden (monat CHAR(7) NOT NULL, adminOwner "
                                 "CHAR(64) NOT NULL, adminGruppe CHAR(64) NOT NULL, kundenName CHAR(64) NOT NULL, "
                                 "rechnungenRappen INTEGER NOT NULL, anzahl INTEGER NOT NULL, PRIMARY KEY(monat, "
                                 "adminOwner, adminGruppe, kundenName)) without rowid"));
    // The triggers are dropped first because "create trigger" below has no "if not exists" and
    // would fail on an existing name. The tables keep their rows until the refill.
    SummenTrigger::entfernen(q, SummenTrigger::namen(kTrigger), fehler());
    const QString neu = QStringLiteral("new"), alt = QStringLiteral("old");
    // plus is empty, so v followed by an expression reads as the plain expression, and minus turns
    // it into a unary minus.
    const QString plus, minus = QStringLiteral("-");
    ausfuehren(q, QStringLiteral("create trigger auftraege_uebersicht_ins after insert on auftraege begin ") +
                      auftragBuchen(neu, plus) + QStringLiteral("end"));
    ausfuehren(q, QStringLiteral("create trigger auftraege_uebersicht_del after delete on auftraege begin ") +
                      auftragBuchen(alt, minus) + QStringLiteral("end"));
    // The when clause skips updates that name a listed column without changing any. An update of
    // only unlisted columns fires nothing.
    ausfuehren(q, QStringLiteral("create trigger auftraege_uebersicht_upd after update of ") + liste(kAuftragSpalten) +
                      QStringLiteral(" on auftraege when ") + geaendert(kAuftragSpalten) + QStringLiteral(" begin ") +
                      auftragBuchen(alt, minus) + auftragBuchen(neu, plus) + QStringLiteral("end"));
    // Fires only when the paid columns changed and no order column did. A paid mark alone then
    // re-books just the uncovered part and the days, not the whole order.
    ausfuehren(q, QStringLiteral("create trigger auftraege_uebersicht_bezahlt after update of ") + liste(kBezahltSpalten) +
                      QStringLiteral(" on auftraege when not ") + geaendert(kAuftragSpalten) + QStringLiteral(" and ") +
                      geaendert(kBezahltSpalten) + QStringLiteral(" begin ") + bezahltBuchen(alt, minus) +
                      bezahltBuchen(neu, plus) + QStringLiteral("end"));
    // A payment's row is there after insert and gone after delete; an update counts as the
    // old row taken away, then the new one added.
    const QString stehtNeu = QStringLiteral("(case when ") + gueltig(neu) + QStringLiteral(" then new.betragRappen else 0 end)");
    // After insert the subquery already includes NEW. Subtracting what NEW stands for leaves the
    // other payments, and a NEW that does not stand subtracts 0.
    ausfuehren(q, QStringLiteral("create trigger zahlungen_uebersicht_ins after insert on zahlungen begin ") +
                      zahlungBuchen(neu, plus, bezahlt(QStringLiteral("new.auftragID")) + QStringLiteral(" - ") + stehtNeu) +
                      QStringLiteral("end"));
    // After delete, OLD is no longer in zahlungen, so the subquery alone is the sum without it.
    ausfuehren(q, QStringLiteral("create trigger zahlungen_uebersicht_del after delete on zahlungen begin ") +
                      zahlungBuchen(alt, minus, bezahlt(QStringLiteral("old.auftragID"))) + QStringLiteral("end"));
    // When this runs, only the new row is in zahlungen. For the old side, the sum without OLD is
    // the current sum of OLD's order, less NEW when NEW is on the same order. For the new side it
    // is the current sum less NEW.
    ausfuehren(q, QStringLiteral("create trigger zahlungen_uebersicht_upd after update of ") + liste(kZahlungSpalten) +
                      QStringLiteral(" on zahlungen when ") + geaendert(kZahlungSpalten) + QStringLiteral(" begin ") +
                      zahlungBuchen(alt, minus,
                                    bezahlt(QStringLiteral("old.auftragID")) +
                                        QStringLiteral(" - (case when new.auftragID = old.auftragID then ") + stehtNeu +
                                        QStringLiteral(" else 0 end)")) +
                      zahlungBuchen(neu, plus, bezahlt(QStringLiteral("new.auftragID")) + QStringLiteral(" - ") + stehtNeu) +
                      QStringLiteral("end"));

    // Both tables are emptied and filled from all rows, so sums built under earlier triggers or
    // left half-built are replaced.
    ausfuehren(q, QStringLiteral("delete from uebersichtMonate"));
    ausfuehren(q, QStringLiteral("delete from uebersichtKunden"));
    const QString a = QStringLiteral("a");
    const QString tage = QStringLiteral("cast(julianday(a.rechnungBezahltAm) - julianday(a.rechnungErstelltAm) as integer)");
    // The refill uses the same three parts the triggers book, as one union grouped by month, owner
    // and group. These are invoice totals by invoice month, the uncovered part and days of
    // invoices marked paid by paid month, and standing payments by booking month.
    ausfuehren(q, QStringLiteral("insert into uebersichtMonate(monat, adminOwner, adminGruppe, rechnungenRappen, "
                                 "eingaengeRappen, tageSumme, tageAnzahl) select monat, adminOwner, adminGruppe, "
                                 "sum(r), sum(e), sum(ts), sum(ta) from (select ") +
                      monat(QStringLiteral("a.rechnungErstelltAm")) +
                      QStringLiteral(" as monat, a.adminOwner, a.adminGruppe, ") + totalRappen(a) +
                      QStringLiteral(" as r, 0 as e, 0 as ts, 0 as ta from auftraege a where ") + istRechnung(a) +
                      QStringLiteral(" and a.rechnungErstelltAm is not null\nunion all select ") +
                      monat(QStringLiteral("a.rechnungBezahltAm")) + QStringLiteral(", a.adminOwner, a.adminGruppe, 0, max(") +
                      totalRappen(a) + QStringLiteral(" - ") + bezahlt(QStringLiteral("a.auftragID")) +
                      QStringLiteral(", 0), case when a.rechnungErstelltAm is not null then ") + tage +
                      QStringLiteral(" else 0 end, case when a.rechnungErstelltAm is not null then 1 else 0 end from "
                                     "auftraege a where ") +
                      istRechnung(a) +
                      QStringLiteral(" and a.rechnungBezahlt = 1 and a.rechnungBezahltAm is not null\nunion all select ") +
                      monat(QStringLiteral("z.buchungsDatum")) +
                      QStringLiteral(", a.adminOwner, a.adminGruppe, 0, z.betragRappen, 0, 0 from zahlungen z join "
                                     "auftraege a on a.auftragID = z.auftragID where ") +
                      istRechnung(a) + QStringLiteral(" and ") + gueltig(QStringLiteral("z")) +
                      QStringLiteral(") group by 1, 2, 3"));
    // Counts one per invoice. A missing customer name is stored as '' because the key column is
    // NOT NULL, matching what kundeBuchen books.
    ausfuehren(q, QStringLiteral("insert into uebersichtKunden(monat, adminOwner, adminGruppe, kundenName, "
                                 "rechnungenRappen, anzahl) select ") +
                      monat(QStringLiteral("a.rechnungErstelltAm")) +
                      QStringLiteral(", a.adminOwner, a.adminGruppe, coalesce(a.kundenName, ''), sum(") + totalRappen(a) +
                      QStringLiteral("), count(*) from auftraege a where ") + istRechnung(a) +
                      QStringLiteral(" and a.rechnungErstelltAm is not null group by 1, 2, 3, 4"));
    if (transaktion)
        transaktion->commit();
}

// Once the triggers are dropped, uebersichtSummenGefuehrt is false. A later
// uebersichtSummenEinrichten in the same transaction therefore does not return early and rebuilds
// both tables.
void uebersichtSummenAussetzen(DbConnection &db)
{
    SummenTrigger::aussetzen(
        db, SummenTrigger::namen(kTrigger),
        QStringLiteral("Die Summen der Übersicht werden nur in einer Transaktion ausgesetzt."), fehler());
}
