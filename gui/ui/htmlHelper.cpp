/*
 * Turns the values of form controls into escaped HTML rows for the record panels, and ties each
 * row's edit link to its control through tag numbers. commonText covers the kinds that both the
 * plain-text path and the HTML path know. fillControlRow puts the display text and up to three
 * caller texts into a row template. recordPanelHtml runs it once per field number. requestFeldEdit
 * and applyFeldAnswer use the same rule (caption tag n, control tag 1000 + n) for the editor's
 * round trip.
 */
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

namespace {

// The texts shared by the panel rows and the editor, for the kinds both know.
bool commonText(const QObject *control, QString &text)
{
    // Answers false for kinds it does not know, so each caller can add its own; for example the
    // edit box, which mkHtmlGetText gives plainly and htmlDisplayText masks.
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
        // A date edit marked empty gives an empty text rather than the date it holds.
        text = isDateEditEmpty(d) ? QString() : dateText(d->date());
        return true;
    }
    default:
        return false;
    }
}

QString replaceAll(QString text, const QString &placeholder, const QString &value)
{
    // Works on a copy. The match ignores case, so ':i2:' is filled as well as ':I2:'.
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

QString fillControlRow(const QString &tmpl, const QObject *control, const QString &lineBreak,
                       const QStringList &texts)
{
    // A hidden row vanishes entirely instead of leaving an empty row.
    if (!isRowShown(control))
        return QString();
    // :I1: gets the display text, which htmlDisplayText has already escaped; the caller texts are
    // escaped here, and any text past the third is ignored.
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
    // Unlike htmlDisplayText, a password edit gives its real text here.
    switch (controlKind(control)) {
    case FkControlKind::Edit:
        return static_cast<const QLineEdit *>(control)->text();
    case FkControlKind::Label:
        return static_cast<const QLabel *>(control)->text();
    default:
        // Every other kind, memo included, raises an AppError naming the control's object name.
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
    // Uses the parent's own hidden flag, not isVisible, so a panel inside a hidden page still
    // counts as shown. A null control, a non-widget or a widget without a parent counts as shown.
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

QString recordPanelHtml(QObject *container, const QString &sectionTitle, const QList<int> &felder,
                        const QList<int> &readOnlyFelder, const QString &createdStamp, const QString &lineBreak)
{
    QString rows = fillTemplate(htmlSectionRowTemplate(), htmlEscape(sectionTitle));
    for (int n : felder) {
        // Field 7, for example, reads the control tagged 1007 and the caption label tagged 7.
        QObject *control = FMX_ObjectByTag(container, 1000 + n);
        const QString caption = FMX_TextByTag(container, n);
        // Read-only rows get only the caption. Edit rows also get the field number, which the edit
        // link carries, and the edit icon.
        if (readOnlyFelder.contains(n))
            rows += htmlFromControl(htmlReadOnlyRowTemplate(), control, lineBreak, caption);
        else
            rows += htmlFromControl(htmlEditRowTemplate(), control, lineBreak, caption, QString::number(n),
                                    htmlEditIcon());
    }
    // The stamp is escaped; the rows are already HTML and go in as they are.
    return fillTemplate(htmlPanelPageTemplate(), htmlEscape(createdStamp), rows);
}

void requestFeldEdit(const Tlokal_settings &ls, QObject *container, int feld, const TeditPartCallBack &antwort,
                     const QString &titel1, const QString &titel2)
{
    // Both lookups run before the editor check, so a missing tag raises its lookup error even when
    // there is no editor.
    const QString caption = FMX_TextByTag(container, feld);
    QObject *control = FMX_ObjectByTag(container, 1000 + feld);
    if (!ls.editCall)
        throw AppError(QStringLiteral("Kein Editor für das Feld '") + caption + QStringLiteral("' vorhanden"));
    ls.editCall(caption, control, antwort, feld, titel1, titel2);
}

void applyFeldAnswer(QObject *container, QObject *editorControl, int feld)
{
    // Finds the field's control by the same 1000 + n rule that requestFeldEdit used, so the answer
    // reaches the control that was offered for editing.
    moveValue(FMX_ObjectByTag(container, 1000 + feld), editorControl);
}
