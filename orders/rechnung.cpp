#include "orders/rechnung.h"
#include "orders/auftragLogic.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/orderFlags.h"
#include "data/uniHelper.h"
#include "data/zahlungsReferenz.h"
#include "qrbill/qrAddress.h"
#include "qrbill/qrSymbol.h"
#include "orders/dokumentBild.h"
#include "orders/rechnungHtml.h"
#include "orders/rechnungMwst.h"
#include "orders/rechnungPdf.h"
#include "qrbill/swicoS1.h"
#include "core/mwst.h"
#include "core/appError.h"
#include "core/zahlungsfrist.h"
#include "core/textUtils.h"
#include "doctexts/docTexts.h"

namespace {

const QString kOwner = QStringLiteral("AUFTRAG");
constexpr int kQrImagePixels = 200;

DbConnection &connectionOf(Tlokal_settings &ls)
{
    if (!ls.any_QY || !ls.any_QY->connection())
        throw AppError(QStringLiteral("Keine Datenbankverbindung"));
    return *ls.any_QY->connection();
}

// The order with its customer's language and the company row of the session user, in one
// row of one statement: on a cloud database each statement is a round trip. The two tables
// share no column name (test OrderAndCompanyColumnsStayDistinct), so each
// column keeps its own name and the row serves as both.
void openAuftragMitMandant(Tlokal_settings &ls, DbQuery &q, qint64 auftragID)
{
    q.setSql(QStringLiteral("SELECT a.*, k.sprache AS kundenSprache, k.zahlungsfrist AS kundenZahlungsfrist, m.* FROM ")
             + ls.auftragTabName + QStringLiteral(" a LEFT JOIN ") + ls.KundenTabName
             + QStringLiteral(" k ON k.kundenID = a.kundenID LEFT JOIN ") + ls.mandantTabName
             + QStringLiteral(" m ON m.user = :user WHERE a.auftragID = :ID"));
    q.setString(QStringLiteral("user"), ls.user);
    q.setInteger(QStringLiteral("ID"), auftragID);
    q.open();
    if (q.eof())
        throw AppError(QStringLiteral("Auftrag: Der Auftrag %1 wurde nicht gefunden.").arg(auftragID));
}

void requireMandant(Tlokal_settings &ls, const DbQuery &q)
{
    if (q.isNull(QStringLiteral("user")))
        throw AppError(QStringLiteral("Firmenprofil: Für den Benutzer „%1“ ist kein Firmenprofil erfasst. Bitte "
                                      "füllen Sie zuerst das Firmenprofil aus.")
                           .arg(ls.user));
}

// A VAT invoice names the company's VAT number, and its lines per rate must add up to the
// total that is billed.
void pruefeMwst(generateRec &rec, const QList<RechnungItem> &items)
{
    if (rec.mwstNummer.isEmpty())
        throw AppError(QStringLiteral("Firmenprofil: Die Firma ist MWST-pflichtig, aber die MWST-Nummer fehlt. Bitte "
                                      "tragen Sie im Firmenprofil (Register „Sie“) die MWST-Nummer ein, z.B. "
                                      "„CHE-123.456.788 MWST“."));
    try {
        rec.mwstNummer = mwst::mwstNummerNormalisiert(rec.mwstNummer);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Firmenprofil: ") + e.message());
    }
    Money summe;
    for (const RechnungItem &item : items)
        summe += item.total;
    if (summe != rec.totalBetrag)
        throw AppError(QStringLiteral("Auftrag: Das Total des Auftrags (%1) ist nicht die Summe seiner Positionen "
                                      "(%2). Bitte speichern Sie eine Position erneut, damit das Total neu "
                                      "gerechnet wird.")
                           .arg(rec.totalBetrag.display(0), summe.display(0)));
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
    d.rec.auftragID = auftragID;
    d.rec.sprache = DocTexts::normalisiert(auftrag.asString(QStringLiteral("kundenSprache")));
    d.rec.zahlInfo = zahlInfoText(d.rec);
    if (!myIsTrue(auftrag, QStringLiteral("istOfferte")))
        d.rec.faelligAm = Zahlungsfrist::faelligAm(
            heute, Zahlungsfrist::tageInKraft(auftrag.value(QStringLiteral("kundenZahlungsfrist")),
                                              mandant.value(QStringLiteral("zahlungsfrist"))));
    d.items = readRechnungItems(ls, auftragID);
    d.rec.leistungsZeile = leistungsZeile(d.items, d.rec.sprache);
    if (d.rec.mwstPflicht)
        pruefeMwst(d.rec, d.items);
    d.bill = generateQRCodeRechnung(d.rec, d.items);
    validateForBill(d.bill);
    d.payload = buildPayload(d.bill);
    d.qrImage = rechnungQrImage(d.payload);
    d.html = generateHTMLRechnung(d.rec, d.items);
    d.pdf = generatePDFRechnung(d.rec, d.items, d.bill);
    return d;
}

// The three documents of the invoice in one statement, after the text that removes the
// earlier ones: on a cloud database each request is a round trip the user waits for.
void setDokumenteSql(DbQuery &q, const QString &vorher, const RechnungDokumente &d, qint64 auftragID)
{
    q.setSql(vorher
             + QStringLiteral("INSERT into artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) "
                              "VALUES('HTML', :OWNER, :OWNERID, :HTML), ('PDF', :OWNER, :OWNERID, :PDF), "
                              "('JPG', :OWNER, :OWNERID, :JPG)"));
    q.setString(QStringLiteral("OWNER"), kOwner);
    q.setString(QStringLiteral("OWNERID"), QString::number(auftragID));
    q.setString(QStringLiteral("HTML"), d.html);
    q.setBlob(QStringLiteral("PDF"), d.pdf);
    paramFromImage(q, QStringLiteral("JPG"), d.qrImage);
}

} // namespace

QString leistungsZeile(const QList<RechnungItem> &items, const QString &sprache)
{
    QDate erster;
    QDate letzter;
    for (const RechnungItem &item : items) {
        if (!item.ausgefuertAm.isValid())
            continue;
        if (!erster.isValid() || item.ausgefuertAm < erster)
            erster = item.ausgefuertAm;
        if (!letzter.isValid() || item.ausgefuertAm > letzter)
            letzter = item.ausgefuertAm;
    }
    if (!erster.isValid())
        return QString();
    const DocTexts t(sprache);
    if (erster == letzter)
        return t.text("Rechnung", QT_TRANSLATE_NOOP("Rechnung", "Leistungsdatum:")) + QLatin1Char(' ')
               + displayDate(erster);
    return t.text("Rechnung", QT_TRANSLATE_NOOP("Rechnung", "Leistungszeitraum:")) + QLatin1Char(' ')
           + displayDate(erster) + QStringLiteral(" – ") + displayDate(letzter);
}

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
        item.mwstSatz = q.asFloat(QStringLiteral("mwstSatz"));
        item.ausgefuertAm = q.asDate(QStringLiteral("ausgefuertAm"));
        items << item;
    }
    q.close();
    return items;
}

QrBillData generateQRCodeRechnung(const generateRec &rec, const QList<RechnungItem> &items)
{
    if (rec.qrcode && rec.qriban.trimmed().isEmpty())
        throw AppError(QStringLiteral("Firmenprofil: „QR IBAN vorhanden“ ist eingeschaltet, aber es ist keine QR-IBAN "
                                      "erfasst. Bitte tragen Sie im Firmenprofil (Register „Bank“) die QR-IBAN ein "
                                      "oder schalten Sie „QR IBAN vorhanden“ aus."));
    QrBillData bill;
    bill.iban = rec.qrcode ? rec.qriban : rec.iban;
    bill.creditor = parseAddress(rec.mandantMitCRLF);
    bill.debtor = parseAddress(rec.kundeMitCRLF);
    bill.amountRappen = rec.totalBetrag.rappen();
    // An unnumbered bill has no invoice number to show; the order's name tells the payer
    // what it is for.
    bill.unstructuredMessage = rec.rechnungNummerieren ? rec.refernzNummer : rec.auftragsName.simplified();

    SwicoS1 info;
    if (rec.rechnungNummerieren)
        info.rechnungsNummer = rec.rechnungsNummerGespeichert;
    info.rechnungsDatum = rec.rechnungsTag;
    if (rec.mwstPflicht) {
        info.uid = mwst::uidZiffern(rec.mwstNummer);
        for (const MwstZeile &z : mwstAufstellung(items))
            info.saetze << SwicoS1::Satz{z.satzHundertstel, z.netto};
    }
    bill.billInformation = swicoS1Text(info);

    if (!bill.iban.trimmed().isEmpty()) {
        ReferenzQuelle quelle;
        quelle.auftragID = rec.auftragID;
        quelle.rechnungsNummer = rec.rechnungsNextNummer;
        quelle.nummeriert = rec.rechnungNummerieren;
        quelle.qrPraefix = rec.qrReferenzPraefix;
        assignReference(bill, rec.qrcode, quelle);
    }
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
    DbQuery q(QStringLiteral("rechnungAuftrag"), &connectionOf(ls));
    openAuftragMitMandant(ls, q, auftragID);
    requireMandant(ls, q);
    return build(ls, q, q, auftragID, heute);
}

bool RechnungErstellen(Tlokal_settings &ls, qint64 auftragID, RechnungDokumente *dokumente, const QDate &heute)
{
    DbConnection &connection = connectionOf(ls);
    RechnungDokumente d;
    {
        DbQuery auftrag(QStringLiteral("rechnungAuftrag"), &connection);
        openAuftragMitMandant(ls, auftrag, auftragID);
        if (myIsTrue(auftrag, QStringLiteral("rechnungErstellt")) && !myIsTrue(auftrag, QStringLiteral("istOfferte")))
            return false;
        requireMandant(ls, auftrag);
        d = build(ls, auftrag, auftrag, auftragID, heute);
    }

    {
        // The order's update, the removal of its earlier documents and the new ones travel in
        // one request, with the start of the transaction; the commit is the second. A failure
        // anywhere rolls all of it back.
        DbTransaction transaction(connection, true);
        DbQuery update(QStringLiteral("rechnungSpeichern"), &connection);
        const QString auftragUpdate =
            QStringLiteral("UPDATE ") + ls.auftragTabName + QStringLiteral(" SET ")
            + flagSetClause(ls, QStringLiteral("rechnungErstellt")) + QStringLiteral(", ")
            + QStringLiteral("     rechnungQRCodeText = :QRCODETEXT, zahlungsReferenz = :ZREF, ")
            + QStringLiteral("     rechnungFaelligAm = :FAELLIG ")
            + QStringLiteral(" where auftragID = ") + QString::number(auftragID) + QStringLiteral(";\n");
        setDokumenteSql(update, auftragUpdate + ls.artefactDelete_QY->sql() + QStringLiteral(";\n"), d, auftragID);
        update.setString(QStringLiteral("QRCODETEXT"), d.payload);
        // The payment import finds the invoice by this indexed column.
        const QString referenz = zahlungsReferenzAusPayload(d.payload);
        update.setParam(QStringLiteral("ZREF"), referenz.isEmpty() ? QVariant() : QVariant(referenz));
        update.setInteger(QStringLiteral("ID"), auftragID);
        // Fixed with the invoice: a later change of the terms does not move it.
        update.setParam(QStringLiteral("FAELLIG"), d.rec.faelligAm.isValid() ? QVariant(dateText(d.rec.faelligAm))
                                                                             : QVariant());
        update.execute();

        transaction.commit();
    }
    if (dokumente)
        *dokumente = std::move(d);
    return true;
}

void rechnungAufheben(Tlokal_settings &ls, qint64 auftragID)
{
    // The orders screen's "Rechnung aufheben": one definition of what it clears.
    AuftragLogic(ls).rollBackOK(auftragID);
}
