/*
 * End-to-end tests of the invoice mail. A test builds an order world with a test SMTP account,
 * prepares the mail with rechnungMailVorbereiten, sends it with rechnungMailSenden, may mark the
 * order with rechnungVerschicktMarkieren, and reads the stored mails back through mailsAn. These
 * are separate steps in that order. Preparing checks order, PDF and addresses and throws before
 * any connection. Sending returns an empty string, or a warning when only a secondary mail fails.
 * Only marking sets the order as sent. Unique addresses keep each test's mails apart on the shared
 * server, and the fixtures run over both database dialects, over languages, over transports and
 * over failure cases.
 */
#include "core/appError.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "mail/rechnungMail.h"
#include "tests/mail/mailTestTools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Adressen = QList<QPair<QString, QString>>;

// Parameterised by database dialect. Each test gets a fresh world whose account is the
// authenticated instance with STARTTLS required.
class RechnungMailServer : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override
    {
        // Trust is set before anything connects. The certificate variable is process-wide, so it
        // also holds for later tests.
        vertraueTestZertifikat();
        w = std::make_unique<MailWelt>(GetParam());
        w->konto(testKonto(QStringLiteral("SMTP_AUTH"), QStringLiteral("STARTTLS")));
    }
    // The settings the mail functions read. The reference points into w->db and is valid only
    // while w exists.
    Tlokal_settings &ls() { return *w->db.ls; }
    std::unique_ptr<MailWelt> w;
};

TEST_P(RechnungMailServer, InvoiceCopyAndDataMailArriveAsTheCustomerReadsThem)
{
    // Another customer's order comes first: its data must not go out.
    w->rechnung(QStringLiteral("Fremdauftrag"), QStringLiteral("Andere AG"), eindeutigeAdresse(QStringLiteral("andere")),
                QByteArray("anderes pdf"));
    // The tested order is created after another customer's order, so code that picked the first
    // order or every order would put the wrong PDF or row into these mails.
    const QString kunde = eindeutigeAdresse(QStringLiteral("luca"));
    const qint64 id = w->rechnung(QStringLiteral("Badumbau Süd"), QStringLiteral("Luca D'Amico"), kunde, testPdf());
    // Copy and data mail are both on.
    w->schalter(true, true);

    // The date passed here is used as the sending date in the data file's row.
    const RechnungMail mail = rechnungMailVorbereiten(ls(), id, QDate(2023, 3, 6));
    // An empty string means no warning.
    EXPECT_EQ(rechnungMailSenden(mail), QString());
    EXPECT_EQ(w->verschickt(id), 0) << "sending alone marks nothing";
    // Marking returns the status text, sets rechnungVerschickt to 1 and records the current user
    // as rechnungVerschicktVon.
    EXPECT_EQ(rechnungVerschicktMarkieren(ls(), mail), QStringLiteral("Rechnung per EMail verschickt"));
    EXPECT_EQ(w->verschickt(id), 1);
    EXPECT_EQ(w->db.scalar(QStringLiteral("SELECT rechnungVerschicktVon FROM auftraege WHERE auftragID = :i"),
                           {QStringLiteral("i"), id})
                  .toString(),
              ls().user);

    // The subject tail shared by the invoice mail and the data mail: invoice date, total with two
    // decimals and no thousands separator, and order name.
    const QString betrag = QStringLiteral("vom 05.03.2023 im Betrag von 1505.00 vom Auftrag Badumbau Süd");
    const Adressen firma = {{w->firmenName, w->firmenEmail}};
    const QList<Eml> anKunde = mailsAn(QStringLiteral("SMTP_AUTH"), kunde);
    ASSERT_EQ(anKunde.size(), 1);
    const Eml &r = anKunde.first();
    // The copy goes to the sender as a second envelope recipient in the same mail, and the sender
    // is also listed in To.
    EXPECT_EQ(r.umschlagAn, (QStringList{kunde, w->firmenEmail}));
    // The session used TLS and logged in with the configured user.
    EXPECT_TRUE(r.tls);
    EXPECT_EQ(r.login, QStringLiteral("fakturo"));
    EXPECT_EQ(r.an, (Adressen{{QStringLiteral("Luca D'Amico"), kunde}, {w->firmenName, w->firmenEmail}}));
    EXPECT_EQ(r.von, firma);
    EXPECT_EQ(r.antwortAn, firma);
    EXPECT_EQ(r.betreff, QStringLiteral("Rechnung ") + betrag);
    // Two parts: the letter as inline text, then the PDF as an attachment.
    EXPECT_EQ(r.contentType, QStringLiteral("multipart/mixed"));
    ASSERT_EQ(r.teile.size(), 2);
    // Unnumbered: the files carry the order's name, made safe for a file name.
    EXPECT_EQ(r.teile[0].dateiName, QStringLiteral("Rechnung_Badumbau_Süd.txt"));
    EXPECT_EQ(r.teile[0].disposition, QStringLiteral("inline"));
    EXPECT_EQ(r.teile[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(r.teile[0].charset, QStringLiteral("utf-8"));
    // The letter shows the amount in Swiss form, 1505 giving CHF 1'505.00, while the subject keeps
    // 1505.00. With no company address or phone in this world, the signature is the company name
    // and email.
    EXPECT_EQ(QString::fromUtf8(r.teile[0].daten),
              QStringLiteral("Sehr geehrte Damen und Herren\n\nim Anhang erhalten Sie unsere Rechnung zum Auftrag "
                             "„Badumbau Süd“ über CHF 1'505.00. Wir danken Ihnen für Ihren Auftrag.\n\n"
                             "Freundliche Grüsse\n\n")
                  + w->firmenName + QLatin1Char('\n') + w->firmenEmail + QLatin1Char('\n'));
    EXPECT_EQ(r.teile[1].dateiName, QStringLiteral("Rechnung_Badumbau_Süd.pdf"));
    EXPECT_EQ(r.teile[1].disposition, QStringLiteral("attachment"));
    EXPECT_EQ(r.teile[1].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(r.teile[1].daten, testPdf()) << "the stored PDF, byte for byte";

    // The sender gets the copy and the data mail; the data mail goes to the sender alone.
    const QList<Eml> anFirma = mailsAn(QStringLiteral("SMTP_AUTH"), w->firmenEmail);
    // Two mails reach the sender, the copy first and the data mail last, so last() is the data
    // mail.
    ASSERT_EQ(anFirma.size(), 2);
    const Eml &d = anFirma.last();
    // The data mail's envelope holds only the sender, so the customer never receives it.
    EXPECT_EQ(d.umschlagAn, QStringList{w->firmenEmail});
    EXPECT_EQ(d.an, firma);
    EXPECT_EQ(d.betreff, QStringLiteral("Daten zur Rechnung ") + betrag);
    ASSERT_EQ(d.teile.size(), 2);
    EXPECT_EQ(d.teile[0].dateiName, QStringLiteral("Daten_Rechnung_Badumbau_Süd.txt"));
    EXPECT_EQ(d.teile[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(QString::fromUtf8(d.teile[0].daten), QStringLiteral("Im Anhang finden Sie Daten zu der Rechnung ") + betrag);
    EXPECT_EQ(d.teile[1].dateiName, QStringLiteral("Daten_Rechnung_Badumbau_Süd.tsv"));
    EXPECT_EQ(d.teile[1].contentType, QStringLiteral("text/tab-separated-values"));
    // A header row and a single data row for this order, joined by a lone CR. The other customer's
    // order must not appear.
    EXPECT_EQ(QString::fromUtf8(d.teile[1].daten),
              QStringLiteral("Auftrag erstellt\tAuftrag Name\tKunden Name\tRechnugn verschickt Am\tTotal Betrag\r"
                             "01.03.2023\tBadumbau Süd\tLuca D'Amico\t2023-03-06\t1505.00"));
}

// The letter says by when to pay, as the invoice does; the offer's letter does not.
TEST_P(RechnungMailServer, TheLetterNamesTheDueDate)
{
    // A due date on the order adds a "Zahlbar bis" sentence after the amount.
    const qint64 id = w->rechnung(QStringLiteral("Badumbau"), QStringLiteral("Luca D'Amico"),
                                  eindeutigeAdresse(QStringLiteral("frist")), testPdf());
    w->db.exec(QStringLiteral("UPDATE auftraege SET rechnungFaelligAm = '2023-04-04' WHERE auftragID = :a"),
               {QStringLiteral("a"), id});
    // Prepares afresh on each call, so the second check sees the istOfferte change. Nothing is
    // sent here.
    const auto brief = [&]() {
        const RechnungMail mail = rechnungMailVorbereiten(ls(), id, QDate(2023, 3, 6));
        return QString::fromUtf8(mail.rechnung.teile.value(0).daten);
    };
    EXPECT_TRUE(brief().contains(QStringLiteral("über CHF 1'505.00. Zahlbar bis 04.04.2023. Wir danken Ihnen")))
        << brief().toStdString();
    // As an offer, the same order's letter no longer names a due date.
    w->db.exec(QStringLiteral("UPDATE auftraege SET istOfferte = 1 WHERE auftragID = :a"), {QStringLiteral("a"), id});
    EXPECT_FALSE(brief().contains(QStringLiteral("Zahlbar bis"))) << brief().toStdString();
}

TEST_P(RechnungMailServer, WithoutCopyTheCustomerAloneGetsTheOffer)
{
    const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    const qint64 id = w->rechnung(QStringLiteral("Dach"), QStringLiteral("Müller & Söhne AG"), kunde, testPdf());
    w->db.exec(QStringLiteral("UPDATE auftraege SET istOfferte = 1 WHERE auftragID = :i"), {QStringLiteral("i"), id});
    // Neither copy nor data mail, so the customer is the only envelope recipient.
    w->schalter(false, false);
    const RechnungMail mail = rechnungMailVorbereiten(ls(), id);
    EXPECT_EQ(rechnungMailSenden(mail), QString());
    // For an offer the status text says Offerte instead of Rechnung.
    EXPECT_EQ(rechnungVerschicktMarkieren(ls(), mail), QStringLiteral("Offerte per EMail verschickt"));

    const QList<Eml> m = mailsAn(QStringLiteral("SMTP_AUTH"), kunde);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].umschlagAn, QStringList{kunde});
    EXPECT_EQ(m[0].an, (Adressen{{QStringLiteral("Müller & Söhne AG"), kunde}}));
    ASSERT_EQ(m[0].teile.size(), 2);
    EXPECT_EQ(m[0].teile[1].daten, testPdf());
    // No mail at all reached the sender's address.
    EXPECT_TRUE(mailsAn(QStringLiteral("SMTP_AUTH"), w->firmenEmail).isEmpty());
}

// Without exactly one stored PDF there is no invoice to send: refused with a German message
// before any connection, nothing reaches the customer and the order is not marked as sent.
TEST_P(RechnungMailServer, WithoutAStoredPdfNothingIsSent)
{
    // Three ways to lack a usable PDF: no artefact row, one row with empty bytes, and two calls to
    // dokument(id, "PDF").
    const std::vector<std::pair<const char *, std::function<void(qint64)>>> faelle = {
        {"keine", [](qint64) {}},
        {"leer",
         [this](qint64 id) {
             w->db.exec(QStringLiteral("INSERT INTO artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) "
                                       "VALUES('PDF', 'AUFTRAG', :id, :d)"),
                        {QStringLiteral("id"), id, QStringLiteral("d"), QByteArray("")});
         }},
        {"zwei", [this](qint64 id) { w->dokument(id, QStringLiteral("PDF")); w->dokument(id, QStringLiteral("PDF")); }},
    };
    for (const auto &[name, pdfAnlegen] : faelle) {
        const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
        // A null QByteArray makes rechnung() store no PDF, so each case adds only its own
        // artefacts.
        const qint64 id = w->rechnung(QStringLiteral("Dach"), QStringLiteral("Hans Muster"), kunde, QByteArray());
        pdfAnlegen(id);
        try {
            // Preparation must throw. Sending is never reached, so nothing can arrive and nothing
            // is marked.
            rechnungMailVorbereiten(ls(), id);
            ADD_FAILURE() << name << ": accepted";
        } catch (const AppError &e) {
            // The message names the order in German quotes.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Für den Auftrag „Dach“ ist keine PDF-Rechnung gespeichert")))
                << name << ": " << e.message().toStdString();
        }
        EXPECT_TRUE(mailsAn(QStringLiteral("SMTP_AUTH"), kunde).isEmpty()) << name;
        EXPECT_EQ(w->verschickt(id), 0) << name;
    }
}

// The invoice goes to the address the user sees and may have typed, not to the stored one;
// an address that is no mailbox is refused before connecting.
TEST_P(RechnungMailServer, TheGivenRecipientIsUsedAndChecked)
{
    const QString gespeichert = eindeutigeAdresse(QStringLiteral("alt"));
    const QString getippt = eindeutigeAdresse(QStringLiteral("neu"));
    // The order stores one address, while another one is passed as the recipient.
    const qint64 id = w->rechnung(QStringLiteral("Garten"), QStringLiteral("Hans Muster"), gespeichert, testPdf());
    w->schalter(true, false);
    // The fourth argument replaces the stored customer address for this mail.
    rechnungMailSenden(rechnungMailVorbereiten(ls(), id, QDate(2023, 3, 6), getippt));
    const QList<Eml> m = mailsAn(QStringLiteral("SMTP_AUTH"), getippt);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].umschlagAn, (QStringList{getippt, w->firmenEmail}));
    // The customer name stays and is paired with the typed address.
    EXPECT_EQ(m[0].an.value(0), (QPair<QString, QString>{QStringLiteral("Hans Muster"), getippt}));
    EXPECT_TRUE(mailsAn(QStringLiteral("SMTP_AUTH"), gespeichert).isEmpty());

    // An empty address, a missing domain and a list of two addresses are all refused while
    // preparing.
    for (const QString &falsch : {QString(), QStringLiteral("neu@"), QStringLiteral("a@b.ch, spion@example.ch")}) {
        try {
            rechnungMailVorbereiten(ls(), id, QDate(2023, 3, 6), falsch);
            ADD_FAILURE() << falsch.toStdString() << ": accepted";
        } catch (const AppError &e) {
            // "EMail an fehlt" or "EMail an ist keine gültige EMail Adresse: …"
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("EMail an "))) << e.message().toStdString();
        }
    }
}

// NUL and other control characters in the order's name reach neither the texts nor the file.
TEST_P(RechnungMailServer, ControlCharactersNeverReachTheMail)
{
    const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    // The order and customer names carry SOH, ESC and DEL.
    const qint64 id = w->rechnung(QStringLiteral("Bad\x01um\x1b""bau"), QStringLiteral("Hans\x7f Muster"), kunde, testPdf());
    // Data mail on and copy off, so both messages are built and checked.
    w->schalter(false, true);
    const RechnungMail mail = rechnungMailVorbereiten(ls(), id, QDate(2023, 3, 6));
    for (const MailNachricht *n : {&mail.rechnung, &mail.daten}) {
        for (const MailTeil &t : n->teile) {
            // The PDF is skipped because its bytes are arbitrary by design.
            if (t.contentType.startsWith(QStringLiteral("application/pdf")))
                continue;
            // char may be signed, so UTF-8 bytes above 0x7f read as negative and pass the c >= 0
            // test. Tab, CR and LF are allowed in text parts.
            for (const char c : t.daten)
                EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) << int(c);
        }
        EXPECT_FALSE(n->betreff.contains(QChar(1)));
    }
    // The control characters are removed, not replaced, so the name closes up.
    EXPECT_TRUE(mail.rechnung.betreff.endsWith(QStringLiteral("vom Auftrag Badumbau")));
}

TEST_P(RechnungMailServer, LineBreaksInNamesNeverBecomeHeaders)
{
    const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    const QString spion = eindeutigeAdresse(QStringLiteral("spion"));
    // The order name and the customer name each try to add a Bcc header line with a unique
    // address.
    const qint64 id = w->rechnung(QStringLiteral("Badumbau\r\nBcc: ") + spion,
                                  QStringLiteral("Meier \"Bau\" GmbH\r\nBcc: ") + spion, kunde, testPdf());
    // The company name gets the same attempt with a bare LF.
    w->db.exec(QStringLiteral("UPDATE mandant SET name = :n WHERE user = :u"),
               {QStringLiteral("n"), QStringLiteral("Zoë\nBcc: ") + spion, QStringLiteral("u"), ls().user});
    rechnungMailSenden(rechnungMailVorbereiten(ls(), id));

    const QList<Eml> m = mailsAn(QStringLiteral("SMTP_AUTH"), kunde);
    ASSERT_EQ(m.size(), 1);
    // The injected address never becomes an envelope recipient.
    EXPECT_EQ(m[0].umschlagAn, QStringList{kunde});
    EXPECT_FALSE(m[0].kopf.contains(QStringLiteral("\nBcc"), Qt::CaseInsensitive)) << m[0].kopf.toStdString();
    // In display names, the CR LF collapses into a single space.
    EXPECT_EQ(m[0].an, (Adressen{{QStringLiteral("Meier \"Bau\" GmbH Bcc: ") + spion, kunde}}));
    EXPECT_EQ(m[0].von.value(0).first, QStringLiteral("Zoë Bcc: ") + spion);
    // In the subject, CR and LF each become a space, which gives two spaces before "Bcc".
    EXPECT_TRUE(m[0].betreff.endsWith(QStringLiteral("vom Auftrag Badumbau  Bcc: ") + spion)) << m[0].betreff.toStdString();
    EXPECT_TRUE(mailsAn(QStringLiteral("SMTP_AUTH"), spion).isEmpty());
}

TEST_P(RechnungMailServer, ARefusedDataMailDoesNotUndoTheDeliveredInvoice)
{
    // The server takes the invoice to the customer but refuses the sender's own address.
    w->firmenEmail = eindeutigeAdresse(QStringLiteral("buero"), QStringLiteral("reject.invalid"));
    // firmenEmail is only the test's copy. The mail reads the mandant row, so that row is updated
    // too.
    w->db.exec(QStringLiteral("UPDATE mandant SET email = :e WHERE user = :u"),
               {QStringLiteral("e"), w->firmenEmail, QStringLiteral("u"), ls().user});
    const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    const qint64 id = w->rechnung(QStringLiteral("Keller"), QStringLiteral("Hans Muster"), kunde, testPdf());
    // Data mail on and copy off, so the refused sender address affects only the data mail.
    w->schalter(false, true);
    const QString warnung = rechnungMailSenden(rechnungMailVorbereiten(ls(), id));
    // The refusal comes back as a returned warning, not an exception. It names the mail that
    // failed and carries the server's 550 code.
    EXPECT_TRUE(warnung.startsWith(
        QStringLiteral("Die Daten EMail an Sie wurde nicht verschickt: Empfänger vom Mail Server abgelehnt. Bitte "
                       "prüfen Sie die EMail Adresse des Empfängers. (550 ")))
        << warnung.toStdString();
    // The invoice still reached the customer.
    EXPECT_EQ(mailsAn(QStringLiteral("SMTP_AUTH"), kunde).size(), 1);
}

// Every RechnungMailServer test runs once per dialect, with dialectName as the name suffix.
INSTANTIATE_TEST_SUITE_P(Db, RechnungMailServer, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const ::testing::TestParamInfo<TestDb::Dialect> &i) { return std::string(dialectName(i.param)); });

// The invoice mail in the customer's language, read back as the customer's mail program
// shows it: a letter with the typed salutation and closing, the amount in the Swiss form,
// the company's signature, and the PDF under the invoice's number.
struct MailSprache
{
    const char *name;
    const char *sprache;
    QString auftragName;
    int nummer; // 0: unnumbered
    QString anrede;
    QString gruss;
    QString betreff;
    // The expected middle paragraph of the letter.
    QString satz;
    // The label printed before the phone number in the signature.
    QString telefon;
    QString pdfName;
    QString eigenerText = {}; // the company's mail text of the customer's language
};

class RechnungMailSpracheServer : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, MailSprache>>
{
};

TEST_P(RechnungMailSpracheServer, LetterInTheCustomersLanguageWithTheInvoiceNamedByItsNumber)
{
    const MailSprache &c = std::get<1>(GetParam());
    vertraueTestZertifikat();
    // A local world per case, because the dialect comes from the tuple parameter.
    MailWelt w(std::get<0>(GetParam()));
    w.konto(testKonto(QStringLiteral("SMTP_AUTH"), QStringLiteral("STARTTLS")));
    // The company address is stored with CR LF, and the expected signature below has LF only.
    w.db.exec(QStringLiteral("UPDATE mandant SET adresse = :a, telefon = '044 111 22 33' WHERE user = :u"),
              {QStringLiteral("a"), QStringLiteral("Müller & Söhne AG\r\nBahnhofstrasse 12\r\n8001 Zürich"),
               QStringLiteral("u"), w.db.ls->user});
    const QString kunde = eindeutigeAdresse(QStringLiteral("sprache"));
    const qint64 id = w.rechnung(c.auftragName, QStringLiteral("Client SA"), kunde, testPdf());
    // A total of 1234.5 gives 1234.50 in the subject and CHF 1'234.50 in the letter. A nummer of 0
    // turns numbering off; otherwise it is the invoice number in the letter and the PDF name.
    w.db.exec(QStringLiteral("UPDATE auftraege SET total = 1234.5, rechnungNummerieren = :n, rechnungsNextNummer = :nr, "
                             "kundenAnredeText = :an, kundenGrussText = :g WHERE auftragID = :id"),
              {QStringLiteral("n"), c.nummer ? 1 : 0, QStringLiteral("nr"), c.nummer, QStringLiteral("an"), c.anrede,
               QStringLiteral("g"), c.gruss, QStringLiteral("id"), id});
    // The language is set on the customer row that the order points to.
    w.db.exec(QStringLiteral("UPDATE kunden SET sprache = :s WHERE kundenID = (SELECT kundenID FROM auftraege WHERE "
                             "auftragID = :id)"),
              {QStringLiteral("s"), QString::fromLatin1(c.sprache), QStringLiteral("id"), id});
    // The company's text of another language never reaches this customer.
    const QString andere = QString::fromLatin1(qstrcmp(c.sprache, "it") == 0 ? "de" : "it");
    // Writes a foreign text into the other language's column and the case's own text, empty by
    // default, into the customer's column. The foreign text must never appear.
    w.db.exec(QStringLiteral("UPDATE mandant SET ") + mandantSprachSpalte(QStringLiteral("mailText"), andere)
                  + QStringLiteral(" = 'Fremder Text :BETRAG:', ")
                  + mandantSprachSpalte(QStringLiteral("mailText"), QString::fromLatin1(c.sprache))
                  + QStringLiteral(" = :t WHERE user = :u"),
              {QStringLiteral("t"), c.eigenerText, QStringLiteral("u"), w.db.ls->user});
    w.schalter(false, false);

    // w.db.ls.operator*() dereferences the same settings as *w.db.ls.
    EXPECT_EQ(rechnungMailSenden(rechnungMailVorbereiten(w.db.ls.operator*(), id, QDate(2023, 3, 6))), QString());
    const QList<Eml> m = mailsAn(QStringLiteral("SMTP_AUTH"), kunde);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].betreff, c.betreff);
    ASSERT_EQ(m[0].teile.size(), 2);
    // The text part is named after the PDF with .txt, so Rechnung_17.pdf gives Rechnung_17.txt.
    const QString stamm = c.pdfName.chopped(4);
    EXPECT_EQ(m[0].teile[0].dateiName, stamm + QStringLiteral(".txt"));
    EXPECT_EQ(m[0].teile[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(m[0].teile[0].disposition, QStringLiteral("inline"));
    // The expected letter: salutation with CR LF turned into LF and trimmed, then the sentence and
    // the closing. Empty paragraphs are removed, so cases without salutation or closing get no
    // blank paragraphs.
    QStringList absaetze = {QString(c.anrede).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(), c.satz,
                            c.gruss};
    absaetze.removeAll(QString());
    // The signature holds the company address lines, the language's phone label with the number,
    // then the company email.
    EXPECT_EQ(QString::fromUtf8(m[0].teile[0].daten),
              absaetze.join(QStringLiteral("\n\n")) + QStringLiteral("\n\nMüller & Söhne AG\nBahnhofstrasse 12\n8001 Zürich\n")
                  + c.telefon + QStringLiteral(" 044 111 22 33\n") + w.firmenEmail + QLatin1Char('\n'));
    EXPECT_EQ(m[0].teile[1].dateiName, c.pdfName);
    EXPECT_EQ(m[0].teile[1].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(m[0].teile[1].daten, testPdf());
}

// Each language case runs on both dialects. Numbered cases name the PDF Rechnung_<nr>. Unnumbered
// ones use the order name with runs of slash, colon and space made into one underscore, so
// "Bad/Küche: Süd" gives Rechnung_Bad_Küche_Süd.pdf. The own-text cases show placeholders matched
// in any case and CR LF turned into LF. An unknown placeholder stays as typed.
INSTANTIATE_TEST_SUITE_P(
    Sprachen, RechnungMailSpracheServer,
    ::testing::Combine(
        ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
        ::testing::Values(
            MailSprache{"de", "de", QStringLiteral("Bad/Küche: Süd"), 0, QStringLiteral("Grüezi Frau Muster\r\nGrüezi Herr Muster"),
                        QStringLiteral("Freundliche Grüsse"),
                        QStringLiteral("Rechnung vom 05.03.2023 im Betrag von 1234.50 vom Auftrag Bad/Küche: Süd"),
                        QStringLiteral("im Anhang erhalten Sie unsere Rechnung zum Auftrag „Bad/Küche: Süd“ über CHF "
                                       "1'234.50. Wir danken Ihnen für Ihren Auftrag."),
                        QStringLiteral("Telefon"), QStringLiteral("Rechnung_Bad_Küche_Süd.pdf")},
            MailSprache{"fr", "fr", QStringLiteral("Toiture"), 17, QStringLiteral("Madame, Monsieur,\r\n"),
                        QStringLiteral("Meilleures salutations"),
                        QStringLiteral("Facture du 05.03.2023 d'un montant de 1234.50 pour la commande Toiture"),
                        QStringLiteral("vous trouverez ci-joint notre facture n° 17 d'un montant de CHF 1'234.50. Nous "
                                       "vous remercions de votre commande."),
                        QStringLiteral("Téléphone"), QStringLiteral("Rechnung_17.pdf")},
            MailSprache{"it", "it", QStringLiteral("Tetto"), 18, QStringLiteral("Gentili signore e signori,\r\n"),
                        QStringLiteral("Cordiali saluti"),
                        QStringLiteral("Fattura del 05.03.2023 per un importo di 1234.50 per l'ordine Tetto"),
                        QStringLiteral("in allegato trova la nostra fattura n. 18 di CHF 1'234.50. La ringraziamo per il "
                                       "Suo ordine."),
                        QStringLiteral("Telefono"), QStringLiteral("Rechnung_18.pdf")},
            MailSprache{"en", "en", QStringLiteral("Roof"), 19, QStringLiteral("Dear Sir or Madam,\r\n"),
                        QStringLiteral("Kind regards"),
                        QStringLiteral("Invoice of 05.03.2023 for the amount of 1234.50 for order Roof"),
                        QStringLiteral("please find attached our invoice no. 19 for CHF 1'234.50. Thank you for your "
                                       "order."),
                        QStringLiteral("Telephone"), QStringLiteral("Rechnung_19.pdf")},
            // The company's own text: placeholders in any case, filled once, so the order
            // name's ":BETRAG:" stays text; unnumbered, :NUMMER: is the order.
            MailSprache{"frEigenerText", "fr", QStringLiteral("Toiture :BETRAG:"), 0, QStringLiteral("Madame, Monsieur,"),
                        QStringLiteral("Meilleures salutations"),
                        QStringLiteral("Facture du 05.03.2023 d'un montant de 1234.50 pour la commande Toiture :BETRAG:"),
                        QStringLiteral("Voici la facture Toiture :BETRAG: du 05.03.2023 (Toiture :BETRAG:), CHF 1'234.50.\n"
                                       "Merci, Client SA : à bientôt."),
                        QStringLiteral("Téléphone"), QStringLiteral("Rechnung_Toiture_BETRAG.pdf"),
                        QStringLiteral("Voici la facture :nummer: du :DATUM: (:Auftrag:), :BETRAG:.\r\n"
                                       "Merci, :KUNDE: : à bientôt.")},
            MailSprache{"enEigenerTextNummer", "en", QStringLiteral("Roof"), 20, QString(), QString(),
                        QStringLiteral("Invoice of 05.03.2023 for the amount of 1234.50 for order Roof"),
                        QStringLiteral("Invoice 20, CHF 1'234.50, :UNBEKANNT: stays."),
                        QStringLiteral("Telephone"), QStringLiteral("Rechnung_20.pdf"),
                        QStringLiteral("Invoice :NUMMER:, :BETRAG:, :UNBEKANNT: stays.")})),
    [](const auto &i) {
        // The test name is the case name followed by the dialect's name.
        return std::string(std::get<1>(i.param).name) + dialectName(std::get<0>(i.param));
    });

// The transports a user can choose, each against a server that has it.
struct TransportFall
{
    const char *name;
    const char *instanz;
    QString transport;
    // Whether the server must record the session as encrypted.
    bool tls;
};

class TransportServer : public ::testing::TestWithParam<TransportFall>
{
};

TEST_P(TransportServer, TheChosenTransportIsUsed)
{
    vertraueTestZertifikat();
    // Runs on SQLite only.
    MailWelt w(TestDb::Dialect::SQLite);
    w.konto(testKonto(QString::fromLatin1(GetParam().instanz), GetParam().transport));
    const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    const qint64 id = w.rechnung(QStringLiteral("Garten"), QStringLiteral("Hans Muster"), kunde, testPdf());
    // The returned string is not checked; only the session facts the server recorded are.
    rechnungMailSenden(rechnungMailVorbereiten(*w.db.ls, id));
    const QList<Eml> m = mailsAn(QString::fromLatin1(GetParam().instanz), kunde);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].tls, GetParam().tls);
    EXPECT_EQ(m[0].login, QStringLiteral("fakturo"));
}

// An empty transport on the STARTTLS instance still encrypts. "keine" sends in clear but still
// logs in, as the login check shows.
INSTANTIATE_TEST_SUITE_P(
    Faelle, TransportServer,
    ::testing::Values(TransportFall{"StarttlsVerlangt", "SMTP_AUTH", QStringLiteral("STARTTLS"), true},
                      TransportFall{"LeerMitStarttls", "SMTP_AUTH", QString(), true},
                      TransportFall{"ImplizitesTls", "SMTPS", QStringLiteral("SSL"), true},
                      TransportFall{"UnverschluesseltGewaehlt", "SMTP_AUTH", QStringLiteral("keine"), false}),
    [](const ::testing::TestParamInfo<TransportFall> &i) { return std::string(i.param.name); });

// Every failure: a message naming the step and the server's answer, nothing marked,
// nothing delivered.
struct FehlerFall
{
    const char *name;
    const char *instanz;
    QString transport;
    // Changes the account, the world's database or the customer address before the account and
    // order are stored.
    std::function<void(MailKonto &, MailWelt &, QString &kunde)> aendern;
    QString erwartet;
    // false leaves the test certificate untrusted for this case.
    bool zertifikat = true;
};

class FehlerServer : public ::testing::TestWithParam<FehlerFall>
{
};

TEST_P(FehlerServer, OrderStaysUnmarkedWithTheMessage)
{
    vertraueTestZertifikat(GetParam().zertifikat);
    MailWelt w(TestDb::Dialect::SQLite);
    MailKonto konto = testKonto(QString::fromLatin1(GetParam().instanz), GetParam().transport);
    QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    // Runs before konto() and rechnung(), so its changes to the account and the customer address
    // take effect. Database changes go straight into the world.
    GetParam().aendern(konto, w, kunde);
    w.konto(konto);
    const qint64 id = w.rechnung(QStringLiteral("Fassade"), QStringLiteral("Hans Muster"), kunde, testPdf());
    w.schalter(true, true);
    QString meldung;
    // Any of the three steps may throw, and the first AppError's message is kept.
    try {
        const RechnungMail mail = rechnungMailVorbereiten(*w.db.ls, id);
        rechnungMailSenden(mail);
        rechnungVerschicktMarkieren(*w.db.ls, mail);
    } catch (const AppError &e) {
        meldung = e.message();
    }
    // Trust is restored at once, so an untrusted case does not affect later tests in the same
    // process.
    vertraueTestZertifikat();
    EXPECT_TRUE(meldung.startsWith(GetParam().erwartet)) << meldung.toStdString();
    // The German sentence leads; what the server or library said closes it in brackets.
    if (GetParam().erwartet.contains(QStringLiteral(" (")))
        EXPECT_TRUE(meldung.endsWith(QLatin1Char(')'))) << meldung.toStdString();
    // Marking is never reached after a failure, so the order reads as unsent.
    EXPECT_EQ(w.verschickt(id), 0);
    // The address with a line break is refused while preparing and cannot be looked up as a
    // recipient, so the delivery check is skipped for it.
    if (!kunde.contains(QLatin1Char('\n'))) {
        EXPECT_TRUE(mailsAn(QString::fromLatin1(GetParam().instanz), kunde).isEmpty());
    }
}

// A no-op change, for cases that differ only in instance or transport.
const auto nichts = [](MailKonto &, MailWelt &, QString &) {};

// Cases: a refused password, a missing login, a refused recipient, a connection dropped after the
// data, no server on port 1, a server without STARTTLS with the transport required or left empty,
// an untrusted certificate, implicit TLS against a plain server, invalid customer and company
// addresses, and an unknown transport.
INSTANTIATE_TEST_SUITE_P(
    Faelle, FehlerServer,
    ::testing::Values(
        FehlerFall{"FalschesPasswort", "SMTP_AUTH", QStringLiteral("STARTTLS"),
                   [](MailKonto &k, MailWelt &, QString &) { k.passwort = QStringLiteral("falsch"); },
                   QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Benutzername oder Passwort wurden abgelehnt. "
                                  "Bitte prüfen Sie Benutzername und Passwort im Mandanten. (535 ")},
        FehlerFall{"OhneAnmeldung", "SMTP_AUTH", QStringLiteral("STARTTLS"),
                   [](MailKonto &k, MailWelt &, QString &) { k.benutzer.clear(); },
                   QStringLiteral("Absender vom Mail Server abgelehnt. Bitte prüfen Sie EMail Adresse und Anmeldung im "
                                  "Mandanten. (530 ")},
        FehlerFall{"EmpfaengerAbgelehnt", "SMTP_AUTH", QStringLiteral("STARTTLS"),
                   [](MailKonto &, MailWelt &, QString &kunde) {
                       // A domain the test server refuses as a recipient.
                       kunde = eindeutigeAdresse(QStringLiteral("kunde"), QStringLiteral("reject.invalid"));
                   },
                   QStringLiteral("Empfänger vom Mail Server abgelehnt. Bitte prüfen Sie die EMail Adresse des "
                                  "Empfängers. (550 ")},
        FehlerFall{"VerbindungNachDatenWeg", "SMTP_DROP", QString(), nichts,
                   QStringLiteral("Senden der EMail fehlgeschlagen: Verbindung zu 127.0.0.1:")},
        FehlerFall{"KeinServer", "SMTP_AUTH", QString(), [](MailKonto &k, MailWelt &, QString &) { k.port = 1; },
                   QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Server 127.0.0.1:1 nicht erreichbar")},
        FehlerFall{"StarttlsFehlt", "SMTP_PLAIN", QStringLiteral("STARTTLS"), nichts,
                   QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Server 127.0.0.1:")},
        // Empty is encrypted too: a server without STARTTLS gets no login.
        FehlerFall{"LeerOhneStarttls", "SMTP_PLAIN", QString(), nichts,
                   QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Server 127.0.0.1:")},
        FehlerFall{"ZertifikatUnbekannt", "SMTP_AUTH", QStringLiteral("STARTTLS"), nichts,
                   QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Zertifikat des Servers 127.0.0.1:"),
                   false},
        FehlerFall{"ImplizitGegenKlartext", "SMTP_AUTH", QStringLiteral("SSL"), nichts,
                   QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Verschlüsselte Verbindung zu 127.0.0.1:")},
        FehlerFall{"KundenEmailUngueltig", "SMTP_AUTH", QString(),
                   [](MailKonto &, MailWelt &, QString &kunde) {
                       // An address that carries an extra header line, refused while preparing.
                       kunde = QStringLiteral("kunde@example.ch\r\nBcc: spion@example.ch");
                   },
                   QStringLiteral("Kunden EMail ist keine gültige EMail Adresse")},
        FehlerFall{"FirmenEmailUngueltig", "SMTP_AUTH", QString(),
                   [](MailKonto &, MailWelt &w, QString &) {
                       // A company address without a domain; the message repeats it after the
                       // colon.
                       w.db.exec(QStringLiteral("UPDATE mandant SET email = 'buero' WHERE user = :u"),
                                 {QStringLiteral("u"), w.db.ls->user});
                   },
                   QStringLiteral("Firmen EMail ist keine gültige EMail Adresse: buero")},
        FehlerFall{"TransportUnbekannt", "SMTP_AUTH", QStringLiteral("SSLv2"), nichts,
                   QStringLiteral("SMTP Transporttyp: \"SSLv2\" ist unbekannt")}),
    [](const ::testing::TestParamInfo<FehlerFall> &i) { return std::string(i.param.name); });

} // namespace
