/*
 * Builds the widgets and layouts that the list pages and the record pages share, and keeps a list
 * view in step with its query. The factory functions tag widgets with dynamic properties
 * (fieldCaption, sectionTitle, statusLabel, pageHeading, bottomBar, recordList, iconOnly), and the
 * selectors in screenStyleSheet match those properties, so renaming one side breaks the look. Two
 * private event filters add behaviour without subclassing: ClickFilter runs a callback on a mouse
 * release, and EnterFilter turns Return on a list row into the list's clicked signal.
 * refreshListKeeping reads the list's row tags as one-based record numbers in the query that
 * filled it.
 */
#include "gui/masterdata/kundenToolsWidgets.h"

#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "gui/masterdata/kundenToolsListDelegate.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/icons.h"
#include "gui/ui/listHelpers.h"
#include "gui/ui/screenParts.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace kundenToolsWidgets {

namespace {

// Runs its callback on every mouse release over the watched object and then passes the event on,
// so the control still handles the click itself.
class ClickFilter : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_fn)
            m_fn();
        // Returning the base result never consumes the event; the callback comes in addition to
        // the normal click handling.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
};

// The filter is parented to the list, so it is deleted with the list and m_list cannot outlive it.
class EnterFilter : public QObject
{
public:
    explicit EnterFilter(QListView *list) : QObject(list), m_list(list) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Without a current row the key falls through to the list's normal handling.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
                // Handlers connected to clicked run exactly as for a mouse click, with the current
                // row as index; returning true keeps the list from also acting on the key.
                Q_EMIT m_list->clicked(m_list->currentIndex());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListView *m_list;
};

} // namespace

QPushButton *iconButton(QWidget *parent, const QString &name, int icon, const QString &text)
{
    QPushButton *b = fkIconButton(parent, name, icon, text);
    // imageIndex keeps the icon number on the button itself, beside the pixmap.
    b->setProperty("imageIndex", icon);
    b->setFixedSize(44, 40);
    // Switches on the iconOnly rules of screenStyleSheet: no border and a transparent background
    // except on hover or focus.
    b->setProperty("iconOnly", true);
    return b;
}

QPushButton *textButton(QWidget *parent, const QString &name, int icon, const QString &text)
{
    auto *b = new QPushButton(fkIcon(icon), text, parent);
    b->setObjectName(name);
    b->setProperty("imageIndex", icon);
    b->setIconSize(QSize(24, 24));
    b->setMinimumHeight(40);
    b->setAccessibleName(text);
    return b;
}

QLabel *fieldCaption(QWidget *parent, QWidget *control, int feld, const QString &title)
{
    auto *l = new QLabel(title, parent);
    l->setObjectName(QStringLiteral("feld%1_LB").arg(feld));
    l->setProperty("fieldCaption", true);
    // The caption gets tag feld and the control 1000 + feld; subtracting 1000 from a control's tag
    // gives back its field, as Tmyself_Frame::DBN_email_MandantClick does.
    setFkTag(l, feld);
    l->setBuddy(control);
    setFkTag(control, 1000 + feld);
    control->setAccessibleName(title);
    return l;
}

void leereDatensatz(QWidget *container)
{
    // findChildren searches recursively, so controls nested in sub-panels are cleared as well.
    for (QWidget *w : container->findChildren<QWidget *>()) {
        if (!w->objectName().startsWith(QLatin1String("DBN_")))
            continue;
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Index -1 leaves the combo with no choice; an editable combo keeps its typed text
            // unless that text is cleared too.
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->clearEditText();
        } else {
            setBoundValueText(w, QString());
        }
    }
}

QLabel *sectionTitle(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setProperty("sectionTitle", true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel *statusLabel(QWidget *parent, const QString &name)
{
    auto *l = fkNamed<QLabel>(parent, name);
    l->setProperty("statusLabel", true);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLabel *pageHeading(QWidget *parent, const QString &name)
{
    auto *l = fkNamed<QLabel>(parent, name);
    l->setProperty("pageHeading", true);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLineEdit *searchBox(QWidget *parent, const QString &name, QListView *list)
{
    auto *e = fkNamed<QLineEdit>(parent, name);
    e->setPlaceholderText(QStringLiteral("Suchen …"));
    e->setAccessibleName(QStringLiteral("Suchen"));
    e->setClearButtonEnabled(true);
    e->setMinimumHeight(34);
    // With list as context object, the connection ends when the list is destroyed.
    QObject::connect(e, &QLineEdit::textChanged, list, [list](const QString &text) { setListFilterText(list, text); });
    return e;
}

void clickOnEnter(QListView *list)
{
    list->installEventFilter(new EnterFilter(list));
}

void styleList(QListView *list, const QString &accessibleName, int detailLines)
{
    // The models come first: the list helpers then keep the delegate set here.
    listModel(list);
    // The delegate is parented to the list and is deleted with it.
    list->setItemDelegate(new KundenToolsListDelegate(detailLines, list));
    list->setAccessibleName(accessibleName);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setProperty("recordList", true);
    clickOnEnter(list);
}

QWidget *bottomBar(QWidget *parent, const QString &name)
{
    auto *bar = fkNamed<QWidget>(parent, name);
    bar->setProperty("bottomBar", true);
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set; without
    // it the bottomBar rule would not colour the bar.
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(10, 6, 10, 6);
    l->setSpacing(6);
    return bar;
}

void layoutEditPage(QWidget *page, QWidget *heading, QWidget *body, const QString &barName, QLabel *status,
                    const QList<QWidget *> &buttons)
{
    auto *bar = bottomBar(page, barName);
    // The cast holds only because bottomBar always installs a QHBoxLayout.
    auto *barLayout = static_cast<QHBoxLayout *>(bar->layout());
    // Stretch 1 lets the status label take the free width and pushes the buttons to the right end.
    barLayout->addWidget(status, 1);
    for (QWidget *b : buttons)
        barLayout->addWidget(b);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (heading) l->addWidget(heading);
    l->addWidget(body, 1);
    l->addWidget(bar);
}

QListView *recordList(QWidget *parent, const QString &name, const QString &accessibleName, int detailLines)
{
    auto *list = fkNamed<QListView>(parent, name);
    styleList(list, accessibleName, detailLines);
    return list;
}

void reopenForUser(DbQuery &q, const QString &user)
{
    // The query is closed before its parameter changes, so open runs with the new user.
    q.close();
    q.setString(QStringLiteral("user"), user);
    q.open();
}

void layoutListPage(QWidget *page, QLineEdit *search, const QList<QWidget *> &buttons, QListView *list,
                    QLabel *status)
{
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(search, 1);
    for (QWidget *b : buttons)
        top->addWidget(b);
    // Every list page names its bar auswahlBar_PNL, unlike layoutEditPage, which takes the name
    // from its caller.
    auto *bar = bottomBar(page, QStringLiteral("auswahlBar_PNL"));
    bar->layout()->addWidget(status);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    body->setSpacing(8);
    body->addLayout(top);
    body->addWidget(list, 1);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addLayout(body, 1);
    l->addWidget(bar);

    // The tab chain runs search box, list, then the buttons in the order given.
    QWidget::setTabOrder(search, list);
    QWidget *previous = list;
    for (QWidget *b : buttons) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
}

void refreshListKeeping(QListView *list, QLineEdit *search, DbQuery &q, const QString &mainColumn,
                        const QString &detailColumn, const QString &keyColumn, qint64 key)
{
    // Taken before the refresh, because the refill drops the selection; a negative key means there
    // is no record to look for.
    const bool keep = selectedListIndex(list) >= 0 && key >= 0;
    q.refresh();
    fillListView(list, q, mainColumn, detailColumn, -1);
    // The refill drops the text filter; the search box still shows it.
    if (!search->text().isEmpty())
        setListFilterText(list, search->text());
    if (!keep)
        return;
    auto findRow = [&]() {
        for (int row = 0; row < listItemCount(list); ++row)
            if (q.seek(listItemTag(list, row) - 1) && q.asInteger(keyColumn) == key)
                return row;
        return -1;
    };
    int row = findRow();
    // When the record is hidden by the filter, clearing the search box removes the filter through
    // searchBox's textChanged connection, and the search runs again over all rows.
    if (row < 0 && !search->text().isEmpty()) {
        search->clear();
        row = findRow();
    }
    // If the record is gone, for example deleted by another session, the list is left without a
    // selection.
    if (row >= 0)
        selectListItem(list, row, true);
}

void fillOwnerCombos(Tlokal_settings &ls, QComboBox *owner, QComboBox *gruppe)
{
    DbQuery &users = *ls.user_QY;
    users.close();
    users.setString(QStringLiteral("user"), ls.user);
    users.setString(QStringLiteral("gruppe"), ls.gruppe);
    users.open();
    // The owner combo is filled from the users query, opened with the session's user and group as
    // parameters.
    fillCombo(owner, users, QStringLiteral("user"), 0);

    DbQuery &gruppen = *ls.user2Gruppen_QY;
    gruppen.close();
    gruppen.setString(QStringLiteral("user"), ls.user);
    gruppen.open();
    fillCombo(gruppe, gruppen, QStringLiteral("gruppe"), 0);
}

void keepComboValue(QComboBox *combo, const QString &value)
{
    // The stored value is added only when nothing matched it and it is not empty, so an empty
    // value leaves the combo without a choice.
    if (combo->currentIndex() < 0 && !value.isEmpty())
        selectOrAddComboText(combo, value);
}

QString deleteQuestion(const QString &question, int used, const QString &usedOne, const QString &usedMany,
                       const QString &kept)
{
    if (used <= 0)
        return question;
    // Example: used 3 gives "3" + usedMany + kept, a line break, then the question; used 1 uses
    // usedOne without a count, and zero or a negative count returns the bare question.
    return (used == 1 ? usedOne : QString::number(used) + usedMany) + kept + QLatin1Char('\n') + question;
}

void askDelete(QWidget *parent, Tlokal_settings &ls, const QString &content, std::function<void()> onYes)
{
    // A dialog hook set in the session settings takes precedence over ConfirmDialog.
    if (ls.TMSFMXTaskDialog1)
        ls.TMSFMXTaskDialog1(QStringLiteral("Lösch bestätigen"), content, onYes);
    else
        ConfirmDialog::ask(parent, QStringLiteral("Lösch bestätigen"), content, onYes);
}

void onClick(QWidget *control, std::function<void()> fn)
{
    QObject *target = control;
    // A scroll area receives mouse events in its viewport, not in itself, so the filter has to sit
    // on the viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        target = area->viewport();
    // The filter is parented to the control even when it watches the viewport, so it lives exactly
    // as long as the control.
    target->installEventFilter(new ClickFilter(control, std::move(fn)));
}

QString withCellWidths(const QString &html)
{
    // Each replacement matches only that exact markup; a cell written with other attributes or
    // spacing keeps its unset width.
    QString out = html;
    out.replace(QStringLiteral("<tr><td>&nbsp;</td>"), QStringLiteral("<tr><td width=\"3%\">&nbsp;</td>"));
    // The widths add up per row: 3 % spacer, 87 % text and 10 % icon make 100 %, and a text cell
    // spanning two columns takes 97 %, the text and icon columns together.
    out.replace(QStringLiteral("<td><p class=\"editText\">"), QStringLiteral("<td width=\"87%\"><p class=\"editText\">"));
    out.replace(QStringLiteral("<td colspan=\"2\"><p class=\"editText\">"),
                QStringLiteral("<td width=\"97%\" colspan=\"2\"><p class=\"editText\">"));
    out.replace(QStringLiteral("<td><p class=\"icon\">"), QStringLiteral("<td width=\"10%\"><p class=\"icon\">"));
    return out;
}

QString screenStyleSheet()
{
    // The property selectors match the dynamic properties set by the factories above; the
    // QListWidget rules cover item dividers and selection for lists drawn without the custom
    // delegate.
    return QStringLiteral(
        "QLabel[fieldCaption=\"true\"] { color: #5d6b7a; font-style: italic; margin-top: 6px; }"
        "QLabel[sectionTitle=\"true\"] { color: #5d6b7a; font-style: italic; font-weight: bold;"
        "  text-decoration: underline; padding: 4px; }"
        "QLabel[statusLabel=\"true\"] { color: #245b2a; }"
        "QLabel[pageHeading=\"true\"] { color: #1f2d3d; font-size: 13pt; font-weight: bold; padding: 6px 10px; }"
        "QWidget[bottomBar=\"true\"] { background: #e9eef4; border-top: 1px solid #c5ced8; }"
        "QListView[recordList=\"true\"] { border: 1px solid #d3dae2; border-radius: 8px; background: #ffffff;"
        "  outline: 0; }"
        "QListWidget[recordList=\"true\"] { border: 1px solid #d3dae2; border-radius: 8px; background: #ffffff; }"
        "QListWidget[recordList=\"true\"]::item { padding: 8px; border-bottom: 1px solid #e8edf2; }"
        "QListWidget[recordList=\"true\"]::item:selected { background: #dce9f7; color: #1f2d3d; }"
        "QLineEdit, QPlainTextEdit, QComboBox { min-height: 28px; }"
        "QTextBrowser { border: 1px solid #d3dae2; }"
        "QPushButton[iconOnly=\"true\"] { border: none; border-radius: 6px; background: transparent; }"
        "QPushButton[iconOnly=\"true\"]:hover, QPushButton[iconOnly=\"true\"]:focus { background: #d7e1ec; }"
        "QPushButton[iconOnly=\"true\"]:disabled { background: transparent; }");
}

} // namespace kundenToolsWidgets
