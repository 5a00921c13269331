/*
 * Adapts an AuftragListenStream, which this object owns, to the FkListQuelle interface the list
 * model pages through. Each call hands the position's sort key and key to the stream and turns the
 * stream's rows into FkListZeile rows. The two factories build the stream either for one of the
 * order lists or for the items screen.
 */
#include "gui/orders/auftragListenQuelle.h"

namespace {

QVector<FkListZeile> listenZeilen(const QVector<AuftragListenZeile> &zeilen)
{
    QVector<FkListZeile> rows;
    rows.reserve(zeilen.size());
    for (const AuftragListenZeile &z : zeilen)
        rows.append({z.text, z.detail, z.id, z.sortKey.toLongLong()});
    return rows;
}

} // namespace

AuftragListenQuelle::AuftragListenQuelle(std::unique_ptr<AuftragListenStream> stream) : m_stream(std::move(stream)) {}

std::shared_ptr<AuftragListenQuelle> AuftragListenQuelle::liste(Tlokal_settings &ls, AuftragListe liste)
{
    return std::make_shared<AuftragListenQuelle>(std::make_unique<AuftragListenStream>(ls, liste));
}

std::shared_ptr<AuftragListenQuelle> AuftragListenQuelle::zuItems(Tlokal_settings &ls)
{
    return std::make_shared<AuftragListenQuelle>(AuftragListenStream::zuItems(ls));
}

QVector<FkListZeile> AuftragListenQuelle::nach(const FkListPos *pos, int maxRows)
{
    // A null position means the model has nothing loaded yet, so the first page is read with
    // erste() instead of continuing after a row.
    return listenZeilen(pos ? m_stream->nach(pos->sortKey, pos->key, maxRows) : m_stream->erste(maxRows));
}

QVector<FkListZeile> AuftragListenQuelle::vor(const FkListPos &pos, int maxRows)
{
    return listenZeilen(m_stream->vor(pos.sortKey, pos.key, maxRows));
}

FkListQuelle::Fenster AuftragListenQuelle::fenster(const FkListPos &pos, int maxRows)
{
    const AuftragListenStream::Fenster f = m_stream->fenster(pos.sortKey, pos.key, maxRows);
    // Both halves of the window keep the stream's split: the rows before the position, and the
    // rows from it onward.
    return {listenZeilen(f.vorher), listenZeilen(f.abHier)};
}
