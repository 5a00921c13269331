#include "gui/ui/htmlHelper.h"

#include "core/appError.h"
#include "gui/ui/dbBinding.h"
#include "core/textUtils.h"
#include "gui/ui/widgetTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QWidget>

QString htmlSectionRowTemplate()
{
    return QStringLiteral("<tr><td colspan=\"3\"><p class=\"sectionText\"><b><u>:I1:</u></b></p></td></tr>"
                          "<tr><td colspan=\"3\"><hr></td></tr>");
}

QString htmlEditRowTemplate()
{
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
    return htmlRecordStyleSheet() +
           QStringLiteral("ul { display: block; list-style-type: square; margin-top: 1em; margin-left: 0; "
                          "margin-right: 0; padding-left: %1px; line-height: 110%; }\n")
               .arg(listPaddingLeft);
}

QString htmlEscape(const QString &text)
{
    return text.toHtmlEscaped();
}

namespace {

// The texts shared by the panel rows and the editor, for the kinds both know.
bool commonText(const QObject *control, QString &text)
{
    switch (controlKind(control)) {
    case FkControlKind::ComboBox:
        text = comboSelectedText(static_cast<const QComboBox *>(control));
        return true;
    case FkControlKind::ComboEdit:
        text = comboEditValueText(static_cast<const QComboBox *>(control));
        return true;
    case FkControlKind::CheckBox:
        text = checkBoxText(static_cast<const QAbstractButton *>(control));
        return true;
    case FkControlKind::Switch:
        text = switchText(static_cast<const QAbstractButton *>(control));
        return true;
    case FkControlKind::TimeEdit:
        text = timeText(static_cast<const QTimeEdit *>(control)->time());
        return true;
    case FkControlKind::DateEdit: {
        auto *d = static_cast<const QDateEdit *>(control);
        text = isDateEditEmpty(d) ? QString() : dateText(d->date());
        return true;
    }
    default:
        return false;
    }
}

QString replaceAll(QString text, const QString &placeholder, const QString &value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

QString fillControlRow(const QString &tmpl, const QObject *control, const QString &lineBreak,
                       const QStringList &texts)
{
    if (!isRowShown(control))
        return QString();
    QString out = replaceAll(tmpl, QStringLiteral(":I1:"), htmlDisplayText(control, lineBreak));
    static const QString placeholders[] = {QStringLiteral(":I2:"), QStringLiteral(":I3:"), QStringLiteral(":I4:")};
    for (qsizetype i = 0; i < texts.size() && i < 3; ++i)
        out = replaceAll(out, placeholders[i], htmlEscape(texts[i]));
    return out;
}

} // namespace

QString mkHtmlGetText(const QObject *control)
{
    QString text;
    if (commonText(control, text))
        return text;
    switch (controlKind(control)) {
    case FkControlKind::Edit:
        return static_cast<const QLineEdit *>(control)->text();
    case FkControlKind::Label:
        return static_cast<const QLabel *>(control)->text();
    default:
        throw AppError(QStringLiteral("Funktion mkHtmlGetText: '") + (control ? control->objectName() : QString()) +
                       QStringLiteral("' Class Typ für Text nicht gefunden"));
    }
}

QString htmlDisplayText(const QObject *control, const QString &lineBreak)
{
    QString text;
    if (commonText(control, text))
        return htmlEscape(text);
    switch (controlKind(control)) {
    case FkControlKind::Edit: {
        auto *e = static_cast<const QLineEdit *>(control);
        if (e->echoMode() != QLineEdit::Normal)
            return QStringLiteral("******");
        return htmlEscape(e->text());
    }
    case FkControlKind::Memo: {
        // The memo gives "\n"; texts from elsewhere may carry the session's CR LF.
        text = htmlEscape(boundValueText(control));
        if (!lineBreak.isEmpty())
            text.replace(lineBreak, QStringLiteral("<br>"));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return text;
    }
    default:
        return QString();
    }
}

bool isRowShown(const QObject *control)
{
    const QWidget *w = control && control->isWidgetType() ? static_cast<const QWidget *>(control) : nullptr;
    const QWidget *parent = w ? w->parentWidget() : nullptr;
    if (!parent)
        return true;
    const QString name = parent->objectName();
    const bool panel = name.endsWith(QLatin1String("_PNL")) || name.endsWith(QLatin1String("_LBI")) ||
                       name.endsWith(QLatin1String("_LI"));
    return panel ? !parent->isHidden() : true;
}

QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak)
{
    return fillControlRow(tmpl, control, lineBreak, {});
}

QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak, const QString &i2)
{
    return fillControlRow(tmpl, control, lineBreak, {i2});
}

QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak, const QString &i2,
                        const QString &i3)
{
    return fillControlRow(tmpl, control, lineBreak, {i2, i3});
}

QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak, const QString &i2,
                        const QString &i3, const QString &i4)
{
    return fillControlRow(tmpl, control, lineBreak, {i2, i3, i4});
}

QString fillTemplate(const QString &tmpl, const QString &i1)
{
    return replaceAll(tmpl, QStringLiteral(":I1:"), i1);
}

QString fillTemplate(const QString &tmpl, const QString &i1, const QString &i2)
{
    return replaceAll(fillTemplate(tmpl, i1), QStringLiteral(":I2:"), i2);
}

QString fillTemplate(const QString &tmpl, const QString &i1, const QString &i2, const QString &i3)
{
    return replaceAll(fillTemplate(tmpl, i1, i2), QStringLiteral(":I3:"), i3);
}

QString recordPanelHtml(QObject *container, const QString &sectionTitle, const QList<int> &felder,
                        const QList<int> &readOnlyFelder, const QString &createdStamp, const QString &lineBreak)
{
    QString rows = fillTemplate(htmlSectionRowTemplate(), htmlEscape(sectionTitle));
    for (int n : felder) {
        QObject *control = FMX_ObjectByTag(container, 1000 + n);
        const QString caption = FMX_TextByTag(container, n);
        if (readOnlyFelder.contains(n))
            rows += htmlFromControl(htmlReadOnlyRowTemplate(), control, lineBreak, caption);
        else
            rows += htmlFromControl(htmlEditRowTemplate(), control, lineBreak, caption, QString::number(n),
                                    htmlEditIcon());
    }
    return fillTemplate(htmlPanelPageTemplate(), htmlEscape(createdStamp), rows);
}

void requestFeldEdit(const Tlokal_settings &ls, QObject *container, int feld, const TeditPartCallBack &antwort,
                     const QString &titel1, const QString &titel2)
{
    const QString caption = FMX_TextByTag(container, feld);
    QObject *control = FMX_ObjectByTag(container, 1000 + feld);
    if (!ls.editCall)
        throw AppError(QStringLiteral("Kein Editor für das Feld '") + caption + QStringLiteral("' vorhanden"));
    ls.editCall(caption, control, antwort, feld, titel1, titel2);
}

void applyFeldAnswer(QObject *container, QObject *editorControl, int feld)
{
    moveValue(FMX_ObjectByTag(container, 1000 + feld), editorControl);
}
