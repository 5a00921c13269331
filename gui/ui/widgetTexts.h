#pragma once

#include <QString>

class QAbstractButton;
class QComboBox;
class QWidget;

// Control values as display text.
// The selected item's text; empty when nothing is selected.
QString comboSelectedText(const QComboBox *combo);
// The current (typed or chosen) text of an editable combo.
QString comboEditValueText(const QComboBox *combo);
// "Ja" when checked / on, else "Nein" (check boxes and FkSwitch).
QString checkBoxText(const QAbstractButton *checkBox);
QString switchText(const QAbstractButton *switchControl);

// Shows a screen's content or its help. In split mode with the help requested, the help
// takes the lower half of the content's current height and the content stays visible
// above it; otherwise exactly one of the two is visible and fills the area.
void layoutHelpPanel(QWidget *content, bool showContent, QWidget *help, bool split);
// The plain switch: one of the two visible, filling the area.
void switchHelpPanel(QWidget *content, QWidget *help, bool showContent);
