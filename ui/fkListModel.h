#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVector>

class DbQuery;

// The rows of a list view: main text (DisplayRole), detail text (DetailRole) and tag
// (fkItemTagRole, the row's record number in the query it was read from). Read from the
// query in one pass into plain vectors, so a list of 100,000 rows costs three vectors,
// not 100,000 item objects.
class FkListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // FilterRole: main and detail text together, for the text filter.
    enum Role { DetailRole = Qt::UserRole + 2, FilterRole = Qt::UserRole + 3 };

    explicit FkListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every row by the query's rows from the first on; the query stays on its
    // end. detailColumn may be empty. A column the query lacks raises its AppError (the
    // model is then empty). Answers the number of rows.
    int load(DbQuery &query, const QString &mainColumn, const QString &detailColumn = QString());
    void clear();

    void insertItem(int position, const QString &main, const QString &detail, int tag);
    void removeItem(int row);

    QString mainText(int row) const { return m_main.value(row); }
    QString detailText(int row) const { return m_detail.value(row); }
    int tag(int row) const { return m_tag.value(row); }

private:
    QVector<QString> m_main;
    QVector<QString> m_detail;
    QVector<int> m_tag;
};
