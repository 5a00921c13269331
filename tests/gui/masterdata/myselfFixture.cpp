/*
 * Builds the main window for company-profile tests on a temporary directory in a chosen dialect
 * and mode, optionally with easyEnter set. The whole setup happens in the constructor and is
 * undone in the destructor. setFeld fills a field the way the mode allows, save presses the
 * screen's button, and column, rowCount and deleteRow read and change the mandant table directly.
 */
#include "tests/gui/masterdata/myselfFixture.h"

#include "app/editPartFrame.h"
#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkSwitch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

MyselfShell::MyselfShell(TestDb::Dialect dialect, bool formMode, bool easyEnter) : m_formMode(formMode)
{
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::clearAsked();
    ConfirmDialog::setMessageHook([this](const QString &text) { messages.append(text); });
    dm = std::make_unique<Tdm>(dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
    {
        TmyControl control(dm->controlDB_QY);
        control.put(QStringLiteral("nonHtmlUser"), formMode);
        // Both settings are written before the window is created.
        control.put(QStringLiteral("easyEnter"), easyEnter);
    }
    w = std::make_unique<Tfakturo>(*dm);
    w->show();
    if (dialect == TestDb::Dialect::MySQL) {
        // The cloud account in the local company row, then the same choice as at start.
        mysql = std::make_unique<TestMysqlDatabase>();
        daten().cloudDatenbank(mysql->host, mysql->port, mysql->database, mysql->user, mysql->password);
        w->controlDB().put(QStringLiteral("cloudDB"), true);
        w->set_DBClout_Lokal();
        // A constructor cannot use ASSERT, so a failed switch throws instead.
        if (!ls().weAreInCloud)
            throw std::runtime_error("the window did not switch to the MariaDB test database");
    }
}

MyselfShell::~MyselfShell()
{
    // The window is released before the data module it was built on.
    w.reset();
    dm.reset();
    mysql.reset();
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::setMessageHook({});
}

Tmyself_Frame *MyselfShell::screen() const
{
    return dynamic_cast<Tmyself_Frame *>(w->screen(FkScreenId::Mandant));
}

Tmyself_Frame *MyselfShell::open()
{
    w->showMenuEntry(6);
    return screen();
}

QString MyselfShell::currentTab() const
{
    return w->main_TC->currentWidget()->objectName();
}

void MyselfShell::setFeld(int feld, const QVariant &value)
{
    Tmyself_Frame *s = screen();
    QWidget *control = s->feldControl(feld);
    ASSERT_NE(control, nullptr) << feld;
    // Form mode writes straight into the control without the editor. Control types other than the
    // three handled here are left untouched.
    if (m_formMode) {
        if (auto *e = qobject_cast<QLineEdit *>(control))
            e->setText(value.toString());
        else if (auto *m = qobject_cast<QPlainTextEdit *>(control))
            m->setPlainText(value.toString());
        else if (auto *sw = qobject_cast<FkSwitch *>(control))
            sw->setChecked(value.toBool());
        return;
    }
    // HTML mode goes through the single-field editor and must return to the profile tab.
    s->edit_HTMLElementClick(feld);
    ASSERT_EQ(currentTab(), QStringLiteral("edit_TI")) << feld;
    TeditPart_Frame *e = w->editPart();
    if (qobject_cast<QLineEdit *>(control))
        e->edit_ED->setText(value.toString());
    else if (qobject_cast<QPlainTextEdit *>(control))
        e->editPart_memo_MM->setPlainText(value.toString());
    else if (qobject_cast<FkSwitch *>(control))
        e->editPart_Switch_SW->setChecked(value.toBool());
    e->ok_BTClick();
    ASSERT_EQ(currentTab(), QStringLiteral("mandant_TI")) << feld;
}

void MyselfShell::save()
{
    screen()->update_BT->click();
}

QVariant MyselfShell::column(const QString &name) const
{
    DbQuery q(QStringLiteral("myselfTest"), ls().any_QY->connection());
    // Only rows whose user is the current user are read. When none exists, the result is an
    // invalid QVariant.
    daten().zeilen(q, QStringLiteral("mandant"), {{QStringLiteral("user"), ls().user}});
    return q.eof() ? QVariant() : q.value(name);
}

int MyselfShell::rowCount() const
{
    // Counts every mandant row, not only the current user's.
    return static_cast<int>(daten().anzahl(QStringLiteral("mandant")));
}

void MyselfShell::deleteRow()
{
    daten().loeschen(QStringLiteral("mandant"), {{QStringLiteral("user"), ls().user}});
}
