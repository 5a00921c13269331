#pragma once

#include "payments/camtReader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class DbQuery;
class Tlokal_settings;

// An invoice a payment can belong to, as its stored QR payload describes it.
struct OffeneRechnung
{
    qint64 auftragID = 0;
    QString auftragName;
    QString konto; // without blanks
    qint64 betragRappen = -1; // -1 when the bill carries no amount; else with the reminder fees
    QString waehrung;
    bool bezahlt = false;
};

// The invoices by their payment reference (QRR or SCOR, without blanks); invoices without
// a reference ("NON") are not in it, so they are never matched automatically.
class RechnungsIndex
{
public:
    // Takes the reference, account, amount and currency from the payload; false when the
    // payload carries no structured reference. The fees charged by reminders are owed on
    // top of the bill's amount: the invoice is paid only when both are.
    bool add(qint64 auftragID, const QString &auftragName, const QString &payload, bool bezahlt,
             qint64 mahnGebuehrenRappen = 0);
    QVector<OffeneRechnung> finde(const QString &referenz) const;
    int size() const { return m_rechnungen.size(); }
    QList<qint64> auftragIDs() const;

private:
    // One flat list with a chain per reference.
    QVector<OffeneRechnung> m_rechnungen;
    QVector<int> m_naechste; // next invoice with the same reference, -1 at the end
    QHash<QString, int> m_erste;
    QString m_letztesKontoRoh;
    QString m_letztesKonto; // shared between the invoices instead of one copy each
};

// What the payments table holds already for the invoices a file concerns.
struct GebuchteZahlung
{
    qint64 zahlungID = 0;
    qint64 auftragID = 0;
    qint64 betragRappen = 0;
    QString waehrung;
    QDate buchungsDatum;
    QString referenz;
    bool storniert = false; // cancelled by a reversal
    bool istStorno = false; // the reversal row itself
};
struct BisherigeZahlungen
{
    QList<GebuchteZahlung> zahlungen;
    QSet<QString> bankReferenzen; // the unique keys already stored
};

// The session user's invoices (own orders and those of the user's groups) that carry one of
// the file's references, found through the indexed reference column: the cost follows the
// file, not the number of invoices.
RechnungsIndex rechnungsIndex(Tlokal_settings &ls, const CamtDatei &datei);
// The stored payments of the invoices in the index.
BisherigeZahlungen bisherigeZahlungen(Tlokal_settings &ls, const RechnungsIndex &index);

enum class ZahlungsErgebnis {
    Bezahlt,        // amount reached: marked
    Ueberzahlt,     // more than the invoice: marked, surplus listed
    Teilzahlung,    // less: kept, not marked, open rest listed
    BereitsBezahlt, // invoice paid before, or by an earlier payment of the same file: kept
    Unbekannt,      // no invoice with this reference on this account
    OhneReferenz,
    Mehrdeutig,     // several invoices carry the reference: nobody can tell which one is meant
    AndereWaehrung, // the invoice asks for another currency
    BereitsEingelesen, // this bank entry was booked before (same bank reference): changes nothing
    Storno,            // a reversal that cancels a payment of this or an earlier file
    StornoOhneZahlung, // a reversal without a booked payment of that reference and amount
    Belastung          // a debit: listed, never booked
};

struct ZahlungsZeile
{
    CamtZahlung zahlung;
    ZahlungsErgebnis ergebnis = ZahlungsErgebnis::Unbekannt;
    qint64 auftragID = 0;
    QString auftragName;
    qint64 differenzRappen = 0; // open rest of a partial payment or reversal, surplus of an overpayment
    QString bankSchluessel;     // unique key of the entry: the bank's reference or one from its fields
    qint64 rechnungRappen = -1; // the invoice's amount, -1 when the bill carries none
    bool rechnungWarBezahlt = false; // marked paid before this line
    bool amEndeBezahlt = false;      // paid after the whole file
    int stornoVonZeile = -1;         // a reversal: the line of this file whose payment it cancels
    qint64 stornoVonZahlungID = 0;   // a reversal: the stored payment it cancels
    QDate stornoVonDatum;            // booking date of the cancelled payment
    int storniertInZeile = -1;       // a payment: the line of this file that reverses it
    bool wiederOffen = false;        // a reversal: the invoice was paid and is open again

    bool wirdMarkiert() const
    {
        return (ergebnis == ZahlungsErgebnis::Bezahlt || ergebnis == ZahlungsErgebnis::Ueberzahlt) && amEndeBezahlt
               && !rechnungWarBezahlt && storniertInZeile < 0;
    }
    // Kept in the payments table when booked.
    bool wirdGespeichert() const
    {
        return ergebnis == ZahlungsErgebnis::Bezahlt || ergebnis == ZahlungsErgebnis::Ueberzahlt
               || ergebnis == ZahlungsErgebnis::Teilzahlung || ergebnis == ZahlungsErgebnis::BereitsBezahlt
               || ergebnis == ZahlungsErgebnis::Storno;
    }
};

// Matches credits, reversals and debits against the index and the stored payments, in file
// order. Payments to one invoice add up across files and within the file; the one that
// reaches the amount marks it. A reversal cancels the latest payment of the same
// reference, amount and currency not yet cancelled, of this file or an earlier one. An
// entry whose bank reference is stored already changes nothing. Changes nothing itself.
QList<ZahlungsZeile> zahlungenAbgleichen(const CamtDatei &datei, const RechnungsIndex &index,
                                         const BisherigeZahlungen &bisher = {});
// The same against the session's invoices and payments.
QList<ZahlungsZeile> zahlungenAbgleichen(Tlokal_settings &ls, const CamtDatei &datei);

// What a booking did.
struct VerbuchungsBericht
{
    int gespeichert = 0;  // payments and reversals kept in the table
    int markiert = 0;     // invoices marked paid
    int wiederOffen = 0;  // invoices open again after a reversal
};

// Keeps the payments and reversals of the lines in the payments table (with the file name
// and the session user) and then sets every concerned invoice's paid mark from the sum of
// its payments not reversed: paid ("rechnungBezahlt" with the latest booking date and the
// user) when the sum reaches the amount, open again when a reversal brought it below. All
// in one transaction; an entry booked meanwhile by another import is left out. Answers the
// number of invoices marked. On a database error nothing is kept or marked.
int zahlungenVerbuchen(Tlokal_settings &ls, const QList<ZahlungsZeile> &zeilen, const QString &dateiName = QString(),
                       VerbuchungsBericht *bericht = nullptr);

// Paid so far on an order (payments not reversed) and the rest of its total.
struct ZahlungsStand
{
    int anzahl = 0;
    qint64 bezahltRappen = 0;
    qint64 offenRappen = 0;      // total plus reminder fees, less the valid payments
    qint64 gebuehrenRappen = 0;  // reminder fees charged
};
ZahlungsStand zahlungsStand(Tlokal_settings &ls, qint64 auftragID);
// The same as columns (zahlungenAnzahl, zahlungenBezahlt, zahlungenGebuehren) for a SELECT over the orders
// under the alias, so that a screen reading the order gets them in the same statement; and
// the state from such a row (with its "total").
QString zahlungsStandSpalten(const QString &alias);
ZahlungsStand zahlungsStandAus(const DbQuery &q);
// "CHF 500.00 bezahlt (1 Zahlung), offen CHF 500.00"; "noch keine Zahlung" without one.
QString zahlungsStandText(const ZahlungsStand &stand);

// The columns of the payments table and their texts for one line: date, amount, reference,
// debtor, order, result.
QStringList zahlungsSpalten();
QStringList zahlungsTexte(const ZahlungsZeile &zeile);
QString ergebnisText(const ZahlungsZeile &zeile);
// "3 Zahlungen: 2 bezahlt, 1 Teilzahlung, …, 1 Storno, 2 Belastungen ignoriert" and the like.
QString zahlungsZusammenfassung(const QList<ZahlungsZeile> &zeilen);
// "2 Rechnungen als bezahlt markiert, 1 Rechnung wieder offen."
QString verbuchungsText(const VerbuchungsBericht &bericht);
