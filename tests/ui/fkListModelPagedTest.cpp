/*
 * Tests FkListModel's paged mode against Quelle, a pager over n generated rows where row i has key
 * 101 + i, plus one view helper that filters rows not yet read. The fixture wraps the model in
 * QAbstractItemModelTester in fatal mode, so every reset and insert the model signals is also
 * checked for consistency.
 */
#include "core/appError.h"
#include "ui/fkListModel.h"
#include "ui/listHelpers.h"

#include <QAbstractItemModelTester>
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
    // Counts only the calls that returned rows; a throwing call is not counted.
    int calls = 0;
    // -1 never fails; k makes call number k (0-based) and every later call throw AppError.
    int failFromCall = -1;

    FkListPager pager()
    {
        return [this](int maxRows) {
            if (failFromCall >= 0 && calls >= failFromCall)
                throw AppError(QStringLiteral("Verbindung verloren"));
            ++calls;
            QVector<FkListZeile> rows;
            // maxRows < 0 hands out every remaining row; next persists, so each call continues
            // where the last one stopped.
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
    // 10 rows in pages of 3: the first page is read at once with one call.
    EXPECT_EQ(model.loadPaged(q.pager(), 3), 3);
    EXPECT_EQ(q.calls, 1);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.mainText(5), QStringLiteral("Auftrag 5"));
    EXPECT_EQ(model.detailText(5), QStringLiteral("Detail 5"));
    EXPECT_EQ(model.key(5), 106);
    // The tag is the 1-based position, so row 5 has tag 6, while its key is 101 + 5 = 106.
    EXPECT_EQ(model.tag(5), 6);
    EXPECT_EQ(model.index(5, 0).data(FkListModel::KeyRole).toLongLong(), 106);
    // fetchAll reads the remaining 4 rows in one call and drops the pager, so the later fetchMore
    // calls nothing.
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
    // 2 rows for a page of 3 is a short page, so the pager is dropped at once.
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
    // Key 102 is in the first page, so no further page is read.
    EXPECT_EQ(model.rowOfKey(102), 1);
    EXPECT_EQ(q.calls, 1);
    // Key 108 is row 7; pages are read until row 7 exists, which takes 3 pages and 9 rows.
    EXPECT_EQ(model.rowOfKey(108), 7);
    EXPECT_EQ(model.rowCount(), 9);
    // An absent key reads the rest: the fourth call returns 1 row, fewer than 3, which ends the
    // list.
    EXPECT_EQ(model.rowOfKey(999), -1);
    EXPECT_EQ(model.rowCount(), 10);
}

TEST_F(FkListModelPagedTest, FirstPageErrorIsRaisedLaterOneIsShownAsTheLastRow)
{
    Quelle kaputt{10};
    // The very first call throws, so loadPaged rethrows and leaves an empty model without a pager.
    kaputt.failFromCall = 0;
    EXPECT_THROW(model.loadPaged(kaputt.pager(), 3), AppError);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));

    for (const bool alle : {false, true}) {
        Quelle q{10};
        // The first page succeeds and the second read throws, reached through fetchMore and
        // through fetchAll in turn.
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
        // The error dropped the pager, so looking up key 109 reads nothing more.
        EXPECT_EQ(model.rowOfKey(109), -1);
        EXPECT_EQ(model.rowCount(), 4);
    }
    model.clear();
    // clear forgets the error text together with the rows.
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

// The search box searches all rows, also those not read yet.
TEST(FkListViewPaged, FilterSearchesRowsNotYetRead)
{
    QListView view;
    Quelle q{500};
    // Only one page of 50 is read at this point.
    EXPECT_EQ(fillListViewPaged(&view, q.pager(), -1, 50), 50);
    EXPECT_EQ(listItemCount(&view), 50);
    setListFilterText(&view, QStringLiteral("Auftrag 499"));
    ASSERT_EQ(listItemCount(&view), 1);
    // Row 499's key is 101 + 499 = 600, well past the 50 rows read, so setting the filter read the
    // rest.
    EXPECT_EQ(listItemKey(&view, 0), 600);
    setListFilterText(&view, QString());
    EXPECT_EQ(listItemCount(&view), 500);
    EXPECT_EQ(listItemKey(&view, 500), 0);
}

} // namespace
