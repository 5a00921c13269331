#pragma once

#include <QString>

class QPushButton;
class QStackedWidget;
class QWidget;

// Small building blocks that every screen frame makes alike.

// An icon-only button: 28-pixel picture fkIcon(icon), the German text as tooltip and
// accessible name (a screen reader has nothing else to say). Its size and default-button
// behaviour are left to each screen's own look.
QPushButton *fkIconButton(QWidget *parent, const QString &name, int icon, const QString &text);

// The screen's pages "main_TC", filling the frame without margins.
QStackedWidget *fkPageStack(QWidget *frame);

// A new empty page named name, added last to pages.
QWidget *fkPage(QStackedWidget *pages, const QString &name);
