#pragma once

#include "admin/benutzerGruppenLogic.h"
#include "gui/ui/fkScreen.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class DbQuery;
class FkSwitch;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QWidget;

// Users, groups and memberships: a tab for the users and one for the groups, each with a
// list, an edit page and a page of memberships. The statements are in
// BenutzerGruppenLogic; this class keeps the pages, the buttons and the status labels.
class TbenutzerGruppen_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit TbenutzerGruppen_Frame(QWidget *parent = nullptr);
    ~TbenutzerGruppen_Frame() override;

    // Full form: users, groups and memberships.
    void Init(const QString &user, const QString &benutzerTabelle, const QString &gruppenTabelle,
              const QString &b2gTabelle, DbQuery *anyQY, DbQuery *userQY, DbQuery *gruppenQY);
    // User-only form: the user table alone, no groups.
    void Init(const QString &user, const QString &benutzerTabelle, DbQuery *anyQY, DbQuery *userQY);
    void prepareTabellen(DbQuery *userQY, DbQuery *gruppenQY);
    void createTabellen(DbQuery *anyQY, const QString &benutzerTabelle,
                        const QString &gruppenTabelle = QString(), const QString &b2gTabelle = QString());
    void run();

    // The screen contract: the main menu opens the screen with the session's user,
    // table names and queries; it is initialised again when the user or the database
    // changed since the last opening.
    void run(Tlokal_settings *ls) override;
    bool returnPressed() override;

    // auswahlBehalten false: no row picked afterwards (the caller picks one).
    void userListRefresh(bool auswahlBehalten = true);
    void groupListRefresh(bool auswahlBehalten = true);
    void benutzer_Sel_LVItemClick(int row);
    void Gruppe_Sel_LVItemClick(int row);
    void Benutzer_Add_BTClick();
    void Gruppe_Add_BTClick();
    void Benutzer_Update_BTClick();
    void Gruppe_Update_BTClick();
    void item_Hanndling_BTClick(QObject *button);
    void benutzer_Delete_BTClick(QObject *button);
    void benutzer_gruppen_BTClick(QObject *button);
    void hilfe_BTClick();

    bool isNewUser = false;
    bool isNewGruppe = false;
    bool is_b2g_changed = false;
    QString benutzer_tabelle;
    QString gruppen_tabelle;
    QString b2u_tabelle;
    DbQuery *any_QY = nullptr;
    DbQuery *user_QY = nullptr;
    DbQuery *gruppen_QY = nullptr;
    bool has_Name = false;
    bool has_defaultGruppe = false;
    bool has_adminOwner = false;
    bool has_adminGruppe = false;
    bool has_accOwner = false;
    bool has_accGruppe = false;
    bool has_accOthers = false;
    bool has_isAdmin = false;
    bool has_acc = false;
    bool has_info = false;
    bool has_grp_adminOwner = false;
    bool has_grp_adminGruppe = false;
    QString user;
    QString defaultGruppe;
    bool isAdmin = false;
    bool userOnly = false; // the user-only form of Init: no groups
    bool wirklich_loeschen = false;

    QTabWidget *benutzer_gruppen_TC;
    QWidget *benutzer_TI;
    QWidget *Gruppen_TI;

    QStackedWidget *benutzer_TC;
    QWidget *benutzer_Auswahl_TI;
    QListView *Benutzer_Sel_LV;
    QPushButton *Benutzer_Add_BT;
    QPushButton *hilfe_BT;
    QTextBrowser *hilfe_HTML;
    QWidget *benutzer_info_TI;
    QWidget *Benutzer_Fields_LB;
    QPushButton *Benutzer_Delete_BT;
    QPushButton *Benutzer_Update_BT;
    QPushButton *benutzer_gruppen_BT;
    QLabel *benutzerStatus_LB;
    QWidget *benutzer_gruppen_TI;
    QListView *Benutzer_In_Gruppen_LV;
    QListView *verfuegbare_Gruppen_fuer_Benutzer_LV;
    QPushButton *item_WegNehmen_USR_BT;
    QPushButton *item_Hinzufuegen_USR_BT;

    QStackedWidget *gruppen_TC;
    QWidget *gruppen_Auswahl_TI;
    QListView *Gruppe_Sel_LV;
    QPushButton *Gruppe_Add_BT;
    QWidget *gruppen_Info_TI;
    QWidget *Gruppe_Fields_LB;
    QPushButton *Gruppe_Delete_BT;
    QPushButton *Gruppe_Update_BT;
    QPushButton *gruppen_benutzer_BT;
    QLabel *gruppenStatus_LB;
    QWidget *gruppen_benutzer_TI;
    QListView *gruppe_hat_benutzer_LV;
    QListView *verfuegbare_Benutzer_fuer_Gruppe_LV;
    QPushButton *item_WegNehmen_GRP_BT;
    QPushButton *item_Hinzufuegen_GRP_BT;

    // Field rows (caption and control) of the user and group edit pages.
    QWidget *user_LBI;
    QWidget *benutzername_LBI;
    QWidget *passwort_LBI;
    QWidget *defaultGruppe_LBI;
    QWidget *adminOwner_LBI;
    QWidget *adminGruppe_LBI;
    QWidget *Zugriff_LBI;
    QWidget *accOwner_LBI;
    QWidget *accGruppe_LBI;
    QWidget *accOthers_LBI;
    QWidget *isAdminn_LBI;
    QWidget *gruppe_LBI;
    QWidget *adminOwnerGruppe_LBI;
    QWidget *adminGruppeGruppe_LBI;
    QWidget *info_LBI;

    QLineEdit *DBN_user_Benutzer;
    QLineEdit *DBN_name_Benutzer;
    QLineEdit *DBN_passwort_Benutzer;
    QComboBox *DBN_defaultGruppe_Benutzer;
    QComboBox *DBN_adminOwner_Benutzer;
    QComboBox *DBN_adminGruppe_Benutzer;
    QComboBox *DBN_accOwner_Benutzer;
    QComboBox *DBN_accGruppe_Benutzer;
    QComboBox *DBN_accOthers_Benutzer;
    FkSwitch *DBN_isAdmin_Benutzer;
    QLineEdit *DBN_gruppe_Gruppe;
    QComboBox *DBN_adminOwner_Gruppe;
    QComboBox *DBN_adminGruppe_Gruppe;
    QPlainTextEdit *DBN_Info_Gruppe;

    BenutzerGruppenLogic *logic() const { return m_logic.get(); }
    // The session's group: what a new user or group gets when the working user has no
    // default group of his own.
    QString sessionGruppe;

private:
    struct RecordTabTexts;
    struct RecordTab;
    void buildRecordTab(QWidget *tab, const RecordTabTexts &texts, const RecordTab &parts,
                        const QList<QWidget *> &listButtons, const std::function<void(QWidget *)> &fillFields,
                        const std::function<void(int)> &onPick, const std::function<void()> &onAdd,
                        const std::function<void()> &onUpdate);
    void buildUserPages();
    void buildUserFields(QWidget *fields);
    void buildGroupPages();
    void buildGroupFields(QWidget *fields);
    QWidget *fieldRow(QWidget *list, const QString &name, int feld, const QString &caption, QWidget *control);
    void readUserTable();
    void openUserList();
    void showUserRows();
    void showGroupRows();
    void fillCombos();
    void presetAccess();
    void selectByText(QListView *list, const QString &text);
    // Selects the group a new row starts with; false when there is none to choose.
    bool presetGruppe(QComboBox *combo);
    void guarded(const std::function<void()> &fn);
    // The key of the row picked in a list, empty when none.
    static QString gewaehlt(const QListView *list);
    // The memberships of a user (or group) to show: those read with the last save's commit
    // when they are this key's, else read now.
    BenutzerGruppenLogic::Mitglieder mitgliederVon(bool gruppe, const QString &key);
    // A save's commit travels with the reading of the memberships the screen shows next:
    // the saved row's and those of the row picked on the other tab.
    BenutzerGruppenLogic::Lesen mitgliederLesen(bool gruppe);
    // Forgets them: a later pick reads what is stored then.
    void vergiss();

    std::unique_ptr<BenutzerGruppenLogic> m_logic;
    // The user and database of the last Init by the main menu.
    QString m_initUser;
    bool m_initCloud = false;
    bool m_initDone = false;
    // Read with a save's commit, for the picks that follow it (the key each belongs to).
    std::optional<std::pair<QString, BenutzerGruppenLogic::Mitglieder>> m_gelesen[2];
};
