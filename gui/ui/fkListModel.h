#pragma once

#include <QAbstractListModel>
#include <QBitArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class DbQuery;

// One row for a model filled page by page; key is the row's record key.
struct FkListZeile
{
    QString main;
    QString detail;
    qint64 key = 0;
    qint64 sortKey = 0; // the list's sort column before the key (0 when it has none)
};
// Delivers the next rows of a list, all the rest when maxRows < 0; fewer rows than asked
// means there are no more.
using FkListPager = std::function<QVector<FkListZeile>(int maxRows)>;

// A place in a list sorted by (sortKey, key); keys are integers.
struct FkListPos
{
    qint64 sortKey = 0;
    qint64 key = 0;
};

// A list that can be read from any place in its order (keyset), so that a model can start
// at an order deep in the list, continue in both directions and read a page again, each
// at the cost of one page.
class FkListQuelle
{
public:
    virtual ~FkListQuelle() = default;
    // Up to maxRows rows (all when < 0) after the place, in list order; from the first row
    // when pos is null. Fewer rows than asked means the end.
    virtual QVector<FkListZeile> nach(const FkListPos *pos, int maxRows) = 0;
    // Up to maxRows rows (all when < 0) just before the place, in list order.
    virtual QVector<FkListZeile> vor(const FkListPos &pos, int maxRows) = 0;
    // The rows around a place: up to maxRows just before it and up to maxRows from it on
    // (the row at the place first). A source that reads both at once overrides it: on a
    // distant database that is one round trip instead of several.
    struct Fenster
    {
        QVector<FkListZeile> vorher;
        QVector<FkListZeile> abHier;
    };
    virtual Fenster fenster(const FkListPos &pos, int maxRows);
};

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
    // The same from a source that reads at any place: the texts of pages far from those
    // used last are dropped and read again when shown, so a long list costs about 16 bytes
    // a row however far it was scrolled.
    int loadPaged(std::shared_ptr<FkListQuelle> quelle, int pageSize = 200);
    // Starts at a place in the middle of the list: a page before it and a page from it on;
    // the rows before follow as fetchBefore() is called (the view scrolled to the top), the
    // rows after as fetchMore(). Answers the row of the first order at or after the place,
    // the last row when none follows, -1 when the list is empty. Errors as loadPaged.
    int loadPagedAt(std::shared_ptr<FkListQuelle> quelle, const FkListPos &pos, int pageSize = 200);
    // Rows before the first one read (only after loadPagedAt).
    bool canFetchBefore() const;
    // Inserts the page before the first row read at the top; answers how many rows came.
    int fetchBefore();
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Reads every remaining row, before and after those read (for a filter over all
    // rows). An error ends the list as a later page's does.
    void fetchAll();
    // The row with the key, reading further pages until it appears; -1 when absent.
    int rowOfKey(qint64 key);

    // Replaces the texts of a row in place (the key stays), e.g. after the record changed.
    void setRowTexts(int row, const QString &main, const QString &detail);
    // The row with the key among the rows read so far, without reading further; -1 when absent.
    int loadedRowOfKey(qint64 key) const;

    void insertItem(int position, const QString &main, const QString &detail, int tag);
    void removeItem(int row);

    // On: a row's accessible name is its main text followed by its detail text, lines
    // joined by ", ", so that a screen reader hears what the row shows beside the name.
    void setDetailInAccessibleName(bool on) { m_detailAccessible = on; }

    QString mainText(int row) const;
    QString detailText(int row) const;
    int tag(int row) const;
    qint64 key(int row) const { return m_key.value(row); }
    qint64 sortKey(int row) const { return m_sortKey.value(row); }
    // How many pages of texts are held (paged mode).
    int heldPages() const { return int(m_pages.size()); }
    // The error that ended the list early; empty when it was read to its end.
    QString ladeFehlerText() const { return m_ladeFehler; }

Q_SIGNALS:
    void ladeFehler(const QString &message);

private:
    // The texts of one page of a paged list; positions are counted from m_first.
    struct Page
    {
        QVector<QString> main;
        QVector<QString> detail;
        QBitArray read;
        quint64 used = 0;
    };

    // Read at once (load, insertItem): texts and tags per row.
    QVector<QString> m_main;
    QVector<QString> m_detail;
    QVector<int> m_tag;
    // Every row: key and sort key; in paged mode the texts are held per page.
    QVector<qint64> m_key;
    QVector<qint64> m_sortKey;
    bool m_paged = false;
    bool m_detailAccessible = false;
    std::shared_ptr<FkListQuelle> m_quelle; // paged mode
    bool m_rereadable = false;              // pages may be dropped and read again
    bool m_more = false;                    // rows after the last one read
    bool m_before = false;                  // rows before the first one read
    qint64 m_first = 0;                     // position of row 0 (negative after fetchBefore)
    mutable QHash<qint64, Page> m_pages;
    mutable quint64 m_clock = 0;
    int m_pageSize = 200;
    bool m_busy = false; // a page is being added
    QString m_ladeFehler;

    void endWithError(const QString &message);
    int startPaged(std::shared_ptr<FkListQuelle> quelle, bool rereadable, int pageSize, const FkListPos *pos);

    // Adds rows at the end (or at the top) of the paged list.
    void append(const QVector<FkListZeile> &rows);
    void prepend(const QVector<FkListZeile> &rows);
    // Reads up to maxRows rows before the first / after the last one read and inserts
    // them; notes the list's end; answers how many came. Errors are raised.
    int addBefore(int maxRows);
    int addAfter(int maxRows);
    void setText(qint64 position, const QString &main, const QString &detail) const;
    qint64 pageOf(qint64 position) const;
    // The page holding the row, read again when it was dropped; drops the pages used
    // longest ago beyond the limit.
    const Page &pageOfRow(int row) const;
    void rereadPage(qint64 page) const;
    void dropOldPages(qint64 keep) const;
    QString textOf(int row, bool detail) const;
    // Empties the row vectors; callers bracket it with the model's reset signals.
    void clearRows();
};
