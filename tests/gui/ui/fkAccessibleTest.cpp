/*
 * Checks what the accessibility layer installed by fkInstallAccessibility reports for real widgets
 * shown on screen. It covers the record panel's edit links as pressable buttons, QListWidget rows
 * as list items with their true state and place, and labels recognised as status lines. Each
 * fixture builds and shows a window in SetUp, waits until it is exposed, and then queries
 * QAccessible interfaces. The tests compare each reported name, rectangle and text offset with
 * what the widget itself finds at the same screen point.
 */
#include "gui/ui/fkAccessible.h"

#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/htmlHelper.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Polls done up to 100 times with 20 ms of event processing in between, about two seconds at most.
// It returns a final check, so a condition that turns true during the last wait still counts.
bool waitUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 100 && !done(); ++i)
        QTest::qWait(20);
    return done();
}

// Every object below iface with the role, depth first.
void collect(QAccessibleInterface *iface, QAccessible::Role role, QList<QAccessibleInterface *> &out)
{
    // Children can be null and are skipped. The walk is depth first, so matches come in tree
    // order, parent before descendants. editActions relies on this to index the links by row.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        if (child->role() == role)
            out.append(child);
        collect(child, role, out);
    }
}

// Qt sends accessibility events only to an active platform bridge, which the offscreen
// platform lacks; what arrives over AT-SPI is checked by the tests in tests/a11y.
class OwnAccessibility : public ::testing::Test
{
protected:
    // fkInstallAccessibility has to run before any interface is queried, so every fixture's SetUp
    // calls this one first.
    void SetUp() override { fkInstallAccessibility(); }
};

// --- the record panel's edit links --------------------------------------------------

// A record panel with more editable rows than fit, as the company profile has.
class PanelEditActions : public OwnAccessibility
{
protected:
    void SetUp() override
    {
        OwnAccessibility::SetUp();
        auto *layout = new QVBoxLayout(&screen);
        form = new QWidget(&screen);
        // Row n gets a line edit tagged 1000 + n and a caption tagged n. felder collects 1..rows,
        // the row list that recordPanelHtml renders.
        for (int n = 1; n <= rows; ++n) {
            auto *edit = new QLineEdit(QStringLiteral("Wert %1").arg(n), form);
            edit->setObjectName(QStringLiteral("DBN_feld%1_Mandant").arg(n));
            setFkTag(edit, 1000 + n);
            auto *caption = new QLabel(QStringLiteral("Feld %1").arg(n), form);
            caption->setObjectName(QStringLiteral("feld%1_LB").arg(n));
            setFkTag(caption, n);
            felder.append(n);
        }
        // The form is never shown. It only supplies the widgets that recordPanelHtml reads, while
        // the panel displays the result.
        form->hide();
        panel = new FkHtmlPanel(&screen);
        panel->setObjectName(QStringLiteral("mandant_HTML"));
        panel->setPanelStyleSheet(htmlRecordStyleSheet());
        layout->addWidget(form);
        layout->addWidget(panel);
        // Twelve rows in a 900x420 window overflow the panel. The first test asserts this through
        // the scrollbar maximum.
        screen.resize(900, 420);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        panel->setPanelHtml(recordPanelHtml(form, QStringLiteral("Mandant"), felder, {}, QStringLiteral("01.03.2026")));
    }

    QList<QAccessibleInterface *> editActions()
    {
        QList<QAccessibleInterface *> found;
        collect(QAccessible::queryAccessibleInterface(panel), QAccessible::Button, found);
        return found;
    }

    // The link drawn under the middle of the object, as the panel itself resolves a click.
    QString linkUnder(QAccessibleInterface *action)
    {
        // action->rect() is in global coordinates. Mapping its centre into viewport coordinates
        // gives the point anchorAt expects, so the accessible rectangle is checked against the
        // link a click there would follow.
        return panel->anchorAt(panel->viewport()->mapFromGlobal(action->rect().center()));
    }

    static constexpr int rows = 12;
    QWidget screen;
    QWidget *form = nullptr;
    FkHtmlPanel *panel = nullptr;
    QList<int> felder;
};

TEST_F(PanelEditActions, EachRowsLinkIsAnObjectNamedAfterItsRowWhereTheLinkIsDrawn)
{
    // Runs once at the top and once scrolled to the bottom, so the rectangles have to follow the
    // scroll position.
    for (const bool scrolled : {false, true}) {
        if (scrolled) {
            ASSERT_GT(panel->verticalScrollBar()->maximum(), 0);
            panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum());
        }
        const QList<QAccessibleInterface *> actions = editActions();
        // All twelve objects exist even while their links are scrolled out of view.
        ASSERT_EQ(actions.size(), rows);
        int shown = 0;
        int lastTop = std::numeric_limits<int>::min();
        for (int i = 0; i < rows; ++i) {
            const int n = i + 1;
            QAccessibleInterface *a = actions.at(i);
            EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Feld %1 bearbeiten").arg(n));
            EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            // Rows must go strictly downward. lastTop starts at the smallest int, so row 1 always
            // passes.
            EXPECT_GT(a->rect().top(), lastTop) << "row " << n << " not below the one before";
            lastTop = a->rect().top();
            const QRect viewport(panel->viewport()->mapToGlobal(QPoint(0, 0)), panel->viewport()->size());
            // A row whose centre lies outside the viewport is checked only for its name, action
            // and order, not for the link under it.
            if (!viewport.contains(a->rect().center()))
                continue;
            ++shown;
            EXPECT_EQ(linkUnder(a), QStringLiteral("feld:%1").arg(n)) << "row " << n << (scrolled ? " scrolled" : "");
        }
        // More than two but fewer than all rows must be visible, so both branches above are
        // exercised in each pass.
        EXPECT_GT(shown, 2);
        EXPECT_LT(shown, rows) << "the panel is meant to scroll";
    }
}

TEST_F(PanelEditActions, PressOpensTheRowsFieldAndNewContentRenamesTheObjects)
{
    QSignalSpy clicked(panel, &FkHtmlPanel::feldClicked);
    // value(2) yields null when there are fewer than three objects; the assertion stops the test
    // before that null is used.
    QAccessibleInterface *third = editActions().value(2);
    ASSERT_NE(third, nullptr);
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The signal is awaited through the event loop rather than checked right after doAction.
    ASSERT_TRUE(waitUntil([&]() { return clicked.count() == 1; }));
    // feldClicked carries the row's tag, 3, and its caption text.
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 3);
    EXPECT_EQ(clicked.at(0).at(1).toString(), QStringLiteral("Feld 3"));

    // Fewer rows, the third read-only: the objects left stand for the new links.
    panel->setPanelHtml(recordPanelHtml(form, QStringLiteral("Mandant"), {1, 2, 3, 4}, {3}, QString()));
    // The new content has rows 1 to 4 with row 3 read-only, so only three links remain. Objects
    // that stay in the tree but are marked invisible are filtered out by state.
    const QList<QAccessibleInterface *> actions = editActions();
    QStringList names;
    for (QAccessibleInterface *a : actions)
        if (!a->state().invisible)
            names << a->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Feld 1 bearbeiten"), QStringLiteral("Feld 2 bearbeiten"),
                                  QStringLiteral("Feld 4 bearbeiten")}));
    // The third object now stands for row 4's link, feld:4.
    EXPECT_EQ(linkUnder(actions.at(2)), QStringLiteral("feld:4"));
}

TEST_F(PanelEditActions, TheTextIsReportedWhereItIsDrawn)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel);
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    // The full text is read once. Each value is searched with its trailing newline, so "Wert 1\n"
    // cannot match inside "Wert 10\n".
    const QString all = text->text(0, text->characterCount());
    int lastTop = std::numeric_limits<int>::min();
    for (int n = 1; n <= 6; ++n) {
        const QString value = QStringLiteral("Wert %1").arg(n);
        const int at = int(all.indexOf(value + QLatin1Char('\n')));
        ASSERT_GE(at, 0) << value.toStdString() << " in " << all.toStdString();
        const QRect first = text->characterRect(at);
        ASSERT_FALSE(first.isEmpty());
        // The panel finds the same character under that place, rows one below the other.
        const QTextCursor under = panel->cursorForPosition(panel->viewport()->mapFromGlobal(first.center()));
        // Either the character itself or the position just after it is accepted for the point at
        // its centre.
        EXPECT_TRUE(under.position() == at || under.position() == at + 1) << value.toStdString();
        EXPECT_EQ(text->offsetAtPoint(first.center()), under.position());
        EXPECT_GT(first.top(), lastTop) << value.toStdString();
        lastTop = first.top();
        int start = 0;
        int end = 0;
        // Offset at + 2 lies inside "Wert n", so the line boundary returns the whole line
        // including its newline.
        EXPECT_EQ(text->textAtOffset(at + 2, QAccessible::LineBoundary, &start, &end), value + QLatin1Char('\n'));
    }
}

// --- list rows ------------------------------------------------------------------------

// A menu: one entry disabled, one hidden; Enter opens an entry through activated.
class ListRows : public OwnAccessibility
{
protected:
    void SetUp() override
    {
        OwnAccessibility::SetUp();
        list = new QListWidget(&screen);
        list->setObjectName(QStringLiteral("auswahl_LBX"));
        auto *layout = new QVBoxLayout(&screen);
        layout->addWidget(list);
        // Four entries: row 1 is hidden and row 2 is disabled and unselectable. The accessible
        // list should therefore show model rows 0, 2 and 3.
        for (const char *entry : {"Aufträge", "Versteckt", "Benutzer Verwalten", "Kunden Verwalten"})
            list->addItem(QString::fromUtf8(entry));
        list->item(2)->setFlags(list->item(2)->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        list->setRowHidden(1, true);
        // opened records each activated entry's text and stands in for opening it.
        QObject::connect(list, &QListWidget::itemActivated, list,
                         [this](QListWidgetItem *item) { opened << item->text(); });
        screen.resize(300, 300);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        iface = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(iface, nullptr);
    }

    // Looks a row up by its accessible Name among the current children. It returns null when none
    // matches, as for the hidden row.
    QAccessibleInterface *row(const QString &name)
    {
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->text(QAccessible::Name) == name)
                return iface->child(i);
        return nullptr;
    }

    QWidget screen;
    QListWidget *list = nullptr;
    QAccessibleInterface *iface = nullptr;
    QStringList opened;
};

TEST_F(ListRows, ShownRowsInOrderWithTheirRealState)
{
    EXPECT_EQ(iface->role(), QAccessible::List);
    ASSERT_EQ(iface->childCount(), 3);
    const QStringList names{QStringLiteral("Aufträge"), QStringLiteral("Benutzer Verwalten"),
                            QStringLiteral("Kunden Verwalten")};
    // Maps accessible child index to model row, skipping hidden row 1.
    const int modelRows[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *child = iface->child(i);
        const QRect drawn = list->visualRect(list->model()->index(modelRows[i], 0));
        EXPECT_EQ(child->role(), QAccessible::ListItem);
        EXPECT_EQ(child->text(QAccessible::Name), names.at(i));
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), iface);
        // visualRect is in viewport coordinates, so it is mapped to global before being compared
        // with the accessible rect.
        EXPECT_EQ(child->rect(), QRect(list->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
        EXPECT_EQ(iface->childAt(child->rect().center().x(), child->rect().center().y()), child);
    }
    QAccessibleInterface *disabled = row(QStringLiteral("Benutzer Verwalten"));
    EXPECT_TRUE(disabled->state().disabled);
    // A disabled row offers no action at all.
    EXPECT_TRUE(disabled->actionInterface()->actionNames().isEmpty());
    QAccessibleInterface *enabled = row(QStringLiteral("Kunden Verwalten"));
    EXPECT_FALSE(enabled->state().disabled);
    EXPECT_TRUE(enabled->state().selectable);
    EXPECT_EQ(enabled->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction())
        << "the default action comes first";
}

TEST_F(ListRows, PressOpensTheRowAsEnterDoesAndADisabledRowStaysShut)
{
    // The disabled row is pressed first. After the first activation arrives, a further 50 ms lets
    // any late activation of the disabled row show up in opened.
    row(QStringLiteral("Benutzer Verwalten"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    row(QStringLiteral("Kunden Verwalten"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&]() { return !opened.isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Kunden Verwalten")});
    // Pressing also makes the row current and selected, as Enter would.
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_TRUE(list->item(3)->isSelected());
}

TEST_F(ListRows, RowObjectsFollowTheModel)
{
    // The id is taken before clear(). Afterwards it must no longer resolve to any interface.
    const QAccessible::Id before = QAccessible::uniqueId(iface->child(0));
    list->clear();
    list->addItem(QStringLiteral("Neu"));
    EXPECT_EQ(QAccessible::accessibleInterface(before), nullptr) << "a row object outlived its row";
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("Neu"));
}

// --- status lines ---------------------------------------------------------------------

struct StatusCase
{
    const char *objectName;
    // With 0 or 1, the property is set to false or true respectively.
    int marked;  // -1: no "statusLine" property, else its value
    bool statusLine;
};

class StatusLineNames : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(StatusLineNames, StatusLinesAreKnownByNameOrMark)
{
    QLabel label;
    label.setObjectName(QString::fromLatin1(GetParam().objectName));
    // An explicit property decides the case even against the name: "status_LB" set to false
    // expects no status line, "hinweis" set to true expects one.
    if (GetParam().marked >= 0)
        label.setProperty("statusLine", GetParam().marked == 1);
    EXPECT_EQ(fkIsStatusLine(&label), GetParam().statusLine);
}

// Each case is named after its objectName, which is unique among the values.
INSTANTIATE_TEST_SUITE_P(Labels, StatusLineNames,
                         ::testing::Values(StatusCase{"main_status_LB", -1, true},
                                           StatusCase{"status_Auswahl_LB", -1, true},
                                           StatusCase{"status_1_LB", -1, true}, StatusCase{"fehler_LB", -1, true},
                                           StatusCase{"kundenName_LB", -1, false},
                                           StatusCase{"status_Auswahl_PNL", -1, false},
                                           StatusCase{"status_LB", 0, false}, StatusCase{"hinweis", 1, true}),
                         [](const auto &info) { return std::string(info.param.objectName); });

class StatusLine : public OwnAccessibility
{
protected:
    void SetUp() override
    {
        OwnAccessibility::SetUp();
        auto *layout = new QVBoxLayout(&screen);
        label = new QLabel(&screen);
        label->setObjectName(QStringLiteral("main_status_LB"));
        layout->addWidget(label);
        screen.resize(400, 100);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        iface = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(iface, nullptr);
    }

    QWidget screen;
    QLabel *label = nullptr;
    QAccessibleInterface *iface = nullptr;
};

TEST_F(StatusLine, NameAndTextAreWhatItShows)
{
    label->setText(QStringLiteral("Kunde Muster AG eingefügt"));
    // The label's name main_status_LB appears among the status-line cases above, and here it
    // yields the StatusBar role.
    EXPECT_EQ(iface->role(), QAccessible::StatusBar);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Kunde Muster AG eingefügt"));
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    // Kunde(5) + space + Muster(6) + space + AG(2) + space + eingefügt(9) gives 25, with ü
    // counting as one character.
    EXPECT_EQ(text->characterCount(), 25);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("Kunde Muster AG eingefügt"));
    int start = 0;
    int end = 0;
    // Offset 8 falls inside "Muster", which spans 6 up to the exclusive end 12.
    EXPECT_EQ(text->textAtOffset(8, QAccessible::WordBoundary, &start, &end), QStringLiteral("Muster"));
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 12);
    // The text is a single line, so nothing follows offset 16 at a line boundary.
    EXPECT_EQ(text->textAfterOffset(16, QAccessible::LineBoundary, &start, &end), QString());
    // Offset 25 is one past the last character, so no character is returned.
    EXPECT_EQ(text->textAtOffset(25, QAccessible::CharBoundary, &start, &end), QString());
}

} // namespace
