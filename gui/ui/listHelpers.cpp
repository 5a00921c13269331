/*
 * Keeps each list view on one pair of models, an FkListModel behind a case-insensitive
 * QSortFilterProxyModel, which ensureModels builds on first use and returns on later calls. Every
 * public list function goes through ensureModels, so the view shows the proxy and all view rows
 * are proxy rows. The fill functions clear the filter, load the source model and then select a
 * row. Row reads go through rowData, which gives an empty value for rows out of range. Combo fills
 * gather a query column into strings with the combo's signals blocked, so only the final index
 * change is emitted.
 */
#include "gui/ui/listHelpers.h"

#include "data/dbQuery.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkListDelegate.h"
#include "gui/ui/fkListModel.h"

#include <QComboBox>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>

namespace {

// Null when there is no proxy or its source is not an FkListModel; ensureModels uses this to tell
// whether the view is already set up.
FkListModel *sourceOf(QSortFilterProxyModel *proxy)
{
    return proxy ? qobject_cast<FkListModel *>(proxy->sourceModel()) : nullptr;
}

QSortFilterProxyModel *ensureModels(QListView *view)
{
    // A view already showing a proxy over an FkListModel is returned unchanged, so repeated calls
    // neither stack proxies nor connect the scroll handler a second time.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    if (sourceOf(proxy))
        return proxy;
    // A bare FkListModel already on the view is reused and wrapped; any other model is replaced by
    // a new FkListModel parented to the view.
    auto *model = qobject_cast<FkListModel *>(view->model());
    if (!model)
        model = new FkListModel(view);
    proxy = new QSortFilterProxyModel(view);
    proxy->setFilterRole(FkListModel::FilterRole);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy->setSourceModel(model);
    view->setModel(proxy);
    view->setItemDelegate(new FkListDelegate(view));
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list opened at an order deep inside reads the rows before it when the view reaches
    // its top; the row that was on top stays there.
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [view, proxy, model](int value) {
        // Acts only at the very top, with earlier rows still to read and at least one row shown;
        // the row check keeps index(0, 0) valid below.
        if (value != view->verticalScrollBar()->minimum() || !model->canFetchBefore() || proxy->rowCount() == 0)
            return;
        // The first shown row's source row is taken before fetching because fetchBefore inserts
        // rows ahead of it; with top 0 and 200 rows added, source row 200 is scrolled back to the
        // top.
        const int top = proxy->mapToSource(proxy->index(0, 0)).row();
        const int added = model->fetchBefore();
        if (added > 0)
            view->scrollTo(proxy->mapFromSource(model->index(top + added, 0)), QAbstractItemView::PositionAtTop);
    });
    return proxy;
}

const QAbstractItemModel *shownModel(const QListView *view)
{
    return view ? view->model() : nullptr;
}

// Reads column 0 of the shown proxy, so row is a view row; a null view or a row out of range gives
// an invalid QVariant, which converts to 0 or an empty string.
QVariant rowData(const QListView *view, int row, int role)
{
    const QAbstractItemModel *m = shownModel(view);
    if (!m || row < 0 || row >= m->rowCount())
        return QVariant();
    return m->index(row, 0).data(role);
}

void fillComboItems(QComboBox *combo, DbQuery &query, const QString &column, int index)
{
    {
        // The clear runs blocked, so the emptied combo reports no index change.
        const QSignalBlocker blocker(combo);
        combo->clear();
    }
    // A query opened here is closed again on both the normal and the error path; a query the
    // caller had open is left open.
    const bool wasOpen = query.isActive();
    if (!wasOpen)
        query.open();
    QStringList items;
    try {
        // An exception from the column lookup or the loop reaches the catch, which closes a query
        // opened here and rethrows; the combo then stays empty.
        query.fieldByName(column);
        // Stops when first or next fails or eof is reached; an empty query gives no items.
        for (bool ok = query.first(); ok && !query.eof(); ok = query.next())
            items << query.asString(column);
    } catch (...) {
        if (!wasOpen)
            query.close();
        throw;
    }
    {
        // Adding items to an empty combo selects item 0 on its own; resetting to -1 while blocked
        // keeps that step unreported.
        const QSignalBlocker blocker(combo);
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
    }
    // This unblocked call emits the one index change; an empty combo gets -1 whatever index was
    // asked for.
    combo->setCurrentIndex(combo->count() < 1 ? -1 : index);
    if (!wasOpen)
        query.close();
}

} // namespace

FkListModel *listModel(QListView *view)
{
    return sourceOf(ensureModels(view));
}

QSortFilterProxyModel *listFilter(QListView *view)
{
    return ensureModels(view);
}

void setListFilterText(QListView *view, const QString &text)
{
    QSortFilterProxyModel *proxy = ensureModels(view);
    // A search covers the whole list, not only the rows read so far.
    if (!text.isEmpty())
        sourceOf(proxy)->fetchAll();
    proxy->setFilterFixedString(text);
}

int fillListView(QListView *view, DbQuery &query, const QString &mainColumn, int index)
{
    return fillListView(view, query, mainColumn, QString(), index);
}

int fillListView(QListView *view, DbQuery &query, const QString &mainColumn, const QString &detailColumn, int index)
{
    // The filter is cleared before loading so that the index passed on to selectListItem counts
    // all rows.
    QSortFilterProxyModel *proxy = ensureModels(view);
    proxy->setFilterFixedString(QString());
    const int rows = sourceOf(proxy)->load(query, mainColumn, detailColumn);
    selectListItem(view, index, true);
    return rows;
}

int fillListViewPaged(QListView *view, FkListPager pager, int index, int pageSize)
{
    QSortFilterProxyModel *proxy = ensureModels(view);
    proxy->setFilterFixedString(QString());
    const int rows = sourceOf(proxy)->loadPaged(std::move(pager), pageSize);
    selectListItem(view, index, true);
    return rows;
}

int fillListViewPaged(QListView *view, std::shared_ptr<FkListQuelle> quelle, int index, int pageSize)
{
    QSortFilterProxyModel *proxy = ensureModels(view);
    proxy->setFilterFixedString(QString());
    const int rows = sourceOf(proxy)->loadPaged(std::move(quelle), pageSize);
    selectListItem(view, index, true);
    return rows;
}

// Unlike the other fill functions this one selects nothing and answers loadPagedAt's result.
int fillListViewPagedAt(QListView *view, std::shared_ptr<FkListQuelle> quelle, const FkListPos &pos, int pageSize)
{
    QSortFilterProxyModel *proxy = ensureModels(view);
    proxy->setFilterFixedString(QString());
    return sourceOf(proxy)->loadPagedAt(std::move(quelle), pos, pageSize);
}

void clearListView(QListView *view)
{
    QSortFilterProxyModel *proxy = ensureModels(view);
    proxy->setFilterFixedString(QString());
    sourceOf(proxy)->clear();
}

// With 5 rows, index 9 becomes 4; with no rows, count - 1 is -1 and the second check returns.
void selectListItem(QListView *view, int index, bool report)
{
    if (index == -1)
        return;
    const int count = listItemCount(view);
    if (index >= count)
        index = count - 1;
    if (index < 0)
        return;
    // Index and selection are taken on the shown model, so index is a view row.
    const QModelIndex item = view->model()->index(index, 0);
    view->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(item);
    // Emitting clicked runs the handlers connected to it as a mouse click would.
    if (report)
        Q_EMIT view->clicked(item);
}

int listItemCount(const QListView *view)
{
    const QAbstractItemModel *m = shownModel(view);
    return m ? m->rowCount() : 0;
}

int selectedListIndex(const QListView *view)
{
    if (!view || !view->selectionModel())
        return -1;
    // Single selection leaves at most one selected row; the first is taken.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int listItemTag(const QListView *view, int row)
{
    return rowData(view, row, fkItemTagRole).toInt();
}

QString listItemText(const QListView *view, int row)
{
    return rowData(view, row, Qt::DisplayRole).toString();
}

QString listItemDetail(const QListView *view, int row)
{
    return rowData(view, row, FkListModel::DetailRole).toString();
}

void copyListItem(QListView *source, QListView *target, int position)
{
    const int row = selectedListIndex(source);
    if (row < 0)
        return;
    // Row data is read from the source view, while the insert goes into the target's FkListModel,
    // so position is a source row of the target.
    listModel(target)->insertItem(position, listItemText(source, row), listItemDetail(source, row),
                                  listItemTag(source, row));
}

void moveListItem(QListView *source, QListView *target)
{
    const int row = selectedListIndex(source);
    if (row < 0)
        return;
    // Copied before the removal, because copyListItem reads the source's selection.
    copyListItem(source, target, -1);
    QSortFilterProxyModel *proxy = ensureModels(source);
    // The view row is mapped to its source row, since a filtered view's rows differ from the
    // model's.
    sourceOf(proxy)->removeItem(proxy->mapToSource(proxy->index(row, 0)).row());
}

void fillCombo(QComboBox *combo, DbQuery &query, const QString &column, int index)
{
    fillComboItems(combo, query, column, index);
}

void fillComboEdit(QComboBox *combo, DbQuery &query, const QString &column, int index)
{
    // Same fill as fillCombo; for an editable combo fillComboItems also clears the edit text.
    fillComboItems(combo, query, column, index);
}

// Only item texts are copied; the refill runs blocked and just the final setCurrentIndex is
// reported.
void copyComboItems(const QComboBox *source, QComboBox *target, int index)
{
    QStringList items;
    for (int i = 0; i < source->count(); ++i)
        items << source->itemText(i);
    {
        const QSignalBlocker blocker(target);
        target->clear();
        target->addItems(items);
        target->setCurrentIndex(-1);
    }
    target->setCurrentIndex(index);
}

QString comboText(const QComboBox *combo, const QString &defaultText)
{
    if (!combo || combo->currentIndex() < 0)
        return defaultText;
    return combo->itemText(combo->currentIndex());
}

QString comboEditText(const QComboBox *combo, const QString &defaultText)
{
    // Gives the current item's text like comboText, not typed edit text.
    return comboText(combo, defaultText);
}

bool selectComboText(QComboBox *combo, const QString &text)
{
    // Qt::MatchFixedString without Qt::MatchCaseSensitive matches ignoring case.
    const int i = combo->findText(text, Qt::MatchFixedString);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

int selectOrAddComboText(QComboBox *combo, const QString &text)
{
    if (combo->findText(text, Qt::MatchFixedString) < 0)
        combo->addItem(text);
    // Searched again after a possible append, so the answer is the index of the matching item, new
    // or existing.
    selectComboText(combo, text);
    return combo->currentIndex();
}

qint64 listItemKey(const QListView *view, int row)
{
    // Reads FkListModel::KeyRole; a missing row's invalid value converts to 0.
    return rowData(view, row, FkListModel::KeyRole).toLongLong();
}
