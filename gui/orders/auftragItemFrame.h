#pragma once

#include "gui/ui/fkScreen.h"
#include "data/lokalSettings.h"
#include "orders/auftragItemLogic.h"
#include "orders/auftragListen.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QVector>

#include <memory>

class FkHtmlPanel;
class FkSwitch;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;

// The order items screen: pick an open order or offer, see its items, book items from
// the tool catalogue (staff hours from a start and an end time, or quantities), and mark
// the order as done. The rules (amounts, saving, sums) are AuftragItemLogic's; this
// class shows them in form mode or HTML mode.
class TauftragItem_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    // Field numbers: control tag 1000 + n, caption tag n, HTML row feld = n.
    enum Feld {
        FeldName = 1,
        FeldEinheit = 2,
        FeldMitarbeiter = 3,
        FeldPreis = 4,
        FeldPreisNetto = 5,
        FeldMwstSatz = 6,
        FeldAusgefuehrt = 7,
        FeldVon = 8,
        FeldBis = 9,
        FeldMenge = 10,
        FeldTotal = 11,
        FeldTotalNetto = 12,
        FeldInfo = 13,
        FeldUeberMitternacht = 14
    };
    enum Seite { SeiteAuftraege = 0, SeiteItems = 1, SeiteItem = 2 };

    explicit TauftragItem_Frame(QWidget *parent = nullptr);
    ~TauftragItem_Frame() override;

    void frame_Init(Tlokal_settings *ls) override;
    void run(Tlokal_settings *ls) override;
    bool returnPressed() override;

    void auftragRefresh();
    // After an item change: the picked order's row read again in place.
    void auftragZeileAktualisieren();
    void auftragItemRefresh();
    void makeAuftragAuswahlLine(const QString &auftrag, const QString &kunde);
    void recalcTotal();
    QObject *htmlSuchOBJ(int feld) const;
    void generateHTML();
    void partEditCallBack(QObject *obj, int feldID, TCallTyp kind);

    // Handlers; the list handlers take the row of the view as shown.
    void select_LVItemClick(int row);
    void itemSelect_LVItemClick(int row);
    void add_BTClick();
    void update_1_BTClick();
    void delete_1_BTClick();
    void abschliessen_BTClick();
    void item_hilfe_BTClick();
    void DBN_preisProEinheit_ItemChange(QObject *sender);
    void DBN_name_ItemClick(QObject *sender);
    void item_EDIT_HTMLElementClick(int feld);
    void ueberMitternacht_SWChange();

    // State for the tests and the shell.
    Seite seite() const;
    qint64 auftragID() const { return m_auftragID; }
    qint64 auftragItemID() const { return m_itemID; }
    bool isNew() const { return m_isNew; }
    // All open orders and offers of the list, also those not read into it yet.
    int auftragCount() const { return m_auftragAnzahl; }
    int itemCount() const { return int(m_items.size()); }
    // The item the controls hold, as it would be saved (AppError for texts that are no numbers).
    AuftragItem itemAusControls() const;
    bool mwstPflicht() const { return m_mwstPflicht; }

    QStackedWidget *main_TC;
    QWidget *auswahl_TI;
    QWidget *itemAuswahl_TI;
    QWidget *editData_TI;

    QLineEdit *auswahlSuche_ED;
    QListView *select_LV;
    QLabel *status_Auswahl_LB;

    QLabel *auftragAnzeige_Auswahl_LB;
    QLabel *kundeAnzeige_Auswahl_LB;
    QLabel *auftragTotal_LB;
    QLineEdit *itemSuche_ED;
    QListView *itemSelect_LV;
    QPushButton *add_BT;
    QPushButton *abschliessen_BT;

    QLabel *kundeAnzeige_Edit_LB;
    QLabel *auftragAnzeige_Edit_LB;
    QLabel *status_1_LB;
    QLabel *fehler_LB;
    QPushButton *delete_BT;
    QPushButton *item_hilfe_BT;
    QPushButton *update_BT;
    QWidget *item_PNL;
    QWidget *item_EDIT_PNL;
    QWidget *auftragItem_LBX;
    FkHtmlPanel *item_EDIT_HTML;
    FkHtmlPanel *item_HELP_HTML;

    QComboBox *DBN_name_Item;
    QLineEdit *DBN_menge_Items;
    QLineEdit *DBN_einheit_Item;
    FkSwitch *DBN_istMitarbeiter_Item;
    QLineEdit *DBN_preisProEinheit_Item;
    QLineEdit *DBN_preisProEinheitNetto_Item;
    QLineEdit *DBN_mwstSatz_Items;
    QDateEdit *DBN_ausgefuertAm_Item;
    QTimeEdit *DBN_timeStart_Item;
    QTimeEdit *DBN_timeEnd_Item;
    FkSwitch *ueberMitternacht_SW;
    QLineEdit *DBN_total_items;
    QLineEdit *DBN_totalNetto_Items;
    QPlainTextEdit *DBN_info_Kunde;

    QWidget *menge_LBI;
    QWidget *von_bis_LBI;
    QWidget *von_PNL;
    QWidget *bis_PNL;
    QWidget *mitternacht_PNL;
    QWidget *mwst1_PNL;
    QWidget *mwst2_PNL;
    QWidget *preisProEinheit_PNL;
    QWidget *totalNetto_PNL;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct ItemZeile
    {
        AuftragItem item;
        QDateTime erstellt;
    };

    void buildPageAuswahl();
    void buildPageItems();
    void buildPageItem();
    void buildFields();
    // The parts of the field list, top to bottom; each answers its rows.
    QList<QWidget *> buildToolFields();
    QList<QWidget *> buildPreisFields();
    QList<QWidget *> buildZeitFields();
    QList<QWidget *> buildTotalFields();
    void wireFields();
    void showPage(Seite seite);
    void guarded(const std::function<void()> &fn);

    void zeigeItem(const AuftragItem &item);
    void stundenLayout();
    void mwstLayout();
    bool istStunden() const;
    void mengeAusZeiten();
    void toolUebernehmen(int index);
    // The order's sums as stored, or (false) as the sum of the items just read.
    void zeigeAuftragTotal(bool ausDatenbank = true);
    // The items list after a save or delete, from the rows the logic read for the sums.
    void itemsNachAenderung();
    void itemSeiteZeigen();
    void pickFirstOrCurrent(QListView *view);
    void fillItemList();
    void setzeCursorOben(QListView *view);
    TeditPartCallBack antwort();

    Tlokal_settings *ls = nullptr;
    std::unique_ptr<AuftragItemLogic> m_logic;
    bool m_mwstPflicht = false;

    bool m_isNew = false;
    bool m_isAfterSelect = false;
    // The screen itself writes into the item controls: the change handler stays out.
    bool m_isOnEdit = false;

    // How many orders the list holds (its status line).
    int m_auftragAnzahl = 0;
    QVector<ItemZeile> m_items;
    QVector<AuftragItem> m_tools;
    qint64 m_auftragID = 0;
    QString m_auftragName;
    QString m_kundenName;
    bool m_istOfferte = false;
    qint64 m_itemID = 0;
    QDateTime m_erstellt;
};
