/*
 * GoogleTest suites that drive the company-profile screen through a MyselfShell fixture, on SQLite
 * and MySQL and in both the form and the HTML-panel display modes. Each test types values with
 * setFeld and saves with save. It then checks the result in four places: the stored row through
 * column and rowCount, the session's mandant_QY query, the invoice and QR-bill data built from
 * that query, and the screen after it is reopened. A reopen is always a click on zurueck_BT
 * followed by open, and the returned frame pointer replaces s. Refused saves show up in
 * shell->messages, one text per refused value.
 */
#include "app/editPartFrame.h"
#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "masterdata/mandantProfil.h"
#include "gui/masterdata/myselfFrame.h"
#include "orders/auftragItemLogic.h"
#include "orders/generateRec.h"
#include "qrbill/qrBillData.h"
#include "orders/rechnung.h"
#include "core/money.h"
#include "tests/gui/masterdata/myselfFixture.h"
#include "tests/support/mysqlWire.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "core/iban.h"

#include <QLabel>
#include <cstdio>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One test parameter: the database dialect, and whether the screen shows input forms (form true)
// or HTML panels (form false).
struct Mode
{
    TestDb::Dialect dialect;
    bool form;
};

// Builds the test-name suffix from the dialect's name followed by _Form or _Html, so every
// instantiated test names the mode it ran in.
std::string modeName(const Mode &m)
{
    return std::string(dialectName(m.dialect)) + (m.form ? "_Form" : "_Html");
}

// Every MyselfScreen test runs four times, once for each pairing of dialect and display mode.
const Mode allModes[] = {{TestDb::Dialect::SQLite, false},
                         {TestDb::Dialect::SQLite, true},
                         {TestDb::Dialect::MySQL, false},
                         {TestDb::Dialect::MySQL, true}};

// Precondition: the field's control must be a QLineEdit, because the static_cast is not checked.
// Field 4, the address, is a QPlainTextEdit and is read through its own cast.
QString lineEditText(Tmyself_Frame *s, int feld)
{
    return static_cast<QLineEdit *>(s->feldControl(feld))->text();
}

// Same rule as lineEditText: the field must be a switch, such as 5, 27, 44 or 62.
bool switchOn(Tmyself_Frame *s, int feld)
{
    return static_cast<FkSwitch *>(s->feldControl(feld))->isChecked();
}

// Each test gets a fresh shell for its dialect and mode, with the screen already opened.
class MyselfScreen : public ::testing::TestWithParam<Mode>
{
protected:
    void SetUp() override
    {
        shell = std::make_unique<MyselfShell>(GetParam().dialect, GetParam().form);
        s = shell->open();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a null
        // frame.
        ASSERT_NE(s, nullptr);
    }
    // Destroying the shell here ends the screen and its database before the next parameter starts.
    void TearDown() override { shell.reset(); }

    std::unique_ptr<MyselfShell> shell;
    // Tests reassign this after every reopen, so later checks read the frame that open just
    // returned.
    Tmyself_Frame *s = nullptr;
};

// Texts with quotes, umlauts and HTML characters for every text field.
const QList<std::pair<int, QString>> &textWerte()
{
    // Field number paired with the text to type. Quotes, ampersands, angle brackets and umlauts
    // exercise SQL quoting and HTML escaping on the way to the row and back. The database fields
    // keep the panel order 81, 85, 82, 83, 84, and the list is built once and shared by reference.
    static const QList<std::pair<int, QString>> werte = {
        {2, QStringLiteral("Anna D'Amico")},
        {3, QStringLiteral("Müller & Söhne \"Bau\" AG")},
        {9, QStringLiteral("FIRMA'1")},
        {10, QStringLiteral("init_ä.txt")},
        {6, QStringLiteral("+41 44 123 45 67")},
        {7, QStringLiteral("Zürich, den")}, // MySQL CHAR columns drop trailing blanks
        {8, QStringLiteral("Sïcher'<123>")},
        {21, QStringLiteral("anna@mueller-bau.ch")},
        {22, QStringLiteral("anna.d'amico")},
        {23, QStringLiteral("Ge'heim\"<&>ö")},
        {24, QStringLiteral("smtp.mueller-bau.ch")},
        {25, QStringLiteral("587")},
        {26, QStringLiteral("STARTTLS")},
        {40, QStringLiteral("CH93 0076 2011 6238 5295 7")},
        {41, QStringLiteral("80-2-2")},
        {42, QStringLiteral("Müller & Söhne")},
        {43, QStringLiteral("Zürcher Kantonalbank")},
        {45, QStringLiteral("CH44 3199 9123 0008 8901 2")},
        {61, QStringLiteral("http://daten.mueller-bau.ch/")},
        {71, QStringLiteral("ftp.mueller-bau.ch")},
        {72, QStringLiteral("ftp'user")},
        {73, QStringLiteral("Ftp\"Pass'ö")},
        {74, QStringLiteral("/sicherung/ä")},
        {75, QStringLiteral("AUTH TLS")},
        {81, QStringLiteral("db.mueller-bau.ch")},
        {85, QStringLiteral("3307")},
        {82, QStringLiteral("fakturo_db")},
        {83, QStringLiteral("db'user")},
        {84, QStringLiteral("Db\"Pass'ü")},
    };
    return werte;
}

// The address as typed uses \n. The stored form uses \r\n because save converts breaks to the
// session's crlfC, which is CRLF in this fixture.
const QString adresseGetippt = QStringLiteral("Müller & Söhne \"Bau\" AG\nBahnhofstrasse 12\n8001 Zürich");
const QString adresseGespeichert =
    QStringLiteral("Müller & Söhne \"Bau\" AG\r\nBahnhofstrasse 12\r\n8001 Zürich");

// Looks up the MandantFeld with this number and returns the second '_'-separated part of its
// control name. For a control named p_col_q that is "col". It gives an empty string when no field
// matches or the name has no '_'.
QString columnOfFeld(int feld)
{
    for (const MandantFeld &f : MandantProfil::felder())
        if (f.feld == feld)
            return f.control.section(QLatin1Char('_'), 1, 1);
    return QString();
}

// One full save, followed through every reader of the profile row: the row itself, the session
// query, the VAT check of the items screen, invoice generation, and the reopened screen.
TEST_P(MyselfScreen, SavedProfileIsWhatInvoiceMailFtpAndCloudRead)
{
    for (const auto &[feld, wert] : textWerte())
        shell->setFeld(feld, wert);
    shell->setFeld(4, adresseGetippt);
    // Switch fields take a bool. These four are expected to come back as the four columns checked
    // below, each holding 1.
    for (int feld : {5, 28, 29, 44})
        shell->setFeld(feld, true);
    shell->save();
    // An empty messages list means no value was refused. The joined messages are printed if it is
    // not empty.
    ASSERT_TRUE(shell->messages.isEmpty()) << shell->messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s->status_LB->text(), QStringLiteral("Mandant Daten geändert"));

    // The stored row.
    for (const auto &[feld, wert] : textWerte())
        EXPECT_EQ(shell->column(columnOfFeld(feld)).toString(), wert) << feld;
    EXPECT_EQ(shell->column(QStringLiteral("adresse")).toString(), adresseGespeichert);
    for (const char *c : {"mwstPflicht", "emailKopie", "emailRechnungsDaten", "qrcode"})
        EXPECT_EQ(shell->column(QString::fromLatin1(c)).toInt(), 1) << c;
    // Setting fields never marks the mail as verified. Only the code check and a later save do, as
    // the verification test shows.
    EXPECT_EQ(shell->column(QStringLiteral("emailGetested")).toInt(), 0);
    // The fixture starts with one row for the user, so the save must update that row rather than
    // add a second one.
    EXPECT_EQ(shell->rowCount(), 1);

    // The session's company query shows the new row (mail, FTP and cloud read it there).
    DbQuery &m = *shell->ls().mandant_QY;
    ASSERT_FALSE(m.eof());
    EXPECT_EQ(m.asString(QStringLiteral("postfachPasswort")), QStringLiteral("Ge'heim\"<&>ö"));
    EXPECT_EQ(m.asString(QStringLiteral("FTPPasswort")), QStringLiteral("Ftp\"Pass'ö"));
    EXPECT_EQ(m.asInteger(QStringLiteral("smtpPort")), 587);
    EXPECT_TRUE(myIsTrue(m, QStringLiteral("emailKopie")));
    // The cloud connection needs all five values, so none of them may come back empty.
    for (const char *c : {"DBHost", "DBPort", "DBName", "DBUser", "DBPasswort"})
        EXPECT_FALSE(myIsEmpty(m, QString::fromLatin1(c))) << c;
    EXPECT_EQ(m.asInteger(QStringLiteral("DBPort")), 3307);
    EXPECT_EQ(m.asString(QStringLiteral("DBPasswort")), QStringLiteral("Db\"Pass'ü"));

    // VAT liability as the items screen reads it.
    EXPECT_TRUE(AuftragItemLogic(shell->ls()).mwstPflicht());

    // The invoice of an order: address, place text and bank data of the profile.
    shell->daten().einfuegen(
        QStringLiteral("auftraege"),
        {{QStringLiteral("auftragName"), QStringLiteral("Umbau")},
         {QStringLiteral("kundenName"), QStringLiteral("Hans Kunde")},
         {QStringLiteral("kundenAdresse"), QStringLiteral("Hans Kunde\r\nWeg 2\r\n3000 Bern")},
         {QStringLiteral("adminOwner"), shell->ls().user},
         {QStringLiteral("adminGruppe"), shell->ls().gruppe}});
    DbQuery auftrag(QStringLiteral("auftrag"), shell->ls().any_QY->connection());
    // Fills the query with the auftraege rows. The invoice below is built from its current row.
    shell->daten().zeilen(auftrag, QStringLiteral("auftraege"));
    ASSERT_FALSE(auftrag.eof());
    // Groups the invoice record, the QR-bill data and the payload so each step's result can be
    // checked afterwards.
    struct
    {
        generateRec rec;
        QrBillData bill;
        QString payload;
    } d;
    // A fixed date keeps the generated record the same on every run.
    d.rec = fillGenerateRec(m, auftrag, shell->ls().crlfC, QDate(2024, 5, 31));
    // The amount is set explicitly before the QR-bill data is generated from the record.
    d.rec.totalBetrag = Money::fromText(QStringLiteral("1505.50"));
    d.bill = generateQRCodeRechnung(d.rec);
    validateForBill(d.bill);
    d.payload = buildPayload(d.bill);
    EXPECT_EQ(d.rec.mandantMitCRLF, adresseGespeichert);
    // The HTML form of the address: & becomes &amp;, " becomes &quot;, and each CRLF becomes
    // <br/>.
    EXPECT_EQ(d.rec.Mandant,
              QStringLiteral("Müller &amp; Söhne &quot;Bau&quot; AG<br/>Bahnhofstrasse 12<br/>8001 Zürich"));
    EXPECT_EQ(d.rec.anschriftOrt, QStringLiteral("Zürich, den"));
    EXPECT_EQ(d.rec.iban, QStringLiteral("CH93 0076 2011 6238 5295 7"));
    EXPECT_EQ(d.rec.qriban, QStringLiteral("CH44 3199 9123 0008 8901 2"));
    EXPECT_EQ(d.rec.bank, QStringLiteral("Zürcher Kantonalbank"));
    EXPECT_EQ(d.bill.creditor.name, QStringLiteral("Müller & Söhne \"Bau\" AG"));
    // The address lines are split into parts: "Bahnhofstrasse 12" gives street Bahnhofstrasse and
    // building number 12, and "8001 Zürich" gives postcode 8001 and town Zürich.
    EXPECT_EQ(d.bill.creditor.street, QStringLiteral("Bahnhofstrasse"));
    EXPECT_EQ(d.bill.creditor.buildingNumber, QStringLiteral("12"));
    EXPECT_EQ(d.bill.creditor.postalCode, QStringLiteral("8001"));
    EXPECT_EQ(d.bill.creditor.town, QStringLiteral("Zürich"));
    // With the qrcode switch on, the payload carries the QR-IBAN without spaces: "CH44 3199 9123
    // 0008 8901 2" becomes "CH4431999123000889012".
    EXPECT_TRUE(d.payload.contains(QStringLiteral("CH4431999123000889012")));

    // Opened again, the screen shows what was stored.
    shell->w->zurueck_BT->click();
    s = shell->open();
    for (const auto &[feld, wert] : textWerte())
        EXPECT_EQ(lineEditText(s, feld), wert) << feld;
    // The stored CRLF breaks are shown as plain \n again.
    EXPECT_EQ(static_cast<QPlainTextEdit *>(s->feldControl(4))->toPlainText(), adresseGetippt);
    // Under the address, in both display modes, what the QR-bill will carry.
    EXPECT_EQ(s->adresseQr_LB->text(), QStringLiteral("Für die QR-Rechnung: Müller & Söhne \"Bau\" AG · "
                                                      "Bahnhofstrasse 12 · 8001 Zürich · CH"));
    EXPECT_FALSE(s->adresseQr_LB->isHidden());
    // A different address updates the label while it is typed: it now starts with a warning that
    // names Liechtenstein. The next line restores the original address.
    shell->setFeld(4, QStringLiteral("Müller AG\nStädtle 3\nCH-9490 Vaduz"));
    EXPECT_TRUE(s->adresseQr_LB->text().startsWith(QStringLiteral("Achtung"))) << s->adresseQr_LB->text().toStdString();
    EXPECT_TRUE(s->adresseQr_LB->text().contains(QStringLiteral("Liechtenstein")));
    shell->setFeld(4, adresseGetippt);
    // Field 1 is not in textWerte. It shows the session user.
    EXPECT_EQ(lineEditText(s, 1), shell->ls().user);
    EXPECT_TRUE(switchOn(s, 5));
    EXPECT_TRUE(switchOn(s, 44));
    // Switch 27 was never turned on, so it stays off after the reopen.
    EXPECT_FALSE(switchOn(s, 27));

    // Only the HTML panels have text to search. Only the start "Erstellt am 20" is checked, so the
    // rest of that line may vary.
    if (!GetParam().form) {
        const QString sie = s->tab(0).edit->toPlainText();
        EXPECT_TRUE(sie.contains(QStringLiteral("Müller & Söhne \"Bau\" AG"))) << sie.toStdString();
        EXPECT_TRUE(sie.contains(QStringLiteral("Erstellt am 20")));
        EXPECT_TRUE(s->tab(0).edit->toHtml().contains(QStringLiteral("Bahnhofstrasse 12")));
    }
}

// The tab "Texte": per language the defaults for new customers and the mail text, stored
// with the session's line breaks, shown again as typed; a mail text too long is refused.
TEST_P(MyselfScreen, TextsPerLanguageAreStoredAndShownAgain)
{
    // The greeting and the mail text have line breaks. They must be stored with crlfC and shown
    // again with \n.
    const QString gruss = QStringLiteral("Meilleures salutations\nMuster AG");
    const QString mailText = QStringLiteral("Voici la facture :NUMMER: de :BETRAG:.\nMerci !");
    shell->setFeld(110, QStringLiteral("Madame, Monsieur,"));
    shell->setFeld(112, gruss);
    shell->setFeld(113, mailText);
    shell->setFeld(132, QStringLiteral("Kind regards"));
    shell->save();
    ASSERT_TRUE(shell->messages.isEmpty()) << shell->messages.join(QLatin1Char('\n')).toStdString();
    const QString crlf = shell->ls().crlfC;
    EXPECT_EQ(shell->column(QStringLiteral("anredeTextFr")).toString(), QStringLiteral("Madame, Monsieur,"));
    EXPECT_EQ(shell->column(QStringLiteral("grussTextFr")).toString(), MandantProfil::mitZeilenumbruch(gruss, crlf));
    EXPECT_EQ(shell->column(QStringLiteral("mailTextFr")).toString(), MandantProfil::mitZeilenumbruch(mailText, crlf));
    EXPECT_EQ(shell->column(QStringLiteral("grussTextEn")).toString(), QStringLiteral("Kind regards"));
    // A language left untouched stays empty. Saving French and English texts does not fill the
    // German ones.
    EXPECT_TRUE(shell->column(QStringLiteral("anredeTextDe")).toString().isEmpty());
    // MandantProfil reads the stored French greeting back in its typed form with \n.
    EXPECT_EQ(MandantProfil(shell->ls()).kundenVorgaben(QStringLiteral("fr")).gruss, gruss);

    shell->w->zurueck_BT->click();
    s = shell->open();
    EXPECT_EQ(static_cast<QPlainTextEdit *>(s->feldControl(112))->toPlainText(), gruss);
    EXPECT_EQ(static_cast<QPlainTextEdit *>(s->feldControl(113))->toPlainText(), mailText);
    if (!GetParam().form) {
        // Tab 7 is "Texte". In HTML mode its panel shows the French salutation.
        EXPECT_TRUE(s->tab(7).edit->toPlainText().contains(QStringLiteral("Madame, Monsieur,")));
    }

    // 2001 characters are refused with a message naming the field. The row keeps the earlier mail
    // text, so a refused save writes nothing.
    shell->setFeld(113, QString(2001, QLatin1Char('x')));
    shell->save();
    ASSERT_EQ(shell->messages.size(), 1);
    EXPECT_TRUE(shell->messages.first().startsWith(QStringLiteral("EMail Text Französisch: Der Text ist zu lang")))
        << shell->messages.first().toStdString();
    EXPECT_EQ(shell->column(QStringLiteral("mailTextFr")).toString(), MandantProfil::mitZeilenumbruch(mailText, crlf));
}

TEST_P(MyselfScreen, PasswordsAreMaskedAndNeverShown)
{
    // One password each for mail (23), FTP (73) and database (84).
    const QList<std::pair<int, QString>> passwoerter = {
        {23, QStringLiteral("MailGeheim1")}, {73, QStringLiteral("FtpGeheim2")}, {84, QStringLiteral("DbGeheim3")}};
    for (const auto &[feld, wert] : passwoerter) {
        shell->setFeld(feld, wert);
        // The control masks the value while it is being typed.
        EXPECT_EQ(static_cast<QLineEdit *>(s->feldControl(feld))->echoMode(), QLineEdit::Password) << feld;
    }
    shell->save();
    for (const auto &[feld, wert] : passwoerter) {
        // The column holds the password as typed. The checks below only make sure it never reaches
        // a label, a message or a panel.
        EXPECT_EQ(shell->column(columnOfFeld(feld)).toString(), wert);
        EXPECT_FALSE(s->status_LB->text().contains(wert));
        EXPECT_FALSE(shell->w->status_LB->text().contains(wert));
        EXPECT_FALSE(shell->messages.join(QLatin1Char(' ')).contains(wert));
        if (!GetParam().form) {
            // Tabs 1, 4 and 5 are EMail, FTP and DB, the panels that show these three fields.
            for (int tab : {1, 4, 5}) {
                EXPECT_FALSE(s->tab(tab).edit->toHtml().contains(wert)) << feld;
                EXPECT_FALSE(s->tab(tab).edit->toPlainText().contains(wert)) << feld;
            }
        }
    }
    if (!GetParam().form) {
        for (int tab : {1, 4, 5})
            EXPECT_TRUE(s->tab(tab).edit->toPlainText().contains(QStringLiteral("******"))) << tab;
    }
}

TEST_P(MyselfScreen, UserWithoutRowInsertsFirstThenUpdates)
{
    // Removes the user's row, so the reopened screen starts without stored data.
    shell->deleteRow();
    shell->w->zurueck_BT->click();
    s = shell->open();
    // Saving stays disabled until a value is changed. The user name comes from the session, and
    // the company is empty.
    EXPECT_FALSE(s->update_BT->isEnabled());
    EXPECT_EQ(lineEditText(s, 1), shell->ls().user);
    EXPECT_EQ(lineEditText(s, 3), QString());

    // The VAT switch alone re-evaluates the verification panel but does not enable saving.
    shell->setFeld(5, true);
    EXPECT_FALSE(s->update_BT->isEnabled());
    shell->setFeld(3, QStringLiteral("D'Amico & Co"));
    EXPECT_TRUE(s->update_BT->isEnabled());

    // A save reads whether the row exists, writes it and reads it back for the screen; on a
    // server each is a request, counted as the wire sees them.
    DbConnection &c = *shell->ls().any_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    // On MySQL a wire counter is attached and the connection is opened again, so the requests of
    // each save are counted at the socket as well as by roundTrips.
    if (c.isMySql()) {
        wire = MysqlWire::forTestServer();
        wire->attach(c);
        c.connect();
    }
    // Runs one save and counts its round trips. SCOPED_TRACE labels any failure with the save's
    // name, and the count is printed for the log. On MySQL the wire must see the same number, and
    // each save may use at most four requests.
    const auto gezaehlt = [&](const char *was) {
        SCOPED_TRACE(was);
        const qint64 vorher = c.roundTrips();
        const qint64 vorherWire = wire ? wire->requests() : 0;
        shell->save();
        const qint64 n = c.roundTrips() - vorher;
        std::printf("requests, %s: %lld\n", was, static_cast<long long>(n));
        if (wire) {
            EXPECT_EQ(wire->requests() - vorherWire, n) << "requests on the wire";
        }
        EXPECT_LE(n, 4);
    };
    gezaehlt("first save");
    // The first save inserts the row, so the status says erstellt. Later saves say geändert.
    EXPECT_EQ(s->status_LB->text(), QStringLiteral("Mandant Daten erstellt"));
    EXPECT_EQ(shell->column(QStringLiteral("user")).toString(), shell->ls().user);
    EXPECT_EQ(shell->column(QStringLiteral("firma")).toString(), QStringLiteral("D'Amico & Co"));
    EXPECT_EQ(shell->column(QStringLiteral("mwstPflicht")).toInt(), 1);
    EXPECT_FALSE(shell->ls().mandant_QY->eof());
    EXPECT_EQ(shell->ls().mandant_QY->asString(QStringLiteral("firma")), QStringLiteral("D'Amico & Co"));
    // The creation column is filled when the row is inserted.
    EXPECT_FALSE(shell->column(QStringLiteral("mandantErstellt")).isNull());

    shell->setFeld(2, QStringLiteral("Zweite Speicherung"));
    gezaehlt("second save");
    // After the second save the screen shows the row it read back, and there is still only one
    // row.
    EXPECT_EQ(lineEditText(s, 2), QStringLiteral("Zweite Speicherung")) << "the screen shows the saved row";
    EXPECT_EQ(s->status_LB->text(), QStringLiteral("Mandant Daten geändert"));
    EXPECT_EQ(shell->rowCount(), 1);
    EXPECT_EQ(shell->column(QStringLiteral("name")).toString(), QStringLiteral("Zweite Speicherung"));
}

// Test names use modeName, for example the dialect's name followed by _Form.
INSTANTIATE_TEST_SUITE_P(Modes, MyselfScreen, ::testing::ValuesIn(allModes),
                         [](const auto &info) { return modeName(info.param); });

// --- display-only behaviour, local database -------------------------------------------

class MyselfLocal : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Display tests use SQLite only. The parameter is the form mode.
        shell = std::make_unique<MyselfShell>(TestDb::Dialect::SQLite, GetParam());
        s = shell->open();
    }
    void TearDown() override { shell.reset(); }
    std::unique_ptr<MyselfShell> shell;
    Tmyself_Frame *s = nullptr;
};

TEST_P(MyselfLocal, TabsInOrderWithIconsHeadersAndTheRightPanel)
{
    // Titles and status headers by tab index. Index 8 is the help tab.
    const QStringList titles = {QStringLiteral("Sie"),  QStringLiteral("EMail"), QStringLiteral("Bank"),
                                QStringLiteral("HTTP"), QStringLiteral("FTP"),   QStringLiteral("DB"),
                               QStringLiteral("Mahnungen"), QStringLiteral("Texte"), QStringLiteral("Hilfe")};
    const QStringList headers = {QStringLiteral("Personalien"),
                                 QStringLiteral("EMail Informationen"),
                                 QStringLiteral("Bank Informationen"),
                                 QStringLiteral("HTTP Empfangs Informationen"),
                                 QStringLiteral("FTP Informationen"),
                                 QStringLiteral("Datenbank Informationen"),
                                 QStringLiteral("Mahnungen"),
                                 QStringLiteral("Texte für Kunden und EMail"),
                                 QStringLiteral("Mandant Hilfe")};
    ASSERT_EQ(s->main_TC->count(), 9);
    EXPECT_EQ(s->main_TC->currentIndex(), 0);
    EXPECT_EQ(shell->w->status_LB->text(), QStringLiteral("Sie als Mandant"));
    // Index 0 comes last. Qt emits no change when the current index is set again, and the screen
    // starts on tab 0, so visiting it last makes the header update a real one.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
        EXPECT_EQ(s->main_TC->tabText(i), titles[i]);
        EXPECT_FALSE(s->main_TC->tabIcon(i).isNull()) << i;
        s->main_TC->setCurrentIndex(i);
        EXPECT_EQ(shell->w->status_LB->text(), headers[i]);
        // Tabs below tabCount have form, edit and help widgets. The help tab at index tabCount has
        // none.
        if (i < Tmyself_Frame::tabCount) {
            // Form mode shows the form, HTML mode shows the panel, and the help stays hidden until
            // it is asked for.
            EXPECT_EQ(s->tab(i).form->isVisibleTo(s), GetParam()) << i;
            EXPECT_EQ(s->tab(i).edit->isVisibleTo(s), !GetParam()) << i;
            EXPECT_FALSE(s->tab(i).help->isVisibleTo(s)) << i;
        }
    }
    // Every field of a tab in its list, captioned by its title, reachable by name.
    for (const MandantFeld &f : MandantProfil::felder()) {
        QWidget *c = s->feldControl(f.feld);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->parentWidget(), s->tab(MandantProfil::tabOfFeld(f.feld)).lbx) << f.feld;
        EXPECT_EQ(c->accessibleName(), f.titel);
        EXPECT_EQ(c->objectName(), f.control);
    }
    if (!GetParam()) {
        // The rows of each panel in order, the user without an edit link.
        EXPECT_EQ(s->tab(0).edit->feldLinks(), (QList<int>{2, 3, 9, 10, 4, 5, 11, 12, 6, 7, 8}));
        EXPECT_EQ(s->tab(1).edit->feldLinks(), (QList<int>{21, 22, 23, 24, 25, 26, 27, 28, 29}));
        EXPECT_EQ(s->tab(2).edit->feldLinks(), (QList<int>{40, 41, 42, 43, 44, 45, 46}));
        EXPECT_EQ(s->tab(3).edit->feldLinks(), (QList<int>{61, 62}));
        EXPECT_EQ(s->tab(4).edit->feldLinks(), (QList<int>{71, 72, 73, 74, 75}));
        EXPECT_EQ(s->tab(5).edit->feldLinks(), (QList<int>{81, 85, 82, 83, 84}));
        EXPECT_EQ(s->tab(7).edit->feldLinks(),
                  (QList<int>{100, 101, 102, 103, 110, 111, 112, 113, 120, 121, 122, 123, 130, 131, 132, 133}));
        EXPECT_TRUE(s->tab(0).edit->toPlainText().contains(QStringLiteral("Benutzer Name")));
    }
}

TEST_P(MyselfLocal, HelpOnEveryTabAndBackClosesItThenLeaves)
{
    for (bool split : {false, true}) {
        // With a split screen the tab content stays visible beside the help. Without it the help
        // replaces the content.
        shell->ls().helpSplitScreen = split;
        for (int i = 0; i < Tmyself_Frame::tabCount; ++i) {
            s->main_TC->setCurrentIndex(i);
            s->manadant_hilfe_BT->click();
            EXPECT_TRUE(s->tab(i).help->isVisibleTo(s)) << i;
            EXPECT_EQ(s->tab(i).content->isVisibleTo(s), split) << i;
            EXPECT_FALSE(s->tab(i).help->toPlainText().isEmpty());
            // The first back only closes the help and stays on mandant_TI.
            shell->w->zurueck_BT->click();
            EXPECT_EQ(shell->currentTab(), QStringLiteral("mandant_TI")) << i;
            EXPECT_FALSE(s->tab(i).help->isVisibleTo(s)) << i;
            EXPECT_TRUE(s->tab(i).content->isVisibleTo(s)) << i;
        }
    }
    // The tab "Hilfe" has its document and no help of its own.
    s->main_TC->setCurrentIndex(Tmyself_Frame::tabCount);
    EXPECT_FALSE(s->hilfe_HTML->toPlainText().isEmpty());
    s->manadant_hilfe_BT->click();
    for (int i = 0; i < Tmyself_Frame::tabCount; ++i)
        EXPECT_TRUE(s->tab(i).help->isHidden());
    shell->w->zurueck_BT->click();
    EXPECT_EQ(shell->currentTab(), shell->w->funktions_TI->objectName());
    EXPECT_EQ(shell->w->status_LB->text(), QStringLiteral("fakturo"));
}

TEST_P(MyselfLocal, VerificationRefusesAnIncompleteAccountAndWrongCodes)
{
    // An unverified address shows the verification panel.
    EXPECT_FALSE(switchOn(s, 27));
    // The verification panel is shown because switch 27 is off. The test-text label stays hidden.
    EXPECT_TRUE(s->emailCheck_PNL->isVisibleTo(s));
    EXPECT_FALSE(s->emailTestText_LB->isVisibleTo(s));
    shell->setFeld(21, QStringLiteral("anna@mueller-bau.ch"));
    shell->setFeld(24, QStringLiteral("smtp.mueller-bau.ch"));

    // No port: refused before any connection, and no code is requested.
    s->emailCheck_BT->click();
    EXPECT_EQ(shell->messages, QStringList{QStringLiteral("SMTP Port ist keine Zahl: ''")});
    EXPECT_FALSE(s->emailCode.angefordert());
    EXPECT_FALSE(s->emailTestText_LB->isVisibleTo(s));
    EXPECT_FALSE(switchOn(s, 27));

    // Without a request every code is wrong, also an empty one and the right one.
    const QString wrong = QStringLiteral("Verifikationscode ist falsch. Fordern Sie bei Bedarf den Code neu an");
    // With no recorded code, both an empty entry and the later correct code are refused.
    for (const QString &code : {QString(), QStringLiteral("40817263")}) {
        shell->messages.clear();
        s->emailCode_ED->setText(code);
        s->emailCheckCode_BT->click();
        EXPECT_EQ(shell->messages, QStringList{wrong});
        EXPECT_FALSE(switchOn(s, 27));
    }
    // Saving does not turn verification on, but the typed address is stored.
    shell->save();
    EXPECT_EQ(shell->column(QStringLiteral("emailGetested")).toInt(), 0);
    EXPECT_EQ(shell->column(QStringLiteral("email")).toString(), QStringLiteral("anna@mueller-bau.ch"));

    // Once a mail has carried the code: only the exact code verifies, and only saving stores it.
    s->emailCode.merken(QStringLiteral("40817263"));
    shell->messages.clear();
    s->emailCode_ED->setText(QStringLiteral("4081726"));
    s->emailCheckCode_BT->click();
    EXPECT_EQ(shell->messages, QStringList{wrong});
    // Ctrl+A selects the old entry so the typed code replaces it, and Return runs the check just
    // as the button does.
    QTest::keyClick(s->emailCode_ED, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s->emailCode_ED, QStringLiteral("40817263"));
    QTest::keyClick(s->emailCode_ED, Qt::Key_Return);
    EXPECT_TRUE(switchOn(s, 27));
    EXPECT_EQ(s->status_LB->text(), QStringLiteral("EMail Anmeldung war erfolgreich"));
    EXPECT_FALSE(s->emailCheck_PNL->isVisibleTo(s));
    // The switch is on but the column stays 0 until the next save writes it.
    EXPECT_EQ(shell->column(QStringLiteral("emailGetested")).toInt(), 0);
    shell->save();
    EXPECT_EQ(shell->column(QStringLiteral("emailGetested")).toInt(), 1);
    shell->w->zurueck_BT->click();
    s = shell->open();
    // On reopen the stored flag keeps the verification panel hidden.
    EXPECT_FALSE(s->emailCheck_PNL->isVisibleTo(s));
}

TEST_P(MyselfLocal, ManufacturerDefaultSetsTheHttpServerOnEveryChange)
{
    // Turning switch 62 on and turning it off both overwrite field 61 with the default host.
    for (bool on : {true, false}) {
        shell->setFeld(61, QStringLiteral("http://eigener.server.ch/"));
        shell->setFeld(62, on);
        EXPECT_EQ(lineEditText(s, 61), MandantProfil::herstellerHttpHost()) << on;
        // Through the editor the answer's own status follows.
        EXPECT_EQ(s->status_LB->text(), GetParam() ? QStringLiteral("Hersteller Download Info")
                                                   : QStringLiteral("Wert geändert"));
    }
    EXPECT_TRUE(MandantProfil::herstellerHttpHost().endsWith(QStringLiteral("/fakturo/")));
    // Switch on, then a server typed over the default, then a save.
    shell->setFeld(62, true);
    shell->setFeld(61, QStringLiteral("http://eigener.server.ch/"));
    shell->save();
    // Opening the screen turns the switch off without asking for the default.
    shell->w->zurueck_BT->click();
    s = shell->open();
    // On reopen the switch is off and the typed server is kept, both on screen and in the row.
    EXPECT_FALSE(switchOn(s, 62));
    EXPECT_EQ(lineEditText(s, 61), QStringLiteral("http://eigener.server.ch/"));
    EXPECT_EQ(shell->column(QStringLiteral("HTTPHost")).toString(), QStringLiteral("http://eigener.server.ch/"));
}

INSTANTIATE_TEST_SUITE_P(Modes, MyselfLocal, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Form" : "Html"); });

// --- checks on saving: nothing is written when one value is refused -------------------

struct WertFall
{
    const char *name;
    int feld;
    const char *wert;
    // Start of the expected message, the text before ": ". A nullptr marks a case that must be
    // accepted.
    const char *fehlerAnfang; // nullptr: accepted
};

// The cases need no shared setup. Each one builds its own shell.
class MyselfWerte : public ::testing::TestWithParam<std::tuple<WertFall, bool>>
{
};

TEST_P(MyselfWerte, RefusedValueSavesNothing)
{
    const WertFall &fall = std::get<0>(GetParam());
    MyselfShell shell(TestDb::Dialect::SQLite, std::get<1>(GetParam()));
    Tmyself_Frame *s = shell.open();
    // A first save stores a baseline row with firma "Alt AG" and the field's current value.
    shell.setFeld(3, QStringLiteral("Alt AG"));
    shell.save();
    ASSERT_TRUE(shell.messages.isEmpty());
    const QString column = columnOfFeld(fall.feld);
    const QVariant vorher = shell.column(column);
    // Cleared so that a stale "geändert" status cannot satisfy the check below.
    s->status_LB->clear();

    const QString wert = QString::fromUtf8(fall.wert);
    // The company is changed as well, so a partial write would show up as "Neu AG".
    shell.setFeld(3, QStringLiteral("Neu AG"));
    shell.setFeld(fall.feld, wert);
    shell.save();
    if (!fall.fehlerAnfang) {
        EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(shell.column(column).toString(), wert);
        EXPECT_EQ(shell.column(QStringLiteral("firma")).toString(), QStringLiteral("Neu AG"));
        return;
    }
    ASSERT_EQ(shell.messages.size(), 1);
    EXPECT_TRUE(shell.messages.first().startsWith(QString::fromUtf8(fall.fehlerAnfang) + QStringLiteral(": ")))
        << shell.messages.first().toStdString();
    // A refused save leaves both the field's column and firma unchanged, so nothing is written.
    EXPECT_EQ(shell.column(column), vorher);
    EXPECT_EQ(shell.column(QStringLiteral("firma")).toString(), QStringLiteral("Alt AG"));
    EXPECT_NE(s->status_LB->text(), QStringLiteral("Mandant Daten geändert"));
    // The typed values stay on the screen to be corrected.
    EXPECT_EQ(lineEditText(s, fall.feld), wert);
}

// Each case uses one field and one value. The QR-IBAN accepted in field 45 is refused in field 40,
// and the IBAN accepted in 40 is refused in 45. Payment terms accept 0 and 45 but refuse 366, -1
// and 10.5. A telephone of 18 characters is refused, while textWerte's 16 are accepted.
const WertFall wertFaelle[] = {
    {"IbanMitLeerzeichen", 40, "CH93 0076 2011 6238 5295 7", nullptr},
    {"IbanOhneLeerzeichen", 40, "CH9300762011623852957", nullptr},
    {"IbanFalschePruefziffern", 40, "CH94 0076 2011 6238 5295 7", "Konto IBAN"},
    {"IbanFalscheLaenge", 40, "CH93 0076 2011 6238 5295", "Konto IBAN"},
    {"IbanUnbekanntesLand", 40, "XX93 0076 2011 6238 5295 7", "Konto IBAN"},
    {"QrIbanImIbanFeld", 40, "CH44 3199 9123 0008 8901 2", "Konto IBAN"},
    {"QrIbanGueltig", 45, "CH44 3199 9123 0008 8901 2", nullptr},
    {"IbanImQrIbanFeld", 45, "CH93 0076 2011 6238 5295 7", "QR IBAN"},
    {"QrIbanFalschePruefziffern", 45, "CH45 3199 9123 0008 8901 2", "QR IBAN"},
    {"TelefonZuLang", 6, "+41 44 123 45 67 8", "Telefon"},
    {"DbPortAusserhalb", 85, "70000", "DB Port"},
    {"MwstNummerGueltig", 11, "CHE-123.456.788 MWST", nullptr},
    {"MwstNummerFalschePruefziffer", 11, "CHE-123.456.789 MWST", "MWST-Nummer"},
    {"MwstNummerOhneZusatz", 11, "CHE-123.456.788", "MWST-Nummer"},
    {"QrPraefixZiffern", 46, "210000", nullptr},
    {"QrPraefixMitBuchstaben", 46, "21A000", "QR-Referenz Präfix"},
    {"QrPraefixZuLang", 46, "12345678901", "QR-Referenz Präfix"},
    {"SmtpTransportUnbekannt", 26, "SSLv2", "SMTP Transporttyp"},
    {"FtpTransportKeine", 75, "keine", nullptr},
    {"FtpTransportUnbekannt", 75, "sftp", "FTP Transporttyp"},
    {"ZahlungsfristTage", 12, "45", nullptr},
    {"ZahlungsfristNull", 12, "0", nullptr},
    {"ZahlungsfristUeberJahr", 12, "366", "Zahlungsfrist (Tage)"},
    {"ZahlungsfristBruch", 12, "10.5", "Zahlungsfrist (Tage)"},
    {"ZahlungsfristNegativ", 12, "-1", "Zahlungsfrist (Tage)"},
    {"MahnNameEigen", 90, "Freundliche Erinnerung", nullptr},
    {"MahnTageGueltig", 91, "15", nullptr},
    {"MahnTageZuViele", 94, "4000", "Stufe 2 Tage nach Stufe 1"},
    {"MahnGebuehrKeinBetrag", 95, "zwanzig", "Stufe 2 Gebühr CHF"},
    {"MahnGebuehrNegativ", 98, "-5.00", "Stufe 3 Gebühr CHF"},
};

// Mail or backups set to go unencrypted: the profile says so while it is typed, and again
// when it is opened with the stored choice.
TEST_P(MyselfLocal, UnencryptedTransportShowsAWarning)
{
    // Field 26 set to "keine" or field 75 set to "Keine" shows the warning, so the match ignores
    // case. The warning names only the affected fields.
    EXPECT_TRUE(s->transportWarnung_LB->isHidden());
    shell->setFeld(26, QStringLiteral("keine"));
    EXPECT_FALSE(s->transportWarnung_LB->isHidden());
    EXPECT_TRUE(s->transportWarnung_LB->text().contains(QStringLiteral("SMTP Transporttyp")));
    EXPECT_FALSE(s->transportWarnung_LB->text().contains(QStringLiteral("FTP Transporttyp")));
    shell->setFeld(75, QStringLiteral("Keine"));
    EXPECT_TRUE(s->transportWarnung_LB->text().contains(QStringLiteral("FTP Transporttyp")));
    shell->setFeld(26, QStringLiteral("STARTTLS"));
    EXPECT_FALSE(s->transportWarnung_LB->text().contains(QStringLiteral("SMTP Transporttyp")));
    shell->save();
    ASSERT_TRUE(shell->messages.isEmpty()) << shell->messages.join(QLatin1Char('\n')).toStdString();

    // After a save and reopen, the stored FTP choice alone brings the warning back. Clearing the
    // FTP field hides it.
    shell->w->zurueck_BT->click();
    s = shell->open();
    EXPECT_FALSE(s->transportWarnung_LB->isHidden());
    EXPECT_TRUE(s->transportWarnung_LB->text().startsWith(QStringLiteral("Achtung: Sicherungen")))
        << s->transportWarnung_LB->text().toStdString();
    shell->setFeld(75, QString());
    EXPECT_TRUE(s->transportWarnung_LB->isHidden());
}

// The switch "QR IBAN vorhanden" chooses the account of the payment part: on without a
// QR-IBAN is refused, and nothing is stored.
TEST_P(MyselfLocal, QrIbanSwitchNeedsAQrIban)
{
    // This local shell shadows the fixture's member, so the test works on a second, separately
    // opened screen.
    MyselfShell shell(TestDb::Dialect::SQLite, GetParam());
    shell.open();
    shell.setFeld(3, QStringLiteral("Alt AG"));
    shell.save();
    ASSERT_TRUE(shell.messages.isEmpty());

    shell.setFeld(3, QStringLiteral("Neu AG"));
    // The switch is on but no QR-IBAN is set, so the save is refused and neither qrcode nor firma
    // changes.
    shell.setFeld(44, true);
    shell.save();
    ASSERT_EQ(shell.messages.size(), 1);
    EXPECT_TRUE(shell.messages.first().startsWith(QStringLiteral("QR IBAN vorhanden: "))) << shell.messages.first().toStdString();
    EXPECT_EQ(shell.column(QStringLiteral("qrcode")).toInt(), 0);
    EXPECT_EQ(shell.column(QStringLiteral("firma")).toString(), QStringLiteral("Alt AG"));

    shell.messages.clear();
    shell.setFeld(45, QStringLiteral("CH44 3199 9123 0008 8901 2"));
    // A lower-case VAT number with spaces is accepted and stored as "CHE-123.456.788 MWST".
    shell.setFeld(11, QStringLiteral("che 123 456 788 mwst"));
    shell.save();
    EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shell.column(QStringLiteral("qrcode")).toInt(), 1);
    // The VAT number is kept in its printed form.
    EXPECT_EQ(shell.column(QStringLiteral("mwstNummer")).toString(), QStringLiteral("CHE-123.456.788 MWST"));
}

INSTANTIATE_TEST_SUITE_P(Faelle, MyselfWerte, ::testing::Combine(::testing::ValuesIn(wertFaelle), ::testing::Bool()),
                         [](const auto &info) {
                             // Each case runs in both modes, with names such as
                             // IbanMitLeerzeichen_Form.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Form" : "_Html");
                         });

// --- keyboard and form-mode clicks -------------------------------------------------------

TEST(MyselfKeyboard, EditWithEnterAbandonWithEscapeSaveWithSpace)
{
    MyselfShell shell(TestDb::Dialect::SQLite, false);
    Tmyself_Frame *s = shell.open();
    FkHtmlPanel *panel = s->tab(0).edit;
    TeditPart_Frame *editor = shell.w->editPart();

    panel->setFocus();
    // One Tab reaches the first link, field 2, because field 1 has none. Return opens the editor
    // on edit_TI.
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_EQ(shell.currentTab(), QStringLiteral("edit_TI"));
    EXPECT_TRUE(editor->editPart_LB->text().startsWith(QStringLiteral("Ihr Name")));
    EXPECT_EQ(shell.w->anzeige1_LB->text(), QStringLiteral("Mandanendaten"));
    // Ctrl+A replaces the old name. Return writes it back to the field and returns to mandant_TI.
    QTest::keyClick(editor->edit_ED, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->edit_ED, QStringLiteral("Anna Keller"));
    QTest::keyClick(editor->edit_ED, Qt::Key_Return);
    ASSERT_EQ(shell.currentTab(), QStringLiteral("mandant_TI"));
    EXPECT_EQ(lineEditText(s, 2), QStringLiteral("Anna Keller"));
    EXPECT_EQ(s->status_LB->text(), QStringLiteral("Wert geändert"));
    EXPECT_TRUE(panel->toPlainText().contains(QStringLiteral("Anna Keller")));

    const QString firma = lineEditText(s, 3);
    panel->setFocus();
    // Two Tabs reach field 3. Escape discards the typed text and leaves the company as it was.
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_EQ(shell.currentTab(), QStringLiteral("edit_TI"));
    EXPECT_TRUE(editor->editPart_LB->text().startsWith(QStringLiteral("Firma")));
    QTest::keyClicks(editor->edit_ED, QStringLiteral("verworfen"));
    QTest::keyClick(editor->edit_ED, Qt::Key_Escape);
    EXPECT_EQ(shell.currentTab(), QStringLiteral("mandant_TI"));
    EXPECT_EQ(lineEditText(s, 3), firma);

    s->update_BT->setFocus();
    // Space on the focused update button saves, and the edited name is written to the row.
    QTest::keyClick(s->update_BT, Qt::Key_Space);
    EXPECT_EQ(shell.column(QStringLiteral("name")).toString(), QStringLiteral("Anna Keller"));
    EXPECT_EQ(s->status_LB->text(), QStringLiteral("Mandant Daten geändert"));
}

TEST(MyselfKeyboard, FormModeTypesDirectlyAndClickOpensEditorOnlyWithoutEasyEnter)
{
    for (bool easyEnter : {false, true}) {
        // The third argument sets easy enter. In form mode, typing always goes straight into the
        // field.
        MyselfShell shell(TestDb::Dialect::SQLite, true, easyEnter);
        Tmyself_Frame *s = shell.open();
        auto *firma = static_cast<QLineEdit *>(s->feldControl(3));
        QTest::keyClicks(firma, QStringLiteral("Tippen AG"));
        EXPECT_EQ(firma->text(), QStringLiteral("Tippen AG"));
        QTest::mouseClick(firma, Qt::LeftButton);
        // A click opens the editor only without easy enter, and the editor starts with the field's
        // current text.
        EXPECT_EQ(shell.currentTab(), easyEnter ? QStringLiteral("mandant_TI") : QStringLiteral("edit_TI"));
        if (!easyEnter) {
            EXPECT_EQ(shell.w->editPart()->edit_ED->text(), QStringLiteral("Tippen AG"));
            QTest::keyClick(shell.w->editPart()->edit_ED, Qt::Key_Escape);
            EXPECT_EQ(shell.currentTab(), QStringLiteral("mandant_TI"));
        }
    }
}

// --- the cloud account typed here is what start-up connects with ---------------------

TEST(MyselfCloud, AccountSavedOnTheScreenOpensTheCloudMysql)
{
    MyselfShell shell(TestDb::Dialect::SQLite, false);
    shell.open();
    // Credentials of a test MySQL server are typed into the DB fields and saved as the profile.
    TestMysqlDatabase db;
    shell.setFeld(81, db.host);
    shell.setFeld(85, QString::number(db.port));
    shell.setFeld(82, db.database);
    shell.setFeld(83, db.user);
    shell.setFeld(84, db.password);
    shell.save();
    ASSERT_TRUE(shell.messages.isEmpty()) << shell.messages.join(QLatin1Char('\n')).toStdString();
    // The control setting asks for the cloud. set_DBClout_Lokal then connects with the saved
    // profile, and the session reports it is in the cloud.
    shell.w->controlDB().put(QStringLiteral("cloudDB"), true);
    shell.w->set_DBClout_Lokal();
    EXPECT_TRUE(shell.ls().weAreInCloud);
    EXPECT_EQ(shell.w->databaseImageIndex(), 13);
}

TEST(MandantProfilText, AddressLinesAreStoredWithTheSessionBreak)
{
    const QString crlf = QStringLiteral("\r\n");
    // \n, \r\n and a lone \r all become the given break. "A\rB\nC" becomes "A\r\nB\r\nC".
    for (const QString &t : {QStringLiteral("A\nB\nC"), QStringLiteral("A\r\nB\r\nC"), QStringLiteral("A\rB\nC")})
        EXPECT_EQ(MandantProfil::mitZeilenumbruch(t, crlf), QStringLiteral("A\r\nB\r\nC"));
    // With "\n" as the break, CRLF is reduced: "A\r\nB" becomes "A\nB".
    EXPECT_EQ(MandantProfil::mitZeilenumbruch(QStringLiteral("A\r\nB"), QStringLiteral("\n")), QStringLiteral("A\nB"));
}

} // namespace
