/*
 * Builds and drives the settings screen: one tab of general on/off switches and one database tab,
 * whose stack has a hidden tab bar and holds a menu page plus pages for backup, restore, reset,
 * initial-data loading and version notes. The constructor assembles every page through the build
 * helpers. frame_Init must then be given the session to reset navigation, help panels and
 * switches, and run refreshes channel availability and the init fields from the session's mandant
 * query. Backup and restore run directly under a modal progress dialog through BackupSet, while
 * init downloads go through initFetch, which locks the init panel until its completion callback
 * runs. Handlers share the session pointer ls, the last directory in path, the flags hilfeOpen,
 * m_initBusy and isOnEdit, and two list widgets whose rows match by index: dateien_LBX shows each
 * entry and the hidden dateienRealName_LBX holds that entry's file names.
 */
#include "gui/admin/settingsFrame.h"

#include "admin/settingsLogic.h"
#include "backup/backupSet.h"
#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "initload/initDaten.h"
#include "initload/initQuelle.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/hintergrundArbeit.h"
#include "gui/ui/htmlHelper.h"
#include "gui/ui/icons.h"
#include "gui/ui/listHelpers.h"
#include "gui/ui/widgetTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QMouseEvent>

#include <memory>

namespace {

// Hands on the entry under every press of the mouse, the second press of a double click
// included (the view reports no "pressed" for that one).
class PressWatcher : public QObject
{
public:
    // The list is the parent, so the watcher is deleted with it. The filter sits on the viewport
    // because an item view receives its mouse events there, not on the list widget itself.
    PressWatcher(QListWidget *list, std::function<void(QListWidgetItem *)> onPress)
        : QObject(list), m_list(list), m_onPress(std::move(onPress))
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    // An event filter runs before the view handles the event, so the callback sees an entry's
    // check state before any toggle by that press. itemAt gives null for a press on empty space.
    // Returning false lets the view handle the press normally.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_onPress(m_list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        return false;
    }

private:
    // Used only to map the press position to the entry under it.
    QListWidget *m_list;
    std::function<void(QListWidgetItem *)> m_onPress;
};

// Shown by save_FTP_BTClick for every channel tag it has no action for: 3, 4, 13 and 14.
const QString nichtVerfuegbar = QStringLiteral("Diese Funktion ist noch nicht verfügbar!");

// Wraps a bold title and an HTML body fragment into one body. Both are read as UTF-8 because the
// literals contain umlauts, and the title may carry its own markup such as <br>.
QString helpPage(const char *title, const char *body)
{
    return QStringLiteral("<body><p class=\"sectionText\"><b>") + QString::fromUtf8(title) +
           QStringLiteral("</b></p><hr>") + QString::fromUtf8(body) + QStringLiteral("</body>");
}

// The help bodies passed to helpPage, one per help panel: general switches, backup, restore, reset
// and initial data.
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
    "<li><b>Mit einer EMail</b> und <b>In Cloud-DB kopieren</b> folgen später.</li></ul>"
    "<p><b>Bestehende Dateien im Verzeichnis werden überschrieben!</b></p>"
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
const char *const helpInit =
    "<p>Hier laden Sie Startdaten: Sprachen, Tool-Typen (Branchen), Einheiten, den Tool-Katalog einer Branche "
    "und Beispieldaten. Ohne Angabe einer Adresse kommen sie aus dem mitgelieferten Datensatz, ohne Internet.</p><ol>"
    "<li><b>Sprache</b>: die Sprachen laden und eine wählen.</li>"
    "<li><b>Verfügbare ToolTypen</b>: die Tool-Typen der Sprache laden und einen wählen.</li>"
    "<li>Weiter zur Dateiliste, die gewünschten Dateien anhaken und <b>Ausgewählte Dateien laden</b>.</li></ol>"
    "<p>Vor dem Laden wird angezeigt, welche Tabellen ersetzt werden und wie viele Zeilen sie heute haben. "
    "Jede Datei wird ganz oder gar nicht geladen.</p>"
    "<p>Ein <b>Firmen Code</b> holt die Daten aus dem Verzeichnis Ihrer Firma auf dem Server. Eine eigene "
    "Server-Adresse (http:// oder https://) tragen Sie unter <b>Adresse der Startdaten</b> ein.</p>";

// The first content of version_HT. Case 5 of downloadMandant_OK replaces it with the fetched text.
const QString versionText = QStringLiteral(
    "<body><h3>Version 1.a</h3><p>Die Versionsinformationen werden beim Hersteller abgerufen.</p>"
    "<p>Drücken Sie <b>Version aktualisieren</b>, um sie anzuzeigen.</p></body>");

// Every help panel starts hidden. frame_Init, showHelp and the help button later hand it to
// layoutHelpPanel together with its content panel.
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

// The accessible name may be empty here; addRow in buildInitBasisPage overwrites it with the row
// caption.
QLineEdit *namedLineEdit(QWidget *parent, const char *name, const QString &accessible)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(accessible);
    return e;
}

// The "tag" property is what the shared click handlers read back to pick an action. This lets one
// handler serve several buttons, so a tag must stay unique among the buttons wired to the same
// handler.
QPushButton *button(QWidget *parent, const char *name, const char *caption, int tag)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("tag", tag);
    b->setAccessibleName(QString::fromUtf8(caption));
    b->setMinimumHeight(36);
    return b;
}

// An availability indicator beside a channel button. It starts at icon 0 with imageIndex 0, and
// setAvailable later switches both together between 0 and 1. NoFocus keeps it out of the tab
// order.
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

// Stacks content above help with equal stretch, so the two split the height whenever both are
// visible.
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

// The directory prompt is kept in the member chooseDirectory and runSet only calls that member. By
// default it is the native directory dialog with this frame as parent.
Tsettings_Frame::Tsettings_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("settings_Frame"));
    chooseDirectory = [this](const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 6);

    // The outer tab widget: "Allgemein" first, then "Datenbank". frame_Init and
    // einstellungs_Hile_BTClick compare its current widget against home_TI.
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
    // With the tab bar hidden, pages are reached only by index. The addTab order below fixes them
    // as 0 menu, 1 save, 2 restore, 3 reset, 4 init and 5 version. This order must match the menu
    // tags 1 to 5 and the page numbers in showHelp and einstellungs_Hile_BTClick.
    DB_Einstellungen_TC->tabBar()->hide();
    DB_Einstellungen_TC->setDocumentMode(true);
    dbl->addWidget(DB_Einstellungen_TC);
    main_TC->addTab(datenbank_TI, fkIcon(13), QStringLiteral("Datenbank"));

    auswahl_TI = buildMenu();
    DB_Einstellungen_TC->addTab(auswahl_TI, QStringLiteral("Auswahl"));

    // Fills the save_* button and indicator members that run later passes to setAvailable, so
    // these builders must finish before run is called.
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

    init_PNL = buildInit();
    init_HT = helpPanel(this, "init_HT", helpPage("Hilfe für<br>Datenbankoperationen", helpInit));
    init_TI = pageWithHelp(DB_Einstellungen_TC, init_PNL, init_HT);
    init_TI->setObjectName(QStringLiteral("init_TI"));
    DB_Einstellungen_TC->addTab(init_TI, QStringLiteral("Initialisieren"));

    // The version page gets a bare widget in place of a help panel. showHelp and the help button
    // ignore page 5.
    version_TI = pageWithHelp(DB_Einstellungen_TC, buildVersion(), new QWidget(this));
    version_TI->setObjectName(QStringLiteral("version_TI"));
    DB_Einstellungen_TC->addTab(version_TI, QStringLiteral("Version"));

    auto *bottom = new QHBoxLayout();
    setting_info_LB = new QLabel(this);
    setting_info_LB->setObjectName(QStringLiteral("setting_info_LB"));
    // Read as the other screens' status lines: a status bar whose name is what it shows.
    setting_info_LB->setProperty("statusLine", true);
    setting_info_LB->setWordWrap(true);
    // The single help button for the whole frame. It opens the help of whichever page is current;
    // Return, through returnPressed, closes it again.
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

// Each switch gets tag 1 to 4 in array order, and its grid row equals its tag, with row 0 holding
// the heading. SettingsLogic::switchValue and setSwitch use these tags, and frame_Init walks the
// switches in the same order, so all three orders must agree.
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
    int tag = 1;
    for (const auto &s : switches) {
        auto *sw = new FkSwitch(allgemein_PNL);
        sw->setObjectName(QString::fromLatin1(s.name));
        sw->setProperty("tag", tag);
        // Captions use a line break for the two-line label. The accessible name gets a space
        // instead, e.g. "Applikation sofort beenden oder Aufforderung".
        sw->setAccessibleName(QString::fromUtf8(s.caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        auto *label = new QLabel(QString::fromUtf8(s.caption), allgemein_PNL);
        label->setBuddy(sw);
        grid->addWidget(sw, tag, 0);
        grid->addWidget(label, tag, 1);
        *s.target = sw;
        // All four switches share one handler, which tells them apart by their tag property.
        connect(sw, &QAbstractButton::toggled, this, [this, sw]() { nonHtmlUser_BTClick(sw); });
        ++tag;
    }
    grid->setColumnStretch(1, 1);
    // After the loop tag is 5, one past the last switch row, so this stretch row pushes the
    // switches to the top.
    grid->setRowStretch(tag, 1);
    allgemein_HT = helpPanel(tab, "allgemein_HT", helpPage("Hilfe für<br>Einstellungen", helpAllgemein));
    tl->addWidget(allgemein_PNL, 1);
    tl->addWidget(allgemein_HT, 1);
    return tab;
}

// The menu page. Each button's tag, 1 to 5, is the DB_Einstellungen_TC index that
// dbFunktions_BTClick switches to.
QWidget *Tsettings_Frame::buildMenu()
{
    auto *page = new QWidget(DB_Einstellungen_TC);
    page->setObjectName(QStringLiteral("auswahl_TI"));
    auto *l = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("<b>Datenbank Funktionen</b>"), page);
    l->addWidget(title);
    dbFunktions_BT = button(page, "dbFunktions_BT", "Sichern", 1);
    CornerButton4 = button(page, "CornerButton4", "Wiederherstellen", 2);
    CornerButton5 = button(page, "CornerButton5", "Löschen", 3);
    CornerButton3 = button(page, "CornerButton3", "App Initialisieren", 4);
    CornerButton6 = button(page, "CornerButton6", "App Version Info", 5);
    // One icon per button, in the same order as the list in the loop below; i walks both.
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

// Builds either the save panel or the restore panel. Save tags are 1 to 4 and restore tags 11 to
// 14: runSet treats a tag below 10 as save, and 1 or 11 as the local file system. The button and
// indicator pointers of each row are stored through the member addresses in the table.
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
        {&save_DB_BT, "save_DB_BT", "In Cloud-DB kopieren", 4, &saveDB_OK_BT, "saveDB_OK_BT", "Cloud DB"},
    };
    const Row restoreRows[] = {
        {&restoreFile_BT, "restoreFile_BT", "Vom lokalen Filesystem", 11, &restoreFile_OK_BT, "restoreFile_OK_BT",
         "Dateisystem"},
        {&restore_FTP_BT, "restore_FTP_BT", "Vom FTP Server", 12, &restoreFTP_OK_BT, "restoreFTP_OK_BT", "FTP"},
        {&restore_Email_BT, "restore_Email_BT", "Aus einer EMail", 13, &restoreEMail_OK_BT, "restoreEMail_OK_BT",
         "EMail"},
        {&restore_DB_BT, "restore_DB_BT", "Von Cloud DB kopieren", 14, &restoreDB_OK_BT, "restoreDB_OK_BT", "Cloud DB"},
    };
    int r = 1;
    // The conditional picks one of the two arrays, and the loop lays out its four rows from grid
    // row 1 down.
    for (const Row &row : save ? saveRows : restoreRows) {
        QPushButton *b = button(panel, row.name, row.caption, row.tag);
        *row.button = b;
        *row.icon = okIcon(panel, row.iconName, row.channel);
        grid->addWidget(b, r, 0);
        grid->addWidget(*row.icon, r, 1);
        // Every channel button goes to save_FTP_BTClick, whatever its name, and that handler
        // dispatches by tag.
        connect(b, &QPushButton::clicked, this, [this, b]() { save_FTP_BTClick(b->property("tag").toInt()); });
        ++r;
    }
    grid->setRowStretch(r, 1);
    l->addLayout(grid);
    auto *html = new FkHtmlPanel(panel);
    html->setObjectName(save ? QStringLiteral("internetZugangSave_HTML") : QStringLiteral("internetZugangRestore_HTML"));
    html->setAccessibleName(save ? QStringLiteral("Speicher- und Zugangsdaten Info")
                                 : QStringLiteral("Speicher- und Zugangsdaten Info"));
    html->setToolTip(html->accessibleName());
    l->addWidget(html, 1);
    (save ? internetZugangSave_HTML : internetZugangRestore_HTML) = html;
    (save ? saveFile_OK_BT : restoreFile_OK_BT)->setEnabled(false);
    return panel;
}

// The reset panel: a warning label above the reset button. The button calls initDB_BTClick
// directly rather than going through a tag dispatch.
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

// Puts the frame into its starting state for a session: menu page, "Allgemein" tab, init page 0,
// and every help panel reset. A null session gives no split mode and all switches off. init_TC
// exists by now because the constructor builds it in buildInit.
void Tsettings_Frame::frame_Init(Tlokal_settings *session)
{
    ls = session;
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
        // tag++ yields 1 to 4 in the same order in which buildAllgemein tagged the switches.
        sw->setChecked(ls && SettingsLogic::switchValue(*ls, tag++));
    }
    // The start folder for the first directory prompt. runSet replaces it with each directory
    // chosen.
    path = QDir::currentPath();
}

// Enables the button and swaps the indicator together. Icon 0 goes with available, icon 1 with
// not, and imageIndex mirrors the icon shown.
void Tsettings_Frame::setAvailable(QAbstractButton *button, QToolButton *icon, bool available)
{
    button->setEnabled(available);
    icon->setIcon(fkIcon(available ? 0 : 1));
    icon->setProperty("imageIndex", available ? 0 : 1);
}

// Refreshes everything that depends on the session's mandant row. SettingsLogic::channels decides
// FTP, cloud DB and e-mail for save and restore alike and supplies the text of both info panels.
// The init fields are then reloaded and the language and tool-type lists emptied, so languages
// must be fetched again after each run.
void Tsettings_Frame::run(Tlokal_settings *session)
{
    ls = session;
    // Cleared so that a flag left set cannot block the next "Alles auswählen" change.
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

    showInitBasis();
    const DbQuery *m = ls ? ls->mandant_QY : nullptr;
    // A row is usable only when the query is open and not past its end. Otherwise the company code
    // stays empty and the index file falls back to "inhalt", the same default that case 3 of
    // downloadMandant_OK uses.
    const bool haveRow = m && m->isActive() && !m->eof();
    hersteller_Code_ED->setText(haveRow ? m->asString(QStringLiteral("firmencode")) : QString());
    const QString initFile = haveRow ? m->asString(QStringLiteral("firmainitfile")) : QString();
    firmainitfile_ED->setText(initFile.isEmpty() ? QStringLiteral("inhalt") : initFile);
    sprachen_CB->clear();
    toolTyp_CB->clear();
    checkInitDownload();
}

// Forwards the text to the session's header callback when one is set. returnPressed passes an
// empty text when going back.
void Tsettings_Frame::header(const QString &text)
{
    if (ls && ls->fakturoHeader)
        ls->fakturoHeader(text);
}

// The tag is the target page index. For example, tag 3 shows page 3, "Löschen", with the header
// headers[2], "Datenbank löschen". Tag 5 instead builds its header from the session version.
// Anything outside 1 to 5 is ignored.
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

// The old value is read before storing, so that a failure can be undone. The revert runs with
// signals blocked; without that, setChecked would emit toggled and re-enter this handler. Turning
// switch 1 off calls setChecked(false) on switch 2 without a blocker, so if switch 2 was on, its
// own toggled signal stores it as off too.
void Tsettings_Frame::nonHtmlUser_BTClick(FkSwitch *sender)
{
    if (!ls)
        return;
    const int tag = sender->property("tag").toInt();
    const bool on = sender->isChecked();
    const bool wasOn = SettingsLogic::switchValue(*ls, tag);
    try {
        SettingsLogic::setSwitch(*ls, tag, on);
    } catch (const AppError &e) {
        const QSignalBlocker quiet(sender);
        sender->setChecked(wasOn);
        ConfirmDialog::message(this, e.message());
        return;
    }
    // Without direct field editing there is nothing to switch to.
    if (tag == 1 && wasOn && !on)
        easyEnter_BT->setChecked(false);
}

// Page numbers are DB_Einstellungen_TC indexes: 1 save, 2 restore, 3 reset and 4 init. Any other
// page has no help panel and is skipped. With help false the call passes true, the value
// frame_Init uses for the starting layout.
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

// The flag tells returnPressed that Return should close help first. On the "Allgemein" tab the
// general help opens. On the menu or version page there is no help, so the flag is cleared again
// and nothing opens.
void Tsettings_Frame::einstellungs_Hile_BTClick()
{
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

// Steps back one level per call and reports whether it handled the key. It closes any help, then
// returns the init stack to page 0, then returns the database stack to the menu. Example on the
// init file page with no help open: the first call shows init page 0, the second clears the header
// and shows the menu, and the third returns false so the caller handles Return.
bool Tsettings_Frame::returnPressed()
{
    if (hilfeOpen) {
        hilfeOpen = false;
        for (int page = 1; page <= 4; ++page)
            showHelp(page, false);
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

// Tags 1 and 2 back up to a directory or to FTP, and tags 11 and 12 restore from them. The e-mail
// and cloud-DB tags only show nichtVerfuegbar.
void Tsettings_Frame::save_FTP_BTClick(int tag)
{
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
    // The range starts at 0 to 1 until the callback sets the real total. Auto-close and auto-reset
    // are off, so the dialog is not hidden or reset when done reaches total and keeps its state
    // until it is destroyed. A run shorter than 300 ms never shows the dialog.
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
    // The returned callback captures this, so it must not be used after the RunProgress is gone;
    // runSet keeps both in one scope. Each call updates the bar and label, e.g. step "kunden" with
    // 3 of 20 gives "kunden\n3 von 20 Dateien". It then processes events so a Cancel click is
    // seen, and returns false once Cancel has been pressed.
    BackupProgress callback()
    {
        return [this](const QString &step, int done, int total) {
            m_dialog.setMaximum(total);
            m_dialog.setValue(done);
            m_dialog.setLabelText(QStringLiteral("%1\n%2 von %3 Dateien").arg(step).arg(done).arg(total));
            QCoreApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }
    // runSet reads this in its error path to choose the cancel wording.
    bool cancelled() const { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

// Reads the five FTP columns from the current row of the mandant query. That query is dereferenced
// without a check, so the session must have one.
FtpAccount ftpAccount(const Tlokal_settings &ls)
{
    const DbQuery *q = ls.mandant_QY;
    auto col = [q](const char *name) { return q->asString(QString::fromLatin1(name)); };
    return FtpAccount::fromMandant(col("FTPHost"), col("FTPUser"), col("FTPPasswort"), col("FTPDirectory"),
                                   col("FTPTransport"));
}

} // namespace

// Backs up or restores over the channel chosen by the tag: below 10 means save, and 1 or 11 means
// a local directory. A local run first asks for a directory starting at path. Cancelling the
// prompt returns an empty string and ends the run with nothing changed; otherwise the choice
// becomes the new path.
void Tsettings_Frame::runSet(int tag)
{
    if (!ls)
        return;
    const bool save = tag < 10;
    const bool local = tag == 1 || tag == 11;
    if (local) {
        const QString dir = chooseDirectory(save ? QStringLiteral("Sicherungsverzeichnis wählen")
                                                 : QStringLiteral("Verzeichnis der Sicherung wählen"),
                                            path);
        if (dir.isEmpty())
            return;
        path = dir;
    }
    // The info line tells what happened, once it has happened.
    setting_info_LB->clear();
    // Taken after path may have changed, in native separators, for use in the messages.
    const QString place = QDir::toNativeSeparators(path);
    // Created before the try block so that its canceled state can still be read in the catch
    // block.
    RunProgress progress(this, save ? QStringLiteral("Datenbank sichern") : QStringLiteral("Datenbank wiederherstellen"));
    BackupSummary summary;
    try {
        // Every channel works on the connection of the session's any_QY query.
        DbConnection &db = *ls->any_QY->connection();
        if (save && local)
            summary = BackupSet::backupToDirectory(db, path, progress.callback());
        else if (save)
            summary = BackupSet::backupToFtp(db, ftpAccount(*ls), progress.callback());
        else if (local)
            summary = BackupSet::restoreFromDirectory(db, path, progress.callback());
        else
            summary = BackupSet::restoreFromFtp(db, ftpAccount(*ls), progress.callback());
    } catch (const AppError &e) {
        QString text = e.message();
        // A cancel is recognised here only when BackupSet ends with an AppError, and the cancel
        // text then replaces that error's message. A cancelled backup says where an earlier
        // complete backup still lies; a cancelled restore says the database is unchanged.
        if (progress.cancelled() && save)
            text = QStringLiteral("Sicherung abgebrochen: sie wird nie wiederhergestellt; eine frühere vollständige "
                                  "Sicherung ") +
                   (local ? QStringLiteral("in ") + place : QStringLiteral("auf dem Server")) +
                   QStringLiteral(" bleibt wiederherstellbar");
        else if (progress.cancelled())
            text = QStringLiteral("Wiederherstellung abgebrochen: die Datenbank ist unverändert");
        setting_info_LB->setText(text);
        ConfirmDialog::message(this, text);
        return;
    }
    // A restore replaced the table contents, so the session's queries are reopened before the
    // success message.
    if (!save)
        refreshSessionQueries();
    setting_info_LB->setText(save ? QStringLiteral("Datenbank Daten gesichert")
                                  : QStringLiteral("Datenbank Daten wiederhergestellt"));
    // Warnings follow after one blank line, one per line. For example, warnings "a" and "b" give
    // "\n\na\nb"; no warnings give an empty text.
    const QString notes = summary.warnings.isEmpty() ? QString() : QStringLiteral("\n\n") + summary.warnings.join(QLatin1Char('\n'));
    if (save)
        ConfirmDialog::message(this, QStringLiteral("Datenbank ") +
                                         (local ? QStringLiteral("als Dateien auf ") + place : QStringLiteral("auf Server")) +
                                         QStringLiteral(" gesichert") + notes);
    else
        ConfirmDialog::message(this, QStringLiteral("Datenbank ") +
                                         (local ? QStringLiteral("aus ") + place : QStringLiteral("aus Server")) +
                                         QStringLiteral(" wiederhergestellt") + notes);
}

// Reopens the session's queries for every backed-up table, then reruns run so that channel state
// and init fields reflect the restored mandant row. It dereferences ls, which its only caller,
// runSet, has already checked.
void Tsettings_Frame::refreshSessionQueries()
{
    for (const QString &table : backupTables())
        InitDaten::refreshQueriesOf(*ls, table);
    run(ls);
}

// Asks for confirmation through the session's task dialog, and only the confirm path resets. The
// reset body runs inside ConfirmDialog::guard.
void Tsettings_Frame::initDB_BTClick()
{
    if (!ls)
        return;
    setting_info_LB->clear();
    ls->TMSFMXTaskDialog1(QStringLiteral("Bestätigen"), QStringLiteral("Datenbank löschen und neu erstellt"), [this]() {
        ConfirmDialog::guard(this, [this]() {
            // An open result keeps SQLite from dropping any table, and the drop errors
            // are not reported: without this the reset would quietly leave every row.
            const bool mandantOpen = ls->mandant_QY->isActive();
            // Every query of the data module is closed except the controlDB query, which stays
            // open.
            for (DbQuery *q : ls->dm.queries())
                if (q != ls->dm.controlDB_QY)
                    q->close();
            // Drops and recreates the tables through the any_QY query, passing the session's user
            // and group.
            resetTables(*ls->any_QY, ls->user, ls->gruppe);
            if (mandantOpen)
                ls->mandant_QY->execute();
            // Refreshes channel state and init fields from the reopened, now reset data.
            run(ls);
            setting_info_LB->setText(QStringLiteral("Tabellen wurden zurückgesetzt"));
            ConfirmDialog::message(this, QStringLiteral("Tabellen wurden zurückgesetzt"));
        });
    });
}

// ---------------------------------------------------------------------------------------
// Initial data and version notes

QWidget *Tsettings_Frame::buildInit()
{
    // The order matters here. init_TC must exist before the two page builders, which parent their
    // pages to it, and connectInit needs the widgets of both pages.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("init_PNL"));
    auto *l = new QVBoxLayout(panel);
    auto *intro = new QLabel(QStringLiteral("Beispieldaten vom HTTP-Server laden.\nBei Bedarf Firmencode eingeben."), panel);
    l->addWidget(intro);
    // Shows the current source of the startup data; showInitBasis fills it.
    internetZugangHTTTP_HTML = new FkHtmlPanel(panel);
    internetZugangHTTTP_HTML->setObjectName(QStringLiteral("internetZugangHTTTP_HTML"));
    internetZugangHTTTP_HTML->setAccessibleName(QStringLiteral("Adresse der Startdaten"));
    internetZugangHTTTP_HTML->setMaximumHeight(70);
    l->addWidget(internetZugangHTTTP_HTML);

    init_TC = new QTabWidget(panel);
    init_TC->setObjectName(QStringLiteral("init_TC"));
    init_TC->tabBar()->hide();
    init_TC->setDocumentMode(true);
    l->addWidget(init_TC, 1);

    buildInitBasisPage();
    buildInitDateienPage();

    initBusy_PB = new QProgressBar(panel);
    initBusy_PB->setObjectName(QStringLiteral("initBusy_PB"));
    // A 0 to 0 range makes the bar an endless busy indicator. initFetch shows it while a fetch
    // runs.
    initBusy_PB->setRange(0, 0);
    initBusy_PB->setTextVisible(false);
    initBusy_PB->setAccessibleName(QStringLiteral("Daten werden geholt"));
    initBusy_PB->hide();
    l->addWidget(initBusy_PB);

    connectInit();
    return panel;
}

// Page 0: where from, language and tool type.
void Tsettings_Frame::buildInitBasisPage()
{
    // row is shared by reference with the addRow lambda, so rows are laid out in the order of the
    // calls below.
    initBaseInfo_TI = new QWidget(init_TC);
    initBaseInfo_TI->setObjectName(QStringLiteral("initBaseInfo_TI"));
    auto *g = new QGridLayout(initBaseInfo_TI);
    int row = 0;
    initDatenBasis_ED = namedLineEdit(initBaseInfo_TI, "initDatenBasis_ED", QStringLiteral("Adresse der Startdaten"));
    initDatenBasis_ED->setPlaceholderText(QStringLiteral("https://server/fakturo/ (leer: mitgelieferte Daten)"));
    // Both buttons are wired straight to their handlers, so their tag is not used for dispatch.
    initDatenBasis_BT = button(initBaseInfo_TI, "initDatenBasis_BT", "Adresse übernehmen", 0);
    initDatenIntern_BT = button(initBaseInfo_TI, "initDatenIntern_BT", "Mitgelieferte Daten", 0);
    auto *basisRow = new QHBoxLayout();
    basisRow->addWidget(initDatenBasis_ED, 1);
    basisRow->addWidget(initDatenBasis_BT);
    basisRow->addWidget(initDatenIntern_BT);
    g->addWidget(new QLabel(QStringLiteral("Adresse der Startdaten"), initBaseInfo_TI), row, 0);
    g->addLayout(basisRow, row++, 1, 1, 2);

    // The field spans two columns, or one column plus the side widget in column 2. The caption
    // also becomes the field's accessible name, replacing whatever namedLineEdit set.
    auto addRow = [&](const QString &caption, QWidget *field, QWidget *side = nullptr) {
        auto *label = new QLabel(caption, initBaseInfo_TI);
        label->setBuddy(field);
        field->setAccessibleName(caption);
        g->addWidget(label, row, 0);
        g->addWidget(field, row, 1, 1, side ? 1 : 2);
        if (side)
            g->addWidget(side, row, 2);
        ++row;
    };
    auto combo = [&](const char *name) {
        auto *c = new QComboBox(initBaseInfo_TI);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    hersteller_Code_ED = namedLineEdit(initBaseInfo_TI, "hersteller_Code_ED", QString());
    hersteller_Code_ED->setPlaceholderText(QStringLiteral("Hersteller Code (!.$)"));
    addRow(QStringLiteral("Firmen Code"), hersteller_Code_ED);
    firmainitfile_ED = namedLineEdit(initBaseInfo_TI, "firmainitfile_ED", QString());
    firmainitfile_ED->setPlaceholderText(QStringLiteral("Hersteller Code (!.$)"));
    addRow(QStringLiteral("Firmen Initialisierungsfile"), firmainitfile_ED);
    sprachen_CB = combo("sprachen_CB");
    // Tags 1 and 2 select the language case and the tool-type case in downloadMandant_OK.
    downloadMandant_OK_BT = button(initBaseInfo_TI, "downloadMandant_OK_BT", "Sprachen laden", 1);
    addRow(QStringLiteral("Sprache"), sprachen_CB, downloadMandant_OK_BT);
    toolTyp_CB = combo("toolTyp_CB");
    toolTypReload_BT = button(initBaseInfo_TI, "toolTypReload_BT", "ToolTypen laden", 2);
    addRow(QStringLiteral("Verfügbare ToolTypen"), toolTyp_CB, toolTypReload_BT);
    for (QPushButton *b : {downloadMandant_OK_BT, toolTypReload_BT})
        b->setIcon(fkIcon(17));

    // The tag of this button and of initdbInfo_BTz is the init_TC page each one opens: 1 for the
    // files, 0 for going back.
    initdbInfo_BTv = button(initBaseInfo_TI, "initdbInfo_BTv", "Weiter zu den Dateien", 1);
    g->addWidget(initdbInfo_BTv, row++, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(row, 1);
    init_TC->addTab(initBaseInfo_TI, QStringLiteral("Basis"));
}

// Page 1: the loadable files.
void Tsettings_Frame::buildInitDateienPage()
{
    initDBInfo_TI = new QWidget(init_TC);
    initDBInfo_TI->setObjectName(QStringLiteral("initDBInfo_TI"));
    auto *fl = new QVBoxLayout(initDBInfo_TI);
    auto *head = new QHBoxLayout();
    initdbInfo_BTz = button(initDBInfo_TI, "initdbInfo_BTz", "Zurück", 0);
    head->addWidget(initdbInfo_BTz);
    head->addWidget(new QLabel(QStringLiteral("<b>Verfügbare Init Dateien</b>"), initDBInfo_TI), 1);
    // Tag 3 selects the file-list case in downloadMandant_OK.
    controllDatasetsDOwnload_BT = button(initDBInfo_TI, "controllDatasetsDOwnload_BT", "Liste laden", 3);
    controllDatasetsDOwnload_BT->setIcon(fkIcon(17));
    head->addWidget(controllDatasetsDOwnload_BT);
    fl->addLayout(head);
    initGewaehlt_LB = new QLabel(initDBInfo_TI);
    initGewaehlt_LB->setObjectName(QStringLiteral("initGewaehlt_LB"));
    fl->addWidget(initGewaehlt_LB);
    dateien_LBX = new QListWidget(initDBInfo_TI);
    dateien_LBX->setObjectName(QStringLiteral("dateien_LBX"));
    dateien_LBX->setAccessibleName(QStringLiteral("Verfügbare Init Dateien"));
    fl->addWidget(dateien_LBX, 1);
    // Never shown. Row i holds the file names behind row i of dateien_LBX. Both lists are cleared
    // together and filled in the same loop, so their indexes stay aligned.
    dateienRealName_LBX = new QListWidget(initDBInfo_TI);
    dateienRealName_LBX->setObjectName(QStringLiteral("dateienRealName_LBX"));
    dateienRealName_LBX->hide();
    alleAuswaehlen_CHKB = new QCheckBox(QStringLiteral("Alles auswählen"), initDBInfo_TI);
    alleAuswaehlen_CHKB->setObjectName(QStringLiteral("alleAuswaehlen_CHKB"));
    // Tag 4 is not used; the button is wired directly to downloadMandant_BTClick.
    downloadMandant_BT = button(initDBInfo_TI, "downloadMandant_BT", "Ausgewählte Dateien laden", 4);
    downloadMandant_BT->setIcon(fkIcon(17));
    // Stays disabled until dateien_LBXChangeCheck finds a checked entry.
    downloadMandant_BT->setEnabled(false);
    auto *foot = new QHBoxLayout();
    foot->addWidget(alleAuswaehlen_CHKB);
    foot->addStretch(1);
    foot->addWidget(downloadMandant_BT);
    fl->addLayout(foot);
    init_TC->addTab(initDBInfo_TI, QStringLiteral("Dateien"));
}

void Tsettings_Frame::connectInit()
{
    // These three buttons share one handler that dispatches on tag 1, 2 or 3. buildVersion wires
    // CornerButton2, tag 5, to the same handler.
    for (QPushButton *b : {downloadMandant_OK_BT, toolTypReload_BT, controllDatasetsDOwnload_BT})
        connect(b, &QPushButton::clicked, this, [this, b]() { downloadMandant_OK_BTClick(b); });
    for (QPushButton *b : {initdbInfo_BTv, initdbInfo_BTz})
        connect(b, &QPushButton::clicked, this, [this, b]() { init_TC->setCurrentIndex(b->property("tag").toInt()); });
    connect(downloadMandant_BT, &QPushButton::clicked, this, [this]() { downloadMandant_BTClick(); });
    connect(initDatenBasis_BT, &QPushButton::clicked, this, [this]() { initDatenBasis_BTClick(); });
    connect(initDatenIntern_BT, &QPushButton::clicked, this, [this]() { initDatenIntern_BTClick(); });
    // Tool types belong to the language they were loaded for.
    connect(sprachen_CB, &QComboBox::activated, this, [this]() {
        // Emptying the tool types also lets checkInitDownload clear the file list and hide the
        // navigation.
        toolTyp_CB->clear();
        checkInitDownload();
    });
    // This signal also fires when the combo is filled or cleared, so the view follows every change
    // of the tool-type list.
    connect(toolTyp_CB, &QComboBox::currentIndexChanged, this, [this]() { checkInitDownload(); });
    // A click on the check box itself has toggled it already; a click elsewhere on the
    // entry toggles it here, so each click toggles exactly once.
    new PressWatcher(dateien_LBX, [this](QListWidgetItem *item) {
        // Recorded before the view acts on the press, so m_pressedState is the state before any
        // toggle by the check box.
        m_pressedEntry = item;
        m_pressedState = item ? item->checkState() : Qt::Unchecked;
    });
    connect(dateien_LBX, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // A changed state means the press hit the check box and the view has toggled it already,
        // so only the highlight is removed. For example, a press on the text of an unchecked entry
        // still reads Unchecked at the click, so dateien_LBXItemClick checks it. A press on its
        // box reads Checked, so nothing is toggled a second time.
        if (item && item == m_pressedEntry && item->checkState() != m_pressedState) {
            dateien_LBX->clearSelection();
        } else {
            dateien_LBXItemClick(item);
        }
        // Cleared so that the next click is judged only by its own press.
        m_pressedEntry = nullptr;
    });
    // Enter toggles; a double click is two clicks, each toggling already.
    connect(dateien_LBX, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Activation while a mouse button is down is left to the click handler, so only activation
        // without a pressed button toggles here.
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            dateien_LBXItemClick(item);
    });
    // Any check-state change re-evaluates the load button. Where this signal is blocked, during
    // list filling and "Alles auswählen", the check is called explicitly.
    connect(dateien_LBX, &QListWidget::itemChanged, this, [this]() { dateien_LBXChangeCheck(); });
    connect(alleAuswaehlen_CHKB, &QCheckBox::stateChanged, this, [this]() { alleAuswaehlen_CHKBChange(); });
}

// Tag 5 selects the version case of downloadMandant_OK. The button lies outside init_PNL, so
// initFetch disables it separately.
QWidget *Tsettings_Frame::buildVersion()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("version_PNL"));
    auto *l = new QVBoxLayout(panel);
    CornerButton2 = button(panel, "CornerButton2", "Version aktualisieren", 5);
    CornerButton2->setIcon(fkIcon(17));
    version_HT = new FkHtmlPanel(panel);
    version_HT->setObjectName(QStringLiteral("version_HT"));
    version_HT->setAccessibleName(QStringLiteral("Versionsinformationen"));
    // Fetched text is shown, never followed or run: links do not open.
    version_HT->setOpenLinks(false);
    version_HT->setOpenExternalLinks(false);
    version_HT->setPanelHtml(versionText);
    l->addWidget(CornerButton2);
    l->addWidget(version_HT, 1);
    connect(CornerButton2, &QPushButton::clicked, this, [this]() { downloadMandant_OK_BTClick(CornerButton2); });
    return panel;
}

// Reads the saved source from the control database. The bundled source, InitQuelle::intern, is
// shown as a fixed text with an empty edit field. Any other address is HTML-escaped for the panel,
// so characters such as < show literally, and it is put unescaped into the edit field.
void Tsettings_Frame::showInitBasis()
{
    httpHost = InitDaten::basis(ls ? ls->controlDB : nullptr);
    const bool intern = httpHost == InitQuelle::intern;
    const QString shown = intern ? QStringLiteral("Mitgelieferte Startdaten (ohne Internet)") : httpHost.toHtmlEscaped();
    internetZugangHTTTP_HTML->setPanelHtml(QStringLiteral("<body><p><u>HTTP Request</u><br>") + shown +
                                           QStringLiteral("<hr></p></body>"));
    initDatenBasis_ED->setText(intern ? QString() : httpHost);
}

// Needs a control database. It stores the edit text as the new source and redisplays it. An empty
// text is what initDatenIntern_BTClick stores for the bundled data.
void Tsettings_Frame::initDatenBasis_BTClick()
{
    if (!ls || !ls->controlDB)
        return;
    ConfirmDialog::guard(this, [this]() {
        InitDaten::setBasis(*ls->controlDB, initDatenBasis_ED->text());
        showInitBasis();
        setting_info_LB->setText(QStringLiteral("Adresse der Startdaten gespeichert"));
    });
}

void Tsettings_Frame::initDatenIntern_BTClick()
{
    initDatenBasis_ED->clear();
    initDatenBasis_BTClick();
}

// Locks the init panel and the version button and sets m_initBusy, which the download handlers
// check before starting another fetch. fetch is handed to imHintergrund; the completion callback
// unlocks the UI again. An error text is shown and ends the sequence. Otherwise done runs under
// ConfirmDialog::guard, and if guard reports false, checkInitDownload brings the init view back
// into a consistent state.
void Tsettings_Frame::initFetch(const QString &was, std::function<void()> fetch, std::function<void()> done)
{
    m_initBusy = true;
    init_PNL->setEnabled(false);
    CornerButton2->setEnabled(false);
    initBusy_PB->show();
    setting_info_LB->setText(was + QStringLiteral(" werden geholt …"));
    imHintergrund(this, std::move(fetch), [this, done = std::move(done)](const QString &fehler) {
        m_initBusy = false;
        init_PNL->setEnabled(true);
        CornerButton2->setEnabled(true);
        initBusy_PB->hide();
        if (!fehler.isEmpty()) {
            setting_info_LB->setText(fehler);
            ConfirmDialog::message(this, fehler);
            return;
        }
        setting_info_LB->clear();
        if (!ConfirmDialog::guard(this, done))
            checkInitDownload();
    });
}

// Reads the saved source again on each call and combines it with the company code from the edit
// field. On an AppError the message goes to the info line and a dialog, and false stops the
// caller. ls must be non-null.
bool Tsettings_Frame::initBasis(QString &basis)
{
    try {
        httpHost = InitDaten::basis(ls->controlDB);
        basis = InitQuelle::mitFirmenCode(httpHost, hersteller_Code_ED->text());
        return true;
    } catch (const AppError &e) {
        setting_info_LB->setText(e.message());
        ConfirmDialog::message(this, e.message());
        return false;
    }
}

void Tsettings_Frame::downloadMandant_OK_BTClick(QAbstractButton *sender)
{
    downloadMandant_OK(sender->property("tag").toInt());
}

// Every case first needs initBasis to succeed, the version case included. The fetch closures
// receive only values and shared pointers, never widgets or this. datei and text are shared
// between fetch and done: fetch writes them and done reads them, and both closures keep them
// alive.
void Tsettings_Frame::downloadMandant_OK(int tag)
{
    if (!ls || m_initBusy)
        return;
    setting_info_LB->clear();
    QString basis;
    if (!initBasis(basis))
        return;
    auto datei = std::make_shared<InitDatei>();
    auto text = std::make_shared<QString>();
    switch (tag) {
    case 1:
        initFetch(QStringLiteral("Sprachen"),
                  [basis, datei]() { *datei = InitDaten::holeDatei(basis, QStringLiteral("sprachen.txt"), QStringLiteral("sprachen")); },
                  [this, datei]() {
                      InitDaten::loadDataFile(*ls, *datei);
                      // Languages come from the session's language query after the fetched file is
                      // loaded into it.
                      fillCombo(sprachen_CB, *ls->sprachen_QY, QStringLiteral("sprache"), 0);
                      // Tool types belong to a language, so newly loaded languages make the old
                      // list void.
                      toolTyp_CB->clear();
                      checkInitDownload();
                      setting_info_LB->setText(QStringLiteral("Sprachdateien geladen"));
                  });
        return;
    case 2: {
        // The language is read here, before the fetch, because the fetch closure gets values, not
        // widgets.
        const QString sprache = comboText(sprachen_CB);
        initFetch(QStringLiteral("ToolTypen"),
                  [basis, sprache, datei]() {
                      *datei = InitDaten::holeDatei(basis, sprache + QStringLiteral("/toolTypen.txt"),
                                                    QStringLiteral("toolsTypen"));
                  },
                  [this, datei]() {
                      InitDaten::loadDataFile(*ls, *datei);
                      fillCombo(toolTyp_CB, *ls->toolsTypen_QY, QStringLiteral("tooltyp"), 0);
                      checkInitDownload();
                      setting_info_LB->setText(QStringLiteral("ToolTypen Files geladen"));
                  });
        return;
    }
    case 3: {
        // The old list is emptied and the load button disabled before the fetch starts, so entries
        // from an earlier list cannot be loaded meanwhile.
        dateien_LBX->clear();
        dateienRealName_LBX->clear();
        dateien_LBXChangeCheck();
        // Trimmed, with "inhalt" when blank; for example "  firma1 " gives "firma1".
        const QString indexFile = firmainitfile_ED->text().trimmed().isEmpty() ? QStringLiteral("inhalt")
                                                                               : firmainitfile_ED->text().trimmed();
        initFetch(QStringLiteral("Init Dateien"), [basis, indexFile, text]() { *text = InitDaten::holeIndex(basis, indexFile); },
                  [this, text]() {
                      const QVector<InitEintrag> entries =
                          InitDaten::dateiListe(*text, comboText(sprachen_CB), comboText(toolTyp_CB));
                      // Without the blocker, each setCheckState would emit itemChanged; the check
                      // runs once after the loop instead.
                      const QSignalBlocker block(dateien_LBX);
                      for (const InitEintrag &e : entries) {
                          auto *item = new QListWidgetItem(e.text, dateien_LBX);
                          // Checkable, so that the space key and a screen reader can toggle it.
                          item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                          item->setCheckState(Qt::Unchecked);
                          // Adds the file names of this entry at the same row index in the hidden
                          // list.
                          dateienRealName_LBX->addItem(e.dateien);
                      }
                      checkInitDownload();
                      dateien_LBXChangeCheck();
                      setting_info_LB->setText(QStringLiteral("Initial File geladen"));
                  });
        return;
    }
    case 5: {
        const QString version = ls->version;
        initFetch(QStringLiteral("Versionsinformationen"),
                  [host = httpHost, version, text]() { *text = receiveWithHTTP(host + version + QStringLiteral(".txt")); },
                  [this, version, text]() {
                      // Shown as rich text only: a script in it is not run.
                      version_HT->setPanelHtml(*text);
                      checkInitDownload();
                      setting_info_LB->setText(QStringLiteral("Version ") + version + QStringLiteral(" Files geladen"));
                  });
        return;
    }
    default: return;
    }
}

// Collects the checked rows. Each visible entry can stand for several files, which dateienVon
// splits out of its hidden row; entries records the row indexes so that loadFiles can map the
// files back. With nothing checked it reports "0 Tabelle(n) geladen" and fetches nothing.
void Tsettings_Frame::downloadMandant_BTClick()
{
    if (!ls || m_initBusy)
        return;
    QStringList files;
    QVector<int> entries;
    for (int i = 0; i < dateien_LBX->count(); ++i) {
        if (dateien_LBX->item(i)->checkState() != Qt::Checked)
            continue;
        entries << i;
        files << InitDaten::dateienVon(dateienRealName_LBX->item(i)->text());
    }
    if (files.isEmpty()) {
        const QString none = QStringLiteral("0 Tabelle(n) geladen");
        setting_info_LB->setText(none);
        ConfirmDialog::message(this, none);
        return;
    }
    QString basis;
    if (!initBasis(basis))
        return;
    // Every file is fetched and checked before the question, so that it can name what
    // will be replaced and a bad file changes nothing.
    auto fetched = std::make_shared<QVector<InitDatei>>();
    // After the fetch, aenderungen lists the tables about to be replaced for the confirmation
    // text. Only the confirm path loads the files.
    initFetch(QStringLiteral("Dateien"), [basis, files, fetched]() { *fetched = InitDaten::holeDateien(basis, files); },
              [this, fetched, entries]() {
                  const QStringList changes = InitDaten::aenderungen(*ls->any_QY, *fetched, ls->user);
                  ls->TMSFMXTaskDialog1(QStringLiteral("Aktion bestätigen"),
                                        QStringLiteral("Die Daten der ausgewählten Datenbanken werden geändert!\n") +
                                            changes.join(QLatin1Char('\n')),
                                        [this, fetched, entries]() { loadFiles(*fetched, entries); });
              });
}

// files is flat, in entry order, each entry's files in a row. For example, rows 0 and 2 with two
// files and one file use files[0] and files[1] for row 0 and files[2] for row 2. An AppError stops
// the loop: the failing entry stays checked, and earlier entries are unchecked. count counts each
// file loaded, including any loaded before the error within the failing entry.
void Tsettings_Frame::loadFiles(const QVector<InitDatei> &files, const QVector<int> &entries)
{
    int count = 0;
    QString error;
    int file = 0;
    for (int entry : entries) {
        // The file count is taken again from the hidden row. It must equal what dateienVon
        // produced when the files were collected, or file would point at the wrong fetched file.
        const int n = InitDaten::dateienVon(dateienRealName_LBX->item(entry)->text()).size();
        try {
            for (int k = 0; k < n; ++k, ++file) {
                InitDaten::loadDataFile(*ls, files[file]);
                ++count;
            }
        } catch (const AppError &e) {
            error = e.message();
            break;
        }
        dateien_LBX->item(entry)->setCheckState(Qt::Unchecked);
    }
    const QString result = QString::number(count) + QStringLiteral(" Tabelle(n) geladen");
    // An error is shown above the count, e.g. "<message>\n2 Tabelle(n) geladen".
    const QString text = error.isEmpty() ? result : error + QLatin1Char('\n') + result;
    setting_info_LB->setText(text);
    ConfirmDialog::message(this, text);
}

// Sets one of three states. With no language, everything downstream is cleared and the navigation
// and tool-type reload are hidden. With a language and a tool type, the navigation shows and the
// label names both. With a language only, the file list is cleared and only the reload shows. The
// load button is rechecked in every case.
void Tsettings_Frame::checkInitDownload()
{
    if (sprachen_CB->count() == 0 || sprachen_CB->currentIndex() < 0) {
        // Clearing a non-empty toolTyp_CB re-enters this method through currentIndexChanged. The
        // nested call finds the same state, with the combo already empty, and ends.
        toolTyp_CB->clear();
        dateien_LBX->clear();
        dateienRealName_LBX->clear();
        initdbInfo_BTv->hide();
        initdbInfo_BTz->hide();
        toolTypReload_BT->hide();
    } else if (toolTyp_CB->count() > 0 && toolTyp_CB->currentIndex() >= 0) {
        initdbInfo_BTv->show();
        initdbInfo_BTz->show();
        toolTypReload_BT->show();
        initGewaehlt_LB->setText(QStringLiteral("Sprache=") + comboText(sprachen_CB) + QStringLiteral(", ToolTyp=") +
                                 comboText(toolTyp_CB));
    } else {
        dateien_LBX->clear();
        dateienRealName_LBX->clear();
        initdbInfo_BTv->hide();
        initdbInfo_BTz->hide();
        toolTypReload_BT->show();
    }
    dateien_LBXChangeCheck();
}

// A null item, from a click on empty space, is ignored. The toggle changes the check state, so
// itemChanged updates the load button.
void Tsettings_Frame::dateien_LBXItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // No highlight, but the keyboard keeps its place in the list.
    dateien_LBX->clearSelection();
}

// Stops at the first checked entry; an empty list disables the button.
void Tsettings_Frame::dateien_LBXChangeCheck()
{
    bool any = false;
    for (int i = 0; i < dateien_LBX->count() && !any; ++i)
        any = dateien_LBX->item(i)->checkState() == Qt::Checked;
    downloadMandant_BT->setEnabled(any);
}

// isOnEdit stops this handler from re-entering itself. When the box is on, only the entries that
// gehoertZurSprache assigns to the current language are checked, judged against the full list of
// languages; every other entry is unchecked. When the box is off, every entry is unchecked.
// Signals are blocked during the loop, so the load button is checked once at the end.
void Tsettings_Frame::alleAuswaehlen_CHKBChange()
{
    if (isOnEdit)
        return;
    isOnEdit = true;
    const bool all = alleAuswaehlen_CHKB->isChecked();
    // The sample companies of the other languages would each replace the one before.
    const QString sprache = comboText(sprachen_CB);
    QStringList sprachen;
    for (int i = 0; i < sprachen_CB->count(); ++i)
        sprachen << sprachen_CB->itemText(i);
    {
        const QSignalBlocker block(dateien_LBX);
        for (int i = 0; i < dateien_LBX->count(); ++i) {
            // Pairs the visible text with the hidden file names of the same row.
            const InitEintrag eintrag{dateien_LBX->item(i)->text(), dateienRealName_LBX->item(i)->text()};
            const bool take = all && InitDaten::gehoertZurSprache(eintrag, sprache, sprachen);
            dateien_LBX->item(i)->setCheckState(take ? Qt::Checked : Qt::Unchecked);
        }
        dateien_LBX->clearSelection();
    }
    dateien_LBXChangeCheck();
    setting_info_LB->setText(QStringLiteral(";"));
    isOnEdit = false;
}
