#pragma once

#include "gui/ui/fkScreen.h"
#include "data/lokalSettings.h"

#include <QFrame>

#include <functional>

class FkHtmlPanel;
class FkSwitch;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// The tools catalogue: services, material and staff hours with unit, price, VAT rate and
// net price; and the list of units the unit choice offers. Form mode or HTML mode as the
// other record screens.
class Ttools_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit Ttools_Frame(QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override { this->ls = ls; }
    void run(Tlokal_settings *ls) override { init(ls); }
    bool returnPressed() override;

    void init(Tlokal_settings *ls);
    void toolsRefresh();
    void makeStatusLine(const QString &text);
    void makeButtonDelete(bool on);
    void makeButtonSave(bool on);
    void initEinheiten();
    void generateEditHTML();
    void partEditCallBack(QObject *obj, int feldID, TCallTyp kind);

    void main_TCChange();
    void select_LVItemClick(int row);
    void add_1_BTClick();
    void update_BTClick();
    void delete_1_BTClick();
    void deleteOK(qint64 toolID, const QString &name);
    void DBN_name_ToolsChange();
    void DBN_preisProEinheit_ToolsChange(QObject *sender);
    void DBN_name_ToolsClick(QWidget *control);
    void edit_HTMLElementClick(int feld);
    void einheiten_BTClick();
    // The units list box (sender = einheiten_LBX) and the unit buttons (by their tag).
    void einheitSichern_BTClick(QObject *sender);
    void einheitenSave_BTClick();

    bool isNew = false;
    bool isAfterSelect = false;
    bool isOnEdit = false;
    bool isOnEinheiten = false;

    QStackedWidget *main_TC;
    // Page 0: the list.
    QWidget *auswahl_TI;
    QLineEdit *suche_ED;
    QListView *select_LV;
    QPushButton *add_1_BT;
    QPushButton *einheiten_BT;
    QLabel *status_Auswahl_LB;
    // Page 1: the units.
    QWidget *einheiten_TI;
    QStackedWidget *einheiten_TC;
    QWidget *einheiten_Auswahl_TI;
    QListWidget *einheiten_LBX;
    QPushButton *einheitenSave_BT;
    QPushButton *einheitenNeu_BT;
    QWidget *einheitenEdit_TI;
    QLineEdit *einheitenEdit_ED;
    QPushButton *einheitSichern_BT;
    QPushButton *einheit_Loeschen_BT;
    // Page 2: one tool.
    QWidget *editData_TI;
    QPushButton *delete_BT;
    QPushButton *update_BT;
    QLabel *status_Tool_LB;
    QStackedWidget *edit_TC;
    QWidget *edit_TI;
    QWidget *tools_LBX;
    QWidget *mwstSatz_PNL;
    QWidget *edit_TIH;
    FkHtmlPanel *edit_HTML;

    QLineEdit *DBN_name_Tools;
    QComboBox *DBN_einheit_Tools;
    QLineEdit *DBN_preisProEinheit_Tools;
    QLineEdit *DBN_preisProEinheitNetto_Tools;
    QLineEdit *DBN_mwstSatz_Tools;
    FkSwitch *DBN_istMitarbeiter_Tools;
    QComboBox *DBN_user_Tools;
    QComboBox *DBN_gruppe_Tools;
    QPlainTextEdit *DBN_info_Tools;

private:
    void buildListPage();
    void buildUnitsPage();
    void buildEditPage();
    // The parts of the edit page, in the order buildEditPage calls them.
    void buildEditControls();
    void buildEditForm();
    void buildEditHtml();
    void buildEditBar();
    void connectEditControls();
    void showPage(QWidget *page);
    QString createdStamp() const;
    void guarded(const std::function<void()> &fn);
    TeditPartCallBack answer();

    Tlokal_settings *ls = nullptr;
    qint64 m_toolID = -1;
};
