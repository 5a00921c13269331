#pragma once

#include <QStyledItemDelegate>

// The rows of the customers and tools lists: the main text, then the detail text in up
// to `detailLines` smaller grey lines. Detail lines that start with two blanks (the
// order counts of a customer) share the last line; the others (address lines) are
// joined by ", " on the first.
class KundenToolsListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    KundenToolsListDelegate(int detailLines, QObject *parent = nullptr);

    // A detail "unit / amount" is shown as "unit · CHF 1'505.00".
    void setAmountDetail(bool on) { m_amountDetail = on; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The lines drawn below the main text for a detail text.
    static QStringList detailLinesOf(const QString &detail, int maxLines);
    static QString amountDetail(const QString &detail);

private:
    int m_detailLines;
    bool m_amountDetail = false;
};
