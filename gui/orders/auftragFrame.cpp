/*
 * Runs the order screen: a stack of three pages (start buttons, order list, one order in tabs)
 * over a session given by frame_Init or run, which also create the AuftragLogic and AuftragRecord
 * that logic() and record() hand out and that throw AppError until they exist. A start button
 * picks a list kind by its tag, auftragRefresh fills the list page by page from a list source, and
 * a click opens the order by its key through openAuftrag, which fills the bound DBN_ controls from
 * one DbQuery and lets an AuftragAnsicht decide which rows, tabs and buttons show. Edits enable
 * saving; the step buttons share abschliessenZ_BTClick, which tells them apart by tag and then
 * rereads only the order's list row. State shared across handlers is m_auftragID, m_auftragStatus,
 * m_liste, the isOnEdit flag that mutes change handlers while code fills controls, and the
 * isAfterSelect stage of the new-order prompts. Nearly every signal handler runs inside
 * ConfirmDialog::guard.
 */
#include "gui/orders/auftragFrame.h"

#include "orders/rechnungsZustand.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "gui/orders/auftragFrameListDelegate.h"
#include "gui/orders/auftragListenQuelle.h"
#include "orders/auftragListenStream.h"
#include "orders/auftragRecord.h"
#include "gui/orders/offeneRechnungenQuelle.h"
#include "gui/orders/auftragFrameRechnung.h"
#include "gui/orders/faelligeMahnungenDialog.h"
#include "mahnung/mahnungen.h"
#include "orders/rechnung.h"
#include "mail/mailText.h"
#include "mail/rechnungMail.h"
#include "payments/zahlungsAbgleich.h"
#include "core/appError.h"
#include "core/zahlEingabe.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/flagGuard.h"
#include "gui/ui/screenParts.h"
#include "gui/ui/hintergrundArbeit.h"
#include "gui/ui/htmlHelper.h"
#include "gui/ui/icons.h"
#include "gui/ui/listHelpers.h"
#include "core/money.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gives an fkIconButton a minimum size of 44 by 40 and makes it auto-default, so Return activates
// it while it has focus; add_BT and the four buttons of the edit bar are made here.
QPushButton *iconButton(QWidget *parent, const QString &name, int icon, const QString &text)
{
    QPushButton *b = fkIconButton(parent, name, icon, text);
    b->setMinimumSize(44, 40);
    b->setAutoDefault(true);
    return b;
}

// Text of a control for the pair rows of the status panel; a QDateEdit marked empty yields an
// empty string instead of the date it still carries, so an unset "am" date shows blank rather than
// a placeholder day.
QString controlText(const QObject *control)
{
    if (auto *d = qobject_cast<const QDateEdit *>(control); d && isDateEditEmpty(d))
        return QString();
    return mkHtmlGetText(control);
}

} // namespace

// returnPressed steps back by stack index (currentIndex() - 1), so the order of the three build
// calls here is also the order the back step follows: edit page, then list, then start page.
TAuftrag_Frame::TAuftrag_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("auftrag_Frame"));
    main_TC = fkPageStack(this);
    buildStartPage();
    buildListPage();
    buildEditPage();
    // The start page is the first one shown; run shows it again on every start.
    main_TC->setCurrentWidget(sqlAuswahl_TI);
}

TAuftrag_Frame::~TAuftrag_Frame() = default;

// Six list buttons carry the tags 1 to 6, each turned into a list kind by AuftragListen::vonTag;
// the tag is the only link from button to list, read back by auswertenAlle_BTClick and
// zeigeOffeneRechnungen through fkTag.
void TAuftrag_Frame::buildStartPage()
{
    sqlAuswahl_TI = fkPage(main_TC, QStringLiteral("sqlAuswahl_TI"));
    button_LBX = fkNamed<QWidget>(sqlAuswahl_TI, QStringLiteral("button_LBX"));
    auto *buttons = new QVBoxLayout(button_LBX);
    buttons->setSpacing(10);
    // Indexed by tag - 1, so names[0] belongs to tag 1; another list needs a name here and a
    // higher loop bound.
    const char *const names[] = {"auswertenAlle_BT",     "auswertenOffene_BT", "auswertenErledigt_BT",
                                 "auswertenOfferten_BT", "auswertenLeere_BT",  "auswertenOffeneRechnungen_BT"};
    for (int tag = 1; tag <= 6; ++tag) {
        const QString caption = AuftragListen::buttonCaption(AuftragListen::vonTag(tag));
        auto *b = new QPushButton(caption, button_LBX);
        b->setObjectName(QLatin1String(names[tag - 1]));
        b->setAccessibleName(caption);
        b->setAutoDefault(true);
        b->setMinimumHeight(56);
        QFont f = b->font();
        // The font grows by 15 %, e.g. 10 pt becomes 11.5 pt, as add_BT does below.
        f.setPointSizeF(f.pointSizeF() * 1.15);
        b->setFont(f);
        setFkTag(b, tag);
        buttons->addWidget(b);
        auswerten_BTs << b;
        // All six buttons call the same handler, passing themselves so the handler can read their
        // tag.
        connect(b, &QPushButton::clicked, this,
                [this, b]() { ConfirmDialog::guard(this, [this, b]() { auswertenAlle_BTClick(b); }); });
    }
    main_status_LB = fkNamed<QLabel>(sqlAuswahl_TI, QStringLiteral("main_status_LB"));
    main_status_LB->setAlignment(Qt::AlignCenter);
    main_status_LB->setWordWrap(true);
    add_BT = iconButton(sqlAuswahl_TI, QStringLiteral("add_BT"), 6, QStringLiteral("Neuer Auftrag"));
    add_BT->setText(QStringLiteral("Neuer Auftrag"));
    add_BT->setMinimumHeight(56);
    {
        QFont f = add_BT->font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        add_BT->setFont(f);
    }
    connect(add_BT, &QPushButton::clicked, this, [this]() { ConfirmDialog::guard(this, [this]() { add_BTClick(); }); });
    faelligeMahnungen_BT = new QPushButton(QStringLiteral("Fällige Mahnungen"), sqlAuswahl_TI);
    faelligeMahnungen_BT->setObjectName(QStringLiteral("faelligeMahnungen_BT"));
    faelligeMahnungen_BT->setAccessibleName(QStringLiteral("Fällige Mahnungen"));
    faelligeMahnungen_BT->setAutoDefault(true);
    faelligeMahnungen_BT->setMinimumHeight(44); // a target as easy to hit as the others
    // The dialog is given *ls, so this button works only once frame_Init or run has set the
    // session; it runs modally inside the guard.
    connect(faelligeMahnungen_BT, &QPushButton::clicked, this, [this]() {
        ConfirmDialog::guard(this, [this]() {
            FaelligeMahnungenDialog dialog(*ls, this);
            dialog.exec();
        });
    });

    // Stretches of 1 above and 2 below put the block of buttons above the middle; the side
    // stretches of 1 with the column at 3 give the column three fifths of the width.
    auto *column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(button_LBX);
    column->addSpacing(16);
    column->addWidget(add_BT);
    column->addSpacing(8);
    column->addWidget(faelligeMahnungen_BT);
    column->addSpacing(12);
    column->addWidget(main_status_LB);
    column->addStretch(2);
    auto *l = new QHBoxLayout(sqlAuswahl_TI);
    l->addStretch(1);
    l->addLayout(column, 3);
    l->addStretch(1);
    // Tab moves through the list buttons in their order, then to add_BT and the reminder button.
    for (int i = 1; i < auswerten_BTs.size(); ++i)
        setTabOrder(auswerten_BTs[i - 1], auswerten_BTs[i]);
    setTabOrder(auswerten_BTs.last(), add_BT);
    setTabOrder(add_BT, faelligeMahnungen_BT);
}

void TAuftrag_Frame::buildListPage()
{
    auswahl_TI = fkPage(main_TC, QStringLiteral("auswahl_TI"));
    suchen_ED = fkNamed<QLineEdit>(auswahl_TI, QStringLiteral("suchen_ED"));
    suchen_ED->setPlaceholderText(QStringLiteral("Suchen"));
    suchen_ED->setAccessibleName(QStringLiteral("Suchen"));
    suchen_ED->setClearButtonEnabled(true);
    select_LV = fkNamed<QListView>(auswahl_TI, QStringLiteral("select_LV"));
    select_LV->setAccessibleName(QStringLiteral("Aufträge"));
    // The fast model and its filter, before the first fill. A screen reader hears a row's
    // state (sent, overdue, paid) with its name.
    listModel(select_LV)->setDetailInAccessibleName(true);
    select_LV->setItemDelegate(new AuftragFrameListDelegate(select_LV));
    select_LV->setAlternatingRowColors(false);
    // Lets eventFilter turn Return or Enter in the list into opening the current order.
    select_LV->installEventFilter(this);
    // Only the list of open invoices has the switch and the sums under it.
    nurUeberfaellige_SW = new FkSwitch(QStringLiteral("nur überfällige"), auswahl_TI);
    nurUeberfaellige_SW->setObjectName(QStringLiteral("nurUeberfaellige_SW"));
    nurUeberfaellige_SW->setAccessibleName(QStringLiteral("nur überfällige"));
    // Hidden until auswertenAlle_BTClick picks the list of open invoices.
    nurUeberfaellige_SW->setVisible(false);
    offeneRechnungenSumme_LB = fkNamed<QLabel>(auswahl_TI, QStringLiteral("offeneRechnungenSumme_LB"));
    offeneRechnungenSumme_LB->setWordWrap(true);
    offeneRechnungenSumme_LB->setVisible(false);
    auto *l = new QVBoxLayout(auswahl_TI);
    l->addWidget(suchen_ED);
    l->addWidget(nurUeberfaellige_SW);
    l->addWidget(select_LV, 1);
    l->addWidget(offeneRechnungenSumme_LB);
    setTabOrder(suchen_ED, nurUeberfaellige_SW);
    setTabOrder(nurUeberfaellige_SW, select_LV);
    // The selection is cleared before the refresh so auftragRefresh takes its no-selection path
    // and fills the list from the top instead of reopening around the last order.
    connect(nurUeberfaellige_SW, &QCheckBox::toggled, this, [this]() {
        ConfirmDialog::guard(this, [this]() {
            resetListSelection();
            auftragRefresh();
        });
    });

    // The search text only filters through setListFilterText; auftragRefresh clears this field
    // with its signals blocked, so a refill does not run this filter again.
    connect(suchen_ED, &QLineEdit::textChanged, this, [this](const QString &text) { setListFilterText(select_LV, text); });
    connect(select_LV, &QListView::clicked, this, [this](const QModelIndex &index) {
        ConfirmDialog::guard(this, [this, index]() { select_LVItemClick(index); });
    });
}

// Tags tie a row together: the control gets 1000 + feld and its label feld. feldHtml finds them
// again with FMX_ObjectByTag and FMX_TextByTag, and DBN_auftragName_AuftragClick subtracts 1000
// from the control's tag; e.g. feld 3 gives the address memo tag 1003 and its caption tag 3.
QWidget *TAuftrag_Frame::feldZeile(QWidget *box, QFormLayout *form, int feld, const QString &caption,
                                   QWidget *control, const QString &name)
{
    control->setObjectName(name);
    setFkTag(control, 1000 + feld);
    control->setAccessibleName(caption);
    auto *label = new QLabel(caption, box);
    // Not "DBN_...": a label of that name would be bound to the column itself.
    label->setObjectName(name.mid(4) + QStringLiteral("_LB"));
    setFkTag(label, feld);
    label->setBuddy(control);
    form->addRow(label, control);
    // Bound controls count by their own visibility flag, which a widget on a page that was
    // never shown does not have yet.
    control->setVisible(true);
    return label;
}

// One row with a date and a "by" field, both disabled and so display only. Labels get feld and
// feld + 1, controls 1000 + feld and 1001 + feld; e.g. 21 gives labels 21 and 22 and controls 1021
// and 1022. The row starts hidden and is returned so zeigeAnsicht can show it.
QWidget *TAuftrag_Frame::paarZeile(QWidget *box, QFormLayout *form, const QString &name, int feld,
                                   const QString &captionA, QDateEdit *&a, const QString &nameA,
                                   const QString &captionB, QLineEdit *&b, const QString &nameB)
{
    auto *row = fkNamed<QWidget>(box, name);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    a = fkNamed<QDateEdit>(row, nameA);
    a->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    a->setEnabled(false);
    // Marked empty from the start, so controlText and paarHtml show nothing until an order fills a
    // date.
    setDateEditEmpty(a);
    b = fkNamed<QLineEdit>(row, nameB);
    b->setEnabled(false);
    auto *la = new QLabel(captionA, row);
    auto *lb = new QLabel(captionB, row);
    setFkTag(la, feld);
    setFkTag(a, 1000 + feld);
    setFkTag(lb, feld + 1);
    setFkTag(b, 1000 + feld + 1);
    la->setBuddy(a);
    lb->setBuddy(b);
    a->setAccessibleName(captionA);
    // The date edit's inner line edit gets the caption too, since that inner field is what takes
    // focus and is read out.
    if (auto *inner = a->findChild<QLineEdit *>())
        inner->setAccessibleName(captionA);
    // "von" alone says nothing to a screen reader.
    b->setAccessibleName(captionA + QStringLiteral(" ") + captionB);
    l->addWidget(la);
    l->addWidget(a, 1);
    l->addWidget(lb);
    l->addWidget(b, 2);
    form->addRow(row);
    a->setVisible(true);
    b->setVisible(true);
    // The row is hidden, but its two controls keep their own visible flag set above, for the
    // reason given in feldZeile.
    row->setVisible(false);
    return row;
}

// Three form tabs come from editTab, each a scrolling form plus an HTML panel, then the invoice
// tab. connectEditPage runs last because it connects the bar buttons and the buttons inside
// rechnungs_TC, which must exist by then.
void TAuftrag_Frame::buildEditPage()
{
    editData_TI = fkPage(main_TC, QStringLiteral("editData_TI"));
    auftragName_Edit_LB = fkNamed<QLabel>(editData_TI, QStringLiteral("auftragName_Edit_LB"));
    // Plain text, so an order name that looks like markup shows as typed.
    auftragName_Edit_LB->setTextFormat(Qt::PlainText);
    {
        QFont f = auftragName_Edit_LB->font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        f.setBold(true);
        auftragName_Edit_LB->setFont(f);
    }
    edit_TC = fkNamed<QTabWidget>(editData_TI, QStringLiteral("edit_TC"));

    QFormLayout *kunde = editTab(QStringLiteral("auftragsKundenInfo_TI"), QStringLiteral("auftragKundeAnzeige_LBX"),
                                 QStringLiteral("auftragKundeAnzeige_HTML"), QStringLiteral("Kunde"),
                                 auftragsKundenInfo_TI, auftragKundeAnzeige_LBX, auftragKundeAnzeige_HTML);
    QFormLayout *info = editTab(QStringLiteral("auftragsRechnungsInfo_TI"),
                                QStringLiteral("auftragRechnugnsInfoAnzeige_LBX"),
                                QStringLiteral("auftragRechnugnsInfoAnzeige_HTML"), QStringLiteral("RechnungsInfo"),
                                auftragsRechnungsInfo_TI, auftragRechnugnsInfoAnzeige_LBX,
                                auftragRechnugnsInfoAnzeige_HTML);
    QFormLayout *status = editTab(QStringLiteral("auftragsStatus_TI"), QStringLiteral("auftragStatusAnzeige_LBX"),
                                  QStringLiteral("auftragStatusAnzeige_HTML"), QStringLiteral("Status"),
                                  auftragsStatus_TI, auftragStatusAnzeige_LBX, auftragStatusAnzeige_HTML);
    // The tab builders run after editTab because they add their fields to the box widgets editTab
    // hands back through its reference parameters.
    buildKundeTab(kunde);
    buildRechnungsInfoTab(info);
    buildStatusTab(status);

    rechnung_TI = fkNamed<QWidget>(edit_TC, QStringLiteral("rechnung_TI"));
    rechnungs_TC = new AuftragFrameRechnung(rechnung_TI);
    {
        auto *l = new QVBoxLayout(rechnung_TI);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(rechnungs_TC);
    }
    edit_TC->addTab(rechnung_TI, QStringLiteral("Rechnungen"));

    buildEditBar();
    connectEditPage();
}

// Returns the form of a new tab and fills tab, box and panel through the references. Each tab
// holds both the scrolling form and the HTML panel; run hides one of the two per mode. The box has
// no parent until setWidget gives it to the scroll area. Every panel sends its clicks to
// auftragKundeAnzeige_HTMLElementClick, which finds the right box from the field number alone
// through htmlSuchOBJ.
QFormLayout *TAuftrag_Frame::editTab(const QString &tabName, const QString &boxName, const QString &htmlName,
                                      const QString &caption, QWidget *&tab, QWidget *&box, FkHtmlPanel *&panel)
{
    tab = fkNamed<QWidget>(edit_TC, tabName);
    auto *scroll = new QScrollArea(tab);
    scroll->setObjectName(boxName + QStringLiteral("_Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    box = new QWidget;
    box->setObjectName(boxName);
    auto *form = new QFormLayout(box);
    // Every label sits above its field, which keeps the form usable in a narrow window.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    scroll->setWidget(box);
    panel = fkNamed<FkHtmlPanel>(tab, htmlName);
    panel->setAccessibleName(caption);
    panel->setPanelStyleSheet(htmlRecordStyleSheet());
    auto *l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll, 1);
    l->addWidget(panel, 1);
    edit_TC->addTab(tab, caption);
    connect(panel, &FkHtmlPanel::feldClicked, this, [this](int feld, const QString &) {
        ConfirmDialog::guard(this, [this, feld]() { auftragKundeAnzeige_HTMLElementClick(feld); });
    });
    return form;
}

// The customer tab: name, customer and its contact fields, and the hidden creation date.
void TAuftrag_Frame::buildKundeTab(QFormLayout *kunde)
{
    // Fields 1 to 6 all fall in the customer box by htmlSuchOBJ's rule feld <= 10.
    QWidget *k = auftragKundeAnzeige_LBX;
    DBN_auftragName_Auftrag = new QLineEdit(k);
    DBN_auftragName_Auftrag->setPlaceholderText(QStringLiteral("Name vom Auftrag"));
    feldZeile(k, kunde, 1, QStringLiteral("Auftragsname"), DBN_auftragName_Auftrag,
              QStringLiteral("DBN_auftragName_Auftrag"));
    DBN_kundenName_Auftrag = new QComboBox(k);
    feldZeile(k, kunde, 2, QStringLiteral("Kunde"), DBN_kundenName_Auftrag, QStringLiteral("DBN_kundenName_Auftrag"));
    DBN_kundenAdresse_Auftrag = new QPlainTextEdit(k);
    // Tab leaves the memo instead of inserting a tab character, so keyboard focus can pass through
    // the form.
    DBN_kundenAdresse_Auftrag->setTabChangesFocus(true);
    DBN_kundenAdresse_Auftrag->setFixedHeight(90);
    feldZeile(k, kunde, 3, QStringLiteral("Kunden Adresse"), DBN_kundenAdresse_Auftrag,
              QStringLiteral("DBN_kundenAdresse_Auftrag"));
    DBN_kundenTelefon_Auftrag = new QLineEdit(k);
    feldZeile(k, kunde, 4, QStringLiteral("Telefonnummer"), DBN_kundenTelefon_Auftrag,
              QStringLiteral("DBN_kundenTelefon_Auftrag"));
    DBN_kundenEMail_Auftrag = new QLineEdit(k);
    feldZeile(k, kunde, 5, QStringLiteral("EMail"), DBN_kundenEMail_Auftrag, QStringLiteral("DBN_kundenEMail_Auftrag"));
    DBN_info_Auftrag = new QPlainTextEdit(k);
    DBN_info_Auftrag->setTabChangesFocus(true);
    DBN_info_Auftrag->setFixedHeight(70);
    feldZeile(k, kunde, 6, QStringLiteral("Zusatz Informationen"), DBN_info_Auftrag,
              QStringLiteral("DBN_info_Auftrag"));
    {
        // The creation date: bound and shown in the panels' foot, its row never visible.
        erstellt_Data_LI = fkNamed<QWidget>(k, QStringLiteral("erstellt_Data_LI"));
        auto *rl = new QHBoxLayout(erstellt_Data_LI);
        rl->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(QStringLiteral("Erstellt am"), erstellt_Data_LI);
        // The label's 99 and the control's 1099 are the one field above 10 that htmlSuchOBJ still
        // maps to the customer box, by its explicit feld == 99 case.
        setFkTag(label, 99);
        DBN_auftragErstellt_Auftrag =
            fkNamed<QDateEdit>(erstellt_Data_LI, QStringLiteral("DBN_auftragErstellt_Auftrag"));
        DBN_auftragErstellt_Auftrag->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        DBN_auftragErstellt_Auftrag->setEnabled(false);
        DBN_auftragErstellt_Auftrag->setAccessibleName(label->text());
        if (auto *inner = DBN_auftragErstellt_Auftrag->findChild<QLineEdit *>())
            inner->setAccessibleName(label->text());
        label->setBuddy(DBN_auftragErstellt_Auftrag);
        setFkTag(DBN_auftragErstellt_Auftrag, 1099);
        rl->addWidget(label);
        rl->addWidget(DBN_auftragErstellt_Auftrag, 1);
        kunde->addRow(erstellt_Data_LI);
        DBN_auftragErstellt_Auftrag->setVisible(true);
        erstellt_Data_LI->setVisible(false);
    }
}

// The invoice texts and numbering of the order.
void TAuftrag_Frame::buildRechnungsInfoTab(QFormLayout *info)
{
    // Fields 11 to 15, which htmlSuchOBJ maps to this box by feld <= 20.
    QWidget *r = auftragRechnugnsInfoAnzeige_LBX;
    DBN_kundenEndText_Auftrag = new QPlainTextEdit(r);
    DBN_kundenAnredeText_Auftrag = new QPlainTextEdit(r);
    DBN_kundenGrussText_Auftrag = new QPlainTextEdit(r);
    for (QPlainTextEdit *m : {DBN_kundenEndText_Auftrag, DBN_kundenAnredeText_Auftrag, DBN_kundenGrussText_Auftrag}) {
        m->setTabChangesFocus(true);
        m->setFixedHeight(70);
    }
    feldZeile(r, info, 11, QStringLiteral("Rechnungs end Text"), DBN_kundenEndText_Auftrag,
              QStringLiteral("DBN_kundenEndText_Auftrag"));
    feldZeile(r, info, 12, QStringLiteral("Anrede Text"), DBN_kundenAnredeText_Auftrag,
              QStringLiteral("DBN_kundenAnredeText_Auftrag"));
    feldZeile(r, info, 13, QStringLiteral("Gruss Text"), DBN_kundenGrussText_Auftrag,
              QStringLiteral("DBN_kundenGrussText_Auftrag"));
    DBN_rechnungNummerieren_Auftrag = new FkSwitch(r);
    feldZeile(r, info, 14, QStringLiteral("Rechnung nummerieren"), DBN_rechnungNummerieren_Auftrag,
              QStringLiteral("DBN_rechnungNummerieren_Auftrag"));
    DBN_rechnungsNextNummer_Auftrag = new QLineEdit(r);
    // The hint only steers an input method; the field still takes any text, which collectDaten
    // passes on as it stands.
    DBN_rechnungsNextNummer_Auftrag->setInputMethodHints(Qt::ImhDigitsOnly);
    feldZeile(r, info, 15, QStringLiteral("Die Rechnungsnummer"), DBN_rechnungsNextNummer_Auftrag,
              QStringLiteral("DBN_rechnungsNextNummer_Auftrag"));
}

// Who did each step and when, where the invoice stands, and the order's admin fields.
void TAuftrag_Frame::buildStatusTab(QFormLayout *status)
{
    // d and e only receive the controls paarZeile makes and are overwritten by each call; later
    // code finds the controls by tag. Each pair uses two numbers, so 21/22, 23/24, 25/26, 27/28
    // and 29/30 never collide, and generateHTML reads the pairs in this same form order.
    QWidget *s = auftragStatusAnzeige_LBX;
    QDateEdit *d = nullptr;
    QLineEdit *e = nullptr;
    abgeschlossen_Data_LI = paarZeile(s, status, QStringLiteral("abgeschlossen_Data_LI"), 21, QStringLiteral("Abgeschlossen am"), d,
                                      QStringLiteral("DBN_auftragAbgeschlossenAm_Auftrag"), QStringLiteral("von"), e,
                                      QStringLiteral("DBN_auftragAbgeschlossenVon_Auftrag"));
    eMail_Data_LI = paarZeile(s, status, QStringLiteral("eMail_Data_LI"), 25, QStringLiteral("Email am"), d,
                              QStringLiteral("DBN_rechnungVerschicktAm_Auftrag"), QStringLiteral("von"), e,
                              QStringLiteral("DBN_rechnungVerschicktVon_Auftrag"));
    rechnung_Data_LI = paarZeile(s, status, QStringLiteral("rechnung_Data_LI"), 23, QStringLiteral("Rechnung am"), d,
                                 QStringLiteral("DBN_rechnungErstelltAm_Auftrag"), QStringLiteral("von"), e,
                                 QStringLiteral("DBN_rechnungErstelltVon_Auftrag"));
    bezahlt_Data_TI = paarZeile(s, status, QStringLiteral("bezahlt_Data_TI"), 27, QStringLiteral("Bezahlt am"), d,
                                QStringLiteral("DBN_rechnungBezahltAm_AUFTRAG"), QStringLiteral("von"), e,
                                QStringLiteral("DBN_rechnungBezahltVon_AUFTRAG"));
    // Where the invoice stands: sent, reminded, overdue or paid.
    rechnungsStandTitel_LB = new QLabel(QStringLiteral("Rechnungsstand"), s);
    // These labels carry no tag and no DBN_ name, so they are not bound fields: zeigeZahlungsStand
    // fills them and zahlungsStandHtml copies them into the status panel.
    rechnungsStand_LB = fkNamed<QLabel>(s, QStringLiteral("rechnungsStand_LB"));
    rechnungsStand_LB->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rechnungsStandTitel_LB->setBuddy(rechnungsStand_LB);
    status->addRow(rechnungsStandTitel_LB, rechnungsStand_LB);
    // What the payments table holds for the invoice: paid so far and the open rest.
    zahlungsStandTitel_LB = new QLabel(QStringLiteral("Zahlungen"), s);
    zahlungsStand_LB = fkNamed<QLabel>(s, QStringLiteral("zahlungsStand_LB"));
    zahlungsStand_LB->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    zahlungsStandTitel_LB->setBuddy(zahlungsStand_LB);
    status->addRow(zahlungsStandTitel_LB, zahlungsStand_LB);
    // The reminder history of the invoice: level, day, fee, amount, sent or printed, user.
    mahnungenTitel_LB = new QLabel(QStringLiteral("Mahnungen"), s);
    mahnungen_LB = fkNamed<QLabel>(s, QStringLiteral("mahnungen_LB"));
    mahnungen_LB->setWordWrap(true);
    mahnungen_LB->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mahnungenTitel_LB->setBuddy(mahnungen_LB);
    status->addRow(mahnungenTitel_LB, mahnungen_LB);
    erledigt_Data_LI = paarZeile(s, status, QStringLiteral("erledigt_Data_LI"), 29, QStringLiteral("Erledigt am"), d,
                                 QStringLiteral("DBN_auftragErledigtAm_Auftrag"), QStringLiteral("von"), e,
                                 QStringLiteral("DBN_auftragErledigtVon_Auftrag"));
    // Fields 31 to 35 lie above 20, so htmlSuchOBJ maps them to the status box.
    DBN_istOfferte_Auftrag = new FkSwitch(s);
    feldZeile(s, status, 31, QStringLiteral("Ist eine Offerte"), DBN_istOfferte_Auftrag,
              QStringLiteral("DBN_istOfferte_Auftrag"));
    DBN_vorgabeBetrag_Auftrag = new QLineEdit(s);
    // Only a hint of the format; an empty field leaves vorgabeBetrag unset in collectDaten.
    DBN_vorgabeBetrag_Auftrag->setPlaceholderText(QStringLiteral("8.00"));
    DBN_vorgabeBetrag_Auftrag->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    feldZeile(s, status, 32, QStringLiteral("Preis Vorgabe"), DBN_vorgabeBetrag_Auftrag,
              QStringLiteral("DBN_vorgabeBetrag_Auftrag"));
    DBN_total_Auftrag = new QLineEdit(s);
    // The running total is never edited here; being disabled, feldHtml also renders it as a
    // read-only row.
    DBN_total_Auftrag->setEnabled(false);
    feldZeile(s, status, 33, QStringLiteral("Laufende Kosten"), DBN_total_Auftrag, QStringLiteral("DBN_total_Auftrag"));
    DBN_adminOwner_Auftrag = new QComboBox(s);
    feldZeile(s, status, 34, QStringLiteral("Admin Benutzer"), DBN_adminOwner_Auftrag,
              QStringLiteral("DBN_adminOwner_Auftrag"));
    DBN_adminGruppe_Auftrag = new QComboBox(s);
    feldZeile(s, status, 35, QStringLiteral("Admin Gruppe"), DBN_adminGruppe_Auftrag,
              QStringLiteral("DBN_adminGruppe_Auftrag"));
}

// The step button and the icon buttons under the tabs.
void TAuftrag_Frame::buildEditBar()
{
    abschliessen_BT = fkNamed<QPushButton>(editData_TI, QStringLiteral("abschliessen_BT"));
    abschliessen_BT->setAutoDefault(true);
    abschliessen_BT->setMinimumHeight(40);
    abschliessen_BT->setAccessibleName(QStringLiteral("Nächster Schritt"));
    abschliessen_BT->setVisible(false); // until an order gives it a caption
    {
        QFont f = abschliessen_BT->font();
        f.setBold(true);
        abschliessen_BT->setFont(f);
    }
    stepBack_BT = iconButton(editData_TI, QStringLiteral("stepBack_BT"), 9, QStringLiteral("Schritt zurück"));
    update_BT = iconButton(editData_TI, QStringLiteral("update_BT"), 5, QStringLiteral("Sichern"));
    // The Save key sequence clicks update_BT, so it passes through the same guarded connection as
    // a mouse click.
    update_BT->setShortcut(QKeySequence::Save);
    delete_BT = iconButton(editData_TI, QStringLiteral("delete_BT"), 7, QStringLiteral("Löschen"));
    copyAuftrag_BT = iconButton(editData_TI, QStringLiteral("copyAuftrag_BT"), 12, QStringLiteral("Kopieren"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(abschliessen_BT, 1);
    bar->addSpacing(12);
    bar->addWidget(stepBack_BT);
    bar->addWidget(update_BT);
    bar->addWidget(delete_BT);
    bar->addWidget(copyAuftrag_BT);
    auto *l = new QVBoxLayout(editData_TI);
    l->addWidget(auftragName_Edit_LB);
    l->addWidget(edit_TC, 1);
    l->addLayout(bar);

    setTabOrder(edit_TC, abschliessen_BT);
    setTabOrder(abschliessen_BT, stepBack_BT);
    setTabOrder(stepBack_BT, update_BT);
    setTabOrder(update_BT, delete_BT);
    setTabOrder(delete_BT, copyAuftrag_BT);
}

// Every button and bound control runs behind the guard of a pending confirmation.
void TAuftrag_Frame::connectEditPage()
{
    // Connects a button's click to a member function, wrapped in the guard; fn is captured by
    // value so each connection keeps its own target.
    auto guarded = [this](QPushButton *b, void (TAuftrag_Frame::*fn)()) {
        connect(b, &QPushButton::clicked, this, [this, fn]() { ConfirmDialog::guard(this, [this, fn]() { (this->*fn)(); }); });
    };
    guarded(update_BT, &TAuftrag_Frame::update_BTClick);
    guarded(delete_BT, &TAuftrag_Frame::delete_BTClick);
    guarded(copyAuftrag_BT, &TAuftrag_Frame::copyAuftrag_BTClick);
    guarded(rechnungs_TC->pdfAnzeigen_BT, &TAuftrag_Frame::pdfAnzeigen_BTClick);
    // These four share abschliessenZ_BTClick and differ only by tag: run gives auftragBack_BT 4,
    // stepBack_BT 5 and emailVerschicken_BT 6, while zeigeAnsicht sets abschliessen_BT's tag per
    // order.
    for (QPushButton *b : {abschliessen_BT, stepBack_BT, rechnungs_TC->auftragBack_BT, rechnungs_TC->emailVerschicken_BT})
        connect(b, &QPushButton::clicked, this,
                [this, b]() { ConfirmDialog::guard(this, [this, b]() { abschliessenZ_BTClick(b); }); });

    // Each bound control reports changes to DBN_auftragName_AuftragChange with itself as sender.
    // FkSwitch lands in the QAbstractButton branch, being a QCheckBox as the toggled connection in
    // buildListPage shows; a control of none of these types gets only the event filter.
    for (QWidget *c : boundControls()) {
        auto changed = [this, c]() { ConfirmDialog::guard(this, [this, c]() { DBN_auftragName_AuftragChange(c); }); };
        if (auto *x = qobject_cast<QLineEdit *>(c))
            connect(x, &QLineEdit::textChanged, this, changed);
        else if (auto *x = qobject_cast<QPlainTextEdit *>(c))
            connect(x, &QPlainTextEdit::textChanged, this, changed);
        else if (auto *x = qobject_cast<QComboBox *>(c))
            connect(x, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
        else if (auto *x = qobject_cast<QAbstractButton *>(c))
            connect(x, &QAbstractButton::toggled, this, changed);
        else if (auto *x = qobject_cast<QDateEdit *>(c))
            connect(x, &QDateEdit::dateChanged, this, changed);
        // The event filter turns a mouse release on these controls into a field edit for
        // easy-enter users; see eventFilter.
        c->installEventFilter(this);
    }
    // The two address fields of the invoice tab are not DBN_ controls but also enable saving when
    // edited.
    for (QLineEdit *x : {rechnungs_TC->kundenEMail_Senden_ED, rechnungs_TC->mandantEMail_ED})
        connect(x, &QLineEdit::textChanged, this,
                [this, x]() { ConfirmDialog::guard(this, [this, x]() { DBN_auftragName_AuftragChange(x); }); });
}

// The order matches the three HTML panels in run, which pairs panels and boxes by index.
QList<QWidget *> TAuftrag_Frame::listBoxes() const
{
    return {auftragKundeAnzeige_LBX, auftragRechnugnsInfoAnzeige_LBX, auftragStatusAnzeige_LBX};
}

// Collects by the "DBN_" prefix, searching children recursively; the labels renamed in feldZeile
// fall out because their names lost the prefix.
QList<QWidget *> TAuftrag_Frame::boundControls() const
{
    QList<QWidget *> out;
    for (QWidget *box : listBoxes())
        for (QWidget *w : box->findChildren<QWidget *>())
            if (w->objectName().startsWith(QLatin1String("DBN_")))
                out << w;
    return out;
}

// Throws AppError until frame_Init with a session or run has created the logic; record() below
// keeps the same rule.
AuftragLogic &TAuftrag_Frame::logic()
{
    if (!m_logic)
        throw AppError(QStringLiteral("Die Auftragsverwaltung ist nicht gestartet"));
    return *m_logic;
}

AuftragRecord &TAuftrag_Frame::record()
{
    if (!m_record)
        throw AppError(QStringLiteral("Die Auftragsverwaltung ist nicht gestartet"));
    return *m_record;
}

// The yes-action is wrapped in the guard and runs only when the user answers, later than this
// call; callers therefore capture the order ID by value instead of reading m_auftragID then. The
// session's task dialog callback is used when set, ConfirmDialog::ask otherwise.
void TAuftrag_Frame::ask(const Bestaetigung &frage, std::function<void()> onYes)
{
    auto guarded = [this, onYes = std::move(onYes)]() { ConfirmDialog::guard(this, onYes); };
    if (ls && ls->TMSFMXTaskDialog1)
        ls->TMSFMXTaskDialog1(frage.instruction, frage.content, guarded);
    else
        ConfirmDialog::ask(this, frage.instruction, frage.content, guarded);
}

// Without a session or its header callback this does nothing.
void TAuftrag_Frame::setHeader(const QString &text)
{
    if (ls && ls->fakturoHeader)
        ls->fakturoHeader(text);
}

void TAuftrag_Frame::showPage(QWidget *page)
{
    main_TC->setCurrentWidget(page);
}

// Maps a field number to its box: up to 10 and 99 give the customer box, 11 to 20 the invoice
// texts, everything else the status box. E.g. 15 gives the invoice box, 33 the status box; 0 or a
// negative number gives the customer box.
QWidget *TAuftrag_Frame::htmlSuchOBJ(int feld) const
{
    if (feld <= 10 || feld == 99)
        return auftragKundeAnzeige_LBX;
    if (feld <= 20)
        return auftragRechnugnsInfoAnzeige_LBX;
    return auftragStatusAnzeige_LBX;
}

// With a null session ls is cleared but logic and record stay as they were, so logic() and
// record() go on throwing if they were never made.
void TAuftrag_Frame::frame_Init(Tlokal_settings *session)
{
    ls = session;
    if (ls) {
        m_logic = std::make_unique<AuftragLogic>(*ls);
        m_record = std::make_unique<AuftragRecord>(*ls);
    }
}

// Starts the screen afresh: new logic and record, the list of all orders, tags for the shared step
// buttons, form or HTML mode, combos refilled, list and search emptied, no open order, start page
// shown.
void TAuftrag_Frame::run(Tlokal_settings *session)
{
    ls = session;
    m_logic = std::make_unique<AuftragLogic>(*ls);
    m_record = std::make_unique<AuftragRecord>(*ls);
    m_liste = AuftragListe::Alle;
    setFkTag(rechnungs_TC->auftragBack_BT, 4);
    setFkTag(stepBack_BT, 5);
    setFkTag(rechnungs_TC->emailVerschicken_BT, 6);
    erstellt_Data_LI->setVisible(false);

    {
        // isOnEdit is held for this block, so index changes while fillCombos refills the combos
        // return early in DBN_auftragName_AuftragChange instead of enabling save.
        FlagGuard editing(isOnEdit);
        m_htmlMode = !ls->nonHtmlUser;
        const QList<FkHtmlPanel *> panels{auftragKundeAnzeige_HTML, auftragRechnugnsInfoAnzeige_HTML,
                                          auftragStatusAnzeige_HTML};
        const QList<QWidget *> boxes = listBoxes();
        for (int i = 0; i < panels.size(); ++i) {
            panels[i]->setVisible(m_htmlMode);
            // Two steps up from the box: its parent is the scroll area's viewport, the viewport's
            // parent the scroll area itself, which is what gets hidden.
            boxes[i]->parentWidget()->parentWidget()->setVisible(!m_htmlMode); // the scroll area
        }
        fillCombos();
    }
    clearListView(select_LV);
    resetListSelection();
    {
        const QSignalBlocker block(suchen_ED);
        // Cleared with signals blocked, so no filter run fires for the emptied text.
        suchen_ED->clear();
    }
    // Zero means no order is open; the step, delete and copy handlers return early on it.
    m_auftragID = 0;
    m_auftragStatus = AuftragStatus::Neutral;
    showPage(sqlAuswahl_TI);
    edit_TC->setCurrentIndex(0);
    rechnungs_TC->setCurrentIndex(0);
    main_status_LB->clear();
    auswerten_BTs.first()->setFocus();
}

// m_kundenIDs is read from the same customer query in the same order as the combo entries, so a
// combo index maps to a customer ID in selectKunde and kundeGewaehlt. Each query is closed once
// its rows are read.
void TAuftrag_Frame::fillCombos()
{
    DbQuery &k = record().kunden();
    fillCombo(DBN_kundenName_Auftrag, k, QStringLiteral("name"), -1);
    m_kundenIDs.clear();
    for (bool ok = k.first(); ok && !k.eof(); ok = k.next())
        m_kundenIDs << k.asInteger(QStringLiteral("kundenID"));
    k.close();

    DbQuery &u = record().benutzer();
    fillCombo(DBN_adminOwner_Auftrag, u, QStringLiteral("user"), -1);
    u.close();

    DbQuery &g = record().gruppen();
    fillCombo(DBN_adminGruppe_Auftrag, g, QStringLiteral("gruppe"), -1);
    g.close();
}

// Clears both selection and current index without selecting, so auftragRefresh, which decides by
// selectedListIndex, fills the list from the top instead of around an open order.
void TAuftrag_Frame::resetListSelection()
{
    if (QItemSelectionModel *sel = select_LV->selectionModel()) {
        sel->clearSelection();
        sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

// The list kind comes from the pressed button's tag; the header, the switch and the sums follow
// it, the list is refilled from the top, and the next open resets the tabs.
void TAuftrag_Frame::auswertenAlle_BTClick(QObject *button)
{
    if (!ls)
        return;
    m_liste = AuftragListen::vonTag(fkTag(button));
    setHeader(AuftragListen::headerText(m_liste));
    resetListSelection();
    const bool rechnungen = m_liste == AuftragListe::OffeneRechnungen;
    {
        // Reset with signals blocked, so its toggled handler does not run a second refresh before
        // the one below.
        const QSignalBlocker block(nurUeberfaellige_SW);
        nurUeberfaellige_SW->setChecked(false);
    }
    nurUeberfaellige_SW->setVisible(rechnungen);
    offeneRechnungenSumme_LB->setVisible(rechnungen);
    offeneRechnungenSumme_LB->clear();
    auftragRefresh();
    // Makes the next select_LVItemClick start on the first tab of the edit page and of the invoice
    // tab.
    isFirstSelection = true;
    showPage(auswahl_TI);
    main_status_LB->clear();
    m_auftragStatus = AuftragStatus::Neutral;
    select_LV->setFocus();
}

// Runs the handler of whichever start button maps to open invoices. Checking the switch afterwards
// fires its toggled handler, which refreshes once more with only overdue rows; if no button maps
// there, m_liste stays as it was and the switch is left alone.
void TAuftrag_Frame::zeigeOffeneRechnungen(bool nurUeberfaellige)
{
    for (QPushButton *b : auswerten_BTs)
        if (AuftragListen::vonTag(fkTag(b)) == AuftragListe::OffeneRechnungen)
            auswertenAlle_BTClick(b);
    if (nurUeberfaellige && m_liste == AuftragListe::OffeneRechnungen)
        nurUeberfaellige_SW->setChecked(true);
}

// Reads the order on the connection of the current list's query.
DbQuery &TAuftrag_Frame::auftragRecord(qint64 auftragID)
{
    return record().lesen(auftragID, AuftragListen::query(*ls, m_liste)->connection());
}

// Keeps the open order in view across a refill. gelesen carries a row already read with a change:
// nullptr means read it now, a pointer to an empty optional means the order is known to have left
// the list. E.g. order 42 selected at loaded row 7 with sort key 1500: if it now reads with key
// 2000 the list is filled around that place; if it has gone, around {1500, 42}, so its neighbour
// shows.
void TAuftrag_Frame::auftragRefresh(const std::optional<std::pair<FkListPos, FkListZeile>> *gelesen)
{
    if (!ls)
        return;
    const int index = selectedListIndex(select_LV);
    // Only an order that is also selected in the list is followed; with nothing selected the list
    // simply starts at the top.
    const qint64 offen = index >= 0 ? m_auftragID : 0;
    FkListModel *model = listModel(select_LV);
    const int alt = offen > 0 ? model->loadedRowOfKey(offen) : -1;
    const FkListPos altPlatz{alt >= 0 ? model->sortKey(alt) : 0, offen};
    {
        const QSignalBlocker block(suchen_ED);
        suchen_ED->clear();
    }
    // Page by page: the first rows show at once however many orders there are; an order is
    // opened by its key, not by a position in a list result.
    const bool rechnungen = m_liste == AuftragListe::OffeneRechnungen;
    const QDate heute = QDate::currentDate();
    std::shared_ptr<FkListQuelle> quelle;
    if (rechnungen) {
        // The sums first: a payment booked meanwhile shows in both.
        DbConnection &c = *AuftragListen::query(*ls, m_liste)->connection();
        offeneRechnungenSumme_LB->setText(OffeneRechnungen::summenText(OffeneRechnungen::summen(c, ls->user, heute)));
        quelle = std::make_shared<OffeneRechnungenQuelle>(
            std::make_unique<OffeneRechnungen>(c, ls->user, heute, nurUeberfaellige_SW->isChecked()));
    } else {
        quelle = AuftragListenQuelle::liste(*ls, m_liste);
    }
    if (index < 0) {
        fillListViewPaged(select_LV, quelle, -1);
        return;
    }
    // The list opens at the picked order's place, wherever the action moved it (the list of
    // all orders sorts a finished order elsewhere), or at the order that took its place:
    // a page before and one after it, however long the list is.
    const std::optional<std::pair<FkListPos, FkListZeile>> z =
        offen > 0 ? (gelesen ? *gelesen : listenZeile(offen)) : std::nullopt;
    // row is the index to select afterwards: the position returned by the paged fill around the
    // order, or the old index when the list is filled from the top.
    int row = index;
    if (z)
        row = fillListViewPagedAt(select_LV, quelle, z->first);
    else if (alt >= 0)
        row = fillListViewPagedAt(select_LV, quelle, altPlatz);
    else
        fillListViewPaged(select_LV, quelle, -1);
    if (listItemCount(select_LV) == 0) {
        // The order left the list and nothing takes its place.
        m_auftragID = 0;
        if (main_TC->currentWidget() == editData_TI)
            showPage(auswahl_TI);
        return;
    }
    selectListItem(select_LV, row, true);
}

// Rereads just the open order's row when it stays where it is. A non-empty aenderung always goes
// to listenZeile, since the change is sent with that reading, and the result is handed to
// auftragRefresh so it is not read twice.
void TAuftrag_Frame::auftragZeileAktualisieren(const QString &aenderung)
{
    // An invoice, its cancellation or a flag usually leaves the order where it is in the
    // list (same sort key): only its row is read again. A change given goes with that
    // reading, so the row is then read whatever follows.
    FkListModel *model = ls ? listModel(select_LV) : nullptr;
    const int index = model ? selectedListIndex(select_LV) : -1;
    // The order's loaded row must also be the selected one; otherwise the list has shifted and is
    // refilled.
    const int row = index >= 0 && m_auftragID > 0 ? model->loadedRowOfKey(m_auftragID) : -1;
    std::optional<std::pair<FkListPos, FkListZeile>> z;
    if (!aenderung.isEmpty())
        z = listenZeile(m_auftragID, aenderung);
    else if (row >= 0 && row == index)
        z = listenZeile(m_auftragID);
    if (row < 0 || row != index) {
        auftragRefresh(aenderung.isEmpty() ? nullptr : &z);
        return;
    }
    // A missing row or a new sort key means the order left the list or moves, so the whole list is
    // refilled around its new place.
    if (!z || z->first.sortKey != model->sortKey(row)) {
        auftragRefresh(&z);
        return;
    }
    // Same place, same key: only the row's texts change, without reloading the model.
    model->setRowTexts(row, z->second.main, z->second.detail);
    // A payment or a step changes the open sums even when the row stays.
    if (m_liste == AuftragListe::OffeneRechnungen)
        offeneRechnungenSumme_LB->setText(OffeneRechnungen::summenText(OffeneRechnungen::summen(
            *AuftragListen::query(*ls, m_liste)->connection(), ls->user, QDate::currentDate())));
    selectListItem(select_LV, row, true);
}

// Reads one order's list row as the current list would show it, as a place for the paged fill and
// the row texts. aenderung is passed on so the change and the reading go together; an empty
// optional means the order no longer belongs to this list.
std::optional<std::pair<FkListPos, FkListZeile>> TAuftrag_Frame::listenZeile(qint64 auftragID, const QString &aenderung)
{
    if (m_liste == AuftragListe::OffeneRechnungen) {
        OffeneRechnungen liste(*AuftragListen::query(*ls, m_liste)->connection(), ls->user, QDate::currentDate(),
                               nurUeberfaellige_SW->isChecked());
        const std::optional<OffeneRechnungZeile> z = liste.zeile(auftragID, aenderung);
        if (!z)
            return std::nullopt;
        return std::make_pair(OffeneRechnungenQuelle::platz(*z), OffeneRechnungenQuelle::listenZeile(*z));
    }
    const std::optional<AuftragListenZeile> z = AuftragListenStream::zeile(*ls, m_liste, auftragID, aenderung);
    if (!z)
        return std::nullopt;
    return std::make_pair(AuftragListenQuelle::platz(*z), FkListZeile{z->text, z->detail, z->id, z->sortKey.toLongLong()});
}

// Opens the clicked order by the key stored in its row; rows without a positive key are not
// opened.
void TAuftrag_Frame::select_LVItemClick(const QModelIndex &index)
{
    if (!ls || !index.isValid())
        return;
    select_LV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    const qint64 id = listItemKey(select_LV, index.row());
    if (id <= 0)
        return;
    m_auftragStatus = AuftragStatus::Neutral;
    // Zero stops the prompt chain of a new order in naechsterSchritt.
    isAfterSelect = 0;
    showPage(editData_TI);
    if (isFirstSelection) {
        edit_TC->setCurrentIndex(0);
        rechnungs_TC->setCurrentIndex(0);
    }
    isFirstSelection = false;
    openAuftrag(id);
}

// Fills every form control from one DbQuery of the order while isOnEdit is held, so none of the
// fills enables save. The memos are set again after fillBoundControls to turn the stored line
// breaks into "\n", money fields are formatted and combos matched, and the view decides which rows
// and tabs show. Then the HTML is rebuilt and save is disabled until a real edit.
void TAuftrag_Frame::openAuftrag(qint64 id)
{
    DbQuery &q = auftragRecord(id);
    m_auftragID = id;
    {
        FlagGuard editing(isOnEdit);
        for (QWidget *box : listBoxes())
            fillBoundControls(box, &q);
        // Stored texts carry the session's line break; the memos work with "\n".
        for (QPlainTextEdit *m : {DBN_kundenAdresse_Auftrag, DBN_info_Auftrag, DBN_kundenEndText_Auftrag,
                                  DBN_kundenAnredeText_Auftrag, DBN_kundenGrussText_Auftrag})
            m->setPlainText(q.asString(columnOfControl(m)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The total is shown for display; the preset amount in its SQL form, the form collectDaten
        // reads it back from.
        DBN_total_Auftrag->setText(Money::fromVariant(q.value(QStringLiteral("total"))).display(0));
        DBN_vorgabeBetrag_Auftrag->setText(Money::fromVariant(q.value(QStringLiteral("vorgabeBetrag"))).toSql());
        selectKunde(q.asString(QStringLiteral("kundenName")), q.asInteger(QStringLiteral("kundenID")));
        selectOrAddComboText(DBN_adminOwner_Auftrag, q.asString(QStringLiteral("adminOwner")));
        selectOrAddComboText(DBN_adminGruppe_Auftrag, q.asString(QStringLiteral("adminGruppe")));
        DBN_auftragName_Auftrag->setEnabled(true);

        rechnungs_TC->kundenEMail_Senden_ED->setText(DBN_kundenEMail_Auftrag->text());
        rechnungs_TC->mandantEMail_ED->setText(q.asString(QStringLiteral("mandantEMail")));
        RechnungsZustand zustand = RechnungsZustand::ausAuftrag(q);
        // Only levels 1 to 3 have a name column, read as mahnung1Name to mahnung3Name; other
        // levels keep the name RechnungsZustand gave them.
        if (zustand.mahnStufe >= 1 && zustand.mahnStufe <= 3)
            zustand.mahnStufeName = q.asString(QStringLiteral("mahnung%1Name").arg(zustand.mahnStufe));

        const AuftragAnsicht ansicht =
            AuftragStatus::ansicht(AuftragFlags::fromRow(q), q.asString(QStringLiteral("auftragName")));
        zeigeAnsicht(ansicht);
        if (ansicht.rechnungenTabVisible)
            rechnungs_TC->laden(q.asString(QStringLiteral("rechnungQRCodeText")), q.asBytes(QStringLiteral("dokumentHTML")),
                                q.asBytes(QStringLiteral("dokumentJPG")));
        else
            rechnungs_TC->leeren();
        // Both texts stay empty, and so hidden, unless the view shows the invoice row.
        zeigeZahlungsStand(ansicht.rechnungRowVisible ? QString(zahlungsStandText(zahlungsStandAus(q))) : QString(),
                           ansicht.rechnungRowVisible ? rechnungsZustandText(zustand, QDate::currentDate()) : QString());
        const bool gemahnt = ansicht.rechnungRowVisible && q.asInteger(QStringLiteral("mahnStufe")) > 0;
        q.close(); // everything is read; no statement left pending on the connection
        zeigeMahnungen(id, gemahnt);
    }
    generateHTML();
    update_BT->setEnabled(false);
}

// Finds the combo entry by ID first, checked against the name, then by name, and otherwise appends
// the name. Before appending, m_kundenIDs is cut to the old count so the new ID lands at the new
// entry's index: with 5 entries and 5 IDs, adding a name for ID 17 gives 6 entries and ID 17 at
// index 5. An empty name leaves no entry selected and m_kundenID at 0.
void TAuftrag_Frame::selectKunde(const QString &name, qint64 kundenID)
{
    int index = kundenID > 0 ? m_kundenIDs.indexOf(kundenID) : -1;
    if (index < 0 || DBN_kundenName_Auftrag->itemText(index) != name)
        index = name.isEmpty() ? -1 : DBN_kundenName_Auftrag->findText(name);
    if (index < 0 && !name.isEmpty()) {
        // A customer the session may not list (or no longer exists): kept as the order has it.
        DBN_kundenName_Auftrag->addItem(name);
        m_kundenIDs.resize(DBN_kundenName_Auftrag->count() - 1);
        m_kundenIDs << kundenID;
        index = DBN_kundenName_Auftrag->count() - 1;
    }
    DBN_kundenName_Auftrag->setCurrentIndex(index);
    m_kundenID = index >= 0 ? kundenID : 0;
}

// Each label and its title show only when their text is not empty; the accessible names carry the
// title so a screen reader hears both.
void TAuftrag_Frame::zeigeZahlungsStand(const QString &text, const QString &stand)
{
    rechnungsStand_LB->setText(stand);
    rechnungsStand_LB->setAccessibleName(QStringLiteral("Rechnungsstand: ") + stand);
    rechnungsStandTitel_LB->setVisible(!stand.isEmpty());
    rechnungsStand_LB->setVisible(!stand.isEmpty());
    zahlungsStand_LB->setText(text);
    zahlungsStand_LB->setAccessibleName(QStringLiteral("Zahlungen: ") + text);
    zahlungsStandTitel_LB->setVisible(!text.isEmpty());
    zahlungsStand_LB->setVisible(!text.isEmpty());
}

// mahnungenTitel_LB and mahnungen_LB hide when there is no history text.
void TAuftrag_Frame::zeigeMahnungen(qint64 auftragID, bool rechnung)
{
    // Read only for an invoice that was reminded: other orders cost no statement.
    const QString text = rechnung ? mahnHistorieText(mahnHistorie(*ls, auftragID)) : QString();
    mahnungen_LB->setText(text);
    mahnungen_LB->setAccessibleName(QStringLiteral("Mahnungen: ") + text);
    mahnungenTitel_LB->setVisible(!text.isEmpty());
    mahnungen_LB->setVisible(!text.isEmpty());
}

// Applies everything an AuftragAnsicht decides: tab caption, which buttons and status rows show,
// the step button's caption and tag for abschliessenZ_BTClick, the invoice tab, and whether the
// three boxes take input. Disabling a box disables its controls too, so feldHtml then renders all
// its fields read-only.
void TAuftrag_Frame::zeigeAnsicht(const AuftragAnsicht &a)
{
    m_auftragStatus = a.status;
    edit_TC->setTabText(0, a.firstTabCaption);
    delete_BT->setVisible(a.deleteVisible);
    update_BT->setVisible(a.updateVisible);
    stepBack_BT->setVisible(a.stepBackVisible);
    // A new order has nothing in the database to copy yet.
    copyAuftrag_BT->setVisible(a.status != AuftragStatus::Neu);
    abgeschlossen_Data_LI->setVisible(a.abgeschlossenRowVisible);
    rechnung_Data_LI->setVisible(a.rechnungRowVisible);
    eMail_Data_LI->setVisible(a.eMailRowVisible);
    bezahlt_Data_TI->setVisible(a.bezahltRowVisible);
    erledigt_Data_LI->setVisible(a.erledigtRowVisible);
    rechnungs_TC->emailVerschicken_PNL->setVisible(a.emailPanelVisible);
    rechnungs_TC->emailVerschickt_LI->setText(a.emailVerschicktVisible ? QStringLiteral("Eine EMail wurde veschickt")
                                                                       : QString());
    abschliessen_BT->setText(a.abschliessenCaption);
    abschliessen_BT->setAccessibleName(a.abschliessenCaption.isEmpty() ? QStringLiteral("Nächster Schritt")
                                                                        : a.abschliessenCaption);
    abschliessen_BT->setVisible(a.abschliessenVisible);
    setFkTag(abschliessen_BT, a.abschliessenTag);
    edit_TC->setTabVisible(edit_TC->indexOf(rechnung_TI), a.rechnungenTabVisible);
    for (QWidget *box : listBoxes())
        box->setEnabled(a.inputsEnabled);
    auftragName_Edit_LB->setText(a.title);
}

// Fills the form from an AuftragDaten, as for a new order: memo line breaks turned into "\n", a
// zero preset shown empty, and every date and name in the status pair rows cleared.
void TAuftrag_Frame::showDaten(const AuftragDaten &d)
{
    DBN_auftragName_Auftrag->setText(d.auftragName);
    selectKunde(d.kundenName, d.kundenID);
    DBN_kundenAdresse_Auftrag->setPlainText(QString(d.kundenAdresse).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_kundenTelefon_Auftrag->setText(d.kundenTelefon);
    DBN_kundenEMail_Auftrag->setText(d.kundenEmail);
    DBN_info_Auftrag->setPlainText(QString(d.info).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_kundenEndText_Auftrag->setPlainText(QString(d.kundenEndText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_kundenAnredeText_Auftrag->setPlainText(
        QString(d.kundenAnredeText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_kundenGrussText_Auftrag->setPlainText(
        QString(d.kundenGrussText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_rechnungNummerieren_Auftrag->setChecked(d.rechnungNummerieren);
    DBN_rechnungsNextNummer_Auftrag->setText(d.rechnungsNextNummer);
    DBN_istOfferte_Auftrag->setChecked(d.istOfferte);
    DBN_vorgabeBetrag_Auftrag->setText(d.vorgabeBetrag.isZero() ? QString() : d.vorgabeBetrag.toSql());
    selectOrAddComboText(DBN_adminOwner_Auftrag, d.adminOwner);
    selectOrAddComboText(DBN_adminGruppe_Auftrag, d.adminGruppe);
    for (QWidget *row : {abgeschlossen_Data_LI, rechnung_Data_LI, eMail_Data_LI, bezahlt_Data_TI, erledigt_Data_LI})
        for (QWidget *c : row->findChildren<QWidget *>())
            if (auto *date = qobject_cast<QDateEdit *>(c))
                setDateEditEmpty(date);
            else if (auto *edit = qobject_cast<QLineEdit *>(c))
                edit->clear();
}

// CRLF is first folded to "\n" so pasted text does not get doubled breaks, then every "\n" becomes
// the session's line break, or CRLF without a session: "a\r\nb" gives "a\nb" and then "a\r\nb".
QString TAuftrag_Frame::memoText(const QPlainTextEdit *memo) const
{
    QString text = memo->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), ls ? ls->crlfC : QStringLiteral("\r\n"));
    return text;
}

// Reads the form back into an AuftragDaten. The customer ID is 0 when no customer name is chosen;
// an empty preset amount stays unset, any other is parsed by betragAusEingabe, named "Preis
// Vorgabe" for its message.
AuftragDaten TAuftrag_Frame::collectDaten() const
{
    AuftragDaten d;
    d.auftragName = DBN_auftragName_Auftrag->text();
    d.kundenName = comboText(DBN_kundenName_Auftrag);
    d.kundenID = d.kundenName.isEmpty() ? 0 : m_kundenID;
    d.kundenAdresse = memoText(DBN_kundenAdresse_Auftrag);
    d.kundenTelefon = DBN_kundenTelefon_Auftrag->text();
    d.kundenEmail = DBN_kundenEMail_Auftrag->text();
    d.info = memoText(DBN_info_Auftrag);
    d.kundenEndText = memoText(DBN_kundenEndText_Auftrag);
    d.kundenAnredeText = memoText(DBN_kundenAnredeText_Auftrag);
    d.kundenGrussText = memoText(DBN_kundenGrussText_Auftrag);
    d.rechnungNummerieren = DBN_rechnungNummerieren_Auftrag->isChecked();
    d.rechnungsNextNummer = DBN_rechnungsNextNummer_Auftrag->text();
    d.istOfferte = DBN_istOfferte_Auftrag->isChecked();
    const QString betrag = DBN_vorgabeBetrag_Auftrag->text().trimmed();
    if (!betrag.isEmpty())
        d.vorgabeBetrag = betragAusEingabe(betrag, QStringLiteral("Preis Vorgabe"));
    d.adminOwner = comboText(DBN_adminOwner_Auftrag);
    d.adminGruppe = comboText(DBN_adminGruppe_Auftrag);
    return d;
}

// Shows an empty order of defaults on the edit page; returnPressed goes back to m_pageBeforeNew
// when it is dropped. isAfterSelect 2 starts the HTML prompt chain, which generateHTML kicks off
// through naechsterSchritt.
void TAuftrag_Frame::add_BTClick()
{
    if (!ls)
        return;
    {
        FlagGuard editing(isOnEdit);
        m_pageBeforeNew = main_TC->currentWidget();
        m_auftragID = 0;
        showDaten(logic().neuerAuftrag());
        DBN_auftragName_Auftrag->setEnabled(true);
        isAfterSelect = 2;
        DBN_total_Auftrag->setText(QStringLiteral("0.00"));
        zeigeAnsicht(AuftragStatus::neuAnsicht());
        update_BT->setEnabled(false);
        main_status_LB->clear();
        rechnungs_TC->leeren();
        rechnungs_TC->kundenEMail_Senden_ED->clear();
        rechnungs_TC->mandantEMail_ED->clear();
        // The creation date of the new order is today; panelHtml shows it in the panels' foot.
        DBN_auftragErstellt_Auftrag->setDate(QDate::currentDate());
    }
    showPage(editData_TI);
    edit_TC->setCurrentIndex(0);
    if (!m_htmlMode)
        DBN_auftragName_Auftrag->setFocus();
    else
        generateHTML();
}

// A new order is inserted and the screen returns to the start page with focus on add_BT; an open
// one is updated and the list shown again around it. With no order open and not new, nothing is
// saved.
void TAuftrag_Frame::update_BTClick()
{
    if (!ls || isOnEdit)
        return;
    const AuftragDaten d = collectDaten();
    if (m_auftragStatus == AuftragStatus::Neu) {
        logic().insertAuftrag(d);
        isAfterSelect = 0;
        m_auftragStatus = AuftragStatus::Neutral;
        main_status_LB->setText(QStringLiteral("Auftrag ") + d.auftragName + QStringLiteral(" eingefügt"));
        resetListSelection();
        auftragRefresh();
        showPage(sqlAuswahl_TI);
        add_BT->setFocus();
        return;
    }
    if (m_auftragID <= 0)
        return;
    logic().updateAuftrag(m_auftragID, d);
    main_status_LB->setText(QStringLiteral("Auftrag ") + d.auftragName + QStringLiteral(" geändert"));
    auftragRefresh();
    showPage(auswahl_TI);
    select_LV->setFocus();
}

// isOnEdit is held while this runs, so the fills that kundeGewaehlt makes do not call back in
// here.
void TAuftrag_Frame::DBN_auftragName_AuftragChange(QObject *sender)
{
    if (isOnEdit || !ls)
        return;
    FlagGuard editing(isOnEdit);
    update_BT->setEnabled(true);
    if (sender == DBN_kundenName_Auftrag && DBN_kundenName_Auftrag->currentIndex() >= 0)
        kundeGewaehlt();
}

// m_kundenIDs.value gives 0 for an index it does not hold, so an unmatched entry or an entry kept
// without an ID changes nothing.
void TAuftrag_Frame::kundeGewaehlt()
{
    const qint64 kundenID = m_kundenIDs.value(DBN_kundenName_Auftrag->currentIndex());
    if (kundenID <= 0)
        return;
    AuftragDaten d;
    // Copies the chosen customer's address, contact fields, invoice texts and numbering into the
    // form, replacing what was typed.
    logic().kundeUebernehmen(d, kundenID);
    m_kundenID = kundenID;
    DBN_kundenAdresse_Auftrag->setPlainText(QString(d.kundenAdresse).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_kundenTelefon_Auftrag->setText(d.kundenTelefon);
    DBN_kundenEMail_Auftrag->setText(d.kundenEmail);
    DBN_kundenAnredeText_Auftrag->setPlainText(
        QString(d.kundenAnredeText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_kundenEndText_Auftrag->setPlainText(QString(d.kundenEndText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_kundenGrussText_Auftrag->setPlainText(
        QString(d.kundenGrussText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    DBN_rechnungNummerieren_Auftrag->setChecked(d.rechnungNummerieren);
    DBN_rechnungsNextNummer_Auftrag->setText(d.rechnungsNextNummer);
}

// Only for form-mode easy-enter users. The field number is the control's tag minus 1000; labels
// carry tags under 1000 and are ignored, while tag 1013 gives field 13 in the invoice box.
void TAuftrag_Frame::DBN_auftragName_AuftragClick(QObject *sender)
{
    if (!ls || !ls->nonHtmlUser || !ls->easyEnter)
        return;
    const int feld = fkTag(sender) - 1000;
    if (feld <= 0)
        return;
    requestFeldEdit(*ls, htmlSuchOBJ(feld), feld,
                    [this](QObject *obj, int id, TCallTyp kind) { partEditCallBack(obj, id, kind); }, QString(),
                    DBN_auftragName_Auftrag->text());
}

// Called by all three panels; the field number alone selects the box.
void TAuftrag_Frame::auftragKundeAnzeige_HTMLElementClick(int feld)
{
    if (!ls || feld <= 0)
        return;
    requestFeldEdit(*ls, htmlSuchOBJ(feld), feld,
                    [this](QObject *obj, int id, TCallTyp kind) { partEditCallBack(obj, id, kind); }, QString(),
                    DBN_auftragName_Auftrag->text());
}

// Writes the edit's answer into the control behind the field, rebuilds the panels, and in HTML
// mode puts focus on save once the new-order prompts are done and save is offered.
void TAuftrag_Frame::partEditCallBack(QObject *obj, int feldID, TCallTyp)
{
    ConfirmDialog::guard(this, [this, obj, feldID]() {
        applyFeldAnswer(htmlSuchOBJ(feldID), obj, feldID);
        generateHTML();
        if (!m_htmlMode)
            return;
        // Keyboard users continue where the work goes on: saving.
        if (isAfterSelect == 0 && update_BT->isVisible() && update_BT->isEnabled())
            update_BT->setFocus();
    });
}

// A field is editable only while update_BT is not hidden and its control is enabled, box included;
// then the row carries its field number, so a click on it comes back here. isHidden reads the
// button's own flag, valid even while the edit page is not showing.
QString TAuftrag_Frame::feldHtml(int feld) const
{
    QWidget *box = htmlSuchOBJ(feld);
    auto *control = qobject_cast<QWidget *>(FMX_ObjectByTag(box, 1000 + feld));
    const QString caption = FMX_TextByTag(box, feld);
    const bool editable = !update_BT->isHidden() && control && control->isEnabled();
    if (editable)
        return htmlFromControl(htmlEditRowTemplate(), control, ls->crlfC, caption, QString::number(feld),
                               htmlEditIcon());
    return htmlFromControl(htmlReadOnlyRowTemplate(), control, ls->crlfC, caption);
}

// A hidden row gives no HTML. Captions and values are joined with " / ", so field 23 gives
// "Rechnung am / von" and the date and name of that step.
QString TAuftrag_Frame::paarHtml(const QWidget *row, int feldA) const
{
    if (row->isHidden())
        return QString();
    QObject *container = const_cast<QWidget *>(row);
    const QString captions = FMX_TextByTag(container, feldA) + QStringLiteral(" / ") + FMX_TextByTag(container, feldA + 1);
    const QString values = controlText(FMX_ObjectByTag(container, 1000 + feldA)) + QStringLiteral(" / ")
                           + controlText(FMX_ObjectByTag(container, 1000 + feldA + 1));
    return fillTemplate(htmlPairRowTemplate(), htmlEscape(captions), htmlEscape(values));
}

// The payments line is no bound field; the panel shows it as the form does.
QString TAuftrag_Frame::zahlungsStandHtml() const
{
    QString html;
    if (!rechnungsStand_LB->isHidden())
        html += fillTemplate(htmlPairRowTemplate(), htmlEscape(rechnungsStandTitel_LB->text()),
                             htmlEscape(rechnungsStand_LB->text()));
    if (!zahlungsStand_LB->isHidden())
        html += fillTemplate(htmlPairRowTemplate(), htmlEscape(zahlungsStandTitel_LB->text()),
                             htmlEscape(zahlungsStand_LB->text()));
    return html;
}

// The pair rows come first, then one row per field in the given order; the creation date goes into
// the page template as yyyy-MM-dd, or empty when unset.
QString TAuftrag_Frame::panelHtml(const QList<int> &felder, const QString &pairs) const
{
    QString rows = pairs;
    for (int n : felder)
        rows += feldHtml(n);
    const QString erstellt = isDateEditEmpty(DBN_auftragErstellt_Auftrag)
                                 ? QString()
                                 : DBN_auftragErstellt_Auftrag->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The browser ignores the page's column styles; the indent cell gets its width here.
    rows.replace(QStringLiteral("<td>&nbsp;</td>"), QStringLiteral("<td width=\"3%\">&nbsp;</td>"));
    return fillTemplate(htmlPanelPageTemplate(), htmlEscape(erstellt), rows);
}

// Rebuilds the three panels from the controls: fields 1 to 6, 11 to 15, and 31 to 35 below the
// pair rows, payments and invoice state. Without a session or in form mode nothing is built, and
// the prompt chain is not advanced either.
void TAuftrag_Frame::generateHTML()
{
    if (!ls || !m_htmlMode)
        return;
    auftragKundeAnzeige_HTML->setPanelHtml(panelHtml({1, 2, 3, 4, 5, 6}, QString()));
    auftragRechnugnsInfoAnzeige_HTML->setPanelHtml(panelHtml({11, 12, 13, 14, 15}, QString()));
    const QString pairs = paarHtml(abgeschlossen_Data_LI, 21) + paarHtml(eMail_Data_LI, 25)
                          + paarHtml(rechnung_Data_LI, 23) + paarHtml(bezahlt_Data_TI, 27) + zahlungsStandHtml()
                          + paarHtml(erledigt_Data_LI, 29);
    auftragStatusAnzeige_HTML->setPanelHtml(panelHtml({31, 32, 33, 34, 35}, pairs));
    naechsterSchritt();
}

// The two prompts of a new order: stage 2 asks for the customer, and its answer comes back through
// partEditCallBack and generateHTML to stage 1, which puts the customer's name into the order name
// and asks for that. Stage 0 asks nothing.
void TAuftrag_Frame::naechsterSchritt()
{
    auto antwort = [this](QObject *obj, int id, TCallTyp kind) { partEditCallBack(obj, id, kind); };
    if (isAfterSelect == 2) {
        isAfterSelect = 1;
        requestFeldEdit(*ls, htmlSuchOBJ(2), 2, antwort, QString(), QStringLiteral("Neu"));
    } else if (isAfterSelect == 1) {
        isAfterSelect = 0;
        DBN_auftragName_Auftrag->setText(comboText(DBN_kundenName_Auftrag, QString()));
        requestFeldEdit(*ls, htmlSuchOBJ(1), 1, antwort, QString(), QStringLiteral("Neu"));
    }
}

// Dispatches the step buttons by the tag of the pressed one, through AuftragStatus::aktion. The ID
// is taken before any action so every branch works on the same order.
void TAuftrag_Frame::abschliessenZ_BTClick(QObject *button)
{
    if (isOnEdit || !ls || m_auftragID <= 0 || m_auftragStatus == AuftragStatus::Neu)
        return;
    const int tag = fkTag(button);
    const qint64 id = m_auftragID;
    switch (AuftragStatus::aktion(tag)) {
    case AuftragAktion::OfferteZuAuftrag:
        offerte2Auftrag();
        return;
    case AuftragAktion::RechnungAufheben:
        rollBack(id);
        return;
    case AuftragAktion::EmailSenden:
        emailRechnung();
        return;
    case AuftragAktion::RechnungErstellen:
        RechnungErstellen();
        return;
    default:
        // The step travels with the reading of the order's list row: one request to a server.
        QString schritt;
        try {
            schritt = logic().schrittMitLesen(tag, id, AuftragListen::query(*ls, m_liste)->connection(),
                                              m_auftragStatus);
        } catch (const AppError &) {
            // Changed elsewhere meanwhile: show the order as it is now, then the message.
            auftragZeileAktualisieren();
            throw;
        }
        // The text returned by the step goes with the reread of the order's row.
        auftragZeileAktualisieren(schritt);
        return;
    }
}

// Makes the invoice with isOnEdit held, rereads the order's row, and switches to the invoice tab
// only when an invoice was made and the status afterwards reads RechnungErstellt.
void TAuftrag_Frame::RechnungErstellen()
{
    if (isOnEdit || !ls || m_auftragID <= 0)
        return;
    bool erstellt = false;
    {
        FlagGuard editing(isOnEdit);
        erstellt = ::RechnungErstellen(*ls, m_auftragID);
    }
    auftragZeileAktualisieren();
    if (erstellt && m_auftragStatus == AuftragStatus::RechnungErstellt) {
        edit_TC->setCurrentWidget(rechnung_TI);
        rechnungs_TC->setCurrentIndex(0);
    }
}

// m_emailLaeuft blocks a second send while one runs. The address is checked inside the guard; when
// the guard reports false nothing is asked. The ID is captured now, since the answer comes later.
void TAuftrag_Frame::emailRechnung()
{
    if (m_emailLaeuft || !ls || m_auftragID <= 0)
        return;
    const qint64 id = m_auftragID;
    // The address shown is the address used: checked before asking, named in the question.
    QString an;
    if (!ConfirmDialog::guard(this, [&]() {
            an = MailText::pruefeMailbox(rechnungs_TC->kundenEMail_Senden_ED->text(), QStringLiteral("EMail an"));
        }))
        return;
    ask({QStringLiteral("Versand bestätigen"), QStringLiteral("Soll Auftrag ") + DBN_auftragName_Auftrag->text()
                                                   + QStringLiteral(" wirklich an ") + an
                                                   + QStringLiteral(" verschickt werden?")},
        [this, id, an]() { emailOK(id, an); });
}

// Builds the mail on this thread, sends it through imHintergrund, and then marks the invoice as
// sent. The shared pointers keep the mail and the send's own text alive for both lambdas. The
// status label is changed only while the same order is still open.
void TAuftrag_Frame::emailOK(qint64 auftragID, const QString &empfaenger)
{
    if (m_emailLaeuft || !ls)
        return;
    // An empty recipient falls back to the address shown on the invoice tab.
    const QString an = empfaenger.isEmpty() ? rechnungs_TC->kundenEMail_Senden_ED->text() : empfaenger;
    // Everything the worker needs is read here, on the thread that owns the connection.
    auto mail = std::make_shared<RechnungMail>(rechnungMailVorbereiten(*ls, auftragID, QDate::currentDate(), an));
    auto datenFehler = std::make_shared<QString>();
    m_emailLaeuft = true;
    rechnungs_TC->emailVerschicken_BT->setEnabled(false);
    rechnungs_TC->emailVerschickt_LI->setText(QStringLiteral("EMail wird verschickt …"));
    imHintergrund(
        this, [mail, datenFehler]() { *datenFehler = rechnungMailSenden(*mail); },
        [this, mail, datenFehler](const QString &fehler) {
            m_emailLaeuft = false;
            rechnungs_TC->emailVerschicken_BT->setEnabled(true);
            if (!fehler.isEmpty()) {
                if (m_auftragID == mail->auftragID)
                    rechnungs_TC->emailVerschickt_LI->setText(fehler);
                ConfirmDialog::message(this, fehler);
                return;
            }
            QString text;
            if (!ConfirmDialog::guard(this, [&]() { text = rechnungVerschicktMarkieren(*ls, *mail); }))
                return;
            auftragRefresh();
            if (m_auftragID == mail->auftragID)
                rechnungs_TC->emailVerschickt_LI->setText(text);
            // The text from the send is added on a second line when there is one.
            ConfirmDialog::message(this, datenFehler->isEmpty() ? text : text + QLatin1Char('\n') + *datenFehler);
        });
}

// Stores the order's invoice as a PDF under the order's name and opens that file.
void TAuftrag_Frame::pdfAnzeigen_BTClick()
{
    if (!ls || m_auftragID <= 0)
        return;
    AuftragFrameRechnung::pdfOeffnen(
        AuftragFrameRechnung::pdfSpeichern(*ls, m_auftragID, DBN_auftragName_Auftrag->text()));
}

void TAuftrag_Frame::offerte2Auftrag()
{
    const qint64 id = m_auftragID;
    ask(AuftragStatus::offerteBestaetigung(DBN_auftragName_Auftrag->text()), [this, id]() { offerte2AuftragOK(id); });
}

// After the conversion the selection is cleared and the list refilled from the top, then
// returnPressed steps back one page.
void TAuftrag_Frame::offerte2AuftragOK(qint64 id)
{
    logic().offerte2AuftragOK(id);
    resetListSelection();
    auftragRefresh();
    returnPressed();
}

void TAuftrag_Frame::rollBack(qint64 id)
{
    ask(AuftragStatus::rollBackBestaetigung(DBN_auftragName_Auftrag->text()), [this, id]() { rollBackOK(id); });
}

// An ID of 0 or less means the open order. Its list row is read inside the rollback call only when
// it is the open, selected order; a pointer to that reading, empty or not, spares auftragRefresh a
// read of its own.
void TAuftrag_Frame::rollBackOK(qint64 id)
{
    if (id <= 0)
        id = m_auftragID;
    // The order's list row is read with the commit, in one request to a server: a failed
    // COMMIT stops that request, so nothing shows as cancelled and its error is shown.
    const bool zeileLesen = id == m_auftragID && selectedListIndex(select_LV) >= 0;
    std::optional<std::pair<FkListPos, FkListZeile>> zeile;
    logic().rollBackOK(id, zeileLesen ? AuftragListen::query(*ls, m_liste)->connection() : nullptr, [&]() {
        if (zeileLesen)
            zeile = listenZeile(id);
    });
    returnPressed();
    auftragRefresh(zeileLesen ? &zeile : nullptr);
}

// Only a saved order can be deleted; its ID is captured for the later answer.
void TAuftrag_Frame::delete_BTClick()
{
    if (!ls || m_auftragID <= 0 || m_auftragStatus == AuftragStatus::Neu)
        return;
    const qint64 id = m_auftragID;
    ask(AuftragStatus::loeschenBestaetigung(DBN_auftragName_Auftrag->text()), [this, id]() { DeleteOK(id); });
}

void TAuftrag_Frame::DeleteOK(qint64 id)
{
    // The name is read before deleting, for the status message.
    const QString name = logic().lesen(id).auftragName;
    logic().deleteOK(id);
    m_auftragID = 0;
    resetListSelection();
    auftragRefresh();
    main_status_LB->setText(QStringLiteral("Auftrag '") + name + QStringLiteral("' gelöscht"));
    showPage(sqlAuswahl_TI);
    add_BT->setFocus();
}

// The copy's name is worked out here for the message only; the logic makes the copy from the open
// order's ID.
void TAuftrag_Frame::copyAuftrag_BTClick()
{
    if (!ls || m_auftragID <= 0 || m_auftragStatus == AuftragStatus::Neu)
        return;
    const QString name = AuftragLogic::kopieName(DBN_auftragName_Auftrag->text());
    logic().copyAuftrag(m_auftragID);
    main_status_LB->setText(QStringLiteral("Auftrag '") + name + QStringLiteral("' erstellt"));
    auftragRefresh();
}

// Steps back one level: a new order is dropped; on the edit page the invoice sub-tab goes to its
// first page, then the tabs go to the first one, then the previous stack page shows. On the start
// page it returns false, handling nothing. E.g. on the invoice tab at sub-page 2, three presses
// give sub-page 0, tab 0, then the list.
bool TAuftrag_Frame::returnPressed()
{
    if (!ls)
        return false;
    if (m_auftragStatus == AuftragStatus::Neu) {
        // The unsaved order is dropped.
        m_auftragStatus = AuftragStatus::Neutral;
        isAfterSelect = 0;
        showPage(m_pageBeforeNew ? m_pageBeforeNew : sqlAuswahl_TI);
        return true;
    }
    if (main_TC->currentWidget() == editData_TI) {
        // Off the invoice tab its sub-page is reset quietly, so the next check does not spend a
        // key press on it.
        if (edit_TC->currentWidget() != rechnung_TI)
            rechnungs_TC->setCurrentIndex(0);
        if (rechnungs_TC->currentIndex() != 0) {
            rechnungs_TC->setCurrentIndex(0);
            return true;
        }
        if (edit_TC->currentIndex() > 0) {
            edit_TC->setCurrentIndex(0);
            setHeader(QString());
            return true;
        }
    }
    if (main_TC->currentWidget() == sqlAuswahl_TI)
        return false;
    resetListSelection();
    setHeader(QString());
    // The previous page is found by stack index, which relies on the build order in the
    // constructor.
    showPage(main_TC->widget(main_TC->currentIndex() - 1));
    if (main_TC->currentWidget() == auswahl_TI)
        select_LV->setFocus();
    else
        auswerten_BTs.first()->setFocus();
    return true;
}

// Return or Enter in the list opens the current order and is consumed. For easy-enter form users,
// a mouse release on an enabled DBN_ control asks for its field; that event still goes on to the
// base class.
bool TAuftrag_Frame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == select_LV && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && select_LV->currentIndex().isValid()) {
            const QModelIndex index = select_LV->currentIndex();
            ConfirmDialog::guard(this, [this, index]() { select_LVItemClick(index); });
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && ls && ls->nonHtmlUser && ls->easyEnter) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->isEnabled() && w->objectName().startsWith(QLatin1String("DBN_")))
            ConfirmDialog::guard(this, [this, w]() { DBN_auftragName_AuftragClick(w); });
    }
    return QFrame::eventFilter(watched, event);
}

// Escape clicks the window's back button when one named zurueck_BT exists, so it behaves like the
// toolbar; otherwise returnPressed runs behind the guard. Other keys go to QFrame.
void TAuftrag_Frame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Escape is the toolbar's back button.
        if (auto *back = window()->findChild<QAbstractButton *>(QStringLiteral("zurueck_BT"))) {
            back->click();
            return;
        }
        ConfirmDialog::guard(this, [this]() { returnPressed(); });
        return;
    }
    QFrame::keyPressEvent(event);
}
