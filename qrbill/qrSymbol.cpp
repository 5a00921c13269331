/*
 * Encodes a text with libqrencode into a square grid of modules and keeps it as one byte per
 * module, row by row. It can draw the grid two ways: as a bitmap with a white quiet zone, or as
 * vector rectangles scaled into a target rectangle. Both drawings end by painting the Swiss cross
 * over the centre with paintSwissCross, sized as the same share of the symbol side. isDark guards
 * every read, so a position outside the grid simply counts as light.
 */
#include "qrbill/qrSymbol.h"

#include "core/appError.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <cerrno>
#include <memory>

namespace {

// Side of the cross relative to the symbol: 7 mm on 46 mm.
constexpr qreal kCrossShare = 7.0 / 46.0;

} // namespace

QrSymbol::QrSymbol(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A null result alone does not say why encoding failed, so errno is cleared first; only an
    // ERANGE set by this call means the text is too long for any QR version.
    errno = 0;
    // Version 0 lets libqrencode choose the smallest version that holds the bytes; the unique_ptr
    // frees the result with QRcode_free on every path, including both throws below.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code) {
        if (errno == ERANGE)
            throw AppError(QStringLiteral("Der Zahlteil enthält zu viel Text für einen QR-Code "
                                          "(%1 Bytes). Bitte kürzen Sie Adressen und Mitteilung.")
                               .arg(bytes.size()));
        throw AppError(QStringLiteral("Der QR-Code konnte nicht erzeugt werden."));
    }
    // Of each libqrencode byte only bit 0 is kept; the other bits are dropped because drawing
    // needs nothing else.
    m_size = code->width;
    m_modules.resize(qsizetype(m_size) * m_size);
    for (int i = 0; i < m_size * m_size; ++i)
        m_modules[i] = char(code->data[i] & 1); // bit 0: dark module
}

bool QrSymbol::isDark(int row, int column) const
{
    // Reads outside the grid give light instead of failing, so callers may probe past the edges
    // without their own bounds checks.
    if (row < 0 || column < 0 || row >= m_size || column >= m_size)
        return false;
    return m_modules.at(qsizetype(row) * m_size + column) != 0;
}

QImage QrSymbol::toImage(int modulePixels, int quietZoneModules) const
{
    modulePixels = qMax(1, modulePixels);
    quietZoneModules = qMax(0, quietZoneModules);
    // Example: 25 modules at 4 pixels with a 4-module quiet zone give (25 + 8) * 4 = 132 pixels
    // per side.
    const int side = (m_size + 2 * quietZoneModules) * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);

    QPainter painter(&image);
    const int offset = quietZoneModules * modulePixels;
    for (int r = 0; r < m_size; ++r) {
        for (int c = 0; c < m_size; ++c) {
            if (isDark(r, c))
                painter.fillRect(offset + c * modulePixels, offset + r * modulePixels, modulePixels,
                                 modulePixels, Qt::black);
        }
    }
    const qreal symbolSide = qreal(m_size) * modulePixels;
    // Side and start are rounded to whole pixels so the cross sits on pixel borders; a 100-pixel
    // symbol gets qRound(15.2) = 15 pixels.
    const qreal crossSide = qRound(symbolSide * kCrossShare);
    const qreal start = qRound(offset + (symbolSide - crossSide) / 2.0);
    // Antialiasing only affects the cross, whose inner frame and bars fall on fractional
    // positions; the modules are already painted.
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintSwissCross(painter, QRectF(start, start, crossSide, crossSide));
    return image;
}

void QrSymbol::paint(QPainter &painter, const QRectF &target) const
{
    // With no modules there is nothing to draw, and the module width below would divide by zero.
    if (m_size == 0)
        return;
    // Only the target width sets the module side, so the symbol is drawn square with the target's
    // width.
    const qreal module = target.width() / m_size;
    // One rectangle per run of dark modules in a row, all in one path: a small PDF and no
    // seams between neighbouring modules.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int r = 0; r < m_size; ++r) {
        int c = 0;
        while (c < m_size) {
            if (!isDark(r, c)) {
                ++c;
                continue;
            }
            const int runStart = c;
            while (c < m_size && isDark(r, c))
                ++c;
            path.addRect(QRectF(target.left() + runStart * module, target.top() + r * module,
                                (c - runStart) * module, module));
        }
    }
    // save and restore leave the caller's pen and other painter state as they were.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillPath(path, Qt::black);
    // Unlike toImage the side is not rounded: in vector output it stays exactly 7/46 of the
    // target, 7 mm on 46 mm.
    const qreal crossSide = target.width() * kCrossShare;
    paintSwissCross(painter, QRectF(target.center().x() - crossSide / 2, target.center().y() - crossSide / 2,
                                    crossSide, crossSide));
    painter.restore();
}

void QrSymbol::paintSwissCross(QPainter &painter, const QRectF &cross)
{
    // Proportions of the published graphic (a square of 19.8 units).
    const qreal u = cross.width() / 19.8;
    // Example: a 7 mm cross gives u ≈ 0.354 mm, a white frame of about 0.25 mm and bars of about
    // 1.17 by 3.89 mm.
    const QPointF c = cross.center();
    painter.save();
    painter.setPen(Qt::NoPen);
    // The white square is painted first so the cross covers whatever modules lie beneath it.
    painter.fillRect(cross, Qt::white);
    // The black square is inset by 0.7 units on every side, leaving that white frame; the two
    // white bars crossed at the centre then form the cross.
    painter.fillRect(cross.adjusted(0.7 * u, 0.7 * u, -0.7 * u, -0.7 * u), Qt::black);
    const qreal barWidth = 3.3 * u;
    const qreal barLength = 11.0 * u;
    painter.fillRect(QRectF(c.x() - barWidth / 2, c.y() - barLength / 2, barWidth, barLength), Qt::white);
    painter.fillRect(QRectF(c.x() - barLength / 2, c.y() - barWidth / 2, barLength, barWidth), Qt::white);
    painter.restore();
}
