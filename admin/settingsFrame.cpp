/*
 * Builds the settings screen in code. The General tab holds four switches stored through
 * SettingsLogic. The Database tab hides its tab bar, so a menu page at index 0 opens the backup,
 * restore, reset, initial-data and version pages by index. frame_Init attaches the session, resets
 * navigation and help, and loads the switches; run enables the FTP, cloud and e-mail channels from
 * the mandant query. Backup and restore go through BackupSet with a progress dialog, reset goes
 * through resetTables, and returnPressed steps back from help to subpage to menu.
 */
#include "admin/settingsFrame.h"

#include "admin/settingsLogic.h"
#include "backup/backupSet.h"
#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "ui/confirmDialog.h"
#include "ui/fkHtmlPanel.h"
#include "ui/fkSwitch.h"
#include "ui/htmlHelper.h"
#include "ui/icons.h"
#include "ui/widgetTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown for the e-mail and cloud channels, whose tags save_FTP_BTClick does not run.
const QString nichtVerfuegbar = QStringLiteral("Diese Funktion ist noch nicht verfügbar!");

// Title and body are read as UTF-8 and inserted unescaped, so they may carry markup such as <br>.
QString helpPage(const char *title, const char *body)
{
    return QStringLiteral("<body><p class=\"sectionText\"><b>") + QString::fromUtf8(title) +
           QStringLiteral("</b></p><hr>") + QString::fromUtf8(body) + QStringLiteral("</body>");
}

// The switch names in this text match the captions set in buildAllgemein.
const char *const helpAllgemein =
    "<p><b>Felder direkt Bearbeiten</b>: die Eingabemasken zeigen Eingabefelder statt der HTML-Ansicht. "
    "Wird dieser Schalter ausgeschaltet, wird auch <b>HTML oder Eingabefelder</b> ausgeschaltet.</p>"
    "<p><b>HTML oder Eingabefelder</b>: wechselt zwischen HTML-Ansicht und Eingabefeldern.</p>"
    "<p><b>Help im Splitmode einblenden</b>: die Hilfe erscheint unter dem Inhalt statt an seiner Stelle.</p>"
    "<p><b>Applikation sofort beenden</b>: das Programm endet ohne Rückfrage.</p>"
    "<p>Jede Änderung gilt sofort und bleibt für den nächsten Start gespeichert.</p>";
const char *const helpSave =
    "<p>Die Sicherung schreibt jede Tabelle als eine Datei (<i>tabelle</i>.txt) und jedes gespeicherte "
    "Dokument (Rechnungen als PDF und HTML, Bilder) als eigene Datei.</p><ul>"
    "<li><b>Auf lokales Filesystem</b>: in ein Verzeichnis, das Sie auswählen.</li>"
    "<li><b>Mit FTP auf Server</b>: auf den FTP-Server des Mandanten (FTP Host, User, Passwort, Directory); "
    "bietet der Server TLS an, wird verschlüsselt übertragen.</li>"
    "<li><b>Mit einer EMail</b> und <b>In Claud DB kopieren</b> folgen später.</li></ul>"
    "<p><b>Bestehende Dateien im Direktory werden überschrieben!</b></p>"
    "<p>Die Sicherung ist ein einheitlicher Stand aller Tabellen. Sie kann mit <i>Abbrechen</i> gestoppt "
    "werden; sie ist dann unvollständig.</p>";
const char *const helpRestore =
    "<p>Die Wiederherstellung ersetzt <b>alle lokalen Daten</b> durch die Daten der Sicherung; was seit der "
    "Sicherung erfasst wurde, geht verloren.</p>"
    "<p>Zuerst werden alle Dateien geprüft. Ist eine Datei fehlerhaft oder fehlt ein Dokument, bleibt die "
    "Datenbank unverändert. Ein Abbruch lässt die Datenbank ebenfalls unverändert.</p>";
const char *const helpDelete =
    "<p>Das Zurücksetzen löscht alle Tabellen und erstellt sie leer neu. Alle Kunden, Aufträge, Tools und "
    "Dokumente gehen verloren.</p><p><b>Erstellen Sie vorher eine Sicherung.</b></p>";
const char *const helpInit = "<p>Das Laden der Initialdaten folgt.</p>";

// Panels start hidden; frame_Init and the help button show or hide them through layoutHelpPanel.
FkHtmlPanel *helpPanel(QWidget *parent, const char *name, const QString &html)
{
    auto *p = new FkHtmlPanel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setPanelStyleSheet(htmlHelpStyleSheet());
    p->setPanelHtml(html);
    p->setAccessibleName(QStringLiteral("Hilfe"));
    p->hide();
    return p;
}

// The tag property carries the action number that the click handlers read back, for example 2 for
// the FTP backup.
QPushButton *button(QWidget *parent, const char *name, const char *caption, int tag)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("tag", tag);
    b->setAccessibleName(QString::fromUtf8(caption));
    b->setMinimumHeight(36);
    return b;
}

// Starts at image index 0, with the imageIndex property kept in step; setAvailable switches both
// to 1 for an unavailable channel. NoFocus keeps the icon out of the tab order.
QToolButton *okIcon(QWidget *parent, const char *name, const char *channel)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setIcon(fkIcon(0));
    b->setProperty("imageIndex", 0);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(QString::fromUtf8(channel) + QStringLiteral(" verfügbar"));
    return b;
}

// Content and help both get stretch 1, so when both are visible they share the height evenly.
QWidget *pageWithHelp(QWidget *parent, QWidget *content, QWidget *help)
{
    auto *page = new QWidget(parent);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content, 1);
    l->addWidget(help, 1);
    return page;
}

} // namespace

Tsettings_Frame::Tsettings_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("settings_Frame"));
    // runSet asks for folders only through this function member, which opens a native folder
    // dialog parented to the frame.
    chooseDirectory = [this](const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 6);

    main_TC = new QTabWidget(this);
    main_TC->setObjectName(QStringLiteral("main_TC"));
    main_TC->setDocumentMode(true);
    main_TC->setAccessibleName(QStringLiteral("Einstellungen Register"));
    outer->addWidget(main_TC, 1);

    home_TI = buildAllgemein();
    main_TC->addTab(home_TI, fkIcon(15), QStringLiteral("Allgemein"));

    datenbank_TI = new QWidget(main_TC);
    datenbank_TI->setObjectName(QStringLiteral("datenbank_TI"));
    auto *dbl = new QVBoxLayout(datenbank_TI);
    dbl->setContentsMargins(0, 6, 0, 0);
    DB_Einstellungen_TC = new QTabWidget(datenbank_TI);
    DB_Einstellungen_TC->setObjectName(QStringLiteral("DB_Einstellungen_TC"));
    // With the bar hidden, only the menu buttons and returnPressed move between pages, by index.
    // The addTab calls below must therefore keep the order Auswahl (0) through Version (5) that
    // tags 1..5 select.
    DB_Einstellungen_TC->tabBar()->hide();
    DB_Einstellungen_TC->setDocumentMode(true);
    dbl->addWidget(DB_Einstellungen_TC);
    main_TC->addTab(datenbank_TI, fkIcon(13), QStringLiteral("Datenbank"));

    auswahl_TI = buildMenu();
    DB_Einstellungen_TC->addTab(auswahl_TI, QStringLiteral("Auswahl"));

    save_PNL = buildChannels(true);
    save_HT = helpPanel(this, "save_HT", helpPage("Hilfe für<br>Datenbankoperationen", helpSave));
    Save = pageWithHelp(DB_Einstellungen_TC, save_PNL, save_HT);
    Save->setObjectName(QStringLiteral("Save"));
    DB_Einstellungen_TC->addTab(Save, QStringLiteral("Sichern"));

    restore_PNL = buildChannels(false);
    restore_HT = helpPanel(this, "restore_HT", helpPage("Hilfe für<br>Datenbankoperationen", helpRestore));
    Restore = pageWithHelp(DB_Einstellungen_TC, restore_PNL, restore_HT);
    Restore->setObjectName(QStringLiteral("Restore"));
    DB_Einstellungen_TC->addTab(Restore, QStringLiteral("Wiederherstellen"));

    delete_PNL = buildReset();
    delete_HT = helpPanel(this, "delete_HT", helpPage("Hilfe für<br>Datenbankoperationen", helpDelete));
    DB_Init_TI = pageWithHelp(DB_Einstellungen_TC, delete_PNL, delete_HT);
    DB_Init_TI->setObjectName(QStringLiteral("DB_Init_TI"));
    DB_Einstellungen_TC->addTab(DB_Init_TI, QStringLiteral("Löschen"));

    // The initial data and the version notes get their content later.
    init_PNL = new QWidget(this);
    init_PNL->setObjectName(QStringLiteral("init_PNL"));
    auto *il = new QVBoxLayout(init_PNL);
    init_TC = new QTabWidget(init_PNL);
    init_TC->setObjectName(QStringLiteral("init_TC"));
    init_TC->tabBar()->hide();
    init_TC->addTab(new QLabel(QStringLiteral("Initialdaten folgen."), init_TC), QStringLiteral("Start"));
    il->addWidget(init_TC);
    init_HT = helpPanel(this, "init_HT", helpPage("Hilfe für<br>Datenbankoperationen", helpInit));
    init_TI = pageWithHelp(DB_Einstellungen_TC, init_PNL, init_HT);
    init_TI->setObjectName(QStringLiteral("init_TI"));
    DB_Einstellungen_TC->addTab(init_TI, QStringLiteral("Initialisieren"));

    version_HT = new FkHtmlPanel(this);
    version_HT->setObjectName(QStringLiteral("version_HT"));
    version_HT->setPanelHtml(QStringLiteral("<body><p>Versionsinformationen folgen.</p></body>"));
    // The version page gets an empty widget in its help slot; showHelp has no case for its index
    // 5.
    version_TI = pageWithHelp(DB_Einstellungen_TC, version_HT, new QWidget(this));
    version_TI->setObjectName(QStringLiteral("version_TI"));
    DB_Einstellungen_TC->addTab(version_TI, QStringLiteral("Version"));

    auto *bottom = new QHBoxLayout();
    setting_info_LB = new QLabel(this);
    setting_info_LB->setObjectName(QStringLiteral("setting_info_LB"));
    setting_info_LB->setAccessibleName(QStringLiteral("Status"));
    setting_info_LB->setWordWrap(true);
    einstellungs_Hile_BT = new QPushButton(fkIcon(2), QString(), this);
    einstellungs_Hile_BT->setObjectName(QStringLiteral("einstellungs_Hile_BT"));
    einstellungs_Hile_BT->setToolTip(QStringLiteral("Hilfe"));
    einstellungs_Hile_BT->setAccessibleName(QStringLiteral("Hilfe"));
    einstellungs_Hile_BT->setIconSize(QSize(28, 28));
    bottom->addWidget(setting_info_LB, 1);
    bottom->addWidget(einstellungs_Hile_BT);
    outer->addLayout(bottom);

    connect(einstellungs_Hile_BT, &QPushButton::clicked, this, [this]() { einstellungs_Hile_BTClick(); });
}

QWidget *Tsettings_Frame::buildAllgemein()
{
    auto *tab = new QWidget(main_TC);
    tab->setObjectName(QStringLiteral("home_TI"));
    auto *tl = new QVBoxLayout(tab);
    allgemein_PNL = new QWidget(tab);
    allgemein_PNL->setObjectName(QStringLiteral("allgemein_PNL"));
    auto *grid = new QGridLayout(allgemein_PNL);
    auto *heading = new QLabel(QStringLiteral("ON     /     OFF"), allgemein_PNL);
    grid->addWidget(heading, 0, 0);
    const struct {
        FkSwitch **target;
        const char *name;
        const char *caption;
    } switches[] = {
        {&nonHtmlUser_BT, "nonHtmlUser_BT", "Felder direkt Bearbeiten\nEingabe Modus ändern"},
        {&easyEnter_BT, "easyEnter_BT", "HTML oder Eingabefelder"},
        {&helpSplit_BT, "helpSplit_BT", "Help im Splitmode einblenden"},
        {&closeQuestion_BT, "closeQuestion_BT", "Applikation sofort beenden\noder Aufforderung"},
    };
    // Switches get tags 1..4 in array order. SettingsLogic::switchValue and setSwitch use the same
    // numbers, and nonHtmlUser_BTClick relies on tag 1 being the direct-editing switch.
    int tag = 1;
    for (const auto &s : switches) {
        auto *sw = new FkSwitch(allgemein_PNL);
        sw->setObjectName(QString::fromLatin1(s.name));
        sw->setProperty("tag", tag);
        // The accessible name turns the two-line caption into one line.
        sw->setAccessibleName(QString::fromUtf8(s.caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        auto *label = new QLabel(QString::fromUtf8(s.caption), allgemein_PNL);
        label->setBuddy(sw);
        grid->addWidget(sw, tag, 0);
        grid->addWidget(label, tag, 1);
        *s.target = sw;
        // All four switches share one handler, which tells them apart by their tag.
        connect(sw, &QAbstractButton::toggled, this, [this, sw]() { nonHtmlUser_BTClick(sw); });
        ++tag;
    }
    grid->setColumnStretch(1, 1);
    // The row after the last switch takes the spare height, so the switches stay at the top.
    grid->setRowStretch(tag, 1);
    allgemein_HT = helpPanel(tab, "allgemein_HT", helpPage("Hilfe für<br>Einstellungen", helpAllgemein));
    tl->addWidget(allgemein_PNL, 1);
    tl->addWidget(allgemein_HT, 1);
    return tab;
}

QWidget *Tsettings_Frame::buildMenu()
{
    auto *page = new QWidget(DB_Einstellungen_TC);
    page->setObjectName(QStringLiteral("auswahl_TI"));
    auto *l = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("<b>Datenbank Funktionen</b>"), page);
    l->addWidget(title);
    // Tags 1..5 equal the DB_Einstellungen_TC page indexes these buttons open.
    dbFunktions_BT = button(page, "dbFunktions_BT", "Sichern", 1);
    CornerButton4 = button(page, "CornerButton4", "Wiederherstellen", 2);
    CornerButton5 = button(page, "CornerButton5", "Löschen", 3);
    CornerButton3 = button(page, "CornerButton3", "App Initialisieren", 4);
    CornerButton6 = button(page, "CornerButton6", "App Version Info", 5);
    // Icon numbers pair with the button order of the loop below.
    const int icons[] = {5, 17, 7, 15, 2};
    int i = 0;
    for (QPushButton *b : {dbFunktions_BT, CornerButton4, CornerButton5, CornerButton3, CornerButton6}) {
        b->setIcon(fkIcon(icons[i++]));
        l->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b]() { dbFunktions_BTClick(b->property("tag").toInt()); });
    }
    l->addStretch(1);
    return page;
}

QWidget *Tsettings_Frame::buildChannels(bool save)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(save ? QStringLiteral("save_PNL") : QStringLiteral("restore_PNL"));
    auto *l = new QHBoxLayout(panel);
    auto *grid = new QGridLayout();
    grid->addWidget(new QLabel(save ? QStringLiteral("<b>Sicherungsart</b>") : QStringLiteral("<b>Wiederherstellungsart</b>"),
                               panel),
                    0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>Verfügbar ?</b>"), panel), 0, 1);
    struct Row
    {
        QPushButton **button;
        const char *name;
        const char *caption;
        int tag;
        QToolButton **icon;
        const char *iconName;
        const char *channel;
    };
    const Row saveRows[] = {
        {&saveFile_BT, "saveFile_BT", "Auf lokales Filesystem", 1, &saveFile_OK_BT, "saveFile_OK_BT", "Dateisystem"},
        {&save_FTP_BT, "save_FTP_BT", "Mit FTP auf Server", 2, &saveFTP_OK_BT, "saveFTP_OK_BT", "FTP"},
        {&save_EMail_BT, "save_EMail_BT", "Mit einer EMail", 3, &saveEMail_OK_BT, "saveEMail_OK_BT", "EMail"},
        {&save_DB_BT, "save_DB_BT", "In Claud DB kopieren", 4, &saveDB_OK_BT, "saveDB_OK_BT", "Cloud DB"},
    };
    const Row restoreRows[] = {
        {&restoreFile_BT, "restoreFile_BT", "Vom lokales Filesystem", 11, &restoreFile_OK_BT, "restoreFile_OK_BT",
         "Dateisystem"},
        {&restore_FTP_BT, "restore_FTP_BT", "Vom FTP Server", 12, &restoreFTP_OK_BT, "restoreFTP_OK_BT", "FTP"},
        {&restore_Email_BT, "restore_Email_BT", "Aus einer EMail", 13, &restoreEMail_OK_BT, "restoreEMail_OK_BT",
         "EMail"},
        {&restore_DB_BT, "restore_DB_BT", "Von Cloud DB kopieren", 14, &restoreDB_OK_BT, "restoreDB_OK_BT", "Cloud DB"},
    };
    // Save rows carry tags 1..4 and restore rows 11..14, so both panels share save_FTP_BTClick,
    // and runSet tells a save by a tag below 10.
    int r = 1;
    for (const Row &row : save ? saveRows : restoreRows) {
        QPushButton *b = button(panel, row.name, row.caption, row.tag);
        *row.button = b;
        *row.icon = okIcon(panel, row.iconName, row.channel);
        grid->addWidget(b, r, 0);
        grid->addWidget(*row.icon, r, 1);
        connect(b, &QPushButton::clicked, this, [this, b]() { save_FTP_BTClick(b->property("tag").toInt()); });
        ++r;
    }
    grid->setRowStretch(r, 1);
    l->addLayout(grid);
    auto *html = new FkHtmlPanel(panel);
    html->setObjectName(save ? QStringLiteral("internetZugangSave_HTML") : QStringLiteral("internetZugangRestore_HTML"));
    html->setAccessibleName(save ? QStringLiteral("Speicher und  Zugansdaten Info")
                                 : QStringLiteral("Speicher und Zugansdaten Info"));
    html->setToolTip(html->accessibleName());
    l->addWidget(html, 1);
    (save ? internetZugangSave_HTML : internetZugangRestore_HTML) = html;
    (save ? saveFile_OK_BT : restoreFile_OK_BT)->setEnabled(false);
    return panel;
}

QWidget *Tsettings_Frame::buildReset()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("delete_PNL"));
    auto *l = new QVBoxLayout(panel);
    auto *warning = new QLabel(QStringLiteral("ACHTUNG! ACHTUNG ACHTUNG \n"
                                              "Zurücksetzen der Datenbanke löscht alle lokalen Information für diese APP. \n"
                                              "Haben Sie die Daten gesichert?\n"
                                              "Dauert ca. 2 Minuten."),
                               panel);
    warning->setObjectName(QStringLiteral("warnung_LB"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    initDB_BT = button(panel, "initDB_BT", "Datenbanken Zurücksetzen", 5);
    initDB_BT->setIcon(fkIcon(7));
    l->addWidget(warning);
    l->addWidget(initDB_BT);
    l->addStretch(1);
    connect(initDB_BT, &QPushButton::clicked, this, [this]() { initDB_BTClick(); });
    return panel;
}

void Tsettings_Frame::frame_Init(Tlokal_settings *session)
{
    ls = session;
    // Navigation returns to the menu page and the General tab, and help is laid out hidden on
    // every panel.
    DB_Einstellungen_TC->setCurrentIndex(0);
    main_TC->setCurrentWidget(home_TI);
    init_TC->setCurrentIndex(0);
    hilfeOpen = false;
    const bool split = ls && ls->helpSplitScreen;
    layoutHelpPanel(save_PNL, true, save_HT, split);
    layoutHelpPanel(restore_PNL, true, restore_HT, split);
    layoutHelpPanel(init_PNL, true, init_HT, split);
    layoutHelpPanel(delete_PNL, true, delete_HT, split);
    layoutHelpPanel(allgemein_PNL, true, allgemein_HT, split);
    int tag = 1;
    for (FkSwitch *sw : {nonHtmlUser_BT, easyEnter_BT, helpSplit_BT, closeQuestion_BT}) {
        // Setting the switch to the stored state is not a change.
        const QSignalBlocker block(sw);
        // tag++ yields 1..4 in the same order as buildAllgemein; without a session every switch
        // shows off.
        sw->setChecked(ls && SettingsLogic::switchValue(*ls, tag++));
    }
    // The folder dialog starts from the process's working directory each time frame_Init runs.
    path = QDir::currentPath();
}

// An unavailable channel gets a disabled button and image index 1, an available one an enabled
// button and index 0.
void Tsettings_Frame::setAvailable(QAbstractButton *button, QToolButton *icon, bool available)
{
    button->setEnabled(available);
    icon->setIcon(fkIcon(available ? 0 : 1));
    icon->setProperty("imageIndex", available ? 0 : 1);
}

// Also called after a restore and after a reset, so availability and the info HTML follow the
// current mandant row; without a session, channels gets nullptr.
void Tsettings_Frame::run(Tlokal_settings *session)
{
    ls = session;
    isOnEdit = false;
    const SettingsLogic::Channels c = SettingsLogic::channels(ls ? ls->mandant_QY : nullptr);
    setAvailable(save_FTP_BT, saveFTP_OK_BT, c.ftp);
    setAvailable(restore_FTP_BT, restoreFTP_OK_BT, c.ftp);
    setAvailable(save_DB_BT, saveDB_OK_BT, c.db);
    setAvailable(restore_DB_BT, restoreDB_OK_BT, c.db);
    setAvailable(save_EMail_BT, saveEMail_OK_BT, c.email);
    setAvailable(restore_Email_BT, restoreEMail_OK_BT, c.email);
    internetZugangSave_HTML->setPanelHtml(c.html);
    internetZugangRestore_HTML->setPanelHtml(c.html);
}

// Does nothing when there is no session or no header callback; returnPressed passes an empty text.
void Tsettings_Frame::header(const QString &text)
{
    if (ls && ls->fakturoHeader)
        ls->fakturoHeader(text);
}

// Example: tag 3 opens page 3 (Löschen) with the header "Datenbank löschen", while tag 5 shows
// "Aktuelle Version " followed by the session's version.
void Tsettings_Frame::dbFunktions_BTClick(int tag)
{
    static const char *const headers[] = {"Datenbank sichern", "Datenbank wiederherstellen", "Datenbank löschen",
                                          "Datenbank initiieren"};
    if (tag < 1 || tag > 5)
        return;
    DB_Einstellungen_TC->setCurrentIndex(tag);
    header(tag == 5 ? QStringLiteral("Aktuelle Version ") + (ls ? ls->version : QString())
                    : QString::fromUtf8(headers[tag - 1]));
}

void Tsettings_Frame::nonHtmlUser_BTClick(FkSwitch *sender)
{
    if (!ls)
        return;
    // The old value is read before setSwitch stores the new one, so turning direct editing off can
    // be detected. Unchecking easyEnter_BT emits its own toggled signal, so its new state is
    // stored through this handler as well.
    const int tag = sender->property("tag").toInt();
    const bool on = sender->isChecked();
    const bool wasOn = SettingsLogic::switchValue(*ls, tag);
    SettingsLogic::setSwitch(*ls, tag, on);
    // Without direct field editing there is nothing to switch to.
    if (tag == 1 && wasOn && !on)
        easyEnter_BT->setChecked(false);
}

// Pages 1..4 are the database subpages; help true passes false to layoutHelpPanel, the same value
// frame_Init uses for hidden help.
void Tsettings_Frame::showHelp(int page, bool help)
{
    const bool split = ls && ls->helpSplitScreen;
    switch (page) {
    case 1: layoutHelpPanel(save_PNL, !help, save_HT, split); break;
    case 2: layoutHelpPanel(restore_PNL, !help, restore_HT, split); break;
    case 3: layoutHelpPanel(delete_PNL, !help, delete_HT, split); break;
    case 4: layoutHelpPanel(init_PNL, !help, init_HT, split); break;
    default: break;
    }
}

void Tsettings_Frame::einstellungs_Hile_BTClick()
{
    // hilfeOpen is set first and reset when the current page has no help (the menu or the version
    // page), so returnPressed closes only help that is open.
    hilfeOpen = true;
    if (main_TC->currentWidget() == home_TI) {
        layoutHelpPanel(allgemein_PNL, false, allgemein_HT, ls && ls->helpSplitScreen);
        return;
    }
    const int page = DB_Einstellungen_TC->currentIndex();
    if (page < 1 || page > 4) {
        hilfeOpen = false;
        return;
    }
    showHelp(page, true);
}

// Steps back one level per call: close help, then put init_TC back on its first tab, then clear
// the header and return to the menu. It answers false only when the menu page is already shown.
bool Tsettings_Frame::returnPressed()
{
    if (hilfeOpen) {
        hilfeOpen = false;
        for (int page = 1; page <= 4; ++page)
            showHelp(page, false);
        // General help is closed with split false, whatever the session setting.
        layoutHelpPanel(allgemein_PNL, true, allgemein_HT, false);
        return true;
    }
    if (init_TC->currentIndex() != 0) {
        init_TC->setCurrentIndex(0);
        return true;
    }
    header(QString());
    if (DB_Einstellungen_TC->currentIndex() == 0)
        return false;
    DB_Einstellungen_TC->setCurrentIndex(0);
    return true;
}

void Tsettings_Frame::save_FTP_BTClick(int tag)
{
    // Only the file and FTP channels (1, 2, 11, 12) run; the e-mail and cloud tags show the
    // not-available message.
    switch (tag) {
    case 1:
    case 2:
    case 11:
    case 12: runSet(tag); return;
    default: ConfirmDialog::message(this, nichtVerfuegbar); return;
    }
}

namespace {

// The progress dialog of one run: table and document counts, Cancel.
class RunProgress
{
public:
    // The range 0..1 is replaced by the callback's totals, and the dialog appears only after 300
    // ms. With autoClose and autoReset off, the dialog keeps its canceled state until runSet ends,
    // so cancelled() still answers in the catch block.
    RunProgress(QWidget *parent, const QString &title)
        : m_dialog(title, QStringLiteral("Abbrechen"), 0, 1, parent)
    {
        m_dialog.setObjectName(QStringLiteral("sicherung_PD"));
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(300);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    BackupProgress callback()
    {
        // Captures this, so it is usable only while the RunProgress lives. processEvents lets
        // Cancel be pressed, and returning false asks BackupSet to stop. Example: ("kunden", 3,
        // 12) shows "kunden", then "3 von 12 Dateien".
        return [this](const QString &step, int done, int total) {
            m_dialog.setMaximum(total);
            m_dialog.setValue(done);
            m_dialog.setLabelText(QStringLiteral("%1\n%2 von %3 Dateien").arg(step).arg(done).arg(total));
            QCoreApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }
    bool cancelled() const { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

FtpAccount ftpAccount(const Tlokal_settings &ls)
{
    // Reads the FTP columns from the current row of mandant_QY, so that query must be set and on
    // the mandant's row.
    const DbQuery *q = ls.mandant_QY;
    auto col = [q](const char *name) { return q->asString(QString::fromLatin1(name)); };
    return FtpAccount::fromMandant(col("FTPHost"), col("FTPUser"), col("FTPPasswort"), col("FTPDirectory"));
}

} // namespace

void Tsettings_Frame::runSet(int tag)
{
    if (!ls)
        return;
    // A tag below 10 means save, and 1 or 11 mean a local folder; for example 12 is a restore from
    // FTP.
    const bool save = tag < 10;
    const bool local = tag == 1 || tag == 11;
    // The success text is set before the run and replaced by the error text if the run throws.
    setting_info_LB->setText(save ? QStringLiteral("Datenbank Daten gesichert")
                                  : QStringLiteral("Datenbank Daten wieder hergestellt"));
    if (local) {
        const QString dir = chooseDirectory(save ? QStringLiteral("Save Directory")
                                                 : QStringLiteral("Sicherungsdaten Directory"),
                                            path);
        // Cancelling the dialog gives an empty path and stops before anything runs; a chosen
        // folder is kept in path for the next run.
        if (dir.isEmpty())
            return;
        path = dir;
    }
    const QString place = QDir::toNativeSeparators(path);
    RunProgress progress(this, save ? QStringLiteral("Datenbank sichern") : QStringLiteral("Datenbank wiederherstellen"));
    try {
        DbConnection &db = *ls->any_QY->connection();
        if (save && local)
            BackupSet::backupToDirectory(db, path, progress.callback());
        else if (save)
            BackupSet::backupToFtp(db, ftpAccount(*ls), progress.callback());
        else if (local)
            BackupSet::restoreFromDirectory(db, path, progress.callback());
        else
            BackupSet::restoreFromFtp(db, ftpAccount(*ls), progress.callback());
    } catch (const AppError &e) {
        QString text = e.message();
        // A cancel replaces the thrown message with its own text: a cancelled save names where the
        // incomplete backup lies, and a cancelled restore reports the database as unchanged.
        if (progress.cancelled() && save)
            text = QStringLiteral("Sicherung abgebrochen: die Sicherung ") +
                   (local ? QStringLiteral("in ") + place : QStringLiteral("auf dem Server")) +
                   QStringLiteral(" ist unvollständig");
        else if (progress.cancelled())
            text = QStringLiteral("Wiederherstellung abgebrochen: die Datenbank ist unverändert");
        setting_info_LB->setText(text);
        ConfirmDialog::message(this, text);
        return;
    }
    // After a restore the session's queries hold old rows, so they are read again.
    if (!save)
        refreshSessionQueries();
    if (save)
        ConfirmDialog::message(this, QStringLiteral("Datenbank ") +
                                         (local ? QStringLiteral("als Dateien auf") + place : QStringLiteral("auf Server")) +
                                         QStringLiteral(" gesichert"));
    else
        ConfirmDialog::message(this, QStringLiteral("Datenbank ") +
                                         (local ? QStringLiteral("aus ") + place : QStringLiteral("aus Server")) +
                                         QStringLiteral(" wiederhergestellt"));
}

void Tsettings_Frame::refreshSessionQueries()
{
    // Each open session query is refreshed and moved back near its old record. For example a query
    // on record 5 is refreshed and then seek(4) is called; records 0 or 1 keep the refreshed
    // position.
    for (DbQuery *q : {ls->mandant_QY, ls->user_QY, ls->gruppen_QY, ls->user2Gruppen_QY, ls->kunden_QY,
                       ls->auftraegeVerwaltenAlle_QY, ls->auftragItem_QY, ls->tools_QY, ls->einheiten_QY,
                       ls->toolsTypen_QY, ls->sprachen_QY, ls->artefact_QY}) {
        // Null or closed queries are skipped, because they are read when their screen opens.
        if (!q || !q->isActive())
            continue;
        try {
            const int row = q->recNo();
            q->refresh();
            if (row > 1)
                q->seek(row - 1);
        } catch (const AppError &) {
            // the screen reads its query again when it is opened
        }
    }
    // run reads the channels again from the refreshed mandant row.
    run(ls);
}

void Tsettings_Frame::initDB_BTClick()
{
    if (!ls)
        return;
    setting_info_LB->clear();
    // The reset runs only after the confirmation dialog accepts, and inside ConfirmDialog::guard.
    ls->TMSFMXTaskDialog1(QStringLiteral("Bestätigen"), QStringLiteral("Datenbank löschen und neu erstellt"), [this]() {
        ConfirmDialog::guard(this, [this]() {
            // An open result keeps SQLite from dropping any table, and the drop errors
            // are not reported: without this the reset would quietly leave every row.
            const bool mandantOpen = ls->mandant_QY->isActive();
            // Only controlDB_QY stays open; every other query of the data module is closed.
            for (DbQuery *q : ls->dm.queries())
                if (q != ls->dm.controlDB_QY)
                    q->close();
            resetTables(*ls->any_QY, ls->user, ls->gruppe);
            // The mandant query is reopened only if it was open before, so that run can read the
            // channels from it again.
            if (mandantOpen)
                ls->mandant_QY->execute();
            run(ls);
            setting_info_LB->setText(QStringLiteral("Tabellen wurden zurückgesetzt"));
            ConfirmDialog::message(this, QStringLiteral("Tabellen wurden zurückgesetzt"));
        });
    });
}
