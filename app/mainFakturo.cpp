/*
 * Runs the main window: a toolbar over a stacked widget holding the menu, one page per screen, the
 * field-editor page and, when needed, the login page. Screens, editor and login page are built
 * only when first shown; screens the login reached before they existed get their initialisation at
 * creation through m_initPending. Start-up runs FormCreate, openControlStore, startOnLocalFile,
 * set_DBClout_Lokal and login, choosing the local file or the cloud database from stored control
 * values. Screens reach the field editor through callbacks in the session settings, and every
 * answer returns through editCallBack.
 */
#include "app/mainFakturo.h"

#include "app/editPartFrame.h"
#include "gui/ui/fkScreen.h"
#include "app/fkStringList.h"
#include "app/loginPage.h"
#include "app/mainMenu.h"
#include "app/screenFactory.h"
#include "gui/orders/auftragFrame.h"
#include "gui/uebersicht/uebersichtFrame.h"
#include "app/version.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/localFileCheck.h"
#include "data/schema.h"
#include "data/uniHelper.h"
#include "core/appError.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkAccessible.h"
#include "gui/ui/icons.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Screens initialised by the login, in this order.
const FkScreenId loginOrder[] = {FkScreenId::Auftraege, FkScreenId::AuftragItems, FkScreenId::Settings,
                                 FkScreenId::Mandant, FkScreenId::Kunden};

// Tags 1 to 8 each name a screen. Any other tag sets ok to false, and the returned id must then be
// ignored, as Kunden_BTClick does.
FkScreenId screenOfTag(int tag, bool *ok)
{
    *ok = true;
    switch (tag) {
    case 1:
        return FkScreenId::AuftragItems;
    case 2:
        return FkScreenId::Auftraege;
    case 3:
        return FkScreenId::Kunden;
    case 4:
        return FkScreenId::Tools;
    case 5:
        return FkScreenId::Benutzer;
    case 6:
        return FkScreenId::Mandant;
    case 7:
        return FkScreenId::Zahlungen;
    case 8:
        return FkScreenId::Uebersicht;
    default:
        *ok = false;
        return FkScreenId::Kunden;
    }
}

} // namespace

// The string list exists before anything can call editAufrufSQL. FormCreate uses the menu and
// toolbar, so buildWindow must run first.
Tfakturo::Tfakturo(Tdm &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    fkInstallAccessibility();
    m_strList = new FkStringList(this);
    m_strList->setObjectName(QStringLiteral("strList"));
    buildWindow();
    FormCreate();
}

// FormDestroy runs while the pages and screens still exist, before QMainWindow tears its children
// down.
Tfakturo::~Tfakturo()
{
    FormDestroy();
}

// Toolbar buttons take focus only by Tab, not by click, so clicking one leaves the focus where it
// was. They start as children of the window and are moved into the bar later.
QPushButton *Tfakturo::toolButton(const QString &name, int image, const QString &text)
{
    auto *b = new QPushButton(this);
    b->setObjectName(name);
    b->setIcon(fkIcon(image));
    b->setProperty("imageIndex", image);
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(48, 44);
    b->setFlat(true);
    b->setToolTip(text);
    b->setAccessibleName(text);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Each page gets an empty vertical layout without margins; screens, the editor and the title
// labels are added to it later.
QWidget *Tfakturo::addTab(const QString &name)
{
    auto *page = new QWidget(main_TC);
    page->setObjectName(name);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    main_TC->addWidget(page);
    return page;
}

void Tfakturo::buildWindow()
{
    setWindowTitle(QStringLiteral("zoVurirora"));
    setObjectName(QStringLiteral("fakturo"));
    resize(956, 788);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    auto *bar = new QWidget(central);
    bar->setObjectName(QStringLiteral("toolbar_PNL"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral(
        "#toolbar_PNL { background: #e9eef4; border-bottom: 1px solid #c5ced8; }"
        "#toolbar_PNL QPushButton { border: none; border-radius: 6px; }"
        "#toolbar_PNL QPushButton:hover { background: #d7e1ec; }"
        "#toolbar_PNL QPushButton:pressed { background: #c5d3e3; }"
        "#toolbar_PNL QPushButton:focus { background: #d7e1ec; }"));
    // The icon number is also stored in the imageIndex property, which databaseImageIndex reads
    // back.
    zurueck_BT = toolButton(QStringLiteral("zurueck_BT"), 9, QStringLiteral("Zurück"));
    database_LokalCloud_BT = toolButton(QStringLiteral("database_LokalCloud_BT"), 14, QStringLiteral("Lokal/Cloud wechseln"));
    settings_BT = toolButton(QStringLiteral("settings_BT"), 15, QStringLiteral("Einstellungen"));
    ueber_BT = toolButton(QStringLiteral("ueber_BT"), 2, QStringLiteral("Über fakturo"));
    status_LB = new QLabel(QStringLiteral("fakturo"), bar);
    status_LB->setObjectName(QStringLiteral("status_LB"));
    // The window's header names the screen; it is no status line.
    status_LB->setProperty("statusLine", false);
    status_LB->setAlignment(Qt::AlignCenter);
    QFont headerFont = status_LB->font();
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.5);
    headerFont.setBold(true);
    status_LB->setFont(headerFont);
    status_LB->setStyleSheet(QStringLiteral("color: #24364a;"));
    // The buttons move from the window into the bar before the bar's layout adds them.
    for (QPushButton *b : {zurueck_BT, database_LokalCloud_BT, settings_BT, ueber_BT})
        b->setParent(bar);

    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    barLayout->setSpacing(4);
    barLayout->addWidget(zurueck_BT);
    barLayout->addWidget(database_LokalCloud_BT);
    barLayout->addWidget(status_LB, 1);
    // Two buttons on either side keep the header centred in the window.
    barLayout->addWidget(settings_BT);
    barLayout->addWidget(ueber_BT);

    main_TC = new QStackedWidget(central);
    main_TC->setObjectName(QStringLiteral("main_TC"));

    // As the first page added, the menu is shown until another page is chosen; funktions_TI refers
    // to the same widget.
    mainMenu = new TmainMenu(main_TC);
    main_TC->addWidget(mainMenu);
    funktions_TI = mainMenu;

    auftragItems_TI = addTab(QStringLiteral("auftragItems_TI"));
    auftrag_TI = addTab(QStringLiteral("auftrag_TI"));
    kunden_TI = addTab(QStringLiteral("kunden_TI"));
    tools_TI = addTab(QStringLiteral("tools_TI"));
    benutzerVerwaltung_TI = addTab(QStringLiteral("benutzerVerwaltung_TI"));
    mandant_TI = addTab(QStringLiteral("mandant_TI"));
    settings_TI = addTab(QStringLiteral("settings_TI"));
    zahlungen_TI = addTab(QStringLiteral("zahlungen_TI"));
    uebersicht_TI = addTab(QStringLiteral("uebersicht_TI"));
    // This map ties each screen id to its page; tab, screen, showTab and returnPressed look pages
    // up here.
    m_tabs = {{FkScreenId::AuftragItems, auftragItems_TI}, {FkScreenId::Auftraege, auftrag_TI},
              {FkScreenId::Kunden, kunden_TI},             {FkScreenId::Tools, tools_TI},
              {FkScreenId::Benutzer, benutzerVerwaltung_TI}, {FkScreenId::Mandant, mandant_TI},
              {FkScreenId::Settings, settings_TI},           {FkScreenId::Zahlungen, zahlungen_TI},
              {FkScreenId::Uebersicht, uebersicht_TI}};
    // The screens are built when first shown: building all of them was most of the start.

    edit_TI = addTab(QStringLiteral("edit_TI"));
    anzeige1_LB = new QLabel(edit_TI);
    anzeige1_LB->setObjectName(QStringLiteral("anzeige1_LB"));
    anzeige2_LB = new QLabel(edit_TI);
    anzeige2_LB->setObjectName(QStringLiteral("anzeige2_LB"));
    for (QLabel *l : {anzeige1_LB, anzeige2_LB}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 1.2);
        l->setFont(f);
        l->setContentsMargins(12, 4, 12, 0);
        l->setWordWrap(true);
        l->hide();
    }
    // The cast holds because addTab always gives its page a QVBoxLayout.
    auto *editLayout = static_cast<QVBoxLayout *>(edit_TI->layout());
    editLayout->setContentsMargins(0, 8, 0, 0);
    editLayout->addWidget(anzeige1_LB);
    editLayout->addWidget(anzeige2_LB);
    // The field editor and the login page are built when first shown (editPart(),
    // loginPage()): most starts need neither.

    auto *all = new QVBoxLayout(central);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addWidget(bar);
    all->addWidget(main_TC, 1);

    // Toolbar actions run through guarded. The about box only opens a message and is connected
    // directly.
    connect(zurueck_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { zurueck_BTClick(); }); });
    connect(database_LokalCloud_BT, &QPushButton::clicked, this,
            [this]() { guarded([this]() { database_LokalCloud_BTClick(); }); });
    connect(settings_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { settings_BTClick(); }); });
    connect(ueber_BT, &QPushButton::clicked, this, &Tfakturo::showAbout);
    connect(mainMenu, &TmainMenu::entryPressed, this,
            [this](QObject *b) { guarded([this, b]() { Kunden_BTClick(b); }); });

    setTabOrder(zurueck_BT, database_LokalCloud_BT);
    setTabOrder(database_LokalCloud_BT, settings_BT);
    setTabOrder(settings_BT, ueber_BT);
    setTabOrder(ueber_BT, mainMenu->auswahl_LBX);
}

// The page is built and connected on the first call only; later calls return the same page without
// adding connections.
TloginPage *Tfakturo::loginPage()
{
    if (loggin_TI)
        return loggin_TI;
    loggin_TI = new TloginPage(main_TC);
    main_TC->addWidget(loggin_TI);
    connect(loggin_TI->login_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { login_BTClick(); }); });
    for (QPushButton *eye : {loggin_TI->passwortAnzeigen_BT, loggin_TI->passwortAnzeigen2_BT})
        connect(eye, &QPushButton::clicked, this,
                [this, eye]() { guarded([this, eye]() { passwortAnzeigen_BTClick(eye); }); });
    return loggin_TI;
}

TeditPart_Frame *Tfakturo::editPart()
{
    if (editPart_Frame)
        return editPart_Frame;
    // The editor goes below the two title labels and takes the rest of the page with stretch 1.
    editPart_Frame = new TeditPart_Frame(edit_TI);
    static_cast<QVBoxLayout *>(edit_TI->layout())->addWidget(editPart_Frame, 1);
    // A layout shows a widget added to a visible page only later, from the event loop.
    editPart_Frame->show();
    connect(editPart_Frame, &TeditPart_Frame::abandonRequested, this,
            [this]() { guarded([this]() { zurueck_BTClick(); }); });
    return editPart_Frame;
}

void Tfakturo::guarded(const std::function<void()> &fn)
{
    ConfirmDialog::guard(this, fn);
}

// Wires the session settings to this window. The editor calls, the return call and the header call
// are closures over this window, so screens reach them only through m_ls.
void Tfakturo::FormCreate()
{
    // Tab headers: a stacked widget has none.
    m_ls = std::make_unique<Tlokal_settings>(m_dm);
    m_ls->crlfC = QStringLiteral("\r\n");
    m_ls->version = QStringLiteral("version1a");
    m_ls->TMSFMXTaskDialog1 = ConfirmDialog::confirmCall(this);
    m_ls->editCall = [this](const QString &wasEdit, QObject *obj, TeditPartCallBack antwort, int feldID,
                            const QString &titel1, const QString &titel2) {
        editAufruf(wasEdit, obj, std::move(antwort), feldID, titel1, titel2);
    };
    m_ls->editCallSQL = [this](DbQuery *qy, const QString &feldName, const QString &wasEdit, QObject *obj,
                               TeditPartCallBack antwort, int feldID, const QString &titel1, const QString &titel2) {
        editAufrufSQL(qy, feldName, wasEdit, obj, std::move(antwort), feldID, titel1, titel2);
    };
    m_ls->fakturoReturn = [this](const QString &message) { fakturoReturn(message); };

    // The file is checked before anything could write to it; unless it is usable the
    // connection stays read-only and the window shows what is wrong instead of the data.
    const LocalFileCheck file = LocalFileCheck::check(m_dm.SQLite_UniConnection->databaseName());

    openControlStore(file);
    m_ls->fakturoHeader = [this](const QString &text) { fakturoHaeder(text); };

    // No edit is running yet, so there is no page to return to.
    m_editReturn_TI = nullptr;
    startOnLocalFile(file);
}

void Tfakturo::openControlStore(const LocalFileCheck &file)
{
    DbConnection *local = m_dm.SQLite_UniConnection;
    // Any state other than Ok, including ReadOnly, opens the file read-only.
    const bool readOnly = file.state != LocalFileCheck::State::Ok;
    // Nothing waits for a file that cannot be used; the defaults stand until a retry.
    const int busyMs = file.usable() ? DbConnection::defaultBusyTimeoutMs : 0;
    // The options take effect when the file is opened next.
    if (local->isReadOnly() != readOnly || local->busyTimeoutMs() != busyMs)
        local->disconnect();
    local->setReadOnly(readOnly);
    local->setBusyTimeoutMs(busyMs);
    // A new control-store object replaces any earlier one, so a retry from localFileUnusable reads
    // the settings afresh.
    m_control = std::make_unique<TmyControl>(m_dm.controlDB_QY);
    m_ls->controlDB = m_control.get();
    readControlSettings();
}

// A usable file clears a message left on the menu by an earlier failed try. A read-only file is
// still used, after a message.
void Tfakturo::startOnLocalFile(const LocalFileCheck &file)
{
    if (!file.usable()) {
        localFileUnusable(file);
        return;
    }
    mainMenu->info_LB->clear();
    if (file.state == LocalFileCheck::State::ReadOnly)
        ConfirmDialog::message(this, file.message);
    // An error of the schema build ends the start-up here; the window stays usable.
    guarded([this]() {
        set_DBClout_Lokal();
        // The company row read by set_DBClout_Lokal is passed on, so login does not read it again.
        login(mandantHasRow());
    });
}

// Missing keys fall back to the defaults given here; on a first start that is user "gast" in group
// "sys1".
void Tfakturo::readControlSettings()
{
    m_ls->user = m_control->get(QStringLiteral("user"), "gast");
    m_ls->gruppe = m_control->get(QStringLiteral("gruppe"), "sys1");
    m_ls->nonHtmlUser = m_control->get(QStringLiteral("nonHtmlUser"), false);
    m_ls->easyEnter = m_control->get(QStringLiteral("easyEnter"), false);
    m_ls->helpSplitScreen = m_control->get(QStringLiteral("helpSplitScreen"), false);
    // Written once, so the next start finds them; an unchanged value is not written again.
    m_control->put(QStringLiteral("user"), m_ls->user);
    m_control->put(QStringLiteral("gruppe"), m_ls->gruppe);
    // This is only a first value; set_DBClout_Lokal sets weAreInCloud to the connection actually
    // in use.
    m_ls->weAreInCloud = m_control->get(QStringLiteral("cloudDB"), false);
    m_ls->closeImmediate = m_control->get(QStringLiteral("closeImmediate"), false);
}

// Shows the reason on the menu page. Only the InUse state offers a retry; any other unusable state
// shows the message once and stops.
void Tfakturo::localFileUnusable(const LocalFileCheck &file)
{
    showTab(funktions_TI);
    mainMenu->info_LB->setText(file.message);
    if (file.state != LocalFileCheck::State::InUse) {
        ConfirmDialog::message(this, file.message);
        return;
    }
    // Another program may let go of the file soon: the user can try again from here.
    m_ls->TMSFMXTaskDialog1(QStringLiteral("Datenbank in Gebrauch"),
                            file.message + QStringLiteral(" Jetzt noch einmal versuchen?"), [this]() {
                                // The retry checks the file again and reopens the control store
                                // only when it is now usable. startOnLocalFile then either starts
                                // or comes back here, so the user can keep retrying while the file
                                // stays in use.
                                const LocalFileCheck again =
                                    LocalFileCheck::check(m_dm.SQLite_UniConnection->databaseName());
                                if (again.usable())
                                    openControlStore(again);
                                startOnLocalFile(again);
                            });
}

// Only the orders and order-items screens get frame_Exit, and only when built. Deleting main_TC
// removes every page and screen before the control store and session settings go.
void Tfakturo::FormDestroy()
{
    for (FkScreenId id : {FkScreenId::Auftraege, FkScreenId::AuftragItems}) {
        if (auto *s = dynamic_cast<FkScreen *>(builtScreen(id))) {
            try {
                s->frame_Exit();
            } catch (const std::exception &) {
                // the window is going away; nobody is left to tell
            }
        }
    }
    // The screens hold the session state: they go before it does.
    delete main_TC;
    main_TC = nullptr;
    m_control.reset();
    m_ls.reset();
}

void Tfakturo::selectMandant()
{
    m_ls->selectMandant();
}

// False when the query is closed, empty, or raises AppError, such as before any company was
// selected.
bool Tfakturo::mandantHasRow() const
{
    try {
        DbQuery *q = m_ls->mandant_QY;
        return q->isActive() && q->recordCount() > 0;
    } catch (const AppError &) {
        return false;
    }
}

// Remembers per database whether its schema was built. The key is "aufgebaut:lokal" for the file,
// or "aufgebaut:" plus server:port/name for MySQL, such as "aufgebaut:host:3306/name". The last
// DB_Build argument stays true until the flag is stored; if DB_Build throws, the flag stays unset
// and the next call passes true again.
void Tfakturo::buildDatabase(DbConnection *connection, DbQuery &query)
{
    QString where = QStringLiteral("lokal");
    if (connection->isMySql())
        where = connection->server() + QLatin1Char(':') + QString::number(connection->port()) + QLatin1Char('/') +
                connection->databaseName();
    const QString key = QStringLiteral("aufgebaut:") + where;
    const bool built = m_control->get(key, false);
    DB_Build(query, m_ls->user, m_ls->gruppe, !built);
    if (!built)
        m_control->put(key, true);
}

void Tfakturo::set_DBClout_Lokal()
{
    // The local schema is always built first, because the company row holding the cloud account is
    // read from the local file.
    buildDatabase(m_dm.SQLite_UniConnection, *m_ls->any_QY);

    try {
        selectMandant();
    } catch (const AppError &) {
        // no company row: the login tab follows below
    }

    DbConnection *mysql = m_dm.MYSQL_UniConnection;
    bool cloud = false;
    bool wantCloud = false;
    QString cloudError;
    // The cloud is tried only when a company row exists and the stored choice is cloud.
    if (mandantHasRow() && m_control->get(QStringLiteral("cloudDB"), false)) {
        DbQuery *q = m_ls->mandant_QY;
        q->first();
        bool complete = true;
        // All five account columns must be filled; an empty one, or one that raises AppError,
        // makes the account incomplete. Then no connection is tried, wantCloud stays false, and
        // the stored choice goes back to local below.
        for (const char *column : {"DBHost", "DBPort", "DBName", "DBUser", "DBPasswort"}) {
            try {
                if (myIsEmpty(*q, QString::fromLatin1(column)))
                    complete = false;
            } catch (const AppError &) {
                complete = false;
            }
        }
        wantCloud = complete;
        if (complete) {
            try {
                // A connection left from an earlier cloud session would keep its old account.
                mysql->disconnect();
                mysql->setServer(q->asString(QStringLiteral("DBHost")));
                mysql->setPort(static_cast<int>(q->asInteger(QStringLiteral("DBPort"))));
                mysql->setDatabaseName(q->asString(QStringLiteral("DBName")));
                mysql->setUserName(q->asString(QStringLiteral("DBUser")));
                mysql->setPassword(q->asString(QStringLiteral("DBPasswort")));
                // The session's set-up (the database's name, its rights) goes with the
                // build's first statement, a distant server answers both in one round
                // trip: only a database that also takes that statement is chosen. A new
                // cloud database gets its tables at once.
                mysql->connect(DbConnection::Einrichtung::MitErsterAnweisung);
                DbQuery aufbau(QStringLiteral("cloudAufbau"), mysql);
                buildDatabase(mysql, aufbau);
            } catch (const AppError &e) {
                // The message is kept for the notice at the end. Closing the connection makes
                // isConnected below report false.
                cloudError = e.message();
                mysql->disconnect();
            }
            cloud = mysql->isConnected();
        }
    }

    // A server that is merely unreachable keeps the stored choice: the next start tries
    // the cloud again instead of silently splitting the data between two databases.
    m_cloudUnreachable = wantCloud && !cloud;
    // With a complete account on a server that is down, wantCloud is true and cloud false.
    // m_cloudUnreachable is then true, and cloudDB stays true for the next start.
    if (!cloud) {
        m_ls->useDialect(false);
        if (!m_cloudUnreachable)
            m_control->put(QStringLiteral("cloudDB"), false);
        rebindQueries(m_dm.SQLite_UniConnection, m_dm);
        mysql->disconnect();
        database_LokalCloud_BT->setIcon(fkIcon(14));
        database_LokalCloud_BT->setProperty("imageIndex", 14);
    } else {
        m_ls->useDialect(true);
        m_control->put(QStringLiteral("cloudDB"), true);
        rebindQueries(mysql, m_dm);
        database_LokalCloud_BT->setIcon(fkIcon(13));
        database_LokalCloud_BT->setProperty("imageIndex", 13);
    }
    database_LokalCloud_BT->setToolTip(
        cloud                ? QStringLiteral("Lokal/Cloud wechseln (jetzt: Cloud)")
        : m_cloudUnreachable ? QStringLiteral("Lokal/Cloud wechseln (jetzt: Lokal, Cloud nicht erreichbar)")
                             : QStringLiteral("Lokal/Cloud wechseln (jetzt: Lokal)"));
    database_LokalCloud_BT->setProperty("cloudUnreachable", m_cloudUnreachable);
    // An unreachable cloud is also marked on the button by colour and property; a normal local or
    // cloud start clears the style again.
    database_LokalCloud_BT->setStyleSheet(m_cloudUnreachable ? QStringLiteral("background: #f6d7a7;") : QString());
    m_ls->weAreInCloud = cloud;

    // The company row is read again, now from the database in use.
    try {
        selectMandant();
    } catch (const AppError &) {
        // shown as the login tab below
    }

    showTab(funktions_TI);
    // Without a company row the login page is shown instead of the menu.
    if (!mandantHasRow())
        showTab(loginPage());

    // Redrawing the header adds or removes the unreachable-cloud suffix.
    fakturoHaeder(QString());
    if (m_cloudUnreachable)
        ConfirmDialog::message(this, QStringLiteral("Cloud-Datenbank nicht erreichbar: ") + cloudError +
                                         QStringLiteral(" Es wird lokal gearbeitet."));
}

// Acts only after confirmation: the stored choice is flipped, and set_DBClout_Lokal reconnects
// only if that write succeeds. A missing key reads as true here, so the first switch stores false.
void Tfakturo::database_LokalCloud_BTClick()
{
    m_ls->TMSFMXTaskDialog1(QStringLiteral("Bestätigen"), QStringLiteral("Wollen Sie wirklich Lokal/Cloud wechseln?"),
                            [this]() {
                                // A switch that the next start would not remember splits the
                                // data between the two databases without the user knowing.
                                if (!m_control->put(QStringLiteral("cloudDB"),
                                                    !m_control->get(QStringLiteral("cloudDB"), true))) {
                                    ConfirmDialog::message(
                                        this, QStringLiteral("Die Wahl Lokal/Cloud konnte nicht gespeichert "
                                                             "werden (Datei schreibgeschützt oder Datenträger "
                                                             "voll). Es wird weiter mit der bisherigen "
                                                             "Datenbank gearbeitet."));
                                    return;
                                }
                                set_DBClout_Lokal();
                            });
}

// The button path always reads the company row anew.
void Tfakturo::login_BTClick()
{
    login(false);
}

// mandantGelesen true skips the read when the caller already selected the company. Built screens
// in loginOrder are initialised now, in that order; unbuilt ones are marked so that screen()
// initialises them when first shown. Any std::exception, such as a failing company read, ends on
// menu entry 6, which screenOfTag maps to the company screen.
void Tfakturo::login(bool mandantGelesen)
{
    try {
        if (!mandantGelesen)
            selectMandant();
        m_ls->mandant_QY->first();
        showTab(funktions_TI);
        for (FkScreenId id : loginOrder) {
            if (m_screens.count(id) == 0)
                m_initPending.insert(id);
            else if (auto *s = dynamic_cast<FkScreen *>(builtScreen(id)))
                s->frame_Init(m_ls.get());
        }
        showTab(funktions_TI);
    } catch (const std::exception &) {
        showMenuEntry(6);
    }
}

// Toggles the edit chosen by the button's tag between masked and plain text. It updates icon,
// tooltip and accessible name together; masked describes the state after the toggle. Tags other
// than 1 and 2 do nothing.
void Tfakturo::passwortAnzeigen_BTClick(QObject *sender)
{
    const int tag = sender->property("tag").toInt();
    QLineEdit *edit = nullptr;
    QPushButton *button = nullptr;
    if (tag == 1) {
        edit = loggin_TI->passwort_ED;
        button = loggin_TI->passwortAnzeigen_BT;
    } else if (tag == 2) {
        edit = loggin_TI->DBPasswort_ED;
        button = loggin_TI->passwortAnzeigen2_BT;
    } else {
        return;
    }
    const bool masked = edit->echoMode() != QLineEdit::Password;
    edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    const int image = masked ? 11 : 10;
    button->setIcon(fkIcon(image));
    button->setProperty("imageIndex", image);
    const QString text = masked ? QStringLiteral("Passwort anzeigen") : QStringLiteral("Passwort verbergen");
    button->setToolTip(text);
    button->setAccessibleName(text);
}

// Showing a screen's page builds its screen first through screen(), so the page never appears
// empty.
void Tfakturo::showTab(QWidget *tab)
{
    if (!tab || !main_TC)
        return;
    for (const auto &[id, page] : m_tabs)
        if (page == tab)
            screen(id);
    main_TC->setCurrentWidget(tab);
    // Keyboard users land on the page they see: the menu list, else the page's first input
    // (unless the screen already put the focus somewhere on it).
    if (tab == funktions_TI) {
        mainMenu->auswahl_LBX->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    if (focus && tab->isAncestorOf(focus) && focus->isVisible())
        return;
    // Walks the focus chain from the page and takes the first visible, enabled widget inside it
    // that accepts Tab focus. If there is none, the focus stays as it is.
    for (QWidget *w = tab->nextInFocusChain(); w && w != tab; w = w->nextInFocusChain()) {
        if (tab->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Presses a menu entry by tag as if it were clicked; a tag without a button does nothing.
void Tfakturo::showMenuEntry(int tag)
{
    if (QToolButton *b = mainMenu->button(tag))
        Kunden_BTClick(b);
}

// Handles every menu entry: the button's tag picks the screen through screenOfTag, the page is
// shown, and the screen's run gets the session settings. A null button or an unknown tag only
// resets the header and the menu selection.
void Tfakturo::Kunden_BTClick(QObject *button)
{
    mainMenu->info_LB->clear();
    bool ok = false;
    const FkScreenId id = screenOfTag(button ? button->property("tag").toInt() : 0, &ok);
    auto finish = [this]() {
        fakturoHaeder(QString());
        mainMenu->auswahl_LBX->setCurrentRow(-1);
    };
    if (ok) {
        showTab(tab(id));
        try {
            if (FkScreen *s = screenInterface(id))
                s->run(m_ls.get());
        } catch (...) {
            // The tab stays switched; the header must still name it.
            finish();
            throw;
        }
    }
    finish();
}

void Tfakturo::showAbout()
{
    // Not modal for the whole program, so that a running mail or backup carries on.
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Über fakturo"),
                                QStringLiteral("fakturo %1").arg(fakturoVersion()), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ueber_DLG"));
    box->setInformativeText(QStringLiteral("Aufträge, Rechnungen mit QR-Zahlteil und Zahlungen für kleine Schweizer "
                                           "Betriebe.\nBefehle für Skripte: fakturo --help"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Settings is reached from the toolbar, not from a menu tag, but is shown and run like a menu
// screen.
void Tfakturo::settings_BTClick()
{
    showTab(settings_TI);
    if (FkScreen *s = screenInterface(FkScreenId::Settings))
        s->run(m_ls.get());
    fakturoHaeder(QString());
}

// Decides what Back does on the current page. On the editor page it returns to the page that
// started the edit and drops the pending answer, so no callback follows. On a screen page the
// screen may take Back itself; otherwise the menu is shown. It returns false only on the menu
// itself.
bool Tfakturo::returnPressed()
{
    QWidget *current = main_TC->currentWidget();
    if (current == edit_TI) {
        if (m_editReturn_TI)
            showTab(m_editReturn_TI);
        editOkCall = nullptr;
        m_editReturn_TI = nullptr;
        return true;
    }
    for (const auto &[id, page] : m_tabs) {
        if (page != current)
            continue;
        if (FkScreen *s = screenInterface(id))
            if (s->returnPressed())
                return true;
        if (id == FkScreenId::Settings) {
            // The settings may have changed the company row.
            try {
                selectMandant();
            } catch (const AppError &) {
            }
        }
        break;
    }
    const bool handled = current != funktions_TI;
    if (handled)
        showTab(funktions_TI);
    fakturoHaeder(QString());
    return handled;
}

// On the menu, Back ends the program: at once when closeImmediate is set, otherwise after
// confirmation.
void Tfakturo::zurueck_BTClick()
{
    if (main_TC->currentWidget() == funktions_TI) {
        if (m_ls->closeImmediate) {
            endProgram();
            return;
        }
        m_ls->TMSFMXTaskDialog1(QStringLiteral("Bestätigen"),
                                QStringLiteral("Wollen Sie die Applikation wirklich verlassen?"),
                                [this]() { endProgram(); });
        return;
    }
    if (!returnPressed())
        showTab(funktions_TI);
}

void Tfakturo::endProgram()
{
    m_ended = true;
    close();
}

// Empty text means naming the current page; the menu and unlisted pages get the fallback text. On
// the customer page with the cloud unreachable, the header reads "Kunden – lokal, Cloud nicht
// erreichbar". The accessible name always equals the shown text.
void Tfakturo::fakturoHaeder(const QString &text)
{
    QString header = text;
    if (header.isEmpty()) {
        const QWidget *current = main_TC->currentWidget();
        if (current == kunden_TI)
            header = QStringLiteral("Kunden");
        else if (current == tools_TI)
            header = QStringLiteral("Tools");
        else if (current == benutzerVerwaltung_TI)
            header = QStringLiteral("Benutzer");
        else if (current == auftrag_TI)
            header = QStringLiteral("Aufträge");
        else if (current == auftragItems_TI)
            header = QStringLiteral("Auftrag Einträge");
        else if (current == mandant_TI)
            header = QStringLiteral("Sie als Mandant");
        else if (current == zahlungen_TI)
            header = QStringLiteral("Zahlungen einlesen");
        else if (current == uebersicht_TI)
            header = QStringLiteral("Übersicht");
    }
    if (header.isEmpty())
        header = QStringLiteral("fakturo");
    if (m_cloudUnreachable)
        header += QStringLiteral(" – lokal, Cloud nicht erreichbar");
    status_LB->setText(header);
    status_LB->setAccessibleName(header);
}

// Screens call this through m_ls to end their work. It returns to the menu with the message in the
// menu's info label.
void Tfakturo::fakturoReturn(const QString &message)
{
    showTab(funktions_TI);
    mainMenu->info_LB->setText(message);
    fakturoHaeder(QString());
}

// Creates the editor on first use. The answer is kept in editOkCall, and the editor itself gets
// editCallBack, so every answer passes through the window, which turns the page back before the
// screen hears it.
void Tfakturo::editAufruf(const QString &wasEdit, QObject *obj, TeditPartCallBack antwort, int feldID,
                          const QString &titel1, const QString &titel2)
{
    TeditPart_Frame *editor = editPart();
    // A new edit started from the editor itself keeps the way back to the screen.
    if (main_TC->currentWidget() != edit_TI)
        m_editReturn_TI = main_TC->currentWidget();
    showTab(edit_TI);
    // The editor always answers the window; a request nobody would hear is refused here.
    if (!antwort)
        throw AppError(QStringLiteral("Keine CallBack Funktion für editPart Frame"));
    editOkCall = std::move(antwort);
    // Each title label is shown only when its text is non-empty.
    anzeige1_LB->setText(titel1);
    anzeige1_LB->setVisible(!titel1.isEmpty());
    anzeige2_LB->setText(titel2);
    anzeige2_LB->setVisible(!titel2.isEmpty());
    editor->runEdit(
        wasEdit, obj, [this](QObject *o, int id, TCallTyp kind) { editCallBack(o, id, kind); }, feldID);
}

// Fills the shared string list with one row per query record, taken from column feldName, and
// edits that list instead of obj. obj is kept in senderOBJ so the answer can return to it. The
// mark 1 goes to the combo's current index, or to the first row when obj is no combo or has no
// index; with rows A, B, C and index 1, B is marked. An empty query gives an empty list.
void Tfakturo::editAufrufSQL(DbQuery *qy, const QString &feldName, const QString &wasEdit, QObject *obj,
                             TeditPartCallBack antwort, int feldID, const QString &titel1, const QString &titel2)
{
    m_strList->clear();
    senderOBJ = obj;
    int preselect = 0;
    if (auto *combo = qobject_cast<QComboBox *>(obj))
        preselect = qMax(0, combo->currentIndex());
    if (qy->first()) {
        int pos = 0;
        do {
            m_strList->add(qy->asString(feldName), pos == preselect ? 1 : 0);
            ++pos;
        } while (qy->next());
    }
    editAufruf(wasEdit, m_strList, std::move(antwort), feldID, titel1, titel2);
}

// For a string-list answer from m_strList, the marked row becomes the combo's index and the list
// is emptied. In every string-list case the caller gets its own control from senderOBJ rather than
// the list. The page that started the edit is shown before the answer is called.
void Tfakturo::editCallBack(QObject *obj, int feldID, TCallTyp aufrufObject)
{
    QObject *answer = obj;
    if (aufrufObject == isStringList) {
        if (obj == m_strList) {
            if (auto *combo = qobject_cast<QComboBox *>(senderOBJ.data()))
                combo->setCurrentIndex(m_strList->markedIndex());
            m_strList->clear();
        }
        answer = senderOBJ.data();
    }
    if (m_editReturn_TI)
        showTab(m_editReturn_TI);
    // A copy: the answer may start the next edit.
    const TeditPartCallBack call = editOkCall;
    if (call)
        call(answer, feldID, aufrufObject);
}

// Null when the id has no page.
QWidget *Tfakturo::tab(FkScreenId id) const
{
    const auto it = m_tabs.find(id);
    return it == m_tabs.end() ? nullptr : it->second;
}

// Null when no screen was set for the id, or when it was set to null.
QWidget *Tfakturo::builtScreen(FkScreenId id) const
{
    const auto it = m_screens.find(id);
    return it == m_screens.end() ? nullptr : it->second.data();
}

// Builds a page's screen on first request and returns it. Ids without a page, and screens already
// recorded (even as null), are returned as they are. The pending-init mark is taken before
// setScreen, which erases it as well.
QWidget *Tfakturo::screen(FkScreenId id)
{
    QWidget *page = tab(id);
    if (!page || m_screens.count(id) != 0)
        return builtScreen(id);
    const bool initPending = m_initPending.erase(id) != 0;
    setScreen(id, createScreen(id, page));
    // The overview's open and overdue figures lead to the orders.
    if (auto *u = qobject_cast<TUebersicht_Frame *>(builtScreen(id)))
        connect(u, &TUebersicht_Frame::auftraegeZeigen, this, [this](bool nurUeberfaellige) {
            guarded([this, nurUeberfaellige]() {
                showMenuEntry(2);
                if (auto *orders = qobject_cast<TAuftrag_Frame *>(screen(FkScreenId::Auftraege)))
                    orders->zeigeOffeneRechnungen(nurUeberfaellige);
            });
        });
    // What the login gave the screens already built, this one gets now.
    if (initPending && m_ls)
        if (FkScreen *s = screenInterface(id))
            s->frame_Init(m_ls.get());
    return builtScreen(id);
}

FkScreen *Tfakturo::screenInterface(FkScreenId id)
{
    return dynamic_cast<FkScreen *>(screen(id));
}

// Puts a screen on its page and deletes a different earlier one. A null widget is recorded too, so
// screen() will not build one for that id.
void Tfakturo::setScreen(FkScreenId id, QWidget *screenWidget)
{
    QWidget *page = tab(id);
    if (!page)
        return;
    // A screen set from outside brings its own initialisation.
    m_initPending.erase(id);
    if (QWidget *old = builtScreen(id); old && old != screenWidget) {
        page->layout()->removeWidget(old);
        delete old;
    }
    m_screens[id] = screenWidget;
    if (screenWidget) {
        screenWidget->setParent(page);
        page->layout()->addWidget(screenWidget);
        screenWidget->show();
    }
}

// Reads the icon number that set_DBClout_Lokal stores with the local/cloud button.
int Tfakturo::databaseImageIndex() const
{
    return database_LokalCloud_BT->property("imageIndex").toInt();
}
