// Renders the program's SVG icon into PNG files of the sizes the icon theme wants.
// Reads only the few SVG elements the icon uses and stops on anything else, so that a
// changed icon cannot be rendered wrongly without notice.
#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Attributes = QHash<QString, QString>;

// Prints the message to stderr and ends the process with status 1, so nothing after a failure
// runs.
[[noreturn]] void fail(const QString &text)
{
    std::fprintf(stderr, "iconRender: %s\n", qPrintable(text));
    std::exit(1);
}

qreal number(const Attributes &a, const char *name, qreal fallback = 0)
{
    const QString v = a.value(QString::fromLatin1(name));
    if (v.isEmpty()) return fallback;
    bool ok = false;
    const qreal n = v.toDouble(&ok);
    if (!ok) fail(QStringLiteral("%1=\"%2\" is no number").arg(QLatin1String(name), v));
    return n;
}

QPainterPath pathData(const QString &d)
{
    // Absolute M, H, V, L and Z are all the icon needs.
    QPainterPath path;
    // Commas become spaces, so "M1,2" and "M 1 2" split alike; a token may carry its first number
    // glued to the letter, as in "M1".
    const QStringList tokens =
        QString(d).replace(QLatin1Char(','), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QPointF at;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString t = tokens.at(i);
        const QChar cmd = t.at(0);
        const QString rest = t.mid(1);
        // Takes the number glued to the command letter if there is one, else the next token;
        // reading past the last token yields an empty string, which fails.
        auto next = [&](const QString &first) {
            const QString v = first.isEmpty() ? tokens.value(++i) : first;
            bool ok = false;
            const qreal n = v.toDouble(&ok);
            if (!ok) fail(QStringLiteral("path \"%1\": unreadable number \"%2\"").arg(d, v));
            return n;
        };
        if (cmd == QLatin1Char('M') || cmd == QLatin1Char('L')) {
            // x is read in its own statement because each call may advance i, so x must be read
            // before y.
            const qreal x = next(rest);
            at = QPointF(x, next(QString()));
            cmd == QLatin1Char('M') ? path.moveTo(at) : path.lineTo(at);
        } else if (cmd == QLatin1Char('H')) {
            // H and V change only one coordinate, so at keeps the current point between commands.
            at.setX(next(rest));
            path.lineTo(at);
        } else if (cmd == QLatin1Char('V')) {
            at.setY(next(rest));
            path.lineTo(at);
        } else if (cmd == QLatin1Char('Z')) {
            path.closeSubpath();
        } else {
            // Lower-case relative commands and curves also end here.
            fail(QStringLiteral("path command \"%1\" is not supported").arg(t));
        }
    }
    return path;
}

void applyStyle(QPainter &p, const Attributes &a)
{
    const QString fill = a.value(QStringLiteral("fill"));
    // An absent fill, like "none", leaves the shape unfilled.
    p.setBrush(fill.isEmpty() || fill == QLatin1String("none") ? QBrush(Qt::NoBrush) : QBrush(QColor(fill)));
    const QString stroke = a.value(QStringLiteral("stroke"));
    if (stroke.isEmpty() || stroke == QLatin1String("none")) {
        p.setPen(Qt::NoPen);
        return;
    }
    const qreal width = number(a, "stroke-width", 1);
    QPen pen(QColor(stroke), width);
    pen.setCapStyle(a.value(QStringLiteral("stroke-linecap")) == QLatin1String("round") ? Qt::RoundCap
                                                                                        : Qt::FlatCap);
    pen.setJoinStyle(a.value(QStringLiteral("stroke-linejoin")) == QLatin1String("round") ? Qt::RoundJoin
                                                                                          : Qt::MiterJoin);
    const QString dash = a.value(QStringLiteral("stroke-dasharray"));
    if (!dash.isEmpty()) {
        QVector<qreal> pattern;
        for (const QString &v : dash.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            pattern << v.toDouble() / width; // Qt counts dashes in pen widths
        pen.setDashPattern(pattern);
    }
    p.setPen(pen);
}

void render(const QByteArray &svg, int size, const QString &out)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A stack of attributes inherited from the enclosing <g> elements; its empty bottom entry
    // serves elements outside any group.
    std::vector<Attributes> inherited{{}};
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        // Popping on the closing tag stops a group's attributes from reaching later siblings.
        if (xml.isEndElement() && xml.name() == QLatin1String("g")) inherited.pop_back();
        if (!xml.isStartElement()) continue;
        // Each element starts from the innermost group's attributes and overrides them with its
        // own.
        Attributes a = inherited.back();
        for (const QXmlStreamAttribute &x : xml.attributes())
            a.insert(x.name().toString(), x.value().toString());
        const QString name = xml.name().toString();
        if (name == QLatin1String("svg")) {
            const QStringList box =
                a.value(QStringLiteral("viewBox")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (box.size() != 4) fail(QStringLiteral("the icon needs a viewBox"));
            // Maps the viewBox onto the image: viewBox "0 0 48 48" at size 96 scales by 2; the
            // translate then works in viewBox units.
            p.scale(size / box.at(2).toDouble(), size / box.at(3).toDouble());
            p.translate(-box.at(0).toDouble(), -box.at(1).toDouble());
            continue;
        }
        if (name == QLatin1String("g")) {
            inherited.push_back(a);
            continue;
        }
        // The pen and brush are set afresh for each drawn element, from its own and its inherited
        // attributes.
        applyStyle(p, a);
        if (name == QLatin1String("rect")) {
            const QRectF r(number(a, "x"), number(a, "y"), number(a, "width"), number(a, "height"));
            const qreal rx = number(a, "rx");
            // ry defaults to rx, so rx alone rounds both ways; with both at 0 the rectangle has
            // square corners.
            p.drawRoundedRect(r, rx, number(a, "ry", rx));
        } else if (name == QLatin1String("line")) {
            p.drawLine(QPointF(number(a, "x1"), number(a, "y1")), QPointF(number(a, "x2"), number(a, "y2")));
        } else if (name == QLatin1String("path")) {
            p.drawPath(pathData(a.value(QStringLiteral("d"))));
        } else {
            fail(QStringLiteral("element <%1> is not supported").arg(name));
        }
    }
    // An XML error also makes atEnd() true, so it is checked only after the loop.
    if (xml.hasError()) fail(xml.errorString());
    p.end();
    if (!image.save(out, "PNG")) fail(QStringLiteral("cannot write %1").arg(out));
}

} // namespace

// iconRender ICON.svg SIZE OUT.png [SIZE OUT.png ...]
int main(int argc, char *argv[])
{
    // Needs the SVG path plus at least one SIZE and OUT pair, so argc must be even and at least 4.
    if (argc < 4 || argc % 2 != 0)
        fail(QStringLiteral("usage: iconRender ICON.svg SIZE OUT.png [SIZE OUT.png ...]"));
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1").arg(in.fileName()));
    const QByteArray svg = in.readAll();
    // The SVG is read once and rendered again for each SIZE and OUT pair, in the order given.
    for (int i = 2; i + 1 < argc; i += 2)
        render(svg, QByteArray(argv[i]).toInt(), QString::fromLocal8Bit(argv[i + 1]));
    return 0;
}
