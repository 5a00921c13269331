#pragma once

#include "payments/camtReader.h"

#include <QHash>
#include <QList>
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
    QVector<OffeneRechnung> finde(const QString &referenz) const { return m_nachReferenz.value(referenz); }
    int size() const { return m_anzahl; }

private:
    QHash<QString, QVector<OffeneRechnung>> m_nachReferenz;
    int m_anzahl = 0;
};

// All invoices the session user may see (own orders and those of the user's groups), read
// in one query over the stored payloads.
RechnungsIndex rechnungsIndex(Tlokal_settings &ls);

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
