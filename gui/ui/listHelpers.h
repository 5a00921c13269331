#pragma once

#include <QString>

#include "gui/ui/fkListModel.h"

class DbQuery;
class FkListModel;
class QComboBox;
class QListView;
class QSortFilterProxyModel;

// List views and combo boxes filled from queries.
//
// A list view filled here shows an FkListModel through a QSortFilterProxyModel (the text
// filter); both are created on first use and owned by the view. Indexes are rows of the
// view as shown. An item's tag (fkItemTagRole) is its record number in the query.

FkListModel *listModel(QListView *view);
QSortFilterProxyModel *listFilter(QListView *view);
// Shows only the rows whose main or detail text contains the text (any case); an empty
// text shows all rows.
void setListFilterText(QListView *view, const QString &text);

// Removes the filter, reads every row of the (open) query, selects the index (lowered to
// the last row; -1 selects nothing) and reports it as a click (the view's clicked
// signal). Answers the number of rows. A missing column raises the query's AppError.
int fillListView(QListView *view, DbQuery &query, const QString &mainColumn, int index);
int fillListView(QListView *view, DbQuery &query, const QString &mainColumn, const QString &detailColumn,
                 int index);
// The same for a list read page by page: the first page now, the rest as the view
// scrolls (or a search needs all rows). Errors of the first page are raised.
int fillListViewPaged(QListView *view, FkListPager pager, int index, int pageSize = 200);
int fillListViewPaged(QListView *view, std::shared_ptr<FkListQuelle> quelle, int index, int pageSize = 200);
// Starts the list at a place deep inside it (see FkListModel::loadPagedAt) and answers the
// row of the first order at or after it (-1: the list is empty); selects nothing.
int fillListViewPagedAt(QListView *view, std::shared_ptr<FkListQuelle> quelle, const FkListPos &pos,
                        int pageSize = 200);
void clearListView(QListView *view);
// -1 does nothing; an index beyond the rows is lowered to the last row.
void selectListItem(QListView *view, int index, bool report);

int listItemCount(const QListView *view);
// The selected row, -1 when none.
int selectedListIndex(const QListView *view);
// The tag (record number) / texts of a row, 0 / "" when there is no such row.
int listItemTag(const QListView *view, int row);
QString listItemText(const QListView *view, int row);
QString listItemDetail(const QListView *view, int row);
// The record key of a row of a paged list, 0 when there is no such row.
qint64 listItemKey(const QListView *view, int row);

// Copies the selected item of the source to the target at the position (-1 appends);
// nothing without a selection. moveListItem also deletes it from the source.
void copyListItem(QListView *source, QListView *target, int position = -1);
void moveListItem(QListView *source, QListView *target);

// Fills the combo with the column of every row; opens a closed query and closes it
// again. Selects the index, or nothing when the combo stays empty. Signals of the combo
// are held back while it is refilled; only the final selection is reported.
void fillCombo(QComboBox *combo, DbQuery &query, const QString &column, int index);
void fillComboEdit(QComboBox *combo, DbQuery &query, const QString &column, int index);
void copyComboItems(const QComboBox *source, QComboBox *target, int index = -1);

// The selected item's text, or the default text when nothing is selected.
QString comboText(const QComboBox *combo, const QString &defaultText = QString());
QString comboEditText(const QComboBox *combo, const QString &defaultText = QString());
// Selects the item with the text (any case); false and selection unchanged when absent.
bool selectComboText(QComboBox *combo, const QString &text);
// Appends the text when it is absent, selects it and answers the selected index.
int selectOrAddComboText(QComboBox *combo, const QString &text);
