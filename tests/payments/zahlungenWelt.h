#pragma once

#include "tests/orders/auftragTestDb.h"

#include <QMap>

// Invoices created by the program itself (order, item, RechnungErstellen) for a company with
// an IBAN and a QR-IBAN, and bank files written from the hand-made templates in camt/ with
// the references the invoices really carry.
class ZahlungenWelt : public AuftragWelt
{
public:
    static const QString kIban;
    static const QString kQrIban;

    explicit ZahlungenWelt(TestDb::Dialect dialect);

    // Uses the QR-IBAN (QR reference) or, without it, the IBAN (creditor reference for a
    // numbered customer, none otherwise) for the invoices created from now on.
    void mitQrIban(bool qr);
    // An invoiced order over one item of the given price.
    qint64 rechnung(const QString &name, const char *preis, bool nummeriert = false, qint64 nummer = 0);
    QString payload(qint64 auftragID);
    QString referenz(qint64 auftragID);

    bool bezahlt(qint64 auftragID);
    QDate bezahltAm(qint64 auftragID);
    QString bezahltVon(qint64 auftragID);
    // The lifecycle columns of all orders, to compare before and after.
    QString zustand();

    // The template with @NAME@ replaced; written into the test's directory.
    QString camtDatei(const QString &vorlage, const QMap<QString, QString> &werte);
    QString datei(const QString &name, const QByteArray &inhalt);
};

// A notification on the QR-IBAN of 2026-04-01 paying the references with the amounts
// ("1505.00"), batched in one entry.
QByteArray gutschriften(const QList<std::pair<QString, QString>> &referenzUndBetrag);

// The scenario of both templates: A paid exactly, B in part, C with a surplus, D not in the
// file (only a debit, a reversal and a pending credit name it), E paid by hand before.
struct Szenario
{
    explicit Szenario(ZahlungenWelt &w);
    QMap<QString, QString> werte() const;
    qint64 a, b, c, d, e;
    ZahlungenWelt &welt;
};
