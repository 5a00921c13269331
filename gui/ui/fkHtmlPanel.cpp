/*
 * Turns record HTML with <a feld=...> anchors into a QTextBrowser whose links emit feldClicked
 * instead of being followed, and keeps an invisible button over each link for assistive
 * technology. setPanelHtml rewrites the anchors with withFeldLinks, which collects captions and
 * order, sets the HTML with the scroll offsets kept, and then placeFeldButtons measures each link
 * from the document layout. Resizing, showing and scrolling measure again, because the button
 * rectangles are in viewport coordinates. A click on a link and a press of its button both end in
 * feldClicked with the caption from m_captions.
 */
#include "gui/ui/fkHtmlPanel.h"

#include "gui/ui/icons.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString feldScheme()
{
    return QStringLiteral("feld");
}

// Returns the number in a "feld:n" URL, e.g. "feld:12" gives 12; another scheme or a path that is
// not an integer gives -1, which callers treat as no field link.
int feldOfUrl(const QUrl &url)
{
    if (url.scheme() != feldScheme())
        return -1;
    bool ok = false;
    const int n = url.path().toInt(&ok);
    return ok ? n : -1;
}

// Finds name="value" in an anchor's attribute text, case-insensitively, and returns the raw value;
// only double-quoted values are recognised, and a missing attribute gives an empty string.
QString attribute(const QString &attributes, const QString &name)
{
    const QRegularExpression re(QStringLiteral("\\b") + name + QStringLiteral("\\s*=\\s*\"([^\"]*)\""),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(attributes);
    return m.hasMatch() ? m.captured(1) : QString();
}

// &amp; is replaced last so that an escaped entity stays literal: "&amp;lt;" becomes "&lt;", not
// "<".
QString unescaped(QString text)
{
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Stands for a link towards assistive technology; the link itself stays what the eye
// and the mouse use, so the button paints nothing and lets the mouse through.
class FeldButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override {}
};

// One link's run of characters: its field number, the document position just past its last
// character, and the union of its characters' rectangles.
struct FeldLink
{
    int feld;
    int end;
    QRect rect;
};

} // namespace

FkHtmlPanel::FkHtmlPanel(QWidget *parent) : QTextBrowser(parent)
{
    // Links are not loaded as sources; anchorClicked still fires, and onAnchorClicked turns a feld
    // link into feldClicked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setPanelStyleSheet(QString());
    connect(this, &QTextBrowser::anchorClicked, this, &FkHtmlPanel::onAnchorClicked);
    connect(this, qOverload<const QUrl &>(&QTextBrowser::highlighted), this, &FkHtmlPanel::onHighlighted);
}

void FkHtmlPanel::setPanelStyleSheet(const QString &css)
{
    document()->setDefaultStyleSheet(css);
}

QString FkHtmlPanel::withFeldLinks(const QString &html, QHash<int, QString> *captions, QList<int> *order)
{
    // Group 1 is the attribute text, leading space included. An anchor without an integer feld
    // attribute, or with an href already, is skipped; last does not move, so it is copied
    // unchanged with the next segment.
    static const QRegularExpression anchor(QStringLiteral("<a\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size() + 256);
    qsizetype last = 0;
    auto it = anchor.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString attributes = m.captured(1);
        const QString feld = attribute(attributes, QStringLiteral("feld"));
        bool ok = false;
        const int n = feld.trimmed().toInt(&ok);
        if (!ok || !attribute(attributes, QStringLiteral("href")).isEmpty())
            continue;
        const QString text = attribute(attributes, QStringLiteral("text"));
        // A repeated field number keeps the caption of its last anchor, but appears in order once
        // per anchor.
        if (captions)
            captions->insert(n, unescaped(text));
        if (order)
            order->append(n);
        out += QStringView(html).mid(last, m.capturedStart() - last);
        // The original attributes follow the new href and title, e.g. <a feld="3" text="Name">
        // becomes <a href="feld:3" title="Name bearbeiten" feld="3" text="Name">; the title uses
        // the text as escaped in the HTML, the caption its unescaped form.
        out += QStringLiteral("<a href=\"feld:%1\" title=\"%2 bearbeiten\"%3>").arg(n).arg(text, attributes);
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

void FkHtmlPanel::setPanelHtml(const QString &html)
{
    m_captions.clear();
    m_order.clear();
    const QString linked = withFeldLinks(html, &m_captions, &m_order);
    // setHtml resets scrolling, so the offsets are read before and set again after; a shorter
    // content may clamp them to its range.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    setHtml(linked);
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
    placeFeldButtons();
}

void FkHtmlPanel::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    placeFeldButtons();
}

void FkHtmlPanel::showEvent(QShowEvent *event)
{
    QTextBrowser::showEvent(event);
    placeFeldButtons();
}

void FkHtmlPanel::scrollContentsBy(int dx, int dy)
{
    QTextBrowser::scrollContentsBy(dx, dy);
    placeFeldButtons();
}

QRect FkHtmlPanel::characterRect(int pos) const
{
    // characterCount includes the document's final paragraph separator, so the last position, with
    // no caret after it, gives a null rectangle, as a negative one does.
    if (pos < 0 || pos + 1 >= document()->characterCount())
        return QRect();
    // From the caret before the character to the one after it, on the character's line
    // (the whole line's height, so a picture is covered too).
    QTextCursor at(document());
    at.setPosition(pos);
    const QRect left = cursorRect(at);
    at.setPosition(pos + 1);
    const QRect right = cursorRect(at);
    // When the next caret is on another line (the character ends a wrapped line) the rectangle is
    // one pixel wide; otherwise it reaches the pixel before the next caret, e.g. carets at x 10
    // and 18 give x 10 to 17.
    const int x2 = right.top() == left.top() ? right.left() : left.left() + 1;
    return QRect(left.topLeft(), QPoint(qMax(left.left(), x2 - 1), left.bottom()));
}

void FkHtmlPanel::placeFeldButtons()
{
    // The rectangles come from the document layout of each character (table cells
    // included), in viewport coordinates after scrolling.
    QList<FeldLink> links;
    // A format change inside a link, such as bold text, splits it into fragments with the same
    // href; a fragment starting where the previous one of the same field ended is merged, so one
    // button covers the whole link, and a link wrapped over two lines gets the bounding rectangle
    // of both parts.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int n = fragment.isValid() ? feldOfUrl(QUrl(fragment.charFormat().anchorHref())) : -1;
            if (n < 0)
                continue;
            QRect rect;
            for (int p = fragment.position(); p < fragment.position() + fragment.length(); ++p)
                rect |= characterRect(p);
            const int end = fragment.position() + fragment.length();
            if (!links.isEmpty() && links.last().feld == n && links.last().end == fragment.position()) {
                links.last().rect |= rect;
                links.last().end = end;
            } else {
                links.append(FeldLink{n, end, rect});
            }
        }
    }
    // Buttons are only ever added; they take no focus and let mouse events through to the text, so
    // they are reached through assistive technology, whose press emits feldClicked for the field
    // stored in the button's property.
    while (m_buttons.size() < links.size()) {
        auto *b = new FeldButton(viewport());
        b->setFocusPolicy(Qt::NoFocus);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(b, &QAbstractButton::clicked, this, [this, b]() {
            const int n = b->property("feld").toInt();
            Q_EMIT feldClicked(n, m_captions.value(n));
        });
        m_buttons.append(b);
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        QAbstractButton *b = m_buttons.at(i);
        if (i >= links.size()) {
            b->hide();
            continue;
        }
        const FeldLink &link = links.at(i);
        const QString name = m_captions.value(link.feld) + QStringLiteral(" bearbeiten");
        b->setProperty("feld", link.feld);
        // Set only on a change, so placing again after a scroll leaves an unchanged button's name
        // alone.
        if (b->text() != name) {
            b->setText(name);
            b->setAccessibleName(name);
        }
        b->setGeometry(link.rect);
        b->show();
    }
    m_shownButtons = int(links.size());
}

QVariant FkHtmlPanel::loadResource(int type, const QUrl &name)
{
    // An image source that parses as an integer is looked up with fkPixmap(index, 24); a null
    // pixmap or any other resource falls back to QTextBrowser's loading.
    if (type == QTextDocument::ImageResource) {
        bool ok = false;
        const int index = name.toString().toInt(&ok);
        if (ok) {
            const QPixmap pixmap = fkPixmap(index, 24);
            if (!pixmap.isNull())
                return pixmap;
        }
    }
    return QTextBrowser::loadResource(type, name);
}

void FkHtmlPanel::onAnchorClicked(const QUrl &url)
{
    const int n = feldOfUrl(url);
    if (n >= 0)
        Q_EMIT feldClicked(n, m_captions.value(n));
}

bool FkHtmlPanel::focusNextPrevChild(bool next)
{
    // On Tab QTextBrowser selects the next or previous anchor; a cursor's character format is that
    // of the character before it, so stepping one past the selection's start reads the selected
    // link's href. A false result leaves href empty, which clears the description.
    const bool stayed = QTextBrowser::focusNextPrevChild(next);
    // Tab moves between the links without a hover signal: describe the focused one.
    QString href;
    if (stayed) {
        QTextCursor at = textCursor();
        at.setPosition(at.selectionStart());
        at.movePosition(QTextCursor::NextCharacter);
        href = at.charFormat().anchorHref();
    }
    describeLink(href);
    return stayed;
}

void FkHtmlPanel::onHighlighted(const QUrl &url)
{
    describeLink(url.toString());
}

void FkHtmlPanel::describeLink(const QString &href)
{
    // A screen reader announces the link that has the keyboard focus by this text.
    const int n = feldOfUrl(QUrl(href));
    // A non-feld href gives an empty description; an unchanged one returns early, so hovering
    // within one link does not set it again.
    const QString description = n >= 0 ? m_captions.value(n) + QStringLiteral(" bearbeiten") : QString();
    if (description == accessibleDescription())
        return;
    setAccessibleDescription(description);
    setToolTip(description);
}
