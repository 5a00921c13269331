/*
 * The customer screen: a list page and an edit page stacked in main_TC, with the edit page split
 * into a Kunde tab and a Rechnungsinfo tab. Picking a row loads the bound controls from the
 * session's kunden query, and adding clears them and fills the three invoice texts with the
 * company defaults for the chosen language. Saving collects the bound values, prepares them with
 * KundenLogic and then inserts or changes the customer. Depending on nonHtmlUser, each tab shows
 * either a scrollable form of the controls or an HTML panel of the same fields; clicking a field
 * there opens a single-field editor whose answer returns through partEditCallBack. While m_laedt
 * is set, language changes caused by loading do not rewrite the texts.
 */
#include "gui/masterdata/kundenFrame.h"

#include "core/zahlungsfrist.h"
#include "data/dbQuery.h"
#include "gui/masterdata/adressVorschau.h"
#include "masterdata/kundenLogic.h"
#include "masterdata/mandantProfil.h"
#include "gui/masterdata/kundenToolsWidgets.h"
#include "doctexts/docTexts.h"
#include "core/appError.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/htmlHelper.h"
#include "gui/ui/listHelpers.h"
#include "gui/ui/screenParts.h"
#include "core/textUtils.h"
#include "gui/ui/widgetTexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

using namespace kundenToolsWidgets;

namespace {

// Field numbers of the Kunde tab, one per control in the order passed to buildFormPanel (name 1,
// address 2, phone 3, e-mail 4, owner 8, group 9, info 12). generateHTML renders the HTML panel
// from the same list.
const QList<int> kundeFelder = {1, 2, 3, 4, 8, 9, 12};
// Field numbers of the Rechnungsinfo tab in control order: language 13, the three texts 5 to 7,
// numbering switch 10, next number 11, payment term 14.
const QList<int> rechnungFelder = {13, 5, 6, 7, 10, 11, 14};

QString kundenHelpHtml()
{
    return QStringLiteral(
        "<body><p class=\"sectionText\"><b><u>Kunde/Sachbearbeiter Information</u></b></p><hr>"
        "<ul>"
        "<li><b>Kunden Name</b>: die Firma oder die Person, an die Aufträge, Offerten und Rechnungen gehen; "
        "das kann auch ein Sachbearbeiter sein. Der Name muss angegeben werden. Die Aufträge finden ihren "
        "Kunden über den Namen, darum kann er nach dem Speichern nicht mehr geändert werden.</li>"
        "<li><b>Kunden Adresse</b>: die Anschrift, wie sie auf der Rechnung oder Offerte steht.</li>"
        "<li><b>Telefonnummer</b>: für Rückfragen.</li>"
        "<li><b>EMail</b>: ohne E-Mail-Adresse können dem Kunden keine Rechnungen oder Offerten gemailt "
        "werden.</li>"
        "<li><b>Admin Benutzer</b> und <b>Admin Gruppe</b>: wem der Kunde gehört und welche Gruppe ihn sieht; "
        "sie können hier nicht geändert werden.</li>"
        "<li><b>Zusatz Informationen</b>: werden auf der Rechnung oder Offerte gedruckt.</li>"
        "</ul></body>");
}

QString rechnungHelpHtml()
{
    return QStringLiteral(
        "<body><p class=\"sectionText\"><b><u>Rechnung Information</u></b></p><hr>"
        "<ul>"
        "<li><b>Rechnungs Anrede Text</b>: die Anrede über den Positionen der Rechnung.</li>"
        "<li><b>Rechnungs end Text</b>: der Text, der dem Rechnungstotal folgt, zum Beispiel die "
        "Zahlungsfrist.</li>"
        "<li><b>Rechnungs gruss Text</b>: der Gruss am Schluss der Rechnung.</li>"
        "<li>Ein neuer Kunde erhält diese drei Texte aus dem Mandanten (Register «Texte») in seiner "
        "<b>Sprache</b>; beim Wechsel der Sprache werden nur leere oder noch unveränderte Vorgaben "
        "ersetzt.</li>"
        "<li><b>Rechnungsnummer Verwenden</b>: eingeschaltet erhalten die Rechnungen dieses Kunden eine eigene "
        "fortlaufende Nummer.</li>"
        "<li><b>Nächste Rechnungsnummer</b>: die Nummer der nächsten Rechnung; sie wird mit jedem Auftrag für "
        "diesen Kunden um eins erhöht. Bleibt sie bei eingeschalteter Nummerierung leer, beginnt sie mit 1.</li>"
        "<li><b>Zahlungsfrist (Tage)</b>: so viele Tage nach dem Rechnungsdatum ist die Rechnung zu bezahlen "
        "(0 bis 365). Leer gilt die Zahlungsfrist im Firmenprofil.</li>"
        "</ul></body>");
}

FkHtmlPanel *htmlPanel(QWidget *parent, const QString &name, const QString &accessibleName, const QString &css)
{
    auto *p = fkNamed<FkHtmlPanel>(parent, name);
    p->setAccessibleName(accessibleName);
    p->setPanelStyleSheet(css);
    return p;
}

// The Tab key moves on to the next field instead of typing a tab. The height fits the given number
// of lines plus 16 pixels, e.g. 4 lines at a line spacing of 17 give 16 + 68 = 84.
QPlainTextEdit *memo(QWidget *parent, const QString &name, int lines)
{
    auto *m = fkNamed<QPlainTextEdit>(parent, name);
    m->setTabChangesFocus(true);
    m->setFixedHeight(16 + lines * m->fontMetrics().lineSpacing());
    return m;
}

QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = fkNamed<QLineEdit>(parent, name);
    return e;
}

QComboBox *combo(QWidget *parent, const QString &name)
{
    auto *c = fkNamed<QComboBox>(parent, name);
    return c;
}

} // namespace

// Builds both pages and then shows the list page. The controls have no data until run gives the
// screen its session settings.
Tkunden_Frame::Tkunden_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("kunden_Frame"));
    setStyleSheet(screenStyleSheet());

    main_TC = fkPageStack(this);

    // The list page is built first, and the edit page's controls are built afterwards.
    buildListPage();
    buildEditPage();
    main_TC->setCurrentWidget(auswahl_TI);
}

void Tkunden_Frame::buildListPage()
{
    auswahl_TI = fkPage(main_TC, QStringLiteral("auswahl_TI"));

    select_LV = recordList(auswahl_TI, QStringLiteral("select_LV"), QStringLiteral("Kunden"), 2);
    suche_ED = searchBox(auswahl_TI, QStringLiteral("suche_ED"), select_LV);
    add_BT = iconButton(auswahl_TI, QStringLiteral("add_BT"), 6, QStringLiteral("Neuer Kunde"));
    main_status_LB = statusLabel(auswahl_TI, QStringLiteral("main_status_LB"));
    layoutListPage(auswahl_TI, suche_ED, {add_BT}, select_LV, main_status_LB);

    // The row number goes to select_LVItemClick, which turns it into a record position. The guard
    // catches an error thrown while loading.
    connect(select_LV, &QListView::clicked, this,
            [this](const QModelIndex &index) { guarded([this, index]() { select_LVItemClick(index.row()); }); });
    connect(add_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { add_BTClick(); }); });
}

// Moves the parentless controls into a new field area inside a scroll area, each under a caption
// made from felder[i] and titles[i]. controls, felder and titles are read by the same index, so
// they must have the same length. The field area is handed back through fieldArea, and the scroll
// area is returned.
QWidget *Tkunden_Frame::buildFormPanel(QWidget *parent, const QString &name, QLabel *title,
                                       const QList<QWidget *> &controls, const QList<int> &felder,
                                       const QStringList &titles, QWidget **fieldArea)
{
    auto *scroll = fkNamed<QScrollArea>(parent, name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The controls' own parent must not be named like a panel: in HTML mode this area
    // is hidden, and the rows of its controls must still be generated.
    auto *area = new QWidget;
    area->setObjectName(name + QStringLiteral("_felder"));
    auto *v = new QVBoxLayout(area);
    v->setContentsMargins(16, 8, 16, 16);
    v->setSpacing(2);
    // The section title was created without a parent and is placed at the top of the field area.
    title->setParent(area);
    v->addWidget(title);
    QWidget *previous = nullptr;
    for (int i = 0; i < controls.size(); ++i) {
        QWidget *c = controls[i];
        c->setParent(area);
        v->addWidget(fieldCaption(area, c, felder[i], titles[i]));
        v->addWidget(c);
        // Never shown controls count as hidden for the binding.
        c->show();
        // Tab order follows the list, so the order of the controls argument is also the keyboard
        // order inside the form.
        if (previous)
            setTabOrder(previous, c);
        previous = c;
    }
    v->addStretch();
    scroll->setWidget(area);
    *fieldArea = area;
    return scroll;
}

// The order matters: the controls must exist before the tabs place them, layoutEditTabs needs the
// panels, and connectEditControls needs the buttons made by buildEditBar.
void Tkunden_Frame::buildEditPage()
{
    editData_TI = fkPage(main_TC, QStringLiteral("editData_TI"));

    kundenName_LB = pageHeading(editData_TI, QStringLiteral("kundenName_LB"));
    edit_TC = fkNamed<QTabWidget>(editData_TI, QStringLiteral("edit_TC"));
    edit_TC->setDocumentMode(true);

    buildEditControls();
    buildKundeTab();
    buildRechnungTab();
    layoutEditTabs();
    buildEditBar();
    connectEditControls();
}

// All controls are created without a parent; buildFormPanel later gives each one its parent and
// caption.
void Tkunden_Frame::buildEditControls()
{
    DBN_name_Kunde = edit(nullptr, QStringLiteral("DBN_name_Kunde"));
    DBN_adresse_Kunde = memo(nullptr, QStringLiteral("DBN_adresse_Kunde"), 4);
    DBN_telefon_Kunde = edit(nullptr, QStringLiteral("DBN_telefon_Kunde"));
    DBN_telefon_Kunde->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    DBN_email_Kunde = edit(nullptr, QStringLiteral("DBN_email_Kunde"));
    DBN_email_Kunde->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    DBN_adminOwner_Kunde = combo(nullptr, QStringLiteral("DBN_adminOwner_Kunde"));
    DBN_adminGruppe_Kunde = combo(nullptr, QStringLiteral("DBN_adminGruppe_Kunde"));
    DBN_info_Kunde = memo(nullptr, QStringLiteral("DBN_info_Kunde"), 3);
    DBN_sprache_Kunde = combo(nullptr, QStringLiteral("DBN_sprache_Kunde"));
    // Each item shows the language's display name and carries its code as data. Other code reads
    // and looks up the language through currentData and findData, never through the text.
    for (const QString &code : DocTexts::sprachen())
        DBN_sprache_Kunde->addItem(DocTexts::anzeigeName(code), code);
    DBN_anredeText_Kunde = memo(nullptr, QStringLiteral("DBN_anredeText_Kunde"), 3);
    DBN_endText_Kunde = memo(nullptr, QStringLiteral("DBN_endText_Kunde"), 3);
    DBN_grussText_kunde = memo(nullptr, QStringLiteral("DBN_grussText_kunde"), 3);
    DBN_rechnungNummerieren_Kunde = new FkSwitch;
    DBN_rechnungNummerieren_Kunde->setObjectName(QStringLiteral("DBN_rechnungNummerieren_Kunde"));
    DBN_rechnungNummerieren_Kunde->setChecked(false);
    DBN_rechnungsNextNummer_Kunde = edit(nullptr, QStringLiteral("DBN_rechnungsNextNummer_Kunde"));
    DBN_rechnungsNextNummer_Kunde->setInputMethodHints(Qt::ImhDigitsOnly);
    // Accepts zero to nine digits, so an empty field is allowed and the largest number is
    // 999999999.
    DBN_rechnungsNextNummer_Kunde->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), DBN_rechnungsNextNummer_Kunde));
    DBN_zahlungsfrist_Kunde = edit(nullptr, QStringLiteral("DBN_zahlungsfrist_Kunde"));
    DBN_zahlungsfrist_Kunde->setInputMethodHints(Qt::ImhDigitsOnly);
    // The term is checked only when saving, by Zahlungsfrist::tageAusEingabe.
    DBN_zahlungsfrist_Kunde->setPlaceholderText(QStringLiteral("leer = wie im Firmenprofil"));
}

void Tkunden_Frame::buildKundeTab()
{
    // The tab page stays without a parent until layoutEditTabs adds it to edit_TC.
    kunden_TI = new QWidget;
    kunden_TI->setObjectName(QStringLiteral("kunden_TI"));
    Kunden_PNL = fkNamed<QWidget>(kunden_TI, QStringLiteral("Kunden_PNL"));
    kundenInfo_TI = sectionTitle(nullptr, QStringLiteral("kundenInfo_TI"), QStringLiteral("Kunden Information"));
    QWidget *kundenFelder = nullptr;
    // The form and the HTML panel both sit in Kunden_PNL, and switchHelpPanel later shows one of
    // them. The help panel is a child of the tab itself, outside the panel.
    kunden_EDIT_PNL = buildFormPanel(
        Kunden_PNL, QStringLiteral("kunden_EDIT_PNL"), kundenInfo_TI,
        {DBN_name_Kunde, DBN_adresse_Kunde, DBN_telefon_Kunde, DBN_email_Kunde, DBN_adminOwner_Kunde,
         DBN_adminGruppe_Kunde, DBN_info_Kunde},
        kundeFelder,
        {QStringLiteral("Kunden Name"), QStringLiteral("Kunden Adresse"), QStringLiteral("Telefonnummer"),
         QStringLiteral("EMail"), QStringLiteral("Admin Benutzer"), QStringLiteral("Admin Gruppe"),
         QStringLiteral("Zusatz Informationen")},
        &kundenFelder);
    kunden_EDIT_HTML = htmlPanel(Kunden_PNL, QStringLiteral("kunden_EDIT_HTML"), QStringLiteral("Kunden Information"),
                                 htmlRecordStyleSheet());
    kunden_HELP_HTML = htmlPanel(kunden_TI, QStringLiteral("kunden_HELP_HTML"), QStringLiteral("Hilfe Kunde"),
                                 htmlHelpStyleSheet(20));
    kunden_HELP_HTML->setPanelHtml(kundenHelpHtml());
}

void Tkunden_Frame::buildRechnungTab()
{
    Rechnungsinfo1_TI = new QWidget;
    Rechnungsinfo1_TI->setObjectName(QStringLiteral("Rechnungsinfo1_TI"));
    RechnungsInfo_PNL = fkNamed<QWidget>(Rechnungsinfo1_TI, QStringLiteral("RechnungsInfo_PNL"));
    rechnungsInfo_TI =
        sectionTitle(nullptr, QStringLiteral("rechnungsInfo_TI"), QStringLiteral("Rechnungs Information"));
    QWidget *rechnungFelderArea = nullptr;
    RechnungsInfo_EDIT_PNL = buildFormPanel(
        RechnungsInfo_PNL, QStringLiteral("RechnungsInfo_EDIT_PNL"), rechnungsInfo_TI,
        {DBN_sprache_Kunde, DBN_anredeText_Kunde, DBN_endText_Kunde, DBN_grussText_kunde,
         DBN_rechnungNummerieren_Kunde, DBN_rechnungsNextNummer_Kunde, DBN_zahlungsfrist_Kunde},
        rechnungFelder,
        {QStringLiteral("Sprache"), QStringLiteral("Rechnungs Anrede Text"), QStringLiteral("Rechnungs end Text"),
         QStringLiteral("Rechnungs gruss Text"), QStringLiteral("Rechnungsnummer Verwenden"),
         QStringLiteral("Nächste Rechnungsnummer"), QStringLiteral("Zahlungsfrist (Tage)")},
        &rechnungFelderArea);
    RechnungsInfo_EDIT_HTML = htmlPanel(RechnungsInfo_PNL, QStringLiteral("RechnungsInfo_EDIT_HTML"),
                                        QStringLiteral("Rechnungs Information"), htmlRecordStyleSheet());
    RechnungsInfo_HELP_HTML = htmlPanel(Rechnungsinfo1_TI, QStringLiteral("RechnungsInfo_HELP_HTML"),
                                        QStringLiteral("Hilfe Rechnung"), htmlHelpStyleSheet(20));
    RechnungsInfo_HELP_HTML->setPanelHtml(rechnungHelpHtml());
}

// Each tab: the form or HTML panel above, the help below it (hidden until asked for).
void Tkunden_Frame::layoutEditTabs()
{
    // Runs once for each of the two tabs. The tuple holds the tab, its panel, the form, the HTML
    // panel and the help panel.
    for (auto [tab, pnl, form, html, help] :
         {std::tuple{kunden_TI, Kunden_PNL, kunden_EDIT_PNL, kunden_EDIT_HTML, kunden_HELP_HTML},
          std::tuple{Rechnungsinfo1_TI, RechnungsInfo_PNL, RechnungsInfo_EDIT_PNL, RechnungsInfo_EDIT_HTML,
                     RechnungsInfo_HELP_HTML}}) {
        auto *inner = new QVBoxLayout(pnl);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(form);
        inner->addWidget(html);
        auto *outer = new QVBoxLayout(tab);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(4);
        outer->addWidget(pnl, 1);
        // Only the Kunde tab gets the QR address preview, placed between the panel and the help,
        // so it stays visible in form mode and in HTML mode.
        if (tab == kunden_TI) {
            adresseQr_LB = adressVorschauLabel(tab, QStringLiteral("adresseQr_LB"), DBN_adresse_Kunde);
            adresseQr_LB->setContentsMargins(16, 0, 16, 0);
            outer->addWidget(adresseQr_LB);
        }
        // The panel and the help get equal stretch, so an open help shares the tab's height with
        // the panel.
        outer->addWidget(help, 1);
        help->hide();
    }
    edit_TC->addTab(kunden_TI, QStringLiteral("Kunde"));
    edit_TC->addTab(Rechnungsinfo1_TI, QStringLiteral("Rechnungsinfo"));
}

// Builds the status line and the delete, help and save buttons. It then joins the tab orders: into
// the name field, from each form to its HTML panel, from one tab to the other, and on to the
// buttons. Inside each form, buildFormPanel has already set the order.
void Tkunden_Frame::buildEditBar()
{
    status_LB = statusLabel(editData_TI, QStringLiteral("status_LB"));
    delete_BT = iconButton(editData_TI, QStringLiteral("delete_BT"), 7, QStringLiteral("Kunde löschen"));
    item_hilfe_BT = iconButton(editData_TI, QStringLiteral("item_hilfe_BT"), 2, QStringLiteral("Hilfe"));
    update_BT = iconButton(editData_TI, QStringLiteral("update_BT"), 5, QStringLiteral("Speichern"));
    layoutEditPage(editData_TI, kundenName_LB, edit_TC, QStringLiteral("editBar_PNL"), status_LB,
                   {delete_BT, item_hilfe_BT, update_BT});

    setTabOrder(edit_TC, DBN_name_Kunde);
    setTabOrder(DBN_info_Kunde, kunden_EDIT_HTML);
    setTabOrder(kunden_EDIT_HTML, DBN_sprache_Kunde);
    setTabOrder(DBN_sprache_Kunde, DBN_anredeText_Kunde);
    setTabOrder(DBN_rechnungsNextNummer_Kunde, DBN_zahlungsfrist_Kunde);
    setTabOrder(DBN_zahlungsfrist_Kunde, RechnungsInfo_EDIT_HTML);
    setTabOrder(RechnungsInfo_EDIT_HTML, delete_BT);
    setTabOrder(delete_BT, item_hilfe_BT);
    setTabOrder(item_hilfe_BT, update_BT);
}

void Tkunden_Frame::connectEditControls()
{
    // Every bound control marks a change, and (form mode with easyEnter) opens the
    // single-field editor on a click.
    for (QLineEdit *e :
         {DBN_name_Kunde, DBN_telefon_Kunde, DBN_email_Kunde, DBN_rechnungsNextNummer_Kunde, DBN_zahlungsfrist_Kunde})
        connect(e, &QLineEdit::textChanged, this, [this]() { DBN_name_KundeChange(); });
    for (QPlainTextEdit *m :
         {DBN_adresse_Kunde, DBN_info_Kunde, DBN_anredeText_Kunde, DBN_endText_Kunde, DBN_grussText_kunde})
        connect(m, &QPlainTextEdit::textChanged, this, [this]() { DBN_name_KundeChange(); });
    for (QComboBox *c : {DBN_adminOwner_Kunde, DBN_adminGruppe_Kunde, DBN_sprache_Kunde})
        connect(c, &QComboBox::currentIndexChanged, this, [this]() { DBN_name_KundeChange(); });
    // The language combo has a second connection. When it changes, the one above marks the change
    // and this one applies the language's default texts.
    connect(DBN_sprache_Kunde, &QComboBox::currentIndexChanged, this,
            [this]() { guarded([this]() { DBN_sprache_KundeChange(); }); });
    connect(DBN_rechnungNummerieren_Kunde, &FkSwitch::toggled, this, [this]() { DBN_name_KundeChange(); });
    // These controls carry the same field tags that DBN_name_KundeClick turns back into field
    // numbers.
    for (QWidget *c : std::initializer_list<QWidget *>{
             DBN_name_Kunde, DBN_adresse_Kunde, DBN_telefon_Kunde, DBN_email_Kunde, DBN_adminOwner_Kunde,
             DBN_adminGruppe_Kunde, DBN_info_Kunde, DBN_sprache_Kunde, DBN_anredeText_Kunde, DBN_endText_Kunde,
             DBN_grussText_kunde, DBN_rechnungNummerieren_Kunde, DBN_rechnungsNextNummer_Kunde, DBN_zahlungsfrist_Kunde})
        onClick(c, [this, c]() { guarded([this, c]() { DBN_name_KundeClick(c); }); });

    // Both HTML panels share one handler; the field number alone tells which control is meant.
    for (FkHtmlPanel *p : {kunden_EDIT_HTML, RechnungsInfo_EDIT_HTML})
        connect(p, &FkHtmlPanel::feldClicked, this,
                [this](int feld) { guarded([this, feld]() { kunden_EDIT_HTMLElementClick(feld); }); });
    connect(update_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { update_BTClick(); }); });
    connect(delete_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { delete_BTClick(); }); });
    connect(item_hilfe_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { item_hilfe_BTClick(); }); });
}

void Tkunden_Frame::guarded(const std::function<void()> &fn)
{
    ConfirmDialog::guard(this, fn);
}

// The callback the single-field editor calls when it is finished; it applies the answer and
// redraws the HTML.
TeditPartCallBack Tkunden_Frame::answer()
{
    return [this](QObject *obj, int feldID, TCallTyp kind) { partEditCallBack(obj, feldID, kind); };
}

void Tkunden_Frame::frame_Init(Tlokal_settings *s)
{
    ls = s;
    // The tab headers of main_TC: a stacked widget has none.
    returnPressed();
}

// Gets the screen ready each time it opens: it fills the owner and group lists, reopens the
// customer query for the current user, and closes both help panels. It picks the form or HTML
// layout from nonHtmlUser and returns to the list with no customer chosen.
void Tkunden_Frame::run(Tlokal_settings *s)
{
    ls = s;
    fillOwnerCombos(*ls, DBN_adminOwner_Kunde, DBN_adminGruppe_Kunde);

    reopenForUser(*ls->kunden_QY, ls->user);

    // Closes both help panels, with the same call returnPressed uses to close them.
    for (auto [pnl, help] : {std::pair{Kunden_PNL, kunden_HELP_HTML}, std::pair{RechnungsInfo_PNL, RechnungsInfo_HELP_HTML}})
        layoutHelpPanel(pnl, true, help, false);
    switchHelpPanel(kunden_EDIT_PNL, kunden_EDIT_HTML, ls->nonHtmlUser);
    switchHelpPanel(RechnungsInfo_EDIT_PNL, RechnungsInfo_EDIT_HTML, ls->nonHtmlUser);

    select_LV->clearSelection();
    // -1 means no customer is chosen, so the refresh below keeps no row selected.
    m_kundenID = -1;
    kundenRefresh();
    showListPage();
    main_status_LB->clear();
    status_LB->clear();
}

void Tkunden_Frame::kundenRefresh()
{
    // Reloads the list from kunden_QY (shown text "anzeige", detail "detail", key "kundenID") and
    // keeps the row whose key equals m_kundenID selected.
    refreshListKeeping(select_LV, suche_ED, *ls->kunden_QY, QStringLiteral("anzeige"),
                       QStringLiteral("detail"), QStringLiteral("kundenID"), m_kundenID);
}

void Tkunden_Frame::select_LVItemClick(int row)
{
    isNew = false;
    isAfterSelect = true;
    DbQuery &q = *ls->kunden_QY;
    // The item tag is the 1-based record position, e.g. tag 3 seeks record 2. A tag below 1 or a
    // failed seek leaves the screen as it is.
    const int tag = listItemTag(select_LV, row);
    if (tag < 1 || !q.seek(tag - 1))
        return;
    bool ok = false;
    // A key that does not read as a number throws an AppError, which the guard of the caller
    // handles, before any control is filled.
    m_kundenID = q.value(QStringLiteral("kundenID")).toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("Kunde ohne gültige Nummer"));
    const qint64 menge = q.asInteger(QStringLiteral("mengeAuftraege"));
    // For example "Muster AG, Items = 3", where 3 is the number of orders for this customer.
    kundenName_LB->setText(q.asString(QStringLiteral("name")) + QStringLiteral(", Items = ") + QString::number(menge));
    main_status_LB->clear();
    // The name is locked for existing customers because orders find their customer by name, as the
    // help text says.
    DBN_name_Kunde->setEnabled(false);
    // m_laedt stays set until this method returns, so language changes from filling the controls
    // do not rewrite the texts.
    QScopedValueRollback<bool> laedt(m_laedt, true);
    fillBoundControls(edit_TC, &q);
    // An owner or group outside the session's lists must survive the next save.
    keepComboValue(DBN_adminOwner_Kunde, q.asString(QStringLiteral("adminOwner")));
    keepComboValue(DBN_adminGruppe_Kunde, q.asString(QStringLiteral("adminGruppe")));
    // No or an unknown language stored: the documents go out in German, and so says the combo.
    DBN_sprache_Kunde->setCurrentIndex(
        qMax(0, DBN_sprache_Kunde->findData(DocTexts::normalisiert(q.asString(QStringLiteral("sprache"))))));
    // Records which language's defaults the text memos are taken to hold; kundenVorgabenAnwenden
    // compares against it on the next language change.
    m_textSprache = DBN_sprache_Kunde->currentData().toString();
    // Deletion is only offered for a customer with no orders; delete_BTClick counts them again
    // before asking.
    delete_BT->setVisible(menge == 0);
    update_BT->setEnabled(false);
    if (ls->nonHtmlUser)
        DBN_adresse_Kunde->setFocus();
    generateHTML();
    showEditPage();
    edit_TC->setCurrentIndex(0);
    // Disabled again at the end, after every step above could have signalled a change, so the page
    // opens with nothing to save.
    update_BT->setEnabled(false);
}

// Opens the edit page for a new customer with empty fields, the session's group and user as group
// and owner, and the first language with its default texts.
void Tkunden_Frame::add_BTClick()
{
    DBN_name_Kunde->setEnabled(true);
    // A new customer starts empty: a copy of the last one shown would be saved with its
    // address and e-mail without anyone noticing.
    {
        QScopedValueRollback<bool> laedt(m_laedt, true);
        leereDatensatz(edit_TC);
        selectOrAddComboText(DBN_adminGruppe_Kunde, ls->gruppe);
        DBN_sprache_Kunde->setCurrentIndex(0);
    }
    // With no previous language, kundenVorgabenAnwenden compares against empty texts, so the
    // cleared memos receive the defaults.
    m_textSprache.clear();
    // This runs outside the m_laedt block, so filling the memos fires textChanged and enables
    // saving; the line below disables it again.
    kundenVorgabenAnwenden(DBN_sprache_Kunde->currentData().toString());
    edit_TC->setCurrentIndex(0);
    isNew = true;
    isAfterSelect = true;
    m_kundenID = -1;
    kundenName_LB->setText(QStringLiteral("Neuer Kunde Erstellen"));
    main_status_LB->clear();
    status_LB->clear();
    delete_BT->hide();
    update_BT->setEnabled(false);
    selectOrAddComboText(DBN_adminOwner_Kunde, ls->user);
    if (ls->nonHtmlUser)
        DBN_name_Kunde->setFocus();
    // generateHTML comes after isAfterSelect is set and the name is cleared, so in HTML mode it
    // opens the name editor straight away.
    showEditPage();
    generateHTML();
}

void Tkunden_Frame::update_BTClick()
{
    // Refused before anything is written; empty means the company's term.
    Zahlungsfrist::tageAusEingabe(DBN_zahlungsfrist_Kunde->text(), QStringLiteral("Zahlungsfrist (Tage)"));

    QStringList columns;
    QStringList values;
    // Collects column names and values from the bound controls, and vorbereiten adjusts them with
    // the session's crlfC before they are written.
    collectBoundValues(edit_TC, columns, values);
    KundenLogic::vorbereiten(columns, values, ls->crlfC);
    // Numbering switched on starts at 1: the edit shows the number that is saved.
    const QString nextNummer = KundenLogic::wert(columns, values, QStringLiteral("rechnungsNextNummer"));
    // An empty prepared number leaves the edit as it is, e.g. numbering off with an empty field.
    if (DBN_rechnungsNextNummer_Kunde->text() != nextNummer && !nextNummer.isEmpty())
        DBN_rechnungsNextNummer_Kunde->setText(nextNummer);
    const QString name = DBN_name_Kunde->text();
    KundenLogic logic(*ls);
    QString message;
    // A new customer is inserted and the screen returns to the list, with the message on the list
    // page. A change is written under m_kundenID and the edit page stays open with the message in
    // its status line.
    if (isNew) {
        logic.einfuegen(columns, values);
        message = name + QStringLiteral(" eingefügt");
        select_LV->clearSelection();
    } else {
        logic.aendern(m_kundenID, columns, values);
        message = name + QStringLiteral(" geändert");
    }
    kundenRefresh();
    if (isNew) {
        showListPage();
        main_status_LB->setText(message);
    } else {
        status_LB->setText(message);
    }
}

void Tkunden_Frame::delete_BTClick()
{
    // Does nothing for a customer that has not been saved yet or when no customer is chosen.
    if (isNew || m_kundenID < 0)
        return;
    const QString name = DBN_name_Kunde->text();
    const qint64 id = m_kundenID;
    // The list may be older than the orders: count again before deleting.
    const QString content =
        deleteQuestion(QStringLiteral("Soll Kunde ") + name + QStringLiteral(" gelöscht werden?"),
                       KundenLogic(*ls).auftraegeMitKunde(id, name), QStringLiteral("1 Auftrag verwendet diesen Kunden"),
                       QStringLiteral(" Aufträge verwenden diesen Kunden"),
                       QStringLiteral("; sie behalten ihre Kopie von Name und Adresse."));
    // id and name are captured by value, so the confirmation deletes the customer that was asked
    // about even if the screen changes in between.
    auto onYes = [this, id, name]() { guarded([this, id, name]() { deleteOK(id, name); }); };
    askDelete(this, *ls, content, onYes);
}

// Deletes the customer, clears the choice, reloads the list and goes back to the list page with a
// message.
void Tkunden_Frame::deleteOK(qint64 kundenID, const QString &name)
{
    KundenLogic(*ls).loeschen(kundenID);
    select_LV->clearSelection();
    m_kundenID = -1;
    kundenRefresh();
    returnPressed();
    main_status_LB->setText(QStringLiteral("Kunde ") + name + QStringLiteral(" gelöscht"));
}

// Opens the help for the tab that is shown, split or not as the session settings say.
void Tkunden_Frame::item_hilfe_BTClick()
{
    const bool split = ls && ls->helpSplitScreen;
    if (edit_TC->currentIndex() == 0)
        layoutHelpPanel(Kunden_PNL, false, kunden_HELP_HTML, split);
    else
        layoutHelpPanel(RechnungsInfo_PNL, false, RechnungsInfo_HELP_HTML, split);
}

bool Tkunden_Frame::helpShown() const
{
    return !kunden_HELP_HTML->isHidden() || !RechnungsInfo_HELP_HTML->isHidden();
}

// Return true when the key was handled. An open help is closed first, and otherwise the edit page
// goes back to the list. On the list page the method returns false, so the key is left to others.
bool Tkunden_Frame::returnPressed()
{
    if (helpShown()) {
        const bool split = ls && ls->helpSplitScreen;
        for (auto [pnl, help] :
             {std::pair{Kunden_PNL, kunden_HELP_HTML}, std::pair{RechnungsInfo_PNL, RechnungsInfo_HELP_HTML}}) {
            layoutHelpPanel(pnl, true, help, split);
            // A split layout fixed the help's height; the next help starts afresh.
            help->setMinimumHeight(0);
            help->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        return true;
    }
    if (main_TC->currentWidget() == auswahl_TI)
        return false;
    showListPage();
    return true;
}

// Every change to a bound control enables saving, whichever control it came from.
void Tkunden_Frame::DBN_name_KundeChange()
{
    update_BT->setEnabled(true);
}

void Tkunden_Frame::DBN_sprache_KundeChange()
{
    // Ignored while controls are being loaded or before run has given the screen its session
    // settings.
    if (m_laedt || !ls)
        return;
    kundenVorgabenAnwenden(DBN_sprache_Kunde->currentData().toString());
    generateHTML();
}

// Gives the three text memos the defaults of language neu. MandantProfil::vorgabeText gets the
// memo's text, the old language's default and the new default, and returns the text to keep. alt
// is empty when no language was recorded, as after add_BTClick. A memo is only written when its
// text changes, so memos that stay the same fire no textChanged.
void Tkunden_Frame::kundenVorgabenAnwenden(const QString &neu)
{
    const MandantProfil profil(*ls);
    const KundenTexte alt = m_textSprache.isEmpty() ? KundenTexte{} : profil.kundenVorgaben(m_textSprache);
    const KundenTexte vorgabe = profil.kundenVorgaben(neu);
    m_textSprache = neu;
    for (auto [memo, a, n] : {std::tuple{DBN_anredeText_Kunde, alt.anrede, vorgabe.anrede},
                              std::tuple{DBN_endText_Kunde, alt.end, vorgabe.end},
                              std::tuple{DBN_grussText_kunde, alt.gruss, vorgabe.gruss}}) {
        const QString text = MandantProfil::vorgabeText(memo->toPlainText(), a, n);
        if (text != memo->toPlainText())
            memo->setPlainText(text);
    }
}

void Tkunden_Frame::DBN_name_KundeClick(QWidget *control)
{
    // Only in form mode with easyEnter switched on, and only for enabled controls, so the locked
    // name of an existing customer cannot be edited this way.
    if (!ls || !ls->nonHtmlUser || !ls->easyEnter || !control->isEnabled())
        return;
    // The control's tag minus 1000 is its field number, e.g. tag 1002 gives field 2, the address
    // in kundeFelder.
    const int feld = fkTag(control) - 1000;
    requestFeldEdit(*ls, this, feld, answer(), kundenName_LB->text(), QString());
}

void Tkunden_Frame::kunden_EDIT_HTMLElementClick(int feld)
{
    if (!ls)
        return;
    // Unlike a form click, this does not check the mode or whether the field is locked; the HTML
    // panel renders those fields as read-only.
    requestFeldEdit(*ls, this, feld, answer(), kundenName_LB->text(), QString());
}

void Tkunden_Frame::partEditCallBack(QObject *obj, int feldID, TCallTyp)
{
    applyFeldAnswer(this, obj, feldID);
    generateHTML();
}

// Empty for a new customer or when the query has no current row; otherwise the stored creation
// time as text.
QString Tkunden_Frame::createdStamp() const
{
    if (isNew || !ls)
        return QString();
    const DbQuery &q = *ls->kunden_QY;
    if (!q.isActive() || q.eof())
        return QString();
    return dateTimeText(q.asDateTime(QStringLiteral("kundeErstellt")));
}

// Does nothing in form mode. It redraws both HTML panels from the controls' current values.
void Tkunden_Frame::generateHTML()
{
    if (!ls || ls->nonHtmlUser)
        return;
    const QString stamp = createdStamp();
    // Fields 8 and 9 are the owner and group, which the help text says cannot be changed here.
    // Field 1, the name, is added when it is locked for an existing customer.
    QList<int> readOnly = {8, 9};
    if (!DBN_name_Kunde->isEnabled())
        readOnly << 1;
    kunden_EDIT_HTML->setPanelHtml(withCellWidths(
        recordPanelHtml(this, kundenInfo_TI->text(), kundeFelder, readOnly, stamp, ls->crlfC)));
    RechnungsInfo_EDIT_HTML->setPanelHtml(withCellWidths(
        recordPanelHtml(this, rechnungsInfo_TI->text(), rechnungFelder, {}, stamp, ls->crlfC)));
    // Only the first redraw after a select or add opens the name editor, and only when the name is
    // empty. Clearing the flag keeps later redraws from opening it again.
    const bool openName = isAfterSelect && DBN_name_Kunde->text().isEmpty();
    isAfterSelect = false;
    if (openName)
        requestFeldEdit(*ls, this, 1, answer(), kundenName_LB->text(), QString());
}

void Tkunden_Frame::showListPage()
{
    main_TC->setCurrentWidget(auswahl_TI);
    // The focus is only set when the screen is visible.
    if (isVisible())
        select_LV->setFocus();
}

void Tkunden_Frame::showEditPage()
{
    main_TC->setCurrentWidget(editData_TI);
}
