/*
 * Runs the whole payment path for each SQL dialect, from a bank file to the booked invoice.
 * Eintrag values are turned into camt.054 notifications or camt.053 statements by bankdatei, and
 * the fixture writes each file into the test directory. verbuchen then reads, matches and books it
 * the same way the screen does. Each test checks the line results, the booking report, the paid
 * flag and date on the order, the stored payment rows and the open-invoice list. Every test starts
 * from a new ZahlungenWelt on the ordinary IBAN and switches the QR-IBAN on before creating the
 * invoices it pays.
 */
#include "tests/payments/zahlungenWelt.h"

#include "data/dbConnection.h"
#include "data/schema.h"
#include "orders/offeneRechnungen.h"
#include "payments/zahlungenBefehl.h"
#include "payments/zahlungsAbgleich.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The same number as ZahlungenWelt::kIban, written without blanks as banks put it into their
// files.
const QString kIban = QStringLiteral("CH9300762011623852957");
// The same number as ZahlungenWelt::kQrIban, without blanks; the statement test expects the stored
// account in exactly this form.
const QString kQrIban = QStringLiteral("CH4431999123000889012");

// One entry of a bank file, with one transaction.
struct Eintrag
{
    // A reference starting with "RF" is typed SCOR, any other is typed QRR, and an empty one
    // writes no remittance block at all.
    QString referenz;
    QString betrag;
    QString datum = QStringLiteral("2026-04-01");
    QString bankRef;          // the transaction's AcctSvcrRef; none when empty
    // Written into both the entry's and the transaction's CdtDbtInd, so the two never disagree.
    const char *richtung = "CRDT";
    bool storno = false;      // RvslInd
    QString kreditorKonto;    // RltdPties/CdtrAcct; none when empty
};

// A booked credit; passing "" as bankRef leaves out AcctSvcrRef, which the duplicate test uses to
// check recognition without a bank reference.
Eintrag gutschrift(const QString &ref, const char *betrag, const char *bankRef, const char *datum = "2026-04-01")
{
    Eintrag e;
    e.referenz = ref;
    e.betrag = QString::fromLatin1(betrag);
    e.bankRef = QString::fromLatin1(bankRef);
    e.datum = QString::fromLatin1(datum);
    return e;
}

// Sets RvslInd; the direction defaults to DBIT, and passing "CRDT" keeps the credit's direction
// the way some banks write a reversal.
Eintrag storno(const QString &ref, const char *betrag, const char *bankRef, const char *richtung = "DBIT")
{
    Eintrag e = gutschrift(ref, betrag, bankRef);
    e.storno = true;
    e.richtung = richtung;
    return e;
}

// A plain debit with RvslInd false, so it is not a reversal.
Eintrag belastung(const QString &ref, const char *betrag, const char *bankRef)
{
    Eintrag e = gutschrift(ref, betrag, bankRef);
    e.richtung = "DBIT";
    return e;
}

// A notification (camt.054) or statement (camt.053) of the account with one entry each.
QByteArray bankdatei(const QString &konto, const QList<Eintrag> &eintraege, bool auszug = false)
{
    // Each Eintrag becomes its own Ntry with exactly one TxDtls, repeating the amount and
    // direction at both levels.
    QString xml;
    for (const Eintrag &e : eintraege) {
        // For example, a reference "RF18..." gives <Cd>SCOR</Cd>, while a QR reference gives
        // <Prtry>QRR</Prtry>.
        const QString typ = e.referenz.startsWith(QLatin1String("RF")) ? QStringLiteral("<Cd>SCOR</Cd>")
                                                                       : QStringLiteral("<Prtry>QRR</Prtry>");
        xml += QStringLiteral("<Ntry><Amt Ccy=\"CHF\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><RvslInd>%3</RvslInd>"
                              "<Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>%4</Dt></BookgDt><NtryDtls><TxDtls>")
                   .arg(e.betrag, QLatin1String(e.richtung), e.storno ? QStringLiteral("true") : QStringLiteral("false"),
                        e.datum);
        // Without a bank reference the transaction carries no Refs element.
        if (!e.bankRef.isEmpty())
            xml += QStringLiteral("<Refs><AcctSvcrRef>%1</AcctSvcrRef></Refs>").arg(e.bankRef);
        xml += QStringLiteral("<Amt Ccy=\"CHF\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><RltdPties>"
                              "<Dbtr><Pty><Nm>Hans Meier</Nm></Pty></Dbtr>")
                   .arg(e.betrag, QLatin1String(e.richtung));
        // The creditor account appears among the related parties only when it is set; this is how
        // a statement of the IBAN can name the QR-IBAN the payer used.
        if (!e.kreditorKonto.isEmpty())
            xml += QStringLiteral("<CdtrAcct><Id><IBAN>%1</IBAN></Id></CdtrAcct>").arg(e.kreditorKonto);
        xml += QStringLiteral("</RltdPties>");
        if (!e.referenz.isEmpty())
            xml += QStringLiteral("<RmtInf><Strd><CdtrRefInf><Tp><CdOrPrtry>%1</CdOrPrtry></Tp><Ref>%2</Ref>"
                                  "</CdtrRefInf></Strd></RmtInf>")
                       .arg(typ, e.referenz);
        xml += QStringLiteral("</TxDtls></NtryDtls></Ntry>\n");
    }
    // Only the namespace version, the root element and the block element differ between a
    // statement and a notification.
    const QString version = auszug ? QStringLiteral("camt.053.001.08") : QStringLiteral("camt.054.001.08");
    const QString huelle = auszug ? QStringLiteral("BkToCstmrStmt") : QStringLiteral("BkToCstmrDbtCdtNtfctn");
    const QString block = auszug ? QStringLiteral("Stmt") : QStringLiteral("Ntfctn");
    // The account goes into Acct/Id/IBAN unchanged, so callers pass it without blanks.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:%1\">\n<%2><GrpHdr><MsgId>T</MsgId></GrpHdr>"
                          "<%3>\n<Acct><Id><IBAN>%4</IBAN></Id></Acct>\n%5</%3></%2></Document>\n")
        .arg(version, huelle, block, konto, xml)
        .toUtf8();
}

// The fixture is parametrised by dialect, so every test runs once on SQLite and once on
// MySQL/MariaDB.
class Zahlungstabelle : public testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override
    {
        // The MySQL run is skipped when no test server is up; the SQLite run has no such check.
        if (GetParam() == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "MariaDB test server not started";
        // Every test gets a new ZahlungenWelt and so starts from its own freshly prepared company
        // and orders.
        w = std::make_unique<ZahlungenWelt>(GetParam());
        // The default set-up of a new user: an ordinary IBAN, no numbering.
        w->mitQrIban(false);
    }

    // Reads, matches and books the file as the screen does; answers the lines.
    QList<ZahlungsZeile> verbuchen(const QString &name, const QByteArray &inhalt, VerbuchungsBericht *bericht = nullptr)
    {
        // The file must exist on disk, because readCamtFile reads it by path and the same path is
        // handed on to the booking.
        const QString pfad = w->datei(name, inhalt);
        // Matching fixes each line's result before anything is booked, so the returned lines
        // describe the file against the state before this import.
        const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(*w->db.ls, readCamtFile(pfad));
        // The report is optional; a null bericht means the counts are not wanted.
        zahlungenVerbuchen(*w->db.ls, zeilen, pfad, bericht);
        return zeilen;
    }

    // Counts every stored payment row of the order, reversals included, as the reversal test
    // relies on.
    qint64 zahlungen(qint64 auftragID)
    {
        return w->db.scalar(QStringLiteral("SELECT COUNT(*) FROM zahlungen WHERE auftragID = :ID"),
                            {QStringLiteral("ID"), auftragID})
            .toLongLong();
    }

    std::unique_ptr<ZahlungenWelt> w;
};

// A 1000.00 invoice paid 500.00 in each of two files, where only the second file makes it paid.
TEST_P(Zahlungstabelle, InstalmentsInTwoFilesPayAnUnnumberedInvoiceOnTheIban)
{
    const qint64 id = w->rechnung(QStringLiteral("Heizung"), "1000.00");
    const QString ref = w->referenz(id);
    // Even without numbering, an invoice on the plain IBAN carries an RF creditor reference, which
    // the bank file needs to match it.
    ASSERT_TRUE(ref.startsWith(QLatin1String("RF"))) << "an unnumbered order on an IBAN still gets a reference";

    QList<ZahlungsZeile> z = verbuchen(QStringLiteral("erste.xml"), bankdatei(kIban, {gutschrift(ref, "500.00", "R1")}));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Teilzahlung);
    // The difference is what is still open: 100000 − 50000 = 50000 Rappen.
    EXPECT_EQ(z[0].differenzRappen, 50000);
    EXPECT_FALSE(w->bezahlt(id));
    ZahlungsStand stand = zahlungsStand(*w->db.ls, id);
    EXPECT_EQ(stand.bezahltRappen, 50000);
    EXPECT_EQ(stand.offenRappen, 50000);

    VerbuchungsBericht bericht;
    z = verbuchen(QStringLiteral("zweite.xml"),
                  bankdatei(kIban, {gutschrift(ref, "500.00", "R2", "2026-04-15")}), &bericht);
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Bezahlt) << ergebnisText(z[0]).toStdString();
    EXPECT_EQ(bericht.markiert, 1);
    EXPECT_TRUE(w->bezahlt(id));
    EXPECT_EQ(w->bezahltAm(id), QDate(2026, 4, 15)) << "paid on the day the second instalment arrived";
    stand = zahlungsStand(*w->db.ls, id);
    EXPECT_EQ(stand.anzahl, 2);
    EXPECT_EQ(stand.offenRappen, 0);
    // The stored file name is the bare name, not the full path passed to the booking.
    EXPECT_EQ(w->db.scalar(QStringLiteral("SELECT dateiName FROM zahlungen WHERE bankReferenz = 'R2'")).toString(),
              QStringLiteral("zweite.xml"));
}

// Banks write a reversed credit as a debit or keep the credit's direction; both cancel it.
TEST_P(Zahlungstabelle, ReversalInTheSameFileLeavesTheInvoiceOpen)
{
    // Both directions run in one world; each pass uses its own invoice and bank references such as
    // "DBIT/1", so nothing counts as already imported.
    for (const char *richtung : {"DBIT", "CRDT"}) {
        SCOPED_TRACE(richtung);
        const qint64 id = w->rechnung(QStringLiteral("Boiler ") + QLatin1String(richtung), "1000.00");
        const QString ref = w->referenz(id);
        const QString r = QLatin1String(richtung);
        const QList<ZahlungsZeile> z =
            verbuchen(QStringLiteral("storno.xml"),
                      bankdatei(kIban, {gutschrift(ref, "1000.00", qPrintable(r + QStringLiteral("/1"))),
                                        storno(ref, "1000.00", qPrintable(r + QStringLiteral("/2")), richtung)}));
        ASSERT_EQ(z.size(), 2);
        EXPECT_EQ(z[1].ergebnis, ZahlungsErgebnis::Storno) << ergebnisText(z[1]).toStdString();
        EXPECT_EQ(z[1].stornoVonZeile, 0);
        EXPECT_FALSE(z[0].wirdMarkiert()) << "a credit reversed in the same file pays nothing";
        // The summary counts the reversal separately from the payments.
        EXPECT_TRUE(zahlungsZusammenfassung(z).endsWith(QStringLiteral(", 1 Storno")))
            << zahlungsZusammenfassung(z).toStdString();
        // The cancelled credit still counts as a payment, but as neither paid nor partial.
        EXPECT_TRUE(zahlungsZusammenfassung(z).startsWith(QStringLiteral("1 Zahlung: 0 bezahlt, 0 Teilzahlungen")))
            << zahlungsZusammenfassung(z).toStdString();
        EXPECT_FALSE(w->bezahlt(id));
        EXPECT_EQ(zahlungen(id), 2) << "payment and reversal are both kept";
        EXPECT_EQ(zahlungsStand(*w->db.ls, id).bezahltRappen, 0);
    }
}

// The first payment is booked on screen, its reversal by the command-line import on the same
// session.
TEST_P(Zahlungstabelle, ReversalInALaterFileReopensThePaidInvoiceAndSaysSo)
{
    const qint64 id = w->rechnung(QStringLiteral("Dusche"), "1000.00");
    const QString ref = w->referenz(id);
    verbuchen(QStringLiteral("zahlung.xml"), bankdatei(kIban, {gutschrift(ref, "1000.00", "Z1")}));
    ASSERT_TRUE(w->bezahlt(id));

    // The command line's way, on the same session.
    const QString datei = w->datei(QStringLiteral("storno.xml"), bankdatei(kIban, {storno(ref, "1000.00", "Z2")}));
    QString ausgabe, fehler;
    {
        // The streams live inside their own block so they are destroyed, and so flushed into
        // ausgabe and fehler, before the strings are checked.
        QTextStream out(&ausgabe), err(&fehler);
        // The command-line import returns 0 on success; the error text is shown if it does not.
        EXPECT_EQ(zahlungenEinlesen(*w->db.ls, datei, false, out, err), 0) << fehler.toStdString();
    }
    // 01.04.2026 is the default booking date of the reversed credit Z1.
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Storno der Zahlung vom 01.04.2026: Rechnung wieder offen")))
        << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("1 Rechnung ist nach einem Storno wieder offen."))) << ausgabe.toStdString();
    EXPECT_FALSE(w->bezahlt(id));
    EXPECT_FALSE(w->bezahltAm(id).isValid());
    // 100000 Rappen means the full 1000.00 is open again.
    EXPECT_EQ(zahlungsStand(*w->db.ls, id).offenRappen, 100000);

    // The same reversal again changes nothing; a new payment pays the invoice again.
    const QList<ZahlungsZeile> nochmal = verbuchen(QStringLiteral("storno.xml"), bankdatei(kIban, {storno(ref, "1000.00", "Z2")}));
    ASSERT_EQ(nochmal.size(), 1);
    EXPECT_EQ(nochmal[0].ergebnis, ZahlungsErgebnis::BereitsEingelesen);
    // A new credit with a new bank reference and a later booking date sets the paid date to that
    // day.
    verbuchen(QStringLiteral("neu.xml"), bankdatei(kIban, {gutschrift(ref, "1000.00", "Z3", "2026-05-02")}));
    EXPECT_TRUE(w->bezahlt(id));
    EXPECT_EQ(w->bezahltAm(id), QDate(2026, 5, 2));
}

// The list of open invoices and its sums follow each booking: an instalment, its reversal
// in a later file, the full payment (the paid sum beside the invoice moves with them).
TEST_P(Zahlungstabelle, OpenInvoicesFollowInstalmentsAndReversals)
{
    // The invoice falls due three days before heute, so its whole open amount counts as overdue.
    const qint64 id = w->rechnung(QStringLiteral("Boiler offen"), "1000.00");
    const QString ref = w->referenz(id);
    const QDate heute(2026, 5, 1);
    w->db.exec(QStringLiteral("UPDATE auftraege SET rechnungFaelligAm = :f WHERE auftragID = :id"),
               {QStringLiteral("f"), heute.addDays(-3), QStringLiteral("id"), id});
    // The list and the sums read through the same connection as the session that books the
    // payments.
    DbConnection &c = *w->db.ls->any_QY->connection();
    // pruefe(0 open) requires the invoice to leave the list and the sums; otherwise its paid and
    // open amounts must match, and the sums must hold it alone.
    const auto pruefe = [&](qint64 bezahlt, qint64 offen) {
        OffeneRechnungen liste(c, w->db.ls->user, heute, true);
        const std::optional<OffeneRechnungZeile> z = liste.zeile(id);
        const OffeneRechnungen::Summen s = OffeneRechnungen::summen(c, w->db.ls->user, heute);
        if (offen == 0) {
            EXPECT_FALSE(z);
            EXPECT_EQ(s.anzahl, 0);
            return;
        }
        ASSERT_TRUE(z);
        EXPECT_EQ(z->bezahltRappen, bezahlt);
        EXPECT_EQ(z->offenRappen, offen);
        EXPECT_EQ(z->tageUeberfaellig, 3);
        EXPECT_EQ(s.anzahl, 1);
        EXPECT_EQ(s.offenRappen, offen);
        EXPECT_EQ(s.ueberfaelligRappen, offen);
    };
    // The sequence is: nothing paid, then 400.00 of 1000.00 paid, then 0 again after the reversal,
    // then paid in full and gone from the list.
    pruefe(0, 100000);
    verbuchen(QStringLiteral("teil.xml"), bankdatei(kIban, {gutschrift(ref, "400.00", "T1")}));
    pruefe(40000, 60000);
    verbuchen(QStringLiteral("storno.xml"), bankdatei(kIban, {storno(ref, "400.00", "T2")}));
    pruefe(0, 100000);
    verbuchen(QStringLiteral("ganz.xml"), bankdatei(kIban, {gutschrift(ref, "1000.00", "T3")}));
    EXPECT_TRUE(w->bezahlt(id));
    pruefe(100000, 0);
}

// A debit naming the invoice and a debit with no reference are both listed as Belastung; only the
// 100.00 credit is booked.
TEST_P(Zahlungstabelle, DebitsAreListedAndNeverBooked)
{
    const qint64 id = w->rechnung(QStringLiteral("Lavabo"), "300.00");
    const QString ref = w->referenz(id);
    const QList<ZahlungsZeile> z =
        verbuchen(QStringLiteral("belastung.xml"),
                  bankdatei(kIban, {belastung(ref, "300.00", "D1"), gutschrift(ref, "100.00", "D2"),
                                    belastung(QString(), "45.10", "D3")}));
    ASSERT_EQ(z.size(), 3);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Belastung);
    EXPECT_EQ(z[2].ergebnis, ZahlungsErgebnis::Belastung);
    EXPECT_EQ(zahlungsTexte(z[0]).last(), QStringLiteral("Belastung (ignoriert)"));
    EXPECT_TRUE(zahlungsZusammenfassung(z).endsWith(QStringLiteral(", 2 Belastungen ignoriert")))
        << zahlungsZusammenfassung(z).toStdString();
    EXPECT_EQ(zahlungen(id), 1);
    // 300.00 − 100.00 leaves 20000 Rappen open.
    EXPECT_EQ(zahlungsStand(*w->db.ls, id).offenRappen, 20000);
}

// A statement of the ordinary IBAN names the QR-IBAN the payer used among the parties.
TEST_P(Zahlungstabelle, StatementOfTheIbanMatchesAQrBillThroughTheCreditorAccount)
{
    // The QR-IBAN is switched on before the invoice is created, so the invoice carries a QR
    // reference.
    w->mitQrIban(true);
    const qint64 id = w->rechnung(QStringLiteral("Kessel"), "450.00");
    const QString ref = w->referenz(id);
    Eintrag ohne = gutschrift(ref, "450.00", "K1");
    Eintrag mit = gutschrift(ref, "450.00", "K2");
    // The account is given with blanks; the stored value is checked without them.
    mit.kreditorKonto = QStringLiteral("CH44 3199 9123 0008 8901 2");

    // A statement of the plain IBAN that names no creditor account cannot match a QR reference.
    QList<ZahlungsZeile> z = verbuchen(QStringLiteral("ohne.xml"), bankdatei(kIban, {ohne}, true));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Unbekannt) << "a QR reference counts only on its account";

    z = verbuchen(QStringLiteral("mit.xml"), bankdatei(kIban, {mit}, true));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Bezahlt) << ergebnisText(z[0]).toStdString();
    EXPECT_TRUE(w->bezahlt(id));
    // The payment is stored on the QR-IBAN named among the parties, not on the statement's own
    // account, and in its blank-free form.
    EXPECT_EQ(w->db.scalar(QStringLiteral("SELECT konto FROM zahlungen WHERE auftragID = :ID"), {QStringLiteral("ID"), id})
                  .toString(),
              kQrIban);
}

// Two equal payments of one day are two payments; the same file again is none.
TEST_P(Zahlungstabelle, ImportingTheSameFileAgainChangesNothing)
{
    // Runs once with bank references and once without, which tests recognition by the remaining
    // fields.
    for (const bool mitBankReferenz : {true, false}) {
        SCOPED_TRACE(mitBankReferenz);
        const qint64 id = w->rechnung(mitBankReferenz ? QStringLiteral("Mit") : QStringLiteral("Ohne"), "500.00");
        const QString ref = w->referenz(id);
        const QByteArray datei =
            bankdatei(kIban, {gutschrift(ref, "250.00", mitBankReferenz ? "W1" : ""),
                              gutschrift(ref, "250.00", mitBankReferenz ? "W2" : "")});
        verbuchen(QStringLiteral("zweimal.xml"), datei);
        ASSERT_TRUE(w->bezahlt(id));
        ASSERT_EQ(zahlungen(id), 2);
        // A snapshot of the lifecycle columns of all orders, compared after the second import.
        const QString vorher = w->zustand();

        VerbuchungsBericht bericht;
        const QList<ZahlungsZeile> z = verbuchen(QStringLiteral("zweimal.xml"), datei, &bericht);
        for (const ZahlungsZeile &zeile : z)
            EXPECT_EQ(zeile.ergebnis, ZahlungsErgebnis::BereitsEingelesen) << ergebnisText(zeile).toStdString();
        // The second import stores nothing, so no row of it is saved twice.
        EXPECT_EQ(bericht.gespeichert, 0);
        EXPECT_EQ(zahlungen(id), 2);
        EXPECT_EQ(w->zustand(), vorher);
    }
}

// A database from before the reference column: the start fills it once and builds its
// index last, so that a start killed half-way finishes the work the next time.
TEST_P(Zahlungstabelle, StartFillsTheReferencesOfOlderInvoicesOnce)
{
    // One invoice made on the IBAN and one on the QR-IBAN give one SCOR and one QRR reference; an
    // order without an invoice should stay without one.
    const qint64 scor = w->rechnung(QStringLiteral("Alt IBAN"), "120.00");
    w->mitQrIban(true);
    const qint64 qrr = w->rechnung(QStringLiteral("Alt QR"), "80.00");
    const qint64 offen = w->auftrag(QStringLiteral("Ohne Rechnung"));
    const bool mysql = w->db.isMySql();
    // MySQL needs the table named in DROP INDEX; SQLite does not.
    w->db.exec(mysql ? QStringLiteral("DROP INDEX auftraege_referenz ON auftraege")
                     : QStringLiteral("DROP INDEX auftraege_referenz"));
    // Dropping the column returns the database to the layout it had before the reference column
    // existed.
    w->db.exec(QStringLiteral("ALTER TABLE auftraege DROP COLUMN zahlungsReferenz"));

    DbQuery &q = *w->db.ls->any_QY;
    // The start rebuilds the schema and fills the reference of every invoiced order from its bill.
    DB_Build(q, w->db.ls->user, w->db.ls->gruppe);
    const auto gespeichert = [&](qint64 id) {
        return w->db.scalar(QStringLiteral("SELECT zahlungsReferenz FROM auftraege WHERE auftragID = :ID"),
                            {QStringLiteral("ID"), id});
    };
    EXPECT_EQ(gespeichert(scor).toString(), w->referenz(scor));
    EXPECT_EQ(gespeichert(qrr).toString(), w->referenz(qrr));
    // An order without an invoice keeps NULL.
    EXPECT_TRUE(gespeichert(offen).isNull());

    // Killed after part of the work: the index is missing, one invoice still empty.
    w->db.exec(mysql ? QStringLiteral("DROP INDEX auftraege_referenz ON auftraege")
                     : QStringLiteral("DROP INDEX auftraege_referenz"));
    // Imitates a start killed half-way: the index is gone and one reference is empty again.
    w->db.exec(QStringLiteral("UPDATE auftraege SET zahlungsReferenz = NULL WHERE auftragID = :ID"),
               {QStringLiteral("ID"), qrr});
    DB_Build(q, w->db.ls->user, w->db.ls->gruppe);
    EXPECT_EQ(gespeichert(qrr).toString(), w->referenz(qrr));
    // Once the work is finished, a further start returns an empty result.
    EXPECT_TRUE(DB_Build(q, w->db.ls->user, w->db.ls->gruppe).isEmpty());

    const QList<ZahlungsZeile> z =
        verbuchen(QStringLiteral("alt.xml"), bankdatei(kQrIban, {gutschrift(w->referenz(qrr), "80.00", "A1")}));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Bezahlt);
}

// Each instantiation is named after its dialect, for example in the test's reported name.
INSTANTIATE_TEST_SUITE_P(Dialekte, Zahlungstabelle, testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const testing::TestParamInfo<TestDb::Dialect> &info) {
                             return std::string(dialectName(info.param));
                         });

} // namespace
