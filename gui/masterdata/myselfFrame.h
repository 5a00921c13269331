#pragma once

#include "mail/mailVerifikation.h"

#include "gui/ui/fkScreen.h"
#include "data/lokalSettings.h"

#include <QFrame>
#include <QHash>
#include <QString>

#include <functional>

class FkHtmlPanel;
class FkSwitch;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QWidget;
struct MandantFeld;

// The company profile: the logged-in user's one row of "mandant" on six tabs ("Sie",
// "EMail", "Bank", "HTTP", "FTP", "DB") and a help tab, each as labelled controls (form
// mode) or as an HTML panel with edit links (HTML mode).
class Tmyself_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit Tmyself_Frame(QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override;
    void run(Tlokal_settings *ls) override;
    bool returnPressed() override;

    void selfRefresh();
    void generateEditHTML();
    void partEditCallBack(QObject *obj, int feldID, TCallTyp aufrufObject);

    void main_TCChange();
    void manadant_hilfe_BTClick();
    void update_BTClick();
    void DBN_email_MandantChange();
    void DBN_email_MandantClick(QObject *sender);
    void edit_HTMLElementClick(int feld);
    void DBN_emailGetested_MandantSwitch();
    void emailCheck_BTClick();
    void emailCheckCode_BTClick();
    void saveDefault_SWSwitch();

    // The control of field n (tag 1000 + n); nullptr when there is none.
    QWidget *feldControl(int feld) const;

    static constexpr int tabCount = 8;
    struct Tab
    {
        QWidget *ti = nullptr;       // page of main_TC
        QWidget *record = nullptr;   // DU_PNL, EMail_PNL, ...
        QWidget *content = nullptr;  // form or HTML, above the help
        QScrollArea *form = nullptr; // form mode: the list of the fields
        QWidget *lbx = nullptr;      // du_LBX, EMail_LBX, ...
        FkHtmlPanel *edit = nullptr; // DU_EDIT_HTML, ...
        FkHtmlPanel *help = nullptr; // DU_HELP_HTML, ...
    };
    const Tab &tab(int i) const { return m_tabs[i]; }

    Tlokal_settings *ls = nullptr;
    // The code of the last verification request in this run; never shown.
    MailVerifikation emailCode;
    // A verification mail is on its way (a second press does nothing).
    bool emailCheckLaeuft() const { return m_emailCheckLaeuft; }

    QWidget *mandantEingabe_PNL;
    QTabWidget *main_TC;
    QWidget *Du_TI;
    QWidget *EMail_TI;
    QWidget *Bank_TI;
    QWidget *http_TI;
    QWidget *ftp_TI;
    QWidget *db_TI;
    QWidget *texte_TI;
    QWidget *hilfe_TI;
    FkHtmlPanel *hilfe_HTML;

    QWidget *emailCheck_PNL;
    QPushButton *emailCheck_BT;
    QLineEdit *emailCode_ED;
    QPushButton *emailCheckCode_BT;
    QLabel *emailTestText_LB;

    FkSwitch *saveDefault_SW;
    QLabel *adresseQr_LB = nullptr;
    // Shown while mail or backups are set to go unencrypted.
    QLabel *transportWarnung_LB = nullptr;
    QLabel *status_LB;
    QPushButton *update_BT;
    QPushButton *manadant_hilfe_BT;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTabs();
    // The parts of the tabs, in the order buildTabs calls them.
    void buildTab(int i);
    void buildHilfeTab();
    void buildFelder();
    QWidget *createFeldControl(const MandantFeld &f, QWidget *parent);
    void buildBottom(QWidget *parent);
    void fillControls();
    void transportWarnungZeigen();
    void guarded(const std::function<void()> &fn);

    Tab m_tabs[tabCount];
    QHash<int, QWidget *> m_controls;
    bool m_filling = false;
    bool m_emailCheckLaeuft = false;
};
