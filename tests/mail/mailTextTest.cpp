/*
 * Unit tests of the mail text rules that run without a server. They cover which strings count as
 * one plain mailbox, how names and subjects become header text, how typed transport text and port
 * select the TLS mode, which account fields are refused, how verification codes are made and
 * confirmed, and how a letter's paragraphs are joined. Most tests are parameterised: a case struct
 * carries the gtest name suffix, the input and the expected outcome. Errors are checked through
 * AppError::message(), mostly by prefix so that echoed input may vary.
 */
#include "core/appError.h"
#include "mail/mailText.h"
#include "mail/mailVerifikation.h"
#include "mail/rechnungMail.h"
#include "mail/smtpVersand.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// One mailbox input with its expected verdict; name becomes the test name suffix through the
// lambda of the instantiation.
struct MailboxFall
{
    const char *name;
    QString adresse;
    bool gueltig;
};

class Mailbox : public ::testing::TestWithParam<MailboxFall>
{
};

TEST_P(Mailbox, OnlyAPlainMailboxPasses)
{
    // istMailbox and pruefeMailbox must agree. An input that istMailbox rejects must also make
    // pruefeMailbox throw.
    EXPECT_EQ(MailText::istMailbox(GetParam().adresse), GetParam().gueltig);
    if (!GetParam().gueltig) {
        try {
            MailText::pruefeMailbox(GetParam().adresse, QStringLiteral("Kunden EMail"));
            // Reached only if pruefeMailbox returned normally for an invalid input.
            FAIL() << "accepted";
        } catch (const AppError &e) {
            // The label passed in, followed by a space, must lead the message, so the user sees
            // which field is wrong.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Kunden EMail "))) << e.message().toStdString();
            // The refused text is echoed without its line breaks.
            EXPECT_FALSE(e.message().contains(QLatin1Char('\n')));
            EXPECT_FALSE(e.message().contains(QLatin1Char('\r')));
        }
    }
}

// The valid cases allow dots, plus tags, subdomains and an apostrophe. The invalid ones cover: an
// empty string, a missing domain or at-sign, a domain without a dot, whitespace, consecutive dots,
// a display name, a list of two addresses, an appended header line, a NUL and a non-ASCII letter.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Mailbox,
    ::testing::Values(MailboxFall{"Einfach", QStringLiteral("kunde@example.ch"), true},
                      MailboxFall{"PunktPlusSubdomain", QStringLiteral("anna.meier+rechnung@mail.example.ch"), true},
                      MailboxFall{"Apostroph", QStringLiteral("o'brien@example.ie"), true},
                      MailboxFall{"Leer", QString(), false},
                      MailboxFall{"OhneDomain", QStringLiteral("kunde@"), false},
                      MailboxFall{"OhneAt", QStringLiteral("kunde.example.ch"), false},
                      MailboxFall{"DomainOhnePunkt", QStringLiteral("kunde@localhost"), false},
                      MailboxFall{"Leerzeichen", QStringLiteral("kunde meier@example.ch"), false},
                      MailboxFall{"ZweiPunkte", QStringLiteral("kunde..meier@example.ch"), false},
                      MailboxFall{"MitName", QStringLiteral("Kunde <kunde@example.ch>"), false},
                      MailboxFall{"ZweiAdressen", QStringLiteral("a@example.ch,b@example.ch"), false},
                      MailboxFall{"KopfEinschleusen", QStringLiteral("kunde@example.ch\r\nBcc: spion@example.ch"), false},
                      MailboxFall{"Nul", QStringLiteral("kunde@example.ch") + QChar(0) + QStringLiteral("x"), false},
                      MailboxFall{"Umlaut", QStringLiteral("müller@example.ch"), false}),
    [](const ::testing::TestParamInfo<MailboxFall> &i) { return std::string(i.param.name); });

// What a header line may contain: printable ASCII only, encoded words of at most 75
// characters; the decoding itself is checked by a real mail parser in the server tests.
void erwarteSichererKopf(const QString &kopf)
{
    // Every character must lie in 0x20..0x7e, so CR, LF, NUL and any raw non-ASCII character fail.
    // ASSERT stops at the first offender by returning from this helper.
    for (QChar c : kopf)
        ASSERT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7f) << kopf.toStdString();
    // Encoded words are taken as space-separated tokens starting with "=?", and each may have at
    // most 75 characters.
    for (const QString &wort : kopf.split(QLatin1Char(' '))) {
        if (wort.startsWith(QStringLiteral("=?"))) {
            EXPECT_LE(wort.size(), 75) << wort.toStdString();
        }
    }
}

TEST(MailKopf, NamesAndSubjectsNeverBreakTheHeader)
{
    // 40 copies of a two-byte UTF-8 letter make the encoded text long enough to need splitting
    // into several encoded words. The appended header line and NUL test that nothing reaches the
    // header raw.
    const QString lang = QString(40, QChar(0x00fc)) + QStringLiteral("\r\nBcc: spion@example.ch") + QChar(0)
                         + QString::fromUtf8("\xf0\x9f\x98\x80"); // an emoji: a surrogate pair
    // Each text goes through both the subject encoder and the display-name encoder.
    for (const QString &text : {lang, QStringLiteral("Badumbau\r\nBcc: spion@example.ch"), QStringLiteral("a =?x?= b")}) {
        erwarteSichererKopf(MailText::kopfText(text));
        erwarteSichererKopf(MailText::mailboxKopf(text, QStringLiteral("kunde@example.ch")));
    }
    // Plain ASCII that needs no encoding comes back unchanged.
    EXPECT_EQ(MailText::kopfText(QStringLiteral("Rechnung vom 05.03.2023")), QStringLiteral("Rechnung vom 05.03.2023"));
    // An apostrophe alone does not make the name quoted.
    EXPECT_EQ(MailText::mailboxKopf(QStringLiteral("Luca D'Amico"), QStringLiteral("l@example.ch")),
              QStringLiteral("Luca D'Amico <l@example.ch>"));
    // A comma or a quote makes the whole name quoted, and each inner quote or backslash gets a
    // backslash in front.
    EXPECT_EQ(MailText::mailboxKopf(QStringLiteral("Meier, \"Bau\" \\ Co"), QStringLiteral("m@example.ch")),
              QStringLiteral("\"Meier, \\\"Bau\\\" \\\\ Co\" <m@example.ch>"));
    // An empty name leaves only the address in angle brackets.
    EXPECT_EQ(MailText::mailboxKopf(QString(), QStringLiteral("m@example.ch")), QStringLiteral("<m@example.ch>"));
}

// Typed transport text, a port, and the TLS mode the pair must select.
struct TransportFall
{
    const char *name;
    QString text;
    int port;
    net::Tls art;
};

class Transport : public ::testing::TestWithParam<TransportFall>
{
};

TEST_P(Transport, TheTypedTransportDecides)
{
    MailKonto k;
    k.host = QStringLiteral("smtp.example.ch");
    k.port = GetParam().port;
    k.transport = GetParam().text;
    // transportArt decides from both transport and port, so each case sets both.
    EXPECT_EQ(k.transportArt(), GetParam().art);
}

// Empty text chooses by port: 465 gives implicit TLS and 587 STARTTLS. Typed text wins over the
// port and matches regardless of case and surrounding spaces. "keine" means no TLS.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Transport,
    ::testing::Values(TransportFall{"LeerVerlangtStarttls", QString(), 587, net::Tls::Explizit},
                      TransportFall{"LeerPort465", QString(), 465, net::Tls::Implizit},
                      TransportFall{"Ssl", QStringLiteral("SSL"), 587, net::Tls::Implizit},
                      TransportFall{"Starttls", QStringLiteral(" starttls "), 465, net::Tls::Explizit},
                      TransportFall{"Keine", QStringLiteral("keine"), 25, net::Tls::Keine}),
    [](const ::testing::TestParamInfo<TransportFall> &i) { return std::string(i.param.name); });

TEST(MailKonto, RefusesWhatCannotBeAnAccount)
{
    // Takes the account by value so each case works on its own copy. Returns the AppError message,
    // or an empty string when pruefen() accepts the account.
    const auto meldung = [](MailKonto k) {
        try {
            k.pruefen();
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    };
    // The base account has only host and port set and must pass. Each later case changes one field
    // of a fresh copy of it.
    MailKonto k;
    k.host = QStringLiteral("smtp.example.ch");
    k.port = 587;
    EXPECT_EQ(meldung(k), QString());
    MailKonto x = k;
    x.transport = QStringLiteral("SSLv2");
    // Only the prefix is fixed, so any explanation after it may change.
    EXPECT_TRUE(meldung(x).startsWith(QStringLiteral("SMTP Transporttyp: \"SSLv2\" ist unbekannt")));
    x = k;
    x.host.clear();
    EXPECT_EQ(meldung(x), QStringLiteral("SMTP Host fehlt"));
    x = k;
    // A slash in the host is refused.
    x.host = QStringLiteral("smtp.example.ch/evil");
    EXPECT_TRUE(meldung(x).startsWith(QStringLiteral("SMTP Host ist ungültig")));
    // Zero, negative and too-large ports all give the same range message.
    for (int port : {0, -1, 70000}) {
        x = k;
        x.port = port;
        EXPECT_EQ(meldung(x), QStringLiteral("SMTP Port muss eine Zahl von 1 bis 65535 sein")) << port;
    }
}

TEST(MailVerifikation, CodesAreRandomEightDigitsAndOnlyTheLastConfirms)
{
    QSet<QString> codes;
    // 200 codes of 8 digits each. Requiring at least 195 distinct codes allows a few chance
    // repeats among 10^8 possible codes, but fails a generator with little randomness.
    for (int i = 0; i < 200; ++i) {
        const QString c = MailVerifikation::neuerCode();
        ASSERT_EQ(c.size(), 8);
        for (QChar ch : c)
            ASSERT_TRUE(ch.isDigit()) << c.toStdString();
        codes.insert(c);
    }
    EXPECT_GE(codes.size(), 195);

    MailVerifikation v;
    // Before any merken() nothing confirms, not even an empty input.
    EXPECT_FALSE(v.bestaetigen(QString()));
    v.merken(QStringLiteral("01234567"));
    EXPECT_TRUE(v.bestaetigen(QStringLiteral("01234567")));
    // Only the exact stored text confirms. Shorter, longer, one digit off, or with a leading space
    // are all refused.
    for (const QString &falsch : {QString(), QStringLiteral("0123456"), QStringLiteral("012345678"),
                                  QStringLiteral("01234568"), QStringLiteral(" 01234567")})
        EXPECT_FALSE(v.bestaetigen(falsch)) << falsch.toStdString();
    // verwerfen forgets the stored code, so the code that confirmed before no longer does.
    v.verwerfen();
    EXPECT_FALSE(v.bestaetigen(QStringLiteral("01234567")));
}

// The letter of a mail to the customer: the empty paragraphs left out, and a sentence
// written to follow a salutation starts with a capital letter when there is none.
struct BriefFall
{
    const char *name;
    // The salutation, closing and signature of a case, and the full text mailBrief must return.
    QString anrede, gruss, signatur, erwartet;
};

class MailBriefTest : public ::testing::TestWithParam<BriefFall>
{
};

TEST_P(MailBriefTest, ParagraphsOfTheLetter)
{
    const BriefFall &f = GetParam();
    // The fixed middle sentence starts in lower case, as it follows a salutation. The cases show
    // mailBrief capitalising it only when there is no salutation, joining non-empty paragraphs
    // with a blank line and ending with one line break.
    EXPECT_EQ(mailBrief(f.anrede, QStringLiteral("im Anhang erhalten Sie unsere Rechnung."), f.gruss, f.signatur),
              f.erwartet);
}

// Three cases: the full letter with four paragraphs; the letter without salutation and closing,
// where the sentence is capitalised and the signature follows; and the sentence alone with a
// single newline.
INSTANTIATE_TEST_SUITE_P(
    Faelle, MailBriefTest,
    ::testing::Values(
        BriefFall{"Vollstaendig", QStringLiteral("Sehr geehrte Damen und Herren"), QStringLiteral("Freundliche Grüsse"),
                  QStringLiteral("Hans Muster"),
                  QStringLiteral("Sehr geehrte Damen und Herren\n\nim Anhang erhalten Sie unsere Rechnung.\n\n"
                                 "Freundliche Grüsse\n\nHans Muster\n")},
        BriefFall{"OhneAnrede", QString(), QString(), QStringLiteral("Hans Muster"),
                  QStringLiteral("Im Anhang erhalten Sie unsere Rechnung.\n\nHans Muster\n")},
        BriefFall{"NurSatz", QString(), QString(), QString(), QStringLiteral("Im Anhang erhalten Sie unsere Rechnung.\n")}),
    [](const ::testing::TestParamInfo<BriefFall> &info) { return std::string(info.param.name); });

} // namespace
