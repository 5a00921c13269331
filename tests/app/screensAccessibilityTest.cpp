/*
 * Opens each main screen and walks all its stacked pages and tabs, checking accessibility at every
 * step. Each visible input, list, HTML panel and icon-only button must have an accessible name.
 * Combo boxes must report their caption as name and their current text as value. The Tab focus
 * chain must reach every enabled input that accepts Tab focus. The parameterised suite runs each
 * screen on a fresh temporary database, once with nonHtmlUser stored true and once false. Two
 * ShellTest cases check the main menu's accessible rows and the settings status line.
 */
#include "app/mainFakturo.h"
#include "app/mainMenu.h"
#include "tests/app/shellFixture.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "gui/ui/confirmDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A widget with no accessible interface yields an empty name, so it fails the caller's check just
// as an unnamed widget does.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Builds a failure label from the object names of the widget and its ancestors, outermost first,
// skipping unnamed ones; for example "test_Frame/field1001".
QString where(QWidget *w)
{
    QStringList path;
    for (QWidget *p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            path.prepend(p->objectName());
    return path.join(QLatin1Char('/'));
}

bool isInput(QWidget *c)
{
    // A QTextBrowser is excluded here because it is treated as a read-only panel, not an input;
    // check boxes and item views do count as inputs.
    return qobject_cast<QLineEdit *>(c) || c->inherits("QAbstractSpinBox") || c->inherits("QComboBox") ||
           c->inherits("QPlainTextEdit") || (c->inherits("QTextEdit") && !c->inherits("QTextBrowser")) ||
           c->inherits("QAbstractItemView") || c->inherits("QCheckBox");
}

// Every visible input, list, HTML panel and icon-only button of what the screen shows
// now has an accessible name; the focus chain reaches every visible enabled input.
void expectAccessiblePage(QWidget *screen, const QString &state)
{
    QList<QWidget *> inputs;
    for (QWidget *c : screen->findChildren<QWidget *>()) {
        // isVisibleTo the window keeps only what the current page shows, so hidden stack pages are
        // skipped until walkPages selects them. Parentless widgets are skipped because the next
        // check dereferences parentWidget().
        if (!c->isVisibleTo(screen->window()) || !c->parentWidget())
            continue;
        // Parts of a composite widget belong to their owner.
        if (c->parentWidget()->inherits("QAbstractSpinBox") || c->parentWidget()->inherits("QComboBox") ||
            c->parentWidget()->inherits("QAbstractScrollArea"))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(c);
        // Whitespace-only text counts as icon-only, so such a button must carry an accessible
        // name.
        const bool iconOnly = button && button->text().trimmed().isEmpty();
        const bool panel = c->inherits("QTextBrowser");
        const bool input = isInput(c);
        if (iconOnly || input || panel) {
            EXPECT_FALSE(accessibleName(c).isEmpty()) << where(c).toStdString() << " (" << state.toStdString() << ")";
        }
        // A combo box is named after its caption; its choice is its value, not its name.
        if (auto *combo = qobject_cast<QComboBox *>(c)) {
            EXPECT_FALSE(combo->accessibleName().isEmpty()) << where(c).toStdString();
            // The interface must use the accessibleName property, not the selected item, so
            // changing the selection never renames the control.
            EXPECT_EQ(accessibleName(c), combo->accessibleName()) << where(c).toStdString();
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c);
            EXPECT_EQ(iface->text(QAccessible::Value), combo->currentText()) << where(c).toStdString();
        }
        // Only widgets whose focus policy includes TabFocus are expected in the chain;
        // ClickFocus-only and NoFocus widgets cannot be reached with Tab anyway.
        if (input && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus))
            inputs.append(c);
    }
    // With no tab-focusable input there is no chain to follow, and inputs.first() would be invalid
    // on an empty list.
    if (inputs.isEmpty())
        return;
    QSet<QWidget *> reached;
    QWidget *x = inputs.first();
    // Follows nextInFocusChain from the first input until it comes back to it. The guard stops
    // after 100000 steps if the chain never returns to the start.
    int guard = 0;
    do {
        reached.insert(x);
        x = x->nextInFocusChain();
    } while (x != inputs.first() && ++guard < 100000);
    for (QWidget *c : inputs)
        EXPECT_TRUE(reached.contains(c)) << "tab order skips " << where(c).toStdString() << " (" << state.toStdString()
                                          << ")";
}

// Shows each page of each page stack of the screen in turn and checks it.
void walkPages(QWidget *screen, const QString &state)
{
    // The screen's current state is checked first. After that, pages are switched one stack or tab
    // widget at a time, so combinations of pages across several stacks are not covered.
    expectAccessiblePage(screen, state);
    for (QStackedWidget *stack : screen->findChildren<QStackedWidget *>()) {
        // A stack whose parent is a QTabWidget is that tab widget's own page stack; skipping it
        // means each tab is visited once, through the tab loop below.
        if (stack->parentWidget() && stack->parentWidget()->inherits("QTabWidget"))
            continue;  // walked through its tab widget
        // The saved index is restored afterwards, so later stacks and tab widgets are checked
        // against the screen's original page.
        const int keep = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            stack->setCurrentIndex(i);
            expectAccessiblePage(screen, state + QStringLiteral(" page ") + stack->objectName() + QLatin1Char(':') +
                                             QString::number(i));
        }
        stack->setCurrentIndex(keep);
    }
    for (QTabWidget *tabs : screen->findChildren<QTabWidget *>()) {
        const int keep = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            expectAccessiblePage(screen, state + QStringLiteral(" tab ") + tabs->objectName() + QLatin1Char(':') +
                                             QString::number(i));
        }
        tabs->setCurrentIndex(keep);
    }
}

// Pairs a label for test names and messages with the tag that opens the screen.
struct ScreenCase
{
    const char *name;
    int menuTag;  // 0: the settings button
};

class ScreenAccessibility : public ::testing::TestWithParam<std::tuple<ScreenCase, bool>>
{
protected:
    // The empty message hook keeps ConfirmDialog messages from opening windows. nonHtmlUser is
    // written from the bool parameter before the window is built, so the window starts with that
    // value already stored.
    void SetUp() override
    {
        ConfirmDialog::setMessageHook([](const QString &) {});
        dm = std::make_unique<Tdm>(dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
        TmyControl control(dm->controlDB_QY);
        control.put(QStringLiteral("nonHtmlUser"), std::get<1>(GetParam()));
        w = std::make_unique<Tfakturo>(*dm);
        w->show();
    }
    // The window is destroyed before the data module it was built on. The hook is cleared so later
    // tests do not inherit it.
    void TearDown() override
    {
        w.reset();
        dm.reset();
        ConfirmDialog::setMessageHook({});
    }
    // Declared before dm and w, so it is destroyed after them and the database file outlives its
    // users.
    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
};

TEST_P(ScreenAccessibility, EveryPageNamesItsControlsAndTabsThroughThem)
{
    const ScreenCase &c = std::get<0>(GetParam());
    if (c.menuTag > 0)
        w->showMenuEntry(c.menuTag);
    else
        w->settings_BTClick();
    // Whichever screen was opened becomes the current tab of main_TC, and only that tab is walked.
    QWidget *page = w->main_TC->currentWidget();
    ASSERT_NE(page, nullptr);
    // The state label reads, for example, "Kunden form" when nonHtmlUser is true and "Kunden html"
    // when it is false.
    walkPages(page, QString::fromUtf8(c.name) + (std::get<1>(GetParam()) ? QStringLiteral(" form") : QStringLiteral(" html")));
}

// Combine yields 6 screens × 2 flags = 12 cases, named for example "Kunden_Form" and
// "Kunden_Html".
INSTANTIATE_TEST_SUITE_P(Screens, ScreenAccessibility,
                         ::testing::Combine(::testing::Values(ScreenCase{"AuftragItems", 1}, ScreenCase{"Auftraege", 2},
                                                              ScreenCase{"Kunden", 3}, ScreenCase{"Tools", 4},
                                                              ScreenCase{"Mandant", 6}, ScreenCase{"Settings", 0}),
                                            ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Form" : "_Html");
                         });

// The menu's rows tell a screen reader what the entries' buttons tell the eye: a
// disabled entry is disabled and cannot be opened; the others open with their default
// action as Enter does.
TEST_F(ShellTest, MenuEntriesReportTheirStateAndOpenWithTheirDefaultAction)
{
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(w->mainMenu->auswahl_LBX);
    ASSERT_NE(menu, nullptr);
    // Each accessible row must match the menu button at the same index, which the loop relies on.
    ASSERT_EQ(menu->childCount(), int(w->mainMenu->buttons.size()));
    QAccessibleInterface *kunden = nullptr;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface *entry = menu->child(i);
        const QToolButton *button = w->mainMenu->buttons.at(size_t(i));
        const QString name = entry->text(QAccessible::Name);
        EXPECT_EQ(name, button->accessibleName());
        EXPECT_EQ(entry->state().disabled, !button->isEnabled()) << name.toStdString();
        EXPECT_EQ(entry->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                  button->isEnabled())
            << name.toStdString();
        // The entry whose button carries tag 3 is kept so it can be pressed through accessibility
        // below.
        if (button->property("tag").toInt() == 3)
            kunden = entry;
    }
    ASSERT_NE(kunden, nullptr);
    // Pressing through the action interface stands for a screen reader's default action.
    kunden->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits up to 100 × 20 ms, which is 2 s, while processing events, because the press may switch
    // tabs only after queued events run.
    for (int i = 0; i < 100 && currentTab() != QStringLiteral("kunden_TI"); ++i)
        QTest::qWait(20);
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    EXPECT_EQ(header(), QStringLiteral("Kunden"));
}

// The settings screen's status line reads as the other screens' do: a status bar whose
// name is what it shows.
TEST_F(ShellTest, SettingsStatusLineIsAStatusBarNamedByItsText)
{
    w->settings_BTClick();
    auto *status = w->findChild<QLabel *>(QStringLiteral("setting_info_LB"));
    ASSERT_NE(status, nullptr);
    // The text is set after the screen opens, so the name must follow text changes rather than a
    // value fixed at setup.
    status->setText(QStringLiteral("Sprachdateien geladen"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StatusBar);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Sprachdateien geladen"));
}

} // namespace
