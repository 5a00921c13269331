#include "payments/zahlungsAbgleich.h"

#include "core/appError.h"
#include "core/money.h"
#include "data/dbConnection.h"
#include "data/dbErrorText.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "qrbill/qrBillData.h"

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

} // namespace

bool RechnungsIndex::add(qint64 auftragID, const QString &auftragName, const QString &payload, bool bezahlt)
{
    // Split without copying every field: only five of the thirty are needed.
    const QStringView text(payload);
    QStringView felder[kFeldReferenz + 1];
    int feld = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size() && feld <= kFeldReferenz; ++i) {
        if (i == text.size() || text[i] == QLatin1Char('\n')) {
            QStringView f = text.mid(start, i - start);
            if (f.endsWith(QLatin1Char('\r')))
                f.chop(1);
            felder[feld++] = f;
            start = i + 1;
        }
    }
    if (feld <= kFeldReferenz)
        return false;
    const QStringView typ = felder[kFeldReferenzTyp].trimmed();
    if (typ != QLatin1String("QRR") && typ != QLatin1String("SCOR"))
        return false;
    const QString referenz = camtKompakt(felder[kFeldReferenz]);
    if (referenz.isEmpty() || (m_gefiltert && !m_nur.contains(referenz)))
        return false;
    OffeneRechnung r;
    r.auftragID = auftragID;
    r.auftragName = auftragName;
    const QStringView konto = felder[kFeldKonto];
    if (konto != m_letztesKontoRoh) {
        m_letztesKontoRoh = konto.toString();
        m_letztesKonto = camtKompakt(konto);
    }
    r.konto = m_letztesKonto;
    bool ok = false;
    const Money betrag = Money::fromText(felder[kFeldBetrag].toString(), &ok);
    r.betragRappen = ok ? betrag.rappen() : -1;
    const QStringView waehrung = felder[kFeldWaehrung].trimmed();
    r.waehrung = waehrung == QLatin1String("CHF")   ? QStringLiteral("CHF")
                 : waehrung == QLatin1String("EUR") ? QStringLiteral("EUR")
                                                    : waehrung.toString();
    r.bezahlt = bezahlt;

    const int neu = m_rechnungen.size();
    m_rechnungen.append(r);
    m_naechste.append(-1);
    auto it = m_erste.find(referenz);
    if (it == m_erste.end()) {
        m_erste.insert(referenz, neu);
    } else {
        int i = it.value();
        while (m_naechste[i] >= 0)
            i = m_naechste[i];
        m_naechste[i] = neu;
    }
    return true;
}

QVector<OffeneRechnung> RechnungsIndex::finde(const QString &referenz) const
{
    QVector<OffeneRechnung> out;
    for (int i = m_erste.value(referenz, -1); i >= 0; i = m_naechste[i])
        out.append(m_rechnungen[i]);
    return out;
}


RechnungsIndex rechnungsIndex(Tlokal_settings &ls, const CamtDatei *nurFuer)
{
    DbConnection &db = verbindung(ls);
    db.connect();
    // A forward-only result read by position: the index covers every invoice, and a
    // scrollable result would keep all their payloads in memory a second time.
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    const bool ok = q.prepare(QStringLiteral("SELECT a.auftragID, a.auftragName, a.rechnungQRCodeText, "
                                             "a.rechnungBezahlt FROM ")
                              + ls.auftragTabName
                              + QStringLiteral(" a WHERE a.rechnungErstellt = 1 AND a.istOfferte = 0 AND "
                                               "(a.adminOwner = ? OR a.adminGruppe IN (SELECT gruppe FROM "
                                               "benutzer2Gruppen bg WHERE bg.user = ?))"));
    if (ok) {
        q.addBindValue(ls.user);
        q.addBindValue(ls.user);
    }
    if (!ok || !q.exec())
        throw AppError(QStringLiteral("Die Rechnungen können nicht gelesen werden. ") + dbErrorMessage(q.lastError()));
    RechnungsIndex index;
    if (nurFuer) {
        QSet<QString> referenzen;
        for (const CamtZahlung &z : nurFuer->zahlungen)
            if (!z.referenz.isEmpty())
                referenzen.insert(z.referenz);
        index.nurReferenzen(referenzen);
    }
    while (q.next())
        index.add(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0);
    return index;
}

QList<ZahlungsZeile> zahlungenAbgleichen(const CamtDatei &datei, const RechnungsIndex &index)
{
    QList<ZahlungsZeile> zeilen;
    zeilen.reserve(datei.zahlungen.size());
    // What the file has paid so far per invoice, for payments in several parts.
    QHash<qint64, qint64> bezahltInDatei;
    for (const CamtZahlung &z : datei.zahlungen) {
        ZahlungsZeile zeile;
        zeile.zahlung = z;
        if (z.referenz.isEmpty()) {
            zeile.ergebnis = ZahlungsErgebnis::OhneReferenz;
            zeilen << zeile;
            continue;
        }
        QVector<OffeneRechnung> kandidaten = index.finde(z.referenz);
        // The reference counts only on the account the bill named.
        if (!z.konto.isEmpty())
            kandidaten.erase(std::remove_if(kandidaten.begin(), kandidaten.end(),
                                            [&z](const OffeneRechnung &r) { return r.konto != z.konto; }),
                             kandidaten.end());
        if (kandidaten.isEmpty()) {
            zeile.ergebnis = ZahlungsErgebnis::Unbekannt;
            zeilen << zeile;
            continue;
        }
        if (kandidaten.size() > 1) {
            zeile.ergebnis = ZahlungsErgebnis::Mehrdeutig;
            zeilen << zeile;
            continue;
        }
        const OffeneRechnung &r = kandidaten.first();
        zeile.auftragID = r.auftragID;
        zeile.auftragName = r.auftragName;
        if (!r.waehrung.isEmpty() && r.waehrung != z.waehrung) {
            zeile.ergebnis = ZahlungsErgebnis::AndereWaehrung;
            zeilen << zeile;
            continue;
        }
        const qint64 vorher = bezahltInDatei.value(r.auftragID, 0);
        const bool schonVoll = r.betragRappen >= 0 ? vorher >= r.betragRappen : vorher > 0;
        if (r.bezahlt || schonVoll) {
            zeile.ergebnis = ZahlungsErgebnis::BereitsBezahlt;
            zeilen << zeile;
            continue;
        }
        const qint64 summe = vorher + z.betragRappen;
        bezahltInDatei.insert(r.auftragID, summe);
        if (r.betragRappen < 0 || summe == r.betragRappen) {
            zeile.ergebnis = ZahlungsErgebnis::Bezahlt;
        } else if (summe > r.betragRappen) {
            zeile.ergebnis = ZahlungsErgebnis::Ueberzahlt;
            zeile.differenzRappen = summe - r.betragRappen;
        } else {
            zeile.ergebnis = ZahlungsErgebnis::Teilzahlung;
            zeile.differenzRappen = r.betragRappen - summe;
        }
        zeilen << zeile;
    }
    return zeilen;
}

QList<ZahlungsZeile> zahlungenAbgleichen(Tlokal_settings &ls, const CamtDatei &datei)
{
    return zahlungenAbgleichen(datei, rechnungsIndex(ls, &datei));
}

int zahlungenVerbuchen(Tlokal_settings &ls, const QList<ZahlungsZeile> &zeilen)
{
    DbConnection &db = verbindung(ls);
    DbQuery update(QStringLiteral("zahlungenVerbuchen"), &db);
    update.setSql(QStringLiteral("UPDATE ") + ls.auftragTabName
                  + QStringLiteral(" SET rechnungBezahlt = 1, rechnungBezahltAm = :AM, rechnungBezahltVon = :VON "
                                   "WHERE auftragID = :ID AND rechnungBezahlt = 0"));
    int markiert = 0;
    DbTransaction transaktion(db);
    for (const ZahlungsZeile &z : zeilen) {
        if (!z.wirdMarkiert())
            continue;
        update.setParam(QStringLiteral("AM"), z.zahlung.buchungsDatum);
        update.setString(QStringLiteral("VON"), ls.user);
        update.setInteger(QStringLiteral("ID"), z.auftragID);
        update.execute();
        markiert += update.rowsAffected() > 0 ? 1 : 0;
    }
    transaktion.commit();
    return markiert;
}

QStringList zahlungsSpalten()
{
    return {QStringLiteral("Datum"),    QStringLiteral("Betrag"),  QStringLiteral("Referenz"),
            QStringLiteral("Schuldner"), QStringLiteral("Auftrag"), QStringLiteral("Ergebnis")};
}

QString ergebnisText(const ZahlungsZeile &zeile)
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
    }
    return QString();
}

QStringList zahlungsTexte(const ZahlungsZeile &zeile)
{
    const CamtZahlung &z = zeile.zahlung;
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

QString zahlungsZusammenfassung(const QList<ZahlungsZeile> &zeilen)
{
    int bezahlt = 0, teil = 0, doppelt = 0, offen = 0;
    for (const ZahlungsZeile &z : zeilen) {
        if (z.wirdMarkiert())
            ++bezahlt;
        else if (z.ergebnis == ZahlungsErgebnis::Teilzahlung)
            ++teil;
        else if (z.ergebnis == ZahlungsErgebnis::BereitsBezahlt)
            ++doppelt;
        else
            ++offen;
    }
    return QStringLiteral("%1 Zahlungen: %2 bezahlt, %3 Teilzahlungen, %4 bereits bezahlt, %5 nicht zugeordnet")
        .arg(zeilen.size())
        .arg(bezahlt)
        .arg(teil)
        .arg(doppelt)
        .arg(offen);
}
