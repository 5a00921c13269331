#pragma once

#include <QStyledItemDelegate>

// Draws a list row as its main text with the detail text (FkListModel::DetailRole) in a
// smaller, grey line below.
class FkListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FkListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
