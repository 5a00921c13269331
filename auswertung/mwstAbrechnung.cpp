/*
 * Computes a VAT statement for one user and period, then renders it as text lines, CSV or PDF.
 * mwstAbrechnungBerechnen reads the firm and sums each invoice's item gross per rate in whole
 * Rappen. Under the received-payments method it first collects what came in on each invoice and
 * scales the invoice's gross down to that amount with anteilig. Per-rate totals collect in a map
 * keyed by rate, and the result lists them highest rate first with grand totals. formular derives
 * the form lines from those totals, and all three renderers read it.
 */
#include "auswertung/mwstAbrechnung.h"

#include "auswertung/auswertungSql.h"
#include "auswertung/csvDatei.h"
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

using namespace auswertungSql;

namespace {

using BruttoProSatz = QList<QPair<qint64, Money>>;

// What came in on one invoice, filled from the two kinds of rows the receipts query returns: 'Z'
// rows set vorher and drin, and an 'H' row sets vonHand and alle.
struct Eingang
{
    qint64 vorher = 0;   // payments that stand, booked before the period
    qint64 drin = 0;     // booked in the period
    bool vonHand = false; // marked paid in the period
    qint64 alle = 0;     // all payments that stand (for the part paid by hand)
};


// Gross per rate of each invoice, from its items; the rows come as (invoice, rate, gross).
QMap<qint64, BruttoProSatz> bruttoDerRechnungen(DbQuery &q)
{
    // The query must already be open; the loop stops when next() returns false, and the query is
    // closed after the last row.
    QMap<qint64, BruttoProSatz> rechnungen;
    for (bool row = !q.eof(); row; row = q.next())
        rechnungen[q.asInteger(QStringLiteral("id"))].append(
            {mwst::satzHundertstel(q.asFloat(QStringLiteral("satz"))), Money(ganzeZahl(q, QStringLiteral("brutto")))});
    q.close();
    return rechnungen;
}

QString itemsSql(SqlDialect d, const QString &bedingung)
{
    // Groups by invoice and rate and sums each item's total as whole Rappen; the condition goes in
    // parentheses because it may contain an or, which would otherwise bind more weakly than the
    // and of the user filter.
    return QStringLiteral("select i.auftragID as id, i.mwstSatz as satz, sum(") + rappen(QStringLiteral("i.total"), d)
           + QStringLiteral(") as brutto from auftraege a join auftragItems i on i.auftragID = a.auftragID where ")
           + rechnungenDesBenutzers() + QStringLiteral(" and (") + bedingung
           + QStringLiteral(") group by i.auftragID, i.mwstSatz");
}

void binden(DbQuery &q, const QString &user, const MwstPeriode &p)
{
    zeitraumBinden(q, user, p.von, p.bis);
}

// The received part of the invoice split over its rates in proportion to their gross,
// rounded half up; the Rappen the rounding leaves go to the largest share.
BruttoProSatz anteilig(const BruttoProSatz &brutto, qint64 total, qint64 erhalten)
{
    // When the whole total was received, the gross is returned as it is, without rounding.
    if (erhalten == total)
        return brutto;
    BruttoProSatz teile;
    qint64 verteilt = 0;
    int groesster = 0;
    for (int i = 0; i < brutto.size(); ++i) {
        // Doubling numerator and denominator leaves the quotient unchanged; __int128 keeps the
        // product of two Rappen amounts from overflowing 64 bits.
        const __int128 zaehler = __int128(brutto[i].second.rappen()) * erhalten * 2;
        const __int128 nenner = __int128(total) * 2;
        __int128 teil = zaehler / nenner;
        const __int128 rest = zaehler % nenner;
        // Rounds half away from zero by the remainder: gross 333 and 667 of a total of 1000, with
        // 500 received, give 333000 / 2000 = 166 rest 1000 and 667000 / 2000 = 333 rest 1000,
        // rounded up to 167 and 334.
        if ((rest < 0 ? -rest : rest) * 2 >= nenner)
            teil += rest < 0 ? -1 : 1;
        teile.append({brutto[i].first, Money(qint64(teil))});
        verteilt += qint64(teil);
        if (brutto[i].second.rappen() > brutto[groesster].second.rappen())
            groesster = i;
    }
    // The leftover goes to the largest gross; in the example, 500 - 501 = -1 lands on the 667
    // share, giving 167 + 333 = 500. On a tie the earlier rate keeps it, because only a strictly
    // larger gross moves groesster.
    if (!teile.isEmpty())
        teile[groesster].second += Money(erhalten - verteilt);
    return teile;
}

void addieren(QMap<qint64, mwst::SatzSumme> &summen, const BruttoProSatz &brutto)
{
    // summenProSatz splits each rate's gross into net and tax; operator[] inserts a
    // default-constructed sum for a rate not yet seen.
    for (const mwst::SatzSumme &z : mwst::summenProSatz(brutto)) {
        mwst::SatzSumme &s = summen[z.satzHundertstel];
        s.satzHundertstel = z.satzHundertstel;
        s.brutto += z.brutto;
        s.netto += z.netto;
        s.steuer += z.steuer;
    }
}

QString betragText(Money m)
{
    // 14 matches the width of the right-justified column headings in mwstAbrechnungText.
    return m.display(14);
}

} // namespace

MwstPeriode MwstPeriode::quartal(int jahr, int quartal)
{
    // Quarter 2 starts on the first of month 4 and ends the day before three months later, the
    // last day of month 6; a quarter outside 1 to 4 gives an invalid date, which
    // mwstAbrechnungBerechnen rejects.
    const QDate von(jahr, 3 * (quartal - 1) + 1, 1);
    return {von, von.addMonths(3).addDays(-1)};
}

MwstPeriode MwstPeriode::semester(int jahr, int halbjahr)
{
    // Half-year 1 starts in month 1 and half-year 2 in month 7; each ends the day before six
    // months later.
    const QDate von(jahr, 6 * (halbjahr - 1) + 1, 1);
    return {von, von.addMonths(6).addDays(-1)};
}

MwstPeriode MwstPeriode::jahr(int jahr)
{
    return {QDate(jahr, 1, 1), QDate(jahr, 12, 31)};
}

QString methodeText(MwstMethode m)
{
    return m == MwstMethode::Vereinbart ? QStringLiteral("vereinbarte Entgelte")
                                        : QStringLiteral("vereinnahmte Entgelte");
}

QString formularZifferFuerSatz(qint64 satzHundertstel)
{
    // Maps a rate in hundredths to its form digit; any other rate gets an empty digit, which
    // formular sorts after the known ones.
    switch (satzHundertstel) {
    case 810:
        return QStringLiteral("303");
    case 260:
        return QStringLiteral("313");
    case 380:
        return QStringLiteral("343");
    case 770:
        return QStringLiteral("302");
    case 250:
        return QStringLiteral("312");
    case 370:
        return QStringLiteral("342");
    default:
        return QString();
    }
}

QList<FormularZiffer> MwstAbrechnung::formular() const
{
    QList<FormularZiffer> z;
    Money ohneSteuer;
    for (const mwst::SatzSumme &s : saetze)
        if (s.satzHundertstel == 0)
            ohneSteuer += s.netto;
    z.append({QStringLiteral("200"),
              methode == MwstMethode::Vereinbart ? QStringLiteral("Total der vereinbarten Entgelte (ohne MWST)")
                                                 : QStringLiteral("Total der vereinnahmten Entgelte (ohne MWST)"),
              netto, Money(), false});
    if (!ohneSteuer.isZero())
        z.append({QString(), QStringLiteral("davon Leistungen ohne MWST (Ziffern 220–280 zuordnen)"), ohneSteuer,
                  Money(), false});
    z.append({QStringLiteral("299"), QStringLiteral("Steuerbarer Gesamtumsatz"), netto - ohneSteuer, Money(), false});
    QList<FormularZiffer> steuerZeilen;
    for (const mwst::SatzSumme &s : saetze) {
        if (s.satzHundertstel == 0)
            continue;
        steuerZeilen.append({formularZifferFuerSatz(s.satzHundertstel),
                             QStringLiteral("Leistungen zu %1 %").arg(mwst::satzText(s.satzHundertstel)), s.netto,
                             s.steuer, true});
    }
    // In the form's order; a rate without a line of its own last.
    std::stable_sort(steuerZeilen.begin(), steuerZeilen.end(), [](const FormularZiffer &a, const FormularZiffer &b) {
        // An empty digit counts as 999 and sorts last; stable_sort keeps rows with equal digits in
        // the highest-rate-first order of saetze.
        return (a.ziffer.isEmpty() ? 999 : a.ziffer.toInt()) < (b.ziffer.isEmpty() ? 999 : b.ziffer.toInt());
    });
    z.append(steuerZeilen);
    // A tax-only line: its amount stays zero, so the renderers show just the tax.
    z.append({QStringLiteral("399"), QStringLiteral("Total geschuldete Steuer"), Money(), steuer, true});
    return z;
}

MwstAbrechnung mwstAbrechnungBerechnen(DbConnection &connection, const QString &user, const MwstPeriode &periode,
                                       MwstMethode methode)
{
    // The period is checked before any query, so an invalid quarter or swapped dates throw without
    // touching the database.
    if (!periode.von.isValid() || !periode.bis.isValid() || periode.bis < periode.von)
        throw AppError(QStringLiteral("Der Zeitraum ist ungültig: „bis“ muss ein Datum am oder nach „von“ sein."));
    const SqlDialect d = connection.dialect();
    MwstAbrechnung a;
    a.periode = periode;
    a.methode = methode;

    DbQuery m(QStringLiteral("mwstMandant"), &connection);
    m.setSql(QStringLiteral("select firma, name, mwstNummer from mandant where user = :user"));
    m.setParam(QStringLiteral("user"), user);
    m.open();
    // Without a mandant row, firma and mwstNummer stay empty and the renderers leave out the firm
    // line; a blank firma falls back to name.
    if (!m.eof()) {
        a.firma = m.asString(QStringLiteral("firma")).trimmed();
        if (a.firma.isEmpty())
            a.firma = m.asString(QStringLiteral("name")).trimmed();
        a.mwstNummer = m.asString(QStringLiteral("mwstNummer")).trimmed();
    }
    m.close();

    QMap<qint64, mwst::SatzSumme> summen;
    DbQuery items(QStringLiteral("mwstItems"), &connection);
    // Agreed method: each invoice created in the period counts with its full gross, and rechnungen
    // is the number of such invoices.
    if (methode == MwstMethode::Vereinbart) {
        items.setSql(itemsSql(d, QStringLiteral("a.rechnungErstelltAm between :von and :bis")));
        binden(items, user, periode);
        items.open();
        const QMap<qint64, BruttoProSatz> rechnungen = bruttoDerRechnungen(items);
        for (const BruttoProSatz &b : rechnungen)
            addieren(summen, b);
        a.rechnungen = int(rechnungen.size());
    } else {
        // The sum of every standing payment of the invoice, whatever its date, or 0 when there is
        // none.
        const QString bezahlt = QStringLiteral("coalesce((select sum(z.betragRappen) from zahlungen z where "
                                               "z.auftragID = a.auftragID and ")
                                + gueltigeZahlung() + QStringLiteral("), 0)");
        DbQuery e(QStringLiteral("mwstEingaenge"), &connection);
        // Two kinds of rows. A 'Z' row sums an invoice's standing payments booked up to bis, split
        // into before von and from von on. An 'H' row lists an invoice marked paid in the period
        // together with all its standing payments. One invoice can return one row of each kind.
        e.setSql(QStringLiteral("select 'Z' as art, z.auftragID as id, "
                                "sum(case when z.buchungsDatum < :von then z.betragRappen else 0 end) as vorher, "
                                "sum(case when z.buchungsDatum >= :von then z.betragRappen else 0 end) as drin "
                                "from zahlungen z join auftraege a on a.auftragID = z.auftragID where ")
                 + rechnungenDesBenutzers() + QStringLiteral(" and ") + gueltigeZahlung()
                 + QStringLiteral(" and z.buchungsDatum <= :bis group by z.auftragID\n"
                                  "union all select 'H' as art, a.auftragID as id, ")
                 + bezahlt + QStringLiteral(" as vorher, 0 as drin from auftraege a where ") + rechnungenDesBenutzers()
                 + QStringLiteral(" and a.rechnungBezahlt = 1 and a.rechnungBezahltAm between :von and :bis"));
        binden(e, user, periode);
        e.open();
        QHash<qint64, Eingang> eingaenge;
        for (bool row = !e.eof(); row; row = e.next()) {
            // Both rows of one invoice fill the same Eingang, each row its own fields.
            Eingang &x = eingaenge[e.asInteger(QStringLiteral("id"))];
            if (e.asString(QStringLiteral("art")) == QLatin1String("H")) {
                x.vonHand = true;
                x.alle = ganzeZahl(e, QStringLiteral("vorher"));
            } else {
                x.vorher = ganzeZahl(e, QStringLiteral("vorher"));
                x.drin = ganzeZahl(e, QStringLiteral("drin"));
            }
        }
        e.close();

        // Takes invoices marked paid in the period or with a standing payment booked in it; the
        // parentheses that itemsSql adds keep this or inside the user filter.
        items.setSql(itemsSql(d, QStringLiteral("a.rechnungBezahlt = 1 and a.rechnungBezahltAm between :von and :bis "
                                                "or exists (select 1 from zahlungen z where z.auftragID = a.auftragID "
                                                "and ")
                                     + gueltigeZahlung() + QStringLiteral(" and z.buchungsDatum between :von and :bis)")));
        binden(items, user, periode);
        items.open();
        const QMap<qint64, BruttoProSatz> rechnungen = bruttoDerRechnungen(items);
        for (auto it = rechnungen.cbegin(); it != rechnungen.cend(); ++it) {
            qint64 total = 0;
            for (const auto &b : it.value())
                total += b.second.rappen();
            // An invoice with no receipt rows reads as an all-zero Eingang.
            const Eingang x = eingaenge.value(it.key());
            // Invoices whose gross is zero or negative are skipped, so anteilig never divides by a
            // zero or negative total.
            if (total <= 0)
                continue;
            // What stands beyond the invoice's total (fees, a surplus) is no supply.
            qint64 erhalten = qMax<qint64>(0, qMin(x.vorher + x.drin, total) - qMin(x.vorher, total));
            // For an invoice marked paid by hand, the part of the total that no standing payment
            // covers counts as received; total 1000 with 300 paid adds 700.
            if (x.vonHand)
                erhalten += qMax<qint64>(0, total - qMax<qint64>(x.alle, 0));
            // Both parts together never exceed the total.
            erhalten = qMin(erhalten, total);
            if (erhalten == 0)
                continue;
            addieren(summen, anteilig(it.value(), total, erhalten));
            // An invoice is counted only when something was received.
            ++a.rechnungen;
        }
    }
    // The highest rate first, as on the invoices.
    for (const mwst::SatzSumme &s : summen) {
        // QMap walks the rates in ascending order, so prepending puts the highest first: 0, 260,
        // 810 become 810, 260, 0.
        a.saetze.prepend(s);
        a.brutto += s.brutto;
        a.netto += s.netto;
        a.steuer += s.steuer;
    }
    return a;
}

QStringList mwstAbrechnungText(const MwstAbrechnung &a)
{
    QStringList l;
    l << QStringLiteral("MWST-Abrechnung %1 – %2, %3")
             .arg(csvDatei::datum(a.periode.von), csvDatei::datum(a.periode.bis), methodeText(a.methode));
    if (!a.firma.isEmpty())
        l << a.firma + (a.mwstNummer.isEmpty() ? QString() : QStringLiteral(", ") + a.mwstNummer);
    l << QStringLiteral("Rechnungen: %1").arg(a.rechnungen);
    l << QStringLiteral("Satz      %1%2%3").arg(QStringLiteral("Brutto").rightJustified(14),
                                                 QStringLiteral("Netto").rightJustified(14),
                                                 QStringLiteral("MWST").rightJustified(14));
    for (const mwst::SatzSumme &s : a.saetze)
        l << (mwst::satzText(s.satzHundertstel) + QStringLiteral(" %")).leftJustified(10) + betragText(s.brutto)
                 + betragText(s.netto) + betragText(s.steuer);
    l << QStringLiteral("Total     ") + betragText(a.brutto) + betragText(a.netto) + betragText(a.steuer);
    l << QStringLiteral("Ziffern der MWST-Abrechnung (effektive Methode):");
    for (const FormularZiffer &z : a.formular()) {
        QString zeile = z.ziffer.leftJustified(5) + z.text;
        if (!z.betrag.isZero() || !z.mitSteuer)
            zeile += QStringLiteral(": ") + z.betrag.display(0);
        if (z.mitSteuer)
            zeile += QStringLiteral(", Steuer ") + z.steuer.display(0);
        l << zeile;
    }
    return l;
}

QByteArray mwstAbrechnungCsv(const MwstAbrechnung &a)
{
    QList<QStringList> z{{QStringLiteral("Ziffer"), QStringLiteral("Bezeichnung"), QStringLiteral("Satz"),
                          QStringLiteral("Brutto"), QStringLiteral("Netto"), QStringLiteral("Steuer")}};
    for (const mwst::SatzSumme &s : a.saetze)
        z << QStringList{formularZifferFuerSatz(s.satzHundertstel),
                         QStringLiteral("Leistungen zu %1 %").arg(mwst::satzText(s.satzHundertstel)),
                         mwst::satzText(s.satzHundertstel), csvDatei::betrag(s.brutto), csvDatei::betrag(s.netto),
                         csvDatei::betrag(s.steuer)};
    z << QStringList{QString(), QStringLiteral("Total"), QString(), csvDatei::betrag(a.brutto),
                     csvDatei::betrag(a.netto), csvDatei::betrag(a.steuer)};
    for (const FormularZiffer &f : a.formular())
        if (f.ziffer == QLatin1String("200") || f.ziffer == QLatin1String("299") || f.ziffer == QLatin1String("399"))
            z << QStringList{f.ziffer, f.text, QString(), QString(), f.mitSteuer ? QString() : csvDatei::betrag(f.betrag),
                             f.mitSteuer ? csvDatei::betrag(f.steuer) : QString()};
    return csvDatei::text(z);
}

QByteArray mwstAbrechnungPdf(const MwstAbrechnung &a)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("MWST-Abrechnung"));
        QPainter p(&writer);
        // Converts millimetres to device units at 300 dpi; 20 mm gives int(20 * 300 / 25.4) = 236.
        const auto mm = [](double v) { return int(v * 300 / 25.4); };
        QFont titel(QStringLiteral("Helvetica"), 16, QFont::Bold);
        QFont normal(QStringLiteral("Helvetica"), 10);
        QFont fett(QStringLiteral("Helvetica"), 10, QFont::Bold);
        // y is the current baseline in millimetres from the top of the margin area; each line
        // moves it down before drawing.
        double y = 0;
        p.setFont(titel);
        p.drawText(QPoint(0, mm(y += 8)), QStringLiteral("MWST-Abrechnung"));
        p.setFont(normal);
        p.drawText(QPoint(0, mm(y += 8)), QStringLiteral("Zeitraum %1 – %2, %3")
                                               .arg(csvDatei::datum(a.periode.von), csvDatei::datum(a.periode.bis),
                                                    methodeText(a.methode)));
        if (!a.firma.isEmpty())
            p.drawText(QPoint(0, mm(y += 6)),
                       a.firma + (a.mwstNummer.isEmpty() ? QString() : QStringLiteral(", ") + a.mwstNummer));
        p.drawText(QPoint(0, mm(y += 6)), QStringLiteral("Rechnungen: %1").arg(a.rechnungen));

        const double spalten[] = {0, 40, 80, 120};
        // Draws one table row 6.5 mm below the previous one, in four 38 mm cells at 0, 40, 80 and
        // 120 mm; the first cell is left-aligned and the others right-aligned, and texts beyond
        // the fourth are dropped.
        const auto zeile = [&](const QStringList &texte, const QFont &f) {
            p.setFont(f);
            y += 6.5;
            for (int i = 0; i < texte.size() && i < 4; ++i) {
                const QRect r(mm(spalten[i]), mm(y - 5), mm(i == 0 ? 38 : 38), mm(6));
                p.drawText(r, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, texte[i]);
            }
        };
        y += 6;
        zeile({QStringLiteral("Satz"), QStringLiteral("Brutto CHF"), QStringLiteral("Netto CHF"),
               QStringLiteral("MWST CHF")},
              fett);
        for (const mwst::SatzSumme &s : a.saetze)
            zeile({mwst::satzText(s.satzHundertstel) + QStringLiteral(" %"), s.brutto.display(0), s.netto.display(0),
                   s.steuer.display(0)},
                  normal);
        zeile({QStringLiteral("Total"), a.brutto.display(0), a.netto.display(0), a.steuer.display(0)}, fett);

        y += 8;
        p.setFont(fett);
        p.drawText(QPoint(0, mm(y += 6)), QStringLiteral("Ziffern der MWST-Abrechnung (effektive Methode)"));
        p.setFont(normal);
        for (const FormularZiffer &f : a.formular()) {
            y += 6;
            p.drawText(QPoint(0, mm(y)), f.ziffer);
            p.drawText(QPoint(mm(15), mm(y)), f.text);
            const QRect betrag(mm(105), mm(y - 5), mm(30), mm(6));
            const QRect steuer(mm(135), mm(y - 5), mm(35), mm(6));
            // The same rule as the text form: no zero amount on tax lines, and the tax only on tax
            // lines.
            if (!f.mitSteuer || !f.betrag.isZero())
                p.drawText(betrag, Qt::AlignRight | Qt::AlignVCenter, f.betrag.display(0));
            if (f.mitSteuer)
                p.drawText(steuer, Qt::AlignRight | Qt::AlignVCenter, f.steuer.display(0));
        }
        y += 12;
        p.setFont(QFont(QStringLiteral("Helvetica"), 8));
        // 170 mm is the A4 width of 210 mm less the two 20 mm margins.
        p.drawText(QRect(0, mm(y), mm(170), mm(20)), Qt::TextWordWrap,
                   QStringLiteral("Beträge der Ziffern ohne MWST. Die Steuer ist die Summe der auf den Rechnungen "
                                  "ausgewiesenen Steuer je Satz (einmal je Rechnung und Satz gerundet)."));
    }
    buffer.close();
    // An empty buffer means the writer produced nothing; this is reported as an AppError instead
    // of returning empty bytes.
    if (pdf.isEmpty())
        throw AppError(QStringLiteral("Die MWST-Abrechnung konnte nicht als PDF erstellt werden."));
    return pdf;
}
