#include "auswertung/uebersicht.h"

#include "auswertung/auswertungSql.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"

#include <cmath>

using namespace auswertungSql;

namespace {


int monatsIndex(const QDate &von, const QDate &tag)
{
    return (tag.year() - von.year()) * 12 + tag.month() - von.month();
}

} // namespace

OffeneSummen offeneRechnungenSummen(DbConnection &connection, const QString &user, const QDate &heute)
{
    const SqlDialect d = connection.dialect();
    DbQuery q(QStringLiteral("offeneRechnungenSummen"), &connection);
    q.setSql(QStringLiteral("select count(*) as anzahl, coalesce(sum(t.offen), 0) as offen, "
                            "coalesce(sum(case when t.faellig < :heute then 1 else 0 end), 0) as ueberAnzahl, "
                            "coalesce(sum(case when t.faellig < :heute then t.offen else 0 end), 0) as ueber "
                            "from (select a.rechnungFaelligAm as faellig, ")
             + rappen(QStringLiteral("a.total"), d)
             + QStringLiteral(" + coalesce(a.mahnGebuehrenRappen, 0) - coalesce((select sum(z.betragRappen) from "
                              "zahlungen z where z.auftragID = a.auftragID and ")
             + gueltigeZahlung() + QStringLiteral("), 0) as offen from auftraege a where ")
             + rechnungenDesBenutzers() + QStringLiteral(" and a.rechnungBezahlt = 0) t where t.offen > 0"));
    q.setParam(QStringLiteral("user"), user);
    q.setParam(QStringLiteral("heute"), datum(heute));
    q.open();
    OffeneSummen s;
    s.offenAnzahl = int(ganzeZahl(q, QStringLiteral("anzahl")));
    s.offenRappen = ganzeZahl(q, QStringLiteral("offen"));
    s.ueberfaelligAnzahl = int(ganzeZahl(q, QStringLiteral("ueberAnzahl")));
    s.ueberfaelligRappen = ganzeZahl(q, QStringLiteral("ueber"));
    q.close();
    return s;
}

double Uebersicht::durchschnittTage() const
{
    if (bezahltAnzahl <= 0)
        return -1;
    return std::round(double(tageSumme) * 10.0 / bezahltAnzahl) / 10.0;
}

Uebersicht uebersichtBerechnen(DbConnection &connection, const QString &user, const QDate &heute)
{
    const SqlDialect d = connection.dialect();
    Uebersicht u;
    const QDate diesen(heute.year(), heute.month(), 1);
    u.von = diesen.addMonths(-11);
    u.bis = diesen.addMonths(1).addDays(-1);
    for (int i = 0; i < 12; ++i)
        u.monate.append(MonatsZahlen{u.von.addMonths(i)});

    const QString r = rechnungenDesBenutzers();
    const QString total = rappen(QStringLiteral("a.total"), d);
    const QString bezahlteZahlungen = QStringLiteral("coalesce((select sum(z.betragRappen) from zahlungen z where "
                                                     "z.auftragID = a.auftragID and ")
                                      + gueltigeZahlung() + QStringLiteral("), 0)");
    // Per day, not per month: the day needs no dialect's date function and a year has at
    // most 366 of them.
    DbQuery q(QStringLiteral("uebersichtMonate"), &connection);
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
    zeitraumBinden(q, user, u.von, u.bis);
    q.open();
    for (bool row = !q.eof(); row; row = q.next()) {
        const QString art = q.asString(QStringLiteral("art"));
        const qint64 betrag = ganzeZahl(q, QStringLiteral("betrag"));
        if (art == QLatin1String("T")) {
            u.tageSumme = betrag;
            u.bezahltAnzahl = int(ganzeZahl(q, QStringLiteral("anzahl")));
            continue;
        }
        const int i = monatsIndex(u.von, q.asDate(QStringLiteral("tag")));
        if (i < 0 || i >= u.monate.size())
            continue;
        if (art == QLatin1String("R"))
            u.monate[i].rechnungenRappen += betrag;
        else
            u.monate[i].eingaengeRappen += betrag;
    }
    q.close();

    DbQuery k(QStringLiteral("uebersichtKunden"), &connection);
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

    u.offen = offeneRechnungenSummen(connection, user, heute);
    return u;
}
