/*
 * Builds the main menu as a list widget in which each row holds a tool button, one per entry of
 * the table below. Each row stores the entry's tag, and each button carries the same tag and its
 * item name as properties. A click on a button, or Enter on a row through activate, ends in the
 * button's clicked signal and emits entryPressed with that button. The buttons take no focus, so
 * the keyboard stays with the list. An event filter on the list re-runs FormResize on each resize
 * and show, so the rows share the list's height without scrolling.
 */
#include "app/mainMenu.h"

#include "gui/ui/icons.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One menu entry: item becomes the button's itemName property, button becomes its object name, tag
// links the row to its button, and caption is the shown text with its line break.
struct Entry
{
    const char *item;
    const char *button;
    int tag;
    const char *caption;
};

// Captions with their line break as the entries show them.
const Entry entries[] = {
    {"AuftragItem_LBX", "AuftragItems_BT", 1, "Im Auftrag/Offerte\nbuchen"},
    {"Auftrag_LBX", "Auftraege_BT", 2, "Aufträge/Offerten\nVerwalten"},
    {"Kunden_LBX", "Kunden_BT", 3, "Kunden Verwalten"},
    {"Tools_LBX", "Tools_BT", 4, "Stunden/Werkzeuge\nVerwalten"},
    {"benutzer_LBX", "Benutzer_BT", 5, "Benutzer\nVerwalten"},
    {"Mandant_LBX", "Mandant_BT", 6, "Mandant\nVerwalten"},
    {"Zahlungen_LBX", "Zahlungen_BT", 7, "Zahlungen\neinlesen"},
    {"Uebersicht_LBX", "Uebersicht_BT", 8, "Übersicht"},
};

// Room between picture and caption: a tool button has no spacing of its own.
constexpr int iconGap = 22;

// Draws the 64-pixel menu picture at the left of a wider transparent pixmap, so the transparent
// iconGap pixels on its right act as the space before the caption; the button's icon size is set
// to the same 86 by 64, so nothing is scaled.
QIcon paddedIcon(int tag)
{
    QPixmap pm(64 + iconGap, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap(0, 0, fkMenuPixmap(tag, 64));
    p.end();
    return QIcon(pm);
}

} // namespace

TmainMenu::TmainMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("funktions_TI"));

    auswahl_LBX = new QListWidget(this);
    auswahl_LBX->setObjectName(QStringLiteral("auswahl_LBX"));
    auswahl_LBX->setAccessibleName(QStringLiteral("Hauptmenü"));
    auswahl_LBX->setSelectionMode(QAbstractItemView::SingleSelection);
    // Scroll bars are off because FormResize fits every row into the visible height.
    auswahl_LBX->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auswahl_LBX->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auswahl_LBX->setUniformItemSizes(true);
    auswahl_LBX->setSpacing(0);
    auswahl_LBX->setStyleSheet(QStringLiteral(
        "QListWidget#auswahl_LBX { border: 1px solid #d3dae2; border-radius: 8px; background: #ffffff; outline: 0; }"
        "QListWidget#auswahl_LBX::item { border-bottom: 1px solid #e8edf2; }"
        "QListWidget#auswahl_LBX::item:selected { background: #dce9f7; }"
        "QListWidget#auswahl_LBX QToolButton { border: none; background: transparent; color: #1f2d3d;"
        "  padding-left: 32px; text-align: left; font-size: 15pt; }"
        "QListWidget#auswahl_LBX QToolButton:hover { background: #eef4fa; }"
        "QListWidget#auswahl_LBX QToolButton:pressed { background: #dce9f7; }"
        "QListWidget#auswahl_LBX QToolButton:disabled { color: #a3abb4; }"));

    for (const Entry &e : entries) {
        const QString caption = QString::fromUtf8(e.caption);
        auto *item = new QListWidgetItem(auswahl_LBX);
        // The tag is the key activate uses to find this row's button again.
        item->setData(Qt::UserRole, e.tag);
        // The accessible text and the tooltip show the caption on one line, with the line break
        // replaced by a space.
        item->setData(Qt::AccessibleTextRole, QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        item->setData(Qt::ToolTipRole, QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));

        auto *b = new QToolButton(auswahl_LBX);
        b->setObjectName(QString::fromLatin1(e.button));
        b->setProperty("tag", e.tag);
        b->setProperty("itemName", QString::fromLatin1(e.item));
        b->setText(caption);
        b->setAccessibleName(QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        b->setIcon(paddedIcon(e.tag));
        b->setIconSize(QSize(64 + iconGap, 64));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // Because the buttons take no focus, arrow keys and Enter stay with the list and reach
        // itemActivated.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setCursor(Qt::PointingHandCursor);
        // The button covers the row; the row keeps the selection and the keyboard handling.
        auswahl_LBX->setItemWidget(item, b);
        buttons.push_back(b);
        // Passing the button lets a receiver read its tag and itemName properties.
        connect(b, &QToolButton::clicked, this, [this, b]() { Q_EMIT entryPressed(b); });
    }

    info_LB = new QLabel(this);
    info_LB->setObjectName(QStringLiteral("info_LB"));
    info_LB->setAlignment(Qt::AlignCenter);
    info_LB->setWordWrap(true);
    // Keeps the information line's height while it holds no text.
    info_LB->setMinimumHeight(28);
    info_LB->setStyleSheet(QStringLiteral("color: #3d4f63; font-size: 11pt;"));

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 16, 24, 10);
    l->setSpacing(8);
    l->addWidget(auswahl_LBX, 1);
    l->addWidget(info_LB);

    auswahl_LBX->installEventFilter(this);
    // itemActivated is routed through activate, so the keyboard path also ends in the button's
    // clicked signal and emits entryPressed.
    connect(auswahl_LBX, &QListWidget::itemActivated, this, &TmainMenu::activate);
}

QToolButton *TmainMenu::button(int tag) const
{
    // Linear search over the eight buttons by their tag property; the first match wins.
    for (QToolButton *b : buttons)
        if (b->property("tag").toInt() == tag)
            return b;
    return nullptr;
}

void TmainMenu::activate(QListWidgetItem *item)
{
    // A null item does nothing.
    if (!item)
        return;
    QToolButton *b = button(item->data(Qt::UserRole).toInt());
    // A disabled button is not clicked, so Enter on a disabled entry emits nothing.
    if (b && b->isEnabled())
        b->click();
}

void TmainMenu::FormResize()
{
    // Each row gets an equal share of the list height minus 10, at least 24 pixels; for example, a
    // 650-pixel list with 8 rows gives (650 - 10) / 8 = 80. qMax(1, count) keeps an empty list
    // from dividing by zero.
    const int height = qMax(24, (auswahl_LBX->height() - 10) / qMax(1, auswahl_LBX->count()));
    for (int i = 0; i < auswahl_LBX->count(); ++i)
        auswahl_LBX->item(i)->setSizeHint(QSize(0, height));
    // Lays the rows out at once, so the new heights show right after this resize.
    auswahl_LBX->doItemsLayout();
}

bool TmainMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == auswahl_LBX && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        FormResize();
    // The filter only observes: it returns the base class's answer, so the list still handles
    // every resize and show itself.
    return QWidget::eventFilter(watched, event);
}
