/*
 * Tests the reminders command and the reminder mail. befehl runs mahnungenBefehl on the world's
 * connection with a chosen day and collects its status and both output streams as strings. A
 * parameterised suite checks listing, checking, creating and refused calls; another test checks
 * that a second run creates nothing, and one starts the built program with no database. The
 * MahnungMailServer fixture sets up an SMTP account against the test mail server on both database
 * dialects and checks that a reminder counts as sent only when the server accepted the mail.
 */
#include "tests/mahnung/mahnWelt.h"

#include "mahnung/mahnungMail.h"
#include "mahnung/mahnungen.h"
#include "mahnung/mahnungenBefehl.h"
#include "tests/mail/mailTestTools.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct Ausgabe
{
    // Stays -1 if the command is never run.
    int status = -1;
    QString out;
    QString err;
};

Ausgabe befehl(MahnWelt &w, const QStringList &args, const QDate &heute)
{
    Ausgabe a;
    QTextStream out(&a.out);
    QTextStream err(&a.err);
    // The day is passed in, so the results do not depend on the clock.
    a.status = mahnungenBefehl(*w.db.ls, args, out, err, heute);
    return a;
}

struct BefehlFall
{
    const char *name;
    QStringList args;
    int status;
    const char *ausgabe; // in out, or in err for a refusal
    // Rows in mahnungen after the call; only creating adds any.
    int mahnungenDanach;
};

class MahnungenBefehl : public ::testing::TestWithParam<BefehlFall>
{
};

TEST_P(MahnungenBefehl, VerbsListCreateOrRefuse)
{
    // Each case gets a fresh database with the same two invoices due, so cases never see each
    // other's reminders.
    const BefehlFall f = GetParam();
    MahnWelt w(TestDb::Dialect::SQLite);
    w.faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    w.faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    // Runs on the first day level 1 is due, so both invoices qualify.
    const Ausgabe a = befehl(w, f.args, MahnWelt::ersteStufe());
    EXPECT_EQ(a.status, f.status) << a.err.toStdString();
    // Searching out and err together lets one field hold either normal output or refusal text.
    EXPECT_TRUE((a.out + a.err).contains(QString::fromUtf8(f.ausgabe))) << a.out.toStdString() << a.err.toStdString();
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT COUNT(*) FROM mahnungen")), f.mahnungenDanach);
}

// Status 2 marks a wrong call: an unknown option and two options at once are both refused with the
// usage line, and neither creates anything.
INSTANTIATE_TEST_SUITE_P(
    Faelle, MahnungenBefehl,
    testing::Values(
        BefehlFall{"ListByDefault", {}, 0, "Badumbau (Badumbau AG): Zahlungserinnerung, neues Total CHF 1'505.00\n"
                                           "Boiler (Boiler AG): Zahlungserinnerung, neues Total CHF 220.00\n"
                                           "2 Mahnungen fällig.",
                   0},
        BefehlFall{"Pruefen", {QStringLiteral("--pruefen")}, 0, "2 Mahnungen fällig.", 0},
        BefehlFall{"Erstellen", {QStringLiteral("--erstellen")}, 0, "2 Mahnungen erstellt.", 2},
        BefehlFall{"UnknownOption", {QStringLiteral("--alle")}, 2, "Aufruf: fakturo mahnungen", 0},
        BefehlFall{"TwoOptions", {QStringLiteral("--pruefen"), QStringLiteral("--erstellen")}, 2,
                   "Aufruf: fakturo mahnungen", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MahnungenBefehl, SecondRunCreatesNothing)
{
    MahnWelt w(TestDb::Dialect::SQLite);
    w.faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    // The first run creates the one reminder; the second run on the same day must find it already
    // done.
    EXPECT_EQ(befehl(w, {QStringLiteral("--erstellen")}, MahnWelt::ersteStufe()).status, 0);
    const Ausgabe zweiter = befehl(w, {QStringLiteral("--erstellen")}, MahnWelt::ersteStufe());
    EXPECT_EQ(zweiter.status, 0);
    EXPECT_TRUE(zweiter.out.contains(QStringLiteral("0 Mahnungen erstellt."))) << zweiter.out.toStdString();
    // The whole output is compared, so listing with nothing due prints this single line and
    // nothing else.
    EXPECT_EQ(befehl(w, {}, MahnWelt::ersteStufe()).out, QStringLiteral("0 Mahnungen fällig.\n"));
}

// The program itself: the verb is listed and refuses to run away from its database.
TEST(MahnungenBefehl, ProgramWithoutDatabaseFailsInGerman)
{
    // The program runs in an empty temporary directory, and the test expects it to report that it
    // has no database.
    QTemporaryDir leer;
    QProcess p;
    p.setWorkingDirectory(leer.path());
    // As under cron: no runtime directory, and nothing but our own message on stderr.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the variable removed, the check below can confirm that stderr holds no complaint naming
    // it.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(env);
    // FK_FAKTURO_BIN is a build define holding the program's path.
    p.start(QStringLiteral(FK_FAKTURO_BIN), {QStringLiteral("mahnungen")});
    // Waits up to two minutes; ASSERT stops the test if the program hangs.
    ASSERT_TRUE(p.waitForFinished(120000));
    // The exit code is 1 here, unlike the status 2 of a wrong call in the command cases.
    EXPECT_EQ(p.exitCode(), 1);
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(fehler.contains(QStringLiteral("keine Datenbank"))) << fehler.toStdString();
    EXPECT_FALSE(fehler.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << fehler.toStdString();
    // The same QProcess is started again once the first run has finished.
    p.start(QStringLiteral(FK_FAKTURO_BIN), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("fakturo mahnungen")));
}

// ---- Mail with the fixture's SMTP server ------------------------------------------------

class MahnungMailServer : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override
    {
        // MySQL cases are skipped when no test server runs; SQLite cases always run.
        if (GetParam() == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "MariaDB test server not started";
        // Trust in the test certificate is switched on here and off again in TearDown, around
        // every test.
        vertraueTestZertifikat();
        w = std::make_unique<MahnWelt>(GetParam());
        // Uses the server's STARTTLS account; the reminders are then sent with these company
        // settings.
        w->mailKonto(testKonto(QStringLiteral("SMTP_AUTH"), QStringLiteral("STARTTLS")));
    }
    void TearDown() override { vertraueTestZertifikat(false); }

    bool verschickt(qint64 auftragID)
    {
        // True when exactly one reminder row of the order is marked sent.
        return w->anzahl(QStringLiteral("SELECT COUNT(*) FROM mahnungen WHERE verschickt = 1 AND auftragID = ")
                         + QString::number(auftragID))
               == 1;
    }

    std::unique_ptr<MahnWelt> w;
};

// Accepted: marked sent with day and user, the PDF attached unchanged. Refused: left unsent
// with the server's reason.
TEST_P(MahnungMailServer, MarkedSentOnlyWhenTheServerAcceptedTheMail)
{
    const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    const qint64 gut = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    w->kundenEmail(gut, kunde);
    const qint64 abgelehnt = w->faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    // An address at this domain is refused by the test server with code 550.
    w->kundenEmail(abgelehnt, QStringLiteral("niemand@reject.invalid"));
    ASSERT_EQ(mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe()).size(), 2);

    const QList<MahnungEintrag> offen = offeneMahnungen(*w->db.ls);
    ASSERT_EQ(offen.size(), 2);
    for (const MahnungEintrag &m : offen) {
        // An empty result means the server accepted the mail; otherwise the result holds the
        // server's reason.
        const QString grund = mahnungSenden(*w->db.ls, m, MahnWelt::ersteStufe());
        if (m.auftragID == gut)
            EXPECT_TRUE(grund.isEmpty()) << grund.toStdString();
        else
            EXPECT_TRUE(grund.contains(QStringLiteral("550"))) << grund.toStdString();
    }
    EXPECT_TRUE(verschickt(gut));
    EXPECT_FALSE(verschickt(abgelehnt));
    const QList<MahnungEintrag> historie = mahnHistorie(*w->db.ls, gut);
    ASSERT_EQ(historie.size(), 1);
    // The sent day is the day passed to mahnungSenden.
    EXPECT_EQ(historie[0].verschicktAm, MahnWelt::ersteStufe());
    EXPECT_EQ(historie[0].verschicktVon, w->db.ls->user);

    const QList<Eml> mails = mailsAn(QStringLiteral("SMTP_AUTH"), kunde);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].betreff, QStringLiteral("Zahlungserinnerung zum Auftrag „Badumbau“"));
    ASSERT_EQ(mails[0].teile.size(), 2);
    // The second mail part must equal the PDF bytes stored for the reminder.
    EXPECT_EQ(mails[0].teile[1].daten, mahnungPdfLesen(*w->db.ls, historie[0].mahnungID));
    // The letter of the invoice mail: the customer sees who writes.
    QString brief = QString::fromUtf8(mails[0].teile[0].daten);
    // The mail text uses CRLF; normalising to LF makes the comparison with the signature
    // independent of line endings.
    brief.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const RechnungMail rechnung = rechnungMailVorbereiten(*w->db.ls, gut, MahnWelt::ersteStufe());
    ASSERT_FALSE(rechnung.signatur.isEmpty());
    EXPECT_TRUE(brief.contains(rechnung.signatur)) << brief.toStdString();
    // Only the refused one is still waiting.
    ASSERT_EQ(offeneMahnungen(*w->db.ls).size(), 1);
    // The refused reminder stays waiting and can be sent again.
    EXPECT_EQ(offeneMahnungen(*w->db.ls)[0].auftragID, abgelehnt);
}

// --senden mails those with an address, names the others, and fails when a mail failed.
TEST_P(MahnungMailServer, CommandSendsAndReportsTheOthers)
{
    const QString kunde = eindeutigeAdresse(QStringLiteral("kunde"));
    const qint64 mit = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    w->kundenEmail(mit, kunde);
    const qint64 ohne = w->faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    // An empty address means the reminder cannot be mailed: the command lists it for printing and
    // still exits 0.
    w->kundenEmail(ohne, QString());
    const Ausgabe a = befehl(*w, {QStringLiteral("--senden")}, MahnWelt::ersteStufe());
    EXPECT_EQ(a.status, 0) << a.err.toStdString();
    EXPECT_TRUE(a.out.contains(QStringLiteral("verschickt an ") + kunde)) << a.out.toStdString();
    EXPECT_TRUE(a.out.contains(QStringLiteral("ohne EMail-Adresse, bitte drucken: Boiler (Boiler AG): Zahlungserinnerung")))
        << a.out.toStdString();
    EXPECT_TRUE(verschickt(mit));
    EXPECT_FALSE(verschickt(ohne));

    // A third invoice with a refused address makes the next run exit with status 1 and report it
    // on err.
    const qint64 falsch = w->faelligeRechnung(QStringLiteral("Dachrinne"), "90.00");
    w->kundenEmail(falsch, QStringLiteral("niemand@reject.invalid"));
    const Ausgabe b = befehl(*w, {QStringLiteral("--senden")}, MahnWelt::ersteStufe());
    EXPECT_EQ(b.status, 1);
    EXPECT_TRUE(b.err.contains(QStringLiteral("nicht verschickt: Dachrinne"))) << b.err.toStdString();
    EXPECT_FALSE(verschickt(falsch));
}

// Every mail test runs on SQLite and MySQL, and each test name ends in its dialect's name.
INSTANTIATE_TEST_SUITE_P(Dialekte, MahnungMailServer,
                         testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
