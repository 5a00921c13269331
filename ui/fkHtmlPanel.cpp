/*
 * Shows read-only HTML in which anchors carrying a numeric feld attribute are rewritten into
 * feld:n links, and reports a click on one as feldClicked together with its stored caption.
 * setPanelHtml runs the rewrite and fills m_captions and m_order, which the click handler and the
 * link description read later. Tab focus moves and mouse hover both end in describeLink, which
 * sets the accessible description and tooltip from the caption. Numeric image sources are loaded
 * from the icon list.
 */
#include "ui/fkHtmlPanel.h"

#include "ui/icons.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString feldScheme()
{
    return QStringLiteral("feld");
}

// feld:12 gives 12; any other scheme, or a path that is not an integer, gives -1.
int feldOfUrl(const QUrl &url)
{
    if (url.scheme() != feldScheme())
        return -1;
    bool ok = false;
    const int n = url.path().toInt(&ok);
    return ok ? n : -1;
}

// Matches name="value" in any case, with optional spaces around = and only double-quoted values.
// The first match wins, and an absent attribute gives an empty string.
QString attribute(const QString &attributes, const QString &name)
{
    const QRegularExpression re(QStringLiteral("\\b") + name + QStringLiteral("\\s*=\\s*\"([^\"]*)\""),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(attributes);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString unescaped(QString text)
{
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // &amp; is replaced last so that &amp;lt; becomes &lt; rather than <.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

FkHtmlPanel::FkHtmlPanel(QWidget *parent) : QTextBrowser(parent)
{
    // The browser follows no link itself; anchorClicked is handled instead, so the content stays
    // in place.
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
        // An anchor without a numeric feld, or one that already has an href, stays as it was. last
        // is not moved, so the anchor is copied along with the next gap.
        if (!ok || !attribute(attributes, QStringLiteral("href")).isEmpty())
            continue;
        const QString text = attribute(attributes, QStringLiteral("text"));
        // For a repeated field number the last caption wins, while order lists every occurrence.
        if (captions)
            captions->insert(n, unescaped(text));
        if (order)
            order->append(n);
        out += QStringView(html).mid(last, m.capturedStart() - last);
        // The original attributes follow the new href and title, so <a feld="3" text="Name">
        // becomes <a href="feld:3" title="Name bearbeiten" feld="3" text="Name">. The title keeps
        // the escaped text because it goes back into HTML; the caption stored above is unescaped.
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
    // setHtml moves the view back to the top, so both positions are read before it and restored
    // after it.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    setHtml(linked);
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

QVariant FkHtmlPanel::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::ImageResource) {
        bool ok = false;
        const int index = name.toString().toInt(&ok);
        if (ok) {
            // A source such as "5" loads icon 5 at 24 pixels; a non-numeric source or a null
            // pixmap falls back to the normal lookup.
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
    // The base class moves the focus between links inside the text and answers true when the focus
    // stayed here; the cursor's selection then covers the focused link.
    const bool stayed = QTextBrowser::focusNextPrevChild(next);
    // Tab moves between the links without a hover signal: describe the focused one.
    QString href;
    if (stayed) {
        QTextCursor at = textCursor();
        at.setPosition(at.selectionStart());
        // charFormat reports the character before the cursor, so the cursor steps one character
        // into the link before its href is read.
        at.movePosition(QTextCursor::NextCharacter);
        href = at.charFormat().anchorHref();
    }
    // When the focus has left the panel, href is empty and the description is cleared.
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
    const QString description = n >= 0 ? m_captions.value(n) + QStringLiteral(" bearbeiten") : QString();
    // Unchanged text is not set again, so repeated hover or focus signals change nothing.
    if (description == accessibleDescription())
        return;
    setAccessibleDescription(description);
    setToolTip(description);
}
