/*
 * Test world built on AuftragWelt that gives the company an IBAN and a QR-IBAN and then creates
 * real invoices through RechnungErstellen. It reads back from the orders the QR payload, the
 * reference, the paid flag, date and payer, and a text snapshot of all lifecycle columns. Bank
 * files are written into the test database's directory, either verbatim through datei or from a
 * template with @NAME@ placeholders through camtDatei. Szenario creates the five invoices that the
 * templates name and supplies the replacements for them. mitQrIban has to be set before rechnung,
 * because the profile at creation time decides which account and reference the bill gets.
 */
#include "tests/payments/zahlungenWelt.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/orderFlags.h"
#include "orders/rechnung.h"

#include <QFile>

#include <gtest/gtest.h>

// Written with blanks as a user types them; Szenario::werte removes the blanks for the bank files.
const QString ZahlungenWelt::kIban = QStringLiteral("CH93 0076 2011 6238 5295 7");
const QString ZahlungenWelt::kQrIban = QStringLiteral("CH44 3199 9123 0008 8901 2");

ZahlungenWelt::ZahlungenWelt(TestDb::Dialect dialect) : AuftragWelt(dialect)
{
    // Only the company row of the session's user is changed; the address uses CRLF line breaks.
    db.exec(QStringLiteral("UPDATE mandant SET adresse = :A, anschriftOrt = 'Zürich,', IBAN = :I, QRIBAN = :Q, "
                           "bank = 'Zürcher Kantonalbank', kontoInhaber = 'Muster Sanitär AG' WHERE user = :U"),
            {QStringLiteral("A"), QStringLiteral("Muster Sanitär AG\r\nBahnhofstrasse 12\r\n8001 Zürich"),
             QStringLiteral("I"), kIban, QStringLiteral("Q"), kQrIban, QStringLiteral("U"), db.ls->user});
}

// Switching off clears the QR-IBAN to an empty string and sets qrcode to 0.
void ZahlungenWelt::mitQrIban(bool qr)
{
    // The profile's switch decides which account the bill names.
    db.exec(QStringLiteral("UPDATE mandant SET QRIBAN = :Q, qrcode = :S WHERE user = :U"),
            {QStringLiteral("Q"), qr ? kQrIban : QString(), QStringLiteral("S"), qr ? 1 : 0, QStringLiteral("U"),
             db.ls->user});
}

// Creates one item "Arbeit" at the given price, quantity 1, unit h, and an invoice dated
// 2026-03-02. It throws AppError when no invoice is made, so a test never goes on with an order
// that has no invoice.
qint64 ZahlungenWelt::rechnung(const QString &name, const char *preis, bool nummeriert, qint64 nummer)
{
    // The customer is named after the order plus " AG"; nummeriert and nummer go to kunde
    // unchanged.
    AuftragDaten d = auftraege.neuerAuftragFuerKunde(kunde(name + QStringLiteral(" AG"), nummeriert, nummer));
    d.auftragName = name;
    const qint64 id = auftraege.insertAuftrag(d);
    item(id, QStringLiteral("Arbeit"), preis, 1, QStringLiteral("h"));
    if (!RechnungErstellen(*db.ls, id, nullptr, QDate(2026, 3, 2)))
        throw AppError(QStringLiteral("keine Rechnung für ") + name);
    return id;
}

QString ZahlungenWelt::payload(qint64 auftragID)
{
    return db.scalar(QStringLiteral("SELECT rechnungQRCodeText FROM auftraege WHERE auftragID = :ID"),
                     {QStringLiteral("ID"), auftragID})
        .toString();
}

QString ZahlungenWelt::referenz(qint64 auftragID)
{
    // Splits the stored payload on CRLF and takes element 28; QList::value gives an empty string
    // when the payload is shorter or missing.
    return payload(auftragID).split(QStringLiteral("\r\n")).value(28);
}

bool ZahlungenWelt::bezahlt(qint64 auftragID)
{
    return db.scalar(QStringLiteral("SELECT rechnungBezahlt FROM auftraege WHERE auftragID = :ID"),
                     {QStringLiteral("ID"), auftragID})
               .toInt()
           != 0;
}

QDate ZahlungenWelt::bezahltAm(qint64 auftragID)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT rechnungBezahltAm FROM auftraege WHERE auftragID = :ID"),
                                 {QStringLiteral("ID"), auftragID});
    // left(10) keeps the date part of a date-time value; NULL gives an invalid QDate, which the
    // reversal test checks.
    return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString ZahlungenWelt::bezahltVon(qint64 auftragID)
{
    return db.scalar(QStringLiteral("SELECT rechnungBezahltVon FROM auftraege WHERE auftragID = :ID"),
                     {QStringLiteral("ID"), auftragID})
        .toString();
}

QString ZahlungenWelt::zustand()
{
    QString s;
    // A separate query on the session's connection with its own name.
    DbQuery q(QStringLiteral("zustand"), db.ls->any_QY->connection());
    q.setSql(QStringLiteral("SELECT auftragID, rechnungErstellt, rechnungBezahlt, rechnungBezahltAm, "
                            "rechnungBezahltVon, auftragAbgeschlossen FROM auftraege ORDER BY auftragID"));
    q.open();
    // row starts as "not empty" and then takes what next() returns, so an empty table gives an
    // empty string.
    for (bool row = !q.eof(); row; row = q.next()) {
        for (const DbField &f : q.fields())
            s += q.asString(f.name) + QLatin1Char('|');
        s += QLatin1Char('\n');
    }
    return s;
}

QString ZahlungenWelt::camtDatei(const QString &vorlage, const QMap<QString, QString> &werte)
{
    // Templates are read from the directory in FK_CAMT_DIR; a missing one throws rather than
    // yielding an empty file.
    QFile f(QStringLiteral(FK_CAMT_DIR "/") + vorlage);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Vorlage fehlt: ") + vorlage);
    QString text = QString::fromUtf8(f.readAll());
    for (auto it = werte.begin(); it != werte.end(); ++it)
        text.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value());
    // The filled template is written under the template's own file name.
    return datei(vorlage, text.toUtf8());
}

QString ZahlungenWelt::datei(const QString &name, const QByteArray &inhalt)
{
    const QString pfad = db.dir() + QLatin1Char('/') + name;
    QFile f(pfad);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
        throw AppError(QStringLiteral("kann nicht schreiben: ") + pfad);
    return pfad;
}

// One notification paying the given invoices in full, batched in one entry.
QByteArray gutschriften(const QList<std::pair<QString, QString>> &referenzUndBetrag)
{
    // All transactions share one Ntry whose own amount is 0, and the account is the QR-IBAN
    // without blanks; each reference also appears in its debtor's name.
    QString tx;
    for (const auto &[ref, betrag] : referenzUndBetrag)
        tx += QStringLiteral("<TxDtls><Amt Ccy=\"CHF\">%2</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                             "<RltdPties><Dbtr><Pty><Nm>Kunde %1</Nm></Pty></Dbtr></RltdPties>"
                             "<RmtInf><Strd><CdtrRefInf><Tp><CdOrPrtry><Prtry>QRR</Prtry></CdOrPrtry></Tp>"
                             "<Ref>%1</Ref></CdtrRefInf></Strd></RmtInf></TxDtls>\n")
                  .arg(ref, betrag);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.08\">\n"
                          "<BkToCstmrDbtCdtNtfctn><GrpHdr><MsgId>M1</MsgId></GrpHdr><Ntfctn>\n"
                          "<Acct><Id><IBAN>CH4431999123000889012</IBAN></Id></Acct>\n"
                          "<Ntry><Amt Ccy=\"CHF\">0</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
                          "<BookgDt><Dt>2026-04-01</Dt></BookgDt><NtryDtls>\n%1</NtryDtls></Ntry>\n"
                          "</Ntfctn></BkToCstmrDbtCdtNtfctn></Document>\n")
        .arg(tx)
        .toUtf8();
}

Szenario::Szenario(ZahlungenWelt &w) : welt(w)
{
    w.mitQrIban(true);
    // a, b and d are created with the QR-IBAN on and so get QR references; c and e are created on
    // the IBAN for numbered customers 4711 and 4712.
    a = w.rechnung(QStringLiteral("Badumbau"), "1505.00");
    b = w.rechnung(QStringLiteral("Boiler"), "220.00");
    d = w.rechnung(QStringLiteral("Dachrinne"), "90.00");
    w.mitQrIban(false);
    c = w.rechnung(QStringLiteral("Cheminée"), "400.00", true, 4711);
    e = w.rechnung(QStringLiteral("Entkalkung"), "60.00", true, 4712);
    // e is marked paid directly through flagSetClause, without any payment row.
    w.db.exec(QStringLiteral("UPDATE auftraege SET ") + flagSetClause(*w.db.ls, QStringLiteral("rechnungBezahlt"))
                  + QStringLiteral(" WHERE auftragID = :ID"),
              {QStringLiteral("ID"), e});
}

QMap<QString, QString> Szenario::werte() const
{
    // Banks write the account without blanks.
    const auto ohne = [](QString s) { return s.remove(QLatin1Char(' ')); };
    // The references are read back from the invoices just created, so the templates carry the
    // exact values the bills hold.
    return {{QStringLiteral("QRIBAN"), ohne(ZahlungenWelt::kQrIban)}, {QStringLiteral("IBAN"), ohne(ZahlungenWelt::kIban)},
            {QStringLiteral("REF_A"), welt.referenz(a)},          {QStringLiteral("REF_B"), welt.referenz(b)},
            {QStringLiteral("REF_C"), welt.referenz(c)},          {QStringLiteral("REF_D"), welt.referenz(d)},
            {QStringLiteral("REF_E"), welt.referenz(e)}};
}
