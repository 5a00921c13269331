#pragma once

#include <QHash>
#include <QTextBrowser>

class QAbstractButton;

// The read-only HTML detail panel of the record screens. Anchors written as
// <a feld="n" text="Caption"> become links "feld:n" titled "Caption bearbeiten" that
// are reachable with Tab and opened with Enter or a click; images whose source is a
// number come from the program's icon list. Each link also has an invisible button
// over it, so that assistive technology finds it as an object of its own: named like the
// link's title, with the action "Press", at the place the link is drawn.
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
    // The buttons standing for the links, in the order of the content.
    QList<QAbstractButton *> feldButtons() const { return m_buttons.mid(0, m_shownButtons); }

    // Where the character at document position pos is drawn, in viewport coordinates
    // (after scrolling); a null rectangle when there is none.
    QRect characterRect(int pos) const;

    // "<a feld=..." anchors turned into links the view can follow.
    static QString withFeldLinks(const QString &html, QHash<int, QString> *captions = nullptr,
                                 QList<int> *order = nullptr);

Q_SIGNALS:
    // The edit link of field n was clicked or activated from the keyboard.
    void feldClicked(int feld, const QString &caption);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void onAnchorClicked(const QUrl &url);
    void onHighlighted(const QUrl &url);
    void describeLink(const QString &href);
    // Puts one button over each link of the laid-out content.
    void placeFeldButtons();

    QHash<int, QString> m_captions;
    QList<int> m_order;
    // Reused from one content to the next, so that an object a screen reader holds
    // stays valid; the ones beyond m_shownButtons are hidden.
    QList<QAbstractButton *> m_buttons;
    int m_shownButtons = 0;
};
