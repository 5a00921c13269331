#pragma once

#include "gui/ui/fkScreen.h"
#include "data/lokalSettings.h"

#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>

class FkHtmlPanel;
class FkSwitch;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWidget;

// The customers screen: a list of the customers the session user may see, and an edit
// page with the tabs "Kunde" and "Rechnungsinfo", in form mode (labelled controls) or
// HTML mode (read-only panels whose rows open the single-field editor).
class Tkunden_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit Tkunden_Frame(QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override;
    void run(Tlokal_settings *ls) override;
    bool returnPressed() override;

    void kundenRefresh();
    void generateHTML();
    void partEditCallBack(QObject *obj, int feldID, TCallTyp kind);

    void select_LVItemClick(int row);
    void add_BTClick();
    void update_BTClick();
    void delete_BTClick();
    void deleteOK(qint64 kundenID, const QString &name);
    void item_hilfe_BTClick();
    void DBN_name_KundeChange();
    void DBN_name_KundeClick(QWidget *control);
    void kunden_EDIT_HTMLElementClick(int feld);
    // The language was chosen: texts still empty or still the profile's default of the
    // previous language get the profile's default of the new one.
    void DBN_sprache_KundeChange();

    bool isNew = false;
    bool isAfterSelect = false;

    QStackedWidget *main_TC;
    QWidget *auswahl_TI;
    QWidget *editData_TI;
    // List page.
    QLineEdit *suche_ED;
    QListView *select_LV;
    QPushButton *add_BT;
    QLabel *main_status_LB;
    // Edit page.
    QLabel *kundenName_LB;
    QTabWidget *edit_TC;
    QWidget *kunden_TI;
    QWidget *Rechnungsinfo1_TI;
    QWidget *Kunden_PNL;
    QWidget *RechnungsInfo_PNL;
    QWidget *kunden_EDIT_PNL;
    QWidget *RechnungsInfo_EDIT_PNL;
    QLabel *kundenInfo_TI;
    QLabel *rechnungsInfo_TI;
    FkHtmlPanel *kunden_EDIT_HTML;
    FkHtmlPanel *RechnungsInfo_EDIT_HTML;
    FkHtmlPanel *kunden_HELP_HTML;
    FkHtmlPanel *RechnungsInfo_HELP_HTML;
    QLabel *status_LB;
    QPushButton *delete_BT;
    QPushButton *item_hilfe_BT;
    QPushButton *update_BT;

    QLineEdit *DBN_name_Kunde;
    QPlainTextEdit *DBN_adresse_Kunde;
    QLabel *adresseQr_LB;
    QLineEdit *DBN_telefon_Kunde;
    QLineEdit *DBN_email_Kunde;
    QPlainTextEdit *DBN_anredeText_Kunde;
    QPlainTextEdit *DBN_endText_Kunde;
    QPlainTextEdit *DBN_grussText_kunde;
    QComboBox *DBN_adminOwner_Kunde;
    QComboBox *DBN_adminGruppe_Kunde;
    // The language of the customer's documents: shows the language's name, stores its code.
    QComboBox *DBN_sprache_Kunde;
    FkSwitch *DBN_rechnungNummerieren_Kunde;
    QLineEdit *DBN_rechnungsNextNummer_Kunde;
    // Days to pay the invoices; empty: the company's term.
    QLineEdit *DBN_zahlungsfrist_Kunde;
    QPlainTextEdit *DBN_info_Kunde;

private:
    void buildListPage();
    void buildEditPage();
    // The parts of the edit page, in the order buildEditPage calls them.
    void buildEditControls();
    void buildKundeTab();
    void buildRechnungTab();
    void layoutEditTabs();
    void buildEditBar();
    void connectEditControls();
    QWidget *buildFormPanel(QWidget *parent, const QString &name, QLabel *title, const QList<QWidget *> &controls,
                            const QList<int> &felder, const QStringList &titles, QWidget **fieldArea);
    void showListPage();
    void showEditPage();
    QString createdStamp() const;
    bool helpShown() const;
    void guarded(const std::function<void()> &fn);
    TeditPartCallBack answer();

    Tlokal_settings *ls = nullptr;
    // The key of the customer on the edit page, so that a refill finds it again.
    qint64 m_kundenID = -1;
    // The language whose default texts the memos may still hold; set while a record is
    // loaded, when a language change is no choice of the user.
    QString m_textSprache;
    bool m_laedt = false;
    void kundenVorgabenAnwenden(const QString &neu);
};
