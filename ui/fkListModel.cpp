/*
 * Keeps a list's rows in four equally long vectors indexed by row (main text, detail text, tag,
 * key) and serves them through the item roles. load fills them from a DbQuery in one pass;
 * loadPaged reads a pager's first page at once. fetchMore, fetchAll and rowOfKey then append
 * further pages until a short page or an error drops m_pager. m_busy, held through FlagGuard while
 * a page is read, stops a second read from starting meanwhile, and every change is bracketed by
 * Qt's reset, insert or remove signals.
 */
#include "ui/fkListModel.h"

#include "data/dbQuery.h"
#include "core/appError.h"
#include "ui/dbBinding.h"

#include "ui/flagGuard.h"

#include <QtGlobal>

FkListModel::FkListModel(QObject *parent) : QAbstractListModel(parent) {}

void FkListModel::clearRows()
{
    m_main.clear();
    m_detail.clear();
    m_tag.clear();
    m_key.clear();
    // The error text belongs to the rows, so clear and every new load forget it.
    m_ladeFehler.clear();
}

int FkListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root has rows.
    return parent.isValid() ? 0 : int(m_main.size());
}

QVariant FkListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_main[row];
    case Qt::ToolTipRole:
    case DetailRole:
        return m_detail[row];
    case fkItemTagRole:
        return m_tag[row];
    case KeyRole:
        return m_key[row];
    case FilterRole:
        // Main "A" with detail "B" gives "A\nB"; an empty detail gives "A" alone.
        return m_detail[row].isEmpty() ? m_main[row] : m_main[row] + QLatin1Char('\n') + m_detail[row];
    default:
        return QVariant();
    }
}

Qt::ItemFlags FkListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int FkListModel::load(DbQuery &query, const QString &mainColumn, const QString &detailColumn)
{
    beginResetModel();
    m_pager = nullptr;
    clearRows();
    try {
        // Both columns are looked up before any row is read, so a missing one throws while the
        // model is still empty.
        query.fieldByName(mainColumn);
        const bool withDetail = !detailColumn.isEmpty();
        if (withDetail)
            query.fieldByName(detailColumn);
        const int expected = query.recordCount();
        m_main.reserve(expected);
        m_tag.reserve(expected);
        if (withDetail)
            m_detail.reserve(expected);
        // The loop stops when first() or next() answers false, or when eof() is reached.
        for (bool ok = query.first(); ok && !query.eof(); ok = query.next()) {
            m_tag.append(query.recNo());
            m_main.append(query.asString(mainColumn));
            m_detail.append(withDetail ? query.asString(detailColumn) : QString());
        }
        // Query rows have no record key; the zeros keep m_key as long as the other vectors.
        m_key.fill(0, m_main.size());
    } catch (...) {
        // Any exception leaves an empty model and closes the reset before it is rethrown, so begin
        // and end stay paired.
        clearRows();
        endResetModel();
        throw;
    }
    endResetModel();
    return int(m_main.size());
}

void FkListModel::clear()
{
    beginResetModel();
    m_pager = nullptr;
    clearRows();
    endResetModel();
}

int FkListModel::loadPaged(FkListPager pager, int pageSize)
{
    const FlagGuard busy(m_busy);
    beginResetModel();
    clearRows();
    // A page size of 0 or less becomes 1.
    m_pageSize = qMax(1, pageSize);
    m_pager = std::move(pager);
    try {
        const QVector<FkListZeile> rows = m_pager ? m_pager(m_pageSize) : QVector<FkListZeile>();
        // A first page shorter than asked (for example 2 rows for 3) is the end, so the pager is
        // dropped and canFetchMore answers false.
        if (rows.size() < m_pageSize)
            m_pager = nullptr;
        append(rows);
    } catch (...) {
        m_pager = nullptr;
        clearRows();
        endResetModel();
        throw;
    }
    endResetModel();
    return int(m_main.size());
}

void FkListModel::append(const QVector<FkListZeile> &rows)
{
    for (const FkListZeile &z : rows) {
        m_main.append(z.main);
        m_detail.append(z.detail);
        m_key.append(z.key);
        // The tag is the 1-based position: after 3 rows, the next row gets 4.
        m_tag.append(int(m_tag.size()) + 1);
    }
}

bool FkListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && bool(m_pager) && !m_busy;
}

void FkListModel::fetchMore(const QModelIndex &parent)
{
    // Not from inside a change's notification (a slot of rowsInserted or modelReset).
    if (parent.isValid() || !m_pager || m_busy)
        return;
    const FlagGuard busy(m_busy);
    QVector<FkListZeile> rows;
    try {
        // Only AppError becomes the error row; any other exception passes on to the caller.
        rows = m_pager(m_pageSize);
    } catch (const AppError &e) {
        endWithError(e.message());
        return;
    }
    if (rows.size() < m_pageSize)
        m_pager = nullptr;
    // An empty page inserts nothing, because beginInsertRows needs first <= last.
    if (rows.isEmpty())
        return;
    const int first = int(m_main.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    append(rows);
    endInsertRows();
}

void FkListModel::fetchAll()
{
    if (!m_pager || m_busy)
        return;
    const FlagGuard busy(m_busy);
    QVector<FkListZeile> rows;
    try {
        rows = m_pager(-1);
    } catch (const AppError &e) {
        endWithError(e.message());
        return;
    }
    // maxRows -1 returns every remaining row, so the pager is dropped whatever came back.
    m_pager = nullptr;
    if (rows.isEmpty())
        return;
    const int first = int(m_main.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    append(rows);
    endInsertRows();
}

void FkListModel::endWithError(const QString &message)
{
    // The view asks for pages while it scrolls, with nobody to hand the error to: the list
    // says itself that it ends here, so that a missing order is not taken for none.
    m_pager = nullptr;
    m_ladeFehler = message;
    const int row = int(m_main.size());
    beginInsertRows(QModelIndex(), row, row);
    m_main.append(QStringLiteral("Die Liste konnte nicht weiter gelesen werden"));
    m_detail.append(message);
    m_key.append(0);
    m_tag.append(0); // no record: a click on it selects nothing
    endInsertRows();
    // Emitted after endInsertRows, so a connected slot already sees the error row.
    Q_EMIT ladeFehler(message);
}

int FkListModel::rowOfKey(qint64 key)
{
    // from skips the rows already searched, and each turn reads one page. A read error drops the
    // pager through endWithError, which ends the loop.
    for (int from = 0;;) {
        for (int row = from; row < m_key.size(); ++row)
            if (m_key[row] == key)
                return row;
        if (!m_pager || m_busy)
            return -1;
        from = int(m_key.size());
        fetchMore(QModelIndex());
    }
}

int FkListModel::loadedRowOfKey(qint64 key) const
{
    // Finds only the first row with the key.
    return int(m_key.indexOf(key));
}

void FkListModel::setRowTexts(int row, const QString &main, const QString &detail)
{
    if (row < 0 || row >= m_main.size())
        return;
    m_main[row] = main;
    m_detail[row] = detail;
    const QModelIndex i = index(row, 0);
    // Key and tag stay as they were; only this one cell is reported as changed.
    Q_EMIT dataChanged(i, i);
}

void FkListModel::insertItem(int position, const QString &main, const QString &detail, int tag)
{
    // A position below 0 or past the end appends, so with 5 rows, position 9 gives row 5. The
    // inserted row gets key 0.
    const int row = position < 0 || position > m_main.size() ? int(m_main.size()) : position;
    beginInsertRows(QModelIndex(), row, row);
    m_main.insert(row, main);
    m_detail.insert(row, detail);
    m_tag.insert(row, tag);
    m_key.insert(row, 0);
    endInsertRows();
}

void FkListModel::removeItem(int row)
{
    // Rows out of range are ignored.
    if (row < 0 || row >= m_main.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_main.remove(row);
    m_detail.remove(row);
    m_tag.remove(row);
    m_key.remove(row);
    endRemoveRows();
}
