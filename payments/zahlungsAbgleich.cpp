/*
 * Matches the payments of a read bank file to invoices and books them. rechnungsIndex loads the
 * invoices of the user and the user's groups whose payment reference occurs in the file, and
 * bisherigeZahlungen the payments already stored for those invoices; the database-free
 * zahlungenAbgleichen then walks the file in line order and decides one ZahlungsErgebnis per line,
 * keeping each invoice's paid sum and mark as the file goes. zahlungenVerbuchen writes the lines
 * to be stored inside one transaction and sets each affected invoice's sum and mark from what the
 * table then holds, in batched statements on MySQL and row by row on the local file. The rest
 * reads one invoice's payment status and turns lines and reports into German text.
 */
#include "payments/zahlungsAbgleich.h"

#include "core/appError.h"
#include "core/money.h"
#include "core/textUtils.h"
#include "data/dbConnection.h"
#include "data/dbErrorText.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/sammelAnfrage.h"
#include "data/zahlungsReferenz.h"
#include "qrbill/qrBillData.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Field positions in the QR payload (one field per line).
constexpr int kFeldKonto = 3;
constexpr int kFeldBetrag = 18;
constexpr int kFeldWaehrung = 19;
constexpr int kFeldReferenzTyp = 27;
constexpr int kFeldReferenz = 28;

// Throws when the settings hold no query object or it has no connection; the connection is not
// opened here.
DbConnection &verbindung(Tlokal_settings &ls)
{
    if (!ls.any_QY || !ls.any_QY->connection())
        throw AppError(QStringLiteral("Keine Datenbankverbindung"));
    return *ls.any_QY->connection();
}

QString betragText(qint64 rappen)
{
    return Money(rappen).display(0);
}

QString anzahl(int n, const char *eins, const char *mehrere)
{
    return anzahlText(n, QString::fromUtf8(eins), QString::fromUtf8(mehrere));
}

} // namespace

// Indexes one invoice under the reference of its QR payload; it returns false and leaves the
// invoice out when the payload splits into no more than kFeldReferenz fields, when the reference
// type is neither QRR nor SCOR, or when the reference is empty after compacting.
bool RechnungsIndex::add(qint64 auftragID, const QString &auftragName, const QString &payload, bool bezahlt,
                         qint64 mahnGebuehrenRappen)
{
    QStringView felder[kFeldReferenz + 1];
    if (qrPayloadFelder(payload, felder, kFeldReferenz + 1) <= kFeldReferenz)
        return false;
    const QStringView typ = felder[kFeldReferenzTyp].trimmed();
    if (typ != QLatin1String("QRR") && typ != QLatin1String("SCOR"))
        return false;
    const QString referenz = camtKompakt(felder[kFeldReferenz]);
    if (referenz.isEmpty())
        return false;
    OffeneRechnung r;
    r.auftragID = auftragID;
    r.auftragName = auftragName;
    const QStringView konto = felder[kFeldKonto];
    // The compacted form of the last raw account text is reused while consecutive invoices carry
    // the same text, instead of compacting it again.
    if (konto != m_letztesKontoRoh) {
        m_letztesKontoRoh = konto.toString();
        m_letztesKonto = camtKompakt(konto);
    }
    r.konto = m_letztesKonto;
    bool ok = false;
    const Money betrag = Money::fromText(felder[kFeldBetrag].toString(), &ok);
    // An amount Money::fromText does not accept gives -1, which matching treats as a bill without
    // amount that any positive payment pays. Dunning fees are added, a negative fee as 0: a bill
    // of 100.00 with fees of 2000 rappen needs 12000.
    r.betragRappen = ok ? betrag.rappen() + qMax<qint64>(0, mahnGebuehrenRappen) : -1;
    const QStringView waehrung = felder[kFeldWaehrung].trimmed();
    // CHF and EUR map to the literal strings; any other currency text is kept as given.
    r.waehrung = waehrung == QLatin1String("CHF")   ? QStringLiteral("CHF")
                 : waehrung == QLatin1String("EUR") ? QStringLiteral("EUR")
                                                    : waehrung.toString();
    r.bezahlt = bezahlt;

    // m_erste maps a reference to its first invoice and m_naechste links each invoice to the next
    // with the same reference, -1 ending the chain: invoices 0 and 2 sharing a reference give
    // m_erste[ref] = 0, m_naechste[0] = 2, m_naechste[2] = -1.
    const int neu = m_rechnungen.size();
    m_rechnungen.append(r);
    m_naechste.append(-1);
    auto it = m_erste.find(referenz);
    if (it == m_erste.end()) {
        m_erste.insert(referenz, neu);
    } else {
        int i = it.value();
        // The new invoice goes to the chain's end, so finde returns invoices in the order they
        // were added.
        while (m_naechste[i] >= 0)
            i = m_naechste[i];
        m_naechste[i] = neu;
    }
    return true;
}

// An unknown reference returns an empty vector.
QVector<OffeneRechnung> RechnungsIndex::finde(const QString &referenz) const
{
    QVector<OffeneRechnung> out;
    for (int i = m_erste.value(referenz, -1); i >= 0; i = m_naechste[i])
        out.append(m_rechnungen[i]);
    return out;
}


// One id per indexed invoice in index order; bisherigeZahlungen uses them as its IN list.
QList<qint64> RechnungsIndex::auftragIDs() const
{
    QList<qint64> ids;
    ids.reserve(m_rechnungen.size());
    for (const OffeneRechnung &r : m_rechnungen)
        ids.append(r.auftragID);
    return ids;
}

namespace {

// Values per IN list: few statements for a big file, far below every driver's limit.
constexpr int kProAbfrage = 500;

// Prefixes the statement's error with what was being read, keeping it an AppError.
void abfrageAusfuehren(DbQuery &q, const QString &fehlerText)
{
    try {
        q.execute();
    } catch (const AppError &e) {
        throw AppError(fehlerText + e.message());
    }
}

// Runs the statement once per slice of the values, the slice bound in place of "%1" after
// the values the text names already (vorab); a server answers each slice in one request,
// counted like every other statement.
template<typename Wert, typename Zeile>
void jeTeil(DbConnection &db, const QString &text, const QList<Wert> &werte, const QString &fehlerText, Zeile &&zeile,
            const Werte &vorab = Werte())
{
    // Values go in slices of kProAbfrage: 1201 values give three statements with 500, 500 and 201
    // values; no values send no statement.
    for (qsizetype von = 0; von < werte.size(); von += kProAbfrage) {
        const qsizetype n = qMin<qsizetype>(kProAbfrage, werte.size() - von);
        // Each slice starts from a copy of vorab, so the placeholders the text already holds are
        // bound again in every statement.
        Werte w = vorab;
        QStringList liste;
        for (qsizetype i = von; i < von + n; ++i)
            liste << w(werte[i]);
        DbQuery q(QStringLiteral("zahlungen"), &db);
        // The slice's placeholder texts replace "%1" in the statement.
        q.setSql(text.arg(liste.join(QStringLiteral(", "))));
        w.setzen(q);
        abfrageAusfuehren(q, fehlerText);
        // zeile is called for every row of every slice, all rows of one slice before the next.
        for (; !q.eof(); q.next())
            zeile(q);
    }
}

// The key that makes an entry unique: the bank's own reference, or, where the file has
// none, a digest of the entry's fields and how many equal entries came before it in the
// file (two equal payments on one day are two payments).
QString schluesselAusFeldern(const CamtZahlung &z, int wievielte)
{
    // The fields are joined with "|", hashed with SHA-1 and prefixed with "F:". Two equal credits
    // without bank reference get wievielte 0 and 1 and so two keys, and reading the same file
    // again yields the same two keys.
    const QString felder = QStringList{z.konto,
                                       z.buchungsDatum.toString(Qt::ISODate),
                                       QString::number(z.betragRappen),
                                       z.waehrung,
                                       z.referenz,
                                       QString::number(int(z.art)),
                                       QString::number(wievielte)}
                               .join(QLatin1Char('|'));
    return QStringLiteral("F:")
           + QString::fromLatin1(QCryptographicHash::hash(felder.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// Loads the invoices the file can concern: those whose stored reference matches a credit's or
// reversal's reference, with rechnungErstellt = 1 and istOfferte = 0, owned by the user or by one
// of the user's groups.
RechnungsIndex rechnungsIndex(Tlokal_settings &ls, const CamtDatei &datei)
{
    DbConnection &db = verbindung(ls);
    // bisherigeZahlungen does not connect itself and relies on this call having opened the
    // connection.
    db.connect();
    QSet<QString> gesehen;
    QList<QString> referenzen;
    // Each reference is collected once, credits before reversals; debits are never matched, so
    // their references stay out.
    for (const QList<CamtZahlung> *liste : {&datei.zahlungen, &datei.storniUndBelastungen})
        for (const CamtZahlung &z : *liste)
            if (z.art != CamtArt::Belastung && !z.referenz.isEmpty() && !gesehen.contains(z.referenz)) {
                gesehen.insert(z.referenz);
                referenzen.append(z.referenz);
            }
    // Whether the invoice's group is one of the user's comes as a column of the same
    // statement; the owner stays out of its WHERE: SQLite would walk the owner's index
    // (every order of the user) instead of the reference's.
    // MariaDB compares names without case and trailing blanks; so does this filter there.
    const bool mysql = db.isMySql();
    // On MySQL both sides are trimmed and lower-cased before comparing, so an owner stored with
    // other case or trailing blanks still counts as the user.
    const auto name = [mysql](const QString &n) { return mysql ? n.trimmed().toLower() : n; };
    const QString user = name(ls.user);
    RechnungsIndex index;
    Werte w;
    // The user's placeholder is made in w before any IN values and handed to jeTeil as vorab, so
    // it is bound again in each slice.
    const QString benutzer = w(ls.user);
    jeTeil(db,
           QStringLiteral("SELECT a.auftragID, a.auftragName, a.rechnungQRCodeText, a.rechnungBezahlt, a.adminOwner, "
                          "(SELECT COUNT(*) FROM benutzer2Gruppen g WHERE g.user = ")
               + benutzer
               + QStringLiteral(" AND g.gruppe = a.adminGruppe), a.mahnGebuehrenRappen FROM ") + ls.auftragTabName
               + QStringLiteral(" a WHERE a.zahlungsReferenz IN (%1) AND a.rechnungErstellt = 1 AND a.istOfferte = 0"),
           referenzen, QStringLiteral("Die Rechnungen können nicht gelesen werden: "), [&](DbQuery &q) {
               // Own orders and those of the user's groups.
               if (name(q.value(4).toString()) != user && q.value(5).toLongLong() == 0)
                   return;
               // A row is passed over unless column 4, the owner, matches the user or column 5
               // counts a membership of the user in the invoice's group; column 3 is the paid mark
               // and column 6 the dunning fees, and an invoice whose payload add refuses is left
               // out without notice.
               index.add(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toInt() != 0, q.value(6).toLongLong());
           }, w);
    return index;
}

// Reads the stored payments of the indexed invoices, using the connection rechnungsIndex opened;
// an empty index sends no statement.
BisherigeZahlungen bisherigeZahlungen(Tlokal_settings &ls, const RechnungsIndex &index)
{
    DbConnection &db = verbindung(ls);
    BisherigeZahlungen bisher;
    jeTeil(db,
           QStringLiteral("SELECT zahlungID, auftragID, betragRappen, waehrung, buchungsDatum, referenz, bankReferenz, "
                          "stornoVon, storniertAm FROM zahlungen WHERE auftragID IN (%1)"),
           index.auftragIDs(), QStringLiteral("Die bisherigen Zahlungen können nicht gelesen werden: "),
           [&](DbQuery &q) {
               GebuchteZahlung g;
               g.zahlungID = q.value(0).toLongLong();
               g.auftragID = q.value(1).toLongLong();
               g.betragRappen = q.value(2).toLongLong();
               g.waehrung = q.value(3).toString();
               g.buchungsDatum = q.value(4).toDate();
               g.referenz = q.value(5).toString();
               // Every stored key enters the set, reversals too, so a line already stored is
               // recognised however it was matched.
               bisher.bankReferenzen.insert(q.value(6).toString());
               // A set stornoVon marks the row as a reversal, a set storniertAm marks a payment
               // that a reversal cancelled.
               g.istStorno = !q.value(7).isNull();
               g.storniert = !q.value(8).isNull();
               bisher.zahlungen.append(g);
           });
    // In booking order, sorted here: an ORDER BY could lead the database to walk the whole
    // table by its key instead of the order index.
    std::sort(bisher.zahlungen.begin(), bisher.zahlungen.end(),
              [](const GebuchteZahlung &a, const GebuchteZahlung &b) { return a.zahlungID < b.zahlungID; });
    return bisher;
}

// Decides each line without touching the database, from the file, the index and the stored
// payments; the result keeps the file's order and feeds both the table and zahlungenVerbuchen.
QList<ZahlungsZeile> zahlungenAbgleichen(const CamtDatei &datei, const RechnungsIndex &index,
                                         const BisherigeZahlungen &bisher)
{
    // Credits, reversals and debits in the order of the file.
    QList<CamtZahlung> alle = datei.zahlungen + datei.storniUndBelastungen;
    // The two lists are merged and sorted back into file order, stably, so a reversal is met after
    // the credit it cancels when that credit stands earlier in the file.
    std::stable_sort(alle.begin(), alle.end(),
                     [](const CamtZahlung &a, const CamtZahlung &b) { return a.zeile < b.zeile; });

    // Running state of one invoice: bezahlt starts at the sum of its stored payments that are
    // neither reversals nor reversed.
    struct Stand
    {
        qint64 bezahlt = 0;
        bool markiert = false;    // paid, as far as the file has come
        bool gespeichert = false; // marked paid in the database
    };
    QHash<qint64, Stand> stand;
    QList<GebuchteZahlung> frueher = bisher.zahlungen;
    for (const GebuchteZahlung &g : frueher)
        if (!g.istStorno && !g.storniert)
            stand[g.auftragID].bezahlt += g.betragRappen;
    // Invoices whose stored mark has been copied into their Stand; the copy happens at the first
    // line that reaches them.
    QSet<qint64> begonnen;
    // Keys already stored plus those this file adds as it goes; a line whose key is in it counts
    // as already read.
    QSet<QString> schluessel = bisher.bankReferenzen;
    // Counts lines with the same field digest, giving each its place among equals.
    QHash<QString, int> gleiche;

    QList<ZahlungsZeile> zeilen;
    zeilen.reserve(alle.size());
    for (const CamtZahlung &z : alle) {
        ZahlungsZeile zeile;
        zeile.zahlung = z;
        if (z.art == CamtArt::Belastung) {
            zeile.ergebnis = ZahlungsErgebnis::Belastung;
            zeilen << zeile;
            continue;
        }
        if (!z.bankReferenz.isEmpty()) {
            zeile.bankSchluessel = z.bankReferenz;
        } else {
            // The first of two equal lines finds gleiche[basis] at 0, the second at 1, so their
            // keys differ.
            const QString basis = schluesselAusFeldern(z, 0);
            zeile.bankSchluessel = schluesselAusFeldern(z, gleiche[basis]++);
        }
        // Without a reference nothing can be matched; a reversal without one is ignored.
        if (z.referenz.isEmpty()) {
            zeile.ergebnis = z.art == CamtArt::Storno ? ZahlungsErgebnis::StornoOhneZahlung : ZahlungsErgebnis::OhneReferenz;
            zeilen << zeile;
            continue;
        }
        QVector<OffeneRechnung> kandidaten = index.finde(z.referenz);
        // The reference counts only on the account the bill named: the transaction's
        // creditor account or the account of the statement.
        if (!z.konto.isEmpty())
            kandidaten.erase(std::remove_if(kandidaten.begin(), kandidaten.end(),
                                            [&z](const OffeneRechnung &r) {
                                                // A line without account keeps every candidate; with
                                                // one, an invoice stays when its account equals
                                                // either the transaction's or the statement's.
                                                return r.konto != z.konto && r.konto != z.auszugKonto;
                                            }),
                             kandidaten.end());
        // Not exactly one candidate: none gives Unbekannt, two or more Mehrdeutig, and any such
        // reversal is ignored.
        if (kandidaten.size() != 1) {
            zeile.ergebnis = z.art == CamtArt::Storno ? ZahlungsErgebnis::StornoOhneZahlung
                             : kandidaten.isEmpty()   ? ZahlungsErgebnis::Unbekannt
                                                      : ZahlungsErgebnis::Mehrdeutig;
            zeilen << zeile;
            continue;
        }
        const OffeneRechnung &r = kandidaten.first();
        // Checked only once the invoice is clear, so a stored line that matches no single invoice
        // still shows as unknown or ambiguous.
        if (schluessel.contains(zeile.bankSchluessel)) {
            zeile.ergebnis = ZahlungsErgebnis::BereitsEingelesen;
            zeile.auftragID = r.auftragID;
            zeile.auftragName = r.auftragName;
            zeilen << zeile;
            continue;
        }
        Stand &s = stand[r.auftragID];
        if (!begonnen.contains(r.auftragID)) {
            // First line of this invoice: its mark as stored.
            s.markiert = r.bezahlt;
            s.gespeichert = r.bezahlt;
            begonnen.insert(r.auftragID);
        }
        const qint64 ziel = r.betragRappen;
        // With a bill amount the sum must reach it, so 10000 needs 10000 and 9999 stays open; a
        // bill of -1 counts as paid by any positive sum.
        const auto erreicht = [ziel](qint64 summe) { return ziel >= 0 ? summe >= ziel : summe > 0; };

        if (z.art == CamtArt::Storno) {
            // The latest payment of this file, then of an earlier one, that it can cancel.
            int inDatei = -1;
            // Searches backwards for the latest credit of this file that is stored, belongs to the
            // same invoice, has the same amount and currency and is not yet reversed.
            for (int i = zeilen.size() - 1; i >= 0 && inDatei < 0; --i) {
                const ZahlungsZeile &p = zeilen[i];
                if (p.zahlung.art == CamtArt::Gutschrift && p.wirdGespeichert() && p.auftragID == r.auftragID
                    && p.storniertInZeile < 0 && p.zahlung.betragRappen == z.betragRappen
                    && p.zahlung.waehrung == z.waehrung)
                    inDatei = i;
            }
            int frueherIndex = -1;
            // Otherwise the latest matching stored payment; frueher is in zahlungID order, so the
            // backward loop finds the newest.
            if (inDatei < 0)
                for (int i = frueher.size() - 1; i >= 0 && frueherIndex < 0; --i) {
                    const GebuchteZahlung &g = frueher[i];
                    if (g.auftragID == r.auftragID && !g.istStorno && !g.storniert && g.betragRappen == z.betragRappen
                        && g.waehrung == z.waehrung)
                        frueherIndex = i;
                }
            // Neither search found a payment to cancel: the reversal is ignored and changes no
            // sum.
            if (inDatei < 0 && frueherIndex < 0) {
                zeile.ergebnis = ZahlungsErgebnis::StornoOhneZahlung;
                zeilen << zeile;
                continue;
            }
            zeile.ergebnis = ZahlungsErgebnis::Storno;
            zeile.auftragID = r.auftragID;
            zeile.auftragName = r.auftragName;
            zeile.rechnungRappen = ziel;
            if (inDatei >= 0) {
                zeile.stornoVonZeile = inDatei;
                zeile.stornoVonDatum = zeilen[inDatei].zahlung.buchungsDatum;
                // zeilen.size() is the index this reversal gets when appended below.
                zeilen[inDatei].storniertInZeile = zeilen.size();
            } else {
                // Flagged so that a second reversal of the same amount cancels the next older
                // payment instead.
                frueher[frueherIndex].storniert = true;
                zeile.stornoVonZahlungID = frueher[frueherIndex].zahlungID;
                zeile.stornoVonDatum = frueher[frueherIndex].buchungsDatum;
            }
            // With a bill of 10000, one stored payment of 10000 marked in the database and its
            // reversal, bezahlt falls to 0, the mark goes, wiederOffen is set and differenzRappen
            // is 10000.
            s.bezahlt -= z.betragRappen;
            zeile.rechnungWarBezahlt = s.markiert;
            // Only a fall below the threshold unmarks; a reversal that leaves enough paid keeps
            // the mark.
            if (!erreicht(s.bezahlt)) {
                s.markiert = false;
                // Only a mark the database holds goes back; a credit of this file was never marked.
                zeile.wiederOffen = s.gespeichert;
                s.gespeichert = false;
            }
            zeile.differenzRappen = ziel >= 0 ? qMax<qint64>(0, ziel - s.bezahlt) : 0;
            // The reversal's key is taken, so a second line with the same key counts as already
            // read.
            schluessel.insert(zeile.bankSchluessel);
            zeilen << zeile;
            continue;
        }

        zeile.auftragID = r.auftragID;
        zeile.auftragName = r.auftragName;
        zeile.rechnungRappen = ziel;
        // An invoice without currency accepts any; a mismatch is neither counted nor stored.
        if (!r.waehrung.isEmpty() && r.waehrung != z.waehrung) {
            zeile.ergebnis = ZahlungsErgebnis::AndereWaehrung;
            zeilen << zeile;
            continue;
        }
        schluessel.insert(zeile.bankSchluessel);
        zeile.rechnungWarBezahlt = s.markiert;
        const qint64 vorher = s.bezahlt;
        s.bezahlt += z.betragRappen;
        // With a bill of 10000 and 6000 already stored but not marked, a credit of 4000 gives
        // Bezahlt, 5000 Ueberzahlt with 1000 over, 3000 Teilzahlung with 1000 open. An invoice
        // already marked, in the database or earlier in the file, counts as paid whatever its sum.
        if (s.markiert || erreicht(vorher)) {
            zeile.ergebnis = ZahlungsErgebnis::BereitsBezahlt;
        } else if (ziel < 0 || s.bezahlt == ziel) {
            zeile.ergebnis = ZahlungsErgebnis::Bezahlt;
        } else if (s.bezahlt > ziel) {
            zeile.ergebnis = ZahlungsErgebnis::Ueberzahlt;
            zeile.differenzRappen = s.bezahlt - ziel;
        } else {
            zeile.ergebnis = ZahlungsErgebnis::Teilzahlung;
            zeile.differenzRappen = ziel - s.bezahlt;
        }
        // Once marked, later credits of the invoice in this file come out as already paid.
        if (erreicht(s.bezahlt))
            s.markiert = true;
        zeilen << zeile;
    }
    // amEndeBezahlt tells each matched line whether its invoice is marked once the whole file is
    // through.
    for (ZahlungsZeile &zeile : zeilen)
        if (zeile.auftragID)
            zeile.amEndeBezahlt = stand.value(zeile.auftragID).markiert;
    return zeilen;
}

// The index comes first because the stored payments are read for its orders.
QList<ZahlungsZeile> zahlungenAbgleichen(Tlokal_settings &ls, const CamtDatei &datei)
{
    const RechnungsIndex index = rechnungsIndex(ls, datei);
    return zahlungenAbgleichen(datei, index, bisherigeZahlungen(ls, index));
}

namespace {

// What a booking stores and which invoices' marks it decides.
struct Buchungsplan
{
    QList<int> zuSpeichern;           // lines as rows of their own, in file order
    QHash<int, qint64> zielDerZeile;  // a reversal's stored payment
    QList<int> stornoInDatei;         // reversals of a payment this booking stores
    QList<QPair<qint64, qint64>> rechnungen; // order and the amount of its bill
    // Invoices that got a reversal in this booking; only these may lose their mark.
    QSet<qint64> mitStorno;
};

// Eleven columns; werteDerZahlung gives the first ten and the caller appends stornoVon.
const QString &spaltenDerZahlung()
{
    static const QString text = QStringLiteral(
        "INSERT INTO zahlungen (auftragID, betragRappen, waehrung, buchungsDatum, konto, referenz, bankReferenz, "
        "schuldner, dateiName, eingelesenVon, stornoVon) ");
    return text;
}

// Account, reference and debtor are cut to 34, 32 and 70 characters; the line's bankSchluessel
// goes into the bankReferenz column.
QVariantList werteDerZahlung(const ZahlungsZeile &z, const QString &datei, const QString &user)
{
    const CamtZahlung &c = z.zahlung;
    return {z.auftragID,         c.betragRappen,        c.waehrung, c.buchungsDatum, c.konto.left(34),
            c.referenz.left(32), z.bankSchluessel,      c.schuldner.left(70), datei, user};
}

// 0 stands for no reversal target and is bound as a NULL typed LongLong.
QVariant zielWert(qint64 ziel)
{
    return ziel ? QVariant(ziel) : QVariant(QMetaType(QMetaType::LongLong));
}

// "IN (...)" and "CASE auftragID WHEN ... END" of the invoices, with each one's threshold:
// the amount of its bill, or any payment when the bill names none.
QString schwelle(Werte &w, const QList<QPair<qint64, qint64>> &rechnungen, QString *liste)
{
    QStringList ids;
    QString fall = QStringLiteral("CASE auftragID");
    for (const auto &[id, betrag] : rechnungen) {
        const QString p = w(id);
        ids << p;
        // For order 7 with 10000 and order 9 with -1 the CASE yields 10000 and 1, so a bill
        // without amount counts as reached by any positive sum.
        fall += QStringLiteral(" WHEN ") + p + QStringLiteral(" THEN ") + w(betrag >= 0 ? betrag : qint64(1));
    }
    *liste = ids.join(QStringLiteral(", "));
    return fall + QStringLiteral(" END");
}

// On a server: rows in multi-row INSERTs, each invoice's sum and mark set for many at once,
// all in one request (per 4 MB of statements).
void aufDemServerVerbuchen(DbConnection &db, const Tlokal_settings &ls, const QList<ZahlungsZeile> &zeilen,
                           const Buchungsplan &plan, const QString &datei, VerbuchungsBericht &b)
{
    constexpr int kZeilenProInsert = 100;
    constexpr int kRechnungenProMarkierung = 200;
    const QString tab = ls.auftragTabName;
    // Statements are added in the order they must run: inserts, reversal marks, sums, then marks
    // and unmarks.
    SammelAnfrage buchung(db);
    // Placeholders for the ten values of one line, bound through w.
    const auto reihe = [&](Werte &w, int i) {
        QStringList p;
        for (const QVariant &v : werteDerZahlung(zeilen[i], datei, ls.user))
            p << w(v);
        return p.join(QStringLiteral(", "));
    };
    for (qsizetype von = 0; von < plan.zuSpeichern.size(); von += kZeilenProInsert) {
        Werte &w = buchung.werte();
        QStringList reihen;
        for (qsizetype k = von; k < qMin<qsizetype>(von + kZeilenProInsert, plan.zuSpeichern.size()); ++k) {
            const int i = plan.zuSpeichern[k];
            // The eleventh value is the stored payment this reversal cancels, or NULL.
            reihen << QLatin1Char('(') + reihe(w, i) + QStringLiteral(", ") + w(zielWert(plan.zielDerZeile.value(i, 0)))
                          + QLatin1Char(')');
        }
        buchung.add(spaltenDerZahlung() + QStringLiteral("VALUES ") + reihen.join(QStringLiteral(", ")));
    }
    // A reversal of an earlier payment marks that payment reversed on the reversal's booking date,
    // unless it already is.
    for (auto it = plan.zielDerZeile.cbegin(); it != plan.zielDerZeile.cend(); ++it) {
        Werte &w = buchung.werte();
        buchung.add(QStringLiteral("UPDATE zahlungen SET storniertAm = ") + w(zeilen[it.key()].zahlung.buchungsDatum)
                    + QStringLiteral(" WHERE zahlungID = ") + w(it.value()) + QStringLiteral(" AND storniertAm IS NULL"));
    }
    // A reversal of a payment stored just now finds it by its unique key, in the same request.
    for (const int i : plan.stornoInDatei) {
        // The credit this reversal cancels was inserted above in the same request; its key finds
        // it, and the INSERT with SELECT copies its zahlungID into stornoVon.
        const QString &ziel = zeilen[zeilen[i].stornoVonZeile].bankSchluessel;
        Werte &w = buchung.werte();
        buchung.add(spaltenDerZahlung() + QStringLiteral("SELECT ") + reihe(w, i)
                    + QStringLiteral(", zahlungID FROM zahlungen WHERE bankReferenz = ") + w(ziel));
        Werte &u = buchung.werte();
        buchung.add(QStringLiteral("UPDATE zahlungen SET storniertAm = ") + u(zeilen[i].zahlung.buchungsDatum)
                    + QStringLiteral(" WHERE bankReferenz = ") + u(ziel) + QStringLiteral(" AND storniertAm IS NULL"));
    }

    // The paid sum is kept beside the invoice, so the list of open invoices sums without
    // reading payments. The invoices are found by their key: "+" keeps the database off the
    // index of open invoices, which leads with the mark and holds every open one.
    const QString gueltig = QStringLiteral(" FROM zahlungen z WHERE z.auftragID = ") + tab
                            + QStringLiteral(".auftragID AND z.stornoVon IS NULL AND z.storniertAm IS NULL)");
    // The sum is rebuilt from every payment row that is neither a reversal nor reversed, so a
    // reversal lowers it by leaving the cancelled payment out.
    for (qsizetype von = 0; von < plan.rechnungen.size(); von += kProAbfrage) {
        Werte &w = buchung.werte();
        QStringList ids;
        for (qsizetype k = von; k < qMin<qsizetype>(von + kProAbfrage, plan.rechnungen.size()); ++k)
            ids << w(plan.rechnungen[k].first);
        buchung.add(QStringLiteral("UPDATE ") + tab
                    + QStringLiteral(" SET bezahltRappen = (SELECT COALESCE(SUM(z.betragRappen), 0)") + gueltig
                    + QStringLiteral(" WHERE auftragID IN (") + ids.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    // Marks go in slices of 200 invoices, each slice with its own CASE of thresholds.
    for (qsizetype von = 0; von < plan.rechnungen.size(); von += kRechnungenProMarkierung) {
        const QList<QPair<qint64, qint64>> teil = plan.rechnungen.mid(von, kRechnungenProMarkierung);
        Werte &w = buchung.werte();
        QString ids;
        const QString fall = schwelle(w, teil, &ids);
        // Marks only unmarked invoices whose new sum reaches their threshold; the mark date is the
        // latest booking date among their valid payments.
        buchung.add(QStringLiteral("UPDATE ") + tab
                        + QStringLiteral(" SET rechnungBezahlt = 1, rechnungBezahltAm = (SELECT MAX(z.buchungsDatum)")
                        + gueltig + QStringLiteral(", rechnungBezahltVon = ") + w(ls.user)
                        + QStringLiteral(" WHERE auftragID IN (") + ids
                        + QStringLiteral(") AND +rechnungBezahlt = 0 AND bezahltRappen >= ") + fall,
                    &b.markiert);
        // Unmarking is sent only for invoices with a reversal, and hits only those whose sum fell
        // below the threshold.
        QList<QPair<qint64, qint64>> offen;
        for (const auto &r : teil)
            if (plan.mitStorno.contains(r.first))
                offen.append(r);
        if (offen.isEmpty())
            continue;
        Werte &o = buchung.werte();
        const QString offenFall = schwelle(o, offen, &ids);
        buchung.add(QStringLiteral("UPDATE ") + tab
                        + QStringLiteral(" SET rechnungBezahlt = 0, rechnungBezahltAm = NULL, rechnungBezahltVon = NULL "
                                         "WHERE auftragID IN (")
                        + ids + QStringLiteral(") AND +rechnungBezahlt = 1 AND bezahltRappen < ") + offenFall,
                    &b.wiederOffen);
    }
    buchung.ausfuehren(QStringLiteral("Die Zahlungen können nicht gespeichert werden: "));
}

// On the local file nothing waits for a network: prepared statements once per payment and
// invoice are the fastest there (set-based ones measured twice as slow).
void lokalVerbuchen(DbConnection &db, const Tlokal_settings &ls, const QList<ZahlungsZeile> &zeilen,
                    const Buchungsplan &plan, const QString &datei, VerbuchungsBericht &b)
{
    const QSqlDatabase sql = db.database();
    const auto vorbereiten = [&](QSqlQuery &q, const QString &text, const QString &fehler) {
        if (!q.prepare(text))
            throw AppError(fehler + dbErrorMessage(q.lastError()));
    };
    const auto ausfuehren = [&](QSqlQuery &q, const QVariantList &werte, const QString &fehler) {
        for (const QVariant &v : werte)
            q.addBindValue(v);
        // Each execution counts as one round trip, as a server statement would.
        db.countRoundTrips(1);
        if (!q.exec())
            throw AppError(fehler + dbErrorMessage(q.lastError()));
    };
    const QString speichern = QStringLiteral("Die Zahlungen können nicht gespeichert werden: ");
    QSqlQuery einfuegen(sql);
    QSqlQuery stornieren(sql);
    vorbereiten(einfuegen, spaltenDerZahlung() + QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), speichern);
    vorbereiten(stornieren, QStringLiteral("UPDATE zahlungen SET storniertAm = ? WHERE zahlungID = ? AND storniertAm IS NULL"),
                speichern);
    QHash<int, qint64> idDerZeile;
    // Inserts one line, remembers its new id by line index, and when ziel is set marks that
    // payment reversed on this line's booking date.
    const auto zahlung = [&](int i, qint64 ziel) {
        ausfuehren(einfuegen, werteDerZahlung(zeilen[i], datei, ls.user) << zielWert(ziel), speichern);
        idDerZeile.insert(i, einfuegen.lastInsertId().toLongLong());
        if (ziel)
            ausfuehren(stornieren, {zeilen[i].zahlung.buchungsDatum, ziel}, speichern);
    };
    // Stored lines come first, so a reversal in stornoInDatei finds the id of the credit it
    // cancels: a credit at index 3 and its reversal at 5 use idDerZeile[3].
    for (const int i : plan.zuSpeichern)
        zahlung(i, plan.zielDerZeile.value(i, 0));
    for (const int i : plan.stornoInDatei)
        zahlung(i, idDerZeile.value(zeilen[i].stornoVonZeile));

    const QString markieren = QStringLiteral("Die Rechnungen können nicht markiert werden: ");
    const QString tab = ls.auftragTabName;
    QSqlQuery summe(sql);
    QSqlQuery bezahlt(sql);
    QSqlQuery offen(sql);
    QSqlQuery stand(sql);
    vorbereiten(summe, QStringLiteral("SELECT COALESCE(SUM(betragRappen), 0), MAX(buchungsDatum) FROM zahlungen "
                                      "WHERE auftragID = ? AND stornoVon IS NULL AND storniertAm IS NULL"),
                markieren);
    vorbereiten(bezahlt, QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET rechnungBezahlt = 1, rechnungBezahltAm = ?, "
                                       "rechnungBezahltVon = ? WHERE auftragID = ? AND rechnungBezahlt = 0"),
                markieren);
    vorbereiten(offen, QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET rechnungBezahlt = 0, rechnungBezahltAm = NULL, "
                                     "rechnungBezahltVon = NULL WHERE auftragID = ? AND rechnungBezahlt = 1"),
                markieren);
    vorbereiten(stand, QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET bezahltRappen = ? WHERE auftragID = ?"),
                markieren);
    // For each invoice the valid sum and latest date are read and the sum stored, then the invoice
    // is marked or, after a reversal, unmarked.
    for (const auto &[id, betrag] : plan.rechnungen) {
        // At most four statements per invoice: the sum, storing it, and a mark or an unmark.
        ausfuehren(summe, {id}, markieren);
        if (!summe.next())
            throw AppError(markieren + dbErrorMessage(summe.lastError()));
        const qint64 s = summe.value(0).toLongLong();
        const QDate am = summe.value(1).toDate();
        // finish releases the SELECT before the updates run.
        summe.finish();
        ausfuehren(stand, {s, id}, markieren);
        // The same threshold as erreicht: a bill of -1 is paid by any positive sum.
        if (betrag >= 0 ? s >= betrag : s > 0) {
            ausfuehren(bezahlt, {am, ls.user, id}, markieren);
            // The WHERE skips invoices already marked, so those are not counted.
            b.markiert += bezahlt.numRowsAffected() > 0 ? 1 : 0;
        } else if (plan.mitStorno.contains(id)) {
            ausfuehren(offen, {id}, markieren);
            b.wiederOffen += offen.numRowsAffected() > 0 ? 1 : 0;
        }
    }
}

} // namespace

int zahlungenVerbuchen(Tlokal_settings &ls, const QList<ZahlungsZeile> &zeilen, const QString &dateiName,
                       VerbuchungsBericht *bericht)
{
    DbConnection &db = verbindung(ls);
    db.connect();
    // Only the file name is stored, cut to 128 characters.
    const QString datei = QFileInfo(dateiName).fileName().left(128);
    VerbuchungsBericht b;
    // The start travels with the first statement; a server sees the reading of the stored
    // keys, one request with all changes and the commit.
    DbTransaction transaktion(db, true);

    // Entries booked meanwhile by another import stay out.
    QList<QString> schluessel;
    // Keys of the lines the matching means to store.
    for (const ZahlungsZeile &z : zeilen)
        if (z.wirdGespeichert())
            schluessel.append(z.bankSchluessel);
    QSet<QString> vorhanden;
    jeTeil(db, QStringLiteral("SELECT bankReferenz FROM zahlungen WHERE bankReferenz IN (%1)"), schluessel,
           QStringLiteral("Die Zahlungen können nicht gelesen werden: "),
           [&](DbQuery &q) { vorhanden.insert(q.value(0).toString()); });

    Buchungsplan plan;
    QSet<int> gespeichert;
    QHash<qint64, qint64> betragDerRechnung;
    for (int i = 0; i < zeilen.size(); ++i) {
        const ZahlungsZeile &z = zeilen[i];
        // Lines another import stored since matching, and lines already taken in this loop, are
        // passed over.
        if (!z.wirdGespeichert() || vorhanden.contains(z.bankSchluessel))
            continue;
        const bool storno = z.ergebnis == ZahlungsErgebnis::Storno;
        // The reversal cancels a credit of this same file, known by its line index.
        const bool zielInDatei = storno && z.stornoVonZeile >= 0;
        // Its payment was booked by another import: that import decides.
        if (zielInDatei ? !gespeichert.contains(z.stornoVonZeile) : storno && z.stornoVonZahlungID == 0)
            continue;
        // Entered at once, so a later line with the same key is passed over.
        vorhanden.insert(z.bankSchluessel);
        gespeichert.insert(i);
        ++b.gespeichert;
        // Each invoice enters plan.rechnungen once, in the order first met.
        if (!betragDerRechnung.contains(z.auftragID))
            plan.rechnungen.append({z.auftragID, z.rechnungRappen});
        betragDerRechnung.insert(z.auftragID, z.rechnungRappen);
        if (storno)
            plan.mitStorno.insert(z.auftragID);
        // A reversal of a credit in this file waits for that credit's new id; every other line is
        // stored directly, a reversal with the id of the stored payment it cancels.
        if (zielInDatei) {
            plan.stornoInDatei << i;
        } else {
            plan.zuSpeichern << i;
            if (storno)
                plan.zielDerZeile.insert(i, z.stornoVonZahlungID);
        }
    }
    // Each invoice's mark follows from what the table holds afterwards, whatever the file said.
    if (db.isMySql())
        aufDemServerVerbuchen(db, ls, zeilen, plan, datei, b);
    else
        lokalVerbuchen(db, ls, zeilen, plan, datei, b);
    // Committed only after all statements succeeded; an AppError before this point leaves nothing
    // committed.
    transaktion.commit();
    if (bericht)
        *bericht = b;
    // How many invoices were newly marked paid.
    return b.markiert;
}

// Adds three columns to a SELECT on the invoice alias: count and sum of the valid payments, and
// the dunning fees with NULL read as 0.
QString zahlungsStandSpalten(const QString &alias)
{
    const QString gueltig = QStringLiteral(" FROM zahlungen z WHERE z.auftragID = ") + alias
                            + QStringLiteral(".auftragID AND z.stornoVon IS NULL AND z.storniertAm IS NULL)");
    return QStringLiteral(", (SELECT COUNT(*)") + gueltig + QStringLiteral(" AS zahlungenAnzahl, (SELECT COALESCE(SUM(")
           + QStringLiteral("z.betragRappen), 0)") + gueltig + QStringLiteral(" AS zahlungenBezahlt, COALESCE(") + alias
           + QStringLiteral(".mahnGebuehrenRappen, 0) AS zahlungenGebuehren");
}

// Needs a row with these columns and total; open is total plus fees minus paid, never below 0, so
// total 100.00, fees 2000 and paid 5000 give 7000.
ZahlungsStand zahlungsStandAus(const DbQuery &q)
{
    ZahlungsStand stand;
    stand.anzahl = int(q.asInteger(QStringLiteral("zahlungenAnzahl")));
    stand.bezahltRappen = q.asInteger(QStringLiteral("zahlungenBezahlt"));
    stand.gebuehrenRappen = q.asInteger(QStringLiteral("zahlungenGebuehren"));
    const qint64 total = Money::fromVariant(q.value(QStringLiteral("total"))).rappen();
    stand.offenRappen = qMax<qint64>(0, total + stand.gebuehrenRappen - stand.bezahltRappen);
    return stand;
}

ZahlungsStand zahlungsStand(Tlokal_settings &ls, qint64 auftragID)
{
    // One statement: a distant server answers each after a network delay.
    DbQuery q(QStringLiteral("zahlungsStand"), &verbindung(ls));
    q.setSql(QStringLiteral("SELECT a.total") + zahlungsStandSpalten(QStringLiteral("a")) + QStringLiteral(" FROM ")
             + ls.auftragTabName + QStringLiteral(" a WHERE a.auftragID = :ID"));
    q.setInteger(QStringLiteral("ID"), auftragID);
    q.execute();
    // No row, as for an unknown order, gives a default ZahlungsStand.
    const ZahlungsStand stand = q.eof() ? ZahlungsStand() : zahlungsStandAus(q);
    q.close();
    return stand;
}

QString zahlungsStandText(const ZahlungsStand &stand)
{
    const QString gebuehren = stand.gebuehrenRappen > 0
                                  ? QStringLiteral(" (inkl. Mahngebühren CHF %1)").arg(betragText(stand.gebuehrenRappen))
                                  : QString();
    // Without payments only the open amount is shown.
    if (stand.anzahl == 0)
        return QStringLiteral("noch keine Zahlung, offen CHF %1").arg(betragText(stand.offenRappen)) + gebuehren;
    return QStringLiteral("CHF %1 bezahlt (%2), offen CHF %3")
               .arg(betragText(stand.bezahltRappen), anzahl(stand.anzahl, "Zahlung", "Zahlungen"),
                    betragText(stand.offenRappen))
           + gebuehren;
}

// Same order as the texts of zahlungsTexte.
QStringList zahlungsSpalten()
{
    return {QStringLiteral("Datum"),    QStringLiteral("Betrag"),  QStringLiteral("Referenz"),
            QStringLiteral("Schuldner"), QStringLiteral("Auftrag"), QStringLiteral("Ergebnis")};
}

namespace {

QString grundText(const ZahlungsZeile &zeile)
{
    switch (zeile.ergebnis) {
    case ZahlungsErgebnis::Bezahlt:
        return QStringLiteral("bezahlt");
    case ZahlungsErgebnis::Ueberzahlt:
        return QStringLiteral("bezahlt, Überschuss %1").arg(betragText(zeile.differenzRappen));
    case ZahlungsErgebnis::Teilzahlung:
        return QStringLiteral("Teilzahlung, offen %1 (nicht markiert)").arg(betragText(zeile.differenzRappen));
    case ZahlungsErgebnis::BereitsBezahlt:
        return QStringLiteral("bereits bezahlt");
    case ZahlungsErgebnis::Unbekannt:
        return QStringLiteral("Referenz unbekannt");
    case ZahlungsErgebnis::OhneReferenz:
        return QStringLiteral("ohne Referenz");
    case ZahlungsErgebnis::Mehrdeutig:
        return QStringLiteral("mehrere Rechnungen mit dieser Referenz");
    case ZahlungsErgebnis::AndereWaehrung:
        return QStringLiteral("Währung der Rechnung weicht ab");
    case ZahlungsErgebnis::BereitsEingelesen:
        return QStringLiteral("bereits eingelesen");
    case ZahlungsErgebnis::Storno:
        // differenzRappen is the amount still open after the reversal.
        return zeile.wiederOffen
                   ? QStringLiteral("Storno der Zahlung vom %1: Rechnung wieder offen, offen %2")
                         .arg(zeile.stornoVonDatum.toString(QStringLiteral("dd.MM.yyyy")), betragText(zeile.differenzRappen))
                   : QStringLiteral("Storno der Zahlung vom %1, offen %2")
                         .arg(zeile.stornoVonDatum.toString(QStringLiteral("dd.MM.yyyy")),
                              betragText(zeile.differenzRappen));
    case ZahlungsErgebnis::StornoOhneZahlung:
        return QStringLiteral("Storno ohne verbuchte Zahlung (ignoriert)");
    case ZahlungsErgebnis::Belastung:
        return QStringLiteral("Belastung (ignoriert)");
    }
    return QString();
}

} // namespace

QString ergebnisText(const ZahlungsZeile &zeile)
{
    const QString text = grundText(zeile);
    // A credit that a reversal cancels later in the file says so after its own result.
    return zeile.storniertInZeile >= 0 ? text + QStringLiteral(", später in der Datei storniert") : text;
}

QStringList zahlungsTexte(const ZahlungsZeile &zeile)
{
    const CamtZahlung &z = zeile.zahlung;
    // A reference with a type is shown formatted; one without type stays compact.
    const QString referenz = z.referenzTyp.isEmpty() ? z.referenz : formatQrReference(z.referenzTyp, z.referenz);
    const QString auftrag =
        zeile.auftragID ? QString::number(zeile.auftragID) + QLatin1Char(' ') + zeile.auftragName : QString();
    return {z.buchungsDatum.toString(QStringLiteral("dd.MM.yyyy")),
            betragText(z.betragRappen) + QLatin1Char(' ') + z.waehrung,
            referenz,
            z.schuldner,
            auftrag,
            ergebnisText(zeile)};
}

// Debits and reversals are counted apart; each credit falls into the first bucket that fits:
// reversed later in the file, marked, already paid, already read, stored without mark, else
// unassigned.
QString zahlungsZusammenfassung(const QList<ZahlungsZeile> &zeilen)
{
    int zahlungen = 0, bezahlt = 0, teil = 0, doppelt = 0, eingelesen = 0, offen = 0, storniert = 0;
    int storni = 0, wiederOffen = 0, belastungen = 0;
    for (const ZahlungsZeile &z : zeilen) {
        if (z.zahlung.art == CamtArt::Belastung) {
            ++belastungen;
            continue;
        }
        if (z.zahlung.art == CamtArt::Storno) {
            ++storni;
            wiederOffen += z.wiederOffen ? 1 : 0;
            continue;
        }
        ++zahlungen;
        if (z.storniertInZeile >= 0)
            ++storniert;
        else if (z.wirdMarkiert())
            ++bezahlt;
        else if (z.ergebnis == ZahlungsErgebnis::BereitsBezahlt)
            ++doppelt;
        else if (z.ergebnis == ZahlungsErgebnis::BereitsEingelesen)
            ++eingelesen;
        else if (z.wirdGespeichert())
            ++teil;
        else
            ++offen;
    }
    // Paid and already paid are plain numbers, the other counts come with their noun.
    QString text = QStringLiteral("%1: %2 bezahlt, %3, %4 bereits bezahlt, %5 nicht zugeordnet")
                       .arg(anzahl(zahlungen, "Zahlung", "Zahlungen"))
                       .arg(bezahlt)
                       .arg(anzahl(teil, "Teilzahlung", "Teilzahlungen"))
                       .arg(doppelt)
                       .arg(offen);
    if (storniert)
        text += QStringLiteral(", %1 storniert").arg(storniert);
    if (eingelesen)
        text += QStringLiteral(", %1 bereits eingelesen").arg(eingelesen);
    if (storni)
        text += QStringLiteral(", ") + anzahl(storni, "Storno", "Stornos");
    if (wiederOffen)
        text += QStringLiteral(" (") + anzahl(wiederOffen, "Rechnung", "Rechnungen") + QStringLiteral(" wieder offen)");
    if (belastungen)
        text += QStringLiteral(", ") + anzahl(belastungen, "Belastung", "Belastungen") + QStringLiteral(" ignoriert");
    return text;
}

QString verbuchungsText(const VerbuchungsBericht &bericht)
{
    QString text = anzahl(bericht.markiert, "Rechnung", "Rechnungen") + QStringLiteral(" als bezahlt markiert.");
    // The second sentence appears only when a reversal reopened an invoice.
    if (bericht.wiederOffen)
        text += QLatin1Char(' ') + anzahl(bericht.wiederOffen, "Rechnung ist", "Rechnungen sind")
                + QStringLiteral(" nach einem Storno wieder offen.");
    return text;
}
