/*
 * Builds a parameterised test fixture that runs the real main window once for each pairing of
 * database dialect and display mode, and gives customer and tool tests helpers to open screens,
 * edit fields and seed rows. SetUp stores the mode in the control database, builds the data module
 * and then the window on it. For MySQL runs it also points the local settings at a fresh test
 * database. Confirmation texts are collected in messages so assertions can print them. Rows are
 * written and read through TestDaten on whatever database ls() currently holds, so the helpers
 * work the same after the cloud switch.
 */
#include "tests/gui/masterdata/kundenToolsFixture.h"

#include "app/editPartFrame.h"
#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "gui/masterdata/kundenFrame.h"
#include "gui/masterdata/toolsFrame.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

std::string shellModeName(const ::testing::TestParamInfo<ShellMode> &info)
{
    // The result becomes part of the gtest case name, so only letters, digits and underscores may
    // appear; a form-mode run gets the dialect name followed by "_Form".
    return std::string(dialectName(info.param.dialect)) + (info.param.formMode ? "_Form" : "_Html");
}

void KundenToolsShell::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The auto-answer and the asked list are static, so they are cleared here; otherwise a
    // previous case could leak into this one.
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::clearAsked();
    ConfirmDialog::setMessageHook([this](const QString &text) { messages.append(text); });
    dm = std::make_unique<Tdm>(dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
    {
        // The control object lives only inside this block, so the mode is written before the
        // window exists.
        TmyControl control(dm->controlDB_QY);
        control.put(QStringLiteral("nonHtmlUser"), formMode());
    }
    w = std::make_unique<Tfakturo>(*dm);
    w->show();
    if (GetParam().dialect == TestDb::Dialect::MySQL) {
        // The cloud account in the local company row, then the same choice as at start.
        mysql = std::make_unique<TestMysqlDatabase>();
        daten().cloudDatenbank(mysql->host, mysql->port, mysql->database, mysql->user, mysql->password);
        w->controlDB().put(QStringLiteral("cloudDB"), true);
        w->set_DBClout_Lokal();
        // On failure the collected dialog texts are joined and printed, which shows why the switch
        // was refused.
        ASSERT_TRUE(ls().weAreInCloud) << messages.join(QLatin1Char('\n')).toStdString();
    }
}

void KundenToolsShell::TearDown()
{
    // Teardown runs in reverse order of creation: the window was built on *dm, so it goes first,
    // and the test database is dropped last.
    w.reset();
    dm.reset();
    mysql.reset();
    ConfirmDialog::setAutoAnswer(std::nullopt);
    // The hook captures this, so it must be removed before the fixture is gone.
    ConfirmDialog::setMessageHook({});
}

QString KundenToolsShell::currentTab() const
{
    return w->main_TC->currentWidget()->objectName();
}

Tkunden_Frame *KundenToolsShell::kunden() const
{
    return dynamic_cast<Tkunden_Frame *>(w->screen(FkScreenId::Kunden));
}

Ttools_Frame *KundenToolsShell::tools() const
{
    return dynamic_cast<Ttools_Frame *>(w->screen(FkScreenId::Tools));
}

Tkunden_Frame *KundenToolsShell::openKunden()
{
    // Menu entry 3 should land on the customer tab; a mismatch is recorded with EXPECT, and the
    // screen is still returned.
    w->showMenuEntry(3);
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    return kunden();
}

Ttools_Frame *KundenToolsShell::openTools()
{
    w->showMenuEntry(4);
    EXPECT_EQ(currentTab(), QStringLiteral("tools_TI"));
    return tools();
}

void KundenToolsShell::editFeld(QWidget *screen, FkHtmlPanel *panel, int feld, const QVariant &value)
{
    const QString screenTab = currentTab();
    // Each editable control carries tag 1000 plus its field number, so field 5 is found under tag
    // 1005.
    auto *control = qobject_cast<QWidget *>(FMX_ObjectByTag(screen, 1000 + feld));
    ASSERT_NE(control, nullptr);
    // A QTabWidget keeps its pages inside an internal stack. A page's grandparent is therefore the
    // tab widget, and every enclosing page on the way up gets selected.
    if (formMode()) {
        // The tab holding the control must be showing for a click.
        for (QWidget *p = control; p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(p) >= 0)
                    tabs->setCurrentWidget(p);
        QWidget *target = control;
        // Mouse events of a QPlainTextEdit arrive on its viewport, so the click goes there.
        if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            target = memo->viewport();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
    } else {
        ASSERT_TRUE(panel->feldLinks().contains(feld)) << "no edit link for field " << feld;
        // The HTML panel handles the same link a user would click, e.g. "feld:5".
        Q_EMIT panel->anchorClicked(QUrl(QStringLiteral("feld:%1").arg(feld)));
    }
    // A failed ASSERT in a void helper ends only the helper. The calling test continues unless it
    // checks for a fatal failure.
    ASSERT_EQ(currentTab(), QStringLiteral("edit_TI")) << "no editor for field " << feld;
    TeditPart_Frame *e = w->editPart();
    // The editor part to fill is chosen by the control's type. A combo value must match exactly
    // one entry of the editor's list.
    if (qobject_cast<QLineEdit *>(control)) {
        e->edit_ED->setText(value.toString());
    } else if (qobject_cast<QPlainTextEdit *>(control)) {
        e->editPart_memo_MM->setPlainText(value.toString());
    } else if (qobject_cast<FkSwitch *>(control)) {
        e->editPart_Switch_SW->setChecked(value.toBool());
    } else if (qobject_cast<QComboBox *>(control)) {
        const auto items = e->comboBox_ListBox->findItems(value.toString(), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << value.toString().toStdString();
        e->comboBox_ListBox->setCurrentItem(items.first());
    }
    e->ok_BTClick();
    // After OK the window is expected back on the tab the edit started from.
    ASSERT_EQ(currentTab(), screenTab);
}

int KundenToolsShell::listRow(QListView *list, const QString &text)
{
    // A linear scan that returns the first row whose text matches exactly.
    for (int row = 0; row < listItemCount(list); ++row)
        if (listItemText(list, row) == text)
            return row;
    return -1;
}

void KundenToolsShell::pick(QListView *list, const QString &text)
{
    const int row = listRow(list, text);
    ASSERT_GE(row, 0) << text.toStdString();
    selectListItem(list, row, true);
}

void KundenToolsShell::addEinheiten(const QStringList &einheiten)
{
    for (const QString &e : einheiten)
        daten().einfuegen(QStringLiteral("einheiten"), {{QStringLiteral("einheit"), e}});
}

qint64 KundenToolsShell::addKunde(const QString &name, const QString &adresse, const QString &owner)
{
    daten().einfuegen(QStringLiteral("kunden"),
                      {{QStringLiteral("name"), name},
                       {QStringLiteral("adresse"), adresse},
                       {QStringLiteral("telefon"), QStringLiteral("044 000 00 00")},
                       {QStringLiteral("email"), QStringLiteral("info@example.ch")},
                       {QStringLiteral("anredeText"), QStringLiteral("Sehr geehrte Damen und Herren")},
                       {QStringLiteral("grussText"), QStringLiteral("Freundliche Grüsse")},
                       {QStringLiteral("adminOwner"), owner.isEmpty() ? ls().user : owner},
                       {QStringLiteral("adminGruppe"), ls().gruppe}});
    // The ID is read back by name, so the name must be unique in the test for this to be the new
    // row.
    return daten()
        .wert(QStringLiteral("kunden"), QStringLiteral("kundenID"), {{QStringLiteral("name"), name}})
        .toLongLong();
}

qint64 KundenToolsShell::addOrder(const QString &kundenName, const QString &kundenAdresse)
{
    daten().einfuegen(QStringLiteral("auftraege"),
                      {{QStringLiteral("auftragName"), QStringLiteral("Auftrag")},
                       {QStringLiteral("kundenName"), kundenName},
                       {QStringLiteral("kundenAdresse"), kundenAdresse},
                       {QStringLiteral("adminOwner"), ls().user},
                       {QStringLiteral("adminGruppe"), ls().gruppe}});
    // The ID is whatever TestDaten reports as the last order inserted.
    return daten().letzteAuftragID();
}

void KundenToolsShell::addTool(const QString &name, const QString &einheit, const QString &preis,
                               const QString &mwst)
{
    daten().einfuegen(QStringLiteral("tools"), {{QStringLiteral("name"), name},
                                                {QStringLiteral("einheit"), einheit},
                                                {QStringLiteral("preisProEinheit"), preis},
                                                {QStringLiteral("preisProEinheitNetto"), preis},
                                                {QStringLiteral("mwstSatz"), mwst},
                                                {QStringLiteral("user"), ls().user},
                                                {QStringLiteral("gruppe"), ls().gruppe}});
}

void KundenToolsShell::setMwstPflicht(bool on)
{
    daten().setMwstPflicht(on);
}
