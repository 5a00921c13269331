#pragma once

class QCoreApplication;

// Loads Qt's own German texts (file dialogs, message box buttons, the context menus of
// text fields) from the system's Qt translations and sets Swiss German as the default
// locale. Answers false when the translation file is missing: the program still runs,
// with Qt's English texts in its standard dialogs.
bool ladeQtDeutsch(QCoreApplication &app);
