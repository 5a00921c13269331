/*
 * Drives two real screens against an SMTP test server: sending an invoice from an order's EMail
 * tab, and requesting and confirming a verification code on the company profile. Each fixture
 * builds the widgets, clicks their buttons and waits with QTest::qWaitFor until the background
 * send ends. It then checks three things: the messages collected through a hook or the shell, the
 * mails the server captured (mailsAn), and the database. EmailTabServer runs once per database
 * dialect and VerifikationServer once per boolean mode, named Form or Html. Both teardowns wait
 * for a running send before destroying any widget.
 */
#include "gui/masterdata/myselfFrame.h"
#include "gui/orders/auftragFrame.h"
#include "gui/orders/auftragFrameRechnung.h"
#include "tests/mail/mailTestTools.h"
#include "tests/gui/masterdata/myselfFixture.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The "EMail" tab of an invoiced order, on the orders screen as the user sees it.
class EmailTabServer : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override
    {
        vertraueTestZertifikat();
        // The automatic yes keeps the confirmation from blocking. clearAsked makes asked() hold
        // only this test's questions. The hook records every message text in messages, which the
        // tests compare exactly.
        ConfirmDialog::setAutoAnswer(true);
        ConfirmDialog::clearAsked();
        ConfirmDialog::setMessageHook([this](const QString &text) { messages << text; });
        // The world uses the dialect given by the test parameter. The account is set before the
        // invoice is created, and id is the key later used to find the row and to read verschickt.
        w = std::make_unique<MailWelt>(GetParam());
        w->konto(testKonto(QStringLiteral("SMTP_AUTH"), QStringLiteral("STARTTLS")));
        kunde = eindeutigeAdresse(QStringLiteral("kunde"));
        id = w->rechnung(QStringLiteral("Badumbau"), QStringLiteral("Luca D'Amico"), kunde, testPdf());

        host = std::make_unique<QStackedWidget>();
        // frame is a raw pointer parented to host, so resetting host also destroys frame.
        frame = new TAuftrag_Frame(host.get());
        host->addWidget(frame);
        host->resize(900, 760);
        // The host must be shown, because the tests assert that the send button isVisible.
        host->show();
        frame->frame_Init(w->db.ls.get());
        frame->run(w->db.ls.get());
        // The first evaluation button is clicked so that select_LV has rows to search.
        frame->auswerten_BTs.first()->click();
        // Every row whose key equals id is selected. If none matches, the assertion below fails
        // the setup.
        for (int row = 0; row < listItemCount(frame->select_LV); ++row) {
            if (listItemKey(frame->select_LV, row) == id)
                selectListItem(frame->select_LV, row, true);
        }
        ASSERT_EQ(frame->auftragID(), id);
        // The invoice tab is opened first and then its EMail sub-tab, which holds the send button
        // and the address field.
        frame->edit_TC->setCurrentWidget(frame->rechnung_TI);
        frame->rechnungs_TC->setCurrentWidget(frame->rechnungs_TC->email_TI);
    }
    void TearDown() override
    {
        // A send still running would finish after the screen is gone.
        EXPECT_TRUE(QTest::qWaitFor([this]() { return !frame->emailLaeuft(); }, 60000));
        // host goes before w, so the widgets are gone before the world and connection they were
        // given.
        host.reset();
        w.reset();
        // The static dialog state is reset so that later suites are not answered automatically or
        // recorded into a destroyed fixture.
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::setMessageHook({});
    }
    QPushButton *senden() const { return frame->rechnungs_TC->emailVerschicken_BT; }
    // Returns false if a send is still running after 60 seconds.
    bool warteAufVersand() const
    {
        return QTest::qWaitFor([this]() { return !frame->emailLaeuft(); }, 60000);
    }

    std::unique_ptr<MailWelt> w;
    std::unique_ptr<QStackedWidget> host;
    TAuftrag_Frame *frame = nullptr;
    QStringList messages;
    QString kunde;
    qint64 id = 0;
};

TEST_P(EmailTabServer, ConfirmedSendRunsBesideTheWindowAndMarksTheOrderAfterwards)
{
    ASSERT_TRUE(senden()->isVisible());
    senden()->click();
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{QStringLiteral("Versand bestätigen|Soll Auftrag Badumbau wirklich an ") + kunde
                          + QStringLiteral(" verschickt werden?")});
    // Busy: the window still answers, the button is off and a second press does nothing.
    EXPECT_TRUE(frame->emailLaeuft());
    EXPECT_FALSE(senden()->isEnabled());
    // These are second presses made while busy. They must do nothing: no second question is asked
    // and the order stays unmarked.
    frame->emailRechnung();
    frame->emailOK(id);
    EXPECT_EQ(ConfirmDialog::asked().size(), 1);
    // The order is marked only once the send has finished, not when it starts.
    EXPECT_EQ(w->verschickt(id), 0);

    ASSERT_TRUE(warteAufVersand());
    EXPECT_EQ(w->verschickt(id), 1);
    EXPECT_EQ(frame->rechnungs_TC->emailVerschickt_LI->text(), QStringLiteral("Rechnung per EMail verschickt"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Rechnung per EMail verschickt")});
    EXPECT_EQ(mailsAn(QStringLiteral("SMTP_AUTH"), kunde).size(), 1) << "one mail despite the second press";
}

TEST_P(EmailTabServer, AnsweringNoOrAFailedLoginLeavesTheOrderUnmarked)
{
    // With the answer no, the question is asked but no send starts.
    ConfirmDialog::setAutoAnswer(false);
    senden()->click();
    EXPECT_FALSE(frame->emailLaeuft());

    // This account differs only in its password, so the server refuses the login; 535 is the SMTP
    // reply code for rejected authentication.
    MailKonto falsch = testKonto(QStringLiteral("SMTP_AUTH"), QStringLiteral("STARTTLS"));
    falsch.passwort = QStringLiteral("falsch");
    w->konto(falsch);
    ConfirmDialog::setAutoAnswer(true);
    senden()->click();
    ASSERT_TRUE(warteAufVersand());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Benutzername oder Passwort wurden "
                                                          "abgelehnt. Bitte prüfen Sie Benutzername und Passwort im Mandanten. (535 "))) << messages[0].toStdString();
    // The failure text appears both in the tab label and as a message. The button becomes usable
    // again for a retry.
    EXPECT_EQ(frame->rechnungs_TC->emailVerschickt_LI->text(), messages[0]);
    EXPECT_TRUE(senden()->isEnabled());
    EXPECT_EQ(w->verschickt(id), 0);
    EXPECT_TRUE(mailsAn(QStringLiteral("SMTP_AUTH"), kunde).isEmpty());
}

// The address in "EMail an" is the one asked about and the one the invoice goes to; one
// that is no mailbox is refused before anything is asked or sent.
TEST_P(EmailTabServer, TheAddressShownIsTheAddressUsed)
{
    QLineEdit *an = frame->rechnungs_TC->kundenEMail_Senden_ED;
    ASSERT_EQ(an->text(), kunde);
    for (const QString &falsch : {QString(), QStringLiteral("luca@"), QStringLiteral("luca d@example.ch")}) {
        an->setText(falsch);
        senden()->click();
        EXPECT_TRUE(ConfirmDialog::asked().isEmpty()) << falsch.toStdString();
        EXPECT_FALSE(frame->emailLaeuft());
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(falsch.isEmpty() ? QStringLiteral("EMail an fehlt")
                                                                : QStringLiteral("EMail an ist keine gültige EMail Adresse")))
            << messages.last().toStdString();
    }
    messages.clear();

    const QString getippt = eindeutigeAdresse(QStringLiteral("buchhaltung"));
    // The spaces around the address are dropped: the question and the envelope recipient both
    // carry it without them.
    an->setText(QStringLiteral(" ") + getippt + QStringLiteral(" "));
    senden()->click();
    EXPECT_EQ(ConfirmDialog::asked(), QStringList{QStringLiteral("Versand bestätigen|Soll Auftrag Badumbau wirklich an ")
                                                  + getippt + QStringLiteral(" verschickt werden?")});
    ASSERT_TRUE(warteAufVersand());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Rechnung per EMail verschickt")});
    const QList<Eml> m = mailsAn(QStringLiteral("SMTP_AUTH"), getippt);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].umschlagAn, QStringList{getippt});
    // .second is the address half of the first header recipient; the expected name half is empty.
    EXPECT_EQ(m[0].an.value(0).second, getippt);
    // The stored customer address receives nothing, because the typed one replaces it for this
    // send.
    EXPECT_TRUE(mailsAn(QStringLiteral("SMTP_AUTH"), kunde).isEmpty());
    EXPECT_EQ(w->verschickt(id), 1);
}

// Each instance is named after its dialect, for example the suite that runs on SQLite.
INSTANTIATE_TEST_SUITE_P(Db, EmailTabServer, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const ::testing::TestParamInfo<TestDb::Dialect> &i) { return std::string(dialectName(i.param)); });

// "EMail Anfordern" and the confirmation on the company profile, with the settings as typed.
class VerifikationServer : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        vertraueTestZertifikat();
        // The screen mode comes from the parameter, and s is the profile frame that open returns.
        shell = std::make_unique<MyselfShell>(TestDb::Dialect::SQLite, GetParam());
        s = shell->open();
        adresse = eindeutigeAdresse(QStringLiteral("firma"));
        const MailKonto k = testKonto(QStringLiteral("SMTP_AUTH"));
        // Fields 21 to 25 receive, in that order, the address, the user, the password, the host
        // and the port of the test account.
        shell->setFeld(21, adresse);
        shell->setFeld(22, k.benutzer);
        shell->setFeld(23, k.passwort);
        shell->setFeld(24, k.host);
        shell->setFeld(25, QString::number(k.port));
    }
    void TearDown() override
    {
        EXPECT_TRUE(QTest::qWaitFor([this]() { return !s->emailCheckLaeuft(); }, 60000));
        shell.reset();
    }

    // Requests a code and answers the one the mail carried.
    QString anfordern()
    {
        // The count before the click lets the new mail be found as the last one. If not exactly
        // one mail arrived, an empty code is returned, which callers assert against.
        const int vorher = mailsAn(QStringLiteral("SMTP_AUTH"), adresse).size();
        s->emailCheck_BT->click();
        // No mail has been accepted yet: the hint must not promise one.
        EXPECT_FALSE(s->emailTestText_LB->isVisibleTo(s));
        EXPECT_TRUE(QTest::qWaitFor([this]() { return !s->emailCheckLaeuft(); }, 60000));
        EXPECT_EQ(s->status_LB->text(), QStringLiteral("EMail verschickt"));
        EXPECT_TRUE(s->emailTestText_LB->isVisibleTo(s));
        const QList<Eml> m = mailsAn(QStringLiteral("SMTP_AUTH"), adresse);
        if (m.size() != vorher + 1)
            return QString();
        const Eml &e = m.last();
        EXPECT_EQ(e.betreff, QStringLiteral("Ihr Verifikationscode"));
        EXPECT_EQ(e.an, (QList<QPair<QString, QString>>{{QString(), adresse}}));
        EXPECT_EQ(e.contentType, QStringLiteral("text/plain"));
        EXPECT_TRUE(e.tls) << "STARTTLS is used when offered";
        // The body must be exactly this sentence with an eight-digit code. captured(1) is empty
        // when it does not match.
        const QRegularExpressionMatch code =
            QRegularExpression(QStringLiteral("^Verifikationscode (\\d{8})\\. bitte im APP als bestaetigung eingeben$"))
                .match(QString::fromUtf8(e.teile.value(0).daten).trimmed());
        EXPECT_TRUE(code.hasMatch()) << e.teile.value(0).daten.toStdString();
        return code.captured(1);
    }
    // Returns true when confirming produced no message.
    bool bestaetigen(const QString &code)
    {
        shell->messages.clear();
        s->emailCode_ED->setText(code);
        s->emailCheckCode_BT->click();
        return shell->messages.isEmpty();
    }
    // Field 27 is the switch that shows the verified state.
    bool verifiziert() const { return static_cast<FkSwitch *>(s->feldControl(27))->isChecked(); }

    std::unique_ptr<MyselfShell> shell;
    Tmyself_Frame *s = nullptr;
    QString adresse;
};

TEST_P(VerifikationServer, OnlyTheCodeOfTheLastMailConfirms)
{
    const QString erster = anfordern();
    ASSERT_FALSE(erster.isEmpty());
    // The code is shown nowhere on the screen.
    for (const QLabel *l : s->findChildren<QLabel *>())
        EXPECT_FALSE(l->text().contains(erster)) << l->objectName().toStdString();

    EXPECT_FALSE(bestaetigen(QString()));
    // This is a wrong eight-digit code: 00000000, or 11111111 if the real code happens to be
    // 00000000.
    EXPECT_FALSE(bestaetigen(QStringLiteral("00000000") == erster ? QStringLiteral("11111111") : QStringLiteral("00000000")));
    EXPECT_FALSE(verifiziert());

    const QString zweiter = anfordern();
    ASSERT_FALSE(zweiter.isEmpty());
    // Two requests can draw the same code, so the old code is only tried when it differs.
    if (zweiter != erster) {
        EXPECT_FALSE(bestaetigen(erster)) << "a new request voids the old code";
    }
    EXPECT_FALSE(verifiziert());
    EXPECT_TRUE(bestaetigen(zweiter));
    EXPECT_TRUE(verifiziert());
    EXPECT_EQ(s->status_LB->text(), QStringLiteral("EMail Anmeldung war erfolgreich"));
    // The column is still 0 after a successful confirmation until the profile is saved.
    EXPECT_EQ(shell->column(QStringLiteral("emailGetested")).toInt(), 0) << "stored only by saving";
}

TEST_P(VerifikationServer, AFailedRequestShowsTheServerAnswerAndNoCodeConfirms)
{
    // Only the password field is wrong, so the login fails before any mail is sent.
    shell->setFeld(23, QStringLiteral("falsch"));
    s->emailCheck_BT->click();
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !s->emailCheckLaeuft(); }, 60000));
    ASSERT_EQ(shell->messages.size(), 1);
    EXPECT_TRUE(shell->messages[0].startsWith(QStringLiteral("Verbindung zum SMTP-Mailserver fehlgeschlagen: Benutzername oder Passwort wurden "
                                                          "abgelehnt. Bitte prüfen Sie Benutzername und Passwort im Mandanten. (535 ")))
        << shell->messages[0].toStdString();
    EXPECT_FALSE(s->emailTestText_LB->isVisibleTo(s)) << "no mail arrived, so none is announced";
    // After a failed request no code is pending, so no input can confirm.
    EXPECT_FALSE(s->emailCode.angefordert());
}

// Each instance is named by its mode: true gives Form, false gives Html.
INSTANTIATE_TEST_SUITE_P(Modus, VerifikationServer, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Form" : "Html"; });

} // namespace
