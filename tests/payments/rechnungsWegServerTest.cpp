/*
 * Drives one order end to end through the orders frame on SQLite and MySQL. A VAT-registered
 * company with an ordinary IBAN and a mail account gets seventy items at two rates. The status
 * button creates the invoice, and its PDF and QR payload are checked against VAT computed here by
 * steuer. The mail goes to an address typed into the send field, and two camt.054 credits pay half
 * each. Helpers write each notification into the temporary dir, book it through the read, match
 * and book calls the payments screen uses, and read the payments line back after reopening the
 * order.
 */
#include "gui/orders/auftragFrameRechnung.h"
#include "payments/camtReader.h"
#include "payments/zahlungsAbgleich.h"
#include "tests/mail/mailTestTools.h"
#include "tests/gui/orders/auftragFrameFixture.h"
#include "tests/orders/invoiceTestTools.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A new user's whole way on the real orders screen: company on an ordinary IBAN without
// numbering, an order of many small items at two rates, the invoice, the mail to the
// address typed into "EMail an", and two bank notifications paying half each.
class RechnungsWegServer : public AuftragFrameTest
{
protected:
    // Per rate: VAT = gross sum x rate / (100 + rate), half up to the Rappen once.
    static qint64 steuer(qint64 bruttoRappen, qint64 satzHundertstel)
    {
        // d is 100 + rate in hundredths of a percent, so 810 (8.1 %) gives 10810. Adding d and
        // dividing by 2d rounds b·s/d half up in integers. For 200 Rappen at 810: (324000 + 10810)
        // / 21620 = 15. For 1050 at 260: 556260 / 20520 = 27.
        const qint64 d = 10000 + satzHundertstel;
        return (2 * bruttoRappen * satzHundertstel + d) / (2 * d);
    }
    // "12.50" for the money columns of the invoice; amounts here stay below 1000.
    static QString chf(qint64 rappen)
    {
        // Whole francs, then the remainder padded to two digits: 1250 gives "12.50", 5 gives
        // "0.05".
        return QStringLiteral("%1.%2").arg(rappen / 100).arg(rappen % 100, 2, 10, QLatin1Char('0'));
    }

    // Stores anzahl separate items of quantity 1 under order id, numbered from 1 in the name, all
    // at satz percent and dated on day tag of the month. The earliest and latest tag make up the
    // service period the invoice prints.
    void posten(qint64 id, int anzahl, const char *name, qint64 preisRappen, double satz, int tag)
    {
        for (int i = 0; i < anzahl; ++i) {
            AuftragItem item;
            item.auftragID = id;
            item.name = QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(i + 1);
            item.einheit = QStringLiteral("Stk");
            item.menge = 1;
            item.preisProEinheit = Money(preisRappen);
            item.mwstSatz = satz;
            item.ausgefuertAm = QDate(2026, 3, tag);
            w->items.speichern(item);
        }
    }

    // A notification on the company's IBAN with one booked credit for the reference.
    QString camt054(const QString &name, const QString &referenz, qint64 rappen, const char *bankRef, const char *datum)
    {
        // The same formatted amount fills both the entry amount and the transaction amount (%1).
        const QString betrag = chf(rappen);
        // The multi-argument arg fills %1 to %5 in order: amount, reference, booking date, bank
        // reference, and the file name as message id. The account IBAN equals the one the QR
        // payload is checked against, and the entry is a booked, non-reversed credit with a SCOR
        // reference.
        const QString xml =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.08\"><BkToCstmrDbtCdtNtfctn>"
                "<GrpHdr><MsgId>%5</MsgId></GrpHdr><Ntfctn><Acct><Id><IBAN>CH9300762011623852957</IBAN></Id></Acct>"
                "<Ntry><Amt Ccy=\"CHF\">%1</Amt><CdtDbtInd>CRDT</CdtDbtInd><RvslInd>false</RvslInd>"
                "<Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>%3</Dt></BookgDt><NtryDtls><TxDtls>"
                "<Refs><AcctSvcrRef>%4</AcctSvcrRef></Refs><Amt Ccy=\"CHF\">%1</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                "<RltdPties><Dbtr><Pty><Nm>Kiosk Bahnhof</Nm></Pty></Dbtr></RltdPties>"
                "<RmtInf><Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR</Cd></CdOrPrtry></Tp><Ref>%2</Ref></CdtrRefInf>"
                "</Strd></RmtInf></TxDtls></NtryDtls></Ntry></Ntfctn></BkToCstmrDbtCdtNtfctn></Document>\n")
                .arg(betrag, referenz, QLatin1String(datum), QLatin1String(bankRef), name);
        // The file lands in the fixture's temporary dir, so a later call can book the same path
        // again.
        const QString pfad = dir.filePath(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.toUtf8());
        return pfad;
    }

    // Reads, matches and books the file as the payments screen does.
    QList<ZahlungsZeile> verbuchen(const QString &pfad)
    {
        // Matching alone writes nothing; the booking step then gets the matched rows together with
        // the file path.
        const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(*ls, readCamtFile(pfad));
        zahlungenVerbuchen(*ls, zeilen, pfad);
        // The rows are returned so the test can check each one's ergebnis.
        return zeilen;
    }

    // The payments line of the order as the screen shows it after opening it from the list.
    QString zahlungsZeile(qint64 id)
    {
        // Going through the list and reopening makes the frame load the order afresh, so the label
        // reflects the payments just booked.
        liste(1);
        oeffne(id);
        EXPECT_FALSE(frame->zahlungsStand_LB->isHidden()) << "the payments line belongs to an invoiced order";
        // In HTML mode the status panel must also contain "Zahlungen" and the same text as the
        // label.
        if (htmlMode()) {
            const QString panel = frame->auftragStatusAnzeige_HTML->toPlainText();
            EXPECT_TRUE(panel.contains(QStringLiteral("Zahlungen")) && panel.contains(frame->zahlungsStand_LB->text()))
                << panel.toStdString();
        }
        return frame->zahlungsStand_LB->text();
    }

    // Holds the PDF and the notification files; QTemporaryDir removes it with the fixture.
    QTemporaryDir dir;
};

TEST_P(RechnungsWegServer, ManySmallItemsInvoicedMailedAndPaidInTwoInstalments)
{
    // MySQL runs need the test server; without it the run is skipped rather than failed.
    if (std::get<0>(GetParam()) == TestDb::Dialect::MySQL && !haveTestMysql())
        GTEST_SKIP() << "MariaDB test server not started";
    vertraueTestZertifikat();
    // Confirmation dialogs answer yes by themselves, so the status and send buttons do not stop on
    // a dialog.
    ConfirmDialog::setAutoAnswer(true);

    // The profile: an ordinary IBAN (no QR-IBAN), VAT registered, mail account; the customer
    // is not numbered.
    firma();
    w->setMwstPflicht(true);
    const MailKonto konto = testKonto(QStringLiteral("SMTP_AUTH"), QStringLiteral("STARTTLS"));
    // Writes the VAT number and the test account's SMTP settings into the company row of the
    // current user; the mail step later sends through this account.
    w->db.exec(QStringLiteral("UPDATE mandant SET mwstNummer = 'CHE-123.456.788 MWST', smtpHost = :h, smtpPort = :p, "
                              "smtpTransport = :t, postfachBenutzername = :b, postfachPasswort = :w WHERE user = :u"),
               {QStringLiteral("h"), konto.host, QStringLiteral("p"), konto.port, QStringLiteral("t"), konto.transport,
                QStringLiteral("b"), konto.benutzer, QStringLiteral("w"), konto.passwort, QStringLiteral("u"), ls->user});
    const qint64 id = w->auftrag(QStringLiteral("Kiosk Bahnhof"));
    // Guards the precondition for the RF reference checked later: no order here belongs to a
    // customer with invoice numbering.
    ASSERT_EQ(w->anzahl(QStringLiteral("SELECT count(*) FROM auftraege a JOIN kunden k ON k.kundenID = a.kundenID "
                                       "WHERE k.rechnungNummerieren = 1")),
              0);
    // 40 items at 0.05 at 8.1 % and 30 at 0.35 at 2.6 %, dated on days 3 and 9. That is gross 200
    // and 1050 Rappen, total 1250.
    posten(id, 40, "Schraube", 5, 8.1, 3);
    posten(id, 30, "Zeitung", 35, 2.6, 9);
    const qint64 brutto81 = 40 * 5;
    const qint64 brutto26 = 30 * 35;
    const qint64 total = brutto81 + brutto26;
    // VAT is taken once from each rate's gross sum, not per item: 15 and 27 Rappen, leaving net
    // 185 and 1023.
    const qint64 mwst81 = steuer(brutto81, 810);
    const qint64 mwst26 = steuer(brutto26, 260);
    ASSERT_EQ(mwst81, 15) << "the rule itself: 40 x 0.05 at 8.1 % contain 0.15";

    // Done, then "Rechnung erstellen" with the status button.
    liste(1);
    oeffne(id);
    // Pressed twice: the first press marks the order done, the second creates the invoice.
    drueck(frame->abschliessen_BT);
    drueck(frame->abschliessen_BT);
    ASSERT_EQ(spalte(id, "rechnungErstellt"), QStringLiteral("1"));
    EXPECT_EQ(w->betrag(QStringLiteral("SELECT total FROM auftraege WHERE auftragID = ") + QString::number(id)),
              Money(total));

    // The invoice PDF is stored as an artefact row owned by the order. It is written to a file
    // because pdfText reads from a path.
    const QByteArray pdf = w->db
                               .scalar(QStringLiteral("SELECT artefact FROM artefact WHERE artefactTyp = 'PDF' AND "
                                                      "artefactTabOwnerID = :id"),
                                       {QStringLiteral("id"), id})
                               .toByteArray();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString pdfPfad = dir.filePath(QStringLiteral("rechnung.pdf"));
    {
        QFile f(pdfPfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    const QString text = pdfText(pdfPfad);
    // For each rate the PDF must hold a line of rate, net and VAT, here "MWST 8.1 % 1.85 0.15" and
    // "MWST 2.6 % 10.23 0.27". escape keeps the dots literal.
    for (const auto &[satz, brutto, mwst] : {std::tuple{QStringLiteral("8.1"), brutto81, mwst81},
                                             std::tuple{QStringLiteral("2.6"), brutto26, mwst26}}) {
        const QRegularExpression zeile(QStringLiteral("MWST %1 %\\s+%2\\s+%3\\n")
                                           .arg(QRegularExpression::escape(satz), QRegularExpression::escape(chf(brutto - mwst)),
                                                QRegularExpression::escape(chf(mwst))));
        EXPECT_TRUE(zeile.match(text).hasMatch()) << zeile.pattern().toStdString() << "\n" << text.toStdString();
    }
    // The service period runs from the first item day to the last.
    EXPECT_TRUE(text.contains(QStringLiteral("Leistungszeitraum: 03.03.2026 – 09.03.2026"))) << text.toStdString();

    const QString payload = spalte(id, "rechnungQRCodeText");
    // The QR payload is CRLF-separated. value() yields an empty string for a missing index, so a
    // short payload fails the comparisons instead of crashing.
    const QStringList felder = payload.split(QStringLiteral("\r\n"));
    // Spaces are removed before comparing, so a grouped IBAN also matches.
    EXPECT_EQ(felder.value(3).remove(QLatin1Char(' ')), QStringLiteral("CH9300762011623852957"));
    EXPECT_EQ(felder.value(27), QStringLiteral("SCOR")) << "an unnumbered order on an IBAN gets a creditor reference";
    // This reference is the one both bank notifications carry below.
    const QString referenz = felder.value(28);
    ASSERT_TRUE(referenz.startsWith(QLatin1String("RF"))) << payload.toStdString();
    // After /32/ the payload lists the net amount per rate: 8.1:1.85;2.6:10.23.
    EXPECT_TRUE(payload.contains(QStringLiteral("/32/8.1:%1;2.6:%2").arg(chf(brutto81 - mwst81), chf(brutto26 - mwst26))))
        << payload.toStdString();

    // The mail goes to the address typed into "EMail an", not to the stored one.
    const QString gespeichert = eindeutigeAdresse(QStringLiteral("kiosk"));
    // A stored address is put on the order first, so the test can show that the send field starts
    // with it and that the typed one wins.
    w->db.exec(QStringLiteral("UPDATE auftraege SET kundenEmail = :e WHERE auftragID = :id"),
               {QStringLiteral("e"), gespeichert, QStringLiteral("id"), id});
    liste(1);
    oeffne(id);
    // Both tab widgets are switched to the mail page before the send field is read and edited.
    frame->edit_TC->setCurrentWidget(frame->rechnung_TI);
    frame->rechnungs_TC->setCurrentWidget(frame->rechnungs_TC->email_TI);
    EXPECT_EQ(frame->rechnungs_TC->kundenEMail_Senden_ED->text(), gespeichert);
    const QString getippt = eindeutigeAdresse(QStringLiteral("buchhaltung.kiosk"));
    frame->rechnungs_TC->kundenEMail_Senden_ED->setText(getippt);
    drueck(frame->rechnungs_TC->emailVerschicken_BT);
    // Sending runs in the background; the test polls for up to 60 seconds until emailLaeuft turns
    // false.
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !frame->emailLaeuft(); }, 60000));
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("Rechnung per EMail verschickt"));
    // What the account received for the typed address must be exactly one mail, with only that
    // address in the envelope.
    const QList<Eml> mails = mailsAn(QStringLiteral("SMTP_AUTH"), getippt);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].umschlagAn, QStringList{getippt});
    bool pdfDabei = false;
    // The attachment must be byte-identical to the stored PDF.
    for (const EmlTeil &t : mails[0].teile)
        pdfDabei = pdfDabei || t.daten == pdf;
    EXPECT_TRUE(pdfDabei) << "the stored invoice is attached as it is";
    EXPECT_TRUE(mailsAn(QStringLiteral("SMTP_AUTH"), gespeichert).isEmpty());
    EXPECT_EQ(spalte(id, "rechnungVerschickt"), QStringLiteral("1"));

    // Two notifications, half each; the reference is the one the bill carries.
    EXPECT_EQ(zahlungsZeile(id), QStringLiteral("noch keine Zahlung, offen CHF %1").arg(chf(total)));
    // The first credit is total / 2 = 625 Rappen on the invoice's reference.
    QList<ZahlungsZeile> z = verbuchen(camt054(QStringLiteral("erste.xml"), referenz, total / 2, "KB-1", "2026-04-01"));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Teilzahlung) << ergebnisText(z[0]).toStdString();
    EXPECT_EQ(spalte(id, "rechnungBezahlt"), QStringLiteral("0"));
    // 6.25 paid and 6.25 open. Writing the rest as total - total / 2 keeps the two halves summing
    // to the total even for an odd amount.
    EXPECT_EQ(zahlungsZeile(id), QStringLiteral("CHF %1 bezahlt (1 Zahlung), offen CHF %2")
                                     .arg(chf(total / 2), chf(total - total / 2)));

    // The second credit pays the rest. That settles the invoice, and the paid date is the second
    // file's booking date.
    z = verbuchen(camt054(QStringLiteral("zweite.xml"), referenz, total - total / 2, "KB-2", "2026-04-20"));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].ergebnis, ZahlungsErgebnis::Bezahlt) << ergebnisText(z[0]).toStdString();
    EXPECT_EQ(spalte(id, "rechnungBezahlt"), QStringLiteral("1"));
    // left(10) keeps only the date part of the stored value.
    EXPECT_EQ(spalte(id, "rechnungBezahltAm").left(10), QStringLiteral("2026-04-20"));
    EXPECT_EQ(zahlungsZeile(id), QStringLiteral("CHF %1 bezahlt (2 Zahlungen), offen CHF 0.00").arg(chf(total)));

    // The same file again changes nothing.
    verbuchen(dir.filePath(QStringLiteral("zweite.xml")));
    EXPECT_EQ(zahlungsStand(*ls, id).anzahl, 2);
}

// Every test runs for both dialects and both values of the second parameter, four runs in all,
// named by auftragFrameParamName.
INSTANTIATE_TEST_SUITE_P(Db, RechnungsWegServer,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::Values(false, true)),
                         auftragFrameParamName);

} // namespace
