#pragma once

#include <QHash>
#include <QTextBrowser>

// The read-only HTML detail panel of the record screens. Anchors written as
// <a feld="n" text="Caption"> become links "feld:n" titled "Caption bearbeiten" that
// are reachable with Tab and opened with Enter or a click; images whose source is a
// number come from the program's icon list.
class FkHtmlPanel : public QTextBrowser
{
    Q_OBJECT

public:
    explicit FkHtmlPanel(QWidget *parent = nullptr);

    // Replaces the content, keeping the scroll position.
    void setPanelHtml(const QString &html);
    // The style sheet applied to every following setPanelHtml.
    void setPanelStyleSheet(const QString &css);

    // The caption of field n's link in the current content; empty when there is none.
    QString feldCaption(int feld) const { return m_captions.value(feld); }
    // The field numbers of the links, in the order of the content.
    QList<int> feldLinks() const { return m_order; }

    // "<a feld=..." anchors turned into links the view can follow.
    static QString withFeldLinks(const QString &html, QHash<int, QString> *captions = nullptr,
                                 QList<int> *order = nullptr);

Q_SIGNALS:
    // The edit link of field n was clicked or activated from the keyboard.
    void feldClicked(int feld, const QString &caption);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    bool focusNextPrevChild(bool next) override;

private:
    void onAnchorClicked(const QUrl &url);
    void onHighlighted(const QUrl &url);
    void describeLink(const QString &href);

    QHash<int, QString> m_captions;
    QList<int> m_order;
};
