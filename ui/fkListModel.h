#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVector>

#include <functional>

class DbQuery;

// One row for a model filled page by page; key is the row's record key.
struct FkListZeile
{
    QString main;
    QString detail;
    qint64 key = 0;
};
// Delivers the next rows of a list, all the rest when maxRows < 0; fewer rows than asked
// means there are no more.
using FkListPager = std::function<QVector<FkListZeile>(int maxRows)>;

// The rows of a list view: main text (DisplayRole), detail text (DetailRole) and tag
// (fkItemTagRole, the row's record number in the query it was read from). Read from the
// query in one pass into plain vectors, so a list of 100,000 rows costs three vectors,
// not 100,000 item objects. In paged mode (loadPaged) the rows come page by page from a
// pager as the view scrolls, each with its record key (KeyRole).
class FkListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // FilterRole: main and detail text together, for the text filter.
    enum Role { DetailRole = Qt::UserRole + 2, FilterRole = Qt::UserRole + 3, KeyRole = Qt::UserRole + 4 };

    explicit FkListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every row by the query's rows from the first on; the query stays on its
    // end. detailColumn may be empty. A column the query lacks raises its AppError (the
    // model is then empty). Answers the number of rows.
    int load(DbQuery &query, const QString &mainColumn, const QString &detailColumn = QString());
    void clear();

    // Paged mode: reads the first page now and the rest as a view asks for it
    // (canFetchMore/fetchMore) or fetchAll() is called. The tag of a row is its 1-based
    // position, key() its record key. An error of the first page is raised (the model is
    // then empty); a later one ends the list with a last row that names the error (tag 0,
    // key 0) and signals ladeFehler.
    int loadPaged(FkListPager pager, int pageSize = 200);
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Reads every remaining row (for a filter over all rows). An error ends the list as
    // a later page's does.
    void fetchAll();
    // The row with the key, reading further pages until it appears; -1 when absent.
    int rowOfKey(qint64 key);

    // Replaces the texts of a row in place (the key stays), e.g. after the record changed.
    void setRowTexts(int row, const QString &main, const QString &detail);
    // The row with the key among the rows read so far, without reading further; -1 when absent.
    int loadedRowOfKey(qint64 key) const;

    void insertItem(int position, const QString &main, const QString &detail, int tag);
    void removeItem(int row);

    QString mainText(int row) const { return m_main.value(row); }
    QString detailText(int row) const { return m_detail.value(row); }
    int tag(int row) const { return m_tag.value(row); }
    qint64 key(int row) const { return m_key.value(row); }
    // The error that ended the list early; empty when it was read to its end.
    QString ladeFehlerText() const { return m_ladeFehler; }

Q_SIGNALS:
    void ladeFehler(const QString &message);

private:
    QVector<QString> m_main;
    QVector<QString> m_detail;
    QVector<int> m_tag;
    QVector<qint64> m_key;
    FkListPager m_pager; // empty when every row is read
    int m_pageSize = 200;
    bool m_busy = false; // a page is being added
    QString m_ladeFehler;

    void endWithError(const QString &message);

    void append(const QVector<FkListZeile> &rows);
    // Empties the row vectors; callers bracket it with the model's reset signals.
    void clearRows();
};
