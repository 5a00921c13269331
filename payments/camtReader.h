#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// What a transaction does to the account.
enum class CamtArt {
    Gutschrift, // a credit: a payment that can pay an invoice
    Storno,     // a reversal (RvslInd): cancels an earlier credit with the same reference and amount
    Belastung   // a debit: never a payment of an invoice, listed so that nothing goes unseen
};

// One transaction of a bank notification or statement.
struct CamtZahlung
{
    CamtArt art = CamtArt::Gutschrift;
    QDate buchungsDatum;
    qint64 betragRappen = 0;
    QString waehrung;
    QString referenzTyp; // "QRR", "SCOR" or empty when the payment carries no structured reference
    QString referenz;    // without blanks, upper case
    QString schuldner;   // name of the payer, may be empty
    QString konto;       // IBAN or QR-IBAN the money went to, without blanks
    QString auszugKonto; // account of the notification or statement; differs from konto when
                         // the transaction names the creditor account (QR-IBAN on a statement
                         // of the ordinary IBAN)
    QString bankReferenz; // the bank's reference of the transaction (AcctSvcrRef), empty when none
    int zeile = 0;       // line of the transaction in the file, for messages
};

// What one file delivered: its message type ("camt.054.001.08"), the credit transactions
// in file order, the reversals and debits in file order, and warnings about entries that
// were skipped.
struct CamtDatei
{
    QString nachrichtenTyp;
    QList<CamtZahlung> zahlungen;
    QList<CamtZahlung> storniUndBelastungen;
    QStringList warnungen;
};

// A reference or account as it is compared: without blanks, in upper case.
QString camtKompakt(QStringView text);

// Largest file the reader accepts; a bank's file of a busy month stays well below it.
constexpr qint64 kCamtMaxBytes = 32LL * 1024 * 1024;
// Deepest nesting of elements the reader accepts; a real file needs about fifteen levels.
constexpr int kCamtMaxTiefe = 64;

// Reads a credit notification (camt.054) or an account statement (camt.053) in the
// versions .001.04 and .001.08: every booked credit transaction of every notification or
// statement, batched entries split into their transaction details. Reversals (RvslInd) and
// debits go to storniUndBelastungen; entries not booked are skipped with a warning, and so
// is a currency other than CHF or EUR. The account of a transaction is its related
// parties' creditor account (CdtrAcct) when given, else the notification's. Throws AppError
// with a German message when the input is no XML, another message type or version,
// truncated, larger than kCamtMaxBytes, nested deeper than kCamtMaxTiefe, or holds an amount
// with more than two decimals or a booking date that cannot be read; nothing of such a file
// is returned.
CamtDatei readCamt(QIODevice &device);
CamtDatei readCamtFile(const QString &fileName);
