/*
 * Screen for maintaining users and groups. A QTabWidget holds a users tab and a groups tab, each a
 * stack of list page, edit page and membership page built by buildRecordTab. Init, or run with the
 * local settings, checks the tables and queries and creates the BenutzerGruppenLogic that does
 * every read and write; the handlers need it and must not run before it. A click on a list row
 * fills the bound DBN_ controls from the query row that the item's tag points to. Update collects
 * those controls and the membership lists and saves them through the logic, then refreshes both
 * lists. The handlers share the state that marks a record as new, that marks the memberships as
 * changed, that arms a delete, and the cached membership reads in m_gelesen.
 */
#include "gui/admin/benutzerGruppenFrame.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkListModel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"
#include "gui/ui/screenParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <utility>

namespace {

// German help text, shown below the users list while hilfe_BT is checked.
const char *const hilfeText =
    "<h3>Benutzer und Gruppen</h3>"
    "<p>Jeder Kunde, Auftrag und jedes Werkzeug gehört einem Benutzer und einer Gruppe. "
    "Ein Benutzer sieht in den Listen die Datensätze, die ihm gehören, und die Datensätze "
    "der Gruppen, in denen er Mitglied ist. Ein Benutzer ohne Gruppe sieht nur seine eigenen.</p>"
    "<p>In der Benutzerliste steht bei jedem Benutzer das Zugriffsrecht, das für Sie gilt: "
    "„Access Benutzer“, wenn Sie ihn verwalten, „Access Gruppe“, wenn er von Ihrer Default "
    "Gruppe verwaltet wird, sonst „Access Andere“ (n = kein, r = lesen, w = schreiben). "
    "Ändern können Sie einen Benutzer nur mit Recht „w“ und wenn Sie Admin sind.</p>"
    "<p>Mitgliedschaften verschieben Sie auf der Seite „Gruppen“ eines Benutzers (oder "
    "„Benutzer“ einer Gruppe) mit den beiden Pfeilen; gespeichert werden sie mit dem Benutzer "
    "bzw. der Gruppe. Löschen verlangt zweimaliges Drücken; wer noch Mitglied einer Gruppe "
    "ist (oder eine Gruppe mit Mitgliedern), kann nicht gelöscht werden.</p>"
    "<p><b>Wichtig:</b> Das Programm fragt beim Start kein Passwort ab. Wer es startet, "
    "arbeitet als der gespeicherte Benutzer. Das Passwort wird nur gespeichert, nicht geprüft. "
    "Die Sichtbarkeit der Datensätze ordnet die Listen, sie schützt die Daten nicht vor "
    "fremdem Zugriff: Schützen Sie den Rechner und die Datenbank selbst.</p>";

// The lists only show and select rows: editing in place is off, and at most one row is selected.
QListView *makeList(QWidget *parent, const QString &name, const QString &accessibleName)
{
    auto *v = new QListView(parent);
    v->setObjectName(name);
    v->setAccessibleName(accessibleName);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    return v;
}

// A nonzero tag is stored as the dynamic property "tag"; with tag 0 no property is set.
QPushButton *textButton(QWidget *parent, const QString &name, const QString &text, int tag = 0)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    if (tag) b->setProperty("tag", tag);
    return b;
}

// Status line below each tab's stack; word wrap keeps longer messages inside its width.
QLabel *statusLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setMinimumHeight(24);
    l->setStyleSheet(QStringLiteral("color: #3d4f63;"));
    return l;
}

QComboBox *accessCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // The three access letters at indices 0 to 2; presetAccess and the bound values select them by
    // text.
    c->addItems({QStringLiteral("n"), QStringLiteral("r"), QStringLiteral("w")});
    return c;
}

QComboBox *plainCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

// The list is cleared first. Each item's tag is its 1-based position, so {"a", "b"} are tagged 1
// and 2.
void fillStrings(QListView *view, const QStringList &texts)
{
    clearListView(view);
    FkListModel *m = listModel(view);
    for (int i = 0; i < texts.size(); ++i)
        m->insertItem(-1, texts[i], QString(), i + 1);
}

// Texts in list order; the update handlers send these as the membership lists.
QStringList listTexts(const QListView *view)
{
    QStringList out;
    for (int i = 0; i < listItemCount(view); ++i)
        out << listItemText(view, i);
    return out;
}

// Empties the DBN_ controls of a field list; the captions beside them stay.
void clearFields(QWidget *container)
{
    for (QWidget *c : container->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^DBN_")))) {
        // A combo is set to no selection rather than to an empty text, so keepComboValue can later
        // tell that nothing is chosen.
        if (auto *combo = qobject_cast<QComboBox *>(c))
            combo->setCurrentIndex(-1);
        else
            setBoundValueText(c, QString());
    }
}

// A value read from the row that the combo does not list (an owner outside the working
// user's list, a deleted group) must come back unchanged with the next save.
void keepComboValue(QComboBox *combo, const QString &value)
{
    // Acts only when the combo has no selection and the value is not empty; selectOrAddComboText
    // then shows the value whether or not it is listed.
    if (combo->currentIndex() < 0 && !value.isEmpty()) selectOrAddComboText(combo, value);
}

// Shows the DBN_ controls of a field list whose column the table has, and hides the others.
void showColumnControls(QWidget *fields, const QStringList &columns)
{
    for (QWidget *c : fields->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^DBN_")))) {
        const QString column = columnOfControl(c);
        // A control bound to no column stays visible. The match ignores case, so a control for
        // "Name" shows when the table has "name".
        c->setVisible(column.isEmpty() || columns.contains(column, Qt::CaseInsensitive));
    }
}

// The page with its list above and its buttons in a row below.
QWidget *listPage(QWidget *parent, const QString &name, QListView *list, const QList<QWidget *> &buttons)
{
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    list->setParent(page);
    auto *l = new QVBoxLayout(page);
    // Stretch 1 gives the list all spare height; the stretch at the end of the row keeps the
    // buttons on the left.
    l->addWidget(list, 1);
    auto *row = new QHBoxLayout;
    for (QWidget *b : buttons) {
        b->setParent(page);
        row->addWidget(b);
    }
    row->addStretch(1);
    l->addLayout(row);
    return page;
}

// The edit page: the field list above, delete on the left, the membership page's button
// and save on the right.
struct EditPage
{
    QWidget *page;
    QWidget *fields;
    QPushButton *loeschen;
    QPushButton *speichern;
    QPushButton *mitglieder;
};

// deleteTag goes to the delete button: 1 on the users tab and 2 on the groups tab, which is how
// benutzer_Delete_BTClick tells the tabs apart.
EditPage editPage(QWidget *parent, const QString &name, const QString &fieldsName, const QString &prefix,
                  const QString &mitgliederName, const QString &mitgliederText, int deleteTag)
{
    EditPage e;
    e.page = new QWidget(parent);
    e.page->setObjectName(name);
    e.fields = new QWidget(e.page);
    e.fields->setObjectName(fieldsName);
    // The field list gets its layout here, because fieldRow adds each row to list->layout().
    new QVBoxLayout(e.fields);
    e.loeschen =
        textButton(e.page, prefix + QStringLiteral("_Delete_BT"), QStringLiteral("Löschen"), deleteTag);
    e.speichern = textButton(e.page, prefix + QStringLiteral("_Update_BT"), QStringLiteral("Speichern"));
    e.mitglieder = textButton(e.page, mitgliederName, mitgliederText);
    auto *l = new QVBoxLayout(e.page);
    l->addWidget(e.fields, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(e.loeschen);
    buttons->addStretch(1);
    buttons->addWidget(e.mitglieder);
    buttons->addWidget(e.speichern);
    l->addLayout(buttons);
    return e;
}

// Two lists side by side with the move buttons between them: the members (taken away
// by the button with tag firstTag) and the others (added by the one with firstTag + 1).
struct MembershipPage
{
    QWidget *page;
    QListView *members;
    QListView *available;
    QPushButton *wegNehmen;
    QPushButton *hinzufuegen;
};

// The remove button gets firstTag and the add button firstTag + 1. Users pass 1 and get 1 and 2,
// groups pass 3 and get 3 and 4: the cases of item_Hanndling_BTClick.
MembershipPage membershipPage(QWidget *parent, const QString &name, const QString &membersName,
                              const QString &membersTitle, const QString &availableName,
                              const QString &availableTitle, const QString &suffix, int firstTag)
{
    MembershipPage m;
    m.page = new QWidget(parent);
    m.page->setObjectName(name);
    auto *l = new QHBoxLayout(m.page);
    // Each column's caption is the list's buddy. The column layout is returned unparented and is
    // added to the page's row below.
    auto column = [&m](const QString &listName, const QString &title) {
        QListView *list = makeList(m.page, listName, title);
        auto *c = new QVBoxLayout;
        auto *caption = new QLabel(title, m.page);
        caption->setBuddy(list);
        c->addWidget(caption);
        c->addWidget(list, 1);
        return std::make_pair(list, c);
    };
    auto [members, membersColumn] = column(membersName, membersTitle);
    auto [available, availableColumn] = column(availableName, availableTitle);
    m.members = members;
    m.available = available;
    m.wegNehmen = textButton(m.page, QStringLiteral("item_WegNehmen_") + suffix + QStringLiteral("_BT"),
                             QStringLiteral("Entfernen →"), firstTag);
    m.hinzufuegen = textButton(m.page, QStringLiteral("item_Hinzufuegen_") + suffix + QStringLiteral("_BT"),
                               QStringLiteral("← Hinzufügen"), firstTag + 1);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m.wegNehmen);
    buttons->addWidget(m.hinzufuegen);
    buttons->addStretch(1);
    auto *hint = new QLabel(QStringLiteral("Gespeichert wird mit „Speichern“."), m.page);
    hint->setWordWrap(true);
    buttons->addWidget(hint);
    // Members on the left, others on the right, move buttons and the save hint between them.
    l->addLayout(membersColumn, 1);
    l->addLayout(buttons);
    l->addLayout(availableColumn, 1);
    return m;
}

} // namespace

// Builds every widget once. Only Init connects the screen to tables; until then the handlers have
// no logic to call.
TbenutzerGruppen_Frame::TbenutzerGruppen_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("benutzerGruppen_Frame"));
    benutzer_gruppen_TC = new QTabWidget(this);
    benutzer_gruppen_TC->setObjectName(QStringLiteral("benutzer_gruppen_TC"));
    benutzer_TI = new QWidget(benutzer_gruppen_TC);
    benutzer_TI->setObjectName(QStringLiteral("benutzer_TI"));
    Gruppen_TI = new QWidget(benutzer_gruppen_TC);
    Gruppen_TI->setObjectName(QStringLiteral("Gruppen_TI"));
    benutzer_gruppen_TC->addTab(benutzer_TI, QStringLiteral("Benutzer"));
    benutzer_gruppen_TC->addTab(Gruppen_TI, QStringLiteral("Gruppen"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    l->addWidget(benutzer_gruppen_TC);

    // presetAccess must follow buildUserPages, because the access combos it sets are created
    // there.
    buildUserPages();
    buildGroupPages();
    presetAccess();
    // Until an Init says otherwise there are no groups.
    benutzer_gruppen_TC->setTabVisible(1, false);
}

TbenutzerGruppen_Frame::~TbenutzerGruppen_Frame() = default;

// Adds one caption row to a field list. The label is tagged feld and the control 1000 + feld.
// Without a control the row is a bold heading, as Zugriff_LBI is.
QWidget *TbenutzerGruppen_Frame::fieldRow(QWidget *list, const QString &name, int feld,
                                          const QString &caption, QWidget *control)
{
    auto *row = new QWidget(list);
    row->setObjectName(name);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto *label = new QLabel(caption, row);
    label->setMinimumWidth(180);
    setFkTag(label, feld);
    h->addWidget(label);
    if (control) {
        control->setParent(row);
        // The control is reparented into the row, which is why the field builders create controls
        // without a parent.
        setFkTag(control, 1000 + feld);
        control->setAccessibleName(caption);
        label->setBuddy(control);
        h->addWidget(control, 1);
    } else {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        h->addStretch(1);
    }
    list->layout()->addWidget(row);
    return row;
}

// What tells the users tab from the groups tab: the names of its parts and its texts.
struct TbenutzerGruppen_Frame::RecordTabTexts
{
    const char *stack;
    const char *status;
    const char *list;
    const char *listTitle;
    const char *addButton;
    const char *addText;
    const char *listPage;
    const char *editPage;
    const char *fields;
    const char *prefix; // of the delete and save buttons
    const char *membersButton;
    const char *membersText;
    // 1 for users and 2 for groups; it is set on the delete button.
    int deleteTag;
    const char *membershipPage;
    const char *membersList;
    const char *membersTitle;
    const char *availableList;
    const char *availableTitle;
    const char *suffix; // of the move buttons
    // Tag of the remove button; the add button gets one more.
    int firstTag;
};

// The frame's members that receive the parts of one tab.
struct TbenutzerGruppen_Frame::RecordTab
{
    // References to the frame's own pointer members, so buildRecordTab assigns the frame's fields
    // directly.
    QStackedWidget *&stack;
    QLabel *&status;
    QListView *&list;
    QPushButton *&add;
    QWidget *&listPage;
    QWidget *&editPage;
    QWidget *&fields;
    QPushButton *&loeschen;
    QPushButton *&speichern;
    QPushButton *&mitglieder;
    QWidget *&membershipPage;
    QListView *&members;
    QListView *&available;
    QPushButton *&wegNehmen;
    QPushButton *&hinzufuegen;
};

// One tab of records: the list page (its buttons, then listButtons), the edit page with
// the fields fillFields puts into its field list, and the membership page, stacked in
// this order, with the status label below; the buttons are connected.
void TbenutzerGruppen_Frame::buildRecordTab(QWidget *tab, const RecordTabTexts &t, const RecordTab &r,
                                            const QList<QWidget *> &listButtons,
                                            const std::function<void(QWidget *)> &fillFields,
                                            const std::function<void(int)> &onPick,
                                            const std::function<void()> &onAdd,
                                            const std::function<void()> &onUpdate)
{
    const auto text = [](const char *s) { return QString::fromUtf8(s); };
    r.stack = new QStackedWidget(tab);
    r.stack->setObjectName(text(t.stack));
    r.status = statusLabel(tab, text(t.status));
    auto *outer = new QVBoxLayout(tab);
    outer->addWidget(r.stack, 1);
    outer->addWidget(r.status);

    // List and add button are created without a parent; listPage reparents them into the list
    // page.
    r.list = makeList(nullptr, text(t.list), text(t.listTitle));
    r.add = textButton(nullptr, text(t.addButton), text(t.addText));
    // The add button comes first in the row, then the tab's extra buttons such as hilfe_BT.
    r.listPage = listPage(r.stack, text(t.listPage), r.list, QList<QWidget *>{r.add} + listButtons);
    r.stack->addWidget(r.listPage);

    const EditPage edit = editPage(r.stack, text(t.editPage), text(t.fields), text(t.prefix),
                                   text(t.membersButton), text(t.membersText), t.deleteTag);
    r.editPage = edit.page;
    r.fields = edit.fields;
    r.loeschen = edit.loeschen;
    r.speichern = edit.speichern;
    r.mitglieder = edit.mitglieder;
    // The caller's fields go into the field list before the edit page joins the stack.
    fillFields(r.fields);
    // Stack order is list page 0, edit page 1, membership page 2; returnPressed steps back through
    // these indices.
    r.stack->addWidget(r.editPage);

    const MembershipPage m = membershipPage(r.stack, text(t.membershipPage), text(t.membersList),
                                            text(t.membersTitle), text(t.availableList), text(t.availableTitle),
                                            text(t.suffix), t.firstTag);
    r.membershipPage = m.page;
    r.members = m.members;
    r.available = m.available;
    r.wegNehmen = m.wegNehmen;
    r.hinzufuegen = m.hinzufuegen;
    r.stack->addWidget(r.membershipPage);

    // Enter on a row opens it as a click does.
    for (auto signal : {&QListView::clicked, &QListView::activated})
        connect(r.list, signal, this,
                [this, onPick](const QModelIndex &i) { guarded([onPick, i]() { onPick(i.row()); }); });
    // Every handler runs inside guarded, so an AppError from a click goes to ConfirmDialog::guard
    // and not up the event loop.
    connect(r.add, &QPushButton::clicked, this, [this, onAdd]() { guarded(onAdd); });
    connect(r.speichern, &QPushButton::clicked, this, [this, onUpdate]() { guarded(onUpdate); });
    // The pointer is copied for the lambda; the delete handler reads its tag to know which tab
    // asked.
    QPushButton *loeschen = r.loeschen;
    connect(loeschen, &QPushButton::clicked, this,
            [this, loeschen]() { guarded([this, loeschen]() { benutzer_Delete_BTClick(loeschen); }); });
    QPushButton *mitglieder = r.mitglieder;
    connect(mitglieder, &QPushButton::clicked, this,
            [this, mitglieder]() { guarded([this, mitglieder]() { benutzer_gruppen_BTClick(mitglieder); }); });
    // Both move buttons share one handler, which chooses the direction by their tags.
    for (QPushButton *b : {r.wegNehmen, r.hinzufuegen})
        connect(b, &QPushButton::clicked, this,
                [this, b]() { guarded([this, b]() { item_Hanndling_BTClick(b); }); });
}

void TbenutzerGruppen_Frame::buildUserPages()
{
    // Checkable, so its checked state is what shows or hides the help.
    hilfe_BT = textButton(nullptr, QStringLiteral("hilfe_BT"), QStringLiteral("Hilfe"));
    hilfe_BT->setCheckable(true);
    // Users use delete tag 1 and move tags 1 and 2.
    const RecordTabTexts texts{
        "benutzer_TC", "benutzerStatus_LB", "Benutzer_Sel_LV", "Benutzer", "Benutzer_Add_BT", "Neuer Benutzer",
        "benutzer_Auswahl_TI", "benutzer_info_TI", "Benutzer_Fields_LB", "Benutzer", "benutzer_gruppen_BT", "Gruppen",
        1, "benutzer_gruppen_TI", "Benutzer_In_Gruppen_LV", "Mitglied in", "verfuegbare_Gruppen_fuer_Benutzer_LV",
        "Weitere Gruppen", "USR", 1};
    const RecordTab parts{benutzer_TC, benutzerStatus_LB, Benutzer_Sel_LV, Benutzer_Add_BT, benutzer_Auswahl_TI,
                          benutzer_info_TI, Benutzer_Fields_LB, Benutzer_Delete_BT, Benutzer_Update_BT,
                          benutzer_gruppen_BT, benutzer_gruppen_TI, Benutzer_In_Gruppen_LV,
                          verfuegbare_Gruppen_fuer_Benutzer_LV, item_WegNehmen_USR_BT, item_Hinzufuegen_USR_BT};
    buildRecordTab(
        benutzer_TI, texts, parts, {hilfe_BT}, [this](QWidget *f) { buildUserFields(f); },
        [this](int row) { benutzer_Sel_LVItemClick(row); }, [this]() { Benutzer_Add_BTClick(); },
        [this]() { Benutzer_Update_BTClick(); });

    // The help below the list when asked for.
    hilfe_HTML = new QTextBrowser(benutzer_Auswahl_TI);
    hilfe_HTML->setObjectName(QStringLiteral("hilfe_HTML"));
    hilfe_HTML->setAccessibleName(QStringLiteral("Hilfe"));
    hilfe_HTML->setHtml(QString::fromUtf8(hilfeText));
    hilfe_HTML->hide();
    // Inserted at index 1, between the list and the button row, sharing the spare height with the
    // list.
    static_cast<QVBoxLayout *>(benutzer_Auswahl_TI->layout())->insertWidget(1, hilfe_HTML, 1);
    connect(hilfe_BT, &QPushButton::clicked, this, [this]() { hilfe_BTClick(); });
}

// Controls are created without a parent; fieldRow adopts each one. Field numbers run 1 to 11, with
// 7 as the heading of the access rows.
void TbenutzerGruppen_Frame::buildUserFields(QWidget *f)
{
    DBN_user_Benutzer = new QLineEdit;
    DBN_user_Benutzer->setObjectName(QStringLiteral("DBN_user_Benutzer"));
    DBN_name_Benutzer = new QLineEdit;
    DBN_name_Benutzer->setObjectName(QStringLiteral("DBN_name_Benutzer"));
    DBN_passwort_Benutzer = new QLineEdit;
    DBN_passwort_Benutzer->setObjectName(QStringLiteral("DBN_passwort_Benutzer"));
    // Shown masked, as every password of the program.
    DBN_passwort_Benutzer->setEchoMode(QLineEdit::Password);
    DBN_defaultGruppe_Benutzer = plainCombo(nullptr, QStringLiteral("DBN_defaultGruppe_Benutzer"));
    DBN_adminOwner_Benutzer = plainCombo(nullptr, QStringLiteral("DBN_adminOwner_Benutzer"));
    DBN_adminGruppe_Benutzer = plainCombo(nullptr, QStringLiteral("DBN_adminGruppe_Benutzer"));
    DBN_accOwner_Benutzer = accessCombo(nullptr, QStringLiteral("DBN_accOwner_Benutzer"));
    DBN_accGruppe_Benutzer = accessCombo(nullptr, QStringLiteral("DBN_accGruppe_Benutzer"));
    DBN_accOthers_Benutzer = accessCombo(nullptr, QStringLiteral("DBN_accOthers_Benutzer"));
    DBN_isAdmin_Benutzer = new FkSwitch;
    DBN_isAdmin_Benutzer->setObjectName(QStringLiteral("DBN_isAdmin_Benutzer"));

    user_LBI = fieldRow(f, QStringLiteral("user_LBI"), 1, QStringLiteral("Benutzer ID"), DBN_user_Benutzer);
    benutzername_LBI = fieldRow(f, QStringLiteral("benutzername_LBI"), 2, QStringLiteral("Benutzer Name"),
                                DBN_name_Benutzer);
    passwort_LBI = fieldRow(f, QStringLiteral("passwort_LBI"), 3, QStringLiteral("Benutzer Passwort"),
                            DBN_passwort_Benutzer);
    defaultGruppe_LBI = fieldRow(f, QStringLiteral("defaultGruppe_LBI"), 4, QStringLiteral("Default Gruppe"),
                                 DBN_defaultGruppe_Benutzer);
    adminOwner_LBI = fieldRow(f, QStringLiteral("adminOwner_LBI"), 5, QStringLiteral("Admin Benutzer"),
                              DBN_adminOwner_Benutzer);
    adminGruppe_LBI = fieldRow(f, QStringLiteral("adminGruppe_LBI"), 6, QStringLiteral("Admin Gruppe"),
                               DBN_adminGruppe_Benutzer);
    Zugriff_LBI =
        fieldRow(f, QStringLiteral("Zugriff_LBI"), 7, QStringLiteral("Zugriffrechte Default"), nullptr);
    accOwner_LBI = fieldRow(f, QStringLiteral("accOwner_LBI"), 8, QStringLiteral("Access Benutzer"),
                            DBN_accOwner_Benutzer);
    accGruppe_LBI = fieldRow(f, QStringLiteral("accGruppe_LBI"), 9, QStringLiteral("Access Gruppe"),
                             DBN_accGruppe_Benutzer);
    accOthers_LBI = fieldRow(f, QStringLiteral("accOthers_LBI"), 10, QStringLiteral("Access Andere"),
                             DBN_accOthers_Benutzer);
    isAdminn_LBI = fieldRow(f, QStringLiteral("isAdminn_LBI"), 11, QStringLiteral("Benutzer ist Admin"),
                            DBN_isAdmin_Benutzer);
    // The stretch keeps the rows at the top of the page.
    static_cast<QVBoxLayout *>(f->layout())->addStretch(1);
}

void TbenutzerGruppen_Frame::buildGroupPages()
{
    // Groups use delete tag 2 and move tags 3 and 4.
    const RecordTabTexts texts{
        "gruppen_TC", "gruppenStatus_LB", "Gruppe_Sel_LV", "Gruppen", "Gruppe_Add_BT", "Neue Gruppe",
        "gruppen_Auswahl_TI", "gruppen_Info_TI", "Gruppe_Fields_LB", "Gruppe", "gruppen_benutzer_BT", "Benutzer",
        2, "gruppen_benutzer_TI", "gruppe_hat_benutzer_LV", "Mitglieder", "verfuegbare_Benutzer_fuer_Gruppe_LV",
        "Weitere Benutzer", "GRP", 3};
    const RecordTab parts{gruppen_TC, gruppenStatus_LB, Gruppe_Sel_LV, Gruppe_Add_BT, gruppen_Auswahl_TI,
                          gruppen_Info_TI, Gruppe_Fields_LB, Gruppe_Delete_BT, Gruppe_Update_BT,
                          gruppen_benutzer_BT, gruppen_benutzer_TI, gruppe_hat_benutzer_LV,
                          verfuegbare_Benutzer_fuer_Gruppe_LV, item_WegNehmen_GRP_BT, item_Hinzufuegen_GRP_BT};
    buildRecordTab(
        Gruppen_TI, texts, parts, {}, [this](QWidget *f) { buildGroupFields(f); },
        [this](int row) { Gruppe_Sel_LVItemClick(row); }, [this]() { Gruppe_Add_BTClick(); },
        [this]() { Gruppe_Update_BTClick(); });
}

void TbenutzerGruppen_Frame::buildGroupFields(QWidget *f)
{
    DBN_gruppe_Gruppe = new QLineEdit;
    DBN_gruppe_Gruppe->setObjectName(QStringLiteral("DBN_gruppe_Gruppe"));
    DBN_adminOwner_Gruppe = plainCombo(nullptr, QStringLiteral("DBN_adminOwner_Gruppe"));
    DBN_adminGruppe_Gruppe = plainCombo(nullptr, QStringLiteral("DBN_adminGruppe_Gruppe"));
    DBN_Info_Gruppe = new QPlainTextEdit;
    DBN_Info_Gruppe->setObjectName(QStringLiteral("DBN_Info_Gruppe"));
    // Tab moves focus on instead of being typed into the info text.
    DBN_Info_Gruppe->setTabChangesFocus(true);
    gruppe_LBI =
        fieldRow(f, QStringLiteral("gruppe_LBI"), 1, QStringLiteral("Gruppen Name:"), DBN_gruppe_Gruppe);
    adminOwnerGruppe_LBI = fieldRow(f, QStringLiteral("adminOwnerGruppe_LBI"), 2,
                                    QStringLiteral("Admin Benutzer"), DBN_adminOwner_Gruppe);
    adminGruppeGruppe_LBI = fieldRow(f, QStringLiteral("adminGruppeGruppe_LBI"), 3,
                                     QStringLiteral("Admin Gruppe"), DBN_adminGruppe_Gruppe);
    info_LBI =
        fieldRow(f, QStringLiteral("info_LBI"), 4, QStringLiteral("Zusatz Informationen"), DBN_Info_Gruppe);
}

void TbenutzerGruppen_Frame::guarded(const std::function<void()> &fn)
{
    ConfirmDialog::guard(this, fn);
}

// Defaults for a new user: owner w, group r, others n, not admin.
void TbenutzerGruppen_Frame::presetAccess()
{
    DBN_accOwner_Benutzer->setCurrentText(QStringLiteral("w"));
    DBN_accGruppe_Benutzer->setCurrentText(QStringLiteral("r"));
    DBN_accOthers_Benutzer->setCurrentText(QStringLiteral("n"));
    DBN_isAdmin_Benutzer->setChecked(false);
}

void TbenutzerGruppen_Frame::prepareTabellen(DbQuery *userQY, DbQuery *gruppenQY)
{
    // Forwards only once Init has created the logic; before that the call does nothing.
    if (m_logic) m_logic->prepareTabellen(userQY, gruppenQY);
}

void TbenutzerGruppen_Frame::createTabellen(DbQuery *anyQY, const QString &benutzerTabelle,
                                            const QString &gruppenTabelle, const QString &b2gTabelle)
{
    // A temporary logic object on anyQY creates the three tables; m_logic is neither used nor
    // changed.
    BenutzerGruppenLogic(*anyQY, benutzerTabelle, gruppenTabelle, b2gTabelle).createTabellen();
}

void TbenutzerGruppen_Frame::readUserTable()
{
    QStringList columns;
    // If the user table cannot be read, the tables are created and read once more; a second
    // failure reaches the caller.
    try {
        columns = m_logic->tableColumns(benutzer_tabelle);
    } catch (const AppError &) {
        createTabellen(any_QY, benutzer_tabelle, gruppen_tabelle, b2u_tabelle);
        columns = m_logic->tableColumns(benutzer_tabelle);
    }
    // The list and every lookup use the "user" column, so a table without it is refused.
    if (!columns.contains(QStringLiteral("user"), Qt::CaseInsensitive))
        throw AppError(QStringLiteral("Benutzer Tabelle hat kein Feld \"user\""));

    // The controls of columns this table lacks are hidden, and their rows with them.
    showColumnControls(Benutzer_Fields_LB, columns);
    showUserRows();
}

void TbenutzerGruppen_Frame::showUserRows()
{
    // isHidden reflects only an explicit hide, so the test works before the frame is shown, when
    // isVisible would answer false for every control.
    auto show = [](QWidget *row, QWidget *control) {
        row->setVisible(!control->isHidden());
        return !control->isHidden();
    };
    show(user_LBI, DBN_user_Benutzer);
    // The has_ flags record which columns the table has; has_Name decides whether the list shows
    // names.
    has_Name = show(benutzername_LBI, DBN_name_Benutzer);
    show(passwort_LBI, DBN_passwort_Benutzer);
    has_defaultGruppe = show(defaultGruppe_LBI, DBN_defaultGruppe_Benutzer);
    has_adminOwner = show(adminOwner_LBI, DBN_adminOwner_Benutzer);
    has_adminGruppe = show(adminGruppe_LBI, DBN_adminGruppe_Benutzer);
    has_accOwner = show(accOwner_LBI, DBN_accOwner_Benutzer);
    has_accGruppe = show(accGruppe_LBI, DBN_accGruppe_Benutzer);
    has_accOthers = show(accOthers_LBI, DBN_accOthers_Benutzer);
    has_isAdmin = show(isAdminn_LBI, DBN_isAdmin_Benutzer);
    // The access heading shows only with the owner-access row.
    Zugriff_LBI->setVisible(has_accOwner);
}

void TbenutzerGruppen_Frame::showGroupRows()
{
    // Group controls are hidden per missing column, and the caption rows follow them.
    showColumnControls(Gruppe_Fields_LB, m_logic->tableColumns(gruppen_tabelle));
    gruppe_LBI->setVisible(!DBN_gruppe_Gruppe->isHidden());
    has_grp_adminOwner = !DBN_adminOwner_Gruppe->isHidden();
    has_grp_adminGruppe = !DBN_adminGruppe_Gruppe->isHidden();
    has_info = !DBN_Info_Gruppe->isHidden();
    adminOwnerGruppe_LBI->setVisible(has_grp_adminOwner);
    adminGruppeGruppe_LBI->setVisible(has_grp_adminGruppe);
    info_LBI->setVisible(has_info);
}

void TbenutzerGruppen_Frame::openUserList()
{
    DbQuery &q = *user_QY;
    // Closed and cleared before new parameters are set, because other screens share this query.
    q.close();
    q.clearParams();
    q.setString(QStringLiteral("user"), user);
    // With groups the list also depends on the working user's default group.
    if (!m_logic->userOnly()) q.setString(QStringLiteral("gruppe"), defaultGruppe);
    q.open();
}

void TbenutzerGruppen_Frame::Init(const QString &aUser, const QString &benutzerTabelle,
                                  const QString &gruppenTabelle, const QString &b2gTabelle, DbQuery *anyQY,
                                  DbQuery *userQY, DbQuery *gruppenQY)
{
    benutzer_tabelle = benutzerTabelle;
    gruppen_tabelle = gruppenTabelle;
    b2u_tabelle = b2gTabelle;
    user = aUser;
    any_QY = anyQY;
    user_QY = userQY;
    gruppen_QY = gruppenQY;
    userOnly = false;
    // The logic exists before prepareTabellen, which forwards to it.
    m_logic = std::make_unique<BenutzerGruppenLogic>(*anyQY, benutzerTabelle, gruppenTabelle, b2gTabelle);
    prepareTabellen(user_QY, gruppen_QY);

    readUserTable();
    // The working user's admin flag later decides, with acc, whether a user may be saved.
    const BenutzerGruppenLogic::WorkingUser w = m_logic->ensureWorkingUser(user);
    isAdmin = w.isAdmin;
    defaultGruppe = w.defaultGruppe;

    openUserList();
    // The count field decides whether a user may be deleted, so a query without it is refused.
    if (!user_QY->findField(QStringLiteral("mengeUsedBenutzer")))
        throw AppError(QStringLiteral("Benutzer abfrage muss dass Mengenfeld \"mengeUsedBenutzer\" haben"));
    // Without an acc field no user row can be saved.
    has_acc = user_QY->findField(QStringLiteral("acc")) != nullptr;
    Zugriff_LBI->setVisible(!accOwner_LBI->isHidden());

    QStringList gruppenColumns;
    // Unlike the user table, a missing group table is not created here.
    try {
        gruppenColumns = m_logic->tableColumns(gruppen_tabelle);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("Gruppen Tabelle nicht definiert"));
    }
    if (!gruppenColumns.contains(QStringLiteral("gruppe"), Qt::CaseInsensitive))
        throw AppError(QStringLiteral("Gruppen Tabelle hat kein Feld \"gruppe\""));
    // The group query is opened once only to check its count field, then closed again.
    gruppen_QY->close();
    gruppen_QY->clearParams();
    gruppen_QY->open();
    const bool hasMenge = gruppen_QY->findField(QStringLiteral("mengeUsedGruppen")) != nullptr;
    gruppen_QY->close();
    if (!hasMenge)
        throw AppError(QStringLiteral("Gruppen abfrage muss dass Mengenfeld \"mengeUsedGruppen\" haben"));
    showGroupRows();

    // The groups tab, hidden since construction, appears only once the group checks have passed.
    benutzer_gruppen_TC->setTabVisible(1, true);
    benutzer_gruppen_TC->setTabEnabled(1, true);
    benutzer_gruppen_BT->setVisible(true);

    // Lists are filled before run shows the list pages.
    userListRefresh();
    groupListRefresh();
    run();
}

void TbenutzerGruppen_Frame::Init(const QString &aUser, const QString &benutzerTabelle, DbQuery *anyQY,
                                  DbQuery *userQY)
{
    benutzer_tabelle = benutzerTabelle;
    gruppen_tabelle.clear();
    b2u_tabelle.clear();
    user = aUser;
    any_QY = anyQY;
    user_QY = userQY;
    gruppen_QY = nullptr;
    userOnly = true;
    m_logic = std::make_unique<BenutzerGruppenLogic>(*anyQY, benutzerTabelle);
    prepareTabellen(user_QY, nullptr);
    benutzer_gruppen_TC->setTabVisible(1, false);
    for (QWidget *w : {defaultGruppe_LBI, adminGruppe_LBI})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{DBN_defaultGruppe_Benutzer, DBN_adminGruppe_Benutzer})
        w->hide();
    benutzer_gruppen_BT->hide();
    has_Name = true;
    has_acc = true;
    userListRefresh();
    run();
}

// Shows the users tab on its list page and forgets any new record in progress.
void TbenutzerGruppen_Frame::run()
{
    isNewUser = false;
    isNewGruppe = false;
    benutzer_gruppen_TC->setCurrentWidget(benutzer_TI);
    benutzer_TC->setCurrentWidget(benutzer_Auswahl_TI);
    gruppen_TC->setCurrentWidget(gruppen_Auswahl_TI);
}

void TbenutzerGruppen_Frame::run(Tlokal_settings *ls)
{
    if (!ls) return;
    const bool cloud = ls->weAreInCloud;
    // A full Init runs only the first time, or when the settings' user or cloud flag has changed.
    if (!m_initDone || m_initUser != ls->user || m_initCloud != cloud) {
        // Cleared before Init, so an Init that throws leaves it false and the next call tries
        // again.
        m_initDone = false;
        sessionGruppe = ls->gruppe;
        Init(ls->user, ls->userTabName, ls->gruppenTabName, ls->user2gruppenTabName, ls->any_QY, ls->user_QY,
             ls->gruppen_QY);
        m_initUser = ls->user;
        m_initCloud = cloud;
        m_initDone = true;
        return;
    }
    // Other screens reopen the shared user query with their own parameters.
    userListRefresh();
    groupListRefresh();
    run();
}

void TbenutzerGruppen_Frame::fillCombos()
{
    // A refill of the group list must not empty the combos of the user shown on the
    // other tab (and the other way round): a save would write the empty values back.
    QComboBox *const combos[] = {DBN_adminGruppe_Gruppe, DBN_defaultGruppe_Benutzer, DBN_adminGruppe_Benutzer,
                                 DBN_adminOwner_Benutzer, DBN_adminOwner_Gruppe};
    QStringList shown;
    for (QComboBox *c : combos)
        shown << comboText(c);
    // In users-only mode there is no group query and the group combos keep their items.
    if (!m_logic->userOnly()) {
        fillCombo(DBN_adminGruppe_Gruppe, *gruppen_QY, QStringLiteral("gruppe"), 0);
        // All group combos get the items of DBN_adminGruppe_Gruppe; both owner combos get those of
        // DBN_adminOwner_Benutzer.
        copyComboItems(DBN_adminGruppe_Gruppe, DBN_defaultGruppe_Benutzer, -1);
        copyComboItems(DBN_adminGruppe_Gruppe, DBN_adminGruppe_Benutzer, -1);
    }
    fillCombo(DBN_adminOwner_Benutzer, *user_QY, QStringLiteral("user"), 0);
    copyComboItems(DBN_adminOwner_Benutzer, DBN_adminOwner_Gruppe, -1);
    // Each combo that showed a text shows it again after the refill, even if the text is no longer
    // listed: the combo is cleared, and keepComboValue selects or adds the text.
    for (int i = 0; i < shown.size(); ++i)
        if (!shown[i].isEmpty()) {
            combos[i]->setCurrentIndex(-1);
            keepComboValue(combos[i], shown[i]);
        }
}

// Passing false drops the selection, -1 to fillListView; otherwise the selected row is handed on.
void TbenutzerGruppen_Frame::userListRefresh(bool auswahlBehalten)
{
    // The fields are emptied first, so no old user's values remain once the list no longer points
    // to that user.
    clearFields(Benutzer_Fields_LB);
    openUserList();
    // The combos first: the click that the refill reports shows the row's owner and
    // groups in them, instead of empty combos that a save would write back.
    fillCombos();
    fillListView(Benutzer_Sel_LV, *user_QY, QStringLiteral("user"),
                 has_Name ? QStringLiteral("name") : QString(), auswahlBehalten ? selectedListIndex(Benutzer_Sel_LV) : -1);
}

void TbenutzerGruppen_Frame::groupListRefresh(bool auswahlBehalten)
{
    // Users-only mode has no group list.
    if (m_logic->userOnly()) return;
    clearFields(Gruppe_Fields_LB);
    gruppen_QY->close();
    gruppen_QY->open();
    fillCombos();
    fillListView(Gruppe_Sel_LV, *gruppen_QY, QStringLiteral("gruppe"),
                 auswahlBehalten ? selectedListIndex(Gruppe_Sel_LV) : -1);
}

// Shows the picked user on the edit page and sets which actions his row allows.
void TbenutzerGruppen_Frame::benutzer_Sel_LVItemClick(int row)
{
    isNewUser = false;
    DbQuery &q = *user_QY;
    // The item tag is the row's 1-based position in the query: tag 3 seeks row 2. A tag below 1 or
    // a failed seek leaves the screen as it was.
    const int tag = listItemTag(Benutzer_Sel_LV, row);
    if (tag < 1 || !q.seek(tag - 1)) return;
    benutzer_TC->setCurrentWidget(benutzer_info_TI);
    // Delete is allowed only when the count field is 0.
    Benutzer_Delete_BT->setEnabled(q.asInteger(QStringLiteral("mengeUsedBenutzer")) == 0);
    benutzer_gruppen_BT->setEnabled(!m_logic->userOnly());
    // Saving needs an acc field and canUpdate's consent for the row's access and the working
    // user's admin flag.
    Benutzer_Update_BT->setEnabled(
        has_acc && BenutzerGruppenLogic::canUpdate(q.asString(QStringLiteral("acc")), isAdmin));
    // The user ID is the key and cannot be changed on an existing user.
    DBN_user_Benutzer->setEnabled(false);
    DBN_name_Benutzer->setFocus();
    fillBoundControls(Benutzer_Fields_LB, &q);
    for (QComboBox *c : {DBN_defaultGruppe_Benutzer, DBN_adminOwner_Benutzer, DBN_adminGruppe_Benutzer})
        if (!c->isHidden()) keepComboValue(c, q.asString(columnOfControl(c)));
    if (!m_logic->userOnly()) {
        // Memberships come from the cache filled during the last save when it holds this user;
        // otherwise they are read.
        const BenutzerGruppenLogic::Mitglieder m = mitgliederVon(false, q.asString(QStringLiteral("user")));
        fillStrings(Benutzer_In_Gruppen_LV, m.drin);
        fillStrings(verfuegbare_Gruppen_fuer_Benutzer_LV, m.frei);
        // A fresh pick starts with unchanged memberships and a disarmed delete.
        is_b2g_changed = false;
    }
    benutzerStatus_LB->clear();
    wirklich_loeschen = false;
}

void TbenutzerGruppen_Frame::Gruppe_Sel_LVItemClick(int row)
{
    isNewGruppe = false;
    DbQuery &q = *gruppen_QY;
    const int tag = listItemTag(Gruppe_Sel_LV, row);
    // Same 1-based tag as for users.
    if (tag < 1 || !q.seek(tag - 1)) return;
    gruppen_TC->setCurrentWidget(gruppen_Info_TI);
    DBN_gruppe_Gruppe->setEnabled(false);
    // Groups may always be saved; only delete depends on the count field.
    Gruppe_Delete_BT->setEnabled(q.asInteger(QStringLiteral("mengeUsedGruppen")) == 0);
    Gruppe_Update_BT->setEnabled(true);
    gruppen_benutzer_BT->setEnabled(true);
    DBN_adminOwner_Gruppe->setFocus();
    fillBoundControls(Gruppe_Fields_LB, &q);
    for (QComboBox *c : {DBN_adminOwner_Gruppe, DBN_adminGruppe_Gruppe})
        if (!c->isHidden()) keepComboValue(c, q.asString(columnOfControl(c)));
    const BenutzerGruppenLogic::Mitglieder m = mitgliederVon(true, q.asString(QStringLiteral("gruppe")));
    fillStrings(gruppe_hat_benutzer_LV, m.drin);
    fillStrings(verfuegbare_Benutzer_fuer_Gruppe_LV, m.frei);
    is_b2g_changed = false;
    gruppenStatus_LB->clear();
    wirklich_loeschen = false;
}

void TbenutzerGruppen_Frame::Benutzer_Add_BTClick()
{
    // Puts a blank user on the edit page; the user ID becomes editable.
    isNewUser = true;
    benutzer_TC->setCurrentWidget(benutzer_info_TI);
    Benutzer_Delete_BT->setEnabled(false);
    benutzer_gruppen_BT->setEnabled(false);
    Benutzer_Update_BT->setEnabled(true);
    DBN_user_Benutzer->setEnabled(true);
    DBN_user_Benutzer->clear();
    DBN_user_Benutzer->setFocus();
    // A new user starts empty: the name and password of the user shown before must
    // not carry over to him.
    DBN_name_Benutzer->clear();
    DBN_passwort_Benutzer->clear();
    presetAccess();
    bool gruppeDa = true;
    // The new value is on the left of && so presetGruppe runs for both combos; gruppeDa turns
    // false if either found no group.
    for (QComboBox *c : {DBN_defaultGruppe_Benutzer, DBN_adminGruppe_Benutzer})
        gruppeDa = presetGruppe(c) && gruppeDa;
    // Owned by the working user, so that he keeps the right to change him.
    DBN_adminOwner_Benutzer->setCurrentIndex(-1);
    keepComboValue(DBN_adminOwner_Benutzer, user);
    // Only the members list is emptied; the list of other groups keeps what the last pick put
    // there.
    fillStrings(Benutzer_In_Gruppen_LV, {});
    is_b2g_changed = false;
    wirklich_loeschen = false;
    // The warning is left out when a group was found and in users-only mode.
    benutzerStatus_LB->setText(gruppeDa || m_logic->userOnly()
                                   ? QStringLiteral("Neuer Benutzer")
                                   : QStringLiteral("Neuer Benutzer: es gibt noch keine Gruppe; legen Sie zuerst eine "
                                                    "Gruppe an, sonst bleibt die Default Gruppe leer."));
}

// Tries the working user's default group, then the session's group, then the first item. Answers
// false only when the combo has no items, and then leaves it without selection.
bool TbenutzerGruppen_Frame::presetGruppe(QComboBox *combo)
{
    // The combo shows what is saved: never an empty selection that looks like a group.
    combo->setCurrentIndex(-1);
    if (selectComboText(combo, defaultGruppe) || selectComboText(combo, sessionGruppe))
        return true;
    if (combo->count() == 0)
        return false;
    combo->setCurrentIndex(0);
    return true;
}

void TbenutzerGruppen_Frame::Gruppe_Add_BTClick()
{
    // A blank group on the edit page, with its name editable.
    isNewGruppe = true;
    gruppen_TC->setCurrentWidget(gruppen_Info_TI);
    DBN_gruppe_Gruppe->setEnabled(true);
    DBN_gruppe_Gruppe->clear();
    DBN_gruppe_Gruppe->setFocus();
    DBN_Info_Gruppe->clear();
    Gruppe_Delete_BT->setEnabled(false);
    Gruppe_Update_BT->setEnabled(true);
    // Members can be chosen once the group is saved; before, the save would drop them.
    gruppen_benutzer_BT->setEnabled(false);
    // The group's admin group is preset as for a new user; its result is not used.
    presetGruppe(DBN_adminGruppe_Gruppe);
    DBN_adminOwner_Gruppe->setCurrentIndex(-1);
    keepComboValue(DBN_adminOwner_Gruppe, user);
    fillStrings(gruppe_hat_benutzer_LV, {});
    is_b2g_changed = false;
    wirklich_loeschen = false;
    gruppenStatus_LB->setText(QStringLiteral("Neue Gruppe"));
}

// Selects the first item whose text equals text exactly; with no match nothing changes.
void TbenutzerGruppen_Frame::selectByText(QListView *list, const QString &text)
{
    for (int i = 0; i < listItemCount(list); ++i)
        if (listItemText(list, i) == text) {
            selectListItem(list, i, true);
            return;
        }
}

void TbenutzerGruppen_Frame::Benutzer_Update_BTClick()
{
    // The ID is checked before any value is collected or sent.
    if (DBN_user_Benutzer->text().trimmed().isEmpty())
        throw AppError(QStringLiteral("BenutzerID darf NICHT leer sein."));
    QStringList columns;
    QStringList values;
    collectBoundValues(Benutzer_Fields_LB, columns, values);
    const bool wasNew = isNewUser;
    const QStringList groups = listTexts(Benutzer_In_Gruppen_LV);
    // Memberships are sent only for an existing user whose lists were moved, and only in full
    // mode; otherwise null leaves them as they are.
    const bool mitglieder = !wasNew && is_b2g_changed && !m_logic->userOnly();
    // The membership cache is dropped when the handler ends, even when saveUser throws, so a later
    // pick never uses stale reads.
    const auto vergessen = qScopeGuard([this]() { vergiss(); });
    // A new user passes an empty key. The answer is the saved ID, which selects the row again
    // below.
    const QString id = m_logic->saveUser(wasNew, wasNew ? QString() : DBN_user_Benutzer->text(), columns, values,
                                         mitglieder ? &groups : nullptr, mitgliederLesen(false));
    // Leaves the edit page of a new user and clears both status lines before the new status is
    // set.
    returnPressed();
    // The saved row is picked once, with the memberships read with the commit.
    userListRefresh(false);
    selectByText(Benutzer_Sel_LV, id);
    if (!m_logic->userOnly()) {
        // The groups' member counts (which may be deleted) change with the memberships only;
        // otherwise the group picked there shows this user among its members or the others.
        if (mitglieder)
            groupListRefresh();
        else if (selectedListIndex(Gruppe_Sel_LV) >= 0)
            Gruppe_Sel_LVItemClick(selectedListIndex(Gruppe_Sel_LV));
    }
    benutzerStatus_LB->setText(QStringLiteral("Benutzer ") + id +
                               (wasNew ? QStringLiteral(" angelegt") : QStringLiteral(" geändert")));
}

void TbenutzerGruppen_Frame::Gruppe_Update_BTClick()
{
    // As for users, an empty name stops the save before anything is sent.
    if (DBN_gruppe_Gruppe->text().trimmed().isEmpty())
        throw AppError(QStringLiteral("Gruppen Name darf NICHT leer sein."));
    QStringList columns;
    QStringList values;
    collectBoundValues(Gruppe_Fields_LB, columns, values);
    const bool wasNew = isNewGruppe;
    const QStringList users = listTexts(gruppe_hat_benutzer_LV);
    // In this mode memberships are sent only for an existing group whose lists were moved.
    const bool mitglieder = !wasNew && is_b2g_changed;
    const auto vergessen = qScopeGuard([this]() { vergiss(); });
    const QString g = m_logic->saveGruppe(wasNew, wasNew ? QString() : DBN_gruppe_Gruppe->text(), columns,
                                          values, mitglieder ? &users : nullptr, mitgliederLesen(true));
    // Steps back from a new group's edit page and clears both status lines.
    returnPressed();
    groupListRefresh(false);
    // Picks the saved group again, reading its memberships from the cache.
    selectByText(Gruppe_Sel_LV, g);
    // Member counts decide which users may be deleted; they change with the memberships
    // only, otherwise the user picked there shows this group among his or the others.
    if (mitglieder)
        userListRefresh();
    else if (selectedListIndex(Benutzer_Sel_LV) >= 0)
        benutzer_Sel_LVItemClick(selectedListIndex(Benutzer_Sel_LV));
    // The status is set last, after returnPressed has cleared it.
    gruppenStatus_LB->setText(QStringLiteral("Gruppe ") + g +
                              (wasNew ? QStringLiteral(" angelegt") : QStringLiteral(" geändert")));
}

QString TbenutzerGruppen_Frame::gewaehlt(const QListView *list)
{
    // Empty text when the list has no selection.
    const int row = selectedListIndex(list);
    return row >= 0 ? listItemText(list, row) : QString();
}

BenutzerGruppenLogic::Mitglieder TbenutzerGruppen_Frame::mitgliederVon(bool gruppe, const QString &key)
{
    // Slot 0 caches a user's groups, slot 1 a group's users; a hit needs the same key.
    const auto &gelesen = m_gelesen[gruppe ? 1 : 0];
    if (gelesen && gelesen->first == key)
        return gelesen->second;
    // On a miss the logic reads again; the cache is not filled here.
    return gruppe ? m_logic->usersForGroup(key) : m_logic->groupsForUser(key);
}

void TbenutzerGruppen_Frame::vergiss()
{
    m_gelesen[0].reset();
    m_gelesen[1].reset();
}

// Builds the callback handed to a save. It drops the cache first; in users-only mode it answers an
// empty callback.
BenutzerGruppenLogic::Lesen TbenutzerGruppen_Frame::mitgliederLesen(bool gruppe)
{
    vergiss();
    if (m_logic->userOnly())
        return {};
    // The other tab's pick as it is now: the refresh after the save keeps it.
    const QString anderer = gewaehlt(gruppe ? Benutzer_Sel_LV : Gruppe_Sel_LV);
    // For a group save the key is the group and anderer the user picked on the users tab, and the
    // other way round for a user save. One call reads both sides, and each side with a non-empty
    // key is cached for the picks after the refresh.
    return [this, gruppe, anderer](const QString &key) {
        const QString user = gruppe ? anderer : key;
        const QString g = gruppe ? key : anderer;
        const BenutzerGruppenLogic::MitgliederBeider m = m_logic->mitgliederBeider(user, g);
        if (!user.isEmpty())
            m_gelesen[0] = std::make_pair(user, m.benutzer);
        if (!g.isEmpty())
            m_gelesen[1] = std::make_pair(g, m.gruppe);
    };
}

void TbenutzerGruppen_Frame::item_Hanndling_BTClick(QObject *button)
{
    // Set before the move, so any press of a move button makes the next save send the lists.
    is_b2g_changed = true;
    // Tags 1 and 2 move groups of a user, 3 and 4 users of a group; the first of each pair
    // removes, the second adds.
    switch (fkTag(button)) {
    case 1:
        moveListItem(Benutzer_In_Gruppen_LV, verfuegbare_Gruppen_fuer_Benutzer_LV);
        break;
    case 2:
        moveListItem(verfuegbare_Gruppen_fuer_Benutzer_LV, Benutzer_In_Gruppen_LV);
        break;
    case 3:
        moveListItem(gruppe_hat_benutzer_LV, verfuegbare_Benutzer_fuer_Gruppe_LV);
        break;
    case 4:
        moveListItem(verfuegbare_Benutzer_fuer_Gruppe_LV, gruppe_hat_benutzer_LV);
        break;
    default:
        break;
    }
}

// Deletes in two presses. The first only arms the delete and asks on both status lines; every row
// pick, add or save disarms it.
void TbenutzerGruppen_Frame::benutzer_Delete_BTClick(QObject *button)
{
    if (!wirklich_loeschen) {
        const QString text = QStringLiteral("Zum löschen nochmals löschen drücken");
        benutzerStatus_LB->setText(text);
        gruppenStatus_LB->setText(text);
        wirklich_loeschen = true;
        return;
    }
    QString status;
    // Tag 1 is the users tab's delete button, any other tag the groups tab's.
    if (fkTag(button) == 1) {
        const QString u = DBN_user_Benutzer->text();
        m_logic->deleteUser(u);
        status = QStringLiteral("Benutzer ") + u + QStringLiteral(" gelöscht");
        // The fields are emptied before the refresh, since the deleted row is gone.
        clearFields(Benutzer_Fields_LB);
        // The row is gone: nothing to select again.
        selectListItem(Benutzer_Sel_LV, -1, false);
        Benutzer_Sel_LV->clearSelection();
        Benutzer_Sel_LV->setCurrentIndex(QModelIndex());
        userListRefresh();
    } else {
        const QString g = DBN_gruppe_Gruppe->text();
        m_logic->deleteGruppe(g);
        status = QStringLiteral("Gruppe ") + g + QStringLiteral(" gelöscht");
        clearFields(Gruppe_Fields_LB);
        Gruppe_Sel_LV->clearSelection();
        Gruppe_Sel_LV->setCurrentIndex(QModelIndex());
        groupListRefresh();
        // After a group is deleted the user list is refreshed as well; its rows change with the
        // group.
        userListRefresh();
    }
    wirklich_loeschen = false;
    // returnPressed clears both status lines, so the result is set after it.
    returnPressed();
    (fkTag(button) == 1 ? benutzerStatus_LB : gruppenStatus_LB)->setText(status);
}

void TbenutzerGruppen_Frame::benutzer_gruppen_BTClick(QObject *button)
{
    // Moves the tab of the pressed button to its membership page; any other button is ignored.
    if (button == benutzer_gruppen_BT)
        benutzer_TC->setCurrentWidget(benutzer_gruppen_TI);
    else if (button == gruppen_benutzer_BT)
        gruppen_TC->setCurrentWidget(gruppen_benutzer_TI);
}

void TbenutzerGruppen_Frame::hilfe_BTClick()
{
    // Follows the button's checked state, which the click has already toggled.
    hilfe_HTML->setVisible(hilfe_BT->isChecked());
}

// Goes back one step. A pending new user or group first returns to its list page. On the groups
// tab the stack moves back one page, and from its list page to the users tab: membership page 2
// becomes edit page 1. Answers false only on the users list page with nothing pending.
bool TbenutzerGruppen_Frame::returnPressed()
{
    // Both status lines are cleared on every call, including the call that answers false.
    benutzerStatus_LB->clear();
    gruppenStatus_LB->clear();
    if (isNewUser) {
        isNewUser = false;
        benutzer_TC->setCurrentWidget(benutzer_Auswahl_TI);
        return true;
    }
    if (isNewGruppe) {
        isNewGruppe = false;
        gruppen_TC->setCurrentWidget(gruppen_Auswahl_TI);
        return true;
    }
    if (benutzer_gruppen_TC->currentWidget() == Gruppen_TI) {
        const int page = gruppen_TC->currentIndex();
        if (page > 0)
            gruppen_TC->setCurrentIndex(page - 1);
        else
            benutzer_gruppen_TC->setCurrentWidget(benutzer_TI);
        return true;
    }
    const int page = benutzer_TC->currentIndex();
    if (page == 0) return false;
    benutzer_TC->setCurrentIndex(page - 1);
    return true;
}
