/*
 * Runs the screen for tools, the billable items with a unit, a price, a VAT rate, a staff switch
 * and an owning user and group. Three pages share one stack: the searchable list, a units editor
 * with its own list and edit page, and the tool's edit page, which shows either a form or an HTML
 * panel depending on ls->nonHtmlUser. init must run first, because every handler dereferences ls.
 * The isOnEdit flag is held while the code itself fills controls, so that those changes neither
 * enable the save button nor recompute prices. Every user action is routed through guarded, and
 * storing goes through ToolsLogic.
 */
#include "gui/masterdata/toolsFrame.h"

#include "data/dbQuery.h"
#include "gui/masterdata/kundenToolsListDelegate.h"
#include "gui/masterdata/kundenToolsWidgets.h"
#include "masterdata/toolsLogic.h"
#include "masterdata/toolsPreis.h"
#include "core/appError.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/flagGuard.h"
#include "gui/ui/htmlHelper.h"
#include "gui/ui/listHelpers.h"
#include "gui/ui/screenParts.h"
#include "core/textUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace kundenToolsWidgets;

namespace {

// Turns repainting of one widget off for the lifetime of a scope and back on when the scope ends,
// including when it ends by an exception; copying is deleted so that repainting is turned back on
// exactly once.
class UpdatesHeld
{
public:
    explicit UpdatesHeld(QWidget *w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~UpdatesHeld() { m_w->setUpdatesEnabled(true); }
    UpdatesHeld(const UpdatesHeld &) = delete;
    UpdatesHeld &operator=(const UpdatesHeld &) = delete;

private:
    QWidget *m_w;
};

// Creates a named line edit without a parent; buildEditForm reparents it into the form.
QLineEdit *edit(const QString &name, const QString &text = QString())
{
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}

QComboBox *combo(const QString &name)
{
    auto *c = new QComboBox;
    c->setObjectName(name);
    return c;
}

// Returns the unit texts in the list's current row order, so a row index handed to ToolsLogic next
// to this list points at the same unit.
QStringList unitTexts(const QListWidget *list)
{
    QStringList units;
    for (int i = 0; i < list->count(); ++i)
        units << list->item(i)->text();
    return units;
}

// The units list sorts as a reader expects: "h", "Kilometer", "Liter", "Std".
class UnitItem : public QListWidgetItem
{
public:
    // Passing a list adds the item to it straight away.
    explicit UnitItem(const QString &text, QListWidget *list = nullptr) : QListWidgetItem(text, list)
    {
        setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Compares case-insensitively first and breaks ties case-sensitively, so "h" sorts before
    // "Std" and "H" keeps a fixed place before "h" instead of an arbitrary one.
    bool operator<(const QListWidgetItem &other) const override
    {
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};

} // namespace

// The page-change signal is connected only after the first page has been chosen, so building the
// screen does not call main_TCChange.
Ttools_Frame::Ttools_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("tools_Frame"));
    setStyleSheet(screenStyleSheet());

    main_TC = fkPageStack(this);

    buildListPage();
    buildUnitsPage();
    buildEditPage();
    main_TC->setCurrentWidget(auswahl_TI);
    connect(main_TC, &QStackedWidget::currentChanged, this, [this]() { main_TCChange(); });
}

void Ttools_Frame::buildListPage()
{
    auswahl_TI = fkPage(main_TC, QStringLiteral("auswahl_TI"));

    select_LV = recordList(auswahl_TI, QStringLiteral("select_LV"), QStringLiteral("Tools"), 1);
    // Amount detail is switched on only when the list really uses a KundenToolsListDelegate; with
    // any other delegate qobject_cast gives null and nothing happens.
    if (auto *d = qobject_cast<KundenToolsListDelegate *>(select_LV->itemDelegate()))
        d->setAmountDetail(true);
    suche_ED = searchBox(auswahl_TI, QStringLiteral("suche_ED"), select_LV);
    einheiten_BT = iconButton(auswahl_TI, QStringLiteral("einheiten_BT"), 8, QStringLiteral("Einheiten bearbeiten"));
    add_1_BT = iconButton(auswahl_TI, QStringLiteral("add_1_BT"), 6, QStringLiteral("Neues Tool"));
    status_Auswahl_LB = statusLabel(auswahl_TI, QStringLiteral("status_Auswahl_LB"));
    layoutListPage(auswahl_TI, suche_ED, {einheiten_BT, add_1_BT}, select_LV, status_Auswahl_LB);

    connect(select_LV, &QListView::clicked, this,
            [this](const QModelIndex &index) { guarded([this, index]() { select_LVItemClick(index.row()); }); });
    connect(add_1_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { add_1_BTClick(); }); });
    connect(einheiten_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { einheiten_BTClick(); }); });
}

// The units page is its own two-page stack: the list of units and an edit page for one unit. The
// tags 2, 3 and 4 on its buttons are what einheitSichern_BTClick switches on, and the list itself
// is passed as the sender when a unit is picked.
void Ttools_Frame::buildUnitsPage()
{
    einheiten_TI = fkPage(main_TC, QStringLiteral("einheiten_TI"));
    einheiten_TC = fkNamed<QStackedWidget>(einheiten_TI, QStringLiteral("einheiten_TC"));
    auto *page = new QVBoxLayout(einheiten_TI);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(einheiten_TC);

    einheiten_Auswahl_TI = fkPage(einheiten_TC, QStringLiteral("einheiten_Auswahl_TI"));
    einheiten_LBX = fkNamed<QListWidget>(einheiten_Auswahl_TI, QStringLiteral("einheiten_LBX"));
    einheiten_LBX->setAccessibleName(QStringLiteral("Einheiten"));
    einheiten_LBX->setProperty("recordList", true);
    einheitenNeu_BT = textButton(einheiten_Auswahl_TI, QStringLiteral("einheitenNeu_BT"), 6, QStringLiteral("Neue Einheit"));
    setFkTag(einheitenNeu_BT, 2);
    einheitenSave_BT = textButton(einheiten_Auswahl_TI, QStringLiteral("einheitenSave_BT"), 5,
                                  QStringLiteral("Einheiten speichern"));
    auto *hint = new QLabel(QStringLiteral("Einheit wählen zum Ändern oder Löschen"), einheiten_Auswahl_TI);
    hint->setProperty("fieldCaption", true);
    auto *listBar = bottomBar(einheiten_Auswahl_TI, QStringLiteral("einheitenBar_PNL"));
    listBar->layout()->addWidget(einheitenNeu_BT);
    static_cast<QHBoxLayout *>(listBar->layout())->addStretch();
    listBar->layout()->addWidget(einheitenSave_BT);
    auto *a = new QVBoxLayout(einheiten_Auswahl_TI);
    a->setContentsMargins(0, 0, 0, 0);
    auto *aBody = new QVBoxLayout;
    aBody->setContentsMargins(12, 10, 12, 10);
    aBody->addWidget(hint);
    aBody->addWidget(einheiten_LBX, 1);
    a->addLayout(aBody, 1);
    a->addWidget(listBar);

    einheitenEdit_TI = fkPage(einheiten_TC, QStringLiteral("einheitenEdit_TI"));
    auto *caption = new QLabel(QStringLiteral("Einheiten ändern oder löschen"), einheitenEdit_TI);
    caption->setObjectName(QStringLiteral("einheitenEdit_LB"));
    caption->setProperty("sectionTitle", true);
    auto *editCaption = new QLabel(QStringLiteral("Einheit"), einheitenEdit_TI);
    editCaption->setProperty("fieldCaption", true);
    einheitenEdit_ED = fkNamed<QLineEdit>(einheitenEdit_TI, QStringLiteral("einheitenEdit_ED"));
    // Limits unit names to 16 characters.
    einheitenEdit_ED->setMaxLength(16);
    einheitenEdit_ED->setAccessibleName(QStringLiteral("Einheit"));
    editCaption->setBuddy(einheitenEdit_ED);
    einheit_Loeschen_BT = textButton(einheitenEdit_TI, QStringLiteral("einheit_Loeschen_BT"), 7,
                                     QStringLiteral("Einheit löschen"));
    setFkTag(einheit_Loeschen_BT, 4);
    einheitSichern_BT = textButton(einheitenEdit_TI, QStringLiteral("einheitSichern_BT"), 0,
                                   QStringLiteral("Übernehmen"));
    setFkTag(einheitSichern_BT, 3);
    auto *editBar = bottomBar(einheitenEdit_TI, QStringLiteral("einheitEditBar_PNL"));
    editBar->layout()->addWidget(einheit_Loeschen_BT);
    static_cast<QHBoxLayout *>(editBar->layout())->addStretch();
    editBar->layout()->addWidget(einheitSichern_BT);
    auto *e = new QVBoxLayout(einheitenEdit_TI);
    e->setContentsMargins(0, 0, 0, 0);
    auto *eBody = new QVBoxLayout;
    eBody->setContentsMargins(16, 12, 16, 12);
    eBody->addWidget(caption);
    eBody->addWidget(editCaption);
    eBody->addWidget(einheitenEdit_ED);
    eBody->addStretch();
    e->addLayout(eBody, 1);
    e->addWidget(editBar);
    setTabOrder(einheitenEdit_ED, einheit_Loeschen_BT);
    setTabOrder(einheit_Loeschen_BT, einheitSichern_BT);
    setTabOrder(einheiten_LBX, einheitenNeu_BT);
    setTabOrder(einheitenNeu_BT, einheitenSave_BT);

    // A click and an activation (Enter or double-click) both open the picked unit for editing.
    auto pickUnit = [this]() { guarded([this]() { einheitSichern_BTClick(einheiten_LBX); }); };
    connect(einheiten_LBX, &QListWidget::itemClicked, this, pickUnit);
    connect(einheiten_LBX, &QListWidget::itemActivated, this, pickUnit);
    // Neu, Übernehmen and Löschen share a single handler, which tells them apart by their tags.
    for (QPushButton *b : {einheitenNeu_BT, einheitSichern_BT, einheit_Loeschen_BT})
        connect(b, &QPushButton::clicked, this, [this, b]() { guarded([this, b]() { einheitSichern_BTClick(b); }); });
    // Return in the unit edit acts like Übernehmen.
    connect(einheitenEdit_ED, &QLineEdit::returnPressed, this,
            [this]() { guarded([this]() { einheitSichern_BTClick(einheitSichern_BT); }); });
    connect(einheitenSave_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { einheitenSave_BTClick(); }); });
}

// The order is required: the controls must exist before the form places them, and the edit bar
// chains the tab order from DBN_info_Tools to edit_HTML, so both must already exist when it runs.
void Ttools_Frame::buildEditPage()
{
    editData_TI = fkPage(main_TC, QStringLiteral("editData_TI"));

    edit_TC = fkNamed<QStackedWidget>(editData_TI, QStringLiteral("edit_TC"));
    edit_TI = fkPage(edit_TC, QStringLiteral("edit_TI"));
    edit_TIH = fkPage(edit_TC, QStringLiteral("edit_TIH"));

    buildEditControls();
    buildEditForm();
    buildEditHtml();
    buildEditBar();
    connectEditControls();
}

// Creates the nine bound controls without a parent. initEinheiten later replaces the unit items
// with the stored units, and the net price edit stays disabled because its value is computed.
void Ttools_Frame::buildEditControls()
{
    DBN_name_Tools = edit(QStringLiteral("DBN_name_Tools"));
    DBN_einheit_Tools = combo(QStringLiteral("DBN_einheit_Tools"));
    DBN_einheit_Tools->addItems({QStringLiteral("h"), QStringLiteral("km"), QStringLiteral("kg")});
    DBN_preisProEinheit_Tools = edit(QStringLiteral("DBN_preisProEinheit_Tools"), QStringLiteral("100.00"));
    DBN_preisProEinheit_Tools->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    DBN_preisProEinheitNetto_Tools = edit(QStringLiteral("DBN_preisProEinheitNetto_Tools"), QStringLiteral("92.10"));
    DBN_preisProEinheitNetto_Tools->setEnabled(false);
    DBN_mwstSatz_Tools = edit(QStringLiteral("DBN_mwstSatz_Tools"), QStringLiteral("7.9"));
    DBN_mwstSatz_Tools->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    DBN_istMitarbeiter_Tools = new FkSwitch;
    DBN_istMitarbeiter_Tools->setObjectName(QStringLiteral("DBN_istMitarbeiter_Tools"));
    DBN_user_Tools = combo(QStringLiteral("DBN_user_Tools"));
    DBN_gruppe_Tools = combo(QStringLiteral("DBN_gruppe_Tools"));
    DBN_info_Tools = new QPlainTextEdit;
    DBN_info_Tools->setObjectName(QStringLiteral("DBN_info_Tools"));
    DBN_info_Tools->setTabChangesFocus(true);
    // Three text lines plus 16 pixels for frame and margins.
    DBN_info_Tools->setFixedHeight(16 + 3 * DBN_info_Tools->fontMetrics().lineSpacing());
}

// The form mode: the fields under their captions, net price and rate on a panel of their
// own that is hidden for a company without VAT.
void Ttools_Frame::buildEditForm()
{
    auto *scroll = fkNamed<QScrollArea>(edit_TI, QStringLiteral("tools_SCR"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tools_LBX = new QWidget;
    tools_LBX->setObjectName(QStringLiteral("tools_LBX"));
    auto *form = new QVBoxLayout(tools_LBX);
    form->setContentsMargins(16, 8, 16, 16);
    form->setSpacing(2);
    mwstSatz_PNL = fkNamed<QWidget>(tools_LBX, QStringLiteral("mwstSatz_PNL"));
    auto *mwst = new QVBoxLayout(mwstSatz_PNL);
    mwst->setContentsMargins(0, 0, 0, 0);
    mwst->setSpacing(2);

    // The feld numbers 1 to 9 are the ones generateEditHTML walks, and DBN_name_ToolsClick gets
    // them back as the control's tag minus 1000, so their order and values must stay in step with
    // those methods.
    struct Field
    {
        QWidget *control;
        int feld;
        const char *title;
    };
    const Field fields[] = {
        {DBN_name_Tools, 1, "Toolname"},
        {DBN_einheit_Tools, 2, "Einheit"},
        {DBN_preisProEinheit_Tools, 3, "Preis pro Einheit"},
        {DBN_preisProEinheitNetto_Tools, 4, "Preis Netto"},
        {DBN_mwstSatz_Tools, 5, "Mwst Satz"},
        {DBN_istMitarbeiter_Tools, 6, "Es ist ein Mitarbeiter"},
        {DBN_user_Tools, 7, "Admin Benutzer"},
        {DBN_gruppe_Tools, 8, "Admin Gruppe"},
        {DBN_info_Tools, 9, "Zusatz Informationen"},
    };
    QWidget *previous = nullptr;
    for (const Field &f : fields) {
        // Net price (4) and rate (5) go onto mwstSatz_PNL, so init can hide both at once for a
        // company that is not VAT-liable.
        const bool onMwst = f.feld == 4 || f.feld == 5;
        QWidget *parent = onMwst ? mwstSatz_PNL : tools_LBX;
        QVBoxLayout *layout = onMwst ? mwst : form;
        f.control->setParent(parent);
        layout->addWidget(fieldCaption(parent, f.control, f.feld, QString::fromUtf8(f.title)));
        layout->addWidget(f.control);
        // Never shown controls count as hidden for the binding.
        f.control->show();
        // The panel is inserted right after the price (3), so on screen it sits between the price
        // and the staff switch.
        if (f.feld == 3)
            form->addWidget(mwstSatz_PNL);
        // The tab order runs through all nine controls in array order, including those on the
        // panel.
        if (previous)
            setTabOrder(previous, f.control);
        previous = f.control;
    }
    form->addStretch();
    // Shown for the same reason as the controls: a panel that was never shown would count as
    // hidden.
    mwstSatz_PNL->show();
    scroll->setWidget(tools_LBX);
    auto *ti = new QVBoxLayout(edit_TI);
    ti->setContentsMargins(0, 0, 0, 0);
    ti->addWidget(scroll);
}

void Ttools_Frame::buildEditHtml()
{
    edit_HTML = fkNamed<FkHtmlPanel>(edit_TIH, QStringLiteral("edit_HTML"));
    edit_HTML->setAccessibleName(QStringLiteral("Tooldaten"));
    edit_HTML->setPanelStyleSheet(htmlRecordStyleSheet());
    auto *tih = new QVBoxLayout(edit_TIH);
    tih->setContentsMargins(0, 0, 0, 0);
    tih->addWidget(edit_HTML);
}

void Ttools_Frame::buildEditBar()
{
    status_Tool_LB = statusLabel(editData_TI, QStringLiteral("status_Tool_LB"));
    delete_BT = iconButton(editData_TI, QStringLiteral("delete_BT"), 7, QStringLiteral("Tool löschen"));
    update_BT = iconButton(editData_TI, QStringLiteral("update_BT"), 5, QStringLiteral("Speichern"));
    layoutEditPage(editData_TI, nullptr, edit_TC, QStringLiteral("toolBar_PNL"), status_Tool_LB,
                   {delete_BT, update_BT});
    // Continues the tab chain from the last form control into the HTML panel and on to the two
    // buttons.
    setTabOrder(DBN_info_Tools, edit_HTML);
    setTabOrder(edit_HTML, delete_BT);
    setTabOrder(delete_BT, update_BT);
}

// Changes to most controls only enable saving. Price and rate also recompute the net price. The
// disabled net price and the staff switch get no click handler, so they never open a field editor.
void Ttools_Frame::connectEditControls()
{
    connect(DBN_name_Tools, &QLineEdit::textChanged, this, [this]() { DBN_name_ToolsChange(); });
    for (QComboBox *c : {DBN_einheit_Tools, DBN_user_Tools, DBN_gruppe_Tools})
        connect(c, &QComboBox::currentIndexChanged, this, [this]() { DBN_name_ToolsChange(); });
    connect(DBN_info_Tools, &QPlainTextEdit::textChanged, this, [this]() { DBN_name_ToolsChange(); });
    connect(DBN_istMitarbeiter_Tools, &FkSwitch::toggled, this, [this]() { DBN_name_ToolsChange(); });
    for (QLineEdit *e : {DBN_preisProEinheit_Tools, DBN_mwstSatz_Tools})
        connect(e, &QLineEdit::textChanged, this, [this, e]() { DBN_preisProEinheit_ToolsChange(e); });
    for (QWidget *c : std::initializer_list<QWidget *>{DBN_name_Tools, DBN_einheit_Tools, DBN_preisProEinheit_Tools,
                                                       DBN_mwstSatz_Tools, DBN_user_Tools, DBN_gruppe_Tools,
                                                       DBN_info_Tools})
        onClick(c, [this, c]() { guarded([this, c]() { DBN_name_ToolsClick(c); }); });
    connect(edit_HTML, &FkHtmlPanel::feldClicked, this,
            [this](int feld) { guarded([this, feld]() { edit_HTMLElementClick(feld); }); });
    connect(update_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { update_BTClick(); }); });
    connect(delete_BT, &QPushButton::clicked, this, [this]() { guarded([this]() { delete_1_BTClick(); }); });
}

// Every handler that a user action triggers runs through ConfirmDialog::guard with this frame.
void Ttools_Frame::guarded(const std::function<void()> &fn)
{
    ConfirmDialog::guard(this, fn);
}

// The callback handed to requestFeldEdit, which brings an edited field back to partEditCallBack.
TeditPartCallBack Ttools_Frame::answer()
{
    return [this](QObject *obj, int feldID, TCallTyp kind) { partEditCallBack(obj, feldID, kind); };
}

void Ttools_Frame::showPage(QWidget *page)
{
    main_TC->setCurrentWidget(page);
}

// Fills the owner combos and the units before the tool query is reopened for the user. m_toolID is
// reset before the refresh, so no earlier tool stays selected, and nonHtmlUser chooses between the
// form and the HTML page.
void Ttools_Frame::init(Tlokal_settings *s)
{
    ls = s;
    isOnEinheiten = false;
    status_Auswahl_LB->clear();

    fillOwnerCombos(*ls, DBN_user_Tools, DBN_gruppe_Tools);

    initEinheiten();

    reopenForUser(*ls->tools_QY, ls->user);

    mwstSatz_PNL->setVisible(ToolsLogic(*ls).mwstPflicht());

    select_LV->clearSelection();
    m_toolID = -1;
    toolsRefresh();

    edit_TC->setCurrentWidget(ls->nonHtmlUser ? edit_TI : edit_TIH);
    showPage(auswahl_TI);
    einheiten_TC->setCurrentWidget(einheiten_Auswahl_TI);
}

void Ttools_Frame::main_TCChange()
{
    // Does nothing without settings or without a header callback.
    if (!ls || !ls->fakturoHeader)
        return;
    const QWidget *page = main_TC->currentWidget();
    if (page == auswahl_TI)
        ls->fakturoHeader(QStringLiteral("Tool auswählen zum bearbeiten"));
    else if (page == einheiten_TI)
        ls->fakturoHeader(QStringLiteral("Einheiten bearbeiten"));
    else
        ls->fakturoHeader(QStringLiteral("Tooldaten ändern"));
}

void Ttools_Frame::toolsRefresh()
{
    // The list is ordered by name: a rename moves the tool.
    refreshListKeeping(select_LV, suche_ED, *ls->tools_QY, QStringLiteral("name"), QStringLiteral("anzeige2"),
                       QStringLiteral("toolID"), m_toolID);
}

// Writes the same text onto the list page and the edit page, so the message is visible whichever
// page is showing.
void Ttools_Frame::makeStatusLine(const QString &text)
{
    status_Auswahl_LB->setText(text);
    status_Tool_LB->setText(text);
}

void Ttools_Frame::makeButtonDelete(bool on)
{
    delete_BT->setEnabled(on);
}

void Ttools_Frame::makeButtonSave(bool on)
{
    update_BT->setEnabled(on);
}

// Remembers the unit now shown, reloads the list and the combo from einheiten_QY, and selects the
// remembered unit again. If that unit no longer exists, findText gives -1 and the combo ends up
// with no selection.
void Ttools_Frame::initEinheiten()
{
    const QString shown = comboText(DBN_einheit_Tools);
    QStringList units;
    {
        UpdatesHeld held(einheiten_LBX);
        // Sorting is off while filling, so items are not re-sorted one by one; the list is sorted
        // once at the end with UnitItem's order. The combo keeps the query's order.
        einheiten_LBX->setSortingEnabled(false);
        einheiten_LBX->clear();
        DbQuery &q = *ls->einheiten_QY;
        q.close();
        q.open();
        for (bool ok = q.first(); ok && !q.eof(); ok = q.next()) {
            const QString unit = q.asString(QStringLiteral("einheit"));
            new UnitItem(unit, einheiten_LBX);
            units << unit;
        }
        q.close();
        einheiten_LBX->setSortingEnabled(true);
        einheiten_LBX->sortItems();
    }
    // Rebuilding the combo must not look like a user edit that enables saving.
    FlagGuard quiet(isOnEdit);
    DBN_einheit_Tools->clear();
    DBN_einheit_Tools->addItems(units);
    DBN_einheit_Tools->setCurrentIndex(DBN_einheit_Tools->findText(shown));
}

// The item tag is the 1-based row in tools_QY. Tag 0 or a failed seek leaves the screen unchanged,
// and a toolID that is not a number throws. Controls are filled under isOnEdit, so the freshly
// loaded tool starts with save off and delete on.
void Ttools_Frame::select_LVItemClick(int row)
{
    isNew = false;
    // Consumed by generateEditHTML, which opens the name editor at once when the name is empty.
    isAfterSelect = true;
    DbQuery &q = *ls->tools_QY;
    const int tag = listItemTag(select_LV, row);
    if (tag < 1 || !q.seek(tag - 1))
        return;
    bool ok = false;
    m_toolID = q.value(QStringLiteral("toolID")).toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("Tool ohne gültige Nummer"));
    makeStatusLine(q.asString(QStringLiteral("name")) + QStringLiteral(" ändern"));
    {
        FlagGuard quiet(isOnEdit);
        fillBoundControls(tools_LBX, &q);
        // An owner or group outside the session's lists must survive the next save.
        keepComboValue(DBN_user_Tools, q.asString(QStringLiteral("user")));
        keepComboValue(DBN_gruppe_Tools, q.asString(QStringLiteral("gruppe")));
    }
    makeButtonDelete(true);
    makeButtonSave(false);
    if (ls->nonHtmlUser)
        DBN_einheit_Tools->setFocus();
    else
        generateEditHTML();
    showPage(editData_TI);
}

void Ttools_Frame::add_1_BTClick()
{
    {
        // A new tool starts empty: a copy of the last one shown would be saved with its unit,
        // price and staff switch, and a material would be billed as staff hours.
        FlagGuard quiet(isOnEdit);
        leereDatensatz(tools_LBX);
        DBN_mwstSatz_Tools->setText(QStringLiteral("0"));
        selectOrAddComboText(DBN_gruppe_Tools, ls->gruppe);
    }
    // m_toolID of -1 together with isNew makes delete_1_BTClick a no-op until the tool has been
    // saved.
    isNew = true;
    isAfterSelect = true;
    m_toolID = -1;
    makeStatusLine(QStringLiteral("Neues Tool erstellen"));
    makeButtonDelete(false);
    makeButtonSave(false);
    selectOrAddComboText(DBN_user_Tools, ls->user);
    showPage(editData_TI);
    if (ls->nonHtmlUser)
        DBN_name_Tools->setFocus();
    else
        generateEditHTML();
}

void Ttools_Frame::DBN_name_ToolsChange()
{
    // Any change made outside the code's own filling enables saving.
    if (!isOnEdit)
        makeButtonSave(true);
}

// Keeps the net price in step. An empty rate becomes "0", and a rate of exactly "0" copies the
// price into the net price. Any other rate text computes it through toolsPreis. The comparison is
// on text, so "0.0" takes the computing path, not the copy.
void Ttools_Frame::DBN_preisProEinheit_ToolsChange(QObject *sender)
{
    if (isOnEdit)
        return;
    {
        FlagGuard quiet(isOnEdit);
        UpdatesHeld held(tools_LBX);
        if (DBN_mwstSatz_Tools->text().isEmpty())
            DBN_mwstSatz_Tools->setText(QStringLiteral("0"));
        const QString rate = DBN_mwstSatz_Tools->text();
        const QString price = DBN_preisProEinheit_Tools->text();
        if (rate == QLatin1String("0") && DBN_preisProEinheitNetto_Tools->text() != price)
            DBN_preisProEinheitNetto_Tools->setText(price);
        // Only a change of price or rate computes; the copy above also covers a call from any
        // other sender.
        if ((sender == DBN_preisProEinheit_Tools || sender == DBN_mwstSatz_Tools) && rate != QLatin1String("0")) {
            QString net;
            // While a number is being typed it may not be one yet: say so without a box.
            if (toolsPreis::netPriceText(price, rate, &net))
                DBN_preisProEinheitNetto_Tools->setText(net);
            else
                makeStatusLine(QStringLiteral("Preis oder Mwst Satz ist keine Zahl"));
        }
    }
    // Runs after the guard has ended, so isOnEdit is false again and the save button turns on.
    DBN_name_ToolsChange();
}

// Checks name and price before anything is written. A hidden VAT panel means not VAT-liable. The
// bound values are collected only after the net price and rate have been forced, so what is stored
// matches the controls.
void Ttools_Frame::update_BTClick()
{
    const QString name = DBN_name_Tools->text();
    ToolsLogic::pruefen(name, DBN_preisProEinheit_Tools->text());
    const bool mwstPflichtig = !mwstSatz_PNL->isHidden();
    if (!mwstPflichtig) {
        // Not VAT-liable: the net price is the price; the controls show what is saved.
        FlagGuard quiet(isOnEdit);
        DBN_preisProEinheitNetto_Tools->setText(DBN_preisProEinheit_Tools->text());
        DBN_mwstSatz_Tools->setText(QStringLiteral("0"));
    }
    QStringList columns;
    QStringList values;
    collectBoundValues(tools_LBX, columns, values);
    ToolsLogic(*ls).speichern(isNew, m_toolID, columns, values, mwstPflichtig);
    QString message;
    if (isNew) {
        message = name + QStringLiteral(" eingefügt");
        // A new tool has no row to keep selected yet.
        select_LV->clearSelection();
    } else {
        message = name + QStringLiteral(" geändert");
    }
    toolsRefresh();
    // returnPressed goes back to the list and clears the status, so the message is set after it.
    returnPressed();
    makeStatusLine(message);
}

// Only a saved tool can be deleted. The id and name are captured by value, so the confirmation's
// yes-action deletes the tool that was asked about even if the screen changes in the meantime.
void Ttools_Frame::delete_1_BTClick()
{
    if (isNew || m_toolID < 0)
        return;
    DbQuery &q = *ls->tools_QY;
    // The stored name: the edit may hold a rename that was not saved.
    const QString name = (!q.eof() && q.asInteger(QStringLiteral("toolID")) == m_toolID)
                             ? q.asString(QStringLiteral("name"))
                             : DBN_name_Tools->text();
    const qint64 id = m_toolID;
    const QString content =
        deleteQuestion(QStringLiteral("Soll Tool ") + name + QStringLiteral(" wirklich gelöscht werden?"),
                       ToolsLogic(*ls).itemsMitTool(name), QStringLiteral("1 Auftragseintrag verwendet dieses Tool"),
                       QStringLiteral(" Auftragseinträge verwenden dieses Tool"),
                       QStringLiteral("; sie behalten ihre Kopie von Name, Einheit und Preis."));
    auto onYes = [this, id, name]() { guarded([this, id, name]() { deleteOK(id, name); }); };
    askDelete(this, *ls, content, onYes);
}

// Runs only after a yes in askDelete. m_toolID is reset so that the refresh keeps no selection.
void Ttools_Frame::deleteOK(qint64 toolID, const QString &name)
{
    ToolsLogic(*ls).loeschen(toolID);
    select_LV->clearSelection();
    m_toolID = -1;
    toolsRefresh();
    returnPressed();
    makeStatusLine(QStringLiteral("Tool ") + name + QStringLiteral(" gelöscht"));
}

void Ttools_Frame::DBN_name_ToolsClick(QWidget *control)
{
    // Only users in form mode without easyEnter get a field editor on click, and never on a
    // disabled control.
    if (!ls || !ls->nonHtmlUser || ls->easyEnter || !control->isEnabled())
        return;
    // The control's tag is 1000 + feld, e.g. 1003 for the price gives feld 3.
    const int feld = fkTag(control) - 1000;
    // A new tool has no name yet, so the editor is titled "Neu".
    const QString titel1 = isNew ? QStringLiteral("Neu") : DBN_name_Tools->text();
    requestFeldEdit(*ls, this, feld, answer(), titel1, QString());
    makeStatusLine(QString());
}

void Ttools_Frame::edit_HTMLElementClick(int feld)
{
    if (!ls)
        return;
    const QString titel1 = isNew ? QStringLiteral("Neu") : DBN_name_Tools->text();
    requestFeldEdit(*ls, this, feld, answer(), titel1, QString());
    makeStatusLine(QString());
}

// Writes the answer into the control, then rebuilds the HTML (this does nothing in form mode) and
// says so in the status.
void Ttools_Frame::partEditCallBack(QObject *obj, int feldID, TCallTyp)
{
    applyFeldAnswer(this, obj, feldID);
    generateEditHTML();
    makeStatusLine(QStringLiteral("Wert geändert"));
}

// Empty for a new tool or when the query has no current row, because there is no stored creation
// time.
QString Ttools_Frame::createdStamp() const
{
    if (isNew || !ls)
        return QString();
    const DbQuery &q = *ls->tools_QY;
    if (!q.isActive() || q.eof())
        return QString();
    return dateTimeText(q.asDateTime(QStringLiteral("toolErstellt")));
}

// Builds one row per feld 1 to 9 from the control tagged 1000 + n and the caption tagged n. A
// disabled control gets a read-only row, which is how the computed net price ends up without an
// edit link.
void Ttools_Frame::generateEditHTML()
{
    if (!ls || ls->nonHtmlUser)
        return;
    QString rows;
    for (int n = 1; n <= 9; ++n) {
        QObject *control = FMX_ObjectByTag(this, 1000 + n);
        const QString caption = FMX_TextByTag(this, n);
        // The net price is computed from price and rate; a disabled control has no edit link.
        const bool readOnly = !static_cast<QWidget *>(control)->isEnabled();
        if (readOnly)
            rows += htmlFromControl(htmlReadOnlyRowTemplate(), control, ls->crlfC, caption);
        else
            rows += htmlFromControl(htmlEditRowTemplate(), control, ls->crlfC, caption, QString::number(n),
                                    htmlEditIcon());
    }
    edit_HTML->setPanelHtml(withCellWidths(fillTemplate(htmlPanelPageTemplate(), htmlEscape(createdStamp()), rows)));
    // The flag is cleared before the editor opens, so the rebuild that partEditCallBack does after
    // the answer cannot open the name editor a second time.
    const bool openName = isAfterSelect && DBN_name_Tools->text().isEmpty();
    isAfterSelect = false;
    if (openName)
        requestFeldEdit(*ls, this, 1, answer(), QStringLiteral("Neu"), QString());
}

// Reloads the units from the database, so list edits that were not saved are dropped.
void Ttools_Frame::einheiten_BTClick()
{
    initEinheiten();
    einheiten_TC->setCurrentWidget(einheiten_Auswahl_TI);
    showPage(einheiten_TI);
    einheiten_LBX->setFocus();
}

// isOnEinheiten blocks re-entry while the list is being changed. A sender of einheiten_LBX only
// opens the picked unit for editing; a button is told apart by its tag: 2 starts a new unit, 3
// takes over the edit, 4 deletes the selected unit.
void Ttools_Frame::einheitSichern_BTClick(QObject *sender)
{
    if (isOnEinheiten)
        return;
    if (sender == einheiten_LBX) {
        QListWidgetItem *item = einheiten_LBX->currentItem();
        if (item && item->isSelected()) {
            einheitenEdit_ED->setText(item->text());
            einheit_Loeschen_BT->setEnabled(true);
            einheiten_TC->setCurrentWidget(einheitenEdit_TI);
            einheitenEdit_ED->setFocus();
        }
        return;
    }
    FlagGuard busy(isOnEinheiten);
    // Null when nothing is selected.
    QListWidgetItem *selected = einheiten_LBX->selectedItems().value(0);
    switch (fkTag(sender)) {
    case 2:
        einheiten_TC->setCurrentWidget(einheitenEdit_TI);
        einheit_Loeschen_BT->setEnabled(false);
        einheitenEdit_ED->setFocus();
        break;
    case 3: {
        const QString text = einheitenEdit_ED->text().trimmed();
        // Checks the trimmed text against the current units, passing the edited unit's row or -1
        // for a new one.
        ToolsLogic::pruefeEinheit(unitTexts(einheiten_LBX), text, selected ? einheiten_LBX->row(selected) : -1);
        if (selected) {
            selected->setText(text);
        } else {
            einheiten_LBX->addItem(new UnitItem(text));
        }
        einheiten_LBX->sortItems();
        einheiten_TC->setCurrentWidget(einheiten_Auswahl_TI);
        einheiten_LBX->setFocus();
        break;
    }
    case 4:
        // Deleting null, when nothing is selected, does nothing.
        delete selected;
        einheiten_TC->setCurrentWidget(einheiten_Auswahl_TI);
        einheiten_LBX->setFocus();
        break;
    default:
        break;
    }
    // Clearing the selection after every branch is what makes Übernehmen after "Neue Einheit" add
    // an item instead of renaming one: with nothing selected, selected is null. After a pick the
    // early return keeps the selection, so Übernehmen renames.
    einheiten_LBX->clearSelection();
}

void Ttools_Frame::einheitenSave_BTClick()
{
    // Stores the units in the list's sorted row order. Closing the query makes initEinheiten read
    // the stored state back.
    ToolsLogic(*ls).einheitenSpeichern(unitTexts(einheiten_LBX));
    ls->einheiten_QY->close();
    initEinheiten();
    returnPressed();
    makeStatusLine(QStringLiteral("Einheiten gespeichert"));
}

// Clears the status. On the unit edit page it returns to the unit list; on the tool list there is
// nothing to go back to and it returns false; from any other page it returns to the tool list and
// returns true.
bool Ttools_Frame::returnPressed()
{
    makeStatusLine(QString());
    if (main_TC->currentWidget() == einheiten_TI && einheiten_TC->currentWidget() == einheitenEdit_TI) {
        einheiten_TC->setCurrentWidget(einheiten_Auswahl_TI);
        return true;
    }
    if (main_TC->currentWidget() == auswahl_TI)
        return false;
    showPage(auswahl_TI);
    return true;
}
