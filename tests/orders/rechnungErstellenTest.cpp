/*
 * Tests invoice creation for a finished order on both SQLite and MySQL. InvoiceDb builds a test
 * database, writes the company profile and orders with their items, and reads back flag columns
 * and stored documents. It also takes a snapshot that proves a failed or refused call changed
 * nothing. Parameterised suites cover the stored QR payload and the three documents, creating
 * twice, cancelling, rollback when an insert fails, validation messages, the printed invoice and
 * payment pages, customer languages, pagination and sums, bidi control characters, and the
 * uniqueness and stability of payment references. PDF checks write the bytes to a temporary file
 * and read text and QR code back through helper functions.
 */
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/orderFlags.h"
#include "data/schema.h"
#include "invoiceTestTools.h"
#include "tests/qrbill/qrTestTools.h"
#include "orders/rechnung.h"
#include "tests/support/testDb.h"
#include "core/appError.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/textUtils.h"

#include <gtest/gtest.h>

namespace {

// Ordinary IBAN used as the default company account; the check-digit error case differs from it
// only in its check digits (93 against 94).
const QString kIban = QStringLiteral("CH93 0076 2011 6238 5295 7");
// QR-IBAN for the cases that need QRR references; the payload is expected to carry it without
// spaces, and FalscheQrIban differs from it only in its check digits.
const QString kQrIban = QStringLiteral("CH44 3199 9123 0008 8901 2");

// Company profile as setFirma writes it to the mandant row. The defaults form a valid profile with
// an ordinary IBAN, no QR-IBAN, no prefix and no VAT obligation, so each error case can break
// exactly one rule.
struct Firma
{
    // Lines are separated by CRLF; the invoice HTML is expected to join them with <br/> and escape
    // the ampersand.
    QString adresse = QStringLiteral("Müller & Söhne AG\r\nBahnhofstrasse 12\r\n8001 Zürich");
    // The trailing comma stays: the printed place-and-date line is expected to read "Zürich, "
    // followed by the date.
    QString ort = QStringLiteral("Zürich,");
    QString iban = kIban;
    QString qriban;
    QString bank = QStringLiteral("Zürcher Kantonalbank");
    QString konto = QStringLiteral("80-151-4");
    QString inhaber = QStringLiteral("Müller & Söhne AG");
    int qrcode = -1; // "QR IBAN vorhanden": -1 on exactly when a QR-IBAN is given
    QString praefix;
    bool mwstPflicht = false;
    QString mwstNummer;
};

// Order fields as addAuftrag stores them. The defaults give a numbered order with number 42 and
// total 1505.00, which matches the items typicalAuftrag adds: 185.00 + 1100.00 + 220.00.
struct Auftrag
{
    QString name = QStringLiteral("Badumbau");
    QString adresse = QStringLiteral("Luca D'Amico\r\nSeeweg 3\r\n6003 Luzern");
    QString anrede = QStringLiteral("Sehr geehrter Herr D'Amico\r\n\r\nfür unsere Arbeiten erlauben wir uns zu verrechnen:");
    QString endText = QStringLiteral("Zahlbar innert 30 Tagen.");
    QString gruss = QStringLiteral("Freundliche Grüsse");
    // Kept as text, the form the amount has in the total column and on its own payload line.
    QString total = QStringLiteral("1505.00");
    bool nummerieren = true;
    // An invalid QVariant stores NULL; the tests pair it with nummerieren = false for unnumbered
    // orders.
    QVariant nummer = 42;
};

// A database with the company of the session user and helpers to book orders.
class InvoiceDb
{
public:
    // Builds the schema for the session user and group, then writes the default company, so every
    // test starts from a valid profile.
    explicit InvoiceDb(TestDb::Dialect dialect) : db(dialect)
    {
        DB_Build(*db.ls->any_QY, db.ls->user, db.ls->gruppe);
        setFirma(Firma());
    }

    // Each field is bound to its own named parameter and only the session user's row is updated.
    // An UPDATE that matches no row changes nothing, so this relies on DB_Build having left a
    // mandant row for that user. Tests set qrcode explicitly only when they want it to contradict
    // the QR-IBAN.
    void setFirma(const Firma &f)
    {
        db.exec(QStringLiteral("UPDATE mandant SET adresse = :A, anschriftOrt = :O, IBAN = :I, QRIBAN = :Q, bank = :B, "
                               "konto = :K, kontoInhaber = :H, qrcode = :QC, qrReferenzPraefix = :P, mwstPflicht = :MP, "
                               "mwstNummer = :MN WHERE user = :U"),
                {QStringLiteral("QC"), f.qrcode < 0 ? int(!f.qriban.isEmpty()) : f.qrcode, QStringLiteral("P"), f.praefix,
                 QStringLiteral("MP"), f.mwstPflicht ? 1 : 0, QStringLiteral("MN"), f.mwstNummer, QStringLiteral("A"), f.adresse, QStringLiteral("O"), f.ort, QStringLiteral("I"), f.iban,
                 QStringLiteral("Q"), f.qriban, QStringLiteral("B"), f.bank, QStringLiteral("K"), f.konto,
                 QStringLiteral("H"), f.inhaber, QStringLiteral("U"), db.ls->user});
    }

    // Inserts an order that is already marked done on 2024-03-01 by the session user, so it is
    // ready for invoicing. kundenName is the text before the first '\r' of the address, i.e. the
    // first CRLF line; an empty address gives an empty name.
    qint64 addAuftrag(const Auftrag &a)
    {
        // The connection's tail appended to the INSERT is what lets scalar return the generated
        // key on either dialect.
        const QString lastId = db.ls->any_QY->connection()->lastInsertIdTail();
        const QVariant id = db.scalar(
            QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, kundenAdresse, kundenAnredeText, "
                           "kundenEndText, kundenGrussText, total, adminOwner, adminGruppe, rechnungNummerieren, "
                           "rechnungsNextNummer, auftragErledigt, auftragErledigtAm, auftragErledigtVon) "
                           "VALUES(:N, :K, :A, :AN, :E, :G, :T, :U, :GR, :NU, :NR, 1, '2024-03-01', :U)")
                + lastId,
            {QStringLiteral("N"), a.name, QStringLiteral("K"), a.adresse.section(QLatin1Char('\r'), 0, 0),
             QStringLiteral("A"), a.adresse, QStringLiteral("AN"), a.anrede, QStringLiteral("E"), a.endText,
             QStringLiteral("G"), a.gruss, QStringLiteral("T"), a.total, QStringLiteral("U"), db.ls->user,
             QStringLiteral("GR"), db.ls->gruppe, QStringLiteral("NU"), a.nummerieren ? 1 : 0, QStringLiteral("NR"),
             a.nummer});
        // The key of the new order, used by every later helper call.
        return id.toLongLong();
    }

    // Adds one item row: staff items get unit "h" and istMitarbeiter 1, others get "Stk" and 0.
    // Price and total are passed as text and are not checked against menge, so the caller keeps
    // the item totals and the order total consistent.
    void addItem(qint64 auftragID, const QString &name, const QString &preis, double menge, const QString &total,
                 bool staff, double mwstSatz = 0)
    {
        db.exec(QStringLiteral("INSERT INTO auftragItems(auftragID, name, einheit, preisProEinheit, istMitarbeiter, "
                               "menge, total, mwstSatz) VALUES(:ID, :N, :E, :P, :S, :M, :T, :R)"),
                {QStringLiteral("R"), mwstSatz, QStringLiteral("ID"), auftragID, QStringLiteral("N"), name, QStringLiteral("E"),
                 staff ? QStringLiteral("h") : QStringLiteral("Stk"), QStringLiteral("P"), preis, QStringLiteral("S"),
                 staff ? 1 : 0, QStringLiteral("M"), menge, QStringLiteral("T"), total});
    }

    // A typical order: two staff items and one of material; total 1505.00.
    qint64 typicalAuftrag(const Auftrag &a = Auftrag())
    {
        const qint64 id = addAuftrag(a);
        // The name holds <, > and &, so the tests can check the HTML escaping and the unescaped
        // text on the PDF.
        addItem(id, QStringLiteral("Kupferrohr <15mm> & Fittings"), QStringLiteral("185.00"), 1,
                QStringLiteral("185.00"), false);
        // 10 hours at 110.00 give the 1100.00 that the PDF test expects printed as 1'100.00.
        addItem(id, QStringLiteral("Sanitärinstallateur"), QStringLiteral("110.00"), 10, QStringLiteral("1100.00"), true);
        addItem(id, QStringLiteral("Lehrling"), QStringLiteral("55.00"), 4, QStringLiteral("220.00"), true);
        return id;
    }

    // Everything an invoice creation may touch, as one comparable text.
    QString snapshot(qint64 auftragID)
    {
        // Collects the order's invoice flags, dates, user and payload by column name, then every
        // artefact of every order with its bytes reduced to a hash. A changed flag, a replaced
        // document of any order or a stray new row all make two snapshots differ.
        QString s;
        DbQuery q(QStringLiteral("snapshot"), db.ls->any_QY->connection());
        q.setSql(QStringLiteral("SELECT auftragErledigt, rechnungErstellt, rechnungErstelltAm, rechnungErstelltVon, "
                                "rechnungQRCodeText, rechnungVerschickt, rechnungBezahlt, auftragAbgeschlossen "
                                "FROM auftraege WHERE auftragID = :ID"));
        q.setInteger(QStringLiteral("ID"), auftragID);
        q.open();
        for (const DbField &f : q.fields())
            s += f.name + QLatin1Char('=') + q.asString(f.name) + QLatin1Char('\n');
        q.setSql(QStringLiteral("SELECT artefactID, artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact "
                                "FROM artefact ORDER BY artefactID"));
        q.open();
        // The loop starts only when the query has a row, so an empty artefact table adds nothing;
        // next() ends it after the last row.
        for (bool row = !q.eof(); row; row = q.next())
            s += q.asString(QStringLiteral("artefactID")) + QLatin1Char(' ') + q.asString(QStringLiteral("artefactTyp"))
                 + QLatin1Char(' ') + q.asString(QStringLiteral("artefactTabOwnerID")) + QLatin1Char(' ')
                 + QString::number(qHash(q.asBytes(QStringLiteral("artefact")))) + QLatin1Char('\n');
        return s;
    }

    // Counts only rows owned by an order ('AUFTRAG') with this key and type; the tests expect 1
    // per type after creation and 0 after cancellation.
    int documents(qint64 auftragID, const QString &typ)
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM artefact WHERE artefactTabOwnerID = :ID AND artefactTyp = :T "
                                        "AND artefactTabOwner = 'AUFTRAG'"),
                         {QStringLiteral("ID"), auftragID, QStringLiteral("T"), typ})
            .toInt();
    }

    QByteArray document(qint64 auftragID, const QString &typ)
    {
        // This is the shared prepared query of the settings, so old parameters are cleared before
        // binding and the query is closed again before returning.
        DbQuery &q = *db.ls->artefactTyp_QY;
        q.clearParams();
        q.setInteger(QStringLiteral("ID"), auftragID);
        q.setString(QStringLiteral("TYP"), typ);
        q.open();
        // A missing document yields an empty QByteArray instead of an error.
        const QByteArray bytes = q.eof() ? QByteArray() : q.asBytes(QStringLiteral("artefact"));
        q.close();
        return bytes;
    }

    // The order belongs to a new customer of the given language.
    void kundeMitSprache(qint64 auftragID, const QString &sprache)
    {
        // The new customer is found again as the highest kundenID, which holds only while keys
        // grow and no other customer is inserted in between.
        db.exec(QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe, sprache) VALUES('Kunde', :U, :G, :S)"),
                {QStringLiteral("U"), db.ls->user, QStringLiteral("G"), db.ls->gruppe, QStringLiteral("S"), sprache});
        db.exec(QStringLiteral("UPDATE auftraege SET kundenID = (SELECT max(kundenID) FROM kunden) WHERE auftragID = :ID"),
                {QStringLiteral("ID"), auftragID});
    }

    void stepBack(qint64 auftragID)
    {
        // Clears only the rechnungErstellt flag through the shared flag clause and leaves the
        // documents and the payload in place; from this state the next creation has to replace
        // them.
        updateOrder(*db.ls, flagClearClause(*db.ls, QStringLiteral("rechnungErstellt")), QString::number(auftragID));
    }

    // Runs a statement on the raw connection (trigger bodies hold semicolons).
    void rawExec(const QString &sql)
    {
        QSqlQuery q(db.ls->any_QY->connection()->database());
        // A failing statement stops the calling test here, with the SQL text in the failure
        // message.
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    TestDb db;
};

// The PDF bytes as a file in dir, for the poppler tools.
QString pdfDatei(const QTemporaryDir &dir, const QByteArray &pdf)
{
    // The file name is fixed, so a second call with the same dir overwrites the first file; a
    // failed open is reported, but the path is still returned.
    const QString file = dir.filePath(QStringLiteral("rechnung.pdf"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    return file;
}

// Runs each test once per dialect; SetUp gives every test a fresh database.
class RechnungErstellenTest : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override { t = std::make_unique<InvoiceDb>(GetParam()); }
    // The session settings whose queries and connection RechnungErstellen uses.
    Tlokal_settings &ls() { return *t->db.ls; }
    std::unique_ptr<InvoiceDb> t;
};

TEST_P(RechnungErstellenTest, StoresFlagPayloadAndOneDocumentOfEachKind)
{
    const qint64 id = t->typicalAuftrag();
    RechnungDokumente d;
    // The fixed date 2024-03-05 is what the bill information below carries as 240305.
    ASSERT_TRUE(RechnungErstellen(ls(), id, &d, QDate(2024, 3, 5)));

    EXPECT_EQ(t->db.scalar(QStringLiteral("SELECT rechnungErstellt FROM auftraege WHERE auftragID = :ID"),
                           {QStringLiteral("ID"), id})
                  .toInt(),
              1);
    // Trimmed before comparing so padding in the column does not matter; "gast" is the session
    // user of the test database.
    EXPECT_EQ(t->db.scalar(QStringLiteral("SELECT rechnungErstelltVon FROM auftraege WHERE auftragID = :ID"),
                           {QStringLiteral("ID"), id})
                  .toString()
                  .trimmed(),
              QStringLiteral("gast"));
    EXPECT_FALSE(t->db.scalar(QStringLiteral("SELECT rechnungErstelltAm FROM auftraege WHERE auftragID = :ID"),
                              {QStringLiteral("ID"), id})
                     .isNull());
    const QString stored =
        t->db.scalar(QStringLiteral("SELECT rechnungQRCodeText FROM auftraege WHERE auftragID = :ID"), {QStringLiteral("ID"), id})
            .toString();
    // The payload stored on the order has to be the one handed back in d.
    EXPECT_EQ(stored, d.payload);
    const QStringList e = stored.split(QStringLiteral("\r\n"));
    // The payload has 32 CRLF-separated lines. The test reads index 3 as the account without
    // spaces, 5 as the creditor name, 18 as the amount, 21 as the debtor name, 27 as the reference
    // type, 29 as the message and 31 as the bill information.
    ASSERT_EQ(e.size(), 32);
    // /10/ carries the invoice number 42 and /11/ carries the date given above as YYMMDD:
    // 2024-03-05 becomes 240305.
    EXPECT_EQ(e.at(31), QStringLiteral("//S1/10/42/11/240305"));
    EXPECT_EQ(e.at(3), QStringLiteral("CH9300762011623852957"));
    EXPECT_EQ(e.at(5), QStringLiteral("Müller & Söhne AG"));
    EXPECT_EQ(e.at(18), QStringLiteral("1505.00"));
    EXPECT_EQ(e.at(21), QStringLiteral("Luca D'Amico"));
    // Without a QR-IBAN the reference is a creditor reference (SCOR).
    EXPECT_EQ(e.at(27), QStringLiteral("SCOR"));
    // The message shows number 42 padded to ten digits in two groups of five.
    EXPECT_EQ(e.at(29), QStringLiteral("00000 00042"));

    // Exactly one row per type, so one creation writes three artefacts for the order.
    for (const char *typ : {"HTML", "PDF", "JPG"})
        EXPECT_EQ(t->documents(id, QLatin1String(typ)), 1) << typ;
    EXPECT_EQ(QString::fromUtf8(t->document(id, QStringLiteral("HTML"))), d.html);
    EXPECT_TRUE(d.html.contains(QStringLiteral("Kupferrohr &lt;15mm&gt; &amp; Fittings")));
    // The customer reads every date as DD.MM.YYYY, the invoice number as on the PDF, and the
    // day of the supply (the items' default: the day they were booked).
    EXPECT_TRUE(d.html.contains(QStringLiteral("<b>Rechnung Nr:</b> 42 – Auftrag vom 01.03.2024<br>Leistungsdatum: ")))
        << d.html.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Leistungsdatum: \\d\\d\\.\\d\\d\\.\\d{4}")).match(d.html).hasMatch());
    // No ISO-formatted date may reach the customer's text.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d")).match(d.html).hasMatch()) << d.html.toStdString();
    EXPECT_TRUE(d.html.contains(QStringLiteral("Müller &amp; Söhne AG<br/>Bahnhofstrasse 12<br/>8001 Zürich")));
    // The company values are expected in the bank line, escaped like the address.
    EXPECT_TRUE(d.html.contains(QStringLiteral("<u>Bankverbindung</u><br>IBAN: CH93 0076 2011 6238 5295 7 , Konto: "
                                               "80-151-4 , Bank: Zürcher Kantonalbank , Kontoinhaber: Müller &amp; "
                                               "Söhne AG</p>")))
        << d.html.toStdString();
    // The stored PDF has to be byte-identical to the returned one.
    EXPECT_EQ(t->document(id, QStringLiteral("PDF")), d.pdf);
    EXPECT_TRUE(d.pdf.startsWith("%PDF"));

    // The JPG is the QR code as the Part keeps it: a JPEG of at most 200 pixels per side.
    const QByteArray jpg = t->document(id, QStringLiteral("JPG"));
    // The bytes have to begin with the JPEG start-of-image marker.
    EXPECT_TRUE(jpg.startsWith("\xFF\xD8"));
    const QImage image = QImage::fromData(jpg, "JPG");
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 200);
    EXPECT_EQ(image.width(), image.height());
    // Scaled up four times before decoding, so a 200-pixel image becomes 800 pixels per side and
    // each module covers more pixels.
    const DecodedQr qr = decodeQr(image.scaled(image.width() * 4, image.height() * 4));
    EXPECT_TRUE(qr.found);
    EXPECT_EQ(qr.text, d.payload) << qr.text.toStdString();
    // The code is expected to use error correction level M.
    EXPECT_EQ(qr.ecLevel, QStringLiteral("M"));
}

TEST_P(RechnungErstellenTest, UnnumberedOrderWithQrIbanGetsAReferenceFromItsKey)
{
    Firma f;
    f.qriban = kQrIban;
    t->setFirma(f);
    Auftrag a;
    a.nummerieren = false;
    a.nummer = QVariant();
    t->typicalAuftrag();  // another order first, so the key is not 1
    const qint64 id = t->typicalAuftrag(a);
    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(ls(), id, &d));
    const QStringList e = d.payload.split(QStringLiteral("\r\n"));
    ASSERT_EQ(e.size(), 32);
    // With a QR-IBAN the payload carries it instead of the ordinary IBAN, and the reference type
    // becomes QRR.
    EXPECT_EQ(e.at(3), QStringLiteral("CH4431999123000889012"));
    EXPECT_EQ(e.at(27), QStringLiteral("QRR"));
    // Without an invoice number the reference is derived from the order key alone.
    EXPECT_EQ(e.at(28), qrReferenzFuerAuftrag(ReferenzQuelle{id, QString(), false, QString()}));
    // No invoice number: the message names the order, the bill information has no /10/.
    EXPECT_EQ(e.at(29), QStringLiteral("Badumbau"));
    EXPECT_FALSE(e.at(31).contains(QStringLiteral("/10/")));
    // The reference must not be all zeros, and its last digit must pass the mod-10 check below.
    EXPECT_NE(e.at(28), QString(27, QLatin1Char('0')));
    QChar check;
    EXPECT_TRUE(mod10CheckDigit(e.at(28), true, check));
}

TEST_P(RechnungErstellenTest, CreatingTwiceLeavesExactlyOneDocumentOfEachKind)
{
    const qint64 id = t->typicalAuftrag();
    const qint64 other = t->typicalAuftrag();
    // The other order gets its invoice first, so its documents are part of every snapshot and must
    // survive the later calls on id.
    ASSERT_TRUE(RechnungErstellen(ls(), other));
    ASSERT_TRUE(RechnungErstellen(ls(), id));
    // The order already has its invoice: nothing happens.
    const QString before = t->snapshot(id);
    // A second creation returns false instead of throwing, and the snapshot shows that nothing was
    // written.
    EXPECT_FALSE(RechnungErstellen(ls(), id));
    EXPECT_EQ(t->snapshot(id), before);

    // Stepping back keeps the documents; the next creation replaces them.
    t->stepBack(id);
    // Changing the total makes the replacing documents distinguishable from the old ones.
    t->db.exec(QStringLiteral("UPDATE auftraege SET total = '1999.95' WHERE auftragID = :ID"), {QStringLiteral("ID"), id});
    ASSERT_TRUE(RechnungErstellen(ls(), id));
    for (const char *typ : {"HTML", "PDF", "JPG"}) {
        EXPECT_EQ(t->documents(id, QLatin1String(typ)), 1) << typ;
        EXPECT_EQ(t->documents(other, QLatin1String(typ)), 1) << typ;
    }
    // The HTML groups thousands with an apostrophe, while the payload has the plain amount on a
    // line of its own, hence the CRLF on both sides.
    EXPECT_TRUE(QString::fromUtf8(t->document(id, QStringLiteral("HTML"))).contains(QStringLiteral("1'999.95")));
    EXPECT_TRUE(t->db.scalar(QStringLiteral("SELECT rechnungQRCodeText FROM auftraege WHERE auftragID = :ID"),
                             {QStringLiteral("ID"), id})
                    .toString()
                    .contains(QStringLiteral("\r\n1999.95\r\n")));
}

TEST_P(RechnungErstellenTest, RechnungAufhebenClearsAllFlagsAndDeletesTheDocuments)
{
    const qint64 id = t->typicalAuftrag();
    const qint64 other = t->typicalAuftrag();
    ASSERT_TRUE(RechnungErstellen(ls(), id));
    ASSERT_TRUE(RechnungErstellen(ls(), other));
    // Sets the paid flag through flagSetClause, so cancellation must also clear a flag other than
    // rechnungErstellt.
    t->db.exec(QStringLiteral("UPDATE auftraege SET ") + flagSetClause(ls(), QStringLiteral("rechnungBezahlt")) +
                   QStringLiteral(" WHERE auftragID = :ID"),
               {QStringLiteral("ID"), id});

    rechnungAufheben(ls(), id);

    EXPECT_EQ(t->db.scalar(QStringLiteral("SELECT count(*) FROM artefact WHERE artefactTabOwnerID = :ID"),
                           {QStringLiteral("ID"), id})
                  .toInt(),
              0);
    // The other order keeps its three documents.
    EXPECT_EQ(t->db.scalar(QStringLiteral("SELECT count(*) FROM artefact WHERE artefactTabOwnerID = :ID"),
                           {QStringLiteral("ID"), other})
                  .toInt(),
              3);
    // The sum of the five flags is zero only if every one of them was cleared, including
    // auftragErledigt.
    EXPECT_EQ(t->db.scalar(QStringLiteral("SELECT auftragErledigt + rechnungErstellt + rechnungVerschickt + "
                                          "rechnungBezahlt + auftragAbgeschlossen FROM auftraege WHERE auftragID = :ID"),
                           {QStringLiteral("ID"), id})
                  .toInt(),
              0);
    // The paid date has to be cleared together with its flag.
    EXPECT_TRUE(t->db.scalar(QStringLiteral("SELECT rechnungBezahltAm FROM auftraege WHERE auftragID = :ID"),
                             {QStringLiteral("ID"), id})
                    .isNull());
    // Afterwards a new invoice can be created again.
    EXPECT_TRUE(RechnungErstellen(ls(), id));
}

TEST_P(RechnungErstellenTest, FailingStoreLeavesOrderAndEarlierDocumentsAsTheyWere)
{
    const qint64 id = t->typicalAuftrag();
    ASSERT_TRUE(RechnungErstellen(ls(), id));
    t->stepBack(id);
    // Taken after stepping back, with the first invoice's three documents still stored, so a
    // rollback has to keep them.
    const QString before = t->snapshot(id);

    // The last of the three documents can't be written.
    if (t->db.isMySql())
        t->rawExec(QStringLiteral("CREATE TRIGGER keinJpg BEFORE INSERT ON artefact FOR EACH ROW "
                                  "IF NEW.artefactTyp = 'JPG' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kein JPG'; "
                                  "END IF"));
    else
        t->rawExec(QStringLiteral("CREATE TRIGGER keinJpg BEFORE INSERT ON artefact WHEN NEW.artefactTyp = 'JPG' "
                                  "BEGIN SELECT RAISE(ABORT, 'kein JPG'); END"));
    try {
        RechnungErstellen(ls(), id);
        // Reached only if no AppError was thrown.
        FAIL() << "no error";
    } catch (const AppError &e) {
        // The database's message has to reach the AppError text.
        EXPECT_TRUE(e.message().contains(QStringLiteral("kein JPG"))) << e.message().toStdString();
    }
    EXPECT_EQ(t->snapshot(id), before);
    // The failed creation must not leave a transaction open on the shared connection.
    EXPECT_FALSE(ls().any_QY->connection()->inTransaction());
}

TEST_P(RechnungErstellenTest, ReadsTheCustomersLanguageAndFallsBackToGerman)
{
    const qint64 fr = t->typicalAuftrag();
    t->kundeMitSprache(fr, QStringLiteral("fr"));
    const qint64 unbekannt = t->typicalAuftrag();
    // "xx" is a language the invoice does not know; it is expected to fall back to German, like an
    // order without a customer.
    t->kundeMitSprache(unbekannt, QStringLiteral("xx"));
    const qint64 ohneKunde = t->typicalAuftrag();

    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(ls(), fr, &d, QDate(2024, 3, 5)));
    EXPECT_EQ(d.rec.sprache, QStringLiteral("fr"));
    // French labels, but the same Swiss date format.
    EXPECT_TRUE(d.html.contains(QStringLiteral("<b>Facture n°:</b> 42 – Commande du 01.03.2024<br>Date de la prestation: ")))
        << d.html.toStdString();
    EXPECT_TRUE(d.html.contains(QStringLiteral("<u>Coordonnées bancaires</u><br>IBAN: CH93 0076 2011 6238 5295 7 , "
                                               "Compte: 80-151-4 , Banque: Zürcher Kantonalbank , Titulaire du compte: ")))
        << d.html.toStdString();
    // A French invoice must not keep the German total label.
    EXPECT_FALSE(d.html.contains(QStringLiteral("Rechnungstotal")));
    // d is reused, so each call has to overwrite rec and html.
    for (const qint64 id : {unbekannt, ohneKunde}) {
        ASSERT_TRUE(RechnungErstellen(ls(), id, &d, QDate(2024, 3, 5)));
        EXPECT_EQ(d.rec.sprache, QStringLiteral("de"));
        EXPECT_TRUE(d.html.contains(QStringLiteral("<b>Rechnung Nr:</b> 42 – Auftrag vom 01.03.2024")));
    }
}

// The invoice reads the order and the company in one row and takes each column by its
// name: a column name in both tables would give one of them the other's value.
TEST_P(RechnungErstellenTest, OrderAndCompanyColumnsStayDistinct)
{
    DbQuery q(QStringLiteral("spalten"), ls().any_QY->connection());
    // WHERE 1 = 0 returns no rows but still reports every column of both tables.
    q.setSql(QStringLiteral("SELECT a.*, m.* FROM auftraege a, mandant m WHERE 1 = 0"));
    q.open();
    QSet<QString> namen;
    for (const DbField &f : q.fields()) {
        // Names are compared in lower case because column names do not differ by case on either
        // dialect.
        EXPECT_FALSE(namen.contains(f.name.toLower())) << f.name.toStdString();
        namen.insert(f.name.toLower());
    }
}

// Runs the fixture once on SQLite and once on MySQL; the generated test name carries the dialect's
// name.
INSTANTIATE_TEST_SUITE_P(Dialects, RechnungErstellenTest,
                         ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

// Data that can't form a valid bill stops the creation before anything is written.
struct FehlerCase
{
    const char *name;
    // Changes the default company or order so that one rule is broken.
    std::function<void(Firma &, Auftrag &)> breakIt;
    const char *where;   // "Firmenprofil", "Kunde" or "Auftrag"
    const char *mention; // a word of the message that says what to correct
};

// Parameterised by dialect and case, combined in the instantiation below.
class RechnungFehler : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, FehlerCase>>
{
};

TEST_P(RechnungFehler, StopsWithAGermanMessageAndChangesNothing)
{
    const auto &[dialect, c] = GetParam();
    InvoiceDb t(dialect);
    // An earlier invoice exists and the order is back at "work done".
    const qint64 id = t.typicalAuftrag();
    // The earlier invoice leaves documents in the database, so the final check also proves that a
    // refused creation keeps them.
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, id));
    t.stepBack(id);

    Firma firma;
    Auftrag auftrag;
    c.breakIt(firma, auftrag);
    // Every company field is written, but only the address, total and numbering of the order are
    // copied to its row; changes breakIt makes to other Auftrag fields do not reach the database.
    t.setFirma(firma);
    t.db.exec(QStringLiteral("UPDATE auftraege SET kundenAdresse = :A, total = :T, rechnungNummerieren = :N "
                             "WHERE auftragID = :ID"),
              {QStringLiteral("A"), auftrag.adresse, QStringLiteral("T"), auftrag.total, QStringLiteral("N"),
               auftrag.nummerieren ? 1 : 0, QStringLiteral("ID"), id});
    const QString before = t.snapshot(id);

    try {
        RechnungErstellen(*t.db.ls, id);
        FAIL() << "no error";
    } catch (const AppError &e) {
        // The message has to start with the area to correct; for the Vaduz case this is "Kunde "
        // including the space.
        EXPECT_TRUE(e.message().startsWith(QLatin1String(c.where))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mention))) << e.message().toStdString();
    }
    // Flags, payload and every document must match the state from before the call.
    EXPECT_EQ(t.snapshot(id), before);
}

// The check-digit cases change only the two check digits of kIban or kQrIban. The German-postcode
// case expects the message to suggest the address with a country prefix. The Vaduz case uses bare
// LF line breaks and a CH- prefix. A QR switch is refused both without a QR-IBAN and with the
// ordinary IBAN in that field. A prefix containing a letter is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RechnungFehler,
    ::testing::Combine(
        ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
        ::testing::Values(
            FehlerCase{"KeineIban", [](Firma &f, Auftrag &) { f.iban.clear(); }, "Firmenprofil", "keine IBAN"},
            FehlerCase{"FalschePruefziffern", [](Firma &f, Auftrag &) { f.iban = QStringLiteral("CH94 0076 2011 6238 5295 7"); },
                       "Firmenprofil", "ungültig"},
            FehlerCase{"FalscheQrIban", [](Firma &f, Auftrag &) { f.qriban = QStringLiteral("CH45 3199 9123 0008 8901 2"); },
                       "Firmenprofil", "ungültig"},
            FehlerCase{"FirmaOhnePlzOrt",
                       [](Firma &f, Auftrag &) { f.adresse = QStringLiteral("Müller & Söhne AG\r\nBahnhofstrasse 12"); },
                       "Firmenprofil", "Postleitzahl und Ort"},
            FehlerCase{"FirmaPlzOhneLand",
                       [](Firma &f, Auftrag &) { f.adresse = QStringLiteral("Gasthaus Seeblick\r\nSeestraße 5\r\n78462 Konstanz"); },
                       "Firmenprofil", "D-78462 Konstanz"},
            FehlerCase{"KundeVaduzAlsSchweiz",
                       [](Firma &, Auftrag &a) { a.adresse = QStringLiteral("Treuhand Frick\nStädtle 3\nCH-9490 Vaduz"); },
                       "Kunde ", "Liechtenstein"},
            FehlerCase{"KundenadresseLeer", [](Firma &, Auftrag &a) { a.adresse.clear(); }, "Auftrag", "Kundenadresse"},
            FehlerCase{"BetragNull", [](Firma &, Auftrag &a) { a.total = QStringLiteral("0"); }, "Auftrag", "Rechnungsbetrag"},
            FehlerCase{"BetragNegativ", [](Firma &, Auftrag &a) { a.total = QStringLiteral("-12.50"); }, "Auftrag",
                       "Rechnungsbetrag ist negativ"},
            FehlerCase{"QrSchalterOhneQrIban", [](Firma &f, Auftrag &) { f.qrcode = 1; }, "Firmenprofil",
                       "keine QR-IBAN"},
            FehlerCase{"QrSchalterMitGewoehnlicherIban",
                       [](Firma &f, Auftrag &) {
                           // Switching QR on with the ordinary IBAN as QR-IBAN has to be refused
                           // like having no QR-IBAN at all.
                           f.qrcode = 1;
                           f.qriban = kIban;
                       },
                       "Firmenprofil", "keine QR-IBAN"},
            FehlerCase{"MwstPflichtigOhneNummer", [](Firma &f, Auftrag &) { f.mwstPflicht = true; }, "Firmenprofil",
                       "MWST-Nummer fehlt"},
            FehlerCase{"MwstNummerFalschePruefziffer",
                       [](Firma &f, Auftrag &) {
                           f.mwstPflicht = true;
                           // Differs only in the last digit from the number the passing tests use,
                           // 789 instead of 788.
                           f.mwstNummer = QStringLiteral("CHE-123.456.789 MWST");
                       },
                       "Firmenprofil", "Prüfziffer"},
            FehlerCase{"PraefixMitBuchstaben",
                       [](Firma &f, Auftrag &) {
                           // A QR-IBAN is set, so the prefix is actually used for a QRR reference.
                           f.qriban = kQrIban;
                           f.praefix = QStringLiteral("12A");
                       },
                       "Firmenprofil", "nur Ziffern"})),
    [](const auto &info) {
        // Case name followed by dialect name keeps every test name unique.
        return std::string(std::get<1>(info.param).name) + dialectName(std::get<0>(info.param));
    });

// The PDF as the customer gets it, read back with poppler and zbar.
struct PdfCase
{
    const char *name;
    QString qriban;
    bool nummerieren;
    QString total;
    // Grouped with spaces, as on the payment part.
    const char *slipAmount;
    // Grouped with apostrophes, as on the invoice page.
    const char *invoiceAmount;
    const char *referenceType;
    const char *printedReference; // empty: no "Referenz" block
    QString kundenAdresse;
};

// Each case writes its PDF into the fixture's temporary directory.
class RechnungPdfTest : public ::testing::TestWithParam<PdfCase>
{
protected:
    // An ASSERT in SetUp stops the test before its body when no temporary directory could be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString write(const QByteArray &pdf)
    {
        const QString file = m_dir.filePath(QStringLiteral("rechnung.pdf"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        return file;
    }
    QTemporaryDir m_dir;
};

TEST_P(RechnungPdfTest, InvoicePageAndPaymentPageWithReadableQrCode)
{
    const PdfCase &c = GetParam();
    // SQLite only; these checks concern the printed document, not the dialect.
    InvoiceDb t(TestDb::Dialect::SQLite);
    Firma firma;
    firma.qriban = c.qriban;
    t.setFirma(firma);
    Auftrag a;
    a.nummerieren = c.nummerieren;
    a.total = c.total;
    a.adresse = c.kundenAdresse;
    const qint64 id = t.typicalAuftrag(a);
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, id));
    const QString pdf = write(t.document(id, QStringLiteral("PDF")));
    const QString payload =
        t.db.scalar(QStringLiteral("SELECT rechnungQRCodeText FROM auftraege WHERE auftragID = :ID"), {QStringLiteral("ID"), id})
            .toString();
    // Index 27 of the payload is the reference type.
    EXPECT_EQ(payload.split(QStringLiteral("\r\n")).value(27), QLatin1String(c.referenceType));

    const PdfInfo info = pdfInfo(pdf);
    // Two A4 portrait pages of 595 × 842 points: one invoice page for these short orders and one
    // payment page.
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.width, 595.0, 1.0);
    EXPECT_NEAR(info.height, 842.0, 1.0);

    const QString invoice = pdfText(pdf, 1);
    // No date is passed to RechnungErstellen, so the place-and-date line is expected to show
    // today's date; unnumbered invoices show only "Rechnung".
    for (const QString &expected :
         {QStringLiteral("Müller & Söhne AG"), QStringLiteral("8001 Zürich"), QStringLiteral("Zürich, ") +
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
          c.nummerieren ? QStringLiteral("Rechnung Nr: 42") : QStringLiteral("Rechnung"),
          QStringLiteral("Sehr geehrter Herr D'Amico"), QStringLiteral("Wer/Was"), QStringLiteral("CHF/Einheit"),
          QStringLiteral("Kupferrohr <15mm> & Fittings"), QStringLiteral("Mitarbeiter"), QStringLiteral("1'100.00"),
          QStringLiteral("TOTAL"), QString::fromUtf8(c.invoiceAmount), QStringLiteral("Zahlbar innert 30 Tagen."),
          QStringLiteral("Bankverbindung"), QStringLiteral("IBAN : CH93 0076 2011 6238 5295 7"),
          QStringLiteral("Leistungsdatum: ")})
        EXPECT_TRUE(invoice.contains(expected)) << expected.toStdString() << "\n" << invoice.toStdString();
    // The payment part has a page of its own.
    EXPECT_FALSE(invoice.contains(QStringLiteral("Empfangsschein")));

    const QString slip = pdfText(pdf, 2);
    for (const char *expected : {"Empfangsschein", "Zahlteil", "Konto / Zahlbar an", "Zahlbar durch", "Währung", "Betrag",
                                 "Annahmestelle", "Zusätzliche Informationen",
                                 c.nummerieren ? "00000 00042" : "Badumbau"})
        EXPECT_TRUE(slip.contains(QString::fromUtf8(expected))) << expected << "\n" << slip.toStdString();
    // An unnumbered bill shows no number that is no invoice number.
    EXPECT_EQ(slip.contains(QStringLiteral("00000 000")), c.nummerieren) << slip.toStdString();
    // The amount appears twice, once on the receipt and once in the payment part.
    EXPECT_EQ(slip.count(QString::fromUtf8(c.slipAmount)), 2) << slip.toStdString();
    // For SCOR cases only the leading "RF" is given, since the rest depends on the order key.
    if (*c.printedReference) {
        EXPECT_EQ(slip.count(QStringLiteral("Referenz")), 2);
        EXPECT_EQ(slip.count(QString::fromUtf8(c.printedReference)), 2) << slip.toStdString();
    } else {
        EXPECT_FALSE(slip.contains(QStringLiteral("Referenz")));
    }
    // The QR-IBAN is shown when one is set and the ordinary IBAN otherwise, once on the receipt
    // and once in the payment part.
    const QString account = c.qriban.isEmpty() ? kIban : c.qriban;
    EXPECT_EQ(slip.count(account), 2) << slip.toStdString();

    // The QR code read from page 2 has to equal the stored payload.
    const QString decoded = decodeQrOnPage(pdf, 2);
    EXPECT_EQ(decoded, payload) << decoded.toStdString();
}

// 1234567.85 shows both groupings: "1 234 567.85" on the slip and "1'234'567.85" on the invoice.
// 0.05 tests a small amount without grouping. The last case gives the customer a seven-line
// address with umlauts under the same checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, RechnungPdfTest,
    ::testing::Values(
        PdfCase{"QrIbanMitQrReferenz", kQrIban, true, QStringLiteral("1234567.85"), "1 234 567.85", "1'234'567.85", "QRR",
                "00 00000 00000 00420 00000 00011", QStringLiteral("Luca D'Amico\r\nSeeweg 3\r\n6003 Luzern")},
        PdfCase{"IbanMitGlaeubigerreferenz", QString(), true, QStringLiteral("1505.00"), "1 505.00", "1'505.00", "SCOR",
                "RF", QStringLiteral("Luca D'Amico\r\nSeeweg 3\r\n6003 Luzern")},
        PdfCase{"IbanOhneNummer", QString(), false, QStringLiteral("0.05"), "0.05", "0.05", "SCOR", "RF",
                QStringLiteral("Luca D'Amico\r\nSeeweg 3\r\n6003 Luzern")},
        PdfCase{"SiebenZeiligeAdresseMitUmlauten", kQrIban, true, QStringLiteral("1505.00"), "1 505.00", "1'505.00", "QRR",
                "00 00000 00000 00420 00000 00011",
                QStringLiteral("Luca D'Amico\r\nc/o Bäckerei Zürcher\r\nz.H. Frau Schütz\r\n2. Stock\r\nHinterhaus\r\n"
                               "Seeweg 3\r\n6003 Luzern")}),
    [](const auto &info) { return std::string(info.param.name); });

// An invoice per customer language: the fixed texts of the invoice page and of the payment
// part follow the customer, the amounts and dates stay Swiss, the QR code does not change.
struct SprachCase
{
    // Language code stored on the customer by kundeMitSprache.
    const char *sprache;
    QStringList rechnung;    // on the invoice page
    QStringList zahlteil;    // on the payment part
};

class RechnungSprache : public ::testing::TestWithParam<SprachCase>
{
};

TEST_P(RechnungSprache, InvoiceAndPaymentPartSpeakTheCustomersLanguage)
{
    const SprachCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    InvoiceDb t(TestDb::Dialect::SQLite);
    Firma firma;
    // A VAT number that passes its check digit, so the VAT lines and the number are printed.
    firma.mwstPflicht = true;
    firma.mwstNummer = QStringLiteral("CHE-123.456.788 MWST");
    t.setFirma(firma);
    Auftrag a;
    a.total = QStringLiteral("1234.50");
    const qint64 id = t.addAuftrag(a);
    // 10 × 110.00 + 134.50 = 1234.50, the order total, with both items at 8.1 %.
    t.addItem(id, QStringLiteral("Sanitärinstallateur"), QStringLiteral("110.00"), 10, QStringLiteral("1100.00"), true, 8.1);
    t.addItem(id, QStringLiteral("Fittings"), QStringLiteral("134.50"), 1, QStringLiteral("134.50"), false, 8.1);
    t.kundeMitSprache(id, QString::fromLatin1(c.sprache));
    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, id, &d, QDate(2024, 3, 5)));
    const QString pdf = pdfDatei(dir, d.pdf);

    const QString invoice = pdfText(pdf, 1);
    for (const QString &expected : c.rechnung)
        EXPECT_TRUE(invoice.contains(expected)) << expected.toStdString() << "\n" << invoice.toStdString();
    // Amounts and dates stay Swiss in every language: 1234.50 prints as 1'234.50, and 2024-03-05
    // prints as 05.03.2024.
    for (const char *swiss : {"1'234.50", "05.03.2024"})
        EXPECT_TRUE(invoice.contains(QLatin1String(swiss))) << swiss;
    const QString slip = pdfText(pdf, 2);
    for (const QString &expected : c.zahlteil)
        EXPECT_TRUE(slip.contains(expected)) << expected.toStdString() << "\n" << slip.toStdString();
    // For every other language, none of the German labels may remain on either page.
    if (QLatin1String(c.sprache) != QLatin1String("de")) {
        for (const char *deutsch : {"Rechnung", "Wer/Was", "Leistungsdatum", "Mehrwertsteuer", "Bankverbindung"})
            EXPECT_FALSE(invoice.contains(QString::fromUtf8(deutsch))) << deutsch << "\n" << invoice.toStdString();
        for (const char *deutsch : {"Empfangsschein", "Zahlteil", "Annahmestelle"})
            EXPECT_FALSE(slip.contains(QString::fromUtf8(deutsch))) << deutsch;
    }

    // The payload is the same for every language: a German customer's order alongside.
    const qint64 deutsch = t.addAuftrag(a);
    t.addItem(deutsch, QStringLiteral("Sanitärinstallateur"), QStringLiteral("110.00"), 10, QStringLiteral("1100.00"), true, 8.1);
    t.addItem(deutsch, QStringLiteral("Fittings"), QStringLiteral("134.50"), 1, QStringLiteral("134.50"), false, 8.1);
    // The second order gets the first order's customer.
    t.db.exec(QStringLiteral("UPDATE auftraege SET kundenID = (SELECT kundenID FROM auftraege WHERE auftragID = :A) "
                             "WHERE auftragID = :B"),
              {QStringLiteral("A"), id, QStringLiteral("B"), deutsch});
    // Every customer is switched to German; the first invoice already exists, so only the second
    // one reads "de".
    t.db.exec(QStringLiteral("UPDATE kunden SET sprache = 'de'"));
    RechnungDokumente de;
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, deutsch, &de, QDate(2024, 3, 5)));
    // Only the order's own reference differs; the language changes nothing else.
    QStringList p1 = d.payload.split(QStringLiteral("\r\n"));
    QStringList p2 = de.payload.split(QStringLiteral("\r\n"));
    ASSERT_EQ(p1.size(), p2.size());
    p1[28] = p2[28] = QString();
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(decodeQrOnPage(pdf, 2), d.payload);
}

INSTANTIATE_TEST_SUITE_P(
    Sprachen, RechnungSprache,
    ::testing::Values(
        SprachCase{"de",
                   {QStringLiteral("Rechnung Nr: 42"), QStringLiteral("Wer/Was"), QStringLiteral("Menge"),
                    QStringLiteral("Leistungsdatum:"), QStringLiteral("Mehrwertsteuer"), QStringLiteral("MWST 8.1 %"),
                    QStringLiteral("MWST-Nr.: CHE-123.456.788 MWST"), QStringLiteral("Bankverbindung")},
                   {QStringLiteral("Empfangsschein"), QStringLiteral("Zahlteil"), QStringLiteral("Zahlbar durch")}},
        SprachCase{"fr",
                   {QStringLiteral("Facture n°: 42"), QStringLiteral("Qui/Quoi"), QStringLiteral("Quantité"),
                    QStringLiteral("Date de la prestation:"), QStringLiteral("Taxe sur la valeur ajoutée"),
                    QStringLiteral("TVA 8.1 %"), QStringLiteral("N° TVA: CHE-123.456.788 MWST"),
                    QStringLiteral("Coordonnées bancaires"), QStringLiteral("N° de compte")},
                   {QStringLiteral("Récépissé"), QStringLiteral("Section paiement"), QStringLiteral("Payable par")}},
        SprachCase{"it",
                   {QStringLiteral("Fattura n.: 42"), QStringLiteral("Chi/Cosa"), QStringLiteral("Quantità"),
                    QStringLiteral("Data della prestazione:"), QStringLiteral("Imposta sul valore aggiunto"),
                    QStringLiteral("IVA 8.1 %"), QStringLiteral("Coordinate bancarie")},
                   {QStringLiteral("Ricevuta"), QStringLiteral("Sezione pagamento"), QStringLiteral("Pagabile da")}},
        SprachCase{"en",
                   {QStringLiteral("Invoice no.: 42"), QStringLiteral("Who/What"), QStringLiteral("Quantity"),
                    QStringLiteral("Date of supply:"), QStringLiteral("Value added tax"), QStringLiteral("VAT 8.1 %"),
                    QStringLiteral("Bank details")},
                   {QStringLiteral("Receipt"), QStringLiteral("Payment part"), QStringLiteral("Payable by")}}),
    [](const auto &info) { return std::string(info.param.sprache); });

TEST(RechnungPdfSeiten, FortyItemsContinueOnAPageWithTheHeaderRowRepeated)
{
    InvoiceDb t(TestDb::Dialect::SQLite);
    Auftrag a;
    a.total = QStringLiteral("4000.00");
    const qint64 id = t.addAuftrag(a);
    for (int i = 1; i <= 40; ++i)
        t.addItem(id, QStringLiteral("Position %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("100.00"), 1,
                  QStringLiteral("100.00"), i > 30);
    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, id, &d));

    QTemporaryDir dir;
    const QString file = pdfDatei(dir, d.pdf);

    const PdfInfo info = pdfInfo(file);
    // Forty items need more than one invoice page before the payment page.
    ASSERT_GE(info.pages, 3);
    // The last page is the payment part, so every page before it belongs to the invoice.
    const int invoicePages = info.pages - 1;
    QString all;
    for (int page = 1; page <= invoicePages; ++page) {
        const QString text = pdfText(file, page);
        // The header row is printed exactly once on each invoice page.
        EXPECT_EQ(text.count(QStringLiteral("Wer/Was")), 1) << "page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("CHF/Einheit"))) << "page " << page;
        // The page footer counts invoice pages only: with 3 PDF pages it reads "Seite 1 von 2",
        // then "Seite 2 von 2".
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(invoicePages))) << "page " << page;
        // The total and the bank line come after the last item only.
        EXPECT_EQ(text.contains(QStringLiteral("TOTAL")), page == invoicePages) << "page " << page;
        EXPECT_EQ(text.contains(QStringLiteral("Bankverbindung")), page == invoicePages) << "page " << page;
        all += text;
    }
    // Every item once, in order, none lost at a page break.
    qsizetype at = 0;
    for (int i = 1; i <= 40; ++i) {
        const QString name = QStringLiteral("Position %1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(all.count(name), 1) << name.toStdString();
        // at only grows, so a name printed before the previous one or not at all (indexOf gives
        // -1) fails the check below.
        const qsizetype found = all.indexOf(name, at);
        EXPECT_GE(found, at) << name.toStdString();
        at = qMax(at, found);
    }
    // The last page holds the payment part.
    EXPECT_TRUE(pdfText(file, info.pages).contains(QStringLiteral("Zahlteil")));
}

// Invoices of several customers, each counting its numbers from 1, numbered and not: every
// payment names exactly one invoice.
struct ReferenzCase
{
    const char *name;
    bool qrIban;
    // QR reference prefix as written to the company profile; an empty prefix sets none.
    const char *praefix;
};

class Referenzen : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, ReferenzCase>>
{
};

TEST_P(Referenzen, DifferForEveryOrderPassTheirCheckDigitsAndStayStable)
{
    const auto &[dialect, c] = GetParam();
    InvoiceDb t(dialect);
    Firma firma;
    if (c.qrIban)
        firma.qriban = kQrIban;
    firma.praefix = QString::fromLatin1(c.praefix);
    t.setFirma(firma);

    QMap<QString, qint64> seen; // reference -> order
    QList<qint64> orders;
    // Each of the three customers gets numbers 1, 2 and an unnumbered order, so invoice numbers
    // repeat across customers and only the order can tell the references apart.
    for (const char *kunde : {"Anna Aebi\r\nGasse 1\r\n3000 Bern", "Beat Bürki\r\nWeg 2\r\n8000 Zürich",
                              "Carla Conti\r\nVia 3\r\n6900 Lugano"}) {
        for (const QVariant &nummer : {QVariant(1), QVariant(2), QVariant()}) {
            Auftrag a;
            a.adresse = QString::fromUtf8(kunde);
            // An invalid QVariant marks the order as unnumbered.
            a.nummerieren = nummer.isValid();
            a.nummer = nummer;
            const qint64 id = t.typicalAuftrag(a);
            orders << id;
            RechnungDokumente d;
            ASSERT_TRUE(RechnungErstellen(*t.db.ls, id, &d));
            const QString type = d.bill.referenceType;
            const QString reference = d.payload.split(QStringLiteral("\r\n")).value(28);
            EXPECT_EQ(type, c.qrIban ? QStringLiteral("QRR") : QStringLiteral("SCOR"));
            // The reference has to be valid for its own type.
            EXPECT_TRUE(isValidReference(type, reference)) << reference.toStdString();
            if (c.qrIban) {
                // rightJustified(1, '0') turns an empty prefix into "0", so without a prefix the
                // reference has to start with 0; "210000" stays as it is.
                EXPECT_TRUE(reference.startsWith(QString::fromLatin1(c.praefix).rightJustified(1, QLatin1Char('0'))))
                    << reference.toStdString();
            }
            // The map points each reference to the order that got it first, so the message can
            // name both orders.
            EXPECT_FALSE(seen.contains(reference))
                << reference.toStdString() << " of order " << id << " already belongs to order " << seen.value(reference);
            seen.insert(reference, id);
        }
    }
    // Nine orders have to give nine distinct references.
    EXPECT_EQ(seen.size(), 9) << "every order gets a reference of its own, numbered or not";

    // Created again, an invoice keeps its reference.
    const qint64 again = orders.first();
    const QString before = t.db.scalar(QStringLiteral("SELECT rechnungQRCodeText FROM auftraege WHERE auftragID = :ID"),
                                       {QStringLiteral("ID"), again})
                               .toString();
    t.stepBack(again);
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, again));
    const QString after = t.db.scalar(QStringLiteral("SELECT rechnungQRCodeText FROM auftraege WHERE auftragID = :ID"),
                                      {QStringLiteral("ID"), again})
                              .toString();
    EXPECT_EQ(after.split(QStringLiteral("\r\n")).value(28), before.split(QStringLiteral("\r\n")).value(28));
}

// Prefixes: none, six digits and ten digits, each with a QR-IBAN; plus the ordinary IBAN with
// creditor references. Each case runs on both dialects.
INSTANTIATE_TEST_SUITE_P(
    Cases, Referenzen,
    ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                       ::testing::Values(ReferenzCase{"QrIban", true, ""}, ReferenzCase{"QrIbanMitPraefix", true, "210000"},
                                         ReferenzCase{"QrIbanLangerPraefix", true, "1234567890"},
                                         ReferenzCase{"Iban", false, ""})),
    [](const auto &info) {
        return std::string(std::get<1>(info.param).name) + dialectName(std::get<0>(info.param));
    });

// The amounts of a printed invoice page: item rows, VAT lines and TOTAL, read back from the
// PDF text.
struct GedruckteBetraege
{
    Money zeilen;    // sum of the item rows' amounts
    int anzahl = 0;  // item rows
    Money mwstNetto; // VAT lines: net + VAT
    Money mwstSteuer;
    Money total;
    bool totalGefunden = false;
};

// Removes the apostrophe thousands separators before parsing, e.g. "1'037.00" becomes "1037.00".
Money betragAus(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\''));
    return Money::fromText(t);
}

// Scans the text line by line. Each line counts for at most one pattern, tried in the order item,
// VAT line, total. An item line is "Position N" followed by exactly two tokens and an amount. A
// VAT line is "MWST r %" followed by net and tax. The total line is "TOTAL CHF" followed by an
// amount. A later total line overwrites an earlier one.
GedruckteBetraege gedruckt(const QString &text)
{
    GedruckteBetraege g;
    // The static patterns are compiled once and shared by every call.
    static const QRegularExpression item(QStringLiteral("^\\s*Position \\d+\\s+\\S+\\s+\\S+\\s+([\\d']+\\.\\d\\d)\\s*$"));
    static const QRegularExpression mwstZeile(
        QStringLiteral("^\\s*MWST [\\d.]+ %\\s+([\\d']+\\.\\d\\d)\\s+([\\d']+\\.\\d\\d)\\s*$"));
    static const QRegularExpression total(QStringLiteral("^\\s*TOTAL\\s+CHF\\s+([\\d']+\\.\\d\\d)\\s*$"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (const auto m = item.match(line); m.hasMatch()) {
            g.zeilen += betragAus(m.captured(1));
            ++g.anzahl;
        } else if (const auto m = mwstZeile.match(line); m.hasMatch()) {
            g.mwstNetto += betragAus(m.captured(1));
            g.mwstSteuer += betragAus(m.captured(2));
        } else if (const auto m = total.match(line); m.hasMatch()) {
            g.total = betragAus(m.captured(1));
            g.totalGefunden = true;
        }
    }
    return g;
}

struct SeitenCase
{
    // The case fields are the number of greeting lines, the number of closing lines, the item
    // count and the VAT obligation.
    const char *name;
    int anredeZeilen;
    int schlussZeilen;
    int items;
    bool mwstPflicht;
};

class RechnungSeiten : public ::testing::TestWithParam<SeitenCase>
{
};

// Whatever the length of the texts and the number of items, every item is printed, and the
// printed rows add up to the printed total (and so do the VAT lines).
TEST_P(RechnungSeiten, SumOfPrintedRowsIsThePrintedTotal)
{
    const SeitenCase &c = GetParam();
    InvoiceDb t(TestDb::Dialect::SQLite);
    Firma firma;
    firma.mwstPflicht = c.mwstPflicht;
    firma.mwstNummer = QStringLiteral("CHE-123.456.788 MWST");
    t.setFirma(firma);
    Auftrag a;
    // Numbered lines, so the PDF text can be searched for the last one.
    QStringList anrede;
    for (int i = 1; i <= c.anredeZeilen; ++i)
        anrede << QStringLiteral("Anrede Zeile %1").arg(i);
    a.anrede = anrede.join(QStringLiteral("\r\n"));
    QStringList schluss;
    for (int i = 1; i <= c.schlussZeilen; ++i)
        schluss << QStringLiteral("Schluss Zeile %1").arg(i);
    a.endText = schluss.join(QStringLiteral("\r\n"));
    Money total;
    QList<std::pair<QString, Money>> items;
    for (int i = 1; i <= c.items; ++i) {
        // Each item gets its own amount, Money(1000 + 37 * i), which is summed into the expected
        // total.
        const Money betrag(1000 + 37 * i);
        total += betrag;
        items.append({QStringLiteral("Position %1").arg(i), betrag});
    }
    // The order total is the sum of the items, in SQL form.
    a.total = total.toSql();
    const qint64 id = t.addAuftrag(a);
    for (int i = 0; i < items.size(); ++i)
        t.addItem(id, items[i].first, items[i].second.toSql(), 1, items[i].second.toSql(), false,
                  i % 3 == 0 ? 2.6 : 8.1);
    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, id, &d));

    QTemporaryDir dir;
    const QString file = pdfDatei(dir, d.pdf);
    const PdfInfo info = pdfInfo(file);
    QString text;
    // All pages but the last, which is the payment part, are concatenated.
    for (int page = 1; page < info.pages; ++page)
        text += pdfText(file, page);
    const GedruckteBetraege g = gedruckt(text);
    EXPECT_EQ(g.anzahl, c.items) << text.toStdString();
    ASSERT_TRUE(g.totalGefunden) << text.toStdString();
    EXPECT_EQ(g.total.toSql(), total.toSql());
    // The printed rows have to add up to the printed total.
    EXPECT_EQ(g.zeilen.toSql(), g.total.toSql());
    // The last greeting line has to reach the PDF, so no text was cut off.
    EXPECT_TRUE(text.contains(QStringLiteral("Anrede Zeile %1").arg(c.anredeZeilen)));
    if (c.schlussZeilen > 0) {
        EXPECT_TRUE(text.contains(QStringLiteral("Schluss Zeile %1").arg(c.schlussZeilen)));
    }
    if (c.mwstPflicht) {
        EXPECT_TRUE(text.contains(QStringLiteral("MWST-Nr.: CHE-123.456.788 MWST")));
        // Net plus tax over all VAT lines has to equal the total, so the printed item amounts
        // include VAT.
        EXPECT_EQ((g.mwstNetto + g.mwstSteuer).toSql(), g.total.toSql()) << text.toStdString();
        // The bill information carries the VAT number's digits after /30/, 123456788 from
        // CHE-123.456.788, followed by /32/.
        EXPECT_TRUE(d.bill.billInformation.contains(QStringLiteral("/30/123456788/32/"))) << d.bill.billInformation.toStdString();
    } else {
        // Without the obligation no VAT label may appear at all.
        EXPECT_FALSE(text.contains(QStringLiteral("MWST")));
        EXPECT_TRUE(g.mwstNetto.isZero());
    }
}

// The cases are a short text with VAT, a 38-line greeting, a 40-line greeting with one item, 40
// closing lines, and 150 items spread over several pages.
INSTANTIATE_TEST_SUITE_P(
    Cases, RechnungSeiten,
    ::testing::Values(SeitenCase{"KurzMitMwst", 2, 1, 3, true}, SeitenCase{"LangeAnrede", 38, 1, 5, false},
                      SeitenCase{"AnredeFuelltDieSeite", 40, 1, 1, true},
                      SeitenCase{"VieleSchlusszeilen", 3, 40, 20, true},
                      SeitenCase{"VielePositionen", 10, 5, 150, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A right-to-left override typed into an address must not turn the printed lines around,
// neither on the invoice page nor on the payment part.
TEST(RechnungPdfText, BidiControlsInTextsAreNotPrinted)
{
    InvoiceDb t(TestDb::Dialect::SQLite);
    Auftrag a;
    a.adresse = QStringLiteral("Luca D'Amico\r\nSeeweg 3\r\n6003 \u202ELuzern");
    a.anrede = QStringLiteral("Sehr geehrter \u202EHerr D'Amico");
    const qint64 id = t.typicalAuftrag(a);
    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(*t.db.ls, id, &d));
    QTemporaryDir dir;
    const QString file = pdfDatei(dir, d.pdf);
    const QString text = pdfText(file);
    EXPECT_EQ(text.count(QStringLiteral("6003 Luzern")), 3) << text.toStdString(); // invoice, receipt, payment part
    EXPECT_TRUE(text.contains(QStringLiteral("Sehr geehrter Herr D'Amico"))) << text.toStdString();
    // The reversed forms of the text after the override must not appear.
    for (const char *reversed : {"nrezuL", "ocimA'D rreH"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(reversed))) << reversed;
    // The control character itself must be gone from the PDF text and from the HTML.
    EXPECT_FALSE(text.contains(QChar(0x202E)));
    EXPECT_FALSE(d.html.contains(QChar(0x202E)));
}

TEST(RechnungSeiten, TextLongerThanAPageIsRefusedWithAGermanMessage)
{
    InvoiceDb t(TestDb::Dialect::SQLite);
    Auftrag a;
    QStringList anrede;
    // 80 greeting lines, twice the 40 that AnredeFuelltDieSeite still prints.
    for (int i = 1; i <= 80; ++i)
        anrede << QStringLiteral("Anrede Zeile %1").arg(i);
    a.anrede = anrede.join(QStringLiteral("\r\n"));
    const qint64 id = t.typicalAuftrag(a);
    // The order has no invoice yet; the snapshot proves that nothing was written.
    const QString before = t.snapshot(id);
    try {
        RechnungErstellen(*t.db.ls, id);
        FAIL() << "no error";
    } catch (const AppError &e) {
        // The message has to name the greeting text as too long.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Anredetext ist zu lang"))) << e.message().toStdString();
    }
    EXPECT_EQ(t.snapshot(id), before);
}

} // namespace
