/*
 * Builds the login page: eight labelled line edits in a form, two of them with a show-password
 * button beside them, and a login button, centred in a box at most 560 pixels wide. Only layout,
 * defaults and tab order are set here; the main window connects the buttons when it first creates
 * the page.
 */
#include "app/loginPage.h"

#include "gui/ui/icons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every edit gets the same minimum height, so the rows line up with the 32-pixel show-password
// buttons.
QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumHeight(32);
    return e;
}

// The tag tells the window's passwortAnzeigen_BTClick which edit to toggle: 1 for the user
// password, 2 for the database password. The image index is kept as a property beside the icon, as
// the window does for its own buttons.
QPushButton *eyeButton(QWidget *parent, const QString &name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("tag", tag);
    b->setIcon(fkIcon(11));
    b->setProperty("imageIndex", 11);
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(36, 32);
    b->setToolTip(QStringLiteral("Passwort anzeigen"));
    b->setAccessibleName(QStringLiteral("Passwort anzeigen"));
    return b;
}

} // namespace

TloginPage::TloginPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loggin_TI"));

    heading_LB = new QLabel(QStringLiteral("Einloggen"), this);
    heading_LB->setObjectName(QStringLiteral("einloggen_LB"));
    QFont f = heading_LB->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    heading_LB->setFont(f);

    userName_ED = edit(this, QStringLiteral("userName_ED"));
    // These defaults match those the window's readControlSettings uses for user and group.
    userName_ED->setText(QStringLiteral("gast"));
    passwort_ED = edit(this, QStringLiteral("passwort_ED"));
    passwort_ED->setEchoMode(QLineEdit::Password);
    gruppe_ED = edit(this, QStringLiteral("gruppe_ED"));
    gruppe_ED->setText(QStringLiteral("sys1"));
    dbserver_ED = edit(this, QStringLiteral("dbserver_ED"));
    DBServerPort_ED = edit(this, QStringLiteral("DBServerPort_ED"));
    // The port is masked like a password and accepts only whole numbers from 0 to 65535. The
    // validator is a child of the edit, so it is deleted with it.
    DBServerPort_ED->setEchoMode(QLineEdit::Password);
    DBServerPort_ED->setInputMethodHints(Qt::ImhDigitsOnly);
    DBServerPort_ED->setValidator(new QIntValidator(0, 65535, DBServerPort_ED));
    DBName_ED = edit(this, QStringLiteral("DBName_ED"));
    DBUser_ED = edit(this, QStringLiteral("DBUser_ED"));
    DBPasswort_ED = edit(this, QStringLiteral("DBPasswort_ED"));
    DBPasswort_ED->setEchoMode(QLineEdit::Password);
    passwortAnzeigen_BT = eyeButton(this, QStringLiteral("passwortAnzeigen_BT"), 1);
    passwortAnzeigen2_BT = eyeButton(this, QStringLiteral("passwortAnzeigen2_BT"), 2);
    login_BT = new QPushButton(QStringLiteral("Jetzt einloggen"), this);
    login_BT->setObjectName(QStringLiteral("login_BT"));
    login_BT->setMinimumHeight(40);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(10);
    // Each label is the buddy of its edit, and the edit takes the caption as its accessible name.
    // Rows with a show-password button get a nested row that puts the button to the right of the
    // stretching edit.
    auto addRow = [this, form](const QString &caption, QLineEdit *e, QPushButton *eye) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(e);
        e->setAccessibleName(caption);
        if (eye) {
            auto *row = new QHBoxLayout;
            row->setSpacing(6);
            row->addWidget(e, 1);
            row->addWidget(eye);
            form->addRow(label, row);
        } else {
            form->addRow(label, e);
        }
    };
    addRow(QStringLiteral("User Name"), userName_ED, nullptr);
    addRow(QStringLiteral("Passwort"), passwort_ED, passwortAnzeigen_BT);
    addRow(QStringLiteral("User Gruppe"), gruppe_ED, nullptr);
    addRow(QStringLiteral("Datenbankserver"), dbserver_ED, nullptr);
    addRow(QStringLiteral("Datenbankserver Port"), DBServerPort_ED, nullptr);
    addRow(QStringLiteral("Datenbankname"), DBName_ED, nullptr);
    addRow(QStringLiteral("Datenbank User"), DBUser_ED, nullptr);
    addRow(QStringLiteral("Datenbank Userpasswort"), DBPasswort_ED, passwortAnzeigen2_BT);

    // The box caps the form's width. The stretches on either side centre it, and the trailing
    // stretch keeps it at the top.
    auto *box = new QWidget(this);
    box->setMaximumWidth(560);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(heading_LB);
    boxLayout->addSpacing(12);
    boxLayout->addLayout(form);
    boxLayout->addSpacing(16);
    boxLayout->addWidget(login_BT);

    auto *center = new QHBoxLayout;
    center->addStretch();
    center->addWidget(box, 1);
    center->addStretch();
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(24, 32, 24, 24);
    all->addLayout(center);
    all->addStretch();

    // Tab order runs down the form, with each show-password button right after its password edit.
    // The loop links each widget to the next, from order[0] through to the login button.
    QWidget *order[] = {userName_ED, passwort_ED, passwortAnzeigen_BT, gruppe_ED, dbserver_ED, DBServerPort_ED,
                        DBName_ED,   DBUser_ED,   DBPasswort_ED,       passwortAnzeigen2_BT, login_BT};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}
