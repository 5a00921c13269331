/*
 * Builds a fixed set of invoices and payments, writes them as rows into a fresh test database, and
 * works out independently the VAT figures a report over those rows must give. The constructor
 * fills `rechnungen` and `zahlungen` first and then inserts them. It records each invoice's
 * database id so later steps can reference it. `vereinbart` and `vereinnahmt` then read only those
 * two lists, never the database, and sum per rate with integer Rappen. `zeileAddieren` adds tax
 * and net to an `Erwartet` row by row, so that brutto = netto + steuer holds exactly for every
 * rate.
 */
#include "tests/auswertung/auswertungWelt.h"

#include "core/money.h"
#include "data/schema.h"
#include "data/zahlungsReferenz.h"
#include "orders/rechnung.h"

#include <algorithm>

namespace {

// Shortens the many date literals below.
QDate d(int y, int m, int t)
{
    return QDate(y, m, t);
}

// An invalid date becomes SQL NULL instead of an empty or malformed date string.
QVariant datumOderNull(const QDate &x)
{
    return x.isValid() ? QVariant(x.toString(Qt::ISODate)) : QVariant();
}

} // namespace

// Sums the gross amounts of all items in Rappen, whatever their rate; an invoice without items
// totals 0.
qint64 TestRechnung::total() const
{
    qint64 t = 0;
    for (const auto &i : items)
        t += i.second;
    return t;
}

qint64 AuswertungsWelt::steuer(qint64 brutto, qint64 satz)
{
    const qint64 nenner = 2 * (10000 + satz);
    return (2 * brutto * satz + (10000 + satz)) / nenner;
}

AuswertungsWelt::AuswertungsWelt(TestDb::Dialect dialect) : db(dialect)
{
    DB_Build(*db.ls->any_QY, db.ls->user, db.ls->gruppe);
    // Each item pair is {rate in hundredths of a percent, gross in Rappen}, and the due date
    // defaults to 30 days after the invoice date. The returned reference points into the list, so
    // every caller uses it before the next append, which may move the elements.
    auto r = [this](const char *name, const char *kunde, QDate datum, QList<QPair<qint64, qint64>> items) -> TestRechnung & {
        TestRechnung x;
        x.name = QString::fromUtf8(name);
        x.kunde = QString::fromUtf8(kunde);
        x.datum = datum;
        x.items = items;
        x.faellig = datum.addDays(30);
        rechnungen.append(x);
        return rechnungen.last();
    };
    {
        // The two items at 810 are summed per rate later, so tax is rounded once on 15050 rather
        // than per item; the total of 17050 is exactly what payment 0 brings.
        TestRechnung &a = r("A", "Alpha AG", d(2026, 1, 15), {{810, 10000}, {810, 5050}, {260, 2000}});
        a.bezahltMarkiert = true;
        a.bezahltAm = d(2026, 2, 10);
    }
    {
        TestRechnung &b = r("B", "Beta GmbH", d(2026, 2, 20), {{810, 12345}, {380, 30000}});
        b.gebuehren = 2000;
        b.faellig = d(2026, 3, 22);
    }
    {
        // A customer name with a semicolon, quotes and umlauts exercises quoting in the CSV and
        // report output.
        TestRechnung &c = r("C", "Müller; Söhne \"Bau\" AG", d(2025, 12, 31), {{810, 5000}});
        c.bezahltMarkiert = true;
        c.bezahltAm = d(2026, 1, 1);
    }
    r("D", "Delta", d(2026, 3, 31), {{260, 7777}});
    r("E", "Alpha AG", d(2026, 4, 1), {{810, 9999}});
    // Paid in full by payment 5 but cancelled afterwards, so neither expectation counts it.
    r("F", "Foxtrot", d(2026, 2, 1), {{810, 50000}}).aufheben = true;
    // Paid by hand without any payment row; `vereinnahmt` credits its whole unpaid total on the
    // hand date.
    r("G", "Golf", d(2026, 1, 20), {{380, 4000}, {810, 6000}}).vonHandBezahltAm = d(2026, 3, 15);
    r("H", "Hotel", d(2026, 2, 2), {{810, 1000}}).offerte = true;
    r("I", "India", d(2026, 2, 2), {{810, 3333}}).fremd = true;
    r("J", "Juliett", d(2026, 3, 10), {{810, 2999}, {260, 1501}, {380, 777}});
    {
        TestRechnung &k = r("K", "Kilo", d(2026, 2, 15), {{810, 1000}});
        k.bezahltMarkiert = true;
        k.bezahltAm = d(2026, 3, 1);
    }
    r("L", "Lima", d(2025, 4, 30), {{810, 4444}}); // before the overview's twelve months

    // Each entry is {invoice index, Rappen, booking date, reversed}. Invoice B gets 20000 inside
    // the first quarter and 22345 after it, J gets 3000 of its 5277, and K gets 600 + 700 = 1300
    // against a total of 1000. D's 2000 is booked and reversed the same day.
    zahlungen = {{0, 17050, d(2026, 2, 10)}, {1, 20000, d(2026, 3, 5)}, {1, 22345, d(2026, 4, 2)},
                 {2, 5000, d(2026, 1, 1)},   {3, 2000, d(2026, 3, 31), true}, {5, 50000, d(2026, 2, 5)},
                 {9, 3000, d(2026, 3, 20)},  {10, 600, d(2026, 2, 16)}, {10, 700, d(2026, 3, 1)}};

    // Invoice numbers start at 1001 because the counter is pre-incremented.
    int nummer = 1000;
    for (TestRechnung &x : rechnungen) {
        // A paid date comes from the marked payment date when set, otherwise from the hand-paid
        // date; with neither, it stays invalid and is written as NULL.
        const bool bezahlt = x.bezahltMarkiert || x.vonHandBezahltAm.isValid();
        const QDate bezahltAm = x.bezahltMarkiert ? x.bezahltAm : x.vonHandBezahltAm;
        // `total` and `totalNetto` both get the gross sum. Another user's invoice is given a
        // different owner and group, so the program under test should not count it for the
        // logged-in user.
        db.exec(QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, istOfferte, total, totalNetto, "
                               "adminOwner, adminGruppe, auftragErledigt, rechnungErstellt, rechnungErstelltAm, "
                               "rechnungBezahlt, rechnungBezahltAm, rechnungFaelligAm, mahnGebuehrenRappen, "
                               "rechnungNummerieren, rechnungsNextNummer) VALUES(:n, :k, :o, :t, :t, :u, :g, 1, 1, "
                               ":d, :b, :ba, :f, :geb, 1, :nr)"),
                {QStringLiteral("n"), x.name, QStringLiteral("k"), x.kunde, QStringLiteral("o"), x.offerte ? 1 : 0,
                 QStringLiteral("t"), Money(x.total()).toSql(), QStringLiteral("u"),
                 x.fremd ? QStringLiteral("jemand") : db.ls->user, QStringLiteral("g"),
                 x.fremd ? QStringLiteral("andere") : db.ls->gruppe, QStringLiteral("d"), datumOderNull(x.datum),
                 QStringLiteral("b"), bezahlt ? 1 : 0, QStringLiteral("ba"), datumOderNull(bezahltAm),
                 QStringLiteral("f"), datumOderNull(x.faellig), QStringLiteral("geb"), x.gebuehren,
                 QStringLiteral("nr"), ++nummer});
        // Relies on inserts happening one after another on this connection, so the highest id is
        // the row just written.
        x.id = db.scalar(QStringLiteral("SELECT max(auftragID) FROM auftraege")).toLongLong();
        // Each item is written with quantity 1 and its gross as unit price and totals; the rate is
        // stored as a percentage, so 810 becomes 8.1.
        for (const auto &i : x.items)
            db.exec(QStringLiteral("INSERT INTO auftragItems(auftragID, name, einheit, preisProEinheit, mwstSatz, menge, "
                                   "total, totalNetto) VALUES(:a, 'Leistung', 'Stk', :p, :s, 1, :p, :p)"),
                    {QStringLiteral("a"), x.id, QStringLiteral("p"), Money(i.second).toSql(), QStringLiteral("s"),
                     double(i.first) / 100.0});
    }
    int n = 0;
    // Bank references T1, T2, … stay distinct because `n` also advances for each reversal row.
    for (const TestZahlung &z : zahlungen) {
        const qint64 auftrag = rechnungen[z.rechnung].id;
        const QVariantList p{QStringLiteral("a"), auftrag, QStringLiteral("b"), z.rappen, QStringLiteral("d"),
                             z.am.toString(Qt::ISODate), QStringLiteral("r"), QStringLiteral("T%1").arg(++n)};
        db.exec(QStringLiteral("INSERT INTO zahlungen(auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                               "bankReferenz) VALUES(:a, :b, 'CHF', :d, 'CH4431999123000889012', :r)"),
                p);
        // Only a reversed payment gets the extra counter-row below.
        if (!z.storniert)
            continue;
        // The payment just inserted is the one the reversal row points to with `stornoVon`.
        const qint64 id = db.scalar(QStringLiteral("SELECT max(zahlungID) FROM zahlungen")).toLongLong();
        db.exec(QStringLiteral("INSERT INTO zahlungen(auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                               "bankReferenz, stornoVon) VALUES(:a, :b, 'CHF', :d, 'CH4431999123000889012', :r, :s)"),
                {QStringLiteral("a"), auftrag, QStringLiteral("b"), z.rappen, QStringLiteral("d"),
                 z.am.toString(Qt::ISODate), QStringLiteral("r"), QStringLiteral("T%1").arg(++n), QStringLiteral("s"), id});
        // Marks the original payment as reversed on the same day, so the pair nets to nothing.
        db.exec(QStringLiteral("UPDATE zahlungen SET storniertAm = :d WHERE zahlungID = :s"),
                {QStringLiteral("d"), z.am.toString(Qt::ISODate), QStringLiteral("s"), id});
    }
    // The paid sum beside each invoice, as the payment import keeps it.
    bezahltRappenNachtragen(*db.ls->any_QY->connection());
    // Cancelled the way the order screen cancels.
    for (const TestRechnung &x : rechnungen)
        if (x.aufheben)
            rechnungAufheben(*db.ls, x.id);
}

namespace {

// Called once per counted invoice with its gross per rate; tax is rounded per rate and net is
// derived as gross minus that tax, so rounding never splits a Rappen between the two.
void zeileAddieren(Erwartet &e, const QMap<qint64, qint64> &bruttoProSatz)
{
    for (auto it = bruttoProSatz.cbegin(); it != bruttoProSatz.cend(); ++it) {
        const qint64 s = AuswertungsWelt::steuer(it.value(), it.key());
        e.brutto[it.key()] += it.value();
        e.steuer[it.key()] += s;
        e.netto[it.key()] += it.value() - s;
        e.bruttoTotal += it.value();
        e.steuerTotal += s;
        e.nettoTotal += it.value() - s;
    }
    ++e.rechnungen;
}

// Groups items by rate; for invoice J this gives three entries {260: 1501, 380: 777, 810: 2999}.
QMap<qint64, qint64> proSatz(const TestRechnung &x)
{
    QMap<qint64, qint64> m;
    for (const auto &i : x.items)
        m[i.first] += i.second;
    return m;
}

} // namespace

Erwartet AuswertungsWelt::vereinbart(const QDate &von, const QDate &bis) const
{
    Erwartet e;
    for (const TestRechnung &x : rechnungen)
        if (x.zaehlt() && x.datum >= von && x.datum <= bis)
            zeileAddieren(e, proSatz(x));
    return e;
}

// Credits each counted invoice with the part of its total first reached by payments inside the
// range.
Erwartet AuswertungsWelt::vereinnahmt(const QDate &von, const QDate &bis) const
{
    Erwartet e;
    // The loop uses an index because payments refer to invoices by position, not by id.
    for (int r = 0; r < rechnungen.size(); ++r) {
        const TestRechnung &x = rechnungen[r];
        if (!x.zaehlt())
            continue;
        // `vorher` sums payments before the range and `drin` those inside it. Reversed payments
        // and any dated after `bis` are left out.
        qint64 vorher = 0, drin = 0, alle = 0;
        for (const TestZahlung &z : zahlungen) {
            if (z.rechnung != r || z.storniert || z.am > bis)
                continue;
            (z.am < von ? vorher : drin) += z.rappen;
        }
        // `alle` includes payments after the range too, so the hand-paid credit covers only what
        // no payment ever covered.
        for (const TestZahlung &z : zahlungen)
            if (z.rechnung == r && !z.storniert)
                alle += z.rappen;
        const qint64 g = x.total();
        // Takes only the newly covered part, capped at the total. For K in the first quarter:
        // min(1300, 1000) − min(0, 1000) = 1000.
        qint64 c = std::max<qint64>(0, std::min(vorher + drin, g) - std::min(vorher, g));
        if (x.vonHandBezahltAm.isValid() && x.vonHandBezahltAm >= von && x.vonHandBezahltAm <= bis)
            c += std::max<qint64>(0, g - alle);
        // When the total is 0 the credit is 0 too, so the `continue` below also keeps the
        // apportioning from dividing by zero.
        c = std::min(c, g);
        if (c == 0)
            continue;
        const QMap<qint64, qint64> brutto = proSatz(x);
        QMap<qint64, qint64> teil;
        qint64 verteilt = 0, groesster = -1, groessterSatz = 0;
        // Splits the credit over the rates in proportion to their gross, rounding half up. For B
        // with c = 20000 and g = 42345: rate 380 gets 14169 and rate 810 gets 5831.
        for (auto it = brutto.cbegin(); it != brutto.cend(); ++it) {
            const qint64 t = (2 * it.value() * c + g) / (2 * g);
            teil[it.key()] = t;
            verteilt += t;
            // A strict comparison over the ascending map keeps the lowest rate when two rates have
            // equal gross.
            if (it.value() > groesster) {
                groesster = it.value();
                groessterSatz = it.key();
            }
        }
        // Any rounding remainder goes to the largest rate, so the parts add up to exactly c.
        teil[groessterSatz] += c - verteilt;
        zeileAddieren(e, teil);
    }
    return e;
}
