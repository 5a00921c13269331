/*
 * Shows only a centred grey title between two stretches; run keeps the settings pointer and counts
 * its calls, which runCount reports.
 */
#include "app/placeholderScreen.h"

#include <QLabel>
#include <QVBoxLayout>

TplaceholderScreen::TplaceholderScreen(const QString &objectName, const QString &title, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    m_title = new QLabel(title, this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: #8a94a0; font-size: 16pt;"));
    auto *l = new QVBoxLayout(this);
    l->addStretch();
    l->addWidget(m_title);
    l->addStretch();
}

void TplaceholderScreen::run(Tlokal_settings *ls)
{
    m_ls = ls;
    ++m_runs;
}
