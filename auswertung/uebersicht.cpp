/*
 * Computes the overview screen's figures for the twelve months ending with today's month.
 * uebersichtBerechnen checks whether the database keeps running sums: if so it fills the empty
 * twelve-month frame from leer through gefuehrtLesen, which reads the per-month and per-customer
 * sum tables; otherwise uebersichtGezaehlt sums invoices and payments directly. Both paths place
 * each row in a month slot by monatsIndex and drop rows outside the twelve. Payment time is kept
 * as a day total and a count, turned into an average by durchschnittTage.
 */
#include "auswertung/uebersicht.h"

#include "auswertung/auswertungSql.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/uebersichtSummen.h"
#include "core/textUtils.h"

#include <cmath>

using namespace auswertungSql;

namespace {

// Months between the two dates, ignoring the day: von 2023-07-01 and tag 2024-03-15 give 1*12 + 3
// - 7 = 8; a month before von gives a negative index.
int monatsIndex(const QDate &von, const QDate &tag)
{
    return (tag.year() - von.year()) * 12 + tag.month() - von.month();
}

// Twelve months up to and including today's, without figures.
Uebersicht leer(const QDate &heute)
{
    Uebersicht u;
    // For heute 2024-05-20: diesen is 2024-05-01, von 2023-06-01, bis 2024-05-31.
    const QDate diesen(heute.year(), heute.month(), 1);
    u.von = diesen.addMonths(-11);
    u.bis = diesen.addMonths(1).addDays(-1);
    for (int i = 0; i < 12; ++i)
        u.monate.append(MonatsZahlen{u.von.addMonths(i)});
    return u;
}

QString monatsText(const QDate &tag)
{
    // Four-digit year and zero-padded month, so the text sorts in calendar order and between on
    // the monat column selects the twelve months.
    return tag.toString(QStringLiteral("yyyy-MM"));
}

// The months and the best customers from the sums kept per month: a few rows per month
// and customer, however many invoices the months hold.
void gefuehrtLesen(DbConnection &connection, const QString &user, Uebersicht &u)
{
    // A row counts when the user owns it or belongs to its group; :user appears twice but is bound
    // once by name.
    const QString sichtbar = QStringLiteral("(s.adminOwner = :user or s.adminGruppe in (select bg.gruppe from "
                                            "benutzer2Gruppen bg where bg.user = :user))");
    DbQuery q(QStringLiteral("uebersichtMonate"), &connection);
    q.setSql(QStringLiteral("select s.monat, sum(s.rechnungenRappen) as rechnungen, sum(s.eingaengeRappen) as "
                            "eingaenge, sum(s.tageSumme) as tage, sum(s.tageAnzahl) as anzahl from uebersichtMonate s "
                            "where s.monat between :von and :bis and ") +
             sichtbar + QStringLiteral(" group by s.monat"));
    q.setParam(QStringLiteral("user"), user);
    q.setParam(QStringLiteral("von"), monatsText(u.von));
    q.setParam(QStringLiteral("bis"), monatsText(u.bis));
    q.open();
    // A monat text that does not parse gives an invalid date and the row is skipped by the check
    // below.
    for (bool row = !q.eof(); row; row = q.next()) {
        const QDate monat = QDate::fromString(q.asString(QStringLiteral("monat")), QStringLiteral("yyyy-MM"));
        const int i = monatsIndex(u.von, monat);
        if (!monat.isValid() || i < 0 || i >= u.monate.size())
            continue;
        // The day sum and paid count go into totals for the whole span, not into the month.
        u.monate[i].rechnungenRappen += ganzeZahl(q, QStringLiteral("rechnungen"));
        u.monate[i].eingaengeRappen += ganzeZahl(q, QStringLiteral("eingaenge"));
        u.tageSumme += ganzeZahl(q, QStringLiteral("tage"));
        u.bezahltAnzahl += int(ganzeZahl(q, QStringLiteral("anzahl")));
    }
    q.close();

    // A customer whose invoices of the months were all cancelled keeps a row summing to none.
    DbQuery k(QStringLiteral("uebersichtKunden"), &connection);
    // having drops the customers whose rows sum to no invoices; ordering by amount, then name,
    // with limit 5 gives besteKunden directly.
    k.setSql(QStringLiteral("select s.kundenName as kunde, sum(s.rechnungenRappen) as betrag, sum(s.anzahl) as anzahl "
                            "from uebersichtKunden s where s.monat between :von and :bis and ") +
             sichtbar +
             QStringLiteral(" group by s.kundenName having sum(s.anzahl) > 0 order by betrag desc, kunde limit 5"));
    k.setParam(QStringLiteral("user"), user);
    k.setParam(QStringLiteral("von"), monatsText(u.von));
    k.setParam(QStringLiteral("bis"), monatsText(u.bis));
    k.open();
    for (bool row = !k.eof(); row; row = k.next())
        u.besteKunden.append(KundenUmsatz{k.asString(QStringLiteral("kunde")), ganzeZahl(k, QStringLiteral("betrag")),
                                          int(ganzeZahl(k, QStringLiteral("anzahl")))});
    k.close();
}

} // namespace

double Uebersicht::durchschnittTage() const
{
    // No paid invoices means no average; this also keeps the division below from dividing by zero.
    if (bezahltAnzahl <= 0)
        return 0;
    // Rounds to a tenth: tageSumme 47 over 3 invoices gives 470 / 3 = 156.67, rounded 157, then
    // 15.7.
    return std::round(double(tageSumme) * 10.0 / bezahltAnzahl) / 10.0;
}

QString Uebersicht::zahlungsdauerText() const
{
    // Whether anything was paid is the count's to say: an average may well be zero or
    // below (paid on the day, or before the invoice was written).
    if (bezahltAnzahl <= 0)
        return QStringLiteral("Durchschnittliche Zahlungsdauer: noch keine bezahlten Rechnungen");
    // Always one decimal, e.g. "15.7" or "0.0", followed by the paid count with its singular or
    // plural word.
    return QStringLiteral("Durchschnittliche Zahlungsdauer: %1 Tage (%2)")
        .arg(QString::number(durchschnittTage(), 'f', 1),
             anzahlText(bezahltAnzahl, QStringLiteral("Rechnung"), QStringLiteral("Rechnungen")));
}

Uebersicht uebersichtBerechnen(DbConnection &connection, const QString &user, const QDate &heute)
{
    // Without kept sums the whole overview is counted from the rows; nothing below runs.
    if (!uebersichtSummenGefuehrt(connection))
        return uebersichtGezaehlt(connection, user, heute);
    Uebersicht u = leer(heute);
    gefuehrtLesen(connection, user, u);
    // The open-invoice figures also come from their kept sums on this path.
    u.offen = OffeneRechnungen::summen(connection, user, heute);
    return u;
}

Uebersicht uebersichtGezaehlt(DbConnection &connection, const QString &user, const QDate &heute)
{
    const SqlDialect d = connection.dialect();
    Uebersicht u = leer(heute);
    u.offen = OffeneRechnungen::summenGezaehlt(connection, user, heute);

    const QString r = rechnungenDesBenutzers();
    const QString total = rappen(QStringLiteral("a.total"), d);
    const QString bezahlteZahlungen = QStringLiteral("coalesce((select sum(z.betragRappen) from zahlungen z where "
                                                     "z.auftragID = a.auftragID and ")
                                      + gueltigeZahlung() + QStringLiteral("), 0)");
    // Per day, not per month: the day needs no dialect's date function and a year has at
    // most 366 of them.
    DbQuery q(QStringLiteral("uebersichtMonate"), &connection);
    // Four branches in one statement: R invoices per invoice date, Z standing payments per booking
    // date, H invoices marked paid by hand with the part no payment covers (total 50000 less
    // payments 30000 leaves 20000 on the paid date; a rest of 0 or less is left out), and T a
    // single row with the days from invoice to payment summed and counted.
    q.setSql(QStringLiteral("select 'R' as art, a.rechnungErstelltAm as tag, sum(") + total
             + QStringLiteral(") as betrag, count(*) as anzahl from auftraege a where ") + r
             + QStringLiteral(" and a.rechnungErstelltAm between :von and :bis group by a.rechnungErstelltAm\n"
                              "union all select 'Z' as art, z.buchungsDatum as tag, sum(z.betragRappen) as betrag, "
                              "count(*) as anzahl from zahlungen z join auftraege a on a.auftragID = z.auftragID where ")
             + r + QStringLiteral(" and ") + gueltigeZahlung()
             + QStringLiteral(" and z.buchungsDatum between :von and :bis group by z.buchungsDatum\n"
                              "union all select 'H' as art, h.tag, sum(h.rest) as betrag, count(*) as anzahl from "
                              "(select a.rechnungBezahltAm as tag, ")
             + total + QStringLiteral(" - ") + bezahlteZahlungen + QStringLiteral(" as rest from auftraege a where ") + r
             + QStringLiteral(" and a.rechnungBezahlt = 1 and a.rechnungBezahltAm between :von and :bis) h "
                              "where h.rest > 0 group by h.tag\n"
                              "union all select 'T' as art, null as tag, coalesce(sum(")
             + tageZwischen(QStringLiteral("a.rechnungErstelltAm"), QStringLiteral("a.rechnungBezahltAm"), d)
             + QStringLiteral("), 0) as betrag, count(*) as anzahl from auftraege a where ") + r
             + QStringLiteral(" and a.rechnungBezahlt = 1 and a.rechnungBezahltAm between :von and :bis "
                              "and a.rechnungErstelltAm is not null"));
    // One binding serves every branch: all of them use the same :user, :von and :bis.
    zeitraumBinden(q, user, u.von, u.bis);
    q.open();
    for (bool row = !q.eof(); row; row = q.next()) {
        const QString art = q.asString(QStringLiteral("art"));
        const qint64 betrag = ganzeZahl(q, QStringLiteral("betrag"));
        // The T row has a null tag, so it is taken before any month index is computed; coalesce
        // makes its sum 0 when nothing was paid, with count 0.
        if (art == QLatin1String("T")) {
            u.tageSumme = betrag;
            u.bezahltAnzahl = int(ganzeZahl(q, QStringLiteral("anzahl")));
            continue;
        }
        const int i = monatsIndex(u.von, q.asDate(QStringLiteral("tag")));
        // Rows dated outside the twelve months are dropped, as on the kept-sums path.
        if (i < 0 || i >= u.monate.size())
            continue;
        // Payments (Z) and the uncovered rest of hand-paid invoices (H) both count as received.
        if (art == QLatin1String("R"))
            u.monate[i].rechnungenRappen += betrag;
        else
            u.monate[i].eingaengeRappen += betrag;
    }
    q.close();

    DbQuery k(QStringLiteral("uebersichtKunden"), &connection);
    // Customers are ranked by the totals of their invoices dated in the twelve months, ties by
    // name, at most five.
    k.setSql(QStringLiteral("select a.kundenName as kunde, sum(") + total
             + QStringLiteral(") as betrag, count(*) as anzahl from auftraege a where ") + r
             + QStringLiteral(" and a.rechnungErstelltAm between :von and :bis group by a.kundenName "
                              "order by betrag desc, kunde limit 5"));
    zeitraumBinden(k, user, u.von, u.bis);
    k.open();
    for (bool row = !k.eof(); row; row = k.next())
        u.besteKunden.append(KundenUmsatz{k.asString(QStringLiteral("kunde")), ganzeZahl(k, QStringLiteral("betrag")),
                                          int(ganzeZahl(k, QStringLiteral("anzahl")))});
    k.close();
    return u;
}
