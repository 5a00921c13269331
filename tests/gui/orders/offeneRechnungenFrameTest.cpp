/*
 * Drives the orders frame from its fixture through the open-invoices list. Four invoices are
 * created, each with a due offset and a payment state. The test then presses the hub's sixth
 * button and checks the row order, one row's detail text, the summary label, the overdue switch
 * and the opening of a row. It runs on SQLite and MySQL, with the second parameter always true.
 */
#include "orders/offeneRechnungen.h"
#include "tests/gui/orders/auftragFrameFixture.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

using OffeneRechnungenScreen = AuftragFrameTest;

// The sixth button of the orders hub shows the open invoices by due date with their sums
// under the list; the switch keeps the overdue ones; a row opens its order as in any list.
TEST_P(OffeneRechnungenScreen, HubButtonShowsTheListAndItsSums)
{
    // Every invoice is for the same customer. faelligIn is the due offset in days (-10 shows as 10
    // days overdue), bezahlt becomes the paid flag, and bezahltRappen is the amount already paid
    // in Rappen; the invoice key is returned.
    const auto rechnung = [&](const QString &name, const char *total, int faelligIn, int bezahlt = 0,
                              qint64 bezahltRappen = 0) {
        return w->daten.rechnung(name, QStringLiteral("Muster AG"), total, faelligIn, bezahlt != 0, bezahltRappen);
    };
    const qint64 spaeter = rechnung(QStringLiteral("Später"), "300.00", 20);
    const qint64 teil = rechnung(QStringLiteral("Teilbezahlt"), "500.00", -10, 0, 20000);
    // Fully paid, so it must not appear in the open list; its key is therefore not kept.
    rechnung(QStringLiteral("Bezahlt"), "700.00", -30, 1, 70000);
    const qint64 alt = rechnung(QStringLiteral("Alt"), "100.00", -30);

    QPushButton *knopf = frame->findChild<QPushButton *>(QStringLiteral("auswertenOffeneRechnungen_BT"));
    ASSERT_TRUE(knopf);
    EXPECT_EQ(knopf->text(), QStringLiteral("Offene Rechnungen"));
    liste(6);
    EXPECT_EQ(frame->liste(), AuftragListe::OffeneRechnungen);
    EXPECT_EQ(header, QStringLiteral("Offene Rechnungen"));
    // The paid invoice drops out, and the other three are ordered by due offset, earliest first:
    // -30, -10, +20.
    ASSERT_EQ(listItemCount(frame->select_LV), 3);
    EXPECT_EQ(listItemKey(frame->select_LV, 0), alt);
    EXPECT_EQ(listItemKey(frame->select_LV, 1), teil);
    EXPECT_EQ(listItemKey(frame->select_LV, 2), spaeter);
    // Partly paid row: a total of 500.00 minus 20000 Rappen (200.00) paid leaves 300.00 open.
    EXPECT_TRUE(frame->select_LV->model()->index(1, 0).data(FkListModel::DetailRole).toString().contains(
        QStringLiteral("10 Tage überfällig · Total 500.00 · bezahlt 200.00 · offen 300.00")));
    ASSERT_TRUE(frame->offeneRechnungenSumme_LB->isVisible());
    // The open amounts are 100 + 300 + 300 = 700. The overdue ones are Alt and Teilbezahlt, giving
    // 100 + 300 = 400.
    EXPECT_EQ(frame->offeneRechnungenSumme_LB->text(),
              QStringLiteral("3 offene Rechnungen, offen CHF 700.00 · überfällig: 2, CHF 400.00"));

    // The switch hides only the invoice that is not yet due. The summary still counts every open
    // invoice, as its unchanged text shows.
    frame->nurUeberfaellige_SW->click();
    ASSERT_EQ(listItemCount(frame->select_LV), 2);
    EXPECT_EQ(listItemKey(frame->select_LV, 0), alt);
    EXPECT_EQ(listItemKey(frame->select_LV, 1), teil);
    EXPECT_EQ(frame->offeneRechnungenSumme_LB->text(),
              QStringLiteral("3 offene Rechnungen, offen CHF 700.00 · überfällig: 2, CHF 400.00"));

    oeffne(teil);
    // Opening a row from this list leads to the edit page, as it does in the other lists.
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->editData_TI);

    // The other lists have neither the switch nor the sums; the switch starts off again.
    liste(1);
    EXPECT_FALSE(frame->nurUeberfaellige_SW->isVisible());
    EXPECT_FALSE(frame->offeneRechnungenSumme_LB->isVisible());
    // Coming back to the list starts with the switch off, so all three rows show again.
    liste(6);
    EXPECT_FALSE(frame->nurUeberfaellige_SW->isChecked());
    EXPECT_EQ(listItemCount(frame->select_LV), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, OffeneRechnungenScreen,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::Values(true)),
                         auftragFrameParamName);

} // namespace
