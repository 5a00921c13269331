/*
 * Adapts an OffeneRechnungen list to the FkListQuelle interface. Each invoice row becomes an
 * FkListZeile through listenZeile, with the title and detail texts, auftragID as key and the row's
 * sort key. Paging calls turn the model's position into the (sort key, key) place the list
 * expects. With no position, paging starts from the first row.
 */
#include "gui/orders/offeneRechnungenQuelle.h"

namespace {

QVector<FkListZeile> listenZeilen(const QVector<OffeneRechnungZeile> &zeilen)
{
    QVector<FkListZeile> rows;
    rows.reserve(zeilen.size());
    for (const OffeneRechnungZeile &z : zeilen)
        rows.append(OffeneRechnungenQuelle::listenZeile(z));
    return rows;
}

} // namespace

OffeneRechnungenQuelle::OffeneRechnungenQuelle(std::unique_ptr<OffeneRechnungen> liste) : m_liste(std::move(liste)) {}

FkListZeile OffeneRechnungenQuelle::listenZeile(const OffeneRechnungZeile &z)
{
    // The order ID is the row key, so an FkListPos built by platz() points back to the same row.
    return {OffeneRechnungen::titel(z), OffeneRechnungen::detail(z), z.auftragID, z.sortKey};
}

QVector<FkListZeile> OffeneRechnungenQuelle::nach(const FkListPos *pos, int maxRows)
{
    if (!pos)
        return listenZeilen(m_liste->nach(nullptr, maxRows));
    // The pair lives on the stack until nach() returns; the list receives only its address for the
    // length of the call.
    const std::pair<qint64, qint64> platz{pos->sortKey, pos->key};
    return listenZeilen(m_liste->nach(&platz, maxRows));
}

QVector<FkListZeile> OffeneRechnungenQuelle::vor(const FkListPos &pos, int maxRows)
{
    return listenZeilen(m_liste->vor(pos.sortKey, pos.key, maxRows));
}
