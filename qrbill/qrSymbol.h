#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The QR code symbol of the payment part: byte mode with the UTF-8 bytes of the text,
// error-correction level M, smallest version that holds the text.
class QrSymbol
{
public:
    // Throws AppError when the text does not fit into a QR code.
    explicit QrSymbol(const QString &text);

    // Modules per side, without quiet zone.
    int size() const { return m_size; }
    bool isDark(int row, int column) const;

    // Bitmap of the symbol with the Swiss cross in its centre: modulePixels per module and a
    // light quiet zone of quietZoneModules on every side.
    QImage toImage(int modulePixels, int quietZoneModules = 4) const;

    // Draws the symbol (without quiet zone) as vector shapes into target, in the painter's
    // units (millimetres on the payment part: 46 x 46), with the Swiss cross (7 x 7 of 46).
    void paint(QPainter &painter, const QRectF &target) const;

    // The Swiss cross of the QR-bill in the square cross: white frame, black square, white cross.
    static void paintSwissCross(QPainter &painter, const QRectF &cross);

private:
    int m_size = 0;
    QByteArray m_modules; // row by row, 1 = dark
};
