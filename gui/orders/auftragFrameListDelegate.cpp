/*
 * Paints each row of the order lists in two lines beside a right-aligned column, and gives the row
 * height those two lines need. zeilen splits a model text into its non-blank lines. paint reads
 * the model's display text and FkListModel::DetailRole. It lets the style draw the row's
 * background, selection and focus without text, then draws the texts itself. sizeHint reserves one
 * bold line and one normal line plus the margins, matching what paint draws.
 */
#include "gui/orders/auftragFrameListDelegate.h"

#include "gui/ui/fkListModel.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kRand = 8;

// Turns Unicode line separators into '\n', splits, trims each line and drops blank ones, e.g.
// "Auftrag A" + U+2028 + "  " + U+2028 + " Kunde B" gives ["Auftrag A", "Kunde B"].
QStringList zeilen(const QString &text)
{
    QStringList out;
    QString t = text;
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    for (const QString &z : t.split(QLatin1Char('\n')))
        if (!z.trimmed().isEmpty())
            out << z.trimmed();
    return out;
}

} // namespace

AuftragFrameListDelegate::AuftragFrameListDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void AuftragFrameListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList main = zeilen(index.data(Qt::DisplayRole).toString());
    const QStringList detail = zeilen(index.data(FkListModel::DetailRole).toString());
    // The text is cleared before the style draws, so only the lines painted below appear, not the
    // raw multi-line string.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const QColor text = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor leise = selected ? text : QColor(0x5f, 0x67, 0x70);
    const QRect r = opt.rect.adjusted(kRand, kRand / 2, -kRand, -kRand / 2);
    QFont bold = opt.font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics metrics(opt.font);

    // Right column: the state and the amount (the last detail line).
    const QString zustand = detail.value(0);
    // The amount exists only with two or more detail lines; a single detail line is the state
    // alone, and the amount stays empty.
    const QString betrag = detail.size() > 1 ? detail.last() : QString();
    // The right column is as wide as the wider of state and bold amount plus a gap; the left part
    // takes the rest less another gap. E.g. a 400 px row gives r 384 px wide; with rechts 90,
    // links is 384 - 90 - 8 = 286 px.
    const int rechts = qMax(metrics.horizontalAdvance(zustand), boldMetrics.horizontalAdvance(betrag)) + kRand;
    const QRect links(r.left(), r.top(), r.width() - rechts - kRand, r.height());
    const QRect spalte(r.right() - rechts, r.top(), rechts, r.height());

    painter->save();
    painter->setPen(text);
    painter->setFont(bold);
    painter->drawText(QRect(links.left(), links.top(), links.width(), boldMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, boldMetrics.elidedText(main.value(0), Qt::ElideRight, links.width()));
    // The amount sits on the second line, under the state, in the same bold font as the order
    // name.
    painter->drawText(QRect(spalte.left(), spalte.top() + metrics.height(), spalte.width(), boldMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, betrag);
    painter->setFont(opt.font);
    painter->setPen(leise);
    // Lines after the first of the display text are joined with ", " on one line and elided to the
    // left width.
    painter->drawText(QRect(links.left(), links.top() + boldMetrics.height(), links.width(), metrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(main.mid(1).join(QStringLiteral(", ")),
                                                                             Qt::ElideRight, links.width()));
    painter->drawText(QRect(spalte.left(), spalte.top(), spalte.width(), metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                      zustand);
    // The separator line is left out on selected rows, where the highlight already marks the row.
    if (!selected) {
        painter->setPen(opt.palette.color(QPalette::Midlight));
        painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    }
    painter->restore();
}

QSize AuftragFrameListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QFont bold = option.font;
    bold.setBold(true);
    // Only the fonts set the size; the index is ignored, so every row has the same height and a
    // 30-average-character width hint.
    const int h = QFontMetrics(bold).height() + QFontMetrics(option.font).height() + 2 * kRand;
    return QSize(QFontMetrics(option.font).averageCharWidth() * 30, h);
}
