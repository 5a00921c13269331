#include "orders/rechnung.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/orderFlags.h"
#include "data/uniHelper.h"
#include "qrbill/qrAddress.h"
#include "qrbill/qrSymbol.h"
#include "orders/rechnungHtml.h"
#include "orders/rechnungPdf.h"
#include "core/appError.h"

namespace {

const QString kOwner = QStringLiteral("AUFTRAG");
constexpr int kQrImagePixels = 200;

DbConnection &connectionOf(Tlokal_settings &ls)
{
    if (!ls.any_QY || !ls.any_QY->connection())
        throw AppError(QStringLiteral("Keine Datenbankverbindung"));
    return *ls.any_QY->connection();
}

// The company row of the session user, read on a query of its own so that the screens'
// queries keep their rows.
void openMandant(Tlokal_settings &ls, DbQuery &q)
{
    q.setSql(QStringLiteral("SELECT * FROM ") + ls.mandantTabName + QStringLiteral(" WHERE user = :user"));
    q.setString(QStringLiteral("user"), ls.user);
    q.open();
    if (q.eof())
        throw AppError(QStringLiteral("Firmenprofil: Für den Benutzer „%1“ ist kein Firmenprofil erfasst. Bitte "
                                      "füllen Sie zuerst das Firmenprofil aus.")
                           .arg(ls.user));
}

void openAuftrag(Tlokal_settings &ls, DbQuery &q, qint64 auftragID)
{
    q.setSql(QStringLiteral("SELECT * FROM ") + ls.auftragTabName + QStringLiteral(" WHERE auftragID = :ID"));
    q.setInteger(QStringLiteral("ID"), auftragID);
    q.open();
    if (q.eof())
        throw AppError(QStringLiteral("Auftrag: Der Auftrag %1 wurde nicht gefunden.").arg(auftragID));
}

RechnungDokumente build(Tlokal_settings &ls, const DbQuery &mandant, const DbQuery &auftrag, qint64 auftragID,
                        const QDate &heute)
{
    RechnungDokumente d;
    d.rec = fillGenerateRec(mandant, auftrag, ls.crlfC, heute);
    // An address the bank could misread must not reach the bill; the user corrects it first.
    requireReadableAddress(d.rec.mandantMitCRLF, QStringLiteral("Firmenprofil"));
    requireReadableAddress(d.rec.kundeMitCRLF,
                           QStringLiteral("Kunde „%1“").arg(auftrag.asString(QStringLiteral("kundenName"))));
    d.bill = generateQRCodeRechnung(d.rec);
    // A QR-IBAN needs a QR reference; without an invoice number all its digits would be
    // zero and the bank could not tell the payments apart, so the order's key stands in.
    if (d.bill.referenceType == QLatin1String("QRR") && !d.rec.rechnungNummerieren)
        d.bill.reference = qrReference(QString::number(auftragID));
    validateForBill(d.bill);
    d.items = readRechnungItems(ls, auftragID);
    d.payload = buildPayload(d.bill);
    d.qrImage = rechnungQrImage(d.payload);
    d.html = generateHTMLRechnung(d.rec, d.items);
    d.pdf = generatePDFRechnung(d.rec, d.items, d.bill);
    return d;
}

void insertDokument(DbQuery &insert, const QString &typ, qint64 auftragID)
{
    insert.setString(QStringLiteral("TYP"), typ);
    insert.setString(QStringLiteral("OWNER"), kOwner);
    insert.setString(QStringLiteral("OWNERID"), QString::number(auftragID));
    insert.execute();
}

} // namespace

QList<RechnungItem> readRechnungItems(Tlokal_settings &ls, qint64 auftragID)
{
    if (!ls.auftragItem_QY)
        throw AppError(QStringLiteral("Die Abfrage der Auftragspositionen fehlt."));
    // Same text as the session's item query, on a query of its own: the items screen keeps
    // its position.
    DbQuery q(QStringLiteral("rechnungItems"), &connectionOf(ls));
    q.setSql(ls.auftragItem_QY->sql());
    q.setInteger(QStringLiteral("auftragID"), auftragID);
    q.open();
    QList<RechnungItem> items;
    for (bool row = !q.eof(); row; row = q.next()) {
        RechnungItem item;
        item.name = q.asString(QStringLiteral("name"));
        item.einheit = q.asString(QStringLiteral("einheit"));
        item.menge = q.asFloat(QStringLiteral("menge"));
        item.preisProEinheit = Money::fromVariant(q.value(QStringLiteral("preisProEinheit")));
        item.total = Money::fromVariant(q.value(QStringLiteral("total")));
        item.istMitarbeiter = myIsTrue(q, QStringLiteral("istMitarbeiter"));
        items << item;
    }
    q.close();
    return items;
}

QrBillData generateQRCodeRechnung(const generateRec &rec)
{
    QrBillData bill;
    bill.iban = rec.qriban.trimmed().isEmpty() ? rec.iban : rec.qriban;
    bill.creditor = parseAddress(rec.mandantMitCRLF);
    bill.debtor = parseAddress(rec.kundeMitCRLF);
    bill.amountRappen = rec.totalBetrag.rappen();
    bill.unstructuredMessage = rec.refernzNummer;
    if (!bill.iban.trimmed().isEmpty())
        assignReference(bill, rec.rechnungsNextNummer, rec.rechnungNummerieren);
    return bill;
}

QImage rechnungQrImage(const QString &payload)
{
    const QrSymbol symbol(payload);
    const int modules = symbol.size() + 2 * 4;
    return symbol.toImage(qMax(1, kQrImagePixels / modules), 4);
}

RechnungDokumente rechnungDokumente(Tlokal_settings &ls, qint64 auftragID, const QDate &heute)
{
    DbQuery mandant(QStringLiteral("rechnungMandant"), &connectionOf(ls));
    DbQuery auftrag(QStringLiteral("rechnungAuftrag"), &connectionOf(ls));
    openMandant(ls, mandant);
    openAuftrag(ls, auftrag, auftragID);
    return build(ls, mandant, auftrag, auftragID, heute);
}

bool RechnungErstellen(Tlokal_settings &ls, qint64 auftragID, RechnungDokumente *dokumente, const QDate &heute)
{
    DbConnection &connection = connectionOf(ls);
    RechnungDokumente d;
    {
        DbQuery mandant(QStringLiteral("rechnungMandant"), &connection);
        DbQuery auftrag(QStringLiteral("rechnungAuftrag"), &connection);
        openAuftrag(ls, auftrag, auftragID);
        if (myIsTrue(auftrag, QStringLiteral("rechnungErstellt")) && !myIsTrue(auftrag, QStringLiteral("istOfferte")))
            return false;
        openMandant(ls, mandant);
        d = build(ls, mandant, auftrag, auftragID, heute);
    }

    {
        DbTransaction transaction(connection);
        DbQuery &update = *ls.any_QY;
        update.clearParams();
        update.setSql(QStringLiteral("UPDATE ") + ls.auftragTabName + QStringLiteral(" SET ")
                      + flagSetClause(ls, QStringLiteral("rechnungErstellt")) + QStringLiteral(", ")
                      + QStringLiteral("     rechnungQRCodeText = :QRCODETEXT ") + QStringLiteral(" where auftragID = ")
                      + QString::number(auftragID) + QStringLiteral(";"));
        update.setString(QStringLiteral("QRCODETEXT"), d.payload);
        update.execute();

        DbQuery &remove = *ls.artefactDelete_QY;
        remove.clearParams();
        remove.setInteger(QStringLiteral("ID"), auftragID);
        remove.execute();

        DbQuery &insert = *ls.artefactInsert_QY;
        insert.clearParams();
        insert.setString(QStringLiteral("DATA"), d.html);
        insertDokument(insert, QStringLiteral("HTML"), auftragID);
        insert.clearParams();
        insert.setBlob(QStringLiteral("DATA"), d.pdf);
        insertDokument(insert, QStringLiteral("PDF"), auftragID);
        insert.clearParams();
        paramFromImage(insert, QStringLiteral("DATA"), d.qrImage);
        insertDokument(insert, QStringLiteral("JPG"), auftragID);

        transaction.commit();
    }
    if (dokumente)
        *dokumente = std::move(d);
    return true;
}

void rechnungAufheben(Tlokal_settings &ls, qint64 auftragID)
{
    DbConnection &connection = connectionOf(ls);
    QStringList clauses;
    for (const char *flag :
         {"auftragErledigt", "rechnungErstellt", "rechnungVerschickt", "rechnungBezahlt", "auftragAbgeschlossen"})
        clauses << flagClearClause(ls, QLatin1String(flag));

    DbTransaction transaction(connection);
    DbQuery &update = *ls.any_QY;
    update.clearParams();
    update.setSql(QStringLiteral("UPDATE ") + ls.auftragTabName + QStringLiteral(" set ")
                  + clauses.join(QStringLiteral(", ")) + QStringLiteral(" WHERE auftragID = ")
                  + QString::number(auftragID));
    update.execute();

    DbQuery &remove = *ls.artefactDelete_QY;
    remove.clearParams();
    remove.setInteger(QStringLiteral("ID"), auftragID);
    remove.execute();
    transaction.commit();
}
