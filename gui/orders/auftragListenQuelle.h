#pragma once

#include "orders/auftragListenStream.h"
#include "gui/ui/fkListModel.h"

#include <memory>

// An order list as a list model reads it: from the first row, after or before any order's
// place (sort key, key), each one page of the list's own SELECT.
class AuftragListenQuelle : public FkListQuelle
{
public:
    explicit AuftragListenQuelle(std::unique_ptr<AuftragListenStream> stream);
    // One of the orders screen's lists / the items screen's open orders.
    static std::shared_ptr<AuftragListenQuelle> liste(Tlokal_settings &ls, AuftragListe liste);
    static std::shared_ptr<AuftragListenQuelle> zuItems(Tlokal_settings &ls);

    QVector<FkListZeile> nach(const FkListPos *pos, int maxRows) override;
    QVector<FkListZeile> vor(const FkListPos &pos, int maxRows) override;
    Fenster fenster(const FkListPos &pos, int maxRows) override;

    // A list row's place, for FkListModel::loadPagedAt.
    static FkListPos platz(const AuftragListenZeile &z) { return {z.sortKey.toLongLong(), z.id}; }

private:
    std::unique_ptr<AuftragListenStream> m_stream;
};
