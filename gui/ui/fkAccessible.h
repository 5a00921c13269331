#pragma once

class QLabel;
class QListView;

// What assistive technology sees of the program's own widgets, beyond Qt's defaults:
// - list rows (menu entries, record lists) report a disabled row as disabled and offer
//   the default action "Press", which opens the row as Enter and a double click do;
// - status lines (labels named "…status…_LB" or "…fehler…_LB", or with the property
//   "statusLine") are status bars whose name and text are what they show, and a change
//   of what they show is announced as a text change;
// - combo boxes are named after their caption (accessible name, else their label), with
//   the current choice as their value.
// Installs once per process; call it before the first window is built.
void fkInstallAccessibility();

// Whether the label is treated as a status line: its bool property "statusLine" when
// set, otherwise its object name.
bool fkIsStatusLine(const QLabel *label);

// Whether the list view's rows get the program's own row objects (not for the popups
// of combo boxes and completers, which Qt's combo box interface owns).
bool fkHasOwnRowAccessibility(const QListView *view);
