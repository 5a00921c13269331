#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// The main menu tab: the list of the entries (each a button carrying its tag) and
// the information line at its foot. Arrow keys move through the entries, Enter opens one.
class TmainMenu : public QWidget
{
    Q_OBJECT
public:
    explicit TmainMenu(QWidget *parent = nullptr);

    QListWidget *auswahl_LBX;
    QLabel *info_LB;
    // The entry buttons in menu order (tags 1..8).
    std::vector<QToolButton *> buttons;

    // The button with the tag, nullptr when none.
    QToolButton *button(int tag) const;
    // The entries at equal height: (list height - 10) / number of entries.
    void FormResize();

Q_SIGNALS:
    void entryPressed(QObject *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(QListWidgetItem *item);
};
