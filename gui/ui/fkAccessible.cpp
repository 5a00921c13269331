/*
 * Replaces Qt's accessibility objects for four kinds of widgets: list views outside popups, the
 * record HTML panel, combo boxes, and labels marked as status lines. fkInstallAccessibility
 * installs fkAccessibleFactory, and from then on Qt asks that factory for each of those widgets;
 * any other widget gets Qt's own object through a null result. ListAccessible builds
 * ListRowAccessible objects only when a row is first asked for and keeps their ids by model row,
 * dropping them whenever the model's rows change. PlainTextAccessible provides character, word,
 * sentence and line navigation over a plain string, which StatusLineAccessible and
 * HtmlPanelAccessible each supply. StatusLineWatcher, installed by the status line's object, sends
 * a text update whenever the label is painted with a new text.
 */
#include "gui/ui/fkAccessible.h"

#include "gui/ui/fkHtmlPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <vector>

namespace {

// One row of a list view. Qt's own row objects offer only selecting and report every
// row as enabled; these open the row and report a disabled one as such.
class ListRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Keeps a guarded pointer to the view and a persistent index, so the object follows its row
    // when rows move and turns invalid when the row is removed.
    ListRowAccessible(QListView *view, const QModelIndex &index) : m_view(view), m_index(index) {}

    // The check on the model makes a row object created before setModel report itself invalid
    // afterwards instead of reading the new model.
    bool isValid() const override { return m_view && m_index.isValid() && m_index.model() == m_view->model(); }
    // Rows are not QObjects; Qt reaches this object through the id the list registered for it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    // A row is a leaf: it has no children and finds none at any point.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // The name prefers the accessible text role and falls back to the shown text, e.g. a row
    // showing "Meier" with no accessible text is named "Meier".
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            const QString text = m_index.data(Qt::AccessibleTextRole).toString();
            return text.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : text;
        }
        case QAccessible::Description:
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        case QAccessible::Help:
            return m_index.data(Qt::WhatsThisRole).toString();
        default:
            return QString();
        }
    }
    // Rows are read-only to assistive technology.
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // visualRect is in viewport coordinates; Qt's accessibility expects screen coordinates,
        // hence the mapping of its top left.
        const QRect r = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        const Qt::ItemFlags flags = m_index.flags();
        // A row counts as disabled when either the whole view or the item itself is disabled.
        if (!enabled())
            st.disabled = true;
        // Only selectable rows may take focus, matching the set-focus action offered for them.
        if (flags & Qt::ItemIsSelectable) {
            st.selectable = true;
            st.focusable = true;
        }
        if (m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index))
            st.selected = true;
        if (m_view->currentIndex() == QModelIndex(m_index))
            st.focused = true;
        const QVariant check = m_index.data(Qt::CheckStateRole);
        // Checkable only when the item is user-checkable and also carries a check state; a flag
        // without a value leaves the row uncheckable.
        if ((flags & Qt::ItemIsUserCheckable) && check.isValid()) {
            st.checkable = true;
            st.checked = check.toInt() == Qt::Checked;
        }
        // A row scrolled out of the viewport's screen area, or any row of a hidden view, is
        // reported invisible.
        const QRect shown(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
        if (!m_view->isVisible() || !shown.intersects(rect()))
            st.invisible = true;
        return st;
    }

    // Only the action interface is offered; every other interface type gives null.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    // Invalid or disabled rows offer no action; every other row can be pressed, and selectable
    // rows can also be toggled and focused.
    QStringList actionNames() const override
    {
        if (!isValid() || !enabled())
            return {};
        QStringList names{pressAction()};
        if (m_index.flags() & Qt::ItemIsSelectable)
            names << toggleAction() << setFocusAction();
        return names;
    }

    // Return is the key that doAction's press simulates, so it is the only binding given.
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList();
    }

    void doAction(const QString &name) override
    {
        // Checked again because assistive technology may call with an object whose row has since
        // vanished or become disabled.
        if (!isValid() || !enabled())
            return;
        QListView *view = m_view;
        QItemSelectionModel *selection = view->selectionModel();
        if (name == toggleAction()) {
            // Flips this row's selection alone, leaving the other selected rows as they are.
            selection->select(m_index, QItemSelectionModel::Toggle);
        } else if (name == setFocusAction()) {
            // Makes the row current and the only selected one, then moves keyboard focus into the
            // view.
            selection->setCurrentIndex(m_index, QItemSelectionModel::ClearAndSelect);
            view->setFocus(Qt::OtherFocusReason);
        } else if (name == pressAction()) {
            // Later, not inside the assistive technology's call: opening may ask a
            // question in a dialog of its own.
            const QPersistentModelIndex index = m_index;
            // The persistent index is captured rather than this object, which clearRows may delete
            // before the timer fires; with the view as context, the call is dropped if the view is
            // destroyed first.
            QTimer::singleShot(0, view, [view, index]() {
                // The row, its flags or the view may have changed by the time the timer fires, so
                // the checks are repeated.
                if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled) || !view->isEnabled())
                    return;
                // A row that cannot be selected still becomes current, but the selection stays
                // untouched.
                view->selectionModel()->setCurrentIndex(index, (index.flags() & Qt::ItemIsSelectable)
                                                                    ? QItemSelectionModel::ClearAndSelect
                                                                    : QItemSelectionModel::NoUpdate);
                // Whatever the screen does on Enter (its own filter or the view's
                // activated signal) opens the row.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // Press and release are delivered synchronously, in that order, as a real key
                // stroke would be.
                QCoreApplication::sendEvent(view, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(view, &release);
            });
        }
    }

    // Lets ListAccessible find the model row this object stands for.
    QModelIndex index() const { return m_index; }

private:
    // Uses m_view without a null check; every caller checks isValid first.
    bool enabled() const { return m_view->isEnabled() && (m_index.flags() & Qt::ItemIsEnabled); }

    QPointer<QListView> m_view;
    QPersistentModelIndex m_index;
};

// A list view whose children are its shown rows, in the order of the view's visual
// index, which is also the child index of its focus and selection events.
class ListAccessible : public QAccessibleWidget
{
public:
    // Reported with the List role.
    explicit ListAccessible(QListView *view) : QAccessibleWidget(view, QAccessible::List) {}
    // The view outlives this object by its children's destruction (the model among
    // them): nothing of it may call back here any more.
    ~ListAccessible() override
    {
        // Disconnects first, so no model signal can run a handler on this object while its rows
        // are deleted.
        disconnectModel();
        clearRows();
    }

    QListView *view() const { return static_cast<QListView *>(widget()); }

    // Counts only rows the view does not hide, e.g. five model rows with row 2 hidden give four
    // children.
    int childCount() const override
    {
        sync();
        const QAbstractItemModel *model = view()->model();
        if (!model)
            return 0;
        // Only the rows under the view's root index are counted, not deeper levels of a tree
        // model.
        const int rows = model->rowCount(view()->rootIndex());
        int shown = 0;
        for (int row = 0; row < rows; ++row)
            if (!view()->isRowHidden(row))
                ++shown;
        return shown;
    }

    // Maps a child index to a model row by counting shown rows: with rows 0 to 4 and row 1 hidden,
    // child(1) is model row 2.
    QAccessibleInterface *child(int index) const override
    {
        sync();
        const QAbstractItemModel *model = view()->model();
        if (!model || index < 0)
            return nullptr;
        const int rows = model->rowCount(view()->rootIndex());
        int shown = -1;
        for (int row = 0; row < rows; ++row) {
            if (view()->isRowHidden(row) || ++shown != index)
                continue;
            // A row asked for before reuses its registered object, so Qt sees the same id for it
            // each time.
            if (const QAccessible::Id id = m_rows.value(row))
                return QAccessible::accessibleInterface(id);
            // Built for the model column the view shows, under its root index; the cache holds the
            // id, and clearRows deletes it.
            auto *cell = new ListRowAccessible(view(), model->index(row, view()->modelColumn(), view()->rootIndex()));
            m_rows.insert(row, QAccessible::registerAccessibleInterface(cell));
            return cell;
        }
        // An index at or beyond the number of shown rows finds nothing.
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // dynamic_cast because any accessible object may be passed in; objects of another kind,
        // invalid rows or rows under a different root give -1.
        const auto *row = dynamic_cast<const ListRowAccessible *>(child);
        if (!row || !row->isValid() || row->index().parent() != view()->rootIndex())
            return -1;
        int shown = 0;
        // The same counting as in child, run backwards: the position is the number of shown rows
        // before this one.
        for (int r = 0; r < row->index().row(); ++r)
            if (!view()->isRowHidden(r))
                ++shown;
        return view()->isRowHidden(row->index().row()) ? -1 : shown;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The screen point is mapped into the viewport, where indexAt works.
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? childOfRow(at.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        // A current row counts as the focus child only while the view itself has keyboard focus.
        return view()->hasFocus() && current.isValid() ? childOfRow(current.row()) : nullptr;
    }

private:
    // Converts a model row to its shown position and asks child for it; hidden rows have no child.
    QAccessibleInterface *childOfRow(int row) const
    {
        int shown = 0;
        for (int r = 0; r < row; ++r)
            if (!view()->isRowHidden(r))
                ++shown;
        return view()->isRowHidden(row) ? nullptr : child(shown);
    }

    // Row objects are cached by row; any change of the model's rows or a new model
    // drops them, so that no object stands for a row it no longer shows.
    void sync() const
    {
        // Runs at the start of childCount and child, so a change of model is noticed on the next
        // such query.
        QAbstractItemModel *model = view()->model();
        if (model == m_model)
            return;
        // Rows of the old model are dropped before its connections go, so none outlives the model
        // it stands for.
        clearRows();
        disconnectModel();
        m_model = model;
        if (!model)
            return;
        // Row objects read the model's data live, so a change of data needs no drop; only changes
        // to the set or order of rows do.
        const auto drop = [this]() { clearRows(); };
        // The view is the connections' context, so they end with the view even when the destructor
        // never runs.
        m_connections = {
            QObject::connect(model, &QAbstractItemModel::modelReset, view(), drop),
            QObject::connect(model, &QAbstractItemModel::layoutChanged, view(), drop),
            QObject::connect(model, &QAbstractItemModel::rowsInserted, view(), drop),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, view(), drop),
            QObject::connect(model, &QAbstractItemModel::rowsMoved, view(), drop),
            QObject::connect(model, &QObject::destroyed, view(), [this]() {
                // Resetting the stored model makes the next sync treat whatever model the view
                // then has as new.
                clearRows();
                m_model = nullptr;
            }),
        };
    }

    void disconnectModel() const
    {
        for (const QMetaObject::Connection &c : m_connections)
            QObject::disconnect(c);
        m_connections.clear();
    }

    void clearRows() const
    {
        // The cache is emptied before deleting, so it never holds the id of a deleted interface.
        const auto ids = m_rows.values();
        m_rows.clear();
        for (QAccessible::Id id : ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Mutable because sync and child fill the cache from the const overrides Qt calls.
    mutable QPointer<QAbstractItemModel> m_model;
    mutable std::vector<QMetaObject::Connection> m_connections;
    mutable QHash<int, QAccessible::Id> m_rows;
};

// Announces what a status line shows whenever it is painted with a new text: a screen
// reader hears that a save worked or failed, also when the text was set while the
// page was still hidden.
class StatusLineWatcher : public QObject
{
public:
    // The label is the watcher's parent, so the watcher is destroyed with the label and never
    // outlives the pointer it keeps.
    explicit StatusLineWatcher(QLabel *label) : QObject(label), m_label(label) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reacting on paint means a text set while the page was hidden is announced once the label
        // is drawn; comparing with the last announced text keeps repeated paints silent.
        if (watched == m_label && event->type() == QEvent::Paint && m_label->text() != m_announced) {
            const QString before = m_announced;
            m_announced = m_label->text();
            // The update says the whole old text, from position 0, was replaced by the new one.
            QAccessibleTextUpdateEvent update(m_label, 0, before, m_announced);
            QAccessible::updateAccessibility(&update);
        }
        // The paint event is never swallowed; the label still draws itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel *m_label;
    QString m_announced;
};

// A widget's read-only text: a plain string whose offsets are the widget's text
// positions, lines and paragraphs ending at "\n".
class PlainTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    using QAccessibleWidget::QAccessibleWidget;
    using QAccessibleWidget::text;

    // Each subclass supplies the string; every method below calls it anew, so offsets always refer
    // to the current text.
    virtual QString plainText() const = 0;

    // The text interface is this object; every other type is left to QAccessibleWidget.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Without caret or selection unless the widget has one.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    // Default: no selection, caret, or scrolling; HtmlPanelAccessible replaces some of these with
    // the panel's own caret and selection.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

    // One character per string position, so offsets equal positions in plainText.
    int characterCount() const override { return int(plainText().size()); }
    QString text(int start, int end) const override
    {
        const QString all = plainText();
        // Both ends are clamped, and a negative end means the text's end: in "Saved", text(2, -1)
        // is "ved", text(3, 10) is "ed".
        start = qBound(0, start, int(all.size()));
        end = end < 0 ? int(all.size()) : qBound(start, end, int(all.size()));
        return all.mid(start, end - start);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        const QString all = plainText();
        *start = *end = -1;
        // The offset just past the end is allowed, so a reader at the end can still ask for the
        // last word or line.
        if (offset < 0 || offset > all.size())
            return QString();
        if (boundary == QAccessible::CharBoundary) {
            // Past the last character there is no character to return.
            if (offset >= all.size())
                return QString();
            *start = offset;
            *end = offset + 1;
            return all.mid(offset, 1);
        }
        if (boundary != QAccessible::WordBoundary && boundary != QAccessible::SentenceBoundary) {
            if (boundary == QAccessible::NoBoundary) {
                *start = 0;
                *end = int(all.size());
                return all;
            }
            // A line or paragraph, with its line break.
            *start = offset == 0 ? 0 : int(all.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
            const qsizetype brk = all.indexOf(QLatin1Char('\n'), offset);
            *end = brk < 0 ? int(all.size()) : int(brk) + 1;
            return all.mid(*start, *end - *start);
        }
        // Words and sentences follow Unicode segmentation, in which a run of spaces is its own
        // word unit.
        QTextBoundaryFinder finder(boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                         : QTextBoundaryFinder::Sentence,
                                   all);
        finder.setPosition(offset);
        // Off a boundary, or at the end, the finder steps back to the start of the unit holding
        // the offset: in "ab cd", offset 1 gives [0, 2) "ab" and offset 3 gives [3, 5) "cd".
        if (!finder.isAtBoundary() || offset == all.size())
            finder.toPreviousBoundary();
        *start = qMax(0, int(finder.position()));
        finder.setPosition(*start);
        *end = int(finder.toNextBoundary());
        // When no boundary follows, the unit runs to the end of the text.
        if (*end < 0)
            *end = int(all.size());
        return all.mid(*start, *end - *start);
    }
    // Finds the unit holding the offset, then the one holding the character just before its start:
    // in "ab cd", offset 3 gives the space [2, 3); a unit starting at 0 has nothing before it.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                             int *end) const override
    {
        int atStart = 0;
        int atEnd = 0;
        textAtOffset(offset, boundary, &atStart, &atEnd);
        if (atStart <= 0) {
            *start = *end = -1;
            return QString();
        }
        return textAtOffset(atStart - 1, boundary, start, end);
    }
    // The unit that starts where the current one ends; none when the current unit reaches the end
    // of the text.
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                            int *end) const override
    {
        int atStart = 0;
        int atEnd = 0;
        textAtOffset(offset, boundary, &atStart, &atEnd);
        if (atEnd < 0 || atEnd >= characterCount()) {
            *start = *end = -1;
            return QString();
        }
        return textAtOffset(atEnd, boundary, start, end);
    }
    // No text attributes are reported; the empty result covers the whole text.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }
};

// A status line: a status bar whose name and text are what it shows.
class StatusLineAccessible : public PlainTextAccessible
{
public:
    // The watcher is added only when the label has none as a direct child, so a second interface
    // for the same label does not announce twice.
    explicit StatusLineAccessible(QLabel *label) : PlainTextAccessible(label, QAccessible::StatusBar)
    {
        if (!label->findChild<StatusLineWatcher *>(QString(), Qt::FindDirectChildrenOnly))
            label->installEventFilter(new StatusLineWatcher(label));
    }

    QLabel *label() const { return static_cast<QLabel *>(widget()); }
    // The label's text as set, markup included.
    QString plainText() const override { return label()->text(); }

    QString text(QAccessible::Text t) const override
    {
        // A name the screen gave wins; otherwise the status line is named by what it currently
        // shows.
        if (t == QAccessible::Name)
            return label()->accessibleName().isEmpty() ? plainText() : label()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    // The label lays out its text itself; every character is placed within its rectangle.
    QRect characterRect(int offset) const override
    {
        // Every valid offset gets the whole label's rectangle.
        return offset >= 0 && offset < characterCount() ? rect() : QRect();
    }
    // Any point inside the label maps to offset 0, any point outside it to -1.
    int offsetAtPoint(const QPoint &point) const override { return rect().contains(point) ? 0 : -1; }
};

// The record panel: its text at the places it is drawn. Qt's own text view interface
// places the text of table cells as if every cell stood at the top of the page.
class HtmlPanelAccessible : public PlainTextAccessible
{
public:
    // Reported as static text; state adds the read-only and multi-line flags.
    explicit HtmlPanelAccessible(FkHtmlPanel *panel) : PlainTextAccessible(panel, QAccessible::StaticText) {}

    FkHtmlPanel *panel() const { return static_cast<FkHtmlPanel *>(widget()); }

    // The document's characters one for one, with paragraph and cell bounds as line breaks.
    QString plainText() const override
    {
        // toRawText keeps one character per document position, and each separator is replaced by a
        // single '\n', so offsets here equal the panel's text cursor positions.
        QString all = panel()->document()->toRawText();
        for (QChar &c : all)
            if (c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1) ||
                c == QChar::LineSeparator)
                c = QLatin1Char('\n');
        return all;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        // Read-only and multi-line, but the text can still be selected.
        st.readOnly = true;
        st.multiLine = true;
        st.selectableText = true;
        return st;
    }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        // The panel's rectangle is taken as viewport coordinates and mapped to the screen.
        const QRect r = panel()->characterRect(offset);
        return QRect(panel()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint at = panel()->viewport()->mapFromGlobal(point);
        // Points outside the viewport give -1; inside, the cursor position nearest the point is
        // the offset.
        return panel()->viewport()->rect().contains(at) ? panel()->cursorForPosition(at).position() : -1;
    }
    // Unlike the base, caret and selection are the panel's real text cursor, with at most one
    // selection, index 0.
    int cursorPosition() const override { return panel()->textCursor().position(); }
    int selectionCount() const override { return panel()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int *start, int *end) const override
    {
        const QTextCursor c = panel()->textCursor();
        *start = *end = 0;
        if (index == 0 && c.hasSelection()) {
            *start = c.selectionStart();
            *end = c.selectionEnd();
        }
    }
    // Moves the panel's caret to the clamped start and scrolls it into view; the end is ignored,
    // and moving the caret drops any selection.
    void scrollToSubstring(int start, int) override
    {
        QTextCursor c = panel()->textCursor();
        c.setPosition(qBound(0, start, characterCount()));
        panel()->setTextCursor(c);
        panel()->ensureCursorVisible();
    }
};

// A combo box named after its caption, its choice as its value. On Linux Qt's own object
// takes the current choice as the name, and a screen reader announced "Deutsch" where
// the field is "Sprache".
class ComboAccessible : public QAccessibleWidget
{
public:
    // Reported with the ComboBox role.
    explicit ComboAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return caption();
        case QAccessible::Value:
            // An editable combo box reports what is typed in its field, which may match no item;
            // otherwise the chosen item's text.
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The popup list, and the text field of an editable combo box, as Qt has them.
    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }
    // Child 0 is the popup list and child 1 the field of an editable combo box, each asked from
    // Qt, so the list goes through the factory again.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable() && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    // Children are recognised by the widget they wrap.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    // No child is found by position.
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // Both actions are always offered, even when the combo box is disabled.
    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }
    // Both actions toggle the popup, so a second press closes a list that is open.
    void doAction(const QString &name) override
    {
        if (name != QAccessibleActionInterface::showMenuAction() && name != QAccessibleActionInterface::pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    // No key bindings are reported.
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The accessible name the screen gave it, else the text of the label that points to it.
    QString caption() const
    {
        // Falls back to a label whose buddy is this combo box, searching every label of the
        // window; for "&Sprache" the name is "Sprache".
        if (!combo()->accessibleName().isEmpty())
            return combo()->accessibleName();
        if (const QWidget *window = combo()->window())
            for (const QLabel *label : window->findChildren<QLabel *>())
                if (label->buddy() == combo())
                    return QString(label->text()).remove(QLatin1Char('&'));
        // With neither a name nor a label, the current choice is the name, as in Qt's own object.
        return combo()->currentText();
    }
};

// The drop-down list of a combo box lives in a popup window; lists there keep Qt's own objects.
bool isPopupList(const QListView *view)
{
    const QWidget *window = view->window();
    return window && (window->windowFlags() & Qt::Popup) == Qt::Popup;
}

// Each branch returns null when its extra condition fails, so Qt uses its own object for that
// widget.
QAccessibleInterface *fkAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QListView")) {
        auto *view = qobject_cast<QListView *>(object);
        if (view && fkHasOwnRowAccessibility(view))
            return new ListAccessible(view);
    } else if (className == QLatin1String("FkHtmlPanel")) {
        if (auto *panel = qobject_cast<FkHtmlPanel *>(object))
            return new HtmlPanelAccessible(panel);
    } else if (className == QLatin1String("QComboBox")) {
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return new ComboAccessible(combo);
    } else if (className == QLatin1String("QLabel")) {
        auto *label = qobject_cast<QLabel *>(object);
        if (label && fkIsStatusLine(label))
            return new StatusLineAccessible(label);
    }
    return nullptr;
}

} // namespace

// Only the first call installs the factory; later calls return at once.
void fkInstallAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(fkAccessibleFactory);
}

// An explicit "statusLine" property decides either way; otherwise the name must end in "_LB" and
// contain "status" or "fehler" in any case, e.g. "saveStatus_LB" qualifies and "Status_LBL" does
// not.
bool fkIsStatusLine(const QLabel *label)
{
    const QVariant marked = label->property("statusLine");
    if (marked.isValid())
        return marked.toBool();
    const QString name = label->objectName();
    return name.endsWith(QLatin1String("_LB")) &&
           (name.contains(QLatin1String("status"), Qt::CaseInsensitive) ||
            name.contains(QLatin1String("fehler"), Qt::CaseInsensitive));
}

// The combo box's own list view class and any list in a popup window are excluded, so only lists
// shown on a page get ListAccessible.
bool fkHasOwnRowAccessibility(const QListView *view)
{
    return !view->inherits("QComboBoxListView") && !isPopupList(view);
}
