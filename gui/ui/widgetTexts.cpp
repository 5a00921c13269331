/*
 * Turns combo and button states into display text and switches a screen between its content and
 * its help panel. layoutHelpPanel either splits the area itself or hands over to switchHelpPanel,
 * and both paths call fillArea to lift the height limits a split leaves.
 */
#include "gui/ui/widgetTexts.h"

#include "core/textUtils.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLayout>
#include <QWidget>

QString comboSelectedText(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return QString();
    return combo->itemText(combo->currentIndex());
}

QString comboEditValueText(const QComboBox *combo)
{
    return combo ? combo->currentText() : QString();
}

QString checkBoxText(const QAbstractButton *checkBox)
{
    // A null button counts as unchecked and gets the unchecked text of checkBoxText(bool).
    return checkBoxText(checkBox && checkBox->isChecked());
}

QString switchText(const QAbstractButton *switchControl)
{
    return checkBoxText(switchControl && switchControl->isChecked());
}

namespace {

// Undoes the split: the panel may grow again to the whole area.
void fillArea(QWidget *w)
{
    // Undoes the fixed height a split set; the geometry is set directly only when no parent layout
    // places the widget.
    w->setMaximumHeight(QWIDGETSIZE_MAX);
    w->setMinimumHeight(0);
    QWidget *parent = w->parentWidget();
    if (parent && !parent->layout())
        w->setGeometry(parent->rect());
}

} // namespace

void switchHelpPanel(QWidget *content, QWidget *help, bool showContent)
{
    content->setVisible(showContent);
    help->setVisible(!showContent);
    fillArea(showContent ? content : help);
}

void layoutHelpPanel(QWidget *content, bool showContent, QWidget *help, bool split)
{
    QWidget *area = content->parentWidget();
    // Updates are turned off only if they were on, and turned back on only in that case, so a
    // caller that has already paused updates keeps them paused.
    const bool batch = area && area->updatesEnabled();
    if (batch)
        area->setUpdatesEnabled(false);
    if (split && !showContent) {
        // Half is taken from the content's height before any resizing: with a 600-pixel area, help
        // gets y 300 to 599 and content y 0 to 299.
        const int half = content->height() / 2;
        fillArea(content);
        help->setFixedHeight(half);
        content->setVisible(true);
        help->setVisible(true);
        QWidget *parent = help->parentWidget();
        if (parent && !parent->layout()) {
            const QRect r = parent->rect();
            help->setGeometry(r.left(), r.bottom() + 1 - half, r.width(), half);
            content->setGeometry(r.left(), r.top(), r.width(), r.height() - half);
        }
    } else {
        switchHelpPanel(content, help, showContent);
    }
    if (batch)
        area->setUpdatesEnabled(true);
}
