/*
 * Implements PdfText: text is measured with the painter's device metrics in device pixels and
 * converted to page units by m_unit, and it is drawn under a local scale, so glyphs are laid out
 * at full device resolution.
 */
#include "qrbill/pdfText.h"

#include "core/textUtils.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

PdfText::PdfText(QPainter &painter, qreal unitsPerInch)
    : m_painter(painter), m_unit(unitsPerInch / qMax(1, painter.device()->logicalDpiY()))
{
}

QFont PdfText::font(qreal pt, bool bold, bool italic)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pt);
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(true);
    return f;
}

qreal PdfText::width(const QString &text, const QFont &f) const
{
    return QFontMetricsF(f, m_painter.device()).horizontalAdvance(printableText(text)) * m_unit;
}

QString PdfText::elided(const QString &text, const QFont &f, qreal maxWidth) const
{
    return QFontMetricsF(f, m_painter.device()).elidedText(printableText(text), Qt::ElideRight, maxWidth / m_unit);
}

void PdfText::text(qreal x, qreal top, const QString &text, const QFont &f)
{
    const QFontMetricsF fm(f, m_painter.device());
    m_painter.save();
    m_painter.translate(x, top);
    // After this scale, the font's device-pixel metrics map onto page units.
    m_painter.scale(m_unit, m_unit);
    m_painter.setFont(f);
    m_painter.setPen(Qt::black);
    // The baseline is placed at the ascent, so (x, top) is the top of the line.
    m_painter.drawText(QPointF(0, fm.ascent()), printableText(text));
    m_painter.restore();
}

void PdfText::textRight(qreal right, qreal top, const QString &t, const QFont &f)
{
    text(right - width(t, f), top, t, f);
}
