/*
 * Paints a list row by letting the style draw everything of the item but its text, then drawing
 * the main text and the first line of the detail text itself; sizeHint reserves the same two
 * lines.
 */
#include "gui/ui/fkListDelegate.h"

#include "gui/ui/fkListModel.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int margin = 4;

QFont detailFont(const QFont &base)
{
    QFont f = base;
    // 85 % of the base size; a font sized in pixels reports no point size (-1), and then 8 points
    // are used.
    f.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.85 : 8);
    return f;
}

} // namespace

FkListDelegate::FkListDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void FkListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString main = opt.text;
    const QString detail = index.data(FkListModel::DetailRole).toString();
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
    // Inset by 4 pixels left and right and 2 above and below; the main line takes the main font's
    // height from the top and the detail line the small font's height under it, each elided on the
    // right.
    const QRect r = opt.rect.adjusted(margin, margin / 2, -margin, -margin / 2);
    const QFontMetrics mainMetrics(opt.font);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(textRole));
    painter->drawText(QRect(r.left(), r.top(), r.width(), mainMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      mainMetrics.elidedText(main, Qt::ElideRight, r.width()));
    if (!detail.isEmpty()) {
        const QFont small = detailFont(opt.font);
        const QFontMetrics smallMetrics(small);
        painter->setFont(small);
        // Grey is the palette's disabled text colour; on a selected row the highlighted text
        // colour keeps the detail readable.
        painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText)
                                 : opt.palette.color(QPalette::Disabled, QPalette::Text));
        const QString firstLine = detail.section(QLatin1Char('\n'), 0, 0);
        painter->drawText(QRect(r.left(), r.top() + mainMetrics.height(), r.width(), smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(firstLine, Qt::ElideRight, r.width()));
    }
    painter->restore();
}

QSize FkListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics mainMetrics(option.font);
    // Matches paint: the main line plus the 2 + 2 margins, plus a detail line only for rows with
    // detail text, e.g. 16 + 4 + 14 = 34; the width asks for 20 average characters.
    int h = mainMetrics.height() + margin;
    if (!index.data(FkListModel::DetailRole).toString().isEmpty())
        h += QFontMetrics(detailFont(option.font)).height();
    return QSize(mainMetrics.averageCharWidth() * 20, h);
}
