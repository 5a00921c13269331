/*
 * Paints FkSwitch as a pill-shaped track with a round knob, right when checked and left when not,
 * followed by its text. Checking, toggling and signals remain those of QCheckBox. sizeHint,
 * trackRect and paintEvent share the constants below, so the hint leaves room for the track that
 * the painting places.
 */
#include "gui/ui/fkSwitch.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int trackWidth = 36;
constexpr int trackHeight = 18;
constexpr int gap = 6;
} // namespace

FkSwitch::FkSwitch(QWidget *parent) : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
}

FkSwitch::FkSwitch(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize FkSwitch::sizeHint() const
{
    // The width is the 36-unit track plus 2 on each side. Text adds the gap and its advance, so a
    // 50-wide label gives 40 + 6 + 50 = 96. The height is the larger of 22 and the font height
    // plus 4.
    const QFontMetrics fm = fontMetrics();
    int w = trackWidth + 4;
    if (!text().isEmpty())
        w += gap + fm.horizontalAdvance(text());
    return QSize(w, qMax(trackHeight + 4, fm.height() + 4));
}

QRect FkSwitch::trackRect() const
{
    // The track starts 2 from the left and is centred vertically: a widget 22 high gives a top of
    // (22 - 18) / 2 = 2.
    return QRect(2, (height() - trackHeight) / 2, trackWidth, trackHeight);
}

bool FkSwitch::hitButton(const QPoint &pos) const
{
    // The whole widget takes the click, text and margins included, not only the track.
    return rect().contains(pos);
}

void FkSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect track = trackRect();
    const QPalette &pal = palette();
    const bool on = isChecked();
    QColor trackColor = on ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid);
    if (!isEnabled())
        trackColor = pal.color(QPalette::Disabled, QPalette::Mid);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    const int knob = trackHeight - 4;
    // The 14-wide knob keeps 2 free at each end. track.right() is 37, so when on the knob spans 22
    // to 35, and when off it spans 4 to 17.
    const int x = on ? track.right() - knob - 1 : track.left() + 2;
    p.setBrush(pal.color(QPalette::Base));
    p.drawEllipse(QRect(x, track.top() + 2, knob, knob));

    if (!text().isEmpty()) {
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect textRect(track.right() + gap, 0, width() - track.right() - gap, height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = track.adjusted(-2, -2, 2, 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}
