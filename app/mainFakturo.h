#pragma once

#include "gui/ui/fkScreenId.h"
#include "data/lokalSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <set>

class DbConnection;
class DbQuery;
class FkScreen;
class FkStringList;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Tdm;
class TeditPart_Frame;
class TloginPage;
class TmainMenu;
class TmyControl;
struct LocalFileCheck;

// The main window: toolbar, one stacked page per screen, start-up with the choice of
// the database, navigation, the back button and the single-field edit round trip.
class Tfakturo : public QMainWindow
{
    Q_OBJECT
public:
    // Runs the whole start-up on the data module (its SQLite file is the local database).
    explicit Tfakturo(Tdm &dm, QWidget *parent = nullptr);
    ~Tfakturo() override;

    Tlokal_settings &lokal_Settings() { return *m_ls; }
    TmyControl &controlDB() { return *m_control; }
    Tdm &dm() { return m_dm; }

    // Start-up, database choice and login.
    void set_DBClout_Lokal();
    void database_LokalCloud_BTClick();
    void login_BTClick();
    void passwortAnzeigen_BTClick(QObject *sender);

    // Navigation.
    void Kunden_BTClick(QObject *button);
    void showMenuEntry(int tag);
    void settings_BTClick();
    // Name, version and purpose of the program.
    void showAbout();
    void zurueck_BTClick();
    bool returnPressed();
    void fakturoHaeder(const QString &text);
    void fakturoReturn(const QString &message);

    // The edit round trip (the session's editCall / editCallSQL).
    void editAufruf(const QString &wasEdit, QObject *obj, TeditPartCallBack antwort, int feldID,
                    const QString &titel1, const QString &titel2);
    void editAufrufSQL(DbQuery *qy, const QString &feldName, const QString &wasEdit, QObject *obj,
                       TeditPartCallBack antwort, int feldID, const QString &titel1, const QString &titel2);
    void editCallBack(QObject *obj, int feldID, TCallTyp aufrufObject);

    // The screen on a tab, built on its first use; replacing one hands the new widget (a
    // QWidget that derives from FkScreen) to the tab, which owns it.
    QWidget *screen(FkScreenId id);
    FkScreen *screenInterface(FkScreenId id);
    // The screen if it was built already (or set), else nullptr; builds nothing.
    QWidget *builtScreen(FkScreenId id) const;
    void setScreen(FkScreenId id, QWidget *screenWidget);
    QWidget *tab(FkScreenId id) const;

    // True once the program has been asked to end (back on the main menu).
    bool programEnded() const { return m_ended; }
    // Index of the picture on the database button: 14 local, 13 cloud.
    int databaseImageIndex() const;
    // The stored choice is the cloud, but its server could not be reached at the last
    // database choice: the window works locally and says so.
    bool cloudUnreachable() const { return m_cloudUnreachable; }

    QPushButton *zurueck_BT;
    QPushButton *database_LokalCloud_BT;
    QLabel *status_LB;
    QPushButton *settings_BT;
    QPushButton *ueber_BT;
    QStackedWidget *main_TC;

    TmainMenu *mainMenu;
    QWidget *funktions_TI;
    QWidget *kunden_TI;
    QWidget *tools_TI;
    QWidget *benutzerVerwaltung_TI;
    QWidget *auftrag_TI;
    QWidget *auftragItems_TI;
    QWidget *mandant_TI;
    QWidget *settings_TI;
    QWidget *zahlungen_TI;
    QWidget *uebersicht_TI;
    QWidget *edit_TI;
    // Built when first needed (nullptr before): each costs the start its widgets and fonts.
    TloginPage *loggin_TI = nullptr;
    TloginPage *loginPage();

    QLabel *anzeige1_LB;
    QLabel *anzeige2_LB;
    TeditPart_Frame *editPart_Frame = nullptr;
    TeditPart_Frame *editPart();

    QWidget *editReturn_TI() const { return m_editReturn_TI; }
    FkStringList *strList() const { return m_strList; }

private:
    void FormCreate();
    void FormDestroy();
    void buildWindow();
    QWidget *addTab(const QString &name);
    QPushButton *toolButton(const QString &name, int image, const QString &text);
    void showTab(QWidget *tab);
    void selectMandant();
    bool mandantHasRow() const;
    void endProgram();
    void guarded(const std::function<void()> &fn);
    void localFileUnusable(const LocalFileCheck &file);
    // Opens the control store on the local file as the check found it, reads the settings.
    void openControlStore(const LocalFileCheck &file);
    void readControlSettings();
    // Builds what is missing in the database in use; marks it in the control store once
    // it was built completely, so a start row the user removes later stays removed.
    void buildDatabase(DbConnection *connection, DbQuery &query);
    // The login; mandantGelesen: the company row was read by the database choice just
    // before (the start), so it is not read once more.
    void login(bool mandantGelesen);
    void startOnLocalFile(const LocalFileCheck &file);

    Tdm &m_dm;
    std::unique_ptr<Tlokal_settings> m_ls;
    std::unique_ptr<TmyControl> m_control;
    std::map<FkScreenId, QWidget *> m_tabs;
    // A screen is built (or set) once; an entry here means it was, even if it is gone now.
    std::map<FkScreenId, QPointer<QWidget>> m_screens;
    // Screens the login initialised while they were not built yet: they get it when built.
    std::set<FkScreenId> m_initPending;

    TeditPartCallBack editOkCall;
    QPointer<QWidget> m_editReturn_TI;
    FkStringList *m_strList = nullptr;
    QPointer<QObject> senderOBJ;
    bool m_ended = false;
    bool m_cloudUnreachable = false;
};
