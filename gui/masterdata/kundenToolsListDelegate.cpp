/*
 * Paints each list row by hand: a white or light-blue background with a blue bar on the left when
 * selected, a thin separator line at the bottom, the display text in a larger demibold font, then
 * the row's DetailRole text in smaller grey lines, and a dotted frame when focused. paint runs the
 * detail text through amountDetail when enabled, then through detailLinesOf. sizeHint adds up the
 * same fonts, gaps and padding so that m_detailLines detail lines always fit.
 */
#include "gui/masterdata/kundenToolsListDelegate.h"

#include "gui/ui/fkListModel.h"
#include "core/money.h"

#include <QPainter>

namespace {

constexpr int padX = 12;
constexpr int padY = 7;

QFont mainFont(const QFont &base)
{
    QFont f = base;
    // A font set in pixels reports a point size of -1, so 9 points is used as the base. A 10-point
    // base gives 11 points here and 9 points in detailFont.
    f.setPointSizeF((base.pointSizeF() > 0 ? base.pointSizeF() : 9) * 1.1);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont detailFont(const QFont &base)
{
    QFont f = base;
    f.setPointSizeF((base.pointSizeF() > 0 ? base.pointSizeF() : 9) * 0.9);
    return f;
}

} // namespace

KundenToolsListDelegate::KundenToolsListDelegate(int detailLines, QObject *parent)
    : QStyledItemDelegate(parent), m_detailLines(detailLines)
{
}

QStringList KundenToolsListDelegate::detailLinesOf(const QString &detail, int maxLines)
{
    QStringList address;
    QStringList counts;
    for (const QString &line : detail.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        (line.startsWith(QLatin1String("  ")) ? counts : address) << t;
    }
    QStringList out;
    if (!address.isEmpty())
        out << address.join(QStringLiteral(", "));
    if (!counts.isEmpty())
        out << counts.join(QStringLiteral("   ·   "));
    // Extra lines are folded into the line before them. With maxLines 1, the lines "A, B" and "3
    // offen" become "A, B   ·   3 offen". With maxLines 0, the loop stops at one line and mid
    // returns an empty list.
    while (out.size() > maxLines && out.size() > 1)
        out[out.size() - 2] += QStringLiteral("   ·   ") + out.takeLast();
    return out.mid(0, maxLines);
}

QString KundenToolsListDelegate::amountDetail(const QString &detail)
{
    // The last " / " is used, so a unit that itself holds " / " stays whole. If the text after it
    // fails to parse, the detail is shown unchanged.
    const qsizetype cut = detail.lastIndexOf(QStringLiteral(" / "));
    if (cut < 0)
        return detail;
    bool ok = false;
    const Money amount = Money::fromText(detail.mid(cut + 3), &ok);
    if (!ok)
        return detail;
    const QString unit = detail.left(cut).trimmed();
    const QString price = QStringLiteral("CHF ") + amount.display(0);
    return unit.isEmpty() ? price : unit + QStringLiteral("   ·   ") + price;
}

void KundenToolsListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    const bool focused = opt.state & QStyle::State_HasFocus;
    painter->save();
    painter->fillRect(opt.rect, selected ? QColor(0xdc, 0xe9, 0xf7) : QColor(Qt::white));
    if (selected)
        painter->fillRect(QRect(opt.rect.left(), opt.rect.top(), 4, opt.rect.height()), QColor(0x2f, 0x6f, 0xb3));
    painter->setPen(QColor(0xe8, 0xed, 0xf2));
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());

    const QRect r = opt.rect.adjusted(padX, padY, -padX, -padY);
    const QFont big = mainFont(opt.font);
    const QFontMetrics bigMetrics(big);
    painter->setFont(big);
    painter->setPen(QColor(0x1f, 0x2d, 0x3d));
    painter->drawText(QRect(r.left(), r.top(), r.width(), bigMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      bigMetrics.elidedText(opt.text, Qt::ElideRight, r.width()));
    const QFont small = detailFont(opt.font);
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    painter->setPen(QColor(0x6b, 0x78, 0x86));
    // The 2-pixel gap here must match the + 2 in sizeHint, or the last detail line is clipped.
    int y = r.top() + bigMetrics.height() + 2;
    QString detail = index.data(FkListModel::DetailRole).toString();
    if (m_amountDetail)
        detail = amountDetail(detail);
    for (const QString &line : detailLinesOf(detail, m_detailLines)) {
        painter->drawText(QRect(r.left(), y, r.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(line, Qt::ElideRight, r.width()));
        y += smallMetrics.height();
    }
    if (focused) {
        painter->setPen(QPen(QColor(0x2f, 0x6f, 0xb3), 1, Qt::DotLine));
        painter->drawRect(opt.rect.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

QSize KundenToolsListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // One height for every row: the list keeps uniform sizes for long lists.
    const int h = QFontMetrics(mainFont(option.font)).height() + 2 +
                  m_detailLines * QFontMetrics(detailFont(option.font)).height() + 2 * padY;
    return QSize(200, h);
}
