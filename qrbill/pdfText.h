#pragma once

#include <QFont>
#include <QString>

class QPainter;

// Text on a painter that works in a page unit (millimetres for the payment part, points
// for the invoice page). Fonts are laid out at the device's own resolution and scaled
// down locally, so point sizes come out right on any device and glyph positions stay
// precise (no hinting at tiny font sizes). Shared by the payment part and the invoice
// page so both print the same sans-serif text.
class PdfText
{
public:
    // unitsPerInch: 25.4 for millimetres, 72 for points.
    PdfText(QPainter &painter, qreal unitsPerInch);

    static QFont font(qreal pt, bool bold, bool italic = false);

    qreal width(const QString &text, const QFont &f) const;
    QString elided(const QString &text, const QFont &f, qreal maxWidth) const;

    // One line in black with its top at (x, top).
    void text(qreal x, qreal top, const QString &text, const QFont &f);
    void textRight(qreal right, qreal top, const QString &text, const QFont &f);

protected:
    QPainter &m_painter;
    qreal m_unit; // page units per device pixel
};
