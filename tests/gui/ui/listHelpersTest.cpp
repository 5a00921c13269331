/*
 * Tests the helpers that fill a QListView's FkListModel or a QComboBox from a DbQuery on a test
 * database. The ListFill fixture builds the schema, inserts customer rows and prepares queries.
 * fillListView reads a text column and an optional detail column and tags each item with its
 * position in the query. It then selects an index and reports that row as a click. Other tests
 * cover filtering, copying and moving items, and the combo fills and text look-ups.
 */
#include "gui/ui/listHelpers.h"

#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/testDaten.h"
#include "tests/support/testDb.h"
#include "core/appError.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkListModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QListView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <gtest/gtest.h>

namespace {

class ListFill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    }
    // Each customer's detail text is its name plus " Adresse", for example "Berta Adresse".
    void addCustomers(const QStringList &names)
    {
        for (const QString &n : names)
            daten().einfuegen(QStringLiteral("kunden"),
                              {{QStringLiteral("name"), n},
                               {QStringLiteral("adresse"), n + QStringLiteral(" Adresse")},
                               {QStringLiteral("adminOwner"), QStringLiteral("gast")},
                               {QStringLiteral("adminGruppe"), QStringLiteral("sys1")}});
    }
    // Reuses the shared any_QYUpdate, so every call resets the same query to name and adresse
    // ordered by name.
    DbQuery &customers()
    {
        DbQuery &q = *db.ls->any_QYUpdate;
        daten().zeilen(q, QStringLiteral("kunden"), {}, QStringLiteral("name, adresse"),
                       QStringLiteral("name"));
        return q;
    }
    // Returns a fresh TestDaten over the same connection on each call.
    TestDaten daten() { return TestDaten(*db.ls); }
    // Sets q to the column of every row of the table (those meeting the conditions), unopened.
    void abfrage(DbQuery &q, const char *table, const char *column, const TestDaten::Felder &wo = {})
    {
        daten().abfrage(q, QString::fromLatin1(table), wo, QString::fromLatin1(column),
                        QString::fromLatin1(column));
    }
    // Records the tag of every reported click.
    QList<int> clicks;
    // fillListView reports its selection through QListView::clicked, and this records the tag of
    // each report.
    void watchClicks(QListView &view)
    {
        QObject::connect(&view, &QListView::clicked, &view,
                         [this](const QModelIndex &i) { clicks << i.data(fkItemTagRole).toInt(); });
    }
    TestDb db;
};

// Both the FkListModel and the view's own model run under fatal model testers, so every fill,
// filter, insert and removal must emit consistent signals.
TEST_F(ListFill, ModelPassesTheModelTesterThroughFillsFiltersAndEdits)
{
    addCustomers({QStringLiteral("Cäsar"), QStringLiteral("Anna"), QStringLiteral("Berta"), QStringLiteral("Dora")});
    QListView view;
    FkListModel *model = listModel(&view);
    QAbstractItemModelTester sourceTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester shownTester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(fillListView(&view, customers(), QStringLiteral("name"), QStringLiteral("adresse"), 0), 4);
    // The filter ignores case: "ER" matches only Berta among the four names and their details.
    setListFilterText(&view, QStringLiteral("ER"));
    EXPECT_EQ(listItemCount(&view), 1);
    EXPECT_EQ(listItemText(&view, 0), QStringLiteral("Berta"));
    setListFilterText(&view, QStringLiteral("cäsar adr"));
    EXPECT_EQ(listItemCount(&view), 1) << "the detail text is searched as well";
    // This overload reads no detail column, and the refill drops the filter.
    EXPECT_EQ(fillListView(&view, customers(), QStringLiteral("name"), 1), 4);
    EXPECT_EQ(listItemCount(&view), 4) << "a fill removes the filter";
    model->insertItem(1, QStringLiteral("x"), QString(), 9);
    model->removeItem(0);
    clearListView(&view);
    EXPECT_EQ(listItemCount(&view), 0);
}

TEST_F(ListFill, ItemsCarryTextsAndTheirRecordNumberInQueryOrder)
{
    addCustomers({QStringLiteral("Cäsar"), QStringLiteral("Anna"), QStringLiteral("Berta")});
    QListView view;
    // Index -1 selects nothing. The items are inserted in the order Cäsar, Anna, Berta, yet the
    // tags follow the name order: Anna 1, Berta 2, Cäsar 3.
    ASSERT_EQ(fillListView(&view, customers(), QStringLiteral("name"), QStringLiteral("adresse"), -1), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(listItemTag(&view, row), row + 1);
    EXPECT_EQ(listItemText(&view, 0), QStringLiteral("Anna"));
    EXPECT_EQ(listItemDetail(&view, 2), QStringLiteral("Cäsar Adresse"));
    // A row past the end gives an empty detail, not an error.
    EXPECT_EQ(listItemDetail(&view, 3), QString());
}

struct SelectCase
{
    const char *name;
    int rows;
    int index;
    // The expected selected row after the fill.
    int selected; // -1: none, and no click
};

class ListSelect : public ListFill, public ::testing::WithParamInterface<SelectCase>
{
};

TEST_P(ListSelect, FillSelectsTheIndexAndReportsItAsAClick)
{
    const SelectCase c = GetParam();
    QStringList names;
    for (int i = 0; i < c.rows; ++i)
        names << QStringLiteral("K%1").arg(i);
    addCustomers(names);
    QListView view;
    watchClicks(view);
    EXPECT_EQ(fillListView(&view, customers(), QStringLiteral("name"), c.index), c.rows);
    EXPECT_EQ(selectedListIndex(&view), c.selected);
    if (c.selected < 0)
        EXPECT_TRUE(clicks.isEmpty());
    else
        EXPECT_EQ(clicks, QList<int>{c.selected + 1});
}

// An index past the end selects the last row (5 with 3 rows gives 2). An empty query selects and
// reports nothing, whatever the index.
INSTANTIATE_TEST_SUITE_P(Cases, ListSelect,
                         ::testing::Values(SelectCase{"IndexBeyondTheRows", 3, 5, 2},
                                           SelectCase{"IndexInside", 3, 1, 1},
                                           SelectCase{"NoIndex", 3, -1, -1},
                                           SelectCase{"EmptyQueryAnyIndex", 0, 2, -1},
                                           SelectCase{"EmptyQueryFirstIndex", 0, 0, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListFill, RefillWithThePreviousIndexReselectsAndReportsTheSameRow)
{
    addCustomers({QStringLiteral("Anna"), QStringLiteral("Berta"), QStringLiteral("Cäsar")});
    QListView view;
    watchClicks(view);
    fillListView(&view, customers(), QStringLiteral("name"), -1);
    // The false argument selects the row without reporting a click.
    selectListItem(&view, 1, false);
    EXPECT_TRUE(clicks.isEmpty());
    daten().aendern(QStringLiteral("kunden"), {{QStringLiteral("name"), QStringLiteral("Bertha")}},
                    {{QStringLiteral("name"), QStringLiteral("Berta")}});
    // Refilling with the old index reselects row 1 and reports its tag 2, even though that row's
    // text has changed.
    fillListView(&view, customers(), QStringLiteral("name"), selectedListIndex(&view));
    EXPECT_EQ(selectedListIndex(&view), 1);
    EXPECT_EQ(clicks, QList<int>{2});
    EXPECT_EQ(listItemText(&view, 1), QStringLiteral("Bertha"));
}

TEST_F(ListFill, AMissingColumnEndsTheFillWithTheQueryError)
{
    addCustomers({QStringLiteral("Anna")});
    QListView view;
    fillListView(&view, customers(), QStringLiteral("name"), 0);
    // The missing column throws AppError, and the earlier fill's item is gone as well.
    EXPECT_THROW(fillListView(&view, customers(), QStringLiteral("gibtsnicht"), 0), AppError);
    EXPECT_EQ(listItemCount(&view), 0);
}

TEST_F(ListFill, CopyAndMoveTakeTheSelectedItem)
{
    addCustomers({QStringLiteral("Anna"), QStringLiteral("Berta")});
    QListView from, to;
    fillListView(&from, customers(), QStringLiteral("name"), QStringLiteral("adresse"), 1);
    fillListView(&to, customers(), QStringLiteral("name"), -1);
    // Copies the selected item (Berta, index 1) to position 0 of the target, keeping its tag.
    copyListItem(&from, &to, 0);
    EXPECT_EQ(listItemCount(&to), 3);
    EXPECT_EQ(listItemText(&to, 0), QStringLiteral("Berta"));
    EXPECT_EQ(listItemTag(&to, 0), 2);
    // Without a position, the item moves to the end of the target and leaves the source. Its
    // detail text moves with it.
    moveListItem(&from, &to);
    EXPECT_EQ(listItemCount(&from), 1);
    EXPECT_EQ(listItemText(&from, 0), QStringLiteral("Anna"));
    EXPECT_EQ(listItemText(&to, 3), QStringLiteral("Berta"));
    EXPECT_EQ(listItemDetail(&to, 3), QStringLiteral("Berta Adresse"));
    QListView none;
    fillListView(&none, customers(), QStringLiteral("name"), -1);
    copyListItem(&none, &to);
    EXPECT_EQ(listItemCount(&to), 4) << "nothing selected, nothing copied";
}

TEST_F(ListFill, ComboFillKeepsTheQuerysOpenState)
{
    DbQuery &q = *db.ls->any_QYUpdate;
    abfrage(q, "gruppen", "gruppe");
    QComboBox combo;
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    // fillCombo leaves the query closed if it came in closed and open if it came in open. It emits
    // currentIndexChanged once, for the final selection.
    fillCombo(&combo, q, QStringLiteral("gruppe"), 0);
    EXPECT_FALSE(q.isActive()) << "closed before, closed after";
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("sys1"));
    EXPECT_EQ(changed.count(), 1) << "only the final selection is reported";
    q.execute();
    fillCombo(&combo, q, QStringLiteral("gruppe"), -1);
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(combo.currentIndex(), -1);

    abfrage(q, "gruppen", "gruppe",
            {{QStringLiteral("gruppe"), QStringLiteral("keine solche Gruppe")}}); // no row
    fillCombo(&combo, q, QStringLiteral("gruppe"), 0);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(comboText(&combo), QString());
    // With no selection, comboText returns the given fallback text.
    EXPECT_EQ(comboText(&combo, QStringLiteral("alle")), QStringLiteral("alle"));

    QComboBox edit;
    edit.setEditable(true);
    abfrage(q, "benutzer", "user");
    fillComboEdit(&edit, q, QStringLiteral("user"), 0);
    EXPECT_EQ(edit.currentText(), QStringLiteral("gast"));
    EXPECT_EQ(comboEditText(&edit), QStringLiteral("gast"));
}

TEST(ComboText, SelectOrAddAddsOnlyMissingTexts)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("anna"), QStringLiteral("gast")});
    combo.setCurrentIndex(-1);
    // Returns the index of the match without adding anything. Only a text missing in any letter
    // case is appended at the end.
    EXPECT_EQ(selectOrAddComboText(&combo, QStringLiteral("gast")), 1);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(selectOrAddComboText(&combo, QStringLiteral("GAST")), 1) << "the look-up ignores case";
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(selectOrAddComboText(&combo, QStringLiteral("neu")), 2);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_FALSE(selectComboText(&combo, QStringLiteral("fehlt")));
    EXPECT_EQ(combo.currentIndex(), 2) << "selection unchanged";

    QComboBox target;
    // Index -1 copies all three items and leaves the target without a selection.
    copyComboItems(&combo, &target, -1);
    EXPECT_EQ(target.count(), 3);
    EXPECT_EQ(target.currentIndex(), -1);
}

} // namespace
