#include "ui/fkListModel.h"

#include "data/dbQuery.h"
#include "ui/dbBinding.h"

FkListModel::FkListModel(QObject *parent) : QAbstractListModel(parent) {}

int FkListModel::rowCount(const QModelIndex &parent) const
{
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
    case FilterRole:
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
    m_main.clear();
    m_detail.clear();
    m_tag.clear();
    try {
        query.fieldByName(mainColumn);
        const bool withDetail = !detailColumn.isEmpty();
        if (withDetail)
            query.fieldByName(detailColumn);
        const int expected = query.recordCount();
        m_main.reserve(expected);
        m_tag.reserve(expected);
        if (withDetail)
            m_detail.reserve(expected);
        for (bool ok = query.first(); ok && !query.eof(); ok = query.next()) {
            m_tag.append(query.recNo());
            m_main.append(query.asString(mainColumn));
            m_detail.append(withDetail ? query.asString(detailColumn) : QString());
        }
    } catch (...) {
        m_main.clear();
        m_detail.clear();
        m_tag.clear();
        endResetModel();
        throw;
    }
    endResetModel();
    return int(m_main.size());
}

void FkListModel::clear()
{
    beginResetModel();
    m_main.clear();
    m_detail.clear();
    m_tag.clear();
    endResetModel();
}

void FkListModel::insertItem(int position, const QString &main, const QString &detail, int tag)
{
    const int row = position < 0 || position > m_main.size() ? int(m_main.size()) : position;
    beginInsertRows(QModelIndex(), row, row);
    m_main.insert(row, main);
    m_detail.insert(row, detail);
    m_tag.insert(row, tag);
    endInsertRows();
}

void FkListModel::removeItem(int row)
{
    if (row < 0 || row >= m_main.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_main.remove(row);
    m_detail.remove(row);
    m_tag.remove(row);
    endRemoveRows();
}
