#pragma once

#include "gui/ui/fkScreen.h"
#include "data/lokalSettings.h"
#include "orders/auftragListen.h"
#include "orders/auftragLogic.h"
#include "gui/ui/fkListModel.h"

#include <QFrame>
#include <QList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AuftragFrameRechnung;
class AuftragRecord;
class DbQuery;
class FkHtmlPanel;
class FkSwitch;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

// The orders screen: the order lists (open invoices among them), the order record in form or HTML mode, the
// lifecycle buttons, copy, delete, offer to order, and the invoice tab. What is saved and
// which status an order has come from AuftragLogic / AuftragStatus; the screen collects,
// shows and asks.
class TAuftrag_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit TAuftrag_Frame(QWidget *parent = nullptr);
    ~TAuftrag_Frame() override;

    void frame_Init(Tlokal_settings *session) override;
    // frame_Run: each time the menu opens the screen.
    void run(Tlokal_settings *session) override;
    bool returnPressed() override;
    void frame_Exit() override {}

    // The handlers, by the control they belong to.
    void auswertenAlle_BTClick(QObject *button);
    // The list "Offene Rechnungen", only the overdue ones if asked (from the overview).
    void zeigeOffeneRechnungen(bool nurUeberfaellige);
    void select_LVItemClick(const QModelIndex &index);
    void add_BTClick();
    void update_BTClick();
    void delete_BTClick();
    void copyAuftrag_BTClick();
    void abschliessenZ_BTClick(QObject *button);
    void pdfAnzeigen_BTClick();
    void DBN_auftragName_AuftragChange(QObject *sender);
    void DBN_auftragName_AuftragClick(QObject *sender);
    void auftragKundeAnzeige_HTMLElementClick(int feld);

    void offerte2Auftrag();
    void offerte2AuftragOK(qint64 auftragID);
    void rollBack(qint64 auftragID);
    void rollBackOK(qint64 auftragID);
    void DeleteOK(qint64 auftragID);
    // gelesen: the open order's list row, already read (empty: not in the list).
    void auftragRefresh(const std::optional<std::pair<FkListPos, FkListZeile>> *gelesen = nullptr);
    // After an action on the open order: when it keeps its place in the list, only its row
    // is read again; otherwise the list is read anew (auftragRefresh). aenderung: the
    // action's statement, sent with the reading of that row (AuftragLogic::schrittMitLesen).
    void auftragZeileAktualisieren(const QString &aenderung = QString());
    void generateHTML();
    void partEditCallBack(QObject *obj, int feldID, TCallTyp kind);
    void RechnungErstellen();
    // "EMail senden": checks the address in "EMail an", asks naming it, then emailOK mails
    // the invoice to that address on a worker thread; the order is marked as sent only once
    // the server accepted the invoice mail. emailOK without an address takes the field's.
    void emailRechnung();
    void emailOK(qint64 auftragID, const QString &empfaenger = QString());
    bool emailLaeuft() const { return m_emailLaeuft; }
    // The list box that holds the controls of field n: 1..10 customer, 11..20 invoice
    // info, above 20 status.
    QWidget *htmlSuchOBJ(int feld) const;

    int auftragStatus() const { return m_auftragStatus; }
    qint64 auftragID() const { return m_auftragID; }
    // The list shown (or last chosen).
    AuftragListe liste() const { return m_liste; }

    QStackedWidget *main_TC;
    QWidget *sqlAuswahl_TI;
    QWidget *button_LBX;
    QList<QPushButton *> auswerten_BTs; // tags 1..6
    QLabel *main_status_LB;
    QPushButton *add_BT;
    QPushButton *faelligeMahnungen_BT; // opens "Fällige Mahnungen"

    QWidget *auswahl_TI;
    QLineEdit *suchen_ED;
    QListView *select_LV;
    FkSwitch *nurUeberfaellige_SW;        // list of open invoices only
    QLabel *offeneRechnungenSumme_LB;      // its count and sums, open and overdue

    QWidget *editData_TI;
    QLabel *auftragName_Edit_LB;
    QTabWidget *edit_TC;
    QWidget *auftragsKundenInfo_TI;
    QWidget *auftragsRechnungsInfo_TI;
    QWidget *auftragsStatus_TI;
    QWidget *rechnung_TI;
    QWidget *auftragKundeAnzeige_LBX;
    QWidget *auftragRechnugnsInfoAnzeige_LBX;
    QWidget *auftragStatusAnzeige_LBX;
    FkHtmlPanel *auftragKundeAnzeige_HTML;
    FkHtmlPanel *auftragRechnugnsInfoAnzeige_HTML;
    FkHtmlPanel *auftragStatusAnzeige_HTML;
    AuftragFrameRechnung *rechnungs_TC;

    QPushButton *abschliessen_BT;
    QPushButton *stepBack_BT;
    QPushButton *update_BT;
    QPushButton *delete_BT;
    QPushButton *copyAuftrag_BT;

    QLineEdit *DBN_auftragName_Auftrag;
    QComboBox *DBN_kundenName_Auftrag;
    QPlainTextEdit *DBN_kundenAdresse_Auftrag;
    QLineEdit *DBN_kundenTelefon_Auftrag;
    QLineEdit *DBN_kundenEMail_Auftrag;
    QPlainTextEdit *DBN_info_Auftrag;
    QDateEdit *DBN_auftragErstellt_Auftrag;
    QPlainTextEdit *DBN_kundenEndText_Auftrag;
    QPlainTextEdit *DBN_kundenAnredeText_Auftrag;
    QPlainTextEdit *DBN_kundenGrussText_Auftrag;
    FkSwitch *DBN_rechnungNummerieren_Auftrag;
    QLineEdit *DBN_rechnungsNextNummer_Auftrag;
    QWidget *abgeschlossen_Data_LI;
    QWidget *rechnung_Data_LI;
    QWidget *eMail_Data_LI;
    QWidget *bezahlt_Data_TI;
    QLabel *rechnungsStandTitel_LB;
    QLabel *rechnungsStand_LB; // sent, reminded, overdue or paid, for an invoiced order
    QLabel *zahlungsStandTitel_LB;
    QLabel *zahlungsStand_LB; // paid so far and the open rest of an invoiced order
    QLabel *mahnungenTitel_LB;
    QLabel *mahnungen_LB; // the reminders of the invoice, one line each
    QWidget *erledigt_Data_LI;
    QWidget *erstellt_Data_LI;
    FkSwitch *DBN_istOfferte_Auftrag;
    QLineEdit *DBN_vorgabeBetrag_Auftrag;
    QLineEdit *DBN_total_Auftrag;
    QComboBox *DBN_adminOwner_Auftrag;
    QComboBox *DBN_adminGruppe_Auftrag;

    // The session state, kept from the start.
    Tlokal_settings *ls = nullptr;
    bool isOnEdit = false;
    bool isFirstSelection = false;
    int isAfterSelect = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildStartPage();
    void buildListPage();
    void buildEditPage();
    QFormLayout *editTab(const QString &tabName, const QString &boxName, const QString &htmlName,
                         const QString &caption, QWidget *&tab, QWidget *&box, FkHtmlPanel *&panel);
    void buildKundeTab(QFormLayout *kunde);
    void buildRechnungsInfoTab(QFormLayout *info);
    void buildStatusTab(QFormLayout *status);
    void buildEditBar();
    void connectEditPage();
    void zeigeZahlungsStand(const QString &text, const QString &stand = QString());
    void zeigeMahnungen(qint64 auftragID, bool rechnung);
    QWidget *feldZeile(QWidget *box, QFormLayout *form, int feld, const QString &caption, QWidget *control,
                       const QString &name);
    QWidget *paarZeile(QWidget *box, QFormLayout *form, const QString &name, int feld, const QString &captionA,
                       QDateEdit *&a, const QString &nameA, const QString &captionB, QLineEdit *&b,
                       const QString &nameB);
    QList<QWidget *> boundControls() const;
    QList<QWidget *> listBoxes() const;

    AuftragLogic &logic();
    AuftragRecord &record();
    void ask(const Bestaetigung &frage, std::function<void()> onYes);
    void setHeader(const QString &text);
    void fillCombos();
    void openAuftrag(qint64 auftragID);
    void zeigeAnsicht(const AuftragAnsicht &ansicht);
    void showDaten(const AuftragDaten &daten);
    AuftragDaten collectDaten() const;
    QString memoText(const QPlainTextEdit *memo) const;
    void kundeGewaehlt();
    void selectKunde(const QString &name, qint64 kundenID);
    QString panelHtml(const QList<int> &felder, const QString &pairs) const;
    QString feldHtml(int feld) const;
    QString zahlungsStandHtml() const;
    QString paarHtml(const QWidget *row, int feldA) const;
    void naechsterSchritt();
    void resetListSelection();
    // The order's record with its item count (mengeItem), read by its key.
    DbQuery &auftragRecord(qint64 auftragID);
    void showPage(QWidget *page);
    // The list row of an order in the list shown (its place and texts); empty when the
    // order is not in it.
    std::optional<std::pair<FkListPos, FkListZeile>> listenZeile(qint64 auftragID, const QString &aenderung = QString());

    std::unique_ptr<AuftragLogic> m_logic;
    std::unique_ptr<AuftragRecord> m_record;
    AuftragListe m_liste = AuftragListe::Alle;
    int m_auftragStatus = 2;
    qint64 m_auftragID = 0;
    qint64 m_kundenID = 0;
    QVector<qint64> m_kundenIDs; // parallel to the entries of DBN_kundenName_Auftrag
    QWidget *m_pageBeforeNew = nullptr;
    bool m_emailLaeuft = false;
    bool m_htmlMode = true;
};
