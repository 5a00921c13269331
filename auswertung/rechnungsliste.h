#pragma once

#include "core/mwst.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class DbConnection;

// One invoice of the list for the fiduciary.
struct RechnungsListenZeile
{
    qint64 auftragID = 0;
    QString nummer; // the invoice number; empty for an unnumbered invoice
    QDate datum;
    QString kunde;
    QList<mwst::SatzSumme> saetze; // as the invoice prints them
    qint64 totalRappen = 0;
    QDate bezahltAm;               // empty while not marked paid
    qint64 offenRappen = 0;        // total + reminder fees - payments that stand, at least 0; 0 when marked paid
};

// The standing invoices of the user's records dated in the period (cancelled ones and
// offers out), by date and key. Two statements. Throws AppError.
QList<RechnungsListenZeile> rechnungslisteBerechnen(DbConnection &connection, const QString &user, const QDate &von,
                                                    const QDate &bis);

// Columns: Rechnungsnummer, Auftrag, Datum, Kunde, then "Netto x %" and "MWST x %" for every
// rate that occurs (highest first), Total, Bezahlt am, Offen.
QByteArray rechnungslisteCsv(const QList<RechnungsListenZeile> &zeilen);
