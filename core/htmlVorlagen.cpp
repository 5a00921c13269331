/*
 * Builds the HTML of the detail and help panels from fixed strings. Each row function returns a
 * fragment with ":I1:"-style placeholders, and fillTemplate fills them through replaceAll. The
 * page template then takes the finished rows as its :I2: value, and one of the two style sheets is
 * shown with it. No function keeps state, and every call returns a new string.
 */
#include "core/htmlVorlagen.h"

namespace {

// Works on its own copy of text. The case-insensitive match lets the ":I1:" and ":I2:" passes also
// fill the lower-case ":i1:" and ":i2:" used in the row templates.
QString replaceAll(QString text, const QString &placeholder, const QString &value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

} // namespace

QString htmlSectionRowTemplate()
{
    return QStringLiteral("<tr><td colspan=\"3\"><p class=\"sectionText\"><b><u>:I1:</u></b></p></td></tr>"
                          "<tr><td colspan=\"3\"><hr></td></tr>");
}

QString htmlEditRowTemplate()
{
    // Three cells per value row (blank indent, value, icon link), matching the three col widths of
    // htmlPanelPageTemplate. The link's feld and text attributes carry the field number and the
    // caption.
    return QStringLiteral("<tr><td colspan=\"3\"><p class=\"editUeberschrift\"><u>:I2:</u></p></td></tr>"
                          "<tr><td>&nbsp;</td><td><p class=\"editText\">:i1:</p></td>"
                          "<td><p class=\"icon\"><a feld=\":I3:\" text=\":I2:\"><img src=\":I4:\"></a></p></td></tr>"
                          "<tr><td colspan=\"3\"><hr></td></tr>");
}

QString htmlReadOnlyRowTemplate()
{
    return QStringLiteral("<tr><td colspan=\"3\"><p class=\"editUeberschrift\"><u>:I2:</u></p></td></tr>"
                          "<tr><td>&nbsp;</td><td colspan=\"2\"><p class=\"editText\">:i1:</p></td></tr>"
                          "<tr><td colspan=\"3\"><hr></td></tr>");
}

QString htmlPairRowTemplate()
{
    return QStringLiteral("<tr><td colspan=\"3\"><p class=\"editUeberschrift\"><u>:I1:</u></p></td></tr>"
                          "<tr><td>&nbsp;</td><td colspan=\"2\"><p class=\"editText\">:i2:</p></td></tr>"
                          "<tr><td colspan=\"3\"><hr></td></tr>");
}

QString htmlPanelPageTemplate()
{
    // The widths 3%, 87% and 10% line up with the indent, value and icon cells of the rows.
    // Full-width rows span all three with colspan 3.
    return QStringLiteral("<body><table width=\"100%\"><col style=\"width:3%\"><col style=\"width:87%\">"
                          "<col style=\"width:10%\">:I2:</table>"
                          "<p class=\"schmalRechts\">&nbsp;Erstellt am :I1:</p></body>");
}

QString htmlSettingsRowTemplate()
{
    return QStringLiteral("<p><u>:I1:</u><br>:I2:<hr></p>");
}

QString htmlBodyTemplate()
{
    return QStringLiteral("<body>:I1:</body>");
}

QString htmlEditIcon()
{
    return QStringLiteral("3");
}

QString htmlRecordStyleSheet()
{
    return QStringLiteral(
        "body { background-color: #F0F0F0; font-family: Arial, Helvetica, sans-serif; margin: 0.5em; }\n"
        "p.schmalRechts { font-size: 70%; text-align: right; margin-top: 0px; margin-bottom: 0px; color: black; }\n"
        "p.sectionText { font-size: 100%; text-align: center; font-style: italic; margin-top: 0em; "
        "margin-bottom: 0px; color: grey; }\n"
        "p.editUeberschrift { font-size: 80%; text-align: left; font-style: italic; margin-top: 0em; "
        "margin-bottom: 0px; color: grey; }\n"
        "p.editText { font-size: 100%; text-align: left; margin-top: 0px; margin-bottom: 0px; color: black; }\n"
        "hr { margin: 0px; color: black; }\n"
        "p.icon { margin: 0px; padding-top: 0px; padding-right: 0px; padding-bottom: 0px; padding-left: 0px; "
        "text-align: right; vertical-align: top; }\n"
        "img { width: 24px; height: 24px; }\n");
}

QString htmlHelpStyleSheet(int listPaddingLeft)
{
    // The .arg call binds to the appended list rule before the concatenation. The percent signs of
    // the record sheet (70%, 100%) are therefore never scanned for %1. With the default 20 the
    // rule reads "padding-left: 20px".
    return htmlRecordStyleSheet() +
           QStringLiteral("ul { display: block; list-style-type: square; margin-top: 1em; margin-left: 0; "
                          "margin-right: 0; padding-left: %1px; line-height: 110%; }\n")
               .arg(listPaddingLeft);
}

QString htmlEscape(const QString &text)
{
    return text.toHtmlEscaped();
}

QString fillTemplate(const QString &tmpl, const QString &i1)
{
    return replaceAll(tmpl, QStringLiteral(":I1:"), i1);
}

// Each overload first calls the next smaller one, so placeholders are filled in rising order. For
// htmlReadOnlyRowTemplate with (value, caption), the :I1: pass puts the value into ":i1:" and the
// :I2: pass puts the caption into ":I2:".
QString fillTemplate(const QString &tmpl, const QString &i1, const QString &i2)
{
    return replaceAll(fillTemplate(tmpl, i1), QStringLiteral(":I2:"), i2);
}

QString fillTemplate(const QString &tmpl, const QString &i1, const QString &i2, const QString &i3)
{
    return replaceAll(fillTemplate(tmpl, i1, i2), QStringLiteral(":I3:"), i3);
}
