#pragma once

#include "core/htmlVorlagen.h"
#include "data/lokalSettings.h"

#include <QList>
#include <QString>

class QObject;

// Detail panels of the record screens: rows filled from controls (templates and style
// sheets in core/htmlVorlagen.h), and the link from a row's edit icon (<a feld="n">) to
// the control with tag 1000 + n.

// The plain text of a control's value (combo box, combo edit, check box, switch, time
// edit, date edit, edit unmasked, label); AppError for other kinds.
QString mkHtmlGetText(const QObject *control);
// The value as it goes into a row, already HTML: escaped, a masked edit as "******",
// memo lines joined by "<br>", other kinds empty.
QString htmlDisplayText(const QObject *control, const QString &lineBreak);
// False when the control sits directly in a panel or list-box item (parent's object name
// ending in "_PNL", "_LBI" or "_LI") whose own visibility flag is off.
bool isRowShown(const QObject *control);

// The template with ":I1:" = the control's display text, then :I2:, :I3:, :I4: as given
// (plain texts, escaped here); the forms with fewer texts leave the later placeholders.
// Empty when the row is not shown.
QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak);
QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak, const QString &i2);
QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak, const QString &i2,
                        const QString &i3);
QString htmlFromControl(const QString &tmpl, const QObject *control, const QString &lineBreak, const QString &i2,
                        const QString &i3, const QString &i4);

// The whole record panel: the section row, then one row per field number in the given
// order (control tag 1000 + n, caption tag n; read-only fields without an edit link),
// in the page with the creation stamp. Missing tags raise the lookup errors.
QString recordPanelHtml(QObject *container, const QString &sectionTitle, const QList<int> &felder,
                        const QList<int> &readOnlyFelder, const QString &createdStamp,
                        const QString &lineBreak = QStringLiteral("\r\n"));

// A click on the edit link of field n: asks the session's editor for the control with
// tag 1000 + n, captioned by the label with tag n.
void requestFeldEdit(const Tlokal_settings &ls, QObject *container, int feld, const TeditPartCallBack &antwort,
                     const QString &titel1 = QString(), const QString &titel2 = QString());
// The editor's answer: copies the editor control's value into the control with tag
// 1000 + n below the container.
void applyFeldAnswer(QObject *container, QObject *editorControl, int feld);
