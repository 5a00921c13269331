/*
 * Tests the main window Tfakturo and its session over a Tdm database, from the first start on an
 * empty directory through the main menu. Most tests use ShellTest, whose window w is already
 * started; messages collects shown errors, and plugTestScreen puts in a screen that counts its
 * runs. The tests cover the stored control values taken at login, and the routing of each menu tag
 * to its tab, header and screen. They also cover the back button, which closes a screen, lets a
 * screen keep it, or asks before ending the program on the menu. Screen errors, session callbacks
 * and accessible names with tab order on the shell pages are checked too.
 */
#include "app/loginPage.h"
#include "app/mainMenu.h"
#include "gui/admin/settingsFrame.h"
#include "app/placeholderScreen.h"
#include "gui/admin/benutzerGruppenFrame.h"
#include "gui/ui/listHelpers.h"
#include "data/controlDB.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "tests/app/shellFixture.h"
#include "gui/ui/confirmDialog.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Returns the Name that assistive tools read. A widget without an accessibility interface gives an
// empty string, which callers count as missing.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The hook is set before the window exists, so any error shown while starting is collected. The
// inner scope destroys window and database before the hook is removed, so messages shown during
// teardown count as well.
TEST(FirstStart, EmptyDirectoryCreatesFileAndLandsOnMainMenu)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("riDerirarore.sqlite3"));
    ASSERT_FALSE(QFile::exists(file));
    QStringList messages;
    ConfirmDialog::setMessageHook([&messages](const QString &t) { messages.append(t); });
    {
        Tdm dm(file);
        Tfakturo w(dm);
        // Building the window creates the database file; it did not exist before.
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("zoVurirora"));
        EXPECT_EQ(w.main_TC->currentWidget(), w.funktions_TI);
        EXPECT_EQ(w.status_LB->text(), QStringLiteral("fakturo"));
        // The first start writes default control values for user, group and cloud flag.
        EXPECT_EQ(w.controlDB().get(QStringLiteral("user"), ""), QStringLiteral("gast"));
        EXPECT_EQ(w.controlDB().get(QStringLiteral("gruppe"), ""), QStringLiteral("sys1"));
        EXPECT_EQ(w.controlDB().get(QStringLiteral("cloudDB"), ""), QStringLiteral("0"));
        EXPECT_FALSE(w.lokal_Settings().weAreInCloud);
        EXPECT_EQ(w.databaseImageIndex(), 14);
        // The schema was built and the user's company row written.
        DbQuery &q = *w.lokal_Settings().any_QY;
        EXPECT_EQ(runQueryText(q, QStringLiteral("SELECT count(*) AS n FROM mandant WHERE user = 'gast'")), 1);
        EXPECT_EQ(q.asInteger(QStringLiteral("n")), 1);
        EXPECT_EQ(w.lokal_Settings().mandant_QY->asString(QStringLiteral("user")), QStringLiteral("gast"));
        // The session is wired to the window.
        const Tlokal_settings &ls = w.lokal_Settings();
        // Every session callback is set, so screens can call them without checking for empty
        // functions.
        EXPECT_TRUE(ls.editCall && ls.editCallSQL && ls.fakturoReturn && ls.fakturoHeader && ls.TMSFMXTaskDialog1);
        EXPECT_EQ(ls.controlDB, &w.controlDB());
        EXPECT_EQ(ls.crlfC, QStringLiteral("\r\n"));
        EXPECT_EQ(ls.version, QStringLiteral("version1a"));
    }
    // The hook is removed before checking, so it does not reach into later tests.
    ConfirmDialog::setMessageHook({});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The same 956 by 788 size is the first case in MenuItemsKeepEqualHeightsWhenResized.
TEST(FirstStart, WindowHasTheSizeOfItsClientArea)
{
    QTemporaryDir dir;
    Tdm dm(dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
    Tfakturo w(dm);
    EXPECT_EQ(w.size(), QSize(956, 788));
}

// Values put into the control store are read only by the next start, hence startWindow after the
// puts. helpSplitScreen was never put, so it stays false.
TEST_F(ShellTest, StoredUserAndFlagsAreTakenAtStart)
{
    TmyControl &c = w->controlDB();
    c.put(QStringLiteral("user"), QStringLiteral("anna"));
    c.put(QStringLiteral("gruppe"), QStringLiteral("buero"));
    c.put(QStringLiteral("nonHtmlUser"), true);
    c.put(QStringLiteral("easyEnter"), true);
    c.put(QStringLiteral("closeImmediate"), true);
    startWindow();
    const Tlokal_settings &ls = w->lokal_Settings();
    EXPECT_EQ(ls.user, QStringLiteral("anna"));
    EXPECT_EQ(ls.gruppe, QStringLiteral("buero"));
    EXPECT_TRUE(ls.nonHtmlUser);
    EXPECT_TRUE(ls.easyEnter);
    EXPECT_FALSE(ls.helpSplitScreen);
    EXPECT_TRUE(ls.closeImmediate);
    // The company table existed already, so the new user has no row of its own; the
    // login still ends on the main menu.
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    // The company query is at its end, which means no row matched the new user.
    EXPECT_TRUE(ls.mandant_QY->eof());
}

// The apostrophe is doubled inside the SQL literal so the row stores a single quote. The start
// must then select that user without any error message and find the row.
TEST_F(ShellTest, UserWithQuoteIsSelectedSafely)
{
    DbQuery &q = *w->lokal_Settings().any_QY;
    runQueryText(q, QStringLiteral("INSERT INTO mandant (user, firma) VALUES ('o''neill', 'Irish Pub')"));
    w->controlDB().put(QStringLiteral("user"), QStringLiteral("o'neill"));
    startWindow();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w->lokal_Settings().mandant_QY->asString(QStringLiteral("user")), QStringLiteral("o'neill"));
}

// The six test screens go in before the login. The first five must be initialised exactly once,
// each with the session pointer, while Tools (index 5) is never initialised by the login.
TEST_F(ShellTest, LoginRunsTheScreensInitialisationsInOrder)
{
    std::vector<TestScreen *> screens;
    for (FkScreenId id : {FkScreenId::Auftraege, FkScreenId::AuftragItems, FkScreenId::Settings, FkScreenId::Mandant,
                          FkScreenId::Kunden, FkScreenId::Tools}) {
        auto *s = new TestScreen;
        w->setScreen(id, s);
        screens.push_back(s);
    }
    w->login_BTClick();
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(screens[i]->inits, 1) << i;
        EXPECT_EQ(screens[i]->ls, &w->lokal_Settings());
    }
    EXPECT_EQ(screens[5]->inits, 0) << "the tools screen starts only from the menu";
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

// With no company row, the local database switch stops on the login tab. Clicking login then
// continues to the menu.
TEST_F(ShellTest, MissingCompanyRowShowsLoginThenMenu)
{
    runQueryText(*w->lokal_Settings().any_QY, QStringLiteral("DELETE FROM mandant"));
    w->set_DBClout_Lokal();
    EXPECT_EQ(currentTab(), QStringLiteral("loggin_TI"));
    w->loggin_TI->login_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

// Without the table the login cannot read the company row, and the window sends the user to the
// company profile tab instead.
TEST_F(ShellTest, FailingLoginOpensTheCompanyProfile)
{
    // The company row the window holds would lock the table.
    w->lokal_Settings().mandant_QY->close();
    runQueryText(*w->lokal_Settings().any_QY, QStringLiteral("DROP TABLE mandant"));
    w->loginPage()->login_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("mandant_TI"));
    EXPECT_EQ(header(), QStringLiteral("Sie als Mandant"));
}

// One row per menu entry: button object name, its tag property, expected tab name, header text and
// screen id.
struct MenuCase
{
    const char *button;
    int tag;
    const char *tab;
    const char *header;
    FkScreenId id;
};

class MenuNavigation : public ShellTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(MenuNavigation, EntryShowsItsTabAndHeaderAndBackReturns)
{
    const MenuCase &c = GetParam();
    // The shell's routing, seen through a screen that counts its runs.
    TestScreen *screen = plugTestScreen(c.id);
    ASSERT_NE(screen, nullptr);
    // The button's tag property must equal the number showMenuEntry takes, since both paths route
    // through the same tag.
    auto *button = w->findChild<QToolButton *>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("tag").toInt(), c.tag);
    // A leftover text is set first so the test can see that opening an entry clears it.
    w->mainMenu->info_LB->setText(QStringLiteral("alte Meldung"));

    w->showMenuEntry(c.tag);
    EXPECT_EQ(currentTab(), QString::fromLatin1(c.tab));
    EXPECT_EQ(header(), QString::fromUtf8(c.header));
    EXPECT_EQ(screen->runs, 1);
    // Opening an entry clears the info text and the list selection (row −1).
    EXPECT_TRUE(w->mainMenu->info_LB->text().isEmpty());
    EXPECT_EQ(w->mainMenu->auswahl_LBX->currentRow(), -1);

    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_EQ(header(), QStringLiteral("fakturo"));
    // Back from a screen goes straight to the menu; no exit question is asked.
    EXPECT_TRUE(ConfirmDialog::asked().isEmpty());
}

// Each case is named after its button, so a failure reads for example .../Kunden_BT.
INSTANTIATE_TEST_SUITE_P(
    Tags, MenuNavigation,
    ::testing::Values(MenuCase{"AuftragItems_BT", 1, "auftragItems_TI", "Auftrag Einträge", FkScreenId::AuftragItems},
                      MenuCase{"Auftraege_BT", 2, "auftrag_TI", "Aufträge", FkScreenId::Auftraege},
                      MenuCase{"Kunden_BT", 3, "kunden_TI", "Kunden", FkScreenId::Kunden},
                      MenuCase{"Tools_BT", 4, "tools_TI", "Tools", FkScreenId::Tools},
                      MenuCase{"Benutzer_BT", 5, "benutzerVerwaltung_TI", "Benutzer", FkScreenId::Benutzer},
                      MenuCase{"Mandant_BT", 6, "mandant_TI", "Sie als Mandant", FkScreenId::Mandant},
                      MenuCase{"Zahlungen_BT", 7, "zahlungen_TI", "Zahlungen einlesen", FkScreenId::Zahlungen},
                      MenuCase{"Uebersicht_BT", 8, "uebersicht_TI", "Übersicht", FkScreenId::Uebersicht}),
    [](const ::testing::TestParamInfo<MenuCase> &info) { return std::string(info.param.button); });

TEST_F(ShellTest, MenuButtonsClickAndUsersEntryOpensTheUsersScreen)
{
    // button(3) is the button tagged 3, which opens the customers tab.
    w->mainMenu->button(3)->click();
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    w->zurueck_BT->click();

    // The users screen opens for the session user, on the session's tables.
    w->lokal_Settings().user = QStringLiteral("O'Brien");
    QToolButton *users = w->mainMenu->button(5);
    EXPECT_TRUE(users->isEnabled());
    // List rows are counted from 0 and tags from 1: row 4 is the entry tagged 5, the users screen.
    QListWidgetItem *item = w->mainMenu->auswahl_LBX->item(4);
    EXPECT_TRUE(item->flags() & Qt::ItemIsEnabled);
    // Emitting itemActivated stands in for a double click or Enter on that row.
    Q_EMIT w->mainMenu->auswahl_LBX->itemActivated(item);
    EXPECT_EQ(currentTab(), QStringLiteral("benutzerVerwaltung_TI"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    auto *screen = dynamic_cast<TbenutzerGruppen_Frame *>(w->screen(FkScreenId::Benutzer));
    ASSERT_NE(screen, nullptr);
    // The screen took the user name from the session at opening, after it was changed above.
    EXPECT_EQ(screen->user, QStringLiteral("O'Brien"));
    // His first opening gave him a row of his own.
    QStringList listed;
    for (int i = 0; i < listItemCount(screen->Benutzer_Sel_LV); ++i)
        listed << listItemText(screen->Benutzer_Sel_LV, i);
    EXPECT_TRUE(listed.contains(QStringLiteral("O'Brien")));
    EXPECT_TRUE(screen->isAdmin);

    // Back from the list leaves the screen; the next opening finds his row.
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    users->click();
    EXPECT_EQ(currentTab(), QStringLiteral("benutzerVerwaltung_TI"));
    // The second opening starts on the selection page of the users screen.
    EXPECT_EQ(screen->benutzer_TC->currentWidget(), screen->benutzer_Auswahl_TI);
}

TEST_F(ShellTest, MenuEntriesAreChosenWithArrowKeysAndEnter)
{
    QListWidget *list = w->mainMenu->auswahl_LBX;
    list->setFocus();
    // Row 0 plus two Down keys gives row 2, the entry tagged 3, so Return opens the customers tab.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 2);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    EXPECT_EQ(header(), QStringLiteral("Kunden"));
}

TEST_F(ShellTest, MenuItemsKeepEqualHeightsWhenResized)
{
    for (QSize size : {QSize(956, 788), QSize(800, 600), QSize(1200, 1000)}) {
        w->resize(size);
        // Lets the resize and layout events run before the rows are measured.
        QCoreApplication::processEvents();
        QListWidget *list = w->mainMenu->auswahl_LBX;
        // Integer division: a list 410 pixels high with 8 rows expects each row to be 50 pixels.
        const int expected = (list->height() - 10) / list->count();
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->visualItemRect(list->item(i)).height(), expected) << size.height() << " item " << i;
    }
}

TEST_F(ShellTest, SettingsAndLoginTabsGoBackToTheMenu)
{
    w->settings_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("settings_TI"));
    auto *settings = dynamic_cast<Tsettings_Frame *>(w->screen(FkScreenId::Settings));
    ASSERT_NE(settings, nullptr);
    // The settings screen opens on its first page, and the header keeps the main text.
    EXPECT_EQ(settings->DB_Einstellungen_TC->currentIndex(), 0);
    EXPECT_EQ(header(), QStringLiteral("fakturo"));
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));

    // The login page is not a menu entry, yet back from it also returns to the menu.
    w->main_TC->setCurrentWidget(w->loginPage());
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
}

// The version a user reports with a fault is one click away, and the window stays usable.
TEST_F(ShellTest, AboutBoxShowsTheVersion)
{
    EXPECT_EQ(accessibleName(w->ueber_BT), QStringLiteral("Über fakturo"));
    w->ueber_BT->click();
    auto *box = w->findChild<QMessageBox *>(QStringLiteral("ueber_DLG"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("fakturo " FK_VERSION));
    // The box must not be application modal, so the window stays usable while it is open.
    EXPECT_NE(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    box->accept();
}

TEST_F(ShellTest, ScreenThatHandlesBackKeepsItsTab)
{
    TestScreen *s = plugTestScreen(FkScreenId::Tools);
    w->showMenuEntry(4);
    w->fakturoHaeder(QStringLiteral("Werkzeug 7"));
    // The screen takes the first back itself: tab and header stay, and the second click reaches
    // the shell.
    s->handleBack = 1;
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("tools_TI"));
    EXPECT_EQ(header(), QStringLiteral("Werkzeug 7"));
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_EQ(header(), QStringLiteral("fakturo"));
}

TEST_F(ShellTest, HeaderAndReturnCallbacksOfTheSession)
{
    Tlokal_settings &ls = w->lokal_Settings();
    w->showMenuEntry(2);
    // A header text overrides the entry's header. An empty text restores the entry's own header,
    // here the one for entry 2.
    ls.fakturoHeader(QStringLiteral("Auftrag 12"));
    EXPECT_EQ(header(), QStringLiteral("Auftrag 12"));
    ls.fakturoHeader(QString());
    EXPECT_EQ(header(), QStringLiteral("Aufträge"));
    // The return callback leaves the screen for the menu and shows its text in the info label.
    ls.fakturoReturn(QStringLiteral("Rechnung erstellt"));
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_EQ(w->mainMenu->info_LB->text(), QStringLiteral("Rechnung erstellt"));
    EXPECT_EQ(header(), QStringLiteral("fakturo"));
}

TEST_F(ShellTest, ScreenErrorIsShownAndWindowStaysUsable)
{
    TestScreen *s = plugTestScreen(FkScreenId::Kunden);
    s->throwOnRun = true;
    w->mainMenu->button(3)->click();
    // The screen's exception is caught and shown as a message. The tab still switches, and the
    // next click runs the screen again, so runs counts the failed run too.
    ASSERT_EQ(messages, QStringList{QStringLiteral("Bildschirm kaputt")});
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    EXPECT_EQ(header(), QStringLiteral("Kunden"));
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    s->throwOnRun = false;
    w->mainMenu->button(3)->click();
    EXPECT_EQ(s->runs, 2);
}

// Only back on the menu asks to end the program. Escape and the no button leave it running; Return
// confirms, ends it and hides the window.
TEST_F(ShellTest, ExitAsksAndEndsOnlyOnYes)
{
    w->zurueck_BT->click();
    ConfirmDialog *dlg = ConfirmDialog::current();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->instruction(), QStringLiteral("Bestätigen"));
    EXPECT_EQ(dlg->content(), QStringLiteral("Wollen Sie die Applikation wirklich verlassen?"));
    QTest::keyClick(dlg, Qt::Key_Escape);
    // Lets queued events from the declined dialog run before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->programEnded());
    EXPECT_TRUE(w->isVisible());

    w->zurueck_BT->click();
    dlg = ConfirmDialog::current();
    ASSERT_NE(dlg, nullptr);
    dlg->nein_BT()->click();
    EXPECT_FALSE(w->programEnded());

    w->zurueck_BT->click();
    dlg = ConfirmDialog::current();
    ASSERT_NE(dlg, nullptr);
    QTest::keyClick(dlg, Qt::Key_Return);
    EXPECT_TRUE(w->programEnded());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ShellTest, CloseImmediateEndsWithoutQuestion)
{
    // With this flag set, back on the menu ends the program without creating a dialog or recording
    // a question.
    w->lokal_Settings().closeImmediate = true;
    w->zurueck_BT->click();
    EXPECT_TRUE(ConfirmDialog::asked().isEmpty());
    EXPECT_EQ(ConfirmDialog::current(), nullptr);
    EXPECT_TRUE(w->programEnded());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ShellTest, BackOutsideTheMenuNeverAsksToExit)
{
    w->showMenuEntry(6);
    w->zurueck_BT->click();
    EXPECT_FALSE(w->programEnded());
    EXPECT_TRUE(ConfirmDialog::asked().isEmpty());
}

TEST_F(ShellTest, PasswordEyesToggleMaskingAndPicture)
{
    TloginPage *p = w->loginPage();
    EXPECT_EQ(p->passwort_ED->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->DBPasswort_ED->echoMode(), QLineEdit::Password);
    p->passwortAnzeigen_BT->click();
    EXPECT_EQ(p->passwort_ED->echoMode(), QLineEdit::Normal);
    // While the text shows, the eye carries picture index 10, and 11 again when masked; each eye
    // switches only its own edit.
    EXPECT_EQ(p->passwortAnzeigen_BT->property("imageIndex").toInt(), 10);
    EXPECT_EQ(p->DBPasswort_ED->echoMode(), QLineEdit::Password) << "tag 1 toggles only its own edit";
    p->passwortAnzeigen_BT->click();
    EXPECT_EQ(p->passwort_ED->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->passwortAnzeigen_BT->property("imageIndex").toInt(), 11);
    p->passwortAnzeigen2_BT->click();
    EXPECT_EQ(p->DBPasswort_ED->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(p->passwortAnzeigen2_BT->property("imageIndex").toInt(), 10);
}

// Every visible input and icon-only button of the page has an accessible name, and the
// focus chain reaches the inputs top to bottom.
void expectAccessible(QWidget *page)
{
    // Collects the page's visible inputs, checks them and any icon-only button for a name, and
    // requires tab focus on each input.
    QList<QWidget *> inputs;
    for (QWidget *c : page->findChildren<QWidget *>()) {
        // Hidden widgets, such as those on other tabs, are skipped, so a page must be current to
        // be checked.
        if (!c->isVisibleTo(page->window()))
            continue;
        // The line edit inside a combo or spin box belongs to its owner.
        if (c->parentWidget()->inherits("QAbstractSpinBox") || c->parentWidget()->inherits("QComboBox"))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(c);
        // A button with empty text shows only its picture, so only an accessible name can tell a
        // screen reader what it does.
        const bool iconOnly = button && button->text().isEmpty();
        const bool input = qobject_cast<QLineEdit *>(c) || c->inherits("QAbstractSpinBox") ||
                           c->inherits("QComboBox") || c->inherits("QPlainTextEdit") || c->inherits("QListWidget") ||
                           c->inherits("QCheckBox");
        if (iconOnly || input) {
            EXPECT_FALSE(accessibleName(c).isEmpty())
                << c->objectName().toStdString() << " on " << page->objectName().toStdString();
        }
        if (input) {
            // Inputs that Tab cannot reach would be missing from the focus chain below.
            EXPECT_TRUE(c->focusPolicy() & Qt::TabFocus) << c->objectName().toStdString();
            inputs.append(c);
        }
    }
    // Walk the focus chain once around from the first input.
    QList<QWidget *> chain;
    if (!inputs.isEmpty()) {
        // Follows nextInFocusChain around the circle back to the first input, keeping only inputs
        // in the order Tab visits them. If the chain size differs, an input is outside the cycle.
        QWidget *x = inputs.first();
        do {
            if (inputs.contains(x))
                chain.append(x);
            x = x->nextInFocusChain();
        } while (x != inputs.first());
    }
    EXPECT_EQ(chain.size(), inputs.size()) << page->objectName().toStdString();
    // Each input must start no higher in the window than the one before it: a y of 40 followed by
    // 30 fails.
    for (int i = 1; i < chain.size(); ++i) {
        const int y0 = chain[i - 1]->mapTo(page->window(), QPoint(0, 0)).y();
        const int y1 = chain[i]->mapTo(page->window(), QPoint(0, 0)).y();
        EXPECT_LE(y0, y1) << chain[i - 1]->objectName().toStdString() << " before "
                          << chain[i]->objectName().toStdString();
    }
}

TEST_F(ShellTest, AccessibleNamesAndTabOrderOfShellPages)
{
    EXPECT_EQ(accessibleName(w->zurueck_BT), QStringLiteral("Zurück"));
    EXPECT_EQ(accessibleName(w->database_LokalCloud_BT), QStringLiteral("Lokal/Cloud wechseln"));
    EXPECT_EQ(accessibleName(w->settings_BT), QStringLiteral("Einstellungen"));
    EXPECT_EQ(w->zurueck_BT->toolTip(), QStringLiteral("Zurück"));
    EXPECT_EQ(accessibleName(w->loginPage()->passwort_ED), QStringLiteral("Passwort"));
    EXPECT_EQ(accessibleName(w->loggin_TI->DBServerPort_ED), QStringLiteral("Datenbankserver Port"));

    expectAccessible(w->funktions_TI);
    // The login page is made current so its widgets pass the visibility filter in
    // expectAccessible.
    w->main_TC->setCurrentWidget(w->loggin_TI);
    expectAccessible(w->loggin_TI);
}

} // namespace
