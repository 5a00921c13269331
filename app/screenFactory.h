#pragma once

#include "gui/ui/fkScreenId.h"

class QWidget;

// The screen for a tab of the main window: a QWidget that also derives from FkScreen.
// Plugging a finished screen in is one line here.
QWidget *createScreen(FkScreenId id, QWidget *parent);
