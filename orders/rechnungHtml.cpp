/*
 * Builds an invoice's HTML document by filling fixed markup templates whose placeholders are
 * written between colons, and supplies the style sheet that places its blocks on the page.
 * generateHTMLRechnung is the entry point: it gathers the fixed texts in the customer's language,
 * builds the item, VAT, total and payment-term rows into one block, then fills the outer template
 * with addresses, subject, greeting texts and that block. Line breaks stored as CRLF become HTML
 * breaks only after filling, and the result is passed through printableText last.
 */
#include "orders/rechnungHtml.h"

#include "core/mwst.h"
#include "core/textUtils.h"
#include "orders/rechnungMwst.h"
#include "doctexts/docTexts.h"

#include <QHash>

namespace {

// Looks a source text up in the "Rechnung" context of the document's language and escapes it for
// HTML; QT_TRANSLATE_NOOP only marks the source so Qt's translation tools collect it.
#define RT(t, source) (t).text("Rechnung", QT_TRANSLATE_NOOP("Rechnung", source)).toHtmlEscaped()

// The markup is kept as the stored invoices have always had it, quirks included.
const char kTemplate[] =
    "<body><p class=\"adr\">:MANDANTADRESSE:</p><p class=\"adr1\">:KUNDENADRESSE:<br><br><br><br>:ORT: "
    ":DATUM:</p><p class=\"rech\">:BETREF:</p><p class=\"txt\">:ANREDETEXT:</p><p "
    "class=\"bank\"><u>:TXBANK:</u><br>:BANK:</p><table><tr><td class=\"tarbWer\"><i>:TXWER:</i></td><td "
    "class=\"tarbHh\"><i>:TXMENGE:</i></td><td class=\"tarbCHFHh\"><i>:TXPREIS:</i></td><td "
    "class=\"tarbCHF\"><i>:TXBETRAG:</i></td></tr><tr colspan=\"4\"> <td><hr></td/</tr>:TOOLS:<tr><td "
    "colspan=\"4\" class=\"tarbWer\"><br><br><br><br>:ENDTEXT:<br><br>:GRUSSTEXT:</td></tr></table></body>";

// Heading rows for the two item groups, filled from the fixed texts like the other templates.
const char kMaterialHead[] = "<tr><td colspane=\"4\" class=\"tarbWer\"><br><u>:TXMATERIAL:</u></td></tr>";
const char kStaffHead[] = "<tr><td colspane=\"4\" class=\"tarbWer\"><u>:TXSTAFF:</u></td></tr>";
// Closes the item table with the invoice total; needs both TXTOTAL and TOTAL in the values it is
// filled with.
const char kTotalRow[] =
    "<tr><td colspane=\"4\" class=\"tarbWer\"><br/><br/><br/></td></tr><tr><td "
    "class=\"tarbWer\"><b>:TXTOTAL:<b></td><td class=\"tarbHh\"></td><td class=\"tarbCHFHh\"></td><td "
    "class=\"tarbCHF\"><b>:TOTAL:<b></td></tr>";

// One table row per item: name, quantity text, unit price and line total, each escaped so item
// text cannot alter the markup.
QString itemRow(const RechnungItem &item)
{
    return QStringLiteral("<tr><td class=\"tarbWer\">") + item.name.toHtmlEscaped()
           + QStringLiteral("</td><td class=\"tarbHh\">") + item.mengeText().toHtmlEscaped()
           + QStringLiteral("</td><td class=\"tarbCHFHh\">") + item.preisProEinheit.display(0).toHtmlEscaped()
           + QStringLiteral("</td><td class=\"tarbCHF\">") + item.total.display(0).toHtmlEscaped()
           + QStringLiteral("</td></tr>");
}

// Heading of the VAT block, above one row per rate with net amount and tax.
const char kMwstHead[] =
    "<tr><td class=\"tarbWer\"><br><u>:TXMWSTHEAD:</u></td><td class=\"tarbHh\"></td><td "
    "class=\"tarbCHFHh\"><br><i>:TXNETTO:</i></td><td class=\"tarbCHF\"><br><i>:TXMWST:</i></td></tr>";

// The fixed texts of the template in the customer's language, HTML-escaped.
QHash<QString, QString> festeTexte(const DocTexts &t)
{
    // Keys are the placeholder names without the colons; every value is already escaped, so
    // callers insert them unchanged.
    return {
        {QStringLiteral("TXBANK"), RT(t, "Bankverbindung")},
        {QStringLiteral("TXWER"), RT(t, "Wer")},
        {QStringLiteral("TXMENGE"), RT(t, "Menge")},
        {QStringLiteral("TXPREIS"), RT(t, "CHF/Stunde")},
        {QStringLiteral("TXBETRAG"), RT(t, "Betrag")},
        {QStringLiteral("TXMATERIAL"), RT(t, "Material/Anderes")},
        {QStringLiteral("TXSTAFF"), RT(t, "Mitarbeiter")},
        {QStringLiteral("TXTOTAL"), RT(t, "Rechnungstotal")},
        {QStringLiteral("TXNETTO"), RT(t, "Netto")},
        {QStringLiteral("TXMWSTHEAD"), RT(t, "Mehrwertsteuer")},
        {QStringLiteral("TXMWST"), RT(t, "MWST")},
    };
}

QString mwstRows(const generateRec &rec, const QList<RechnungItem> &items, const QHash<QString, QString> &texte)
{
    // Companies that are not VAT-liable get no VAT block at all.
    if (!rec.mwstPflicht)
        return QString();
    QString rows = fillTemplate(QLatin1String(kMwstHead), texte);
    // Rates come from mwstAufstellung over the same items the table lists; the rate label reuses
    // the escaped "MWST" text.
    for (const MwstZeile &z : mwstAufstellung(items))
        rows += QStringLiteral("<tr><td class=\"tarbWer\">") + texte.value(QStringLiteral("TXMWST")) + QLatin1Char(' ') + mwst::satzText(z.satzHundertstel)
                + QStringLiteral(" %</td><td class=\"tarbHh\"></td><td class=\"tarbCHFHh\">") + z.netto.display(0)
                + QStringLiteral("</td><td class=\"tarbCHF\">") + z.steuer.display(0) + QStringLiteral("</td></tr>");
    return rows;
}

} // namespace

// Public wrapper so other documents fill templates by the same placeholder rule.
QString fillTemplate(const QString &templ, const QHash<QString, QString> &values)
{
    return fillPlaceholders(templ, values);
}

namespace {

// The subject block: the invoice number as the PDF title shows it, the order's date and
// the date or period of the supply that a VAT invoice must name.
QString betreff(const generateRec &rec, const DocTexts &t)
{
    QString text;
    // The number appears only for numbered invoices that already have a stored number; otherwise
    // the subject starts with the order date.
    if (rec.rechnungNummerieren && !rec.rechnungsNummerGespeichert.isEmpty())
        text = QStringLiteral("<b>") + RT(t, "Rechnung Nr:") + QStringLiteral("</b> ") + rec.rechnungsNummerGespeichert.toHtmlEscaped()
               + QStringLiteral(" – ");
    text += RT(t, "Auftrag vom") + QLatin1Char(' ') + rec.erledigtDatum.toHtmlEscaped();
    // The supply date or period goes on its own line under the order date, and only when at least
    // one item carries a day.
    if (!rec.leistungsZeile.isEmpty())
        text += QStringLiteral("<br>") + rec.leistungsZeile.toHtmlEscaped();
    return text;
}

} // namespace

QString generateHTMLRechnung(const generateRec &rec, const QList<RechnungItem> &items)
{
    const DocTexts t(rec.sprache);
    const QHash<QString, QString> texte = festeTexte(t);
    QString staff;
    QString material;
    // Staff rows collect apart from material rows, so staff always print first whatever the item
    // order; within each group the order of items is kept.
    for (const RechnungItem &item : items)
        (item.istMitarbeiter ? staff : material) += itemRow(item);
    QString tools;
    if (!staff.isEmpty())
        tools += fillTemplate(QLatin1String(kStaffHead), texte) + staff;
    if (!material.isEmpty())
        tools += fillTemplate(QLatin1String(kMaterialHead), texte) + material;
    tools += mwstRows(rec, items, texte);
    // A copy of the fixed texts with TOTAL added, since the total row needs both kinds of value.
    QHash<QString, QString> totalWerte = texte;
    totalWerte.insert(QStringLiteral("TOTAL"), rec.total.toHtmlEscaped());
    tools += fillTemplate(QLatin1String(kTotalRow), totalWerte);
    // Appended after the total row only when zahlbarBisText yields text, e.g. an offer without a
    // due date gets no such row.
    const QString zahlbarBis = zahlbarBisText(rec);
    if (!zahlbarBis.isEmpty())
        tools += QStringLiteral("<tr><td colspan=\"4\" class=\"tarbWer\"><b>") + zahlbarBis.toHtmlEscaped()
                 + QStringLiteral("</b></td></tr>");

    // The VAT number follows the company address in the address block, separated by a break.
    QString mandant = rec.Mandant;
    if (rec.mwstPflicht && !rec.mwstNummer.isEmpty())
        mandant += QStringLiteral("<br/>") + RT(t, "MWST-Nr.:") + QLatin1Char(' ') + printableText(rec.mwstNummer).toHtmlEscaped();
    QHash<QString, QString> values{
        {QStringLiteral("MANDANTADRESSE"), mandant},
        {QStringLiteral("DATUM"), rec.rechnungsDatum.toHtmlEscaped()},
        {QStringLiteral("KUNDENADRESSE"), rec.kunde},
        {QStringLiteral("BETREF"), betreff(rec, t)},
        {QStringLiteral("ANREDETEXT"), rec.anredeText},
        {QStringLiteral("ENDTEXT"), rec.rechnungEndText},
        {QStringLiteral("GRUSSTEXT"), rec.grussText},
        {QStringLiteral("ORT"), rec.anschriftOrt.toHtmlEscaped()},
        {QStringLiteral("BANK"), rec.zahlInfo},
        {QStringLiteral("TOOLS"), tools},
    };
    // Adds the fixed texts, so the outer template's own headings such as TXBANK and TXBETRAG are
    // filled in the same pass.
    values.insert(texte);
    QString html = fillTemplate(QLatin1String(kTemplate), values);
    // Done after filling so CRLF line ends inside addresses and texts turn into breaks wherever
    // they came from.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    // The template holds no bidi controls; none of the values may bring one in.
    return printableText(html);
}

QString rechnungStyleSheet()
{
    // A 21 × 29 cm page without margins; each block is placed absolutely, the address of the
    // company at the top left, the customer's further right and lower, the table from 11 cm down
    // and the bank block at 25 cm.
    return QStringLiteral(
        "@page { size: 21cm 29cm; margin: 0; }\n"
        "body { width: 21cm; height: 29cm; margin: 0; font-family: Arial, Helvetica, sans-serif; }\n"
        ".adr { position: absolute; top: 2cm; left: 2cm; width: 8cm; margin: 0; padding: 0; }\n"
        ".adr1 { position: absolute; top: 4cm; left: 12cm; width: 8cm; margin: 0; padding: 0; }\n"
        ".rech { position: absolute; top: 8cm; left: 2cm; margin: 0; padding: 0; }\n"
        ".txt { position: absolute; top: 9.5cm; left: 2cm; width: 18cm; margin: 0; padding: 0; }\n"
        ".bank { position: absolute; top: 25cm; left: 2cm; margin: 0; padding: .6em; text-align: left; }\n"
        "table { position: absolute; top: 11cm; left: 2cm; width: 18cm; border: none; }\n"
        "td { width: 5cm; }\n"
        ".tarbWer { width: 10cm; float: left; }\n"
        ".tarbHh { width: 1.5cm; float: left; text-align: center; }\n"
        ".tarbCHFHh { width: 3cm; float: left; text-align: right; }\n"
        ".tarbCHF { width: 3cm; float: left; text-align: right; }\n");
}
