/*
 * Drives the tools master-data screen (Ttools_Frame) through the shared KundenToolsShell fixture,
 * once per mode listed in KUNDEN_TOOLS_MODES. Each test seeds tools and units into the test data,
 * opens the screen, and then picks or adds an entry. It edits fields through edit() and presses
 * the screen's buttons, then checks both the widgets and the stored rows. Stored amounts are
 * compared as Rappen through Money, and the fixture's `messages` and ConfirmDialog::asked() show
 * what the user would have been told or asked. Checks that only apply to the HTML panel are
 * skipped when formMode() is true.
 */
#include "tests/gui/masterdata/kundenToolsFixture.h"

#include "app/editPartFrame.h"
#include "data/dbQuery.h"
#include "gui/masterdata/toolsFrame.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/listHelpers.h"
#include "core/money.h"

#include "gui/ui/fkSwitch.h"

#include <QPlainTextEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Lets expected unit lists be written as brace lists of UTF-8 literals; the order is kept exactly
// as given, so callers write it in the sorted order they expect.
QStringList names(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Fixture for the tools screen: the base shell supplies the screen, the test data and the captured
// messages, and this class adds readers for stored tool columns and units.
class ToolsScreen : public KundenToolsShell
{
protected:
    void SetUp() override
    {
        KundenToolsShell::SetUp();
        // Tests start with a VAT-liable company so the rate panel and the net price are shown; the
        // one test that needs the other case calls setMwstPflicht(false) before opening the
        // screen.
        setMwstPflicht(true);
    }
    // Reads one column of the tool row matched by name; tool names are distinct within each test,
    // so the match is a single row.
    QVariant toolValue(const QString &name, const QString &column)
    {
        return daten().wert(QStringLiteral("tools"), column, {{QStringLiteral("name"), name}});
    }
    // A stored amount as Rappen, whatever type the driver hands over.
    qint64 rappen(const QString &name, const QString &column)
    {
        return Money::fromVariant(toolValue(name, column)).rappen();
    }
    // Counts every stored tool; used to prove that a refused save inserted nothing.
    int toolCount() { return int(daten().anzahl(QStringLiteral("tools"))); }
    // Passes no row filter; the tests call it only while a single tool is stored.
    void toolsAendern(const TestDaten::Felder &werte) { daten().aendern(QStringLiteral("tools"), werte); }
    // Field numbers as the tests use them: 1 name, 2 unit, 3 price per unit, 5 VAT rate. Field 4,
    // the net price, is computed and has no edit link.
    void edit(int feld, const QVariant &value) { editFeld(tools(), tools()->edit_HTML, feld, value); }
    // The list widget's rows in display order, so sorting and staged edits can be compared with an
    // exact list.
    QStringList units(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Stored units are sorted case-insensitively here so they compare with the widget's order,
    // e.g. "h", "km", "Liter".
    QStringList storedUnits()
    {
        QStringList out = daten().texte(QStringLiteral("einheiten"), QStringLiteral("einheit"));
        out.sort(Qt::CaseInsensitive);
        return out;
    }
};

// Price and rate edits must round-trip exactly: 1'505.00 at 8.1 % gives a net of 1505 / 1.081 =
// 1392.2294…, shown as 1'392.23 and stored as 139223 Rappen. The other tool must stay untouched.
TEST_P(ToolsScreen, PickEditPriceAndRateSaveExactly)
{
    addEinheiten({QStringLiteral("h"), QStringLiteral("Stk")});
    addTool(QStringLiteral("Montage D'Amico"), QStringLiteral("h"), QStringLiteral("95.00"), QStringLiteral("7.7"));
    addTool(QStringLiteral("Anfahrt"), QStringLiteral("Stk"), QStringLiteral("40.00"), QStringLiteral("0"));
    Ttools_Frame *t = openTools();
    // The list is sorted by name: "Anfahrt" comes first although it was added second.
    ASSERT_EQ(listItemCount(t->select_LV), 2);
    EXPECT_EQ(listItemText(t->select_LV, 0), QStringLiteral("Anfahrt"));
    EXPECT_FALSE(t->mwstSatz_PNL->isHidden());

    pick(t->select_LV, QStringLiteral("Montage D'Amico"));
    EXPECT_EQ(t->main_TC->currentWidget(), t->editData_TI);
    EXPECT_EQ(t->status_Tool_LB->text(), QStringLiteral("Montage D'Amico ändern"));
    EXPECT_EQ(t->DBN_einheit_Tools->currentText(), QStringLiteral("h"));
    // Save stays disabled until a field changes; delete is offered because the tool already
    // exists.
    EXPECT_FALSE(t->update_BT->isEnabled());
    EXPECT_TRUE(t->delete_BT->isEnabled());
    if (!formMode()) {
        EXPECT_TRUE(t->edit_HTML->toPlainText().contains(QStringLiteral("Montage D'Amico")));
        // The net price is computed: shown without an edit link.
        EXPECT_FALSE(t->edit_HTML->feldLinks().contains(4));
        EXPECT_TRUE(t->edit_HTML->feldLinks().contains(5));
    }

    edit(3, QStringLiteral("1'505.00"));
    edit(5, QStringLiteral("8.1"));
    // The net follows the price and rate at once: 1505.00 / 1.081 rounds to 1392.23, with the
    // apostrophe as thousands separator.
    EXPECT_EQ(t->DBN_preisProEinheitNetto_Tools->text(), QStringLiteral("1'392.23"));
    edit(2, QStringLiteral("Stk"));
    EXPECT_TRUE(t->update_BT->isEnabled());
    t->update_BT->click();
    // An empty message list means the save raised no error; otherwise the messages are printed
    // with the failure.
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(rappen(QStringLiteral("Montage D'Amico"), QStringLiteral("preisProEinheit")), 150500);
    EXPECT_EQ(rappen(QStringLiteral("Montage D'Amico"), QStringLiteral("preisProEinheitNetto")), 139223);
    EXPECT_DOUBLE_EQ(toolValue(QStringLiteral("Montage D'Amico"), QStringLiteral("mwstSatz")).toDouble(), 8.1);
    EXPECT_EQ(toolValue(QStringLiteral("Montage D'Amico"), QStringLiteral("einheit")).toString(), QStringLiteral("Stk"));
    // 40.00 for the untouched tool stays 4000 Rappen: the save wrote only the edited row.
    EXPECT_EQ(rappen(QStringLiteral("Anfahrt"), QStringLiteral("preisProEinheit")), 4000);
    EXPECT_EQ(t->main_TC->currentWidget(), t->auswahl_TI);
    EXPECT_EQ(t->status_Auswahl_LB->text(), QStringLiteral("Montage D'Amico geändert"));
    // The list row's detail begins with unit and price; only the first ten characters are
    // compared, so later text in the detail does not matter.
    EXPECT_EQ(listItemDetail(t->select_LV, listRow(t->select_LV, QStringLiteral("Montage D'Amico"))).left(10),
              QStringLiteral("Stk / 1505"));

    // Loaded again, the rate keeps its decimal.
    pick(t->select_LV, QStringLiteral("Montage D'Amico"));
    // Compared as a number, so "8.1" and "8.10" both pass, but a rate cut to 8 would not.
    EXPECT_DOUBLE_EQ(t->DBN_mwstSatz_Tools->text().toDouble(), 8.1);
    // The first back press leaves the edit page for the list, the second leaves the screen for the
    // function menu.
    w->zurueck_BT->click();
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

// A price typed with a decimal comma is accepted. 97,50 at 8.1 % gives 97.50 / 1.081 = 90.194…,
// shown as " 90.19".
TEST_P(ToolsScreen, CommaPriceAndClearedRate)
{
    addTool(QStringLiteral("Material"), QStringLiteral("Stk"), QStringLiteral("10.00"), QStringLiteral("8.1"));
    Ttools_Frame *t = openTools();
    pick(t->select_LV, QStringLiteral("Material"));
    edit(3, QStringLiteral("97,50"));
    EXPECT_EQ(t->DBN_preisProEinheitNetto_Tools->text(), QStringLiteral(" 90.19"));
    // A cleared rate becomes "0" and the net price follows the price exactly.
    edit(5, QString());
    // An emptied rate is written back as "0", and with it the net equals the price text as typed,
    // comma included.
    EXPECT_EQ(t->DBN_mwstSatz_Tools->text(), QStringLiteral("0"));
    EXPECT_EQ(t->DBN_preisProEinheitNetto_Tools->text(), QStringLiteral("97,50"));
    t->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // Price and net are both stored as 9750 Rappen once the rate is zero.
    EXPECT_EQ(rappen(QStringLiteral("Material"), QStringLiteral("preisProEinheit")), 9750);
    EXPECT_EQ(rappen(QStringLiteral("Material"), QStringLiteral("preisProEinheitNetto")), 9750);
    EXPECT_EQ(toolValue(QStringLiteral("Material"), QStringLiteral("mwstSatz")).toDouble(), 0.0);
}

// Without VAT liability the rate and net rows disappear, and saving stores the net equal to the
// price with a zero rate, whatever was stored before.
TEST_P(ToolsScreen, NotVatLiableHidesRateAndStoresNetEqualPrice)
{
    setMwstPflicht(false);
    addTool(QStringLiteral("Beratung"), QStringLiteral("h"), QStringLiteral("120.00"), QStringLiteral("8.1"));
    // The seeded net of 111.11 deliberately disagrees with the price, so the later checks prove
    // the save rewrote it rather than leaving it.
    toolsAendern({{QStringLiteral("preisProEinheitNetto"), QStringLiteral("111.11")}});
    Ttools_Frame *t = openTools();
    // The rate panel is hidden as soon as the screen opens, before any tool is picked.
    EXPECT_TRUE(t->mwstSatz_PNL->isHidden());
    pick(t->select_LV, QStringLiteral("Beratung"));
    if (!formMode()) {
        EXPECT_FALSE(t->edit_HTML->toPlainText().contains(QStringLiteral("Preis Netto")));
        EXPECT_FALSE(t->edit_HTML->toPlainText().contains(QStringLiteral("Mwst Satz")));
        EXPECT_TRUE(t->edit_HTML->toPlainText().contains(QStringLiteral("Preis pro Einheit")));
    }
    edit(3, QStringLiteral("130.00"));
    t->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rappen(QStringLiteral("Beratung"), QStringLiteral("preisProEinheit")), 13000);
    EXPECT_EQ(rappen(QStringLiteral("Beratung"), QStringLiteral("preisProEinheitNetto")), 13000);
    EXPECT_EQ(toolValue(QStringLiteral("Beratung"), QStringLiteral("mwstSatz")).toDouble(), 0.0);
}

// Adding a tool must start from an empty form even right after another tool was shown. A save
// without a name, then one without a price, is refused and inserts nothing. The third save inserts
// the tool with the session user.
TEST_P(ToolsScreen, NewToolStartsEmptyIsInsertedAndAnEmptyNameRefused)
{
    addEinheiten({QStringLiteral("h"), QStringLiteral("kg")});
    addTool(QStringLiteral("Kies"), QStringLiteral("kg"), QStringLiteral("2.50"), QStringLiteral("8.1"));
    toolsAendern(
        {{QStringLiteral("istMitarbeiter"), 1}, {QStringLiteral("info"), QStringLiteral("Lieferung")}});
    Ttools_Frame *t = openTools();
    pick(t->select_LV, QStringLiteral("Kies"));
    // Kies was shown with employee flag and info set, so its values are still in the widgets when
    // add is pressed; the checks below prove they are cleared.
    w->zurueck_BT->click();
    t->add_1_BT->click();
    // Nothing of the tool shown last comes along.
    EXPECT_TRUE(t->DBN_preisProEinheit_Tools->text().isEmpty());
    EXPECT_TRUE(t->DBN_einheit_Tools->currentText().isEmpty());
    EXPECT_FALSE(t->DBN_istMitarbeiter_Tools->isChecked());
    EXPECT_TRUE(t->DBN_info_Tools->toPlainText().isEmpty());
    EXPECT_EQ(t->status_Tool_LB->text(), QStringLiteral("Neues Tool erstellen"));
    EXPECT_FALSE(t->delete_BT->isEnabled());
    if (!formMode()) {
        ASSERT_EQ(currentTab(), QStringLiteral("edit_TI"));
        EXPECT_EQ(w->anzeige1_LB->text(), QStringLiteral("Neu"));
        w->zurueck_BT->click(); // abandons the name
    }
    // An untouched new form does not enable saving, so the button is enabled by hand to reach the
    // empty-name check.
    t->update_BT->setEnabled(true);
    t->update_BT->click();
    // Exactly one message, and the tool count stays at the single seeded tool.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Toolname darf nicht leer sein")});
    EXPECT_EQ(toolCount(), 1);
    messages.clear();

    // The name carries umlauts and an ampersand, so it must be stored and matched as text without
    // being altered.
    edit(1, QStringLiteral("Müller & Söhne Stunde"));
    edit(2, QStringLiteral("h"));
    t->update_BT->click();
    // A name and unit alone are not enough; the missing price is refused before any insert.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Bitte den Preis pro Einheit angeben.")});
    EXPECT_EQ(toolCount(), 1);
    messages.clear();
    edit(3, QStringLiteral("120.00"));
    t->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(toolCount(), 2);
    EXPECT_EQ(rappen(QStringLiteral("Müller & Söhne Stunde"), QStringLiteral("preisProEinheit")), 12000);
    EXPECT_EQ(toolValue(QStringLiteral("Müller & Söhne Stunde"), QStringLiteral("istMitarbeiter")).toInt(), 0);
    EXPECT_EQ(toolValue(QStringLiteral("Müller & Söhne Stunde"), QStringLiteral("einheit")).toString(), QStringLiteral("h"));
    // The inserted row records the session user from ls().
    EXPECT_EQ(toolValue(QStringLiteral("Müller & Söhne Stunde"), QStringLiteral("user")).toString(), ls().user);
    EXPECT_EQ(t->status_Auswahl_LB->text(), QStringLiteral("Müller & Söhne Stunde eingefügt"));
    EXPECT_EQ(t->main_TC->currentWidget(), t->auswahl_TI);
}

// Deleting asks first: a declined answer changes nothing. When order items use the tool, the
// question says how many. After yes the tool goes, but the order item keeps its name, unit and
// price of 180.00 (18000 Rappen).
TEST_P(ToolsScreen, DeleteWarnsAboutItemsAndLeavesThemAlone)
{
    addTool(QStringLiteral("Bagger"), QStringLiteral("h"), QStringLiteral("180.00"), QStringLiteral("8.1"));
    addTool(QStringLiteral("Schaufel"), QStringLiteral("Stk"), QStringLiteral("5.00"), QStringLiteral("8.1"));
    daten().einfuegen(QStringLiteral("auftragItems"),
                      {{QStringLiteral("auftragID"), 1},
                       {QStringLiteral("name"), QStringLiteral("Bagger")},
                       {QStringLiteral("einheit"), QStringLiteral("h")},
                       {QStringLiteral("preisProEinheit"), QStringLiteral("180.00")},
                       {QStringLiteral("menge"), 2}});
    Ttools_Frame *t = openTools();

    pick(t->select_LV, QStringLiteral("Schaufel"));
    // Declines the confirmation; the question text is still recorded for the check.
    ConfirmDialog::setAutoAnswer(false);
    t->delete_BT->click();
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{QStringLiteral("Lösch bestätigen|Soll Tool Schaufel wirklich gelöscht werden?")});
    EXPECT_EQ(toolCount(), 2);
    // After the declined delete the edit page is still open, so back returns to the list before
    // the next pick.
    w->zurueck_BT->click();

    // Clears the recorded question so the second one is checked on its own.
    ConfirmDialog::clearAsked();
    pick(t->select_LV, QStringLiteral("Bagger"));
    ConfirmDialog::setAutoAnswer(true);
    t->delete_BT->click();
    ASSERT_EQ(ConfirmDialog::asked().size(), 1);
    EXPECT_TRUE(ConfirmDialog::asked().first().startsWith(
        QStringLiteral("Lösch bestätigen|1 Auftragseintrag verwendet dieses Tool")))
        << ConfirmDialog::asked().first().toStdString();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(toolCount(), 1);
    EXPECT_EQ(daten().anzahlWo(QStringLiteral("auftragItems"),
                               {{QStringLiteral("name"), QStringLiteral("Bagger")}}),
              1);
    // Read without a filter, as auftragItems holds just the one seeded row.
    EXPECT_EQ(
        Money::fromVariant(daten().wert(QStringLiteral("auftragItems"), QStringLiteral("preisProEinheit")))
            .rappen(),
        18000);
    EXPECT_EQ(t->main_TC->currentWidget(), t->auswahl_TI);
    EXPECT_EQ(t->status_Auswahl_LB->text(), QStringLiteral("Tool Bagger gelöscht"));
    EXPECT_EQ(listItemCount(t->select_LV), 1);
}

// Unit edits are staged in the list and written only by the save button. Adding, renaming and
// deleting all change the list first. After saving, the stored units and the tool screen's unit
// combo hold the new set. A tool keeps its old unit text even when that unit was renamed away.
TEST_P(ToolsScreen, UnitsListAddRenameDeleteAndSave)
{
    addEinheiten({QStringLiteral("km"), QStringLiteral("h"), QStringLiteral("Liter")});
    addTool(QStringLiteral("Fahrt"), QStringLiteral("km"), QStringLiteral("0.70"), QStringLiteral("8.1"));
    Ttools_Frame *t = openTools();
    t->einheiten_BT->click();
    EXPECT_EQ(t->main_TC->currentWidget(), t->einheiten_TI);
    EXPECT_EQ(units(t->einheiten_LBX), (names({"h", "km", "Liter"})));

    // New unit.
    t->einheitenNeu_BT->click();
    // A new unit opens the edit page with delete disabled, as there is nothing to delete yet.
    EXPECT_EQ(t->einheiten_TC->currentWidget(), t->einheitenEdit_TI);
    EXPECT_FALSE(t->einheit_Loeschen_BT->isEnabled());
    t->einheitenEdit_ED->setText(QStringLiteral("Std"));
    // Return in the edit field saves the unit like the save button and goes back to the list.
    QTest::keyClick(t->einheitenEdit_ED, Qt::Key_Return);
    EXPECT_EQ(t->einheiten_TC->currentWidget(), t->einheiten_Auswahl_TI);
    EXPECT_EQ(units(t->einheiten_LBX), (names({"h", "km", "Liter", "Std"})));

    // A unit twice (in any case) is refused.
    t->einheitenNeu_BT->click();
    // "STD" collides with "Std" regardless of case and is refused with a message.
    t->einheitenEdit_ED->setText(QStringLiteral("STD"));
    t->einheitSichern_BT->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Einheit STD ist schon vorhanden")});
    messages.clear();
    // Back leaves the edit page without staging anything.
    w->zurueck_BT->click();
    EXPECT_EQ(t->einheiten_TC->currentWidget(), t->einheiten_Auswahl_TI);

    // Rename "km" by picking it with the keyboard.
    t->einheiten_LBX->setFocus();
    // Row 1 is "km" in the sorted list; Return on the focused list opens it for renaming, with
    // delete enabled.
    t->einheiten_LBX->setCurrentRow(1);
    QTest::keyClick(t->einheiten_LBX, Qt::Key_Return);
    ASSERT_EQ(t->einheiten_TC->currentWidget(), t->einheitenEdit_TI);
    EXPECT_EQ(t->einheitenEdit_ED->text(), QStringLiteral("km"));
    EXPECT_TRUE(t->einheit_Loeschen_BT->isEnabled());
    t->einheitenEdit_ED->setText(QStringLiteral("Kilometer"));
    t->einheitSichern_BT->click();
    EXPECT_EQ(units(t->einheiten_LBX), (names({"h", "Kilometer", "Liter", "Std"})));

    // Delete "Liter".
    t->einheiten_LBX->setCurrentRow(2);
    // QListWidget::setCurrentRow does not emit itemClicked, so the signal is sent by hand to pick
    // row 2, "Liter", as a mouse click would.
    Q_EMIT t->einheiten_LBX->itemClicked(t->einheiten_LBX->item(2));
    t->einheit_Loeschen_BT->click();
    EXPECT_EQ(units(t->einheiten_LBX), (names({"h", "Kilometer", "Std"})));
    // Nothing is stored before the save button.
    EXPECT_EQ(storedUnits(), (names({"h", "km", "Liter"})));

    // The save writes the staged list and returns to the tool list.
    t->einheitenSave_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedUnits(), (names({"h", "Kilometer", "Std"})));
    EXPECT_EQ(t->main_TC->currentWidget(), t->auswahl_TI);
    // The combo is sorted before comparing, so only its contents are checked, not its order.
    QStringList comboUnits;
    for (int i = 0; i < t->DBN_einheit_Tools->count(); ++i)
        comboUnits << t->DBN_einheit_Tools->itemText(i);
    comboUnits.sort(Qt::CaseInsensitive);
    EXPECT_EQ(comboUnits, (names({"h", "Kilometer", "Std"})));
    // Tools keep the old text; their unit is then not among the choices.
    EXPECT_EQ(toolValue(QStringLiteral("Fahrt"), QStringLiteral("einheit")).toString(), QStringLiteral("km"));
    pick(t->select_LV, QStringLiteral("Fahrt"));
    // "km" no longer exists as a choice, so the combo selects nothing (index -1) for a tool that
    // still stores "km".
    EXPECT_EQ(t->DBN_einheit_Tools->currentIndex(), -1);
}

// Each test above runs once for every mode in KUNDEN_TOOLS_MODES.
INSTANTIATE_TEST_SUITE_P(Modes, ToolsScreen, KUNDEN_TOOLS_MODES);

} // namespace
