#pragma once

#include <QString>

// The HTML of the detail and help panels, without widgets: row templates with the
// placeholders ":I1:" .. ":I4:" (replaced in that order, every occurrence, ignoring case),
// the style sheets, escaping and filling.

QString htmlSectionRowTemplate();  // :I1: section title
QString htmlEditRowTemplate();     // :i1: value, :I2: caption, :I3: field number, :I4: icon
QString htmlReadOnlyRowTemplate(); // :i1: value, :I2: caption
QString htmlPairRowTemplate();     // :I1: "caption / caption", :i2: "value / value"
QString htmlPanelPageTemplate();   // :I2: rows, :I1: creation stamp
QString htmlSettingsRowTemplate(); // :I1: heading, :I2: text
QString htmlBodyTemplate();        // :I1: content
// The icon of the editable rows: index 3 ("edit32") of the icon list.
QString htmlEditIcon();

QString htmlRecordStyleSheet();
// The same sheet with the list rule of the help panels.
QString htmlHelpStyleSheet(int listPaddingLeft = 20);

// Text as HTML character data / attribute value ("&", "<", ">", '"' escaped).
QString htmlEscape(const QString &text);

// Plain replacement, texts inserted as they are (they may be HTML): escape user texts
// with htmlEscape first.
QString fillTemplate(const QString &tmpl, const QString &i1);
QString fillTemplate(const QString &tmpl, const QString &i1, const QString &i2);
QString fillTemplate(const QString &tmpl, const QString &i1, const QString &i2, const QString &i3);
