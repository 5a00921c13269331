#include "core/appError.h"
#include "gui/ui/fkListModel.h"
#include "gui/ui/listHelpers.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QListView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list of n rows (keys 101, 102, ...) handed out page by page; counts the calls and
// can fail from a given call on.
struct Quelle
{
    int n = 0;
    int next = 0;
    int calls = 0;
    int failFromCall = -1;

    FkListPager pager()
    {
        return [this](int maxRows) {
            if (failFromCall >= 0 && calls >= failFromCall)
                throw AppError(QStringLiteral("Verbindung verloren"));
            ++calls;
            QVector<FkListZeile> rows;
            while (next < n && (maxRows < 0 || rows.size() < maxRows)) {
                rows.append({QStringLiteral("Auftrag %1").arg(next), QStringLiteral("Detail %1").arg(next), 101 + next});
                ++next;
            }
            return rows;
        };
    }
};

class FkListModelPagedTest : public ::testing::Test
{
protected:
    FkListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(FkListModelPagedTest, ReadsPagesOnDemandAndAllAtOnce)
{
    Quelle q{10};
    EXPECT_EQ(model.loadPaged(q.pager(), 3), 3);
    EXPECT_EQ(q.calls, 1);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.mainText(5), QStringLiteral("Auftrag 5"));
    EXPECT_EQ(model.detailText(5), QStringLiteral("Detail 5"));
    EXPECT_EQ(model.key(5), 106);
    EXPECT_EQ(model.tag(5), 6);
    EXPECT_EQ(model.index(5, 0).data(FkListModel::KeyRole).toLongLong(), 106);
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    const int calls = q.calls;
    model.fetchMore(QModelIndex());
    EXPECT_EQ(q.calls, calls);
    EXPECT_EQ(model.rowCount(), 10);
}

TEST_F(FkListModelPagedTest, ShortFirstPageEndsTheList)
{
    Quelle q{2};
    EXPECT_EQ(model.loadPaged(q.pager(), 3), 2);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    Quelle leer{0};
    EXPECT_EQ(model.loadPaged(leer.pager(), 3), 0);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(FkListModelPagedTest, RowOfKeyReadsOnlyAsFarAsNeeded)
{
    Quelle q{10};
    model.loadPaged(q.pager(), 3);
    EXPECT_EQ(model.rowOfKey(102), 1);
    EXPECT_EQ(q.calls, 1);
    EXPECT_EQ(model.rowOfKey(108), 7);
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(model.rowOfKey(999), -1);
    EXPECT_EQ(model.rowCount(), 10);
}

TEST_F(FkListModelPagedTest, FirstPageErrorIsRaisedLaterOneIsShownAsTheLastRow)
{
    Quelle kaputt{10};
    kaputt.failFromCall = 0;
    EXPECT_THROW(model.loadPaged(kaputt.pager(), 3), AppError);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));

    for (const bool alle : {false, true}) {
        Quelle q{10};
        q.failFromCall = 1;
        model.loadPaged(q.pager(), 3);
        QStringList gemeldet;
        const auto c = QObject::connect(&model, &FkListModel::ladeFehler,
                                        [&gemeldet](const QString &m) { gemeldet << m; });
        if (alle)
            model.fetchAll();
        else
            model.fetchMore(QModelIndex());
        QObject::disconnect(c);
        // The list does not just end: its last row says why, and selects no record.
        ASSERT_EQ(model.rowCount(), 4) << alle;
        EXPECT_EQ(model.mainText(3), QStringLiteral("Die Liste konnte nicht weiter gelesen werden"));
        EXPECT_EQ(model.detailText(3), QStringLiteral("Verbindung verloren"));
        EXPECT_EQ(model.tag(3), 0);
        EXPECT_EQ(model.ladeFehlerText(), QStringLiteral("Verbindung verloren"));
        EXPECT_EQ(gemeldet, QStringList{QStringLiteral("Verbindung verloren")});
        EXPECT_FALSE(model.canFetchMore(QModelIndex()));
        EXPECT_EQ(model.rowOfKey(109), -1);
        EXPECT_EQ(model.rowCount(), 4);
    }
    model.clear();
    EXPECT_TRUE(model.ladeFehlerText().isEmpty());
}

// Loading an executed query the old way leaves no pager behind.
TEST_F(FkListModelPagedTest, ClearDropsThePager)
{
    Quelle q{10};
    model.loadPaged(q.pager(), 3);
    model.clear();
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(model.rowCount(), 0);
}

// A list sorted by (sortKey, key) that is read at any place: keys 1..n, the first half in
// sort key 0, the rest in 1. Counts the queries; texts can be changed and rows deleted in
// between, as another window would.
struct PlatzQuelle : FkListQuelle
{
    struct Row
    {
        qint64 sk;
        qint64 key;
        QString text;
    };
    QVector<Row> rows;
    int calls = 0;
    bool fail = false;

    explicit PlatzQuelle(int n)
    {
        for (int k = 1; k <= n; ++k)
            rows.append({k > n / 2 ? 1 : 0, k, QStringLiteral("Auftrag %1").arg(k)});
    }
    static bool vorPlatz(const Row &r, const FkListPos &p) { return r.sk < p.sortKey || (r.sk == p.sortKey && r.key < p.key); }
    static FkListZeile zeile(const Row &r) { return {r.text, QStringLiteral("Detail %1").arg(r.key), r.key, r.sk}; }
    QVector<FkListZeile> nach(const FkListPos *pos, int maxRows) override
    {
        ++calls;
        if (fail)
            throw AppError(QStringLiteral("Verbindung verloren"));
        QVector<FkListZeile> out;
        for (const Row &r : rows)
            if ((!pos || (!vorPlatz(r, *pos) && !(r.sk == pos->sortKey && r.key == pos->key))) &&
                (maxRows < 0 || out.size() < maxRows))
                out.append(zeile(r));
        return out;
    }
    QVector<FkListZeile> vor(const FkListPos &pos, int maxRows) override
    {
        ++calls;
        if (fail)
            throw AppError(QStringLiteral("Verbindung verloren"));
        QVector<FkListZeile> out;
        for (const Row &r : rows)
            if (vorPlatz(r, pos))
                out.append(zeile(r));
        return maxRows < 0 || out.size() <= maxRows ? out : out.mid(out.size() - maxRows);
    }
    QVector<qint64> keys(const FkListModel &m)
    {
        QVector<qint64> k;
        for (int r = 0; r < m.rowCount(); ++r)
            k.append(m.key(r));
        return k;
    }
};

// Opened at a place deep inside: a page before and one from it on, then the rest in both
// directions; every row once, in list order, each read one page at a time.
TEST_F(FkListModelPagedTest, OpensAtAPlaceAndReadsOnInBothDirections)
{
    const struct
    {
        FkListPos pos;
        int anchorKey; // 0: the list is empty after it
    } faelle[] = {{{1, 700}, 700}, {{0, 1}, 1}, {{0, 400}, 400}, {{0, 501}, 501}, {{1, 1001}, 0}};
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.pos.key);
        auto q = std::make_shared<PlatzQuelle>(1000);
        const int anchor = model.loadPagedAt(q, f.pos, 50);
        EXPECT_EQ(q->calls, 2);
        ASSERT_GE(anchor, 0);
        EXPECT_EQ(model.key(anchor), f.anchorKey ? f.anchorKey : 1000);
        EXPECT_LE(model.rowCount(), 100);
        while (model.canFetchBefore())
            model.fetchBefore();
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        QVector<qint64> alle;
        for (int k = 1; k <= 1000; ++k)
            alle.append(k);
        ASSERT_EQ(q->keys(model), alle);
        for (const int row : {0, 499, 500, 999}) {
            EXPECT_EQ(model.mainText(row), QStringLiteral("Auftrag %1").arg(row + 1));
            EXPECT_EQ(model.tag(row), row + 1);
        }
    }
    auto leer = std::make_shared<PlatzQuelle>(0);
    EXPECT_EQ(model.loadPagedAt(leer, {0, 5}, 50), -1);
    EXPECT_EQ(model.rowCount(), 0);
}

// A long list holds the texts of a few pages only; a page shown again is read again, with
// the texts as they are now, and a row deleted since says so.
TEST_F(FkListModelPagedTest, DropsFarPagesAndReadsThemAgainFresh)
{
    auto q = std::make_shared<PlatzQuelle>(10000);
    model.loadPaged(q, 50);
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    ASSERT_EQ(model.rowCount(), 10000);
    EXPECT_LE(model.heldPages(), 16);
    EXPECT_EQ(model.sortKey(9999), 1);
    q->rows[4002].text = QStringLiteral("geändert");
    q->rows.remove(4003);
    const int calls = q->calls;
    EXPECT_EQ(model.mainText(4002), QStringLiteral("geändert"));
    EXPECT_EQ(model.mainText(4003), QString());
    EXPECT_EQ(model.detailText(4003), QStringLiteral("Nicht mehr in dieser Liste"));
    EXPECT_EQ(model.mainText(4004), QStringLiteral("Auftrag 4005"));
    EXPECT_EQ(model.mainText(4049), QStringLiteral("Auftrag 4050"));
    EXPECT_EQ(model.mainText(4050), QStringLiteral("Auftrag 4051"));
    EXPECT_EQ(q->calls, calls + 2) << "one query per page";
    EXPECT_EQ(model.index(9999, 0).data(FkListModel::KeyRole).toLongLong(), 10000);
    EXPECT_EQ(model.mainText(9999), QStringLiteral("Auftrag 10000"));
    EXPECT_LE(model.heldPages(), 16);

    // A text set in place stays until the page is dropped; an error while reading a page
    // again is shown in its rows.
    model.setRowTexts(5000, QStringLiteral("neu"), QStringLiteral("d"));
    EXPECT_EQ(model.mainText(5000), QStringLiteral("neu"));
    q->fail = true;
    EXPECT_EQ(model.mainText(7000), QStringLiteral("Die Liste konnte nicht gelesen werden"));
    EXPECT_EQ(model.detailText(7000), QStringLiteral("Verbindung verloren"));
}

// The search needs every row: those before the place a list opened at as well.
TEST(FkListViewPaged, FilterSearchesBeforeAndAfterThePlace)
{
    QListView view;
    auto q = std::make_shared<PlatzQuelle>(3000);
    const int row = fillListViewPagedAt(&view, q, {1, 2000}, 50);
    EXPECT_EQ(listItemKey(&view, row), 2000);
    setListFilterText(&view, QStringLiteral("Auftrag 7\n"));
    setListFilterText(&view, QStringLiteral("Auftrag 17"));
    EXPECT_EQ(listItemCount(&view), 111); // 17, 170-179, 1700-1799
    setListFilterText(&view, QString());
    EXPECT_EQ(listItemCount(&view), 3000);
    EXPECT_EQ(listItemKey(&view, 0), 1);
}

// Scrolling to the top of a list opened deep inside reads the rows before it, and the row
// that was on top stays in view.
TEST(FkListViewPaged, ScrollingToTheTopReadsTheRowsBefore)
{
    QListView view;
    view.resize(200, 300);
    view.show();
    auto q = std::make_shared<PlatzQuelle>(1000);
    const int row = fillListViewPagedAt(&view, q, {1, 900}, 50);
    ASSERT_EQ(row, 50);
    selectListItem(&view, row, false);
    QCoreApplication::processEvents();
    FkListModel *model = listModel(&view);
    view.scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 150);
    EXPECT_EQ(listItemKey(&view, view.indexAt(QPoint(5, 5)).row()), 850);
    EXPECT_EQ(listItemKey(&view, selectedListIndex(&view)), 900);
}

// The search box searches all rows, also those not read yet.
TEST(FkListViewPaged, FilterSearchesRowsNotYetRead)
{
    QListView view;
    Quelle q{500};
    EXPECT_EQ(fillListViewPaged(&view, q.pager(), -1, 50), 50);
    EXPECT_EQ(listItemCount(&view), 50);
    setListFilterText(&view, QStringLiteral("Auftrag 499"));
    ASSERT_EQ(listItemCount(&view), 1);
    EXPECT_EQ(listItemKey(&view, 0), 600);
    setListFilterText(&view, QString());
    EXPECT_EQ(listItemCount(&view), 500);
    EXPECT_EQ(listItemKey(&view, 500), 0);
}

} // namespace
