/*
 * Builds the fiduciary's invoice list for a period and its CSV export. rechnungslisteBerechnen
 * runs two statements over the same invoice filter and date range: the first gives one row per
 * invoice with its number, payment state and open amount, the second the gross sum per invoice and
 * VAT rate. The second result is matched back to the rows through a hash from order key to row
 * index and turned into per-rate net and tax with mwst::summenProSatz. rechnungslisteCsv then
 * gives every rate found in any row its own pair of columns.
 */
#include "auswertung/rechnungsliste.h"

#include "auswertung/auswertungSql.h"
#include "auswertung/csvDatei.h"
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace auswertungSql;

QList<RechnungsListenZeile> rechnungslisteBerechnen(DbConnection &connection, const QString &user, const QDate &von,
                                                    const QDate &bis)
{
    // Both ends are included by the between below, so von equal to bis is one day; an invalid date
    // or bis before von is refused before any query runs.
    if (!von.isValid() || !bis.isValid() || bis < von)
        throw AppError(QStringLiteral("Der Zeitraum ist ungültig: „bis“ muss ein Datum am oder nach „von“ sein."));
    const SqlDialect d = connection.dialect();
    // Shared by both statements so that the per-rate sums cover exactly the invoices of the first
    // query.
    const QString zeitraum = QStringLiteral(" and a.rechnungErstelltAm between :von and :bis");

    DbQuery q(QStringLiteral("rechnungsliste"), &connection);
    q.setSql(QStringLiteral("select a.auftragID, a.rechnungNummerieren, a.rechnungsNextNummer, a.rechnungErstelltAm, "
                            "a.kundenName, a.rechnungBezahlt, a.rechnungBezahltAm, ")
             + rappen(QStringLiteral("a.total"), d)
             + QStringLiteral(" as totalRappen, coalesce(a.mahnGebuehrenRappen, 0) as gebuehren, "
                              "coalesce((select sum(z.betragRappen) from zahlungen z where z.auftragID = a.auftragID and ")
             + gueltigeZahlung() + QStringLiteral("), 0) as bezahlt from auftraege a where ") + rechnungenDesBenutzers()
             + zeitraum + QStringLiteral(" order by a.rechnungErstelltAm, a.auftragID"));
    zeitraumBinden(q, user, von, bis);
    q.open();
    QList<RechnungsListenZeile> zeilen;
    QHash<qint64, int> zeileDerRechnung;
    // row starts as whether there is a first row and then takes next()'s result, so an empty
    // result never runs the body.
    for (bool row = !q.eof(); row; row = q.next()) {
        RechnungsListenZeile z;
        z.auftragID = q.asInteger(QStringLiteral("auftragID"));
        // An unnumbered invoice keeps an empty number even if rechnungsNextNummer holds text.
        if (q.asInteger(QStringLiteral("rechnungNummerieren")) != 0)
            z.nummer = q.asString(QStringLiteral("rechnungsNextNummer")).trimmed();
        z.datum = q.asDate(QStringLiteral("rechnungErstelltAm"));
        z.kunde = q.asString(QStringLiteral("kundenName"));
        z.totalRappen = ganzeZahl(q, QStringLiteral("totalRappen"));
        const bool bezahlt = q.asInteger(QStringLiteral("rechnungBezahlt")) != 0;
        // A paid invoice keeps offenRappen 0. Otherwise total plus fees minus standing payments,
        // floored at 0: total 100000, fees 2000, payments 50000 gives 52000; payments of 110000
        // give 0, not -8000.
        if (bezahlt)
            z.bezahltAm = q.asDate(QStringLiteral("rechnungBezahltAm"));
        else
            z.offenRappen = qMax<qint64>(0, z.totalRappen + ganzeZahl(q, QStringLiteral("gebuehren"))
                                                - ganzeZahl(q, QStringLiteral("bezahlt")));
        // The index is taken before the append, so it is the position the new row gets.
        zeileDerRechnung.insert(z.auftragID, int(zeilen.size()));
        zeilen.append(z);
    }
    q.close();

    DbQuery items(QStringLiteral("rechnungslisteItems"), &connection);
    // One row per invoice and rate, with the gross of that rate's items summed in Rappen.
    items.setSql(QStringLiteral("select i.auftragID as id, i.mwstSatz as satz, sum(") + rappen(QStringLiteral("i.total"), d)
                 + QStringLiteral(") as brutto from auftraege a join auftragItems i on i.auftragID = a.auftragID where ")
                 + rechnungenDesBenutzers() + zeitraum + QStringLiteral(" group by i.auftragID, i.mwstSatz"));
    zeitraumBinden(items, user, von, bis);
    items.open();
    QHash<qint64, QList<QPair<qint64, Money>>> brutto;
    for (bool row = !items.eof(); row; row = items.next())
        brutto[items.asInteger(QStringLiteral("id"))].append(
            {mwst::satzHundertstel(items.asFloat(QStringLiteral("satz"))),
             Money(ganzeZahl(items, QStringLiteral("brutto")))});
    items.close();
    // Only keys found among the first query's rows get their rates; a key without a row is passed
    // over.
    for (auto it = brutto.cbegin(); it != brutto.cend(); ++it) {
        const auto z = zeileDerRechnung.constFind(it.key());
        if (z != zeileDerRechnung.cend())
            zeilen[*z].saetze = mwst::summenProSatz(it.value());
    }
    return zeilen;
}

QByteArray rechnungslisteCsv(const QList<RechnungsListenZeile> &zeilen)
{
    // The set gathers each rate once across all invoices; sorting descending puts the highest
    // rate's columns first.
    QSet<qint64> vorhanden;
    for (const RechnungsListenZeile &z : zeilen)
        for (const mwst::SatzSumme &s : z.saetze)
            vorhanden.insert(s.satzHundertstel);
    QList<qint64> saetze(vorhanden.cbegin(), vorhanden.cend());
    std::sort(saetze.begin(), saetze.end(), std::greater<qint64>());

    QStringList kopf{QStringLiteral("Rechnungsnummer"), QStringLiteral("Auftrag"), QStringLiteral("Datum"),
                     QStringLiteral("Kunde")};
    for (qint64 s : saetze)
        kopf << QStringLiteral("Netto %1 %").arg(mwst::satzText(s)) << QStringLiteral("MWST %1 %").arg(mwst::satzText(s));
    kopf << QStringLiteral("Total") << QStringLiteral("Bezahlt am") << QStringLiteral("Offen");
    QList<QStringList> tabelle{kopf};
    for (const RechnungsListenZeile &z : zeilen) {
        QStringList f{z.nummer, QString::number(z.auftragID), csvDatei::datum(z.datum), z.kunde};
        for (qint64 s : saetze) {
            // An invoice without a given rate gets two empty cells, so every row has the same
            // number of columns as the header.
            const auto it = std::find_if(z.saetze.cbegin(), z.saetze.cend(),
                                         [s](const mwst::SatzSumme &x) { return x.satzHundertstel == s; });
            f << (it == z.saetze.cend() ? QString() : csvDatei::betrag(it->netto))
              << (it == z.saetze.cend() ? QString() : csvDatei::betrag(it->steuer));
        }
        f << csvDatei::betrag(z.totalRappen) << csvDatei::datum(z.bezahltAm) << csvDatei::betrag(z.offenRappen);
        tabelle << f;
    }
    return csvDatei::text(tabelle);
}
