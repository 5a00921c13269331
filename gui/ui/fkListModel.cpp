/*
 * Serves list rows in two modes. A plain list holds every text in m_main, m_detail and m_tag,
 * filled from a DbQuery by load or by hand through insertItem and removeItem. A paged list keeps
 * only each loaded row's key and sort key and stores texts in pages by position, where m_first is
 * the position of row 0; it grows at either end through fetchMore, fetchBefore and fetchAll, and a
 * rereadable source lets it drop the least recently used pages and read them again when a row is
 * asked for. m_busy stops a fetch from starting inside another, and a failed read at the end
 * becomes a last row naming the error.
 */
#include "gui/ui/fkListModel.h"

#include "data/dbQuery.h"
#include "core/appError.h"
#include "gui/ui/dbBinding.h"

#include "gui/ui/flagGuard.h"

#include <QtGlobal>

namespace {

// Pages of texts a rereadable list holds at most (the rows around the view).
constexpr int kHeldPages = 16;
// Rows per query when a filter needs every row.
constexpr int kAllBatch = 5000;

// A list that can only be read on from where it stopped: pages are never dropped.
class PagerQuelle : public FkListQuelle
{
public:
    // nach ignores the position and asks the pager for the next maxRows rows; an empty pager gives
    // none, and vor gives none, so such a list never grows upwards.
    explicit PagerQuelle(FkListPager pager) : m_pager(std::move(pager)) {}
    QVector<FkListZeile> nach(const FkListPos *, int maxRows) override
    {
        return m_pager ? m_pager(maxRows) : QVector<FkListZeile>();
    }
    QVector<FkListZeile> vor(const FkListPos &, int) override { return {}; }

private:
    FkListPager m_pager;
};

// Orders by sort key, then key: true when (sk1, k1) comes at or before (sk2, k2), e.g. (5, 7)
// before (5, 9) and (4, 99) before (5, 1).
bool vorOderGleich(qint64 sk1, qint64 k1, qint64 sk2, qint64 k2)
{
    return sk1 < sk2 || (sk1 == sk2 && k1 <= k2);
}

} // namespace

FkListQuelle::Fenster FkListQuelle::fenster(const FkListPos &pos, int maxRows)
{
    // Keys are integers: "after key - 1" is "from the key on".
    const FkListPos from{pos.sortKey, pos.key - 1};
    Fenster f;
    f.abHier = nach(&from, maxRows);
    f.vorher = vor(pos, maxRows);
    return f;
}

FkListModel::FkListModel(QObject *parent) : QAbstractListModel(parent) {}

// Empties rows and pages but not the mode, source or page size; callers wrap it in a model reset.
void FkListModel::clearRows()
{
    m_main.clear();
    m_detail.clear();
    m_tag.clear();
    m_key.clear();
    m_sortKey.clear();
    m_pages.clear();
    m_first = 0;
    m_more = false;
    m_before = false;
    m_ladeFehler.clear();
}

int FkListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_key.size());
}

QVariant FkListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return textOf(row, false);
    // With detail accessible, the non-blank lines of main and detail text are trimmed and joined
    // with commas, e.g. "Meier" and "Berlin\n\nOffen" give "Meier, Berlin, Offen".
    case Qt::AccessibleTextRole: {
        if (!m_detailAccessible)
            return textOf(row, false);
        QStringList teile;
        for (const QString &text : {textOf(row, false), textOf(row, true)})
            for (const QString &zeile : text.split(QLatin1Char('\n')))
                if (!zeile.trimmed().isEmpty())
                    teile << zeile.trimmed();
        return teile.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
    case DetailRole:
        return textOf(row, true);
    case fkItemTagRole:
        return tag(row);
    case KeyRole:
        return m_key[row];
    case FilterRole: {
        const QString main = textOf(row, false);
        const QString detail = textOf(row, true);
        return detail.isEmpty() ? main : main + QLatin1Char('\n') + detail;
    }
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
    m_paged = false;
    m_quelle.reset();
    clearRows();
    try {
        // From here any exception empties the model, still ends the reset so begin and end stay
        // paired, and is rethrown.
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
            // The tag is the query's record number; keys and sort keys stay 0 in a plain list.
            m_tag.append(query.recNo());
            m_main.append(query.asString(mainColumn));
            m_detail.append(withDetail ? query.asString(detailColumn) : QString());
        }
        m_key.fill(0, m_main.size());
        m_sortKey.fill(0, m_main.size());
    } catch (...) {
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
    m_paged = false;
    m_quelle.reset();
    clearRows();
    endResetModel();
}

int FkListModel::loadPaged(FkListPager pager, int pageSize)
{
    startPaged(std::make_shared<PagerQuelle>(std::move(pager)), false, pageSize, nullptr);
    return rowCount();
}

int FkListModel::loadPaged(std::shared_ptr<FkListQuelle> quelle, int pageSize)
{
    startPaged(std::move(quelle), true, pageSize, nullptr);
    return rowCount();
}

int FkListModel::loadPagedAt(std::shared_ptr<FkListQuelle> quelle, const FkListPos &pos, int pageSize)
{
    return startPaged(std::move(quelle), true, pageSize, &pos);
}

int FkListModel::startPaged(std::shared_ptr<FkListQuelle> quelle, bool rereadable, int pageSize, const FkListPos *pos)
{
    // m_busy stays set until return, so a view reacting to the reset with fetchMore or fetchBefore
    // gets nothing until the first rows are in.
    const FlagGuard busy(m_busy);
    beginResetModel();
    m_paged = true;
    m_quelle.reset();
    clearRows();
    // A page size below 1 is taken as 1, so pageOf never divides by zero.
    m_pageSize = qMax(1, pageSize);
    m_rereadable = rereadable;
    int anchor = -1;
    try {
        if (!quelle)
            throw AppError(QStringLiteral("Keine Liste zum Lesen"));
        m_quelle = std::move(quelle);
        if (!pos) {
            const QVector<FkListZeile> rows = m_quelle->nach(nullptr, m_pageSize);
            // A full page means more may follow; a short one, e.g. 40 rows for a page size of 50,
            // ends the list.
            m_more = rows.size() >= m_pageSize;
            append(rows);
            anchor = rows.isEmpty() ? -1 : 0;
        } else {
            const FkListQuelle::Fenster f = m_quelle->fenster(*pos, m_pageSize);
            const QVector<FkListZeile> &after = f.abHier;
            const QVector<FkListZeile> &before = f.vorher;
            m_more = after.size() >= m_pageSize;
            m_before = before.size() >= m_pageSize;
            // Rows before pos get negative positions, so position 0 is the first row at or after
            // pos: with 50 rows before and 20 after, m_first is -50 and the anchor is row 50. With
            // nothing after, the anchor is the last row before; with nothing at all, -1.
            m_first = -before.size();
            append(before);
            append(after);
            anchor = after.isEmpty() ? int(before.size()) - 1 : int(before.size());
        }
    } catch (...) {
        m_quelle.reset();
        clearRows();
        endResetModel();
        throw;
    }
    endResetModel();
    return anchor;
}

qint64 FkListModel::pageOf(qint64 position) const
{
    // Floor division, so negative positions fill pages below zero: with a page size of 50,
    // positions -1 and -50 lie in page -1, -51 in page -2, 49 in page 0.
    return position >= 0 ? position / m_pageSize : -((-position + m_pageSize - 1) / m_pageSize);
}

// Const because texts are filled lazily while data is read. A page is sized to m_pageSize on its
// first text, read marks the filled offsets, and used takes a fresh clock value for the
// least-recently-used choice.
void FkListModel::setText(qint64 position, const QString &main, const QString &detail) const
{
    const qint64 p = pageOf(position);
    Page &page = m_pages[p];
    if (page.main.isEmpty()) {
        page.main.resize(m_pageSize);
        page.detail.resize(m_pageSize);
        page.read.resize(m_pageSize);
    }
    const int offset = int(position - p * m_pageSize);
    page.main[offset] = main;
    page.detail[offset] = detail;
    page.read.setBit(offset);
    page.used = ++m_clock;
}

void FkListModel::append(const QVector<FkListZeile> &rows)
{
    if (rows.isEmpty())
        return;
    // No reserve of the exact new size here: that would copy both arrays on every page,
    // so a deep page would cost the more the further the list was scrolled. Appending
    // grows the capacity geometrically.
    qint64 position = m_first + m_key.size();
    for (const FkListZeile &z : rows) {
        m_key.append(z.key);
        m_sortKey.append(z.sortKey);
        setText(position++, z.main, z.detail);
    }
    dropOldPages(pageOf(position - 1));
}

void FkListModel::prepend(const QVector<FkListZeile> &rows)
{
    if (rows.isEmpty())
        return;
    // Inserted at the front in place: the arrays keep free room before their first row
    // and grow it geometrically, so a page scrolled in at the top does not copy the list.
    const qsizetype n = rows.size();
    m_key.insert(0, n, 0);
    m_sortKey.insert(0, n, 0);
    m_first -= n;
    // rows[0] becomes the new row 0, so vor must return its rows in ascending list order.
    for (qsizetype i = 0; i < n; ++i) {
        const FkListZeile &z = rows[i];
        m_key[i] = z.key;
        m_sortKey[i] = z.sortKey;
        setText(m_first + i, z.main, z.detail);
    }
    dropOldPages(pageOf(m_first));
}

void FkListModel::dropOldPages(qint64 keep) const
{
    // A source that cannot reread keeps every page, as a dropped text could not come back;
    // otherwise the least recently used page other than keep goes until at most 16 remain.
    if (!m_rereadable)
        return;
    while (m_pages.size() > kHeldPages) {
        auto oldest = m_pages.end();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it.key() != keep && (oldest == m_pages.end() || it->used < oldest->used))
                oldest = it;
        if (oldest == m_pages.end())
            return;
        m_pages.erase(oldest);
    }
}

void FkListModel::rereadPage(qint64 p) const
{
    // The page's rows clamped to the loaded ones, e.g. page size 50 and m_first -30 give rows 30
    // to 79 for page 0.
    const int first = int(qMax<qint64>(0, p * m_pageSize - m_first));
    const int last = int(qMin<qint64>(m_key.size() - 1, (p + 1) * m_pageSize - 1 - m_first));
    if (first > last)
        return;
    QVector<FkListZeile> rows;
    QString fehler;
    if (m_rereadable && m_quelle) {
        // From the row before the page (or the page's first key on), a few rows more in case
        // orders were added since; each row is matched by its place in the list.
        const FkListPos pos = first > 0 ? FkListPos{m_sortKey[first - 1], m_key[first - 1]}
                                        : FkListPos{m_sortKey[first], m_key[first] - 1};
        try {
            rows = m_quelle->nach(&pos, last - first + 1 + 20);
        } catch (const AppError &e) {
            fehler = e.message();
        }
    }
    // Both row lists are ordered by sort key and key, so one forward walk matches them: returned
    // rows before the wanted one are skipped, and only an exact match gives the texts. Every row
    // in the range gets a text, so its read bit is set and pageOfRow finds the page afterwards;
    // without a rereadable source each row reads as no longer in the list.
    int j = 0;
    for (int row = first; row <= last; ++row) {
        while (j < rows.size() &&
               !vorOderGleich(m_sortKey[row], m_key[row], rows[j].sortKey, rows[j].key))
            ++j;
        const qint64 position = m_first + row;
        if (j < rows.size() && rows[j].key == m_key[row] && rows[j].sortKey == m_sortKey[row])
            setText(position, rows[j].main, rows[j].detail);
        else if (!fehler.isEmpty())
            setText(position, QStringLiteral("Die Liste konnte nicht gelesen werden"), fehler);
        else // changed or deleted since the list was read
            setText(position, QString(), QStringLiteral("Nicht mehr in dieser Liste"));
    }
}

const FkListModel::Page &FkListModel::pageOfRow(int row) const
{
    const qint64 position = m_first + row;
    const qint64 p = pageOf(position);
    const int offset = int(position - p * m_pageSize);
    auto it = m_pages.find(p);
    if (it == m_pages.end() || !it->read.testBit(offset)) {
        rereadPage(p);
        it = m_pages.find(p);
    }
    it->used = ++m_clock;
    // The page just used is the one kept, so it survives the drop and the reference can be
    // returned.
    dropOldPages(p);
    return *m_pages.find(p);
}

QString FkListModel::textOf(int row, bool detail) const
{
    if (row < 0 || row >= m_key.size())
        return QString();
    if (!m_paged)
        return detail ? m_detail.value(row) : m_main.value(row);
    // The error row from endWithError is the last row with key 0; it has no page, so its texts
    // come from m_ladeFehler.
    if (m_key[row] == 0 && row == m_key.size() - 1 && !m_ladeFehler.isEmpty())
        return detail ? m_ladeFehler : QStringLiteral("Die Liste konnte nicht weiter gelesen werden");
    const Page &page = pageOfRow(row);
    const int offset = int(m_first + row - pageOf(m_first + row) * m_pageSize);
    return detail ? page.detail.value(offset) : page.main.value(offset);
}

QString FkListModel::mainText(int row) const
{
    return textOf(row, false);
}

QString FkListModel::detailText(int row) const
{
    return textOf(row, true);
}

int FkListModel::tag(int row) const
{
    // Paged rows are tagged by position plus one, e.g. row 0 has tag 1; the error row has tag 0.
    if (!m_paged)
        return m_tag.value(row);
    // The row's position; the line that names an error has none.
    return row >= 0 && row < m_key.size() && m_key[row] != 0 ? row + 1 : 0;
}

bool FkListModel::canFetchBefore() const
{
    return m_paged && m_before && !m_busy;
}

int FkListModel::addBefore(int maxRows)
{
    // Reads before the first loaded row, so the list must not be empty; a batch shorter than asked
    // for, or a negative count, means nothing is left above.
    const QVector<FkListZeile> rows = m_quelle->vor(FkListPos{m_sortKey.first(), m_key.first()}, maxRows);
    if (maxRows < 0 || rows.size() < maxRows)
        m_before = false;
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
        prepend(rows);
        endInsertRows();
    }
    return int(rows.size());
}

int FkListModel::addAfter(int maxRows)
{
    const FkListPos pos = m_key.isEmpty() ? FkListPos{} : FkListPos{m_sortKey.last(), m_key.last()};
    const QVector<FkListZeile> rows = m_quelle->nach(m_key.isEmpty() ? nullptr : &pos, maxRows);
    if (maxRows < 0 || rows.size() < maxRows)
        m_more = false;
    if (!rows.isEmpty()) {
        const int first = int(m_key.size());
        beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        append(rows);
        endInsertRows();
    }
    return int(rows.size());
}

int FkListModel::fetchBefore()
{
    if (!m_paged || !m_before || m_busy || !m_quelle || m_key.isEmpty())
        return 0;
    const FlagGuard busy(m_busy);
    try {
        return addBefore(m_pageSize);
    } catch (const AppError &e) {
        // A failure upwards only stops reading in that direction and is reported; unlike one at
        // the end it adds no row.
        m_before = false;
        Q_EMIT ladeFehler(e.message());
        return 0;
    }
}

bool FkListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_paged && m_more && !m_busy;
}

void FkListModel::fetchMore(const QModelIndex &parent)
{
    // Not from inside a change's notification (a slot of rowsInserted or modelReset).
    if (parent.isValid() || !m_paged || !m_more || m_busy || !m_quelle)
        return;
    const FlagGuard busy(m_busy);
    try {
        addAfter(m_pageSize);
    } catch (const AppError &e) {
        endWithError(e.message());
    }
}

void FkListModel::fetchAll()
{
    if (!m_paged || m_busy || !m_quelle || (!m_more && !m_before))
        return;
    const FlagGuard busy(m_busy);
    // A rereadable list in large batches (its texts are dropped again as they pass), a
    // list that only reads on in one.
    const int batch = m_rereadable ? qMax(kAllBatch, m_pageSize) : -1;
    try {
        // Each loop ends when a batch brings no rows or its flag is cleared; with -1 the first
        // addAfter clears m_more, so a list that only reads on is read in one call.
        while (m_before && !m_key.isEmpty() && addBefore(batch) > 0) {
        }
        while (m_more && addAfter(batch) > 0) {
        }
    } catch (const AppError &e) {
        m_before = false;
        endWithError(e.message());
    }
}

void FkListModel::endWithError(const QString &message)
{
    // The view asks for pages while it scrolls, with nobody to hand the error to: the list
    // says itself that it ends here, so that a missing order is not taken for none.
    m_more = false;
    m_ladeFehler = message;
    // In a paged list the error row gets only its zero keys and no page; textOf serves its text
    // from m_ladeFehler.
    const int row = int(m_key.size());
    beginInsertRows(QModelIndex(), row, row);
    m_key.append(0); // no record: a click on it selects nothing
    m_sortKey.append(0);
    if (!m_paged) {
        m_main.append(QStringLiteral("Die Liste konnte nicht weiter gelesen werden"));
        m_detail.append(message);
        m_tag.append(0);
    }
    endInsertRows();
    Q_EMIT ladeFehler(message);
}

int FkListModel::rowOfKey(qint64 key)
{
    // Searches the loaded rows, then reads on and searches only the new rows, until the key is
    // found or nothing more can be read; a failed read clears m_more through endWithError, which
    // ends the loop. During a running fetch it gives -1 instead.
    for (int from = 0;;) {
        for (int row = from; row < m_key.size(); ++row)
            if (m_key[row] == key)
                return row;
        if (!m_more || m_busy)
            return -1;
        from = int(m_key.size());
        fetchMore(QModelIndex());
    }
}

int FkListModel::loadedRowOfKey(qint64 key) const
{
    return int(m_key.indexOf(key));
}

void FkListModel::setRowTexts(int row, const QString &main, const QString &detail)
{
    if (row < 0 || row >= m_key.size())
        return;
    if (m_paged) {
        // In a rereadable list that page can be dropped and read again from the source, which
        // replaces the texts set here.
        setText(m_first + row, main, detail);
    } else {
        m_main[row] = main;
        m_detail[row] = detail;
    }
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i);
}

void FkListModel::insertItem(int position, const QString &main, const QString &detail, int tag)
{
    if (m_paged) // a list read by pages is never edited by hand: it becomes a plain list
        clear();
    // A position outside 0 to size, -1 for instance, appends.
    const int row = position < 0 || position > m_main.size() ? int(m_main.size()) : position;
    beginInsertRows(QModelIndex(), row, row);
    m_main.insert(row, main);
    m_detail.insert(row, detail);
    m_tag.insert(row, tag);
    m_key.insert(row, 0);
    m_sortKey.insert(row, 0);
    endInsertRows();
}

void FkListModel::removeItem(int row)
{
    if (m_paged || row < 0 || row >= m_main.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_main.remove(row);
    m_detail.remove(row);
    m_tag.remove(row);
    m_key.remove(row);
    m_sortKey.remove(row);
    endRemoveRows();
}
