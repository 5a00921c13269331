#pragma once

#include <QList>
#include <QString>

#include <functional>

class DbQuery;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListView;
class QObject;
class QPushButton;
class QWidget;
class Tlokal_settings;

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
// Empties the record's controls (named "DBN_…") below container for a new record: texts
// empty, switches off, combo boxes without a choice. Captions and labels stay.
void leereDatensatz(QWidget *container);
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

// Lays out a list page: the search box and the buttons above the list, the status label
// in the bar at the foot; tab order search box, list, buttons.
void layoutListPage(QWidget *page, QLineEdit *search, const QList<QWidget *> &buttons, QListView *list,
                    QLabel *status);

// The record page: heading (if any) over body, and a bar named barName at the foot with
// the status label and, after it, the buttons.
void layoutEditPage(QWidget *page, QWidget *heading, QWidget *body, const QString &barName, QLabel *status,
                    const QList<QWidget *> &buttons);

// The list of records of a list page, styled by styleList.
QListView *recordList(QWidget *parent, const QString &name, const QString &accessibleName, int detailLines);

// Runs the list query q afresh for the session's user.
void reopenForUser(DbQuery &q, const QString &user);

// Refreshes q and refills the list, keeping the search box's filter. When a row was
// selected and key is a record's key, that record is selected again, found by its
// keyColumn and not by its old position: the filter, a new row or a rename may have
// moved it. A filter that hides it is cleared.
void refreshListKeeping(QListView *list, QLineEdit *search, DbQuery &q, const QString &mainColumn,
                        const QString &detailColumn, const QString &keyColumn, qint64 key);

// Fills the owner combo from the session's users and the group combo from its groups.
void fillOwnerCombos(Tlokal_settings &ls, QComboBox *owner, QComboBox *gruppe);
// An owner or group outside the session's lists must survive the next save: a stored
// value the combo does not hold is added and selected.
void keepComboValue(QComboBox *combo, const QString &value);

// The delete question, preceded by how many records still use the one to delete
// (usedOne, or the count and usedMany) and what they keep.
QString deleteQuestion(const QString &question, int used, const QString &usedOne, const QString &usedMany,
                       const QString &kept);
// The delete confirmation, through the session's dialog when it has one.
void askDelete(QWidget *parent, Tlokal_settings &ls, const QString &content, std::function<void()> onYes);

// Calls fn on a mouse release over the widget (its viewport for memos); used for the
// form-mode "click opens the editor" switch of the screens.
void onClick(QWidget *control, std::function<void()> fn);

// The record page for the HTML panel: the text view lays out a table by the widths of
// its cells, not by <col> elements, so the cells get the page's column widths.
QString withCellWidths(const QString &html);

// The style sheet of a screen frame.
QString screenStyleSheet();

} // namespace kundenToolsWidgets
