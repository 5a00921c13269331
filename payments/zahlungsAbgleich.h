#pragma once

#include "payments/camtReader.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class Tlokal_settings;

// An invoice a payment can belong to, as its stored QR payload describes it.
struct OffeneRechnung
{
    qint64 auftragID = 0;
    QString auftragName;
    QString konto; // without blanks
    qint64 betragRappen = -1; // -1 when the bill carries no amount
    QString waehrung;
    bool bezahlt = false;
};

// The invoices by their payment reference (QRR or SCOR, without blanks); invoices without
// a reference ("NON") are not in it, so they are never matched automatically.
class RechnungsIndex
{
public:
    // Takes the reference, account, amount and currency from the payload; false when the
    // payload carries no structured reference.
    bool add(qint64 auftragID, const QString &auftragName, const QString &payload, bool bezahlt);
    QVector<OffeneRechnung> finde(const QString &referenz) const;
    int size() const { return m_rechnungen.size(); }
    // From now on, only invoices with one of these references are kept (add() answers
    // false for the others): the rest could never match the file.
    void nurReferenzen(const QSet<QString> &referenzen) { m_nur = referenzen; m_gefiltert = true; }

private:
    // One flat list with a chain per reference: a hash of lists would cost an allocation
    // per invoice, and the index is built over every invoice at each import.
    QVector<OffeneRechnung> m_rechnungen;
    QVector<int> m_naechste; // next invoice with the same reference, -1 at the end
    QHash<QString, int> m_erste;
    QSet<QString> m_nur;
    bool m_gefiltert = false;
    QString m_letztesKontoRoh;
    QString m_letztesKonto; // shared between the invoices instead of one copy each
};

// All invoices the session user may see (own orders and those of the user's groups), read
// in one query over the stored payloads; with a file, only those its payments refer to.
RechnungsIndex rechnungsIndex(Tlokal_settings &ls, const CamtDatei *nurFuer = nullptr);

enum class ZahlungsErgebnis {
    Bezahlt,        // amount equal: marked
    Ueberzahlt,     // more than the invoice: marked, surplus listed
    Teilzahlung,    // less: not marked, open rest listed
    BereitsBezahlt, // invoice paid before, or by an earlier payment of the same file
    Unbekannt,      // no invoice with this reference on this account
    OhneReferenz,
    Mehrdeutig,     // several invoices carry the reference: nobody can tell which one is meant
    AndereWaehrung  // the invoice asks for another currency
};

struct ZahlungsZeile
{
    CamtZahlung zahlung;
    ZahlungsErgebnis ergebnis = ZahlungsErgebnis::Unbekannt;
    qint64 auftragID = 0;
    QString auftragName;
    qint64 differenzRappen = 0; // open rest of a partial payment, surplus of an overpayment

    bool wirdMarkiert() const
    {
        return ergebnis == ZahlungsErgebnis::Bezahlt || ergebnis == ZahlungsErgebnis::Ueberzahlt;
    }
};

// Matches every payment against the index, in file order. Payments to the same invoice
// within the file add up: the one that completes the amount marks it; later ones are
// duplicates. Changes nothing.
QList<ZahlungsZeile> zahlungenAbgleichen(const CamtDatei &datei, const RechnungsIndex &index);
// The same against the session's invoices, indexed for the file's references only.
QList<ZahlungsZeile> zahlungenAbgleichen(Tlokal_settings &ls, const CamtDatei &datei);

// Marks the invoices of the lines that pay them ("rechnungBezahlt" with the booking date and
// the session user), all in one transaction; invoices already marked meanwhile are left as
// they are. Answers the number of invoices marked. On a database error nothing is marked.
int zahlungenVerbuchen(Tlokal_settings &ls, const QList<ZahlungsZeile> &zeilen);

// The columns of the payments table and their texts for one line: date, amount, reference,
// debtor, order, result.
QStringList zahlungsSpalten();
QStringList zahlungsTexte(const ZahlungsZeile &zeile);
QString ergebnisText(const ZahlungsZeile &zeile);
// "3 Zahlungen: 2 bezahlt, 1 Teilzahlung" and the like.
QString zahlungsZusammenfassung(const QList<ZahlungsZeile> &zeilen);
