#pragma once

#include <QStyledItemDelegate>

// A row of the order lists: the order name in bold with the customer below it, the
// state and the amount of the detail text right-aligned beside them. The list texts hold
// several lines ("name", line break, customer; "state", ..., "CHF amount").
class AuftragFrameListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit AuftragFrameListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
