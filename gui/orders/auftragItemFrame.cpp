/*
 * Edits the items of open orders and offers on three stacked pages: the order list, the picked
 * order's items, and a form for one item. run loads the tool catalogue and the order list; a click
 * on an order reads its header and items, and a click on an item copies it into the controls
 * through zeigeItem. Every field edit goes to DBN_preisProEinheit_ItemChange, which rebuilds an
 * item from the controls and recomputes the totals, and update_1_BTClick saves it through m_logic
 * before both lists are read again. While controls are filled by code, m_isOnEdit is held through
 * a FlagGuard so the change handlers return early. HTML users see the record in item_EDIT_HTML and
 * change one field at a time through requestFeldEdit, whose answer returns in partEditCallBack.
 */
#include "gui/orders/auftragItemFrame.h"

#include "data/dbQuery.h"
#include "gui/orders/auftragListenQuelle.h"
#include "orders/auftragListenStream.h"
#include "orders/auftragStatus.h"
#include "core/appError.h"
#include "core/mwst.h"
#include "core/zahlEingabe.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/flagGuard.h"
#include "gui/ui/screenParts.h"
#include "gui/ui/htmlHelper.h"
#include "gui/ui/icons.h"
#include "gui/ui/listHelpers.h"
#include "gui/ui/fkListModel.h"
#include "core/textUtils.h"
#include "gui/ui/widgetTexts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The property holds a control's field number. feld sets it and wireFields copies it to every
// child, so eventFilter can map a click on an inner widget, such as the combo's line edit, back to
// its field.
const char *const feldProperty = "fkItemFeld";

// Quantities, prices and rates go through the one reader of typed numbers. A credit is
// a negative price; a quantity is never negative.
double zahlAusText(const QString &text, const QString &feld, int maxNachkommastellen = 6)
{
    // Only the decimal limit is set here; the other ZahlRegeln members keep their defaults. The
    // VAT rate passes 2 as the limit, and the other numbers keep the default of 6.
    ZahlRegeln regeln;
    regeln.maxNachkommastellen = maxNachkommastellen;
    return zahlAusEingabe(text, feld, regeln);
}

Money betragAusText(const QString &text, const QString &feld)
{
    return betragAusEingabe(text, feld, true);
}

QString satzText(double satz)
{
    // With 'g' and 15 significant digits, trailing zeros are dropped: a rate of 7.7 shows as "7.7"
    // and 8 shows as "8", never as "7.700000".
    return QString::number(satz, 'g', 15);
}

void setTextStill(QLineEdit *edit, const QString &text)
{
    // The blocker suppresses textChanged, so a value written by code does not call
    // DBN_preisProEinheit_ItemChange again and does not enable update_BT. Signals come back when b
    // leaves scope.
    const QSignalBlocker b(edit);
    edit->setText(text);
}

QPushButton *iconButton(QWidget *parent, const QString &name, int icon, const QString &text)
{
    QPushButton *b = fkIconButton(parent, name, icon, text);
    // Icon buttons have a fixed 44x40 size. With autoDefault set, Return or Enter on a focused
    // button clicks it, so keyboard users can save, delete or open help.
    b->setFixedSize(44, 40);
    b->setAutoDefault(true);
    return b;
}

QPushButton *textButton(QWidget *parent, const QString &name, int icon, const QString &text)
{
    auto *b = new QPushButton(fkIcon(icon), text, parent);
    b->setObjectName(name);
    b->setIconSize(QSize(22, 22));
    b->setMinimumHeight(40);
    b->setAccessibleName(text);
    b->setAutoDefault(true);
    return b;
}

QListView *listView(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *v = fkNamed<QListView>(parent, name);
    v->setAccessibleName(accessible);
    listModel(v); // the model, filter and row painter exist from the start
    // Rows are only picked, never edited in place; a pick goes through clicked or the Enter
    // handling in eventFilter.
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return v;
}

QLineEdit *suchFeld(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *e = fkNamed<QLineEdit>(parent, name);
    e->setPlaceholderText(QStringLiteral("Suchen"));
    e->setClearButtonEnabled(true);
    e->setAccessibleName(accessible);
    e->setMinimumHeight(32);
    return e;
}

// The help page is put into item_HELP_HTML once in buildPageItem. item_hilfe_BTClick shows it and
// returnPressed hides it again.
QString hilfeText()
{
    return QStringLiteral(
        "<body><p class=\"sectionText\"><b><u>Tool/Item hinzufügen/ändern</u></b></p><hr>"
        "<ul>"
        "<li>Wählen Sie zuerst das Tool aus dem Katalog; Einheit, Preise, Mwst Satz und der Schalter "
        "&laquo;Das ist ein Mitarbeiter&raquo; werden vom Tool übernommen. Ein eigener Name ist auch möglich.</li>"
        "<li>Mit der Einheit <b>h</b> erscheinen &laquo;Zeit Von&raquo; und &laquo;Zeit Bis&raquo;: die Menge wird in "
        "Stunden berechnet und kann nicht geändert werden (08:00 bis 10:45 ergibt 2.75). Liegt das Ende vor dem "
        "Anfang, werden die Zeiten getauscht; für Arbeit über Mitternacht schalten Sie &laquo;Über Mitternacht&raquo; "
        "ein (22:00 bis 02:00 ergibt 4.00).</li>"
        "<li>Mit anderen Einheiten tippen Sie die Menge ein.</li>"
        "<li>Jede Eingabe berechnet &laquo;Total Betrag&raquo; und &laquo;Netto Betrag&raquo; neu; nach dem Speichern "
        "folgt das Total des Auftrags den Items.</li>"
        "<li>Der Mwst Satz jedes Tools ist im Tool gespeichert.</li>"
        "<li>Der Schalter &laquo;Das ist ein Mitarbeiter&raquo; trennt auf der Rechnung Geräte und Material von den "
        "Arbeitsstunden.</li>"
        "<li>&laquo;Wurde ausgeführt am&raquo; ist der Tag der Arbeit.</li>"
        "</ul></body>");
}

// A holder for one field: its caption above its control.
QWidget *holderIn(QWidget *box, const QString &name)
{
    // The holder has no margins and 2 px spacing, so the caption sits just above its control. feld
    // adds both widgets to this layout.
    auto *w = fkNamed<QWidget>(box, name);
    auto *hl = new QVBoxLayout(w);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(2);
    return w;
}

// Puts field n into its holder: the caption (tag n) above the control (tag 1000 + n).
void feld(QWidget *h, int n, const QString &caption, QWidget *control, const QString &name)
{
    // The control's tag is 1000 + n and its caption's tag is n. DBN_name_ItemClick subtracts 1000
    // from the tag to get the field back, and eventFilter looks the control up by 1000 + feld. For
    // field 3 the control has tag 1003 and the caption tag 3.
    control->setParent(h);
    control->setObjectName(name);
    setFkTag(control, 1000 + n);
    control->setProperty(feldProperty, n);
    control->setAccessibleName(caption);
    auto *label = new QLabel(caption, h);
    label->setObjectName(name + QStringLiteral("_Caption"));
    setFkTag(label, n);
    // As buddy, the caption passes its mnemonic focus to the control.
    label->setBuddy(control);
    label->setContentsMargins(0, 3, 0, 0); // room for the accents of capitals ("Über")
    h->layout()->addWidget(label);
    h->layout()->addWidget(control);
}

} // namespace

TauftragItem_Frame::TauftragItem_Frame(QWidget *parent) : QFrame(parent)
{
    // The style rules select child labels by object name, so a label that is renamed loses its
    // colour and weight.
    setObjectName(QStringLiteral("auftragItem_Frame"));
    setStyleSheet(QStringLiteral(
        "QLabel#auftragAnzeige_Auswahl_LB, QLabel#auftragAnzeige_Edit_LB { font-weight: bold; font-size: 13pt; "
        "color: #24364a; }"
        "QLabel#kundeAnzeige_Auswahl_LB, QLabel#kundeAnzeige_Edit_LB { color: #4a5a6c; }"
        "QLabel#auftragTotal_LB { font-weight: bold; color: #24364a; }"
        "QLabel#status_1_LB { font-style: italic; color: #4a5a6c; }"
        "QLabel#fehler_LB { color: #b00020; }"
        "QLabel#status_Auswahl_LB { color: #4a5a6c; }"
        "QWidget#auftragItem_LBX QLabel { color: #5b6573; font-style: italic; }"));

    // Pages are added to the stack in the order of the build calls. showPage and seite treat Seite
    // values as stack indexes, so the order of the three calls below must match the Seite enum.
    main_TC = fkPageStack(this);

    buildPageAuswahl();
    buildPageItems();
    buildPageItem();
    showPage(SeiteAuftraege);
}

TauftragItem_Frame::~TauftragItem_Frame() = default;

void TauftragItem_Frame::buildPageAuswahl()
{
    auswahl_TI = fkPage(main_TC, QStringLiteral("auswahl_TI"));
    auto *l = new QVBoxLayout(auswahl_TI);
    l->setContentsMargins(12, 10, 12, 8);
    auto *titel = new QLabel(QStringLiteral("Offene Aufträge und Offerten"), auswahl_TI);
    titel->setObjectName(QStringLiteral("auswahlTitel_LB"));
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    auswahlSuche_ED = suchFeld(auswahl_TI, QStringLiteral("auswahlSuche_ED"), QStringLiteral("Aufträge suchen"));
    select_LV = listView(auswahl_TI, QStringLiteral("select_LV"), QStringLiteral("Aufträge/Offerten"));
    status_Auswahl_LB = fkNamed<QLabel>(auswahl_TI, QStringLiteral("status_Auswahl_LB"));
    l->addWidget(titel);
    l->addWidget(auswahlSuche_ED);
    l->addWidget(select_LV, 1);
    l->addWidget(status_Auswahl_LB);

    // The search text filters only the list's model; the rows loaded in it stay as they are.
    connect(auswahlSuche_ED, &QLineEdit::textChanged, this,
            [this](const QString &t) { setListFilterText(select_LV, t); });
    // Handlers that can throw AppError run inside guarded, so errors such as "Auftrag nicht
    // gefunden" go through ConfirmDialog::guard instead of leaving the Qt slot.
    connect(select_LV, &QListView::clicked, this,
            [this](const QModelIndex &i) { guarded([this, i]() { select_LVItemClick(i.row()); }); });
    // With these filters, eventFilter handles Return on the list and Down and Return in the search
    // field.
    select_LV->installEventFilter(this);
    auswahlSuche_ED->installEventFilter(this);
    setTabOrder(auswahlSuche_ED, select_LV);
}

void TauftragItem_Frame::buildPageItems()
{
    itemAuswahl_TI = fkPage(main_TC, QStringLiteral("itemAuswahl_TI"));
    auto *l = new QVBoxLayout(itemAuswahl_TI);
    l->setContentsMargins(12, 10, 12, 8);
    auftragAnzeige_Auswahl_LB = fkNamed<QLabel>(itemAuswahl_TI, QStringLiteral("auftragAnzeige_Auswahl_LB"));
    kundeAnzeige_Auswahl_LB = fkNamed<QLabel>(itemAuswahl_TI, QStringLiteral("kundeAnzeige_Auswahl_LB"));
    auftragTotal_LB = fkNamed<QLabel>(itemAuswahl_TI, QStringLiteral("auftragTotal_LB"));
    auftragTotal_LB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    itemSuche_ED = suchFeld(itemAuswahl_TI, QStringLiteral("itemSuche_ED"), QStringLiteral("Items suchen"));
    itemSelect_LV = listView(itemAuswahl_TI, QStringLiteral("itemSelect_LV"), QStringLiteral("Items"));
    add_BT = textButton(itemAuswahl_TI, QStringLiteral("add_BT"), 6, QStringLiteral("Neues Item"));
    add_BT->setToolTip(QStringLiteral("Neues Item erstellen"));
    abschliessen_BT = textButton(itemAuswahl_TI, QStringLiteral("abschliessen_BT"), 0,
                                 QStringLiteral("Auftrag abschliessen"));

    auto *kopf = new QHBoxLayout;
    auto *namen = new QVBoxLayout;
    namen->addWidget(auftragAnzeige_Auswahl_LB);
    namen->addWidget(kundeAnzeige_Auswahl_LB);
    kopf->addLayout(namen, 1);
    kopf->addWidget(auftragTotal_LB);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(add_BT);
    knoepfe->addStretch(1);
    knoepfe->addWidget(abschliessen_BT);
    l->addLayout(kopf);
    l->addWidget(itemSuche_ED);
    l->addWidget(itemSelect_LV, 1);
    l->addLayout(knoepfe);

    // The item search filters only the item list. Rows keep the tags given by fillItemList, so a
    // filtered row still maps to the right item.
    connect(itemSuche_ED, &QLineEdit::textChanged, this,
            [this](const QString &t) { setListFilterText(itemSelect_LV, t); });
    connect(itemSelect_LV, &QListView::clicked, this,
            [this](const QModelIndex &i) { guarded([this, i]() { itemSelect_LVItemClick(i.row()); }); });
    connect(add_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { add_BTClick(); }); });
    connect(abschliessen_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { abschliessen_BTClick(); }); });
    // These filters route Return and Down on the item page through the same eventFilter branches
    // as on the order page.
    itemSelect_LV->installEventFilter(this);
    itemSuche_ED->installEventFilter(this);
    setTabOrder(itemSuche_ED, itemSelect_LV);
    setTabOrder(itemSelect_LV, add_BT);
    setTabOrder(add_BT, abschliessen_BT);
}

void TauftragItem_Frame::buildPageItem()
{
    editData_TI = fkPage(main_TC, QStringLiteral("editData_TI"));
    auto *l = new QVBoxLayout(editData_TI);
    l->setContentsMargins(12, 10, 12, 8);

    kundeAnzeige_Edit_LB = fkNamed<QLabel>(editData_TI, QStringLiteral("kundeAnzeige_Edit_LB"));
    auftragAnzeige_Edit_LB = fkNamed<QLabel>(editData_TI, QStringLiteral("auftragAnzeige_Edit_LB"));
    // This text is replaced by "Neues Item erstellen" or "Item … ändern". It is also the title
    // passed to recordPanelHtml and to the single-field editor.
    status_1_LB = new QLabel(QStringLiteral("Auftrags Item Auswahl"), editData_TI);
    status_1_LB->setObjectName(QStringLiteral("status_1_LB"));
    fehler_LB = fkNamed<QLabel>(editData_TI, QStringLiteral("fehler_LB"));
    fehler_LB->setWordWrap(true);
    // The label stays hidden until recalcTotal catches an AppError; zeigeItem, add_BTClick and a
    // successful recalculation hide it again.
    fehler_LB->hide();
    delete_BT = iconButton(editData_TI, QStringLiteral("delete_BT"), 7, QStringLiteral("Item löschen"));
    item_hilfe_BT = iconButton(editData_TI, QStringLiteral("item_hilfe_BT"), 2, QStringLiteral("Hilfe"));
    update_BT = iconButton(editData_TI, QStringLiteral("update_BT"), 5, QStringLiteral("Item speichern"));

    auto *kopf = new QHBoxLayout;
    auto *namen = new QVBoxLayout;
    namen->addWidget(auftragAnzeige_Edit_LB);
    namen->addWidget(kundeAnzeige_Edit_LB);
    namen->addWidget(status_1_LB);
    kopf->addLayout(namen, 1);
    kopf->addWidget(delete_BT, 0, Qt::AlignTop);
    kopf->addWidget(item_hilfe_BT, 0, Qt::AlignTop);
    kopf->addWidget(update_BT, 0, Qt::AlignTop);

    item_PNL = fkNamed<QWidget>(editData_TI, QStringLiteral("item_PNL"));
    auto *pl = new QVBoxLayout(item_PNL);
    pl->setContentsMargins(0, 0, 0, 0);
    item_EDIT_PNL = fkNamed<QScrollArea>(item_PNL, QStringLiteral("item_EDIT_PNL"));
    // The cast gives access to the scroll-area setters that the member's type does not offer. It
    // is valid because fkNamed<QScrollArea> created the widget.
    auto *scroll = static_cast<QScrollArea *>(item_EDIT_PNL);
    // With setWidgetResizable, the rows widget follows the viewport's width, so fields are not cut
    // off on the right.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Not named *_PNL: the hidden edits of HTML mode must count as shown rows.
    auftragItem_LBX = new QWidget;
    auftragItem_LBX->setObjectName(QStringLiteral("auftragItem_LBX"));
    scroll->setWidget(auftragItem_LBX);
    // The form and the HTML record share item_PNL; in run, switchHelpPanel shows one of them
    // according to ls->nonHtmlUser.
    item_EDIT_HTML = fkNamed<FkHtmlPanel>(item_PNL, QStringLiteral("item_EDIT_HTML"));
    item_EDIT_HTML->setAccessibleName(QStringLiteral("Item"));
    item_EDIT_HTML->setPanelStyleSheet(htmlRecordStyleSheet());
    pl->addWidget(item_EDIT_PNL);
    pl->addWidget(item_EDIT_HTML);

    // The help panel is a sibling of item_PNL. layoutHelpPanel decides whether it takes the form's
    // place or shares the page with it.
    item_HELP_HTML = fkNamed<FkHtmlPanel>(editData_TI, QStringLiteral("item_HELP_HTML"));
    item_HELP_HTML->setAccessibleName(QStringLiteral("Hilfe"));
    item_HELP_HTML->setPanelStyleSheet(htmlHelpStyleSheet());
    item_HELP_HTML->setPanelHtml(hilfeText());
    item_HELP_HTML->hide();

    l->addLayout(kopf);
    l->addWidget(fehler_LB);
    l->addWidget(item_PNL, 1);
    l->addWidget(item_HELP_HTML, 1);

    // buildFields must run first: wireFields connects and filters the controls that buildFields
    // creates, and run in the other order it would dereference null pointers.
    buildFields();
    wireFields();

    connect(update_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { update_1_BTClick(); }); });
    connect(delete_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { delete_1_BTClick(); }); });
    connect(item_hilfe_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { item_hilfe_BTClick(); }); });
    // Only the field number is used from feldClicked; the string argument is ignored.
    connect(item_EDIT_HTML, &FkHtmlPanel::feldClicked, this,
            [this](int feld, const QString &) { guarded([this, feld]() { item_EDIT_HTMLElementClick(feld); }); });
}

// The item's fields, each a holder with the caption (tag n) above its control (tag
// 1000 + n), in rows from the top of the form.
void TauftragItem_Frame::buildFields()
{
    auto *rows = new QVBoxLayout(auftragItem_LBX);
    rows->setContentsMargins(4, 4, 12, 4);
    rows->setSpacing(8);
    // Rows are added top to bottom: tool, price, time and total groups. The stretch below them
    // keeps the rows at the top of a tall scroll area.
    for (const QList<QWidget *> &part : {buildToolFields(), buildPreisFields(), buildZeitFields(), buildTotalFields()})
        for (QWidget *w : part)
            rows->addWidget(w);
    rows->addStretch(1);

    // The screen's design values until the first item is shown.
    DBN_menge_Items->setText(QStringLiteral("10"));
    // These values are written before wireFields connects textChanged, so they cause no
    // recalculation and leave update_BT as it is.
    DBN_preisProEinheit_Item->setText(QStringLiteral("100.00"));
    DBN_preisProEinheitNetto_Item->setText(QStringLiteral("92.10"));
    DBN_mwstSatz_Items->setText(QStringLiteral("7.9"));
    DBN_total_items->setText(QStringLiteral("1'000.00"));
    DBN_totalNetto_Items->setText(QStringLiteral("921.00"));
    // The time row stays hidden until stundenLayout sees the unit "h".
    von_bis_LBI->hide();

    // The tab order runs through the form from top to bottom and ends at the three header buttons.
    QWidget *order[] = {DBN_name_Item,        DBN_menge_Items,        DBN_einheit_Item,
                        DBN_istMitarbeiter_Item, DBN_preisProEinheit_Item, DBN_mwstSatz_Items,
                        DBN_preisProEinheitNetto_Item, DBN_ausgefuertAm_Item, DBN_timeStart_Item,
                        DBN_timeEnd_Item,     ueberMitternacht_SW,    DBN_total_items,
                        DBN_totalNetto_Items, DBN_info_Kunde,         delete_BT,
                        item_hilfe_BT,        update_BT};
    // Each neighbouring pair is chained, so the 17 widgets need 16 setTabOrder calls; i + 1 < size
    // stops before the last one.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Tool name, quantity, unit and the staff switch.
QList<QWidget *> TauftragItem_Frame::buildToolFields()
{
    QWidget *box = auftragItem_LBX;
    auto *nameH = holderIn(box, QStringLiteral("name_LBI"));
    DBN_name_Item = new QComboBox;
    // NoInsert keeps typed names out of the list, so it holds only what fillComboEdit put in.
    // toolUebernehmen uses the combo index as an index into m_tools, so both must list the tools
    // in the same order.
    DBN_name_Item->setEditable(true);
    DBN_name_Item->setInsertPolicy(QComboBox::NoInsert);
    DBN_name_Item->setMinimumHeight(30);
    feld(nameH, FeldName, QStringLiteral("Tool Name"), DBN_name_Item, QStringLiteral("DBN_name_Item"));
    // Focus lands on the combo's line edit, so it needs its own accessible name and placeholder.
    DBN_name_Item->lineEdit()->setAccessibleName(QStringLiteral("Tool Name"));
    DBN_name_Item->lineEdit()->setPlaceholderText(QStringLiteral("Tool auswählen"));

    menge_LBI = holderIn(box, QStringLiteral("menge_LBI"));
    DBN_menge_Items = new QLineEdit;
    // The number hint only affects on-screen keyboards; the text is still read by zahlAusText,
    // which decides what counts as a number.
    DBN_menge_Items->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    feld(menge_LBI, FeldMenge, QStringLiteral("Menge"), DBN_menge_Items, QStringLiteral("DBN_menge_Items"));

    auto *einheitH = holderIn(box, QStringLiteral("einheit_LBI"));
    DBN_einheit_Item = new QLineEdit;
    feld(einheitH, FeldEinheit, QStringLiteral("Einheit"), DBN_einheit_Item, QStringLiteral("DBN_einheit_Item"));

    auto *mitarbeiterH = holderIn(box, QStringLiteral("mitarbeiter_LBI"));
    DBN_istMitarbeiter_Item = new FkSwitch;
    feld(mitarbeiterH, FeldMitarbeiter, QStringLiteral("Das ist ein Mitarbeiter"), DBN_istMitarbeiter_Item,
         QStringLiteral("DBN_istMitarbeiter_Item"));
    return {nameH, menge_LBI, einheitH, mitarbeiterH};
}

// Price, VAT rate and net price.
QList<QWidget *> TauftragItem_Frame::buildPreisFields()
{
    QWidget *box = auftragItem_LBX;
    // Price beside the VAT rate for a VAT-liable company, alone otherwise.
    auto *preisRow = fkNamed<QWidget>(box, QStringLiteral("preis_LBI"));
    auto *pr = new QHBoxLayout(preisRow);
    pr->setContentsMargins(0, 0, 0, 0);
    // The holder is created in box and then reparented into preisRow, so the row's horizontal
    // layout can place it beside the VAT holder.
    preisProEinheit_PNL = holderIn(box, QStringLiteral("preisProEinheit_PNL"));
    preisProEinheit_PNL->setParent(preisRow);
    DBN_preisProEinheit_Item = new QLineEdit;
    DBN_preisProEinheit_Item->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    DBN_preisProEinheit_Item->setAlignment(Qt::AlignRight);
    feld(preisProEinheit_PNL, FeldPreis, QStringLiteral("Preis pro Einheit"), DBN_preisProEinheit_Item,
         QStringLiteral("DBN_preisProEinheit_Item"));
    mwst2_PNL = holderIn(box, QStringLiteral("mwst2_PNL"));
    mwst2_PNL->setParent(preisRow);
    DBN_mwstSatz_Items = new QLineEdit;
    // The rate is not typed. toolUebernehmen copies it from the tool and recalcTotal may rewrite
    // it, like the other disabled fields (net price and totals).
    DBN_mwstSatz_Items->setEnabled(false);
    DBN_mwstSatz_Items->setAlignment(Qt::AlignRight);
    feld(mwst2_PNL, FeldMwstSatz, QStringLiteral("Mwst Satz"), DBN_mwstSatz_Items, QStringLiteral("DBN_mwstSatz_Items"));
    pr->addWidget(preisProEinheit_PNL);
    pr->addWidget(mwst2_PNL, 1);

    mwst1_PNL = holderIn(box, QStringLiteral("mwst1_PNL"));
    DBN_preisProEinheitNetto_Item = new QLineEdit;
    DBN_preisProEinheitNetto_Item->setEnabled(false);
    DBN_preisProEinheitNetto_Item->setAlignment(Qt::AlignRight);
    feld(mwst1_PNL, FeldPreisNetto, QStringLiteral("Preis pro Einheit Netto"), DBN_preisProEinheitNetto_Item,
         QStringLiteral("DBN_preisProEinheitNetto_Item"));
    return {preisRow, mwst1_PNL};
}

// The day of the work and, for hours, its start and end.
QList<QWidget *> TauftragItem_Frame::buildZeitFields()
{
    QWidget *box = auftragItem_LBX;
    auto *datumH = holderIn(box, QStringLiteral("ausgefuert_LBI"));
    // Today is only the starting value. zeigeItem writes the item's date, or today when the stored
    // date is invalid.
    DBN_ausgefuertAm_Item = new QDateEdit(QDate::currentDate());
    DBN_ausgefuertAm_Item->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DBN_ausgefuertAm_Item->setCalendarPopup(true);
    feld(datumH, FeldAusgefuehrt, QStringLiteral("Wurde ausgeführt am"), DBN_ausgefuertAm_Item,
         QStringLiteral("DBN_ausgefuertAm_Item"));

    von_bis_LBI = fkNamed<QWidget>(box, QStringLiteral("von_bis_LBI"));
    auto *vb = new QHBoxLayout(von_bis_LBI);
    vb->setContentsMargins(0, 0, 0, 0);
    von_PNL = holderIn(box, QStringLiteral("von_PNL"));
    von_PNL->setParent(von_bis_LBI);
    // These start times apply only at construction. add_BTClick clears only the name, so a new
    // item starts with the times, unit and prices of the item shown before it.
    DBN_timeStart_Item = new QTimeEdit(QTime(8, 0));
    DBN_timeStart_Item->setDisplayFormat(QStringLiteral("HH:mm"));
    feld(von_PNL, FeldVon, QStringLiteral("Zeit Von"), DBN_timeStart_Item, QStringLiteral("DBN_timeStart_Item"));
    bis_PNL = holderIn(box, QStringLiteral("bis_PNL"));
    bis_PNL->setParent(von_bis_LBI);
    DBN_timeEnd_Item = new QTimeEdit(QTime(10, 0));
    DBN_timeEnd_Item->setDisplayFormat(QStringLiteral("HH:mm"));
    feld(bis_PNL, FeldBis, QStringLiteral("Zeit Bis"), DBN_timeEnd_Item, QStringLiteral("DBN_timeEnd_Item"));
    mitternacht_PNL = holderIn(box, QStringLiteral("mitternacht_PNL"));
    mitternacht_PNL->setParent(von_bis_LBI);
    ueberMitternacht_SW = new FkSwitch;
    feld(mitternacht_PNL, FeldUeberMitternacht, QStringLiteral("Über Mitternacht"), ueberMitternacht_SW,
         QStringLiteral("ueberMitternacht_SW"));
    vb->addWidget(von_PNL, 1);
    vb->addWidget(bis_PNL, 1);
    vb->addWidget(mitternacht_PNL, 1);
    return {datumH, von_bis_LBI};
}

// The item's totals and its additional text.
QList<QWidget *> TauftragItem_Frame::buildTotalFields()
{
    QWidget *box = auftragItem_LBX;
    auto *totalH = holderIn(box, QStringLiteral("total_LBI"));
    DBN_total_items = new QLineEdit;
    DBN_total_items->setEnabled(false);
    DBN_total_items->setAlignment(Qt::AlignRight);
    feld(totalH, FeldTotal, QStringLiteral("Total Betrag"), DBN_total_items, QStringLiteral("DBN_total_items"));
    totalNetto_PNL = holderIn(box, QStringLiteral("totalNetto_PNL"));
    DBN_totalNetto_Items = new QLineEdit;
    DBN_totalNetto_Items->setEnabled(false);
    DBN_totalNetto_Items->setAlignment(Qt::AlignRight);
    feld(totalNetto_PNL, FeldTotalNetto, QStringLiteral("Netto Betrag"), DBN_totalNetto_Items,
         QStringLiteral("DBN_totalNetto_Items"));

    auto *infoH = holderIn(box, QStringLiteral("info_LBI"));
    DBN_info_Kunde = new QPlainTextEdit;
    // With setTabChangesFocus, Tab moves to the next field instead of inserting a tab character,
    // so the tab chain in buildFields holds.
    DBN_info_Kunde->setTabChangesFocus(true);
    DBN_info_Kunde->setMaximumHeight(90);
    feld(infoH, FeldInfo, QStringLiteral("Zusatz Informationen"), DBN_info_Kunde, QStringLiteral("DBN_info_Kunde"));
    return {totalH, totalNetto_PNL, infoH};
}

void TauftragItem_Frame::wireFields()
{
    // Every field edit goes to the one handler, inside guarded, with the changed control as sender
    // so the handler can tell which field was edited.
    auto change = [this](QObject *sender) {
        guarded([this, sender]() { DBN_preisProEinheit_ItemChange(sender); });
    };
    // A pick from the list changes the index. The handler then copies the tool, because the sender
    // is the combo itself.
    connect(DBN_name_Item, &QComboBox::currentIndexChanged, this, [change, this]() { change(DBN_name_Item); });
    // A typed name: the controls keep their values (no tool is copied).
    connect(DBN_name_Item, &QComboBox::editTextChanged, this, [change, this]() {
        // For example, after "Bohrer" is picked, typing "Bohrer 2" keeps the index but changes the
        // text. The line edit is passed as sender, so the handler does not take its tool branch;
        // qobject_cast<QLineEdit *> still starts a recalculation.
        if (DBN_name_Item->currentIndex() < 0 || DBN_name_Item->currentText() != DBN_name_Item->itemText(DBN_name_Item->currentIndex()))
            change(DBN_name_Item->lineEdit());
    });
    // Each line edit passes itself as sender. Every one of them, and the combo's line edit, makes
    // the handler call recalcTotal.
    for (QLineEdit *e : {DBN_menge_Items, DBN_einheit_Item, DBN_preisProEinheit_Item, DBN_preisProEinheitNetto_Item,
                         DBN_mwstSatz_Items})
        connect(e, &QLineEdit::textChanged, this, [change, e]() { change(e); });
    // The switch, the times and the info text pass their own control. The switch and the info are
    // neither line edits nor times, so for them the handler only enables saving and refreshes the
    // layout.
    connect(DBN_istMitarbeiter_Item, &QAbstractButton::toggled, this, [change, this]() { change(DBN_istMitarbeiter_Item); });
    connect(DBN_timeStart_Item, &QTimeEdit::timeChanged, this, [change, this]() { change(DBN_timeStart_Item); });
    connect(DBN_timeEnd_Item, &QTimeEdit::timeChanged, this, [change, this]() { change(DBN_timeEnd_Item); });
    connect(DBN_info_Kunde, &QPlainTextEdit::textChanged, this, [change, this]() { change(DBN_info_Kunde); });
    // The date needs no recalculation, but a changed date must be savable.
    connect(DBN_ausgefuertAm_Item, &QDateEdit::dateChanged, this, [this]() {
        // m_isOnEdit is held while code fills the controls, so a date set that way does not mark
        // the item as changed.
        if (!m_isOnEdit)
            update_BT->setEnabled(true);
    });
    // The midnight switch has its own handler, because it swaps the start and end times before
    // recalculating.
    connect(ueberMitternacht_SW, &QAbstractButton::toggled, this,
            [this]() { guarded([this]() { ueberMitternacht_SWChange(); }); });

    // Form mode with easy entry: a click on a field opens the single-field editor.
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBN_name_Item, DBN_menge_Items, DBN_einheit_Item, DBN_istMitarbeiter_Item, DBN_preisProEinheit_Item,
             DBN_preisProEinheitNetto_Item, DBN_mwstSatz_Items, DBN_ausgefuertAm_Item, DBN_timeStart_Item,
             DBN_timeEnd_Item, DBN_total_items, DBN_totalNetto_Items, DBN_info_Kunde}) {
        // The filter is installed on each control and on every child, and the field number is
        // copied to each child. A click on a date edit's inner line edit or a combo's popup parts
        // then opens the editor for the outer field.
        w->installEventFilter(this);
        for (QWidget *child : w->findChildren<QWidget *>()) {
            child->setProperty(feldProperty, w->property(feldProperty));
            child->installEventFilter(this);
        }
    }
    // Mouse events of a QPlainTextEdit arrive at its viewport, so the viewport carries FeldInfo
    // explicitly.
    DBN_info_Kunde->viewport()->setProperty(feldProperty, FeldInfo);
}

void TauftragItem_Frame::guarded(const std::function<void()> &fn)
{
    // This is the single wrapper for handlers that can throw; ConfirmDialog::guard runs fn for
    // this frame.
    ConfirmDialog::guard(this, fn);
}

void TauftragItem_Frame::showPage(Seite seite)
{
    // The enum value is used directly as the stack index, so this depends on the build order in
    // the constructor.
    main_TC->setCurrentIndex(int(seite));
}

TauftragItem_Frame::Seite TauftragItem_Frame::seite() const
{
    return Seite(main_TC->currentIndex());
}

void TauftragItem_Frame::frame_Init(Tlokal_settings *s)
{
    // Only sets the settings and logic object; nothing is loaded until run.
    ls = s;
    m_logic = std::make_unique<AuftragItemLogic>(*ls);
}

void TauftragItem_Frame::run(Tlokal_settings *s)
{
    ls = s;
    // A new logic object reads the company's VAT duty again (the profile may have changed).
    m_logic = std::make_unique<AuftragItemLogic>(*ls);
    status_Auswahl_LB->clear();
    {
        // While the guard is held, filling the combo and switching the VAT layout cannot reach the
        // change handlers; the guard ends before the lists are filled.
        FlagGuard onEdit(m_isOnEdit);
        m_mwstPflicht = m_logic->mwstPflicht();
        mwstLayout();

        DbQuery *tools = ls->tools_QY;
        tools->close();
        tools->clearParams();
        tools->setParam(QStringLiteral("user"), ls->user);
        tools->execute();
        m_tools.clear();
        // m_tools is filled in query order, and then the same query fills the combo.
        // toolUebernehmen uses the combo index into m_tools, so these two must keep the same
        // order.
        for (bool ok = tools->first(); ok && !tools->eof(); ok = tools->next()) {
            AuftragItem t;
            AuftragItemLogic::toolUebernehmen(t, *tools);
            m_tools.append(t);
        }
        // The blocker stops the refill from emitting currentIndexChanged, which would copy a tool
        // into the form.
        const QSignalBlocker b(DBN_name_Item);
        fillComboEdit(DBN_name_Item, *tools, QStringLiteral("name"), 0);
        tools->close();
    }
    // Chooses between the form and the HTML record for this user. The help panel is hidden and
    // item_PNL shown, so each run starts without help.
    switchHelpPanel(item_EDIT_PNL, item_EDIT_HTML, ls->nonHtmlUser);
    item_HELP_HTML->hide();
    item_PNL->show();

    select_LV->clearSelection();
    // Setting the id to 0 first makes auftragRefresh fill the list from the top with no picked
    // row, and makes zeigeAuftragTotal clear the total label.
    m_auftragID = 0;
    auftragRefresh();
    showPage(SeiteAuftraege);
    setzeCursorOben(select_LV);
    select_LV->setFocus();
}

// NoUpdate moves the cursor to row 0 without selecting it, and only when no row is current, so a
// cursor already placed is kept.
void TauftragItem_Frame::setzeCursorOben(QListView *view)
{
    // Keyboard users start on the first row: Enter picks it, the arrows move on from it.
    if (listItemCount(view) > 0 && !view->currentIndex().isValid())
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

void TauftragItem_Frame::mwstLayout()
{
    // The three panels needed only under VAT duty follow m_mwstPflicht. generateHTML reads
    // mwst1_PNL's hidden state, so the HTML record follows this layout.
    mwst2_PNL->setVisible(m_mwstPflicht);
    mwst1_PNL->setVisible(m_mwstPflicht);
    totalNetto_PNL->setVisible(m_mwstPflicht);
    if (m_mwstPflicht) {
        // setFixedWidth sets both the minimum and the maximum, so the other branch resets both to
        // let the price fill the row again.
        preisProEinheit_PNL->setFixedWidth(220);
    } else {
        preisProEinheit_PNL->setMinimumWidth(0);
        preisProEinheit_PNL->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void TauftragItem_Frame::auftragRefresh()
{
    // Keeps the picked order picked: the list opens at its place (a page before and one
    // after it), however far down it is.
    QSignalBlocker searchBlock(auswahlSuche_ED);
    // The blocker keeps the clear from emitting textChanged, so setListFilterText is not called
    // for it.
    auswahlSuche_ED->clear();
    auto quelle = AuftragListenQuelle::zuItems(*ls);
    const std::optional<AuftragListenZeile> z =
        m_auftragID > 0 ? AuftragListenStream::zuItemsZeile(*ls, m_auftragID) : std::nullopt;
    int row = -1;
    if (z)
        row = fillListViewPagedAt(select_LV, quelle, AuftragListenQuelle::platz(*z));
    else
        fillListViewPaged(select_LV, quelle, -1);
    // Counted up to a limit: beyond it the exact number helps nobody and would cost the
    // more the longer the list is.
    constexpr int kZaehlGrenze = 1000;
    // With 0 the label reads "Keine offenen Aufträge oder Offerten", with 1 it reads "1 offener
    // Auftrag / Offerte", and any count above 1000 is shown as "Über 1000 offene Aufträge /
    // Offerten".
    m_auftragAnzahl = AuftragListenStream::zuItemsAnzahl(*ls, kZaehlGrenze);
    if (row >= 0)
        selectListItem(select_LV, row, false);
    else
        select_LV->clearSelection();
    // The count line is written here; abschliessen_BTClick overwrites it after its refresh with
    // the name of the closed order.
    status_Auswahl_LB->setText(m_auftragAnzahl == 0 ? QStringLiteral("Keine offenen Aufträge oder Offerten")
                               : m_auftragAnzahl > kZaehlGrenze
                                   ? QStringLiteral("Über %1 offene Aufträge / Offerten").arg(kZaehlGrenze)
                                   : QString::number(m_auftragAnzahl) +
                                         (m_auftragAnzahl == 1 ? QStringLiteral(" offener Auftrag / Offerte")
                                                               : QStringLiteral(" offene Aufträge / Offerten")));
    // Called without argument here; auftragZeileAktualisieren passes false to keep the sums of
    // m_items instead of reading the header.
    zeigeAuftragTotal();
}

void TauftragItem_Frame::auftragZeileAktualisieren()
{
    // An item save or delete changes the order's total and item count, never which list
    // the order is in nor its place there, nor how many open orders there are: only the
    // picked order's row is read again.
    FkListModel *model = listModel(select_LV);
    // loadedRowOfKey looks only among the rows loaded in the paged model. -1, an order not loaded,
    // or a row that no longer reads leads to a full auftragRefresh.
    const int row = m_auftragID > 0 ? model->loadedRowOfKey(m_auftragID) : -1;
    const std::optional<AuftragListenZeile> z =
        row >= 0 ? AuftragListenStream::zuItemsZeile(*ls, m_auftragID) : std::nullopt;
    if (!z) {
        auftragRefresh();
        return;
    }
    // Only the text and detail of that one row are replaced; the selection and scroll position
    // stay.
    model->setRowTexts(row, z->text, z->detail);
    // The order's sums are those of its items, just read with the save.
    zeigeAuftragTotal(false);
}

void TauftragItem_Frame::zeigeAuftragTotal(bool ausDatenbank)
{
    // Without a picked order there is no total to show, so the label is emptied.
    if (m_auftragID <= 0) {
        auftragTotal_LB->clear();
        return;
    }
    Money total;
    QList<QPair<qint64, Money>> bruttoProSatz;
    // The gross total is summed over the items, and each item's total is paired with its rate key
    // from mwst::satzHundertstel, so mwst::nettoTotal can take the net part per rate.
    for (const ItemZeile &z : m_items) {
        total += z.item.total;
        bruttoProSatz.append({mwst::satzHundertstel(z.item.mwstSatz), z.item.total});
    }
    Money netto = mwst::nettoTotal(bruttoProSatz);
    // With ausDatenbank, the stored header totals replace the sums from m_items when the header is
    // found; when it is not found, the sums stand.
    if (ausDatenbank) {
        if (const auto kopf = m_logic->auftragKopf(m_auftragID)) {
            total = kopf->total;
            netto = kopf->totalNetto;
        }
    }
    QString text = QStringLiteral("Total CHF ") + total.display(0);
    // Only a VAT-liable company sees the second, net line.
    if (m_mwstPflicht)
        text += QStringLiteral("\nNetto CHF ") + netto.display(0);
    auftragTotal_LB->setText(text);
    auftragTotal_LB->setAccessibleName(text);
}

void TauftragItem_Frame::auftragItemRefresh()
{
    // As in auftragRefresh, the search is cleared without signals; fillItemList then resets the
    // filter.
    QSignalBlocker searchBlock(itemSuche_ED);
    itemSuche_ED->clear();
    // The loop reads ls->auftragItem_QY, which it expects AuftragListen::items to have just run
    // for m_auftragID, so this call must come first.
    AuftragListen::items(*ls, m_auftragID);
    m_items.clear();
    DbQuery *q = ls->auftragItem_QY;
    for (bool ok = q->first(); ok && !q->eof(); ok = q->next())
        m_items.append({AuftragItem::fromRow(*q), q->asDateTime(QStringLiteral("auftragItemErstellt"))});
    fillItemList();
}

void TauftragItem_Frame::itemsNachAenderung()
{
    QSignalBlocker searchBlock(itemSuche_ED);
    itemSuche_ED->clear();
    m_items.clear();
    // Uses the rows that m_logic read with the last save or delete, so no second items query runs.
    for (const AuftragItemLogic::GelesenesItem &g : m_logic->gelesen())
        m_items.append({g.item, g.erstellt});
    fillItemList();
}

void TauftragItem_Frame::fillItemList()
{
    // The filter is reset before the model is cleared, so every new row is visible. itemSuche_ED
    // was already emptied by the caller.
    setListFilterText(itemSelect_LV, QString());
    FkListModel *model = listModel(itemSelect_LV);
    model->clear();
    int tag = 0;
    // Rows get tags 1..n in m_items order, and itemSelect_LVItemClick maps tag − 1 back to
    // m_items. The mapping holds even when the filter hides rows and list rows no longer match
    // indexes.
    for (const ItemZeile &z : m_items) {
        const AuftragItem &i = z.item;
        // One line: the list rows show the first line of their detail only.
        QString detail = QStringLiteral("CHF ") + i.total.display(0) + QStringLiteral("  ·  ") +
                         AuftragItemLogic::mengeText(i) + QLatin1Char(' ') + i.einheit;
        // Times are added only for hour items with both times valid, giving a detail such as "CHF
        // … · 2.75 h (08:00–10:45) · date".
        if (i.istStunden() && i.timeStart.isValid() && i.timeEnd.isValid())
            detail += QStringLiteral(" (") + i.timeStart.toString(QStringLiteral("HH:mm")) + QStringLiteral("–") +
                      i.timeEnd.toString(QStringLiteral("HH:mm")) + QLatin1Char(')');
        if (i.ausgefuertAm.isValid())
            detail += QStringLiteral("  ·  ") + displayDate(i.ausgefuertAm);
        model->insertItem(-1, i.name, detail, ++tag);
    }
    itemSelect_LV->clearSelection();
}

void TauftragItem_Frame::makeAuftragAuswahlLine(const QString &auftrag, const QString &kunde)
{
    // Both the items page and the item page show the same order and customer lines, so they are
    // set together.
    auftragAnzeige_Auswahl_LB->setText(auftrag);
    auftragAnzeige_Edit_LB->setText(auftrag);
    kundeAnzeige_Auswahl_LB->setText(kunde);
    kundeAnzeige_Edit_LB->setText(kunde);
}

void TauftragItem_Frame::select_LVItemClick(int row)
{
    const qint64 id = listItemKey(select_LV, row);
    // A row without a positive key is ignored.
    if (id <= 0)
        return;
    const auto kopf = m_logic->auftragKopf(id);
    // A missing header throws before any state changes, so the previous order stays picked.
    if (!kopf)
        throw AppError(QStringLiteral("Auftrag nicht gefunden"));
    m_auftragID = id;
    m_auftragName = kopf->auftragName;
    m_kundenName = kopf->kundenName;
    m_istOfferte = kopf->istOfferte;
    makeAuftragAuswahlLine((m_istOfferte ? QStringLiteral("Offerte ") : QStringLiteral("Auftrag ")) + m_auftragName,
                           QStringLiteral("Kunde ") + m_kundenName);
    auftragItemRefresh();
    zeigeAuftragTotal();
    // Whether the order can be closed depends only on the item count, as judged by
    // AuftragItemLogic::abschliessenSichtbar; save and delete set this again.
    abschliessen_BT->setVisible(AuftragItemLogic::abschliessenSichtbar(int(m_items.size())));
    showPage(SeiteItems);
    // An empty order puts focus on "Neues Item"; otherwise the first item gets the cursor, not a
    // selection.
    if (m_items.isEmpty()) {
        add_BT->setFocus();
    } else {
        setzeCursorOben(itemSelect_LV);
        itemSelect_LV->setFocus();
    }
}

void TauftragItem_Frame::itemSelect_LVItemClick(int row)
{
    const int tag = listItemTag(itemSelect_LV, row);
    // A tag outside 1..size, for example from a stale row, is ignored rather than read out of
    // range.
    if (tag < 1 || tag > m_items.size())
        return;
    const ItemZeile &z = m_items.at(tag - 1);
    m_isNew = false;
    // m_isAfterSelect is consumed by generateHTML; with m_isNew false, no editor opens on its own.
    m_isAfterSelect = true;
    m_itemID = z.item.auftragItemID;
    m_erstellt = z.erstellt;
    zeigeItem(z.item);
    status_1_LB->setText(QStringLiteral("Item ") + z.item.name + QStringLiteral(" ändern"));
    delete_BT->show();
    // Saving stays disabled until a handler sees a change.
    update_BT->setEnabled(false);
    abschliessen_BT->setVisible(AuftragItemLogic::abschliessenSichtbar(int(m_items.size())));
    itemSeiteZeigen();
    // For form users, focus goes to the start time for hour items and to the quantity otherwise.
    if (ls->nonHtmlUser)
        (istStunden() ? static_cast<QWidget *>(DBN_timeStart_Item) : DBN_menge_Items)->setFocus();
    // The record is built after zeigeItem, so it reflects the controls just filled.
    generateHTML();
}

void TauftragItem_Frame::itemSeiteZeigen()
{
    item_HELP_HTML->hide();
    item_PNL->show();
    showPage(SeiteItem);
}

void TauftragItem_Frame::add_BTClick()
{
    if (m_auftragID <= 0)
        throw AppError(QStringLiteral("Kein Auftrag ausgewählt"));
    m_isNew = true;
    m_isAfterSelect = true;
    m_itemID = 0;
    // The current time stands in the record's footer until the item is saved and read back.
    m_erstellt = QDateTime::currentDateTime();
    status_1_LB->setText(QStringLiteral("Neues Item erstellen"));
    {
        // Under the guard, clearing the combo makes the change handler return early: no tool is
        // copied and update_BT stays disabled.
        FlagGuard onEdit(m_isOnEdit);
        DBN_name_Item->setCurrentIndex(-1);
        DBN_name_Item->clearEditText();
    }
    delete_BT->hide();
    update_BT->setEnabled(false);
    fehler_LB->hide();
    itemSeiteZeigen();
    if (ls->nonHtmlUser)
        DBN_name_Item->setFocus();
    // With m_isNew and m_isAfterSelect both set, generateHTML opens the name editor at once for
    // HTML users.
    generateHTML();
}

void TauftragItem_Frame::zeigeItem(const AuftragItem &i)
{
    // The guard covers the whole fill. The blockers silence every control and live in a vector so
    // that clear() can release them together before stundenLayout runs, while m_isOnEdit is still
    // held.
    FlagGuard onEdit(m_isOnEdit);
    const QList<QObject *> controls = {DBN_name_Item,           DBN_menge_Items,      DBN_einheit_Item,
                                       DBN_istMitarbeiter_Item, DBN_preisProEinheit_Item,
                                       DBN_preisProEinheitNetto_Item, DBN_mwstSatz_Items, DBN_ausgefuertAm_Item,
                                       DBN_timeStart_Item,      DBN_timeEnd_Item,     ueberMitternacht_SW,
                                       DBN_total_items,         DBN_totalNetto_Items, DBN_info_Kunde};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject *o : controls)
        blockers.push_back(std::make_unique<QSignalBlocker>(o));
    // setBoundValueText sets the name even when it is no catalogue entry, so the combo index need
    // not match a tool.
    setBoundValueText(DBN_name_Item, i.name);
    DBN_menge_Items->setText(AuftragItemLogic::mengeText(i));
    DBN_einheit_Item->setText(i.einheit);
    DBN_istMitarbeiter_Item->setChecked(i.istMitarbeiter);
    DBN_preisProEinheit_Item->setText(i.preisProEinheit.display(0));
    DBN_preisProEinheitNetto_Item->setText(i.preisProEinheitNetto.display(0));
    DBN_mwstSatz_Items->setText(satzText(i.mwstSatz));
    // An invalid stored date shows today and invalid times show 00:00, so the date and time edits
    // always hold a value.
    DBN_ausgefuertAm_Item->setDate(i.ausgefuertAm.isValid() ? i.ausgefuertAm : QDate::currentDate());
    DBN_timeStart_Item->setTime(i.timeStart.isValid() ? i.timeStart : QTime(0, 0));
    DBN_timeEnd_Item->setTime(i.timeEnd.isValid() ? i.timeEnd : QTime(0, 0));
    // The switch is set from the stored pair, so a night item reopens with its switch on.
    ueberMitternacht_SW->setChecked(i.laeuftUeberMitternacht());
    DBN_total_items->setText(i.total.display());
    DBN_totalNetto_Items->setText(i.totalNetto.display());
    DBN_info_Kunde->setPlainText(i.info);
    blockers.clear();
    stundenLayout();
    fehler_LB->hide();
}

AuftragItem TauftragItem_Frame::itemAusControls() const
{
    AuftragItem i;
    // A new item leaves with id 0. After speichern, update_1_BTClick takes m_itemID from the id
    // that i holds.
    i.auftragItemID = m_isNew ? 0 : m_itemID;
    i.auftragID = m_auftragID;
    i.name = DBN_name_Item->currentText().trimmed();
    i.einheit = DBN_einheit_Item->text().trimmed();
    // Reading stops at the first unreadable number with the error of zahlAusText or betragAusText;
    // recalcTotal shows it, and guarded handles it on save.
    i.menge = zahlAusText(DBN_menge_Items->text(), QStringLiteral("Menge"));
    i.preisProEinheit = betragAusText(DBN_preisProEinheit_Item->text(), QStringLiteral("Preis pro Einheit"));
    i.preisProEinheitNetto =
        betragAusText(DBN_preisProEinheitNetto_Item->text(), QStringLiteral("Preis pro Einheit Netto"));
    i.mwstSatz = zahlAusText(DBN_mwstSatz_Items->text(), QStringLiteral("Mwst Satz"), 2);
    i.istMitarbeiter = DBN_istMitarbeiter_Item->isChecked();
    i.ausgefuertAm = DBN_ausgefuertAm_Item->date();
    i.timeStart = DBN_timeStart_Item->time();
    i.timeEnd = DBN_timeEnd_Item->time();
    i.info = DBN_info_Kunde->toPlainText();
    // For hour items, the typed quantity is replaced by the hours between the times. pruefeZeiten
    // first checks the pair against the switch, so a reversed pair without the switch does not
    // silently turn into night hours.
    if (i.istStunden()) {
        // A reversed pair is night work only with the switch; without it no hours are guessed.
        const bool nacht = ueberMitternacht_SW->isChecked();
        AuftragItemLogic::pruefeZeiten(i.timeStart, i.timeEnd, nacht);
        i.menge = AuftragItemLogic::stundenAusZeiten(i.timeStart, i.timeEnd, nacht);
    }
    return i;
}

bool TauftragItem_Frame::istStunden() const
{
    // Only the unit "h", after trimming, counts as hours; "H" or "Std" are ordinary units with a
    // typed quantity.
    return DBN_einheit_Item->text().trimmed() == QLatin1String("h");
}

void TauftragItem_Frame::stundenLayout()
{
    const bool h = istStunden();
    von_bis_LBI->setVisible(h);
    von_PNL->setVisible(h);
    bis_PNL->setVisible(h);
    mitternacht_PNL->setVisible(h);
    // For hours the quantity holder is disabled, because the times decide the quantity.
    menge_LBI->setEnabled(!h);
}

void TauftragItem_Frame::mengeAusZeiten()
{
    // The hours are written with two decimals (2.75) and without signals, so the write does not
    // call the change handler again.
    const double stunden = AuftragItemLogic::stundenAusZeiten(DBN_timeStart_Item->time(), DBN_timeEnd_Item->time(),
                                                              ueberMitternacht_SW->isChecked());
    setTextStill(DBN_menge_Items, QString::number(stunden, 'f', 2));
}

void TauftragItem_Frame::toolUebernehmen(int index)
{
    AuftragItem t;
    // An index outside m_tools, such as -1, gives a blank item with unit "0" and quantity 1
    // instead of a read out of range.
    if (index >= 0 && index < m_tools.size()) {
        t = m_tools.at(index);
    } else {
        // A tool that cannot be read: price and unit "0", as the catalogue copy does.
        t.einheit = QStringLiteral("0");
        t.menge = 1;
    }
    // Each value is written silently because this runs inside DBN_preisProEinheit_ItemChange,
    // which calls recalcTotal itself afterwards.
    setTextStill(DBN_preisProEinheit_Item, t.preisProEinheit.display(0));
    setTextStill(DBN_einheit_Item, t.einheit);
    setTextStill(DBN_preisProEinheitNetto_Item, t.preisProEinheitNetto.display(0));
    setTextStill(DBN_mwstSatz_Items, satzText(t.mwstSatz));
    {
        const QSignalBlocker b(DBN_istMitarbeiter_Item);
        DBN_istMitarbeiter_Item->setChecked(t.istMitarbeiter);
    }
    // The layout follows the copied unit before the quantity is decided, so an hour tool shows its
    // time row.
    stundenLayout();
    if (t.istStunden())
        mengeAusZeiten(); // the times shown decide, so quantity and times never disagree
    else
        setTextStill(DBN_menge_Items, AuftragItemLogic::mengeText(t));
}

void TauftragItem_Frame::DBN_preisProEinheit_ItemChange(QObject *sender)
{
    // This runs before the m_isOnEdit test, so the time row follows the unit even when the unit is
    // written while a guard is held.
    if (sender == DBN_einheit_Item) {
        stundenLayout();
        if (istStunden())
            mengeAusZeiten();
    }
    // Without settings (before frame_Init or run), and during fills by code, nothing more happens.
    if (m_isOnEdit || !ls)
        return;
    // The guard makes the writes of toolUebernehmen and mengeAusZeiten return early in the nested
    // calls this causes.
    FlagGuard onEdit(m_isOnEdit);
    update_BT->setEnabled(true);
    bool neuRechnen = false;
    if (sender == DBN_timeStart_Item || sender == DBN_timeEnd_Item) {
        if (istStunden())
            mengeAusZeiten();
        neuRechnen = true;
    }
    stundenLayout();
    // Only a real catalogue entry (index ≥ 0) copies a tool; a cleared or typed name keeps the
    // controls' values.
    if (sender == DBN_name_Item && DBN_name_Item->currentIndex() >= 0) {
        toolUebernehmen(DBN_name_Item->currentIndex());
        neuRechnen = true;
        if (ls->nonHtmlUser)
            (istStunden() ? static_cast<QWidget *>(DBN_timeStart_Item) : DBN_menge_Items)->setFocus();
    }
    // The name reaches this handler as a QComboBox, so it is recalculated through its own branch;
    // the line edits, including the combo's, come through here.
    if (qobject_cast<QLineEdit *>(sender))
        neuRechnen = true;
    if (neuRechnen)
        recalcTotal();
}


void TauftragItem_Frame::ueberMitternacht_SWChange()
{
    if (m_isOnEdit || !ls)
        return;
    // Under the guard, the time writes below cannot run the change handler.
    FlagGuard onEdit(m_isOnEdit);
    update_BT->setEnabled(true);
    // The pair follows the switch: night work is an end before the start, same-day work
    // never is. So times entered before the switch was set turn round with it.
    const bool nacht = ueberMitternacht_SW->isChecked();
    const QTime von = DBN_timeStart_Item->time();
    const QTime bis = DBN_timeEnd_Item->time();
    // With the switch on, 08:00–10:00 becomes 10:00–08:00; with it off, 22:00–02:00 becomes
    // 02:00–22:00. Equal times are never swapped.
    if ((nacht && bis > von) || (!nacht && von > bis)) {
        // The blockers also stop timeChanged during the swap, so neither time edit runs its
        // handler with a half-swapped pair.
        const QSignalBlocker b1(DBN_timeStart_Item);
        const QSignalBlocker b2(DBN_timeEnd_Item);
        DBN_timeStart_Item->setTime(bis);
        DBN_timeEnd_Item->setTime(von);
    }
    if (istStunden())
        mengeAusZeiten();
    recalcTotal();
}

void TauftragItem_Frame::recalcTotal()
{
    // The item is rebuilt from the controls and AuftragItemLogic::berechnen computes it for the
    // company's VAT duty; the results are written back silently.
    try {
        AuftragItem i = itemAusControls();
        AuftragItemLogic::berechnen(i, m_mwstPflicht);
        // Without VAT duty the rate field shows the rate berechnen left in i.
        if (!m_mwstPflicht)
            setTextStill(DBN_mwstSatz_Items, satzText(i.mwstSatz));
        // With a rate of 0, the shown net price is replaced by the one berechnen computed.
        if (i.mwstSatz == 0)
            setTextStill(DBN_preisProEinheitNetto_Item, i.preisProEinheitNetto.display(0));
        setTextStill(DBN_total_items, i.total.display());
        setTextStill(DBN_totalNetto_Items, i.totalNetto.display());
        fehler_LB->hide();
    } catch (const AppError &e) {
        // Shown beside the fields while typing; saving reports it as a message.
        setTextStill(DBN_total_items, QString());
        setTextStill(DBN_totalNetto_Items, QString());
        fehler_LB->setText(e.message());
        fehler_LB->show();
    }
}

void TauftragItem_Frame::update_1_BTClick()
{
    // Bad input throws from itemAusControls, and guarded handles it, so nothing is saved.
    AuftragItem i = itemAusControls();
    // A name is required; a typed name without a catalogue pick is accepted.
    if (i.name.isEmpty())
        throw AppError(QStringLiteral("Kein Tool ausgewählt"));
    m_logic->speichern(i);
    // warNeu is taken before m_isNew is reset, because it decides the page shown after the save.
    const bool warNeu = m_isNew;
    m_isNew = false;
    m_itemID = i.auftragItemID;
    // The item list must be rebuilt first: auftragZeileAktualisieren calls
    // zeigeAuftragTotal(false), which sums m_items.
    itemsNachAenderung();
    auftragZeileAktualisieren();
    abschliessen_BT->setVisible(AuftragItemLogic::abschliessenSichtbar(int(m_items.size())));
    // After a new item, the items page opens with focus on "Neues Item", ready for the next one.
    if (warNeu) {
        showPage(SeiteItems);
        add_BT->setFocus();
        return;
    }
    // An existing item is shown again as read back after the save, with its stored totals and
    // creation time.
    for (const ItemZeile &z : m_items) {
        if (z.item.auftragItemID == m_itemID) {
            m_erstellt = z.erstellt;
            zeigeItem(z.item);
            break;
        }
    }
    status_1_LB->setText(QStringLiteral("Item ") + i.name + QStringLiteral(" ändern"));
    delete_BT->show();
    update_BT->setEnabled(false);
    itemSeiteZeigen();
    generateHTML();
}

void TauftragItem_Frame::delete_1_BTClick()
{
    // An unsaved new item has nothing to delete.
    if (m_isNew || m_itemID <= 0)
        return;
    // The ids are copied, so the confirmation deletes the item and order shown when it was asked,
    // even if the members change before the answer.
    const qint64 id = m_itemID;
    const qint64 auftragID = m_auftragID;
    const QString name = DBN_name_Item->currentText();
    ConfirmDialog::ask(this, QStringLiteral("Löschen bestätigen"),
                       QStringLiteral("Soll Item ") + name + QStringLiteral(" gelöscht werden?"), [this, id, auftragID]() {
                           guarded([this, id, auftragID]() {
                               m_logic->loeschen(id, auftragID);
                               m_itemID = 0;
                               // As in saving, m_items is rebuilt before the order row and its
                               // total are read again.
                               itemsNachAenderung();
                               auftragZeileAktualisieren();
                               abschliessen_BT->setVisible(
                                   AuftragItemLogic::abschliessenSichtbar(int(m_items.size())));
                               showPage(SeiteItems);
                               (m_items.isEmpty() ? static_cast<QWidget *>(add_BT) : itemSelect_LV)->setFocus();
                           });
                       });
}

void TauftragItem_Frame::abschliessen_BTClick()
{
    if (m_auftragID <= 0)
        return;
    const qint64 id = m_auftragID;
    const QString name = m_auftragName;
    // The confirmation's instruction and content come from AuftragStatus for this order name.
    const Bestaetigung frage = AuftragStatus::erledigenBestaetigung(name);
    ConfirmDialog::ask(this, frage.instruction, frage.content, [this, id, name]() {
        guarded([this, id, name]() {
            m_logic->auftragErledigenOK(id);
            // The id is reset before auftragRefresh, so the list opens without a picked order and
            // the total label is cleared.
            m_auftragID = 0;
            m_items.clear();
            auftragRefresh();
            showPage(SeiteAuftraege);
            // This is written after the refresh, because auftragRefresh puts the count into the
            // same label.
            status_Auswahl_LB->setText(QStringLiteral("Auftrag ") + name + QStringLiteral(" ist erledigt"));
            select_LV->setFocus();
        });
    });
}

void TauftragItem_Frame::item_hilfe_BTClick()
{
    // Help exists only on the item page.
    if (seite() != SeiteItem)
        return;
    // ls->helpSplitScreen decides whether help shares the page with the form or replaces it.
    layoutHelpPanel(item_PNL, false, item_HELP_HTML, ls && ls->helpSplitScreen);
    item_HELP_HTML->setFocus();
}

// Every field control lives in auftragItem_LBX, so the field number is not needed for the search.
QObject *TauftragItem_Frame::htmlSuchOBJ(int) const
{
    return auftragItem_LBX;
}

void TauftragItem_Frame::generateHTML()
{
    // Form users get no HTML record; the flag is still cleared, so a later new item does not
    // inherit it.
    if (!ls || ls->nonHtmlUser) {
        m_isAfterSelect = false;
        return;
    }
    const bool h = istStunden();
    // isHidden reflects the explicit hide set by mwstLayout even while this page is off-screen,
    // when isVisible would be false for every widget on it.
    const bool mwst = !mwst1_PNL->isHidden();
    // A VAT-liable hour item lists 14 fields: Name, Menge, Einheit, Mitarbeiter, Preis,
    // PreisNetto, MwstSatz, Ausgefuehrt, Von, Bis, UeberMitternacht, Total, TotalNetto and Info.
    // Without VAT and without hours there are 8.
    QList<int> felder = {FeldName, FeldMenge, FeldEinheit, FeldMitarbeiter, FeldPreis};
    if (mwst)
        felder << FeldPreisNetto << FeldMwstSatz;
    felder << FeldAusgefuehrt;
    if (h)
        felder << FeldVon << FeldBis << FeldUeberMitternacht;
    felder << FeldTotal;
    if (mwst)
        felder << FeldTotalNetto;
    felder << FeldInfo;
    // The totals are computed: an edit link would invite a value that saving replaces.
    QList<int> nurLesen = {FeldTotal, FeldTotalNetto};
    // For hours the quantity comes from the times, so it is read-only like the totals.
    if (h)
        nurLesen << FeldMenge;
    item_EDIT_HTML->setPanelHtml(recordPanelHtml(htmlSuchOBJ(FeldName), status_1_LB->text(), felder, nurLesen,
                                                 dateTimeText(m_erstellt), ls->crlfC));
    // Only a new item just added opens the name editor by itself; clearing the flag keeps later
    // rebuilds from opening it again.
    const bool neuesItem = m_isAfterSelect && m_isNew;
    m_isAfterSelect = false;
    if (neuesItem)
        requestFeldEdit(*ls, htmlSuchOBJ(FeldName), FeldName, antwort(), QStringLiteral("Neu"));
}

TeditPartCallBack TauftragItem_Frame::antwort()
{
    // The editor answers later; if the frame is destroyed first, the QPointer is null and the
    // answer is dropped.
    QPointer<TauftragItem_Frame> self(this);
    return [self](QObject *obj, int feldID, TCallTyp kind) {
        if (self)
            self->guarded([self, obj, feldID, kind]() { self->partEditCallBack(obj, feldID, kind); });
    };
}

void TauftragItem_Frame::partEditCallBack(QObject *obj, int feldID, TCallTyp)
{
    // applyFeldAnswer writes the editor's answer into the control for feldID, found in the rows
    // widget.
    applyFeldAnswer(htmlSuchOBJ(feldID), obj, feldID);
    // For example, 22:00–02:00 with the switch off counts as reversed.
    const bool verkehrt = !ueberMitternacht_SW->isChecked() && DBN_timeStart_Item->time() > DBN_timeEnd_Item->time();
    if (istStunden() && verkehrt) {
        // 22:00..02:00 without the switch is no same-day work to turn round: the fields say
        // why nothing is computed, saving refuses.
        DBN_preisProEinheit_ItemChange(DBN_timeStart_Item);
    } else if (istStunden()) {
        // As the editor answers: equal times last an hour.
        AuftragItem zeiten;
        zeiten.einheit = QStringLiteral("h");
        AuftragItemLogic::setZeiten(zeiten, DBN_timeStart_Item->time(), DBN_timeEnd_Item->time(),
                                    ueberMitternacht_SW->isChecked());
        // The controls are rewritten only when setZeiten changed the pair. The start is written
        // silently, so no handler runs with one new and one old time.
        if (zeiten.timeStart != DBN_timeStart_Item->time() || zeiten.timeEnd != DBN_timeEnd_Item->time()) {
            {
                const QSignalBlocker b(DBN_timeStart_Item);
                DBN_timeStart_Item->setTime(zeiten.timeStart);
            }
            DBN_timeEnd_Item->setTime(zeiten.timeEnd);
            DBN_preisProEinheit_ItemChange(DBN_timeStart_Item);
        }
    }
    // The record is rebuilt from the controls now holding the answer, and the item page is shown
    // again.
    generateHTML();
    itemSeiteZeigen();
    if (!ls->nonHtmlUser)
        item_EDIT_HTML->setFocus();
}

void TauftragItem_Frame::DBN_name_ItemClick(QObject *sender)
{
    // Clicks open the single-field editor only for form users with easy entry.
    if (!ls || !ls->nonHtmlUser || !ls->easyEnter || !sender)
        return;
    // Controls carry 1000 + n, so a caption (tag n) or an untagged object gives a value ≤ 0 and is
    // ignored.
    const int feld = fkTag(sender) - 1000;
    if (feld <= 0)
        return;
    requestFeldEdit(*ls, htmlSuchOBJ(feld), feld, antwort(), status_1_LB->text());
}

void TauftragItem_Frame::item_EDIT_HTMLElementClick(int feld)
{
    // HTML record clicks work for every user with settings; a non-positive field is ignored.
    if (!ls || feld <= 0)
        return;
    requestFeldEdit(*ls, htmlSuchOBJ(feld), feld, antwort());
}

bool TauftragItem_Frame::returnPressed()
{
    // With help open, Return or Escape first closes it, restores the layout and puts focus on the
    // help button.
    if (!item_HELP_HTML->isHidden()) {
        layoutHelpPanel(item_PNL, true, item_HELP_HTML, ls && ls->helpSplitScreen);
        item_HELP_HTML->hide();
        item_hilfe_BT->setFocus();
        return true;
    }
    // Each step goes back one page. On the orders page it answers false, so keyPressEvent can
    // leave the screen through fakturoReturn.
    switch (seite()) {
    case SeiteAuftraege:
        return false;
    case SeiteItem:
        showPage(SeiteItems);
        itemSelect_LV->setFocus();
        return true;
    case SeiteItems:
        showPage(SeiteAuftraege);
        select_LV->setFocus();
        return true;
    }
    return false;
}

void TauftragItem_Frame::pickFirstOrCurrent(QListView *view)
{
    // The current row is picked, else the first one; an empty list picks nothing.
    int row = view->currentIndex().row();
    if (row < 0 && listItemCount(view) > 0)
        row = 0;
    if (row >= 0)
        selectListItem(view, row, true);
}

bool TauftragItem_Frame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return on a list opens the current row and is consumed even when no row is current, so
        // it never reaches a default button.
        if (enter && (watched == select_LV || watched == itemSelect_LV)) {
            auto *view = static_cast<QListView *>(watched);
            const int row = view->currentIndex().row();
            if (row >= 0) {
                if (view == select_LV)
                    guarded([this, row]() { select_LVItemClick(row); });
                else
                    guarded([this, row]() { itemSelect_LVItemClick(row); });
            }
            return true;
        }
        if (watched == auswahlSuche_ED || watched == itemSuche_ED) {
            QListView *view = watched == auswahlSuche_ED ? select_LV : itemSelect_LV;
            // Down in a search field moves into its list, onto the first row if none is current;
            // with an empty list the key stays in the field.
            if (key->key() == Qt::Key_Down && listItemCount(view) > 0) {
                view->setFocus();
                if (!view->currentIndex().isValid())
                    view->setCurrentIndex(view->model()->index(0, 0));
                return true;
            }
            // Return in a search field picks the current row of its list, or the first one.
            if (enter) {
                guarded([this, view]() { pickFirstOrCurrent(view); });
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && ls && ls->nonHtmlUser && ls->easyEnter) {
        // A release on any field control, or on a child carrying its property, is mapped by tag
        // 1000 + feld to the field's control. The click then opens the editor for that field, and
        // the event is consumed.
        const int feld = watched->property(feldProperty).toInt();
        if (feld > 0) {
            QObject *control = FMX_ObjectByTag(htmlSuchOBJ(feld), 1000 + feld);
            guarded([this, control]() { DBN_name_ItemClick(control); });
            return true;
        }
    }
    // Every other event goes on to QFrame's normal handling.
    return QFrame::eventFilter(watched, event);
}

void TauftragItem_Frame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The same step as the toolbar's back button.
        guarded([this]() {
            // Escape takes the same back step as returnPressed; only on the orders page does it
            // call fakturoReturn, and only when one is set.
            if (!returnPressed() && ls && ls->fakturoReturn)
                ls->fakturoReturn(QString());
        });
        event->accept();
        return;
    }
    // Ctrl+S saves only with exactly Ctrl held and only on the item page; it calls
    // update_1_BTClick even while update_BT is disabled.
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier && seite() == SeiteItem) {
        guarded([this]() { update_1_BTClick(); });
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}
