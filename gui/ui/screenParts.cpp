/*
 * Builds the controls screen frames share: icon-only buttons with name, tooltip and accessible
 * name set, and a margin-free page stack whose pages are appended in call order, so each page's
 * stack index matches its creation order.
 */
#include "gui/ui/screenParts.h"

#include "gui/ui/icons.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QPushButton *fkIconButton(QWidget *parent, const QString &name, int icon, const QString &text)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(fkIcon(icon));
    b->setIconSize(QSize(28, 28));
    b->setToolTip(text);
    b->setAccessibleName(text);
    return b;
}

QStackedWidget *fkPageStack(QWidget *frame)
{
    auto *pages = new QStackedWidget(frame);
    pages->setObjectName(QStringLiteral("main_TC"));
    auto *l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pages);
    return pages;
}

QWidget *fkPage(QStackedWidget *pages, const QString &name)
{
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    pages->addWidget(page);
    return page;
}
