#pragma once

#include <QCheckBox>

// An on/off switch. It behaves as a check box (checked = on) but is its own class so
// that binding and display code can tell a switch from a check box.
class FkSwitch : public QCheckBox
{
    Q_OBJECT

public:
    explicit FkSwitch(QWidget *parent = nullptr);
    explicit FkSwitch(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect trackRect() const;
};
