#pragma once

#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QLineEdit;
class QListView;
class QObject;
class QPushButton;
class QWidget;

// Building blocks shared by the customers and the tools screen, so both look and behave
// alike: icon buttons with German names, captions that label their control for assistive
// technology, the list page's search box and the status labels.
namespace kundenToolsWidgets {

// An icon-only button; the text is its tooltip and accessible name.
QPushButton *iconButton(QWidget *parent, const QString &name, int icon, const QString &text);
// A button with icon and caption.
QPushButton *textButton(QWidget *parent, const QString &name, int icon, const QString &text);

// The caption above a bound control: tag n, buddy of the control; the control gets the
// caption as accessible name and tag 1000 + n.
QLabel *fieldCaption(QWidget *parent, QWidget *control, int feld, const QString &title);
// A heading line of a form panel.
QLabel *sectionTitle(QWidget *parent, const QString &name, const QString &text);
QLabel *statusLabel(QWidget *parent, const QString &name);
QLabel *pageHeading(QWidget *parent, const QString &name);

// The search box above a list view: filters it while typing.
QLineEdit *searchBox(QWidget *parent, const QString &name, QListView *list);
// Enter on a list row acts as a click on it.
void clickOnEnter(QListView *list);
// The look of a list view (white card with dividers), rows with up to detailLines
// lines of detail text.
void styleList(QListView *list, const QString &accessibleName, int detailLines);

// A bar at the foot of a page.
QWidget *bottomBar(QWidget *parent, const QString &name);

// Calls fn on a mouse release over the widget (its viewport for memos); used for the
// form-mode "click opens the editor" switch of the screens.
void onClick(QWidget *control, std::function<void()> fn);

// The record page for the HTML panel: the text view lays out a table by the widths of
// its cells, not by <col> elements, so the cells get the page's column widths.
QString withCellWidths(const QString &html);

// The style sheet of a screen frame.
QString screenStyleSheet();

} // namespace kundenToolsWidgets
