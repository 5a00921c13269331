#include "gui/admin/settingsFrame.h"
#include "app/mainFakturo.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/icons.h"
#include "tests/app/shellFixture.h"

#include <QImage>
#include <QSqlDatabase>

#include <dlfcn.h>

namespace {

const FkScreenId allScreens[] = {FkScreenId::AuftragItems, FkScreenId::Auftraege, FkScreenId::Kunden,
                                 FkScreenId::Tools,        FkScreenId::Benutzer,  FkScreenId::Mandant,
                                 FkScreenId::Settings,     FkScreenId::Zahlungen, FkScreenId::Uebersicht};

using LazyStart = ShellTest;

// The start builds no screen and loads no server driver; the first window is the menu.
TEST_F(LazyStart, StartBuildsNoScreenAndNoServerDriver)
{
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    for (FkScreenId id : allScreens)
        EXPECT_EQ(w->builtScreen(id), nullptr) << int(id);
    EXPECT_FALSE(QSqlDatabase::contains(dm->MYSQL_UniConnection->connectionName()));
    EXPECT_FALSE(dm->MYSQL_UniConnection->isConnected());
    // Nor the field editor and the login page, which most starts never show.
    EXPECT_EQ(w->editPart_Frame, nullptr);
    EXPECT_EQ(w->loggin_TI, nullptr);
    // libcurl and the twenty-odd libraries it brings load with the first transfer (no test
    // of this program makes one).
    EXPECT_EQ(dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    // Ending the program finishes only the screens that exist.
    w.reset();
}

// A screen opened after the login gets the login's initialisation then: the settings
// screen shows the stored switches, as when it was built at start.
TEST_F(LazyStart, ScreenOpenedLaterIsInitialisedByTheLogin)
{
    w->controlDB().put(QStringLiteral("nonHtmlUser"), true);
    w->controlDB().put(QStringLiteral("helpSplitScreen"), true);
    startWindow();
    EXPECT_EQ(w->builtScreen(FkScreenId::Settings), nullptr);
    w->settings_BTClick();
    auto *settings = dynamic_cast<Tsettings_Frame *>(w->builtScreen(FkScreenId::Settings));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(currentTab(), QStringLiteral("settings_TI"));
    EXPECT_TRUE(settings->nonHtmlUser_BT->isChecked());
    EXPECT_TRUE(settings->helpSplit_BT->isChecked());
    EXPECT_FALSE(settings->easyEnter_BT->isChecked());
    // Built once: the next visit finds the same screen.
    w->zurueck_BTClick();
    w->settings_BTClick();
    EXPECT_EQ(w->builtScreen(FkScreenId::Settings), settings);
}

// Every menu entry builds its screen on the way to its tab, header and focus included.
TEST_F(LazyStart, MenuEntryBuildsItsScreenBeforeShowingIt)
{
    const struct
    {
        int tag;
        FkScreenId id;
        const char *tab;
    } entries[] = {{3, FkScreenId::Kunden, "kunden_TI"}, {4, FkScreenId::Tools, "tools_TI"},
                   {6, FkScreenId::Mandant, "mandant_TI"}};
    for (const auto &e : entries) {
        w->showMenuEntry(e.tag);
        EXPECT_EQ(currentTab(), QString::fromLatin1(e.tab));
        QWidget *screen = w->builtScreen(e.id);
        ASSERT_NE(screen, nullptr) << e.tab;
        EXPECT_TRUE(screen->isVisible()) << e.tab;
        QWidget *focus = w->focusWidget();
        EXPECT_TRUE(focus && w->tab(e.id)->isAncestorOf(focus)) << e.tab;
        w->zurueck_BTClick();
        EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    }
    EXPECT_EQ(w->builtScreen(FkScreenId::Auftraege), nullptr);
}

// A screen set from outside replaces the one not built yet and is not initialised twice.
TEST_F(LazyStart, ScreenSetBeforeItsFirstUseKeepsItsOwnInitialisation)
{
    TestScreen *s = plugTestScreen(FkScreenId::Kunden);
    w->showMenuEntry(3);
    EXPECT_EQ(w->builtScreen(FkScreenId::Kunden), s);
    EXPECT_EQ(s->inits, 1);
    EXPECT_EQ(s->runs, 1);
}

TEST(PaintedIcons, DrawnAtTheAskedSizeAndGreyedWhenDisabled)
{
    const QIcon icon = fkIcon(3);
    EXPECT_EQ(icon.availableSizes().size(), 5);
    for (int size : {16, 20, 24, 32, 48, 64})
        EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size)) << size;
    EXPECT_EQ(icon.pixmap(100).size(), QSize(64, 64)) << "never drawn larger than before";
    EXPECT_EQ(icon.pixmap(32).toImage(), fkPixmap(3, 32).toImage());
    EXPECT_NE(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), icon.pixmap(32).toImage());
    const QIcon copy = icon; // shares or clones the engine: the same picture either way
    EXPECT_EQ(copy.pixmap(24).toImage(), icon.pixmap(24).toImage());
}

} // namespace
