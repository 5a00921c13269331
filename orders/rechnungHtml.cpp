#include "orders/rechnungHtml.h"

namespace {

// The markup is kept as the stored invoices have always had it, quirks included.
const char kTemplate[] =
    "<body><p class=\"adr\">:MANDANTADRESSE:</p><p class=\"adr1\">:KUNDENADRESSE:<br><br><br><br>:ORT: "
    ":DATUM:</p><p class=\"rech\">:BETREF:</p><p class=\"txt\">:ANREDETEXT:</p><p "
    "class=\"bank\"><u>Bankverbindung</u><br>:BANK:</p><table><tr><td class=\"tarbWer\"><i>Wer</i></td><td "
    "class=\"tarbHh\"><i>Menge</i></td><td class=\"tarbCHFHh\"><i>CHF/Stunde</i></td><td "
    "class=\"tarbCHF\"><i>Betrag</i></td></tr><tr colspan=\"4\"> <td><hr></td/</tr>:TOOLS:<tr><td "
    "colspan=\"4\" class=\"tarbWer\"><br><br><br><br>:ENDTEXT:<br><br>:GRUSSTEXT:</td></tr></table></body>";

const char kMaterialHead[] = "<tr><td colspane=\"4\" class=\"tarbWer\"><br><u>Material/Anderes</u></td></tr>";
const char kStaffHead[] = "<tr><td colspane=\"4\" class=\"tarbWer\"><u>Mitarbeiter</u></td></tr>";
const char kTotalRow[] =
    "<tr><td colspane=\"4\" class=\"tarbWer\"><br/><br/><br/></td></tr><tr><td "
    "class=\"tarbWer\"><b>Rechnungstotal<b></td><td class=\"tarbHh\"></td><td class=\"tarbCHFHh\"></td><td "
    "class=\"tarbCHF\"><b>:TOTAL:<b></td></tr>";

QString itemRow(const RechnungItem &item)
{
    return QStringLiteral("<tr><td class=\"tarbWer\">") + item.name.toHtmlEscaped()
           + QStringLiteral("</td><td class=\"tarbHh\">") + item.mengeText().toHtmlEscaped()
           + QStringLiteral("</td><td class=\"tarbCHFHh\">") + item.preisProEinheit.display(0).toHtmlEscaped()
           + QStringLiteral("</td><td class=\"tarbCHF\">") + item.total.display(0).toHtmlEscaped()
           + QStringLiteral("</td></tr>");
}

void replaceAll(QString &text, const char *placeholder, const QString &value)
{
    text.replace(QLatin1String(placeholder), value, Qt::CaseInsensitive);
}

} // namespace

QString generateHTMLRechnung(const generateRec &rec, const QList<RechnungItem> &items)
{
    QString staff;
    QString material;
    for (const RechnungItem &item : items)
        (item.istMitarbeiter ? staff : material) += itemRow(item);
    QString tools;
    if (!staff.isEmpty())
        tools += QLatin1String(kStaffHead) + staff;
    if (!material.isEmpty())
        tools += QLatin1String(kMaterialHead) + material;
    QString totalRow = QLatin1String(kTotalRow);
    replaceAll(totalRow, ":TOTAL:", rec.total.toHtmlEscaped());
    tools += totalRow;

    QString html = QLatin1String(kTemplate);
    replaceAll(html, ":MANDANTADRESSE:", rec.Mandant);
    replaceAll(html, ":DATUM:", rec.rechnungsDatum.toHtmlEscaped());
    replaceAll(html, ":KUNDENADRESSE:", rec.kunde);
    replaceAll(html, ":BETREF:", QStringLiteral("Auftrag vom ") + rec.erledigtDatum.toHtmlEscaped());
    replaceAll(html, ":ANREDETEXT:", rec.anredeText);
    replaceAll(html, ":ENDTEXT:", rec.rechnungEndText);
    replaceAll(html, ":GRUSSTEXT:", rec.grussText);
    replaceAll(html, ":ORT:", rec.anschriftOrt.toHtmlEscaped());
    replaceAll(html, ":BANK:", rec.zahlInfo);
    replaceAll(html, ":TOOLS:", tools);
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    return html;
}

QString rechnungStyleSheet()
{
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
