#pragma once

#include "orders/offeneRechnungen.h"
#include "gui/ui/fkListModel.h"

#include <memory>

// The list of open invoices as a list model reads it: two lines per invoice, from the first
// row or after / before any invoice's place (due date, key), each one page.
class OffeneRechnungenQuelle : public FkListQuelle
{
public:
    explicit OffeneRechnungenQuelle(std::unique_ptr<OffeneRechnungen> liste);

    QVector<FkListZeile> nach(const FkListPos *pos, int maxRows) override;
    QVector<FkListZeile> vor(const FkListPos &pos, int maxRows) override;

    static FkListZeile listenZeile(const OffeneRechnungZeile &z);
    static FkListPos platz(const OffeneRechnungZeile &z) { return {z.sortKey, z.auftragID}; }

private:
    std::unique_ptr<OffeneRechnungen> m_liste;
};
