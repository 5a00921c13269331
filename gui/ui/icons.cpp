/*
 * Draws every icon of the program in code on a 32 by 32 grid instead of loading image files. Three
 * lists of painter functions hold the pictures: general icons, tab icons and menu icons. They are
 * built from shared shape helpers and one palette. render scales a picture to the requested size
 * and caches the pixmap by list, index and size. The QIcon forms wrap an index in
 * PaintedIconEngine, which renders only at the size a widget asks for, capped at 64, and lets the
 * style derive the disabled or active look.
 */
#include "gui/ui/icons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <QStyle>
#include <QStyleOption>

#include <functional>

namespace {

// A small, calm palette shared by all pictures.
const QColor ink(0x33, 0x3d, 0x4a);
const QColor blue(0x2f, 0x6f, 0xb3);
const QColor lightBlue(0xd6, 0xe6, 0xf7);
const QColor green(0x2e, 0x9e, 0x5b);
const QColor red(0xd2, 0x4b, 0x3e);
const QColor orange(0xe8, 0x8f, 0x2a);
const QColor paper(0xfb, 0xfb, 0xf8);
const QColor brown(0xb0, 0x7d, 0x48);
const QColor grey(0x8a, 0x94, 0xa0);

using Painter = std::function<void(QPainter &)>;

// Round caps and joins keep the short strokes of the small pictures soft. The width is in grid
// units and scales with the picture, so 2.2 becomes 1.1 pixels at size 16.
QPen pen(const QColor &c, qreal w = 2.2)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The flap runs from the top corners, 1 unit inside, down to the centre at 58% of the height; for
// the 16-high envelope at top 8 that is y 17.28.
void envelope(QPainter &p, const QRectF &r)
{
    p.setPen(pen(ink, 1.8));
    p.setBrush(paper);
    p.drawRoundedRect(r, 2, 2);
    QPainterPath flap;
    flap.moveTo(r.left() + 1, r.top() + 1);
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.58);
    flap.lineTo(r.right() - 1, r.top() + 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(blue, 1.8));
    p.drawPath(flap);
}

// The side path runs down the left edge, along the lower half of the bottom rim (arcTo from 180
// degrees sweeping 180), then up the right edge, and the lighter top ellipse is drawn over it.
// drawArc takes angles in sixteenths of a degree; the two calls trace lower half-ellipses at 10
// and 16 as the bands of the drum.
void cylinder(QPainter &p, const QColor &body)
{
    const QRectF top(7, 4, 18, 6);
    p.setPen(pen(ink, 1.6));
    p.setBrush(body);
    QPainterPath side;
    side.moveTo(7, 7);
    side.lineTo(7, 25);
    side.arcTo(QRectF(7, 22, 18, 6), 180, 180);
    side.lineTo(25, 7);
    p.drawPath(side);
    p.setBrush(body.lighter(140));
    p.drawEllipse(top);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(7, 10, 18, 6), 180 * 16, 180 * 16);
    p.drawArc(QRectF(7, 16, 18, 6), 180 * 16, 180 * 16);
}

void eye(QPainter &p)
{
    // Two quadratic curves through the control points (16, 4) and (16, 28) form the lid between
    // the corners at x 3 and 29. The curves' extremes lie half-way to the control points, at y 10
    // and 22. Iris and pupil share the centre (16, 16).
    QPainterPath lid;
    lid.moveTo(3, 16);
    lid.quadTo(16, 4, 29, 16);
    lid.quadTo(16, 28, 3, 16);
    p.setPen(pen(ink, 1.8));
    p.setBrush(paper);
    p.drawPath(lid);
    p.setBrush(blue);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.setBrush(ink);
    p.drawEllipse(QPointF(16, 16), 2.2, 2.2);
}

void gear(QPainter &p, const QPointF &c, qreal outer, int teeth, const QColor &col)
{
    // Walks around the centre in teeth * 4 steps. Within each group of four, points 1 and 2 lie on
    // the outer radius and points 0 and 3 on the inner one, so each tooth is a flat top between
    // two slopes. For 8 teeth and outer 9.5 that is 32 steps of 11.25 degrees with an inner radius
    // of 7.03. The last step lands on the start angle and closes the outline.
    QPainterPath path;
    const qreal inner = outer * 0.74;
    const int steps = teeth * 4;
    for (int i = 0; i <= steps; ++i) {
        const qreal a = 2 * M_PI * i / steps;
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    // Under the odd-even rule this circle of radius 0.32 * outer (3.04 for outer 9.5) is cut out
    // as the hub hole instead of being filled.
    path.addEllipse(c, outer * 0.32, outer * 0.32);
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(ink, 1.2));
    p.setBrush(col);
    p.drawPath(path);
}

void turnArrow(QPainter &p, bool right)
{
    p.save();
    // The left arrow is the right one mirrored about x = 16. Translating by 32 and then scaling x
    // by -1 maps x to 32 - x, so the tip at (29, 9) lands at (3, 9). save and restore keep the
    // mirroring from reaching later drawing.
    if (!right) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    p.setPen(pen(blue, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(7, 26);
    arc.lineTo(7, 17);
    arc.quadTo(7, 9, 16, 9);
    arc.lineTo(22, 9);
    p.drawPath(arc);
    p.setBrush(blue);
    p.setPen(pen(blue, 1.5));
    p.drawPolygon(QPolygonF({QPointF(21, 3), QPointF(29, 9), QPointF(21, 15)}));
    p.restore();
}

void person(QPainter &p, const QPointF &at, qreal s, const QColor &col)
{
    // All sizes scale with s around the point at. The head has radius 4.2 * s and is centred 6 * s
    // above the point; the shoulders reach 8 * s to each side and 9 * s below. For the tab's s =
    // 1.3 at (16, 17), the head sits at y 9.2 with radius 5.46 and the body ends at y 28.7.
    p.setPen(pen(ink, 1.4));
    p.setBrush(col);
    p.drawEllipse(QPointF(at.x(), at.y() - 6 * s), 4.2 * s, 4.2 * s);
    QPainterPath body;
    body.moveTo(at.x() - 8 * s, at.y() + 9 * s);
    body.quadTo(at.x() - 8 * s, at.y() - 1 * s, at.x(), at.y() - 1 * s);
    body.quadTo(at.x() + 8 * s, at.y() - 1 * s, at.x() + 8 * s, at.y() + 9 * s);
    body.closeSubpath();
    p.drawPath(body);
}

void document(QPainter &p, const QRectF &r, const QColor &lines)
{
    p.setPen(pen(ink, 1.6));
    p.setBrush(paper);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(pen(lines, 1.6));
    // Draws lines every 4 units, starting 5 below the top and stopping before bottom - 3, inset
    // 3.5 at each side. The rect (5, 4, 15, 19) gets lines at y 9, 13 and 17.
    for (qreal y = r.top() + 5; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3.5, y), QPointF(r.right() - 3.5, y));
}

void bank(QPainter &p)
{
    p.setPen(pen(ink, 1.6));
    p.setBrush(lightBlue);
    p.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(16, 4), QPointF(28, 11)}));
    p.setBrush(blue);
    // Each column is 2.4 wide and starts 1 left of its x, so its centre lies 0.2 right of that x.
    for (qreal x : {7.0, 13.0, 19.0, 25.0 - 0.0})
        p.drawRect(QRectF(x - 1, 13, 2.4, 10));
    p.setBrush(lightBlue);
    p.drawRect(QRectF(4, 24, 24, 3));
}

const QVector<Painter> &iconPainters()
{
    // The position in this list is the index that fkIcon and fkPixmap take, and fkIconName's name
    // table follows the same order.
    static const QVector<Painter> list = {
        // 0 check
        [](QPainter &p) {
            p.setPen(pen(green, 4));
            p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
        },
        // 1 multiply
        [](QPainter &p) {
            p.setPen(pen(red, 4));
            p.drawLine(QPointF(8, 8), QPointF(24, 24));
            p.drawLine(QPointF(24, 8), QPointF(8, 24));
        },
        // 2 question
        [](QPainter &p) {
            p.setPen(pen(blue, 2));
            p.setBrush(lightBlue);
            p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
            p.setPen(pen(blue, 3));
            p.setBrush(Qt::NoBrush);
            QPainterPath q;
            q.moveTo(11.5, 12.5);
            q.cubicTo(11.5, 7, 20.5, 7, 20.5, 12);
            q.cubicTo(20.5, 15.5, 16, 15.5, 16, 19.5);
            p.drawPath(q);
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawEllipse(QPointF(16, 24), 1.8, 1.8);
        },
        // 3 edit (pencil)
        [](QPainter &p) {
            p.save();
            p.translate(16, 16);
            p.rotate(-45);
            p.setPen(pen(ink, 1.5));
            p.setBrush(orange);
            p.drawRect(QRectF(-9, -3.5, 16, 7));
            p.setBrush(red.lighter(130));
            p.drawRect(QRectF(-13, -3.5, 4, 7));
            p.setBrush(paper);
            p.drawPolygon(QPolygonF({QPointF(7, -3.5), QPointF(13, 0), QPointF(7, 3.5)}));
            p.restore();
            p.setPen(pen(ink, 1.5));
            p.drawLine(QPointF(4, 28), QPointF(14, 28));
        },
        // 4 email
        [](QPainter &p) { envelope(p, QRectF(4, 8, 24, 16)); },
        // 5 floppy disk
        [](QPainter &p) {
            p.setPen(pen(ink, 1.6));
            p.setBrush(blue);
            QPainterPath body;
            body.moveTo(5, 5);
            body.lineTo(23, 5);
            body.lineTo(27, 9);
            body.lineTo(27, 27);
            body.lineTo(5, 27);
            body.closeSubpath();
            p.drawPath(body);
            p.setBrush(paper);
            p.drawRect(QRectF(9, 5, 12, 8));
            p.drawRect(QRectF(9, 17, 14, 10));
            p.setBrush(ink);
            p.drawRect(QRectF(16, 7, 3, 4));
        },
        // 6 add
        [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(green);
            p.drawEllipse(QPointF(16, 16), 13, 13);
            p.setPen(pen(Qt::white, 3.5));
            p.drawLine(QPointF(16, 9), QPointF(16, 23));
            p.drawLine(QPointF(9, 16), QPointF(23, 16));
        },
        // 7 recycle bin
        [](QPainter &p) {
            p.setPen(pen(ink, 1.6));
            p.setBrush(grey.lighter(140));
            p.drawPolygon(QPolygonF({QPointF(8, 9), QPointF(24, 9), QPointF(22, 28), QPointF(10, 28)}));
            p.drawLine(QPointF(5, 8), QPointF(27, 8));
            p.drawLine(QPointF(13, 8), QPointF(14, 4));
            p.drawLine(QPointF(14, 4), QPointF(18, 4));
            p.drawLine(QPointF(18, 4), QPointF(19, 8));
            for (qreal x : {13.0, 16.0, 19.0})
                p.drawLine(QPointF(x, 12), QPointF(x, 25));
        },
        // 8 speedometer
        [](QPainter &p) {
            p.setPen(pen(ink, 2));
            p.setBrush(lightBlue);
            QPainterPath dial;
            dial.moveTo(4, 23);
            // arcTo starts at 180 degrees, the left point, and sweeps -180 clockwise over the top;
            // closing the path gives the upper half of the dial with its base line.
            dial.arcTo(QRectF(4, 7, 24, 24), 180, -180);
            dial.closeSubpath();
            p.drawPath(dial);
            p.setPen(pen(red, 2.6));
            p.drawLine(QPointF(16, 21), QPointF(23, 12));
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(16, 21), 2.2, 2.2);
        },
        // 9 left arrow
        [](QPainter &p) {
            p.setPen(pen(blue, 3.5));
            p.drawLine(QPointF(7, 16), QPointF(26, 16));
            p.drawPolyline(QPolygonF({QPointF(15, 7), QPointF(6, 16), QPointF(15, 25)}));
        },
        // 10 show password: the eye with the hidden text beneath it
        [](QPainter &p) {
            // Moves the eye's centre from (16, 16) to (16, 12), clear of the dots at y 26.
            p.save();
            p.translate(0, -4);
            eye(p);
            p.restore();
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            for (qreal x : {9.0, 16.0, 23.0})
                p.drawEllipse(QPointF(x, 26), 2.2, 2.2);
        },
        // 11 eye
        [](QPainter &p) { eye(p); },
        // 12 copy
        [](QPainter &p) {
            document(p, QRectF(5, 4, 15, 19), grey);
            document(p, QRectF(12, 10, 15, 19), blue);
        },
        // 13 database
        [](QPainter &p) { cylinder(p, blue); },
        // 14 archive (local storage box)
        [](QPainter &p) {
            p.setPen(pen(ink, 1.6));
            p.setBrush(brown.lighter(120));
            p.drawRect(QRectF(6, 12, 20, 15));
            p.setBrush(brown);
            p.drawRect(QRectF(4, 6, 24, 6));
            p.setPen(pen(ink, 2));
            p.drawLine(QPointF(13, 17), QPointF(19, 17));
        },
        // 15 pair of gears
        [](QPainter &p) {
            gear(p, QPointF(12, 13), 9.5, 8, grey.lighter(125));
            gear(p, QPointF(23, 23), 7, 7, blue.lighter(130));
        },
        // 16 turn right
        [](QPainter &p) { turnArrow(p, true); },
        // 17 turn left
        [](QPainter &p) { turnArrow(p, false); },
    };
    return list;
}

const QVector<Painter> &tabPainters()
{
    // These are the indexes of fkTabIcon and fkTabPixmap. The bank, database and email pictures
    // reuse the helpers of the other lists.
    static const QVector<Painter> list = {
        // 0 bank
        [](QPainter &p) { bank(p); },
        // 1 database
        [](QPainter &p) { cylinder(p, blue); },
        // 2 ftp: a folder with an upward arrow
        [](QPainter &p) {
            p.setPen(pen(ink, 1.6));
            p.setBrush(orange.lighter(130));
            QPainterPath folder;
            folder.moveTo(4, 9);
            folder.lineTo(12, 9);
            folder.lineTo(14, 11);
            folder.lineTo(28, 11);
            folder.lineTo(28, 26);
            folder.lineTo(4, 26);
            folder.closeSubpath();
            p.drawPath(folder);
            p.setPen(pen(blue, 2.6));
            p.drawLine(QPointF(16, 23), QPointF(16, 14));
            p.drawPolyline(QPolygonF({QPointF(12, 17.5), QPointF(16, 13.5), QPointF(20, 17.5)}));
        },
        // 3 http: a globe
        [](QPainter &p) {
            p.setPen(pen(blue, 1.8));
            p.setBrush(lightBlue);
            p.drawEllipse(QPointF(16, 16), 12, 12);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(16, 16), 5, 12);
            p.drawLine(QPointF(4, 16), QPointF(28, 16));
            p.drawLine(QPointF(6, 10), QPointF(26, 10));
            p.drawLine(QPointF(6, 22), QPointF(26, 22));
        },
        // 4 user
        [](QPainter &p) { person(p, QPointF(16, 17), 1.3, lightBlue); },
        // 5 email
        [](QPainter &p) { envelope(p, QRectF(4, 8, 24, 16)); },
    };
    return list;
}

const QVector<Painter> &menuPainters()
{
    // fkMenuIcon and fkMenuPixmap take the menu button's tag, which starts at 1, and subtract 1,
    // so the entry commented 1 sits at index 0.
    static const QVector<Painter> list = {
        // 1 book on an order: a clipboard with a clock
        [](QPainter &p) {
            p.setPen(pen(ink, 1.6));
            p.setBrush(brown.lighter(130));
            p.drawRoundedRect(QRectF(5, 4, 18, 25), 2, 2);
            document(p, QRectF(7.5, 7, 13, 19), blue);
            p.setBrush(grey);
            p.drawRoundedRect(QRectF(10, 2.5, 8, 4), 1, 1);
            p.setBrush(paper);
            p.setPen(pen(green, 1.8));
            p.drawEllipse(QPointF(23, 22), 7, 7);
            p.drawLine(QPointF(23, 22), QPointF(23, 17.5));
            p.drawLine(QPointF(23, 22), QPointF(26, 23.5));
        },
        // 2 orders and offers: a stack of documents
        [](QPainter &p) {
            document(p, QRectF(10, 3, 17, 21), grey);
            document(p, QRectF(5, 8, 17, 21), blue);
            p.setPen(pen(green, 2.2));
            p.drawPolyline(QPolygonF({QPointF(10, 23), QPointF(13, 26), QPointF(19, 19)}));
        },
        // 3 customers: two persons
        [](QPainter &p) {
            person(p, QPointF(20.5, 16), 1.0, lightBlue);
            person(p, QPointF(12, 19), 1.1, blue.lighter(150));
        },
        // 4 staff hours and tools: a wrench over a clock
        [](QPainter &p) {
            p.setPen(pen(ink, 1.6));
            p.setBrush(paper);
            p.drawEllipse(QPointF(13, 13), 10, 10);
            p.setPen(pen(blue, 2));
            p.drawLine(QPointF(13, 13), QPointF(13, 6.5));
            p.drawLine(QPointF(13, 13), QPointF(18, 15));
            p.save();
            p.translate(22, 22);
            // The wrench is drawn around its own origin at (22, 22), turned 45 degrees. Its jaw is
            // the head circle with the mouth rectangle subtracted as a path rather than painted
            // over, so the background shows through the gap.
            p.rotate(45);
            p.setPen(pen(ink, 1.4));
            p.setBrush(grey.lighter(120));
            p.drawRoundedRect(QRectF(-2, -3, 4, 13), 1.5, 1.5);
            QPainterPath head;
            head.addEllipse(QPointF(0, -5), 5, 5);
            QPainterPath mouth;
            mouth.addRect(QRectF(-1.8, -11, 3.6, 6));
            p.drawPath(head.subtracted(mouth));
            p.restore();
        },
        // 5 users: a person with a key
        [](QPainter &p) {
            person(p, QPointF(13, 17), 1.15, lightBlue);
            p.setPen(pen(orange.darker(120), 2.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(23, 20), 3.2, 3.2);
            p.drawLine(QPointF(23, 23.2), QPointF(23, 29));
            p.drawLine(QPointF(23, 27), QPointF(25.5, 27));
        },
        // 6 company profile: a bank building
        [](QPainter &p) { bank(p); },
        // 7 read payments: a payment slip with a check mark
        [](QPainter &p) {
            document(p, QRectF(4, 6, 20, 22), blue);
            p.setPen(pen(ink, 1.4));
            p.setBrush(orange.lighter(140));
            p.drawEllipse(QPointF(22, 11), 6, 6);
            p.setPen(pen(green, 2.4));
            p.drawPolyline(QPolygonF({QPointF(13, 21), QPointF(17, 25), QPointF(28, 14)}));
        },
        // 8 overview: a bar chart of two series on an axis
        [](QPainter &p) {
            p.setPen(pen(ink, 1.6));
            p.drawLine(QPointF(4, 4), QPointF(4, 28));
            p.drawLine(QPointF(4, 28), QPointF(29, 28));
            p.setPen(pen(ink, 1.0));
            // Each pair of bars steps 5.5 units right, and the green bar is 80% of the blue one's
            // height; the last pair's blue bar is 21 high and its green bar 16.8.
            const double hoehe[] = {10, 16, 13, 21};
            for (int i = 0; i < 4; ++i) {
                p.setBrush(blue);
                p.drawRect(QRectF(7 + i * 5.5, 28 - hoehe[i], 2.4, hoehe[i]));
                p.setBrush(green);
                p.drawRect(QRectF(9.4 + i * 5.5, 28 - hoehe[i] * 0.8, 2.4, hoehe[i] * 0.8));
            }
        },
    };
    return list;
}

QPixmap render(const QVector<Painter> &list, int index, int size, const char *cacheKind)
{
    // An index outside the list or a size of 0 or less gives a null pixmap, which the icon engine
    // passes on unchanged.
    if (index < 0 || index >= list.size() || size <= 0)
        return QPixmap();
    // Keeps each drawn picture for the rest of the run, keyed by kind, index and size. The kind
    // letter keeps equal indexes of different lists apart: general icon 1 at 24 is 'i1/24', while
    // tab icon 1 at 24 is 't1/24'.
    static QHash<QString, QPixmap> cache;
    const QString key = QLatin1String(cacheKind) + QString::number(index) + QLatin1Char('/') + QString::number(size);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling by size / 32 fits the 32-unit drawing to the pixmap, e.g. 0.75 for size 24.
        p.scale(size / 32.0, size / 32.0);
        list.at(index)(p);
    }
    cache.insert(key, pm);
    return pm;
}

// Draws a picture only at the size a widget shows it, when it is first shown: drawing
// every size of every icon up front cost the start of each window.
class PaintedIconEngine : public QIconEngine
{
public:
    PaintedIconEngine(const QVector<Painter> &list, int index, const char *cacheKind)
        : m_list(list), m_index(index), m_kind(cacheKind)
    {
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // The result is square, as large as the shorter side of the request but no larger than 64.
        // A request of 100 by 48 gives 48 by 48, and 128 by 128 gives 64 by 64.
        const int side = qMin(largest, qMin(size.width(), size.height()));
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Only the normal look is drawn, and the style derives the other looks from it. That needs
        // a QApplication, so under a plain QGuiApplication the normal picture comes back for every
        // mode.
        QPixmap pm = render(m_list, m_index, actualSize(size, mode, state).width(), m_kind);
        if (mode == QIcon::Normal || pm.isNull() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return pm;
        // Greyed out (or highlighted) by the style, as for any other icon.
        QStyleOption opt;
        opt.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, pm, &opt);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The square pixmap is centred in the rect: a 40 by 30 rect gets a 30 by 30 picture placed
        // 5 from its left and 0 from its top.
        const QPixmap pm = pixmap(rect.size(), mode, state);
        const QSize s = pm.size();
        painter->drawPixmap(QRect(rect.x() + (rect.width() - s.width()) / 2,
                                  rect.y() + (rect.height() - s.height()) / 2, s.width(), s.height()),
                            pm);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // This only reports sizes to code that asks; pixmap and paint draw at any size up to 64.
        QList<QSize> sizes;
        for (int s : {16, 24, 32, 48, 64})
            sizes.append(QSize(s, s));
        return sizes;
    }

    QString key() const override { return QStringLiteral("fkPainted"); }
    // The copy keeps the same list and index, so a detached QIcon still draws the same picture.
    QIconEngine *clone() const override { return new PaintedIconEngine(m_list, m_index, m_kind); }

private:
    // The pictures are not drawn larger than this, as before with the fixed sizes.
    static constexpr int largest = 64;
    // Held by reference: every list passed in through iconFrom is a function-local static that
    // lives until the program ends.
    const QVector<Painter> &m_list;
    int m_index;
    const char *m_kind;
};

QIcon iconFrom(const QVector<Painter> &list, int index, const char *cacheKind)
{
    // An out-of-range index gives a null QIcon instead of an engine; the QIcon takes ownership of
    // the engine it is given.
    if (index < 0 || index >= list.size())
        return QIcon();
    return QIcon(new PaintedIconEngine(list, index, cacheKind));
}

} // namespace

QPixmap fkPixmap(int index, int size)
{
    return render(iconPainters(), index, size, "i");
}

QIcon fkIcon(int index)
{
    return iconFrom(iconPainters(), index, "i");
}

QString fkIconName(int index)
{
    static const char *const names[] = {"check32",       "multiply32",   "question32",      "edit32",
                                        "email32",       "floppy-disk32", "add32",          "recycle-bin32",
                                        "kmh32",         "left-arrow32", "passwort-anzeigen32", "auge32",
                                        "copy(1)32",     "database32",   "archive32",       "pair-of-gears32",
                                        "turn-right32",  "turn-left32"};
    // An index below 0, or from fkIconCount on, gives an empty string.
    if (index < 0 || index >= fkIconCount)
        return QString();
    return QString::fromLatin1(names[index]);
}

QPixmap fkTabPixmap(int index, int size)
{
    return render(tabPainters(), index, size, "t");
}

QIcon fkTabIcon(int index)
{
    return iconFrom(tabPainters(), index, "t");
}

QPixmap fkMenuPixmap(int tag, int size)
{
    // Tag 1 draws index 0. A tag of 0 or less, or one past the list, yields a null pixmap through
    // render's range check.
    return render(menuPainters(), tag - 1, size, "m");
}

QIcon fkMenuIcon(int tag)
{
    return iconFrom(menuPainters(), tag - 1, "m");
}
