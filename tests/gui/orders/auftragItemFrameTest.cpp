/*
 * Drives the order-items screen of the real main window through its widgets and checks what it
 * writes to the database. ItemScreen builds the window on a temporary directory, optionally
 * pointed at a fresh MySQL database, and seeds three catalogue tools. Its helpers pick orders and
 * items and enter values in one of two ways, depending on the mode: through the HTML panel's field
 * links and the shared edit part, or straight into the form controls. Parameterised fixtures
 * repeat the same steps over combinations of database dialect, HTML or form mode and VAT duty
 * given by Fall. Each test must call start first and oeffnen before it touches f. Message boxes
 * are captured in messages, and confirmations are answered through ConfirmDialog's automatic
 * answer.
 */
#include "app/editPartFrame.h"
#include "app/mainFakturo.h"
#include "app/mainMenu.h"
#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "gui/orders/auftragItemFrame.h"
#include "orders/auftragLogic.h"
#include "tests/support/mysqlWire.h"
#include "tests/support/testDaten.h"
#include "tests/support/testDb.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <ostream>
#include <functional>

// Readable values in failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Prints the time with seconds, so two times that differ only in seconds stay distinguishable in a
// failure message.
void PrintTo(const QTime &t, std::ostream *os)
{
    *os << t.toString(QStringLiteral("HH:mm:ss")).toStdString();
}

namespace {

// One parameter set of a parameterised fixture. name becomes the test's suffix through fallName,
// and dialect picks the local SQLite file or the MySQL test server. html selects the HTML panel
// over the plain form and is stored inverted as nonHtmlUser. mwst sets VAT duty, which also
// decides the tools' VAT rates.
struct Fall
{
    const char *name;
    TestDb::Dialect dialect;
    bool html;
    bool mwst;
};

// Gives gtest the case name as each instantiated test's suffix, so names within one suite must be
// unique and made only of letters, digits and underscores.
std::string fallName(const ::testing::TestParamInfo<Fall> &info)
{
    return info.param.name;
}

// The real main window on a temporary directory, in the local file or (dialect MySQL)
// in a fresh database on the test server, with the items screen opened from the menu.
class ItemScreen : public ::testing::Test
{
protected:
    // Must run before any other helper: it sets up the captured dialogs, the data module, the main
    // window and the three tools. Its ASSERTs end only this function, so the SetUps wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void start(TestDb::Dialect dialect, bool html, bool mwst)
    {
        // The SQLite file lives in this directory, so a directory that could not be created ends
        // the start here.
        ASSERT_TRUE(m_dir.isValid());
        // ConfirmDialog keeps its automatic answer and recorded questions at class level, so both
        // are cleared of anything left by an earlier test.
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::clearAsked();
        // Each message the screen shows is appended to messages instead of blocking; tests then
        // assert that the list is empty or compare its texts.
        ConfirmDialog::setMessageHook([this](const QString &text) { messages.append(text); });
        // The data file is new in a new directory, so each test starts from its own data.
        dm = std::make_unique<Tdm>(m_dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
        w = std::make_unique<Tfakturo>(*dm);
        // The setting stores the opposite of html, so true here means form mode.
        w->controlDB().put(QStringLiteral("nonHtmlUser"), !html);
        // For MySQL, a fresh database on the test server is written into the local settings and
        // cloud mode is switched on, before the window that reads them is built again.
        if (dialect == TestDb::Dialect::MySQL) {
            m_cloud = std::make_unique<TestMysqlDatabase>();
            TestDaten(w->lokal_Settings())
                .cloudDatenbank(m_cloud->host, m_cloud->port, m_cloud->database, m_cloud->user, m_cloud->password);
            w->controlDB().put(QStringLiteral("cloudDB"), true);
        }
        // The window is destroyed and built anew so that it starts with the mode and database
        // stored above. The asserts that follow check that the new window picked both up.
        w.reset();
        w = std::make_unique<Tfakturo>(*dm);
        w->resize(900, 760);
        w->show();
        // Key clicks and focus checks need an active window, so the start stops here if the window
        // is not activated.
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // A message raised while the window starts, such as a failed connection, shows up here
        // with its text.
        ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(ls().weAreInCloud, dialect == TestDb::Dialect::MySQL);
        ASSERT_EQ(ls().nonHtmlUser, !html);
        // VAT duty is set before the tools. With VAT, Elektriker costs 120.00 at 8.1 % and 111.01
        // net (120.00 / 1.081 = 111.008), and Kabel costs 2.50 and 2.31 net. Without VAT both
        // rates are 0, while the same net figures are passed. Elektriker is the only staff tool,
        // and Montage is 0.00 at rate 0 in every case.
        daten().setMwstPflicht(mwst);
        tool(QStringLiteral("Elektriker"), QStringLiteral("h"), "120.00", mwst ? 8.1 : 0, "111.01", true);
        tool(QStringLiteral("Kabel"), QStringLiteral("m"), "2.50", mwst ? 8.1 : 0, "2.31", false);
        tool(QStringLiteral("Montage"), QStringLiteral("Pauschal"), "0.00", 0, "0.00", false);
    }

    // Destroys the window before the data module it was built on, and drops the MySQL database
    // last. The class-level dialog state is reset so the next test starts with no automatic answer
    // and no hook that points at this fixture.
    void TearDown() override
    {
        w.reset();
        dm.reset();
        m_cloud.reset();
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::setMessageHook({});
    }

    Tlokal_settings &ls() { return w->lokal_Settings(); }

    // Builds a fresh TestDaten over the live settings on each call, so it follows whichever
    // database the window is using.
    TestDaten daten() { return TestDaten(ls()); }
    // What the screen saved: a column of the order's item of that name, of the order, the
    // items of all orders.
    QVariant itemWert(qint64 auftragID, const char *item, const char *column)
    {
        return daten().itemSpalte(auftragID, QString::fromUtf8(item), QString::fromLatin1(column));
    }
    QVariant auftragWert(qint64 auftragID, const char *column)
    {
        return daten().auftragWert(auftragID, QString::fromLatin1(column));
    }
    // Money counts hundredths: Money(334000) is CHF 3'340.00.
    Money auftragTotal(qint64 auftragID) { return Money::fromVariant(auftragWert(auftragID, "total")); }
    // Counts item rows of all orders, so the tests that compare it use only one order's items.
    qint64 itemAnzahl() { return daten().anzahl(QStringLiteral("auftragItems")); }

    void tool(const QString &name, const QString &einheit, const char *preis, double satz, const char *netto,
              bool mitarbeiter)
    {
        daten().tool(name, einheit, preis, satz, netto, mitarbeiter);
    }

    // Creates the order for the customer name plus " AG" through the application's own logic,
    // renames it, marks it as an offer if asked, and returns the new id.
    qint64 auftrag(const QString &name, bool offerte = false)
    {
        AuftragLogic logic(ls());
        AuftragDaten d = logic.neuerAuftragFuerKunde(daten().kunde(name + QStringLiteral(" AG")));
        d.auftragName = name;
        d.istOfferte = offerte;
        return logic.insertAuftrag(d);
    }

    // Opens the screen from the main menu.
    void oeffnen()
    {
        // The asserts confirm that menu entry 1 shows the items tab on its orders page. f stays
        // null, and the test stops, if the screen is not a TauftragItem_Frame.
        w->showMenuEntry(1);
        f = qobject_cast<TauftragItem_Frame *>(w->screen(FkScreenId::AuftragItems));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(w->main_TC->currentWidget(), w->auftragItems_TI);
        ASSERT_EQ(f->seite(), TauftragItem_Frame::SeiteAuftraege);
    }

    // Returns the first row whose text contains the given text, or -1. Because it matches
    // substrings, a name that is part of another name would find the wrong row.
    int zeileMit(QListView *view, const QString &text)
    {
        for (int r = 0; r < listItemCount(view); ++r)
            if (listItemText(view, r).contains(text))
                return r;
        return -1;
    }

    // Clicks the centre of the row as a user would, so the screen runs its own selection handling,
    // and it must land on the items page.
    void auftragWaehlen(const QString &name)
    {
        const int row = zeileMit(f->select_LV, name);
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(f->select_LV->viewport(), Qt::LeftButton, {},
                          f->select_LV->visualRect(f->select_LV->model()->index(row, 0)).center());
        ASSERT_EQ(f->seite(), TauftragItem_Frame::SeiteItems);
    }

    void itemWaehlen(const QString &name)
    {
        const int row = zeileMit(f->itemSelect_LV, name);
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(f->itemSelect_LV->viewport(), Qt::LeftButton, {},
                          f->itemSelect_LV->visualRect(f->itemSelect_LV->model()->index(row, 0)).center());
        ASSERT_EQ(f->seite(), TauftragItem_Frame::SeiteItem);
    }

    // HTML mode is the inverse of nonHtmlUser, read from the live settings.
    bool html() const { return !w->lokal_Settings().nonHtmlUser; }
    TeditPart_Frame *ed() const { return w->editPart(); }
    // The shared field editor is a tab of the main window, so an open editor shows as that tab
    // being current.
    bool editorOffen() const { return w->main_TC->currentWidget() == w->edit_TI; }

    // Opens the editor of the field through its link in the HTML panel.
    void linkOeffnen(int feld)
    {
        // Only fields the panel offers a link for can be edited this way; the computed quantity of
        // a staff item, for one, has none.
        ASSERT_TRUE(f->item_EDIT_HTML->feldLinks().contains(feld)) << "kein Link für Feld " << feld;
        // Emits the signal the panel's link raises, with the field's own caption, instead of
        // locating the link on screen.
        Q_EMIT f->item_EDIT_HTML->feldClicked(feld, f->item_EDIT_HTML->feldCaption(feld));
        ASSERT_TRUE(editorOffen());
    }

    // A new item from the catalogue: in HTML mode through the editor that opens at once.
    void neuesItem(const QString &tool)
    {
        // In HTML mode, Add opens the editor at once with the caption "Neu", and the tool is typed
        // into its combo edit. In form mode the name combo starts empty and the tool is picked by
        // its text.
        f->add_BT->click();
        if (html()) {
            ASSERT_TRUE(editorOffen());
            EXPECT_EQ(w->anzeige1_LB->text(), QStringLiteral("Neu"));
            ed()->comboEdit_ED->setText(tool);
            ed()->ok_BTClick();
        } else {
            EXPECT_EQ(f->DBN_name_Item->currentIndex(), -1);
            f->DBN_name_Item->setCurrentIndex(f->DBN_name_Item->findText(tool));
        }
        // Either way the editor must be closed and the item page must show the chosen tool.
        ASSERT_FALSE(editorOffen());
        ASSERT_EQ(f->seite(), TauftragItem_Frame::SeiteItem);
        ASSERT_EQ(f->DBN_name_Item->currentText(), tool);
    }

    // Types a text into a single-line field the way the mode offers it.
    void tippen(int feld, QLineEdit *control, const QString &text)
    {
        // HTML mode goes through the field's link and the editor's line edit. Form mode selects
        // the control's contents first, so the typed text replaces what was there instead of being
        // appended.
        if (html()) {
            linkOeffnen(feld);
            ed()->edit_ED->setText(text);
            ed()->ok_BTClick();
        } else {
            control->setFocus();
            control->selectAll();
            QTest::keyClicks(control, text);
        }
    }

    // Same split as tippen for a time: the editor's time field in HTML mode, or the form's time
    // control set directly.
    void zeitSetzen(int feld, QTimeEdit *control, QTime time)
    {
        if (html()) {
            linkOeffnen(feld);
            ed()->editPart_Time_TT->setTime(time);
            ed()->ok_BTClick();
        } else {
            control->setTime(time);
        }
    }

    // Sets the across-midnight flag through the editor's switch in HTML mode, or through the
    // form's switch.
    void nachtSetzen(bool an)
    {
        if (html()) {
            linkOeffnen(TauftragItem_Frame::FeldUeberMitternacht);
            ed()->editPart_Switch_SW->setChecked(an);
            ed()->ok_BTClick();
        } else {
            f->ueberMitternacht_SW->setChecked(an);
        }
    }

    // Fails the test if the save button is disabled, which it is while nothing has changed.
    void speichern()
    {
        ASSERT_TRUE(f->update_BT->isEnabled());
        f->update_BT->click();
    }

    // Declared first, so it is destroyed after the window and data module that use its file.
    QTemporaryDir m_dir;
    std::unique_ptr<TestMysqlDatabase> m_cloud;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
    // Obtained from the window in oeffnen and null until then.
    TauftragItem_Frame *f = nullptr;
    // Texts captured by the message hook, in the order they were shown.
    QStringList messages;
};

// Booking fixture run over the six cases below. SetUp only starts the window, and each test
// creates its own order.
class ItemBooking : public ItemScreen, public ::testing::WithParamInterface<Fall>
{
protected:
    void SetUp() override
    {
        const Fall &c = GetParam();
        // ASSERT_NO_FATAL_FAILURE ends SetUp, and so the test, if start failed.
        ASSERT_NO_FATAL_FAILURE(start(c.dialect, c.html, c.mwst));
    }

    // The order "Service" with the item "Kabel" (quantity 3), saved and picked again.
    qint64 kabelGespeichert()
    {
        const qint64 id = auftrag(QStringLiteral("Service"));
        oeffnen();
        auftragWaehlen(QStringLiteral("Service"));
        neuesItem(QStringLiteral("Kabel"));
        tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("3"));
        // Saving a new item returns to the items page, so the item is picked again. The test then
        // continues on its item page with quantity 3, a total of 7.50.
        speichern();
        itemWaehlen(QStringLiteral("Kabel"));
        return id;
    }
};

// Staff hours from the times, a material item with a grouped price of more than 1000,
// the order sums from the stored items, on both databases, in both modes, with and
// without VAT.
TEST_P(ItemBooking, HoursAndLargeAmountsGiveExactSums)
{
    const Fall &c = GetParam();
    const qint64 id = auftrag(QStringLiteral("Umbau Küche"));
    oeffnen();
    // The two VAT panels follow the VAT duty set in start.
    EXPECT_EQ(f->mwst1_PNL->isHidden(), !c.mwst);
    EXPECT_EQ(f->mwst2_PNL->isHidden(), !c.mwst);
    auftragWaehlen(QStringLiteral("Umbau Küche"));
    EXPECT_EQ(f->itemCount(), 0);
    EXPECT_TRUE(f->abschliessen_BT->isHidden()) << "no completion for an order without items";

    neuesItem(QStringLiteral("Elektriker"));
    // The staff tool shows the from/to row and derives the quantity from it, so the quantity field
    // is disabled.
    EXPECT_FALSE(f->von_bis_LBI->isHidden());
    EXPECT_FALSE(f->menge_LBI->isEnabled()) << "hours are computed, not typed";
    EXPECT_TRUE(f->DBN_istMitarbeiter_Item->isChecked());
    // 8:00 to 10:45 is 2.75 hours. At 120.00 that is 330.00 gross; with 8.1 % VAT, 330.00 / 1.081
    // = 305.27 net.
    zeitSetzen(TauftragItem_Frame::FeldVon, f->DBN_timeStart_Item, QTime(8, 0));
    zeitSetzen(TauftragItem_Frame::FeldBis, f->DBN_timeEnd_Item, QTime(10, 45));
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("2.75"));
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral("330.00"));
    EXPECT_EQ(f->DBN_totalNetto_Items->text(), c.mwst ? QStringLiteral("305.27") : QStringLiteral("330.00"));
    // In HTML mode the quantity is shown but has no link because it is computed. The VAT rate gets
    // a link only when VAT is due.
    if (html()) {
        EXPECT_TRUE(f->item_EDIT_HTML->toHtml().contains(QStringLiteral("2.75")));
        EXPECT_FALSE(f->item_EDIT_HTML->feldLinks().contains(TauftragItem_Frame::FeldMenge));
        EXPECT_EQ(f->item_EDIT_HTML->feldLinks().contains(TauftragItem_Frame::FeldMwstSatz), c.mwst);
    }
    speichern();
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItems) << "a new item returns to the items page";

    // Montage is no staff tool: it has no time row, its quantity defaults to 1, and its stored
    // price of 0.00 is typed over.
    neuesItem(QStringLiteral("Montage"));
    EXPECT_TRUE(f->von_bis_LBI->isHidden());
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("1"));
    // The apostrophe is the Swiss thousands separator: 1'505.00 × 2 = 3'010.00, and at rate 0 net
    // equals gross.
    tippen(TauftragItem_Frame::FeldPreis, f->DBN_preisProEinheit_Item, QStringLiteral("1'505.00"));
    tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("2"));
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral("3'010.00"));
    EXPECT_EQ(f->DBN_totalNetto_Items->text(), QStringLiteral("3'010.00")) << "rate 0: net price = price";
    speichern();

    // Montage must be stored as 301000 and 150500 hundredths, and Elektriker as 2.75 hours ending
    // at 10:45. Only hours and minutes of the end time are compared, since the stored text may
    // carry seconds.
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(f->itemCount(), 2);
    EXPECT_EQ(Money::fromVariant(itemWert(id, "Montage", "total")), Money(301000));
    EXPECT_EQ(Money::fromVariant(itemWert(id, "Montage", "preisProEinheit")), Money(150500));
    EXPECT_DOUBLE_EQ(itemWert(id, "Elektriker", "menge").toDouble(), 2.75);
    EXPECT_EQ(itemWert(id, "Elektriker", "timeEnd").toString().left(5), QStringLiteral("10:45"));
    // The order total is 330.00 + 3'010.00 = 3'340.00, and the net is 305.27 + 3'010.00 = 3'315.27
    // with VAT. It must also equal the sum of the stored item totals of this order.
    EXPECT_EQ(auftragTotal(id), Money(334000));
    EXPECT_EQ(Money::fromVariant(auftragWert(id, "totalNetto")), c.mwst ? Money(331527) : Money(334000));
    EXPECT_EQ(auftragTotal(id),
              Money::fromVariant(daten().summe(QStringLiteral("auftragItems"), QStringLiteral("total"),
                                               {{QStringLiteral("auftragID"), id}})));
    // Without VAT duty, no stored item may carry a nonzero rate, Elektriker's included.
    if (!c.mwst) {
        EXPECT_EQ(daten().anzahlWo(QStringLiteral("auftragItems"),
                                   {{QStringLiteral("mwstSatz"), 0, TestDaten::Vergleich::Ungleich}}),
                  0);
    }

    // The label and the list detail are checked by prefix, since both continue with further text.
    EXPECT_TRUE(f->auftragTotal_LB->text().startsWith(QStringLiteral("Total CHF 3'340.00")))
        << f->auftragTotal_LB->text().toStdString();
    const int montage = zeileMit(f->itemSelect_LV, QStringLiteral("Montage"));
    EXPECT_TRUE(listItemDetail(f->itemSelect_LV, montage).startsWith(QStringLiteral("CHF 3'010.00  ·  2 Pauschal")))
        << listItemDetail(f->itemSelect_LV, montage).toStdString();
    // Completion is offered once the order has items.
    EXPECT_FALSE(f->abschliessen_BT->isHidden());
}

// An existing item: a changed quantity stays on the item page and the order follows.
TEST_P(ItemBooking, ChangingAnItemUpdatesTheOrder)
{
    // 400.5 m × 2.50 = 1'001.25, replacing the earlier 7.50. Kabel is the order's only item, so
    // the order total becomes Money(100125).
    const qint64 id = kabelGespeichert();
    EXPECT_FALSE(f->update_BT->isEnabled()) << "nothing changed yet";
    EXPECT_FALSE(f->delete_BT->isHidden());
    tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("400.5"));
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral("1'001.25"));
    speichern();
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItem) << "a changed item stays shown";
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral("1'001.25"));
    // Still one row: the change updated the item instead of adding another.
    EXPECT_EQ(itemAnzahl(), 1);
    EXPECT_EQ(auftragTotal(id), Money(100125));
}

// Every change of an item, as the screen does it with its refresh, takes at most four
// requests: each is a round trip to a cloud database, which a distant server makes the
// user wait for. On the server they are counted on the wire as well: the count must miss none.
TEST_P(ItemBooking, ChangingAnItemTakesFewRoundTrips)
{
    // Round trips are read from the connection of the orders-to-items query, before and after each
    // measured action.
    DbConnection *c = ls().auftraegeZuItems_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    // On MySQL a wire counter on the test server is attached as well, so the connection's own
    // count can be compared with the requests that actually arrive.
    if (c->isMySql()) {
        wire = MysqlWire::forTestServer();
        wire->attach(*c);
    }
    // Measures one action: the change in the connection's count may be at most 4 on MySQL or 6 on
    // the local file, and on MySQL it must equal the requests seen on the wire. The count is
    // printed so it appears in the test log.
    const auto zaehlen = [&](const char *was, const std::function<void()> &tun) {
        const qint64 vorher = c->roundTrips();
        const qint64 vorherDraht = wire ? wire->requests() : 0;
        tun();
        const qint64 n = c->roundTrips() - vorher;
        std::printf("round trips, %s: %lld\n", was, static_cast<long long>(n));
        // The local file runs each statement by itself (no round trip, a few statements).
        EXPECT_LE(n, c->isMySql() ? 4 : 6) << was;
        if (wire) {
            EXPECT_EQ(wire->requests() - vorherDraht, n) << was << ": requests on the wire";
        }
    };
    const qint64 id = auftrag(QStringLiteral("Service"));
    oeffnen();
    auftragWaehlen(QStringLiteral("Service"));
    neuesItem(QStringLiteral("Kabel"));
    tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("3"));
    // Three actions are measured in turn: saving the new item, saving a changed quantity, and
    // deleting the item.
    zaehlen("new item saved", [&] { speichern(); });
    itemWaehlen(QStringLiteral("Kabel"));
    tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("4"));
    zaehlen("item saved", [&] { speichern(); });
    EXPECT_EQ(itemWert(id, "Kabel", "menge").toDouble(), 4.0);
    EXPECT_EQ(f->itemCount(), 1);

    itemWaehlen(QStringLiteral("Kabel"));
    // The confirmation is answered Yes without a dialog, so the whole delete runs inside the
    // measured step.
    ConfirmDialog::setAutoAnswer(true);
    zaehlen("item deleted", [&] { f->delete_BT->click(); });
    // Deleting the only item leaves the order at zero, and no message may have been shown along
    // the way.
    EXPECT_EQ(itemAnzahl(), 0);
    EXPECT_EQ(auftragTotal(id), Money(0));
    EXPECT_EQ(f->itemCount(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// An item another window deleted meanwhile is not reported as saved: nothing is written
// and the screen says so.
TEST_P(ItemBooking, SavingAnItemDeletedMeanwhileFails)
{
    // The item is picked and its quantity changed to 7, then all items are removed directly in the
    // database behind the screen's back.
    kabelGespeichert();
    tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("7"));
    daten().itemsLoeschen(); // as another window does
    speichern();
    // A save that wrote the item again would make this count 1.
    EXPECT_EQ(itemAnzahl(), 0);
    // The failure may be reported in a message box or in the error label, so both texts are
    // searched.
    const QString shown = messages.join(QLatin1Char('\n')) + f->fehler_LB->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("nicht gefunden"))) << shown.toStdString();
}

// Six cases: all four mode and VAT combinations on SQLite, and two on MySQL, which run against the
// test server.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ItemBooking,
    ::testing::Values(Fall{"SqliteHtmlMwst", TestDb::Dialect::SQLite, true, true},
                      Fall{"SqliteHtmlOhneMwst", TestDb::Dialect::SQLite, true, false},
                      Fall{"SqliteFormMwst", TestDb::Dialect::SQLite, false, true},
                      Fall{"SqliteFormOhneMwst", TestDb::Dialect::SQLite, false, false},
                      Fall{"MysqlHtmlMwst", TestDb::Dialect::MySQL, true, true},
                      Fall{"MysqlFormOhneMwst", TestDb::Dialect::MySQL, false, false}),
    fallName);

// Each test starts on a new Elektriker item of the order Nachtarbeit, whose id is kept in
// auftragID.
class ItemTimes : public ItemScreen, public ::testing::WithParamInterface<Fall>
{
protected:
    void SetUp() override
    {
        const Fall &c = GetParam();
        ASSERT_NO_FATAL_FAILURE(start(c.dialect, c.html, c.mwst));
        auftragID = auftrag(QStringLiteral("Nachtarbeit"));
        oeffnen();
        auftragWaehlen(QStringLiteral("Nachtarbeit"));
        neuesItem(QStringLiteral("Elektriker"));
    }
    qint64 auftragID = 0;
};

// Work across midnight is marked, booked as 4.00 hours and comes back marked.
TEST_P(ItemTimes, NightWorkBooksPositiveHours)
{
    // With the switch on, 22:00 to 2:00 runs through midnight: 2 hours before and 2 after give
    // 4.00 hours. At 120.00 that is 480.00, stored as Money(48000).
    nachtSetzen(true);
    zeitSetzen(TauftragItem_Frame::FeldVon, f->DBN_timeStart_Item, QTime(22, 0));
    zeitSetzen(TauftragItem_Frame::FeldBis, f->DBN_timeEnd_Item, QTime(2, 0));
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("4.00"));
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral("480.00"));
    speichern();
    EXPECT_DOUBLE_EQ(itemWert(auftragID, "Elektriker", "menge").toDouble(), 4.0);
    EXPECT_EQ(auftragTotal(auftragID), Money(48000));
    // Picking the item again reloads it, and the switch, the start time and the quantity must come
    // back as saved.
    itemWaehlen(QStringLiteral("Elektriker"));
    EXPECT_TRUE(f->ueberMitternacht_SW->isChecked());
    EXPECT_EQ(f->DBN_timeStart_Item->time(), QTime(22, 0));
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("4.00"));
}

// Times set before the night switch turn round with it (the editor had swapped them).
TEST_P(ItemTimes, SwitchingNightWorkOnLaterTurnsTheTimes)
{
    // 2:00 to 22:00 without the switch is 20 hours. Switching on swaps the pair to 22:00 to 2:00,
    // which is 4 hours, and switching off gives 20.00 again.
    zeitSetzen(TauftragItem_Frame::FeldVon, f->DBN_timeStart_Item, QTime(2, 0));
    zeitSetzen(TauftragItem_Frame::FeldBis, f->DBN_timeEnd_Item, QTime(22, 0));
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("20.00"));
    nachtSetzen(true);
    EXPECT_EQ(f->DBN_timeStart_Item->time(), QTime(22, 0));
    EXPECT_EQ(f->DBN_timeEnd_Item->time(), QTime(2, 0));
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("4.00"));
    nachtSetzen(false);
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("20.00"));
}

// A reversed pair without the switch is refused with a message that points to the switch:
// no quantity is guessed, shown quantity and total never disagree, nothing is saved.
TEST_P(ItemTimes, ReversedTimesWithoutTheSwitchAreRefused)
{
    // 22:00 to 2:00 without the switch: the times stay as entered, the quantity shows 0.00, the
    // total stays empty, and the error label names the switch.
    zeitSetzen(TauftragItem_Frame::FeldVon, f->DBN_timeStart_Item, QTime(22, 0));
    zeitSetzen(TauftragItem_Frame::FeldBis, f->DBN_timeEnd_Item, QTime(2, 0));
    EXPECT_EQ(f->DBN_timeStart_Item->time(), QTime(22, 0));
    EXPECT_EQ(f->DBN_timeEnd_Item->time(), QTime(2, 0));
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(f->DBN_total_items->text().isEmpty());
    EXPECT_FALSE(f->fehler_LB->isHidden());
    EXPECT_TRUE(f->fehler_LB->text().contains(QStringLiteral("«Über Mitternacht»"))) << f->fehler_LB->text().toStdString();
    // Saving is refused with exactly one message that names both times, and no item is stored.
    f->update_BT->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Das Ende (02:00) liegt vor dem Anfang (22:00)")));
    messages.clear();
    EXPECT_EQ(itemAnzahl(), 0);

    // With the switch the same pair is four hours, shown and saved alike.
    nachtSetzen(true);
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("4.00"));
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral("480.00"));
    speichern();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(itemWert(auftragID, "Elektriker", "menge").toDouble(), 4.0);
    EXPECT_EQ(Money::fromVariant(itemWert(auftragID, "Elektriker", "total")), Money(48000));
}

// Three cases: HTML and form on SQLite with VAT, and HTML on MySQL without.
INSTANTIATE_TEST_SUITE_P(Faelle, ItemTimes,
                         ::testing::Values(Fall{"SqliteHtml", TestDb::Dialect::SQLite, true, true},
                                           Fall{"SqliteForm", TestDb::Dialect::SQLite, false, true},
                                           Fall{"MysqlHtml", TestDb::Dialect::MySQL, true, false}),
                         fallName);

// An open edit abandoned with the back button leaves the item as it was.
TEST_F(ItemScreen, AbandonedEditChangesNothing)
{
    // The item is stored through the logic layer, not the screen: 1 m of Kabel at 2.50, which is
    // Money(250).
    start(TestDb::Dialect::SQLite, true, false);
    const qint64 id = auftrag(QStringLiteral("Abbruch"));
    AuftragItem i;
    i.auftragID = id;
    i.name = QStringLiteral("Kabel");
    i.einheit = QStringLiteral("m");
    i.menge = 1;
    i.preisProEinheit = Money(250);
    AuftragItemLogic(ls()).speichern(i);
    oeffnen();
    auftragWaehlen(QStringLiteral("Abbruch"));
    itemWaehlen(QStringLiteral("Kabel"));
    // 99 is typed into the editor, but back is pressed instead of OK. The item page keeps quantity
    // 1, and the save button stays disabled because nothing counts as changed.
    linkOeffnen(TauftragItem_Frame::FeldMenge);
    ed()->edit_ED->setText(QStringLiteral("99"));
    w->zurueck_BT->click();
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItem);
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("1"));
    EXPECT_FALSE(f->update_BT->isEnabled());
}

// Equal times through the editor last one hour.
TEST_F(ItemScreen, EqualTimesThroughTheEditorLastAnHour)
{
    start(TestDb::Dialect::SQLite, true, false);
    auftrag(QStringLiteral("Kurz"));
    oeffnen();
    auftragWaehlen(QStringLiteral("Kurz"));
    neuesItem(QStringLiteral("Elektriker"));
    // The end is set first, then the start to the same 14:00. The end moves one hour later to
    // 15:00, giving 1.00 hour.
    zeitSetzen(TauftragItem_Frame::FeldBis, f->DBN_timeEnd_Item, QTime(14, 0));
    zeitSetzen(TauftragItem_Frame::FeldVon, f->DBN_timeStart_Item, QTime(14, 0));
    EXPECT_EQ(f->DBN_timeEnd_Item->time(), QTime(15, 0));
    EXPECT_EQ(f->DBN_menge_Items->text(), QStringLiteral("1.00"));
}

// Each test starts on the items page of the order Garten. It holds two items stored directly,
// Kabel and Montage, with quantity 1 each and net equal to gross.
class ItemModes : public ItemScreen, public ::testing::WithParamInterface<Fall>
{
protected:
    void SetUp() override
    {
        const Fall &c = GetParam();
        ASSERT_NO_FATAL_FAILURE(start(c.dialect, c.html, c.mwst));
        auftragID = auftrag(QStringLiteral("Garten"));
        AuftragItemLogic logic(ls());
        for (const auto &[name, preis] : {std::pair{"Kabel", 1250}, std::pair{"Montage", 200000}}) {
            AuftragItem i;
            i.auftragID = auftragID;
            i.name = QString::fromLatin1(name);
            i.einheit = QStringLiteral("Stk");
            i.menge = 1;
            // Money counts hundredths: 1250 is 12.50 and 200000 is 2'000.00.
            i.preisProEinheit = Money(preis);
            i.preisProEinheitNetto = Money(preis);
            logic.speichern(i);
        }
        oeffnen();
        auftragWaehlen(QStringLiteral("Garten"));
    }
    qint64 auftragID = 0;
};

// Delete asks first; "Nein" keeps the item, "Ja" removes it and the order follows.
TEST_P(ItemModes, DeleteAsksAndRecomputesTheOrder)
{
    // With No, the question is recorded with its title and both items remain. With Yes, Montage is
    // removed, the screen returns to the items page, and the order total drops to Kabel's 12.50.
    itemWaehlen(QStringLiteral("Montage"));
    ConfirmDialog::setAutoAnswer(false);
    f->delete_BT->click();
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{QStringLiteral("Löschen bestätigen|Soll Item Montage gelöscht werden?")});
    EXPECT_EQ(itemAnzahl(), 2);
    ConfirmDialog::setAutoAnswer(true);
    f->delete_BT->click();
    EXPECT_EQ(itemAnzahl(), 1);
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItems);
    EXPECT_EQ(f->itemCount(), 1);
    EXPECT_EQ(auftragTotal(auftragID), Money(1250));
    EXPECT_TRUE(f->auftragTotal_LB->text().startsWith(QStringLiteral("Total CHF 12.50")));

    // The automatic Yes still applies, so the last item is removed at once. The order then holds
    // 0.00, not NULL, and completion is hidden.
    itemWaehlen(QStringLiteral("Kabel"));
    f->delete_BT->click();
    EXPECT_EQ(f->itemCount(), 0);
    EXPECT_TRUE(f->abschliessen_BT->isHidden());
    EXPECT_FALSE(auftragWert(auftragID, "total").isNull()) << "no items: 0.00, not empty";
    EXPECT_EQ(auftragTotal(auftragID), Money(0));
}

// "Auftrag abschliessen" asks, sets the flag with date and user, and the order leaves
// the list.
TEST_P(ItemModes, AbschliessenMarksTheOrderDone)
{
    // The order has two items, so completion is offered.
    ASSERT_FALSE(f->abschliessen_BT->isHidden());
    // No leaves the flag at 0 and the items page shown. Yes sets the flag, today's date and the
    // current user, then returns to the orders page, whose list is now empty because Garten was
    // the only open order.
    ConfirmDialog::setAutoAnswer(false);
    f->abschliessen_BT->click();
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{QStringLiteral("Erledigen bestätigen|Soll Auftrag Garten erledigt werden?")});
    EXPECT_EQ(auftragWert(auftragID, "auftragErledigt").toInt(), 0);
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItems);

    ConfirmDialog::setAutoAnswer(true);
    f->abschliessen_BT->click();
    EXPECT_EQ(auftragWert(auftragID, "auftragErledigt").toInt(), 1);
    EXPECT_EQ(auftragWert(auftragID, "auftragErledigtVon").toString(), ls().user);
    EXPECT_EQ(auftragWert(auftragID, "auftragErledigtAm").toDate(), QDate::currentDate());
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteAuftraege);
    EXPECT_EQ(f->auftragCount(), 0);
    EXPECT_EQ(zeileMit(f->select_LV, QStringLiteral("Garten")), -1);
}

// Back: item page -> items page -> orders page -> main menu; the help closes first.
TEST_P(ItemModes, BackPaths)
{
    // With the help open, back first closes the help and stays on the item page. Further presses
    // lead to the items page, the orders page and the main menu in turn; the main menu's status
    // shows the application name.
    itemWaehlen(QStringLiteral("Kabel"));
    f->item_hilfe_BT->click();
    EXPECT_FALSE(f->item_HELP_HTML->isHidden());
    EXPECT_TRUE(f->item_HELP_HTML->toPlainText().contains(QStringLiteral("Tool/Item hinzufügen/ändern")));
    w->zurueck_BT->click();
    EXPECT_TRUE(f->item_HELP_HTML->isHidden());
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItem);
    w->zurueck_BT->click();
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItems);
    w->zurueck_BT->click();
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteAuftraege);
    w->zurueck_BT->click();
    EXPECT_EQ(w->main_TC->currentWidget(), w->funktions_TI);
    EXPECT_EQ(w->status_LB->text(), QStringLiteral("fakturo"));

    // Escape takes the same steps.
    oeffnen();
    auftragWaehlen(QStringLiteral("Garten"));
    QTest::keyClick(f->itemSelect_LV, Qt::Key_Escape);
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteAuftraege);
    QTest::keyClick(f->select_LV, Qt::Key_Escape);
    EXPECT_EQ(w->main_TC->currentWidget(), w->funktions_TI);
}

// Bad input: no tool, a price that is no number; the message says why and nothing is written.
TEST_P(ItemModes, BadInputIsReportedAndNothingWritten)
{
    // Add without a tool: in HTML mode the tool editor is left with back, and in form mode the
    // combo stays empty. The save button is enabled by hand so the click reaches the check, which
    // must report the missing tool.
    f->add_BT->click();
    if (html())
        w->zurueck_BT->click(); // leaves the tool editor unanswered
    ASSERT_EQ(f->seite(), TauftragItem_Frame::SeiteItem);
    f->update_BT->setEnabled(true);
    f->update_BT->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Kein Tool ausgewählt")});
    messages.clear();

    // A tool is now chosen, so the price is the only fault left in the steps that follow.
    if (html()) {
        neuesItem(QStringLiteral("Kabel"));
    } else {
        f->DBN_name_Item->setCurrentIndex(f->DBN_name_Item->findText(QStringLiteral("Kabel")));
    }
    // A price that is no number blanks the total and shows the error label. Saving reports it, and
    // the two stored items stay two.
    tippen(TauftragItem_Frame::FeldPreis, f->DBN_preisProEinheit_Item, QStringLiteral("zwei"));
    EXPECT_FALSE(f->fehler_LB->isHidden());
    EXPECT_TRUE(f->DBN_total_items->text().isEmpty());
    f->update_BT->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Preis pro Einheit: „zwei“ ist keine Zahl.")});
    EXPECT_EQ(itemAnzahl(), 2);
    messages.clear();

    // Never rounded or guessed: Rappen beyond the second decimal, a quantity that could be
    // one or a thousand, commas that make no number.
    for (const auto &[feld, control, text, grund] :
         {std::tuple{int(TauftragItem_Frame::FeldPreis), f->DBN_preisProEinheit_Item, "4.255", "zwei Nachkommastellen"},
          std::tuple{int(TauftragItem_Frame::FeldMenge), f->DBN_menge_Items, "1,000", "nicht eindeutig"},
          std::tuple{int(TauftragItem_Frame::FeldMenge), f->DBN_menge_Items, "1,0,0", "drei Ziffern"},
          std::tuple{int(TauftragItem_Frame::FeldMenge), f->DBN_menge_Items, "-3", "negativ"}}) {
        // Each case starts from the valid price 4.20, so only the field under test is wrong, and
        // its message must contain the expected reason.
        tippen(TauftragItem_Frame::FeldPreis, f->DBN_preisProEinheit_Item, QStringLiteral("4.20"));
        tippen(feld, control, QString::fromUtf8(text));
        EXPECT_FALSE(f->fehler_LB->isHidden()) << text;
        EXPECT_TRUE(f->DBN_total_items->text().isEmpty()) << text;
        f->update_BT->click();
        ASSERT_EQ(messages.size(), 1) << text;
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(grund))) << messages.first().toStdString();
        messages.clear();
        EXPECT_EQ(itemAnzahl(), 2) << text;
    }
    // The quantity is reset to 1, so the last case's bad value no longer keeps the error label
    // shown.
    tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("1"));

    // The screen recovers: a valid price computes again.
    tippen(TauftragItem_Frame::FeldPreis, f->DBN_preisProEinheit_Item, QStringLiteral("4.20"));
    EXPECT_TRUE(f->fehler_LB->isHidden());
    // 1 × 4.20 = 4.20, padded to six characters with two leading spaces.
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral("  4.20")) << "\"%6.2n\": padded to six";
}

INSTANTIATE_TEST_SUITE_P(Faelle, ItemModes,
                         ::testing::Values(Fall{"SqliteHtml", TestDb::Dialect::SQLite, true, true},
                                           Fall{"SqliteForm", TestDb::Dialect::SQLite, false, false},
                                           Fall{"MysqlForm", TestDb::Dialect::MySQL, false, true}),
                         fallName);

// Issue 7: an item added with the keyboard alone (HTML mode), no mouse event.
// Many open orders: the list reads its first page at once and the rest later, the count
// covers them all, and a search finds and opens an order not read yet.
TEST_F(ItemScreen, ManyOpenOrdersReadPageByPage)
{
    start(TestDb::Dialect::SQLite, true, false);
    // 450 orders plus Ganz unten plus the offer Angebot give 452. The count includes offers, while
    // the list holds fewer rows until it reads further.
    daten().auftraege(450, 0, QStringLiteral("Kunde"), QStringLiteral("Serie"), true, 1);
    const qint64 unten = auftrag(QStringLiteral("Ganz unten"));
    auftrag(QStringLiteral("Angebot"), true);
    oeffnen();
    EXPECT_EQ(f->auftragCount(), 452);
    EXPECT_LT(listItemCount(f->select_LV), 452);
    EXPECT_EQ(f->status_Auswahl_LB->text(), QStringLiteral("452 offene Aufträge / Offerten"));
    // The search finds Ganz unten although its row was not read yet, leaving a single row to
    // click.
    f->auswahlSuche_ED->setText(QStringLiteral("Ganz unten"));
    ASSERT_EQ(listItemCount(f->select_LV), 1);
    auftragWaehlen(QStringLiteral("Ganz unten"));
    EXPECT_EQ(f->auftragID(), unten);
    EXPECT_EQ(f->auftragAnzeige_Auswahl_LB->text(), QStringLiteral("Auftrag Ganz unten"));
}

// The count of open orders stops at 1000: beyond, the status line says so instead of
// counting every order of a long list each time the list opens.
TEST_F(ItemScreen, CountOfOpenOrdersStopsAtItsLimit)
{
    start(TestDb::Dialect::SQLite, true, false);
    // Exactly 1000 open orders are still counted; with one more, after a refresh, the status says
    // only that the limit is passed.
    daten().auftraege(1000, 0, QStringLiteral("Kunde"), QStringLiteral("Serie"), true, 1);
    oeffnen();
    EXPECT_EQ(f->status_Auswahl_LB->text(), QStringLiteral("1000 offene Aufträge / Offerten"));
    auftrag(QStringLiteral("Eins mehr"));
    f->auftragRefresh();
    EXPECT_EQ(f->status_Auswahl_LB->text(), QStringLiteral("Über 1000 offene Aufträge / Offerten"));
}

// Saving and deleting items of an order on the first page of a long list: its row shows
// the new total and item count at once, it stays picked, and the list is neither read again
// nor read further (a save cannot move the order or change the count of open orders).
TEST_F(ItemScreen, ItemSaveUpdatesOnlyThePickedRow)
{
    start(TestDb::Dialect::SQLite, true, false);
    // Service is created before the 450 further orders, and geladen records how many rows the list
    // read at first.
    auftrag(QStringLiteral("Service"));
    daten().auftraege(450, 0, QStringLiteral("Kunde"), QStringLiteral("Serie"), true, 1);
    oeffnen();
    FkListModel *model = listModel(f->select_LV);
    const int geladen = model->rowCount();
    auftragWaehlen(QStringLiteral("Service"));
    const int row = zeileMit(f->select_LV, QStringLiteral("Service"));
    ASSERT_GE(row, 0);
    int resets = 0;
    // Counts model resets, which a full reload of the list would send.
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [&resets]() { ++resets; });
    neuesItem(QStringLiteral("Kabel"));
    tippen(TauftragItem_Frame::FeldMenge, f->DBN_menge_Items, QStringLiteral("4"));
    // 4 m × 2.50 = 10.00. After the save, the row count, the row's place and the selection are
    // unchanged and no reset happened, yet the detail already shows one item and CHF 10.00. The
    // status count stays at 450 + 1 = 451.
    speichern();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->rowCount(), geladen);
    EXPECT_EQ(zeileMit(f->select_LV, QStringLiteral("Service")), row);
    EXPECT_TRUE(model->detailText(row).contains(QStringLiteral("Items = 1"))) << model->detailText(row).toStdString();
    EXPECT_TRUE(model->detailText(row).contains(QStringLiteral("CHF 10.00"))) << model->detailText(row).toStdString();
    EXPECT_EQ(f->select_LV->currentIndex().row(), row);
    EXPECT_EQ(f->status_Auswahl_LB->text(), QStringLiteral("451 offene Aufträge / Offerten"));
}

TEST_F(ItemScreen, KeyboardOnlyAddsAnItem)
{
    // HTML mode with VAT; from the menu on, only key events are used.
    start(TestDb::Dialect::SQLite, true, true);
    const qint64 id = auftrag(QStringLiteral("Tastatur"));
    QWidget *menu = w->mainMenu->auswahl_LBX;
    menu->setFocus();
    // Home selects the first menu entry and Return opens it, which must be the items screen.
    QTest::keyClick(menu, Qt::Key_Home);
    QTest::keyClick(menu, Qt::Key_Return);
    f = qobject_cast<TauftragItem_Frame *>(w->screen(FkScreenId::AuftragItems));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(w->main_TC->currentWidget(), w->auftragItems_TI);

    // The orders list has focus on opening, and Return opens the single order Tastatur; focus then
    // sits on Add.
    ASSERT_TRUE(f->select_LV->hasFocus());
    QTest::keyClick(f->select_LV, Qt::Key_Return);
    ASSERT_EQ(f->seite(), TauftragItem_Frame::SeiteItems);
    ASSERT_TRUE(f->add_BT->hasFocus());
    QTest::keyClick(f->add_BT, Qt::Key_Return);
    ASSERT_TRUE(editorOffen());
    // The tool name is typed into the editor and confirmed with Return, which leads back to the
    // item page.
    QTest::keyClicks(ed()->comboEdit_ED, QStringLiteral("Kabel"));
    QTest::keyClick(ed()->comboEdit_ED, Qt::Key_Return);
    ASSERT_EQ(f->seite(), TauftragItem_Frame::SeiteItem);
    ASSERT_EQ(f->DBN_name_Item->currentText(), QStringLiteral("Kabel"));

    // Tab through the panel's links to the quantity, open it with Enter.
    ASSERT_TRUE(f->item_EDIT_HTML->hasFocus());
    bool found = false;
    // Tabs at most 20 times, until the panel's cursor sits on the quantity field's link,
    // recognised by its anchor.
    for (int i = 0; i < 20 && !found; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        found = f->item_EDIT_HTML->hasFocus() &&
                f->item_EDIT_HTML->textCursor().charFormat().anchorHref() == QStringLiteral("feld:10");
    }
    ASSERT_TRUE(found) << "the quantity link is reachable with Tab";
    QTest::keyClick(f->item_EDIT_HTML, Qt::Key_Return);
    ASSERT_TRUE(editorOffen());
    // 12 m × 2.50 = 30.00, shown padded to six as " 30.00".
    ed()->edit_ED->selectAll();
    QTest::keyClicks(ed()->edit_ED, QStringLiteral("12"));
    QTest::keyClick(ed()->edit_ED, Qt::Key_Return);
    ASSERT_EQ(f->DBN_menge_Items->text(), QStringLiteral("12"));
    EXPECT_EQ(f->DBN_total_items->text(), QStringLiteral(" 30.00"));

    // Ctrl+S saves from wherever focus is. A new item returns to the items page, and the order
    // then holds 30.00.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f->seite(), TauftragItem_Frame::SeiteItems);
    EXPECT_EQ(auftragTotal(id), Money(3000));
}

// Issue 7: every visible input and icon-only button is named, and Tab reaches every
// visible input of the item page.
TEST_F(ItemScreen, InputsAreNamedAndInTabOrder)
{
    // Form mode with VAT and an Elektriker item, so the time row and the VAT inputs are visible.
    start(TestDb::Dialect::SQLite, false, true);
    auftrag(QStringLiteral("Zugang"));
    oeffnen();
    auftragWaehlen(QStringLiteral("Zugang"));
    neuesItem(QStringLiteral("Elektriker"));
    // On each of the three pages, every visible input, button and list must have a non-empty
    // accessible name.
    for (QWidget *page : {f->auswahl_TI, f->itemAuswahl_TI, f->editData_TI}) {
        for (QWidget *c : page->findChildren<QWidget *>()) {
            if (!c->isVisibleTo(page))
                continue;
            const bool input = qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) ||
                               qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QPlainTextEdit *>(c) ||
                               qobject_cast<QAbstractButton *>(c) || qobject_cast<QListView *>(c);
            // The line edit inside a spin box, such as a date or time edit, is skipped, since the
            // spin box itself carries the name.
            if (!input || (qobject_cast<QLineEdit *>(c) && qobject_cast<QAbstractSpinBox *>(c->parentWidget())))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << c->objectName().toStdString();
        }
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->DBN_preisProEinheit_Item)->text(QAccessible::Name),
              QStringLiteral("Preis pro Einheit"));

    // These inputs must all be reached by Tab on the item page. Focus inside one of them, such as
    // a combo's own line edit, counts for that input.
    QList<QWidget *> inputs = {f->DBN_name_Item,      f->DBN_einheit_Item,    f->DBN_istMitarbeiter_Item,
                               f->DBN_preisProEinheit_Item, f->DBN_ausgefuertAm_Item, f->DBN_timeStart_Item,
                               f->DBN_timeEnd_Item,   f->ueberMitternacht_SW, f->DBN_info_Kunde,
                               f->item_hilfe_BT,      f->update_BT};
    QWidget *start = f->DBN_name_Item;
    start->setFocus();
    QSet<QWidget *> reached;
    // 60 Tab presses starting from the name combo, recording each input that held focus on the
    // way.
    for (int i = 0; i < 60; ++i) {
        QWidget *now = QApplication::focusWidget();
        for (QWidget *in : inputs)
            if (now == in || (now && in->isAncestorOf(now)))
                reached.insert(in);
        QTest::keyClick(now, Qt::Key_Tab);
    }
    for (QWidget *in : inputs)
        EXPECT_TRUE(reached.contains(in)) << in->objectName().toStdString();
}

} // namespace
