#include "data/zahlungsReferenz.h"

#include "core/appError.h"
#include "data/dbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <optional>

namespace {

// Zero-based line indices: 27 is the 28th line (the reference type), 28 the 29th (the reference).
constexpr int kFeldReferenzTyp = 27;
constexpr int kFeldReferenz = 28;
// Rows per read page; a page shorter than this ends the walk.
constexpr int kSeite = 500;

// Prefix of every error raised while the references are filled; the database's error text follows
// it.
const QString kFehler = QStringLiteral("Die Zahlungsreferenzen der Rechnungen können nicht eingetragen werden: ");

} // namespace

int qrPayloadFelder(QStringView payload, QStringView *felder, int anzahl)
{
    // Walks to the lines needed without splitting the rest.
    int feld = 0;
    qsizetype start = 0;
    // Running i up to size itself closes a last line that has no line break: "A\r\nB" gives "A"
    // and "B", and an empty payload gives one empty line.
    for (qsizetype i = 0; i <= payload.size() && feld < anzahl; ++i) {
        if (i == payload.size() || payload[i] == QLatin1Char('\n')) {
            QStringView f = payload.mid(start, i - start);
            // Dropping a trailing CR makes CR LF and LF endings give the same lines.
            if (f.endsWith(QLatin1Char('\r')))
                f.chop(1);
            felder[feld++] = f;
            start = i + 1;
        }
    }
    return feld;
}

QString zahlungsReferenzAusPayload(QStringView payload)
{
    QStringView felder[kFeldReferenz + 1];
    // A payload with fewer than 29 lines cannot carry a reference and gives the empty text.
    if (qrPayloadFelder(payload, felder, kFeldReferenz + 1) <= kFeldReferenz)
        return QString();
    const QStringView typ = felder[kFeldReferenzTyp].trimmed();
    // Only the types QRR and SCOR carry a reference; any other type, such as NON, gives the empty
    // text.
    if (typ != QLatin1String("QRR") && typ != QLatin1String("SCOR"))
        return QString();
    QString ref;
    // Blanks are removed and letters upper-cased, so "rf18 5390 0754" becomes "RF1853900754".
    for (QChar c : felder[kFeldReferenz])
        if (!c.isSpace())
            ref += c.toUpper();
    return ref;
}

qint64 zahlungsReferenzenNachtragen(DbConnection &db)
{
    // The reference is tested through a function so that no database walks its index of
    // empty references (every order without an invoice) instead.
    return leereAuftragsSpalteSeitenweiseFuellen(
        db,
        QStringLiteral("SELECT auftragID, rechnungQRCodeText FROM auftraege WHERE auftragID > ? "
                       "AND rechnungErstellt = 1 AND COALESCE(zahlungsReferenz, '') = '' ORDER BY auftragID"),
        QStringLiteral("zahlungsReferenz"),
        [](const QSqlQuery &zeile) { return zahlungsReferenzAusPayload(zeile.value(1).toString()); }, kFehler);
}

namespace {

qint64 leereAuftragsSpalteFuellen(DbConnection &db, const QString &spalte,
                                  const QVector<std::pair<qint64, QString>> &werte, const QString &fehlerText)
{
    // An empty page sends no statement and writes nothing.
    if (werte.isEmpty())
        return 0;
    // One statement per page: a distant server answers each after a network delay.
    QString faelle, ids;
    // For n orders this builds n "WHEN ? THEN ?" pairs and n IN placeholders. For two orders the
    // text reads CASE auftragID WHEN ? THEN ? WHEN ? THEN ? END … IN (?, ?).
    for (int i = 0; i < werte.size(); ++i) {
        faelle += QStringLiteral(" WHEN ? THEN ?");
        ids += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    QSqlQuery schreiben(db.database());
    const auto pruefe = [&](bool ok) {
        if (!ok)
            throw AppError(fehlerText + schreiben.lastError().text());
    };
    // The IS NULL condition leaves a row alone if it was filled between the read and this write.
    pruefe(schreiben.prepare(QStringLiteral("UPDATE auftraege SET ") + spalte + QStringLiteral(" = CASE auftragID")
                             + faelle + QStringLiteral(" END WHERE ") + spalte
                             + QStringLiteral(" IS NULL AND auftragID IN (") + ids + QLatin1Char(')')));
    // Values are bound in placeholder order: every id and value pair for the CASE first, then
    // every id again for the IN list, e.g. id1, w1, id2, w2, id1, id2.
    for (const auto &[id, wert] : werte) {
        schreiben.addBindValue(id);
        schreiben.addBindValue(wert);
    }
    for (const auto &w : werte)
        schreiben.addBindValue(w.first);
    // A transaction is opened only when none is running, and only that one is committed here; an
    // outer transaction stays the caller's.
    std::optional<DbTransaction> transaktion;
    if (!db.inTransaction())
        transaktion.emplace(db);
    pruefe(schreiben.exec());
    // Counts only rows that were still NULL, so the sum over pages is the number of orders
    // actually filled.
    const qint64 geschrieben = schreiben.numRowsAffected();
    if (transaktion)
        transaktion->commit();
    return geschrieben;
}

} // namespace

qint64 leereAuftragsSpalteSeitenweiseFuellen(DbConnection &db, const QString &auswahl, const QString &spalte,
                                            const std::function<QString(const QSqlQuery &)> &wert,
                                            const QString &fehlerText)
{
    // The connection is made before its database handle is taken for the reads.
    db.connect();
    const QSqlDatabase sql = db.database();
    qint64 gefuellt = 0;
    // Keyset start: the first page reads ids above 0, and each later page reads ids above the last
    // one read.
    qint64 nach = 0;
    for (;;) {
        QSqlQuery lesen(sql);
        // Forward-only reading, because each row is visited once.
        lesen.setForwardOnly(true);
        // LIMIT is appended to the caller's text, which must therefore end with its ORDER BY and
        // carry no LIMIT of its own.
        if (!lesen.prepare(auswahl + QStringLiteral(" LIMIT ") + QString::number(kSeite)))
            throw AppError(fehlerText + lesen.lastError().text());
        lesen.addBindValue(nach);
        if (!lesen.exec())
            throw AppError(fehlerText + lesen.lastError().text());
        QVector<std::pair<qint64, QString>> seite;
        int gelesen = 0;
        while (lesen.next()) {
            ++gelesen;
            // nach advances on every row read, including rows whose value is empty, so those rows
            // are not read again on the next page.
            nach = lesen.value(0).toLongLong();
            const QString w = wert(lesen);
            if (!w.isEmpty())
                seite.append({nach, w});
        }
        // The read result is released before the page is written on the same connection.
        lesen.finish();
        gefuellt += leereAuftragsSpalteFuellen(db, spalte, seite, fehlerText);
        // A short page ends the walk. With 1200 matching orders the pages hold 500, 500 and 200
        // rows; with exactly 1000 a fourth, empty page is read before the walk stops.
        if (gelesen < kSeite)
            return gefuellt;
    }
}

void bezahltRappenNachtragen(DbConnection &db)
{
    db.connect();
    const QSqlDatabase sql = db.database();
    // A payment counts when it is neither a storno of another payment nor itself cancelled.
    const QString gueltig = QStringLiteral(" FROM zahlungen z WHERE z.auftragID = auftraege.auftragID AND "
                                           "z.stornoVon IS NULL AND z.storniertAm IS NULL");
    std::optional<DbTransaction> transaktion;
    if (!db.inTransaction())
        transaktion.emplace(db);
    QSqlQuery q(sql);
    // Every order that has any payment row gets the sum of its counting payments; COALESCE gives 0
    // when all of them are cancelled.
    if (!q.exec(QStringLiteral("UPDATE auftraege SET bezahltRappen = (SELECT COALESCE(SUM(z.betragRappen), 0)") + gueltig
                + QStringLiteral(") WHERE auftragID IN (SELECT auftragID FROM zahlungen)")))
        throw AppError(QStringLiteral("Die bezahlten Beträge der Rechnungen können nicht eingetragen werden: ")
                       + q.lastError().text());
    // An order with no payment row at all is reset to 0, but only where it holds another amount,
    // so rows already at 0 are not rewritten.
    if (!q.exec(QStringLiteral("UPDATE auftraege SET bezahltRappen = 0 WHERE bezahltRappen <> 0 AND NOT EXISTS "
                               "(SELECT 1 FROM zahlungen z WHERE z.auftragID = auftraege.auftragID)")))
        throw AppError(QStringLiteral("Die bezahlten Beträge der Rechnungen können nicht eingetragen werden: ")
                       + q.lastError().text());
    // Both statements commit together when this function opened the transaction.
    if (transaktion)
        transaktion->commit();
}
