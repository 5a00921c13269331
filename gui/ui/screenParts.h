#pragma once

#include <QString>

class QPushButton;
class QStackedWidget;
class QWidget;

// Small building blocks that every screen frame makes alike.

// A new W below parent, named name (the screens, the tests and assistive technology find
// controls by their objectName).
template <class W, class P> W *fkNamed(P *parent, const QString &name)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

// An icon-only button: 28-pixel picture fkIcon(icon), the German text as tooltip and
// accessible name (a screen reader has nothing else to say). Its size and default-button
// behaviour are left to each screen's own look.
QPushButton *fkIconButton(QWidget *parent, const QString &name, int icon, const QString &text);

// The screen's pages "main_TC", filling the frame without margins.
QStackedWidget *fkPageStack(QWidget *frame);

// A new empty page named name, added last to pages.
QWidget *fkPage(QStackedWidget *pages, const QString &name);
