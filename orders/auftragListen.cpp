/*
 * Maps the orders screen's button tags to lists, captions and session query handles, and reads the
 * rows of an executed list query into AuftragListenZeile values in one pass. oeffnen,
 * auftraegeZuItems and items rerun a session handle with one bound parameter (the session user or
 * an order key) through ausfuehren, then pass it to zeilen with that list's column names. zeilen
 * leaves the query on its first row, so auftragIDAt can later seek to the 0-based row that a
 * picked entry carries.
 */
#include "orders/auftragListen.h"

#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "core/appError.h"

namespace {

// Runs q afresh with its one parameter.
DbQuery &ausfuehren(DbQuery *q, const QString &param, const QVariant &wert)
{
    // Closing and clearing first drops the previous run's rows and bindings, so a value bound by
    // an earlier run does not carry over.
    q->close();
    q->clearParams();
    q->setParam(param, wert);
    q->execute();
    return *q;
}

} // namespace

AuftragListe AuftragListen::vonTag(int tag)
{
    // Any tag outside the six list values falls back to Alle: tag 0 or 7 gives Alle, tag 4 gives
    // Offerten.
    if (tag < 1 || tag > 6)
        return AuftragListe::Alle;
    return static_cast<AuftragListe>(tag);
}

QString AuftragListen::buttonCaption(AuftragListe liste)
{
    switch (liste) {
    case AuftragListe::Alle:
        return QStringLiteral("Alle Aufträge/Offerten");
    case AuftragListe::Offene:
        return QStringLiteral("Offene Aufträge/Offerten");
    case AuftragListe::Erledigte:
        return QStringLiteral("Erledigte Aufträge/Offerten");
    case AuftragListe::Offerten:
        return QStringLiteral("Nur Offerten");
    case AuftragListe::Leere:
        return QStringLiteral("Leere Aufträge/Offerten");
    case AuftragListe::OffeneRechnungen:
        return QStringLiteral("Offene Rechnungen");
    }
    // Reached only for a value outside the enumerators; the caption is then empty.
    return QString();
}

QString AuftragListen::headerText(AuftragListe liste)
{
    // The offers are shown under the open orders' heading.
    return buttonCaption(liste == AuftragListe::Offerten ? AuftragListe::Offene : liste);
}

DbQuery *AuftragListen::query(Tlokal_settings &ls, AuftragListe liste)
{
    switch (liste) {
    case AuftragListe::Alle:
    case AuftragListe::OffeneRechnungen: // its own statements, on the same connection
        return ls.auftraegeVerwaltenAlle_QY;
    case AuftragListe::Offene:
        return ls.auftraegeVerwaltenOffene_QY;
    case AuftragListe::Erledigte:
        return ls.auftraegeVerwaltenErledigte_QY;
    case AuftragListe::Offerten:
        return ls.auftraegeVerwaltenOfferten_QY;
    case AuftragListe::Leere:
        return ls.auftraegeVerwaltenLeere_QY;
    }
    return nullptr;
}

QVector<AuftragListenZeile> AuftragListen::zeilen(DbQuery &query, const QString &keyColumn,
                                                  const QString &textColumn, const QString &detailColumn,
                                                  const QString &countColumn)
{
    QVector<AuftragListenZeile> out;
    // A query that was not executed gives an empty list rather than an error.
    if (!query.isActive())
        return out;
    // Column positions once, then plain index access per row.
    const int k = query.fieldIndex(keyColumn);
    const int t = query.fieldIndex(textColumn);
    const int d = query.fieldIndex(detailColumn);
    const int c = countColumn.isEmpty() ? -1 : query.fieldIndex(countColumn);
    // The count column is optional (the items list passes none, so mengeItem stays 0); a missing
    // key, text or detail column throws with the query's name.
    if (k < 0 || t < 0 || d < 0)
        throw AppError(query.name() + QStringLiteral(": Listenspalten fehlen"));
    QSqlQuery &rows = query.sqlQuery();
    if (!rows.first())
        return out;
    int row = 0;
    do {
        AuftragListenZeile z;
        z.id = rows.value(k).toLongLong();
        z.text = rows.value(t).toString();
        z.detail = rows.value(d).toString();
        if (c >= 0)
            z.mengeItem = rows.value(c).toInt();
        // row counts from 0 in read order, matching the record a later seek(row) reaches.
        z.row = row++;
        out.append(std::move(z));
    } while (rows.next());
    // Back to the first record, so the session handle sits on a defined row after the read.
    rows.first();
    return out;
}

QVector<AuftragListenZeile> AuftragListen::oeffnen(Tlokal_settings &ls, AuftragListe liste)
{
    return zeilen(ausfuehren(query(ls, liste), QStringLiteral("user"), ls.user), QStringLiteral("auftragID"),
                  QStringLiteral("anzeigen"), QStringLiteral("detail"), QStringLiteral("mengeItem"));
}

QVector<AuftragListenZeile> AuftragListen::auftraegeZuItems(Tlokal_settings &ls)
{
    return zeilen(ausfuehren(ls.auftraegeZuItems_QY, QStringLiteral("user"), ls.user),
                  QStringLiteral("auftragID"), QStringLiteral("anzeige"), QStringLiteral("detail"),
                  QStringLiteral("mengeItem"));
}

QVector<AuftragListenZeile> AuftragListen::items(Tlokal_settings &ls, qint64 auftragID)
{
    return zeilen(ausfuehren(ls.auftragItem_QY, QStringLiteral("auftragID"), auftragID),
                  QStringLiteral("auftragItemID"), QStringLiteral("name"), QStringLiteral("detail"));
}

qint64 AuftragListen::auftragIDAt(DbQuery &query, int row)
{
    // A negative row, or one past the last record, gives 0 instead of a key.
    if (row < 0 || !query.seek(row))
        return 0;
    return query.asInteger(QStringLiteral("auftragID"));
}
