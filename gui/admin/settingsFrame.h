#pragma once

#include "gui/ui/fkScreen.h"

#include <QFrame>
#include <QString>
#include <QVector>

#include <functional>

class FkHtmlPanel;
struct InitDatei;
class FkSwitch;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

// The settings screen: the per-installation switches and the database functions
// (backup, restore, reset, initial data, version notes). Backup and restore run through
// BackupSet with a progress dialog that can cancel; what they decide lives there and in
// SettingsLogic. Initial data are fetched on a worker thread and loaded by InitDaten.
class Tsettings_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit Tsettings_Frame(QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override;
    void run(Tlokal_settings *ls) override;
    bool returnPressed() override;

    void dbFunktions_BTClick(int tag);
    void save_FTP_BTClick(int tag);
    void nonHtmlUser_BTClick(FkSwitch *sender);
    void einstellungs_Hile_BTClick();
    void initDB_BTClick();

    // The initial data page (fetching runs on a worker thread, loading on this one).
    void downloadMandant_OK(int tag);
    void downloadMandant_OK_BTClick(QAbstractButton *sender);
    void downloadMandant_BTClick();
    void checkInitDownload();
    void dateien_LBXItemClick(QListWidgetItem *item);
    void dateien_LBXChangeCheck();
    void alleAuswaehlen_CHKBChange();
    void initDatenBasis_BTClick();
    void initDatenIntern_BTClick();
    // True while a file is being fetched.
    bool initBusy() const { return m_initBusy; }
    QString httpHost;

    // The directory chooser; tests put their own in its place (empty: cancelled).
    std::function<QString(const QString &title, const QString &start)> chooseDirectory;
    QString path;
    bool hilfeOpen = false;
    bool isOnEdit = false;
    QListWidgetItem *m_pressedEntry = nullptr;
    Qt::CheckState m_pressedState = Qt::Unchecked;

    QTabWidget *main_TC;
    QWidget *home_TI;
    QWidget *datenbank_TI;
    QWidget *allgemein_PNL;
    FkHtmlPanel *allgemein_HT;
    QTabWidget *DB_Einstellungen_TC;
    QWidget *auswahl_TI;
    QWidget *Save;
    QWidget *save_PNL;
    FkHtmlPanel *save_HT;
    QWidget *Restore;
    QWidget *restore_PNL;
    FkHtmlPanel *restore_HT;
    QWidget *DB_Init_TI;
    QWidget *delete_PNL;
    FkHtmlPanel *delete_HT;
    QWidget *init_TI;
    QWidget *init_PNL;
    FkHtmlPanel *init_HT;
    QTabWidget *init_TC;
    QWidget *version_TI;
    FkHtmlPanel *version_HT;
    QLabel *setting_info_LB;
    QPushButton *einstellungs_Hile_BT;

    FkSwitch *nonHtmlUser_BT;
    FkSwitch *easyEnter_BT;
    FkSwitch *helpSplit_BT;
    FkSwitch *closeQuestion_BT;

    QPushButton *dbFunktions_BT;
    QPushButton *CornerButton4;
    QPushButton *CornerButton5;
    QPushButton *CornerButton3;
    QPushButton *CornerButton6;

    QPushButton *saveFile_BT;
    QPushButton *save_FTP_BT;
    QPushButton *save_EMail_BT;
    QPushButton *save_DB_BT;
    QPushButton *restoreFile_BT;
    QPushButton *restore_FTP_BT;
    QPushButton *restore_Email_BT;
    QPushButton *restore_DB_BT;
    QToolButton *saveFile_OK_BT;
    QToolButton *restoreFile_OK_BT;
    QToolButton *saveFTP_OK_BT;
    QToolButton *restoreFTP_OK_BT;
    QToolButton *saveEMail_OK_BT;
    QToolButton *restoreEMail_OK_BT;
    QToolButton *saveDB_OK_BT;
    QToolButton *restoreDB_OK_BT;
    FkHtmlPanel *internetZugangSave_HTML;
    FkHtmlPanel *internetZugangRestore_HTML;
    QPushButton *initDB_BT;

    QWidget *initBaseInfo_TI;
    QWidget *initDBInfo_TI;
    FkHtmlPanel *internetZugangHTTTP_HTML;
    QLineEdit *initDatenBasis_ED;
    QPushButton *initDatenBasis_BT;
    QPushButton *initDatenIntern_BT;
    QLineEdit *hersteller_Code_ED;
    QLineEdit *firmainitfile_ED;
    QComboBox *sprachen_CB;
    QPushButton *downloadMandant_OK_BT;
    QComboBox *toolTyp_CB;
    QPushButton *toolTypReload_BT;
    QPushButton *initdbInfo_BTv;
    QPushButton *initdbInfo_BTz;
    QPushButton *controllDatasetsDOwnload_BT;
    QListWidget *dateien_LBX;
    QListWidget *dateienRealName_LBX;
    QCheckBox *alleAuswaehlen_CHKB;
    QPushButton *downloadMandant_BT;
    QLabel *initGewaehlt_LB;
    QProgressBar *initBusy_PB;
    QPushButton *CornerButton2;

private:
    QWidget *buildAllgemein();
    QWidget *buildMenu();
    QWidget *buildChannels(bool save);
    QWidget *buildReset();
    void showHelp(int page, bool help);
    void setAvailable(QAbstractButton *button, QToolButton *icon, bool available);
    // Backup (tag 1 directory, 2 FTP) or restore (11, 12) with its progress and messages.
    void runSet(int tag);
    void refreshSessionQueries();
    void header(const QString &text);
    QWidget *buildInit();
    // The parts of the initial data panel, in the order buildInit calls them.
    void buildInitBasisPage();
    void buildInitDateienPage();
    void connectInit();
    QWidget *buildVersion();
    void showInitBasis();
    // Runs fetch on a worker thread with the busy indicator, then done on this thread
    // (inside the error guard); an error of either reaches the info line and a message.
    void initFetch(const QString &was, std::function<void()> fetch, std::function<void()> done);
    void loadFiles(const QVector<InitDatei> &files, const QVector<int> &entries);
    // The base address with the company code; false after showing why there is none.
    bool initBasis(QString &basis);
    bool m_initBusy = false;

    Tlokal_settings *ls = nullptr;
};
