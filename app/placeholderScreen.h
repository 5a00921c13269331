#pragma once

#include "gui/ui/fkScreen.h"

#include <QFrame>
#include <QString>

class QLabel;

// An empty frame standing on the tab of a screen that is not built yet: navigation and
// the back button work with it, and it says what will be there.
class TplaceholderScreen : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    TplaceholderScreen(const QString &objectName, const QString &title, QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override { m_ls = ls; }
    void run(Tlokal_settings *ls) override;
    bool returnPressed() override { return false; }

    int runCount() const { return m_runs; }

private:
    Tlokal_settings *m_ls = nullptr;
    QLabel *m_title;
    int m_runs = 0;
};
