/*
 * Tests that the mail, FTP and initial-data clients send a password without TLS only when the
 * transport is explicitly "keine", that an empty transport logs in over TLS trusting the
 * certificate named by the one CA variable, that implicit FTPS carries a file both ways unchanged,
 * and that HTTPS fetches refuse redirects to plain HTTP or to a file. Every host, port,
 * certificate, directory and log path comes from testServers() by key, and each test first checks
 * that its key is non-empty. Each login uses a fresh random password, and loginAngekommen looks up
 * its SHA-256 in the server's JSON log to see whether, and how, it arrived. CA settings go through
 * Umgebung, so each one is undone when its scope ends.
 */
#include "backup/ftpClient.h"
#include "core/appError.h"
#include "initload/initQuelle.h"
#include "mail/smtpVersand.h"
#include "net/curlHandle.h"
#include "tests/net/netTestTools.h"
#include "tests/support/testSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using net::CurlHandle;

QString server(const QString &key)
{
    // The tests read an empty result as "this server is not running" and fail or skip on it.
    return testServers().value(key);
}

// A password no other test uses, so that the server's log shows whether this one arrived.
QString einmaligesPasswort()
{
    // Id128 gives the UUID as 32 hex digits with no braces or dashes, so each call yields a
    // different password of the same form.
    return QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Whether the server's login log (tests/servers: one JSON line per login it received)
// holds this password: nothing when it never arrived, else whether it came encrypted.
std::optional<bool> loginAngekommen(const QString &logKey, const QString &passwort)
{
    // The log stores only the hex SHA-256 of each password, so this one is hashed the same way for
    // the comparison.
    const QByteArray hash = QCryptographicHash::hash(passwort.toUtf8(), QCryptographicHash::Sha256).toHex();
    QFile log(server(logKey));
    if (!log.open(QIODevice::ReadOnly))
        return std::nullopt; // no login at all yet
    // Splitting on '\n' leaves an empty last element; its parse gives an empty object, whose
    // missing field reads as an empty string and so never matches a hash.
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("password_sha256")).toString().toLatin1() == hash)
            return o.value(QStringLiteral("tls")).toBool();
    }
    // The file exists but none of its lines carries this password.
    return std::nullopt;
}

// The content hardly matters: every use either fails at login or is refused before a mail is sent.
MailNachricht testMail()
{
    MailNachricht m;
    m.von = {QStringLiteral("Büro"), QStringLiteral("buero@example.ch")};
    m.an = {{QStringLiteral("Kunde"), QStringLiteral("kunde@example.ch")}};
    m.betreff = QStringLiteral("Test");
    m.text = QStringLiteral("Hallo");
    return m;
}

// Against servers that offer no TLS at all (or whose offer an attacker stripped): the
// password reaches them only when the user chose "keine".
struct OhneTlsFall
{
    const char *name;
    // An empty string leaves the transport unset; the FTP test maps "STARTTLS" to its own
    // spelling.
    QString transport;
    // Compared with whether the password's hash shows up in the log at all, not with its TLS flag.
    bool passwortGesendet;
    const char *meldung; // contained in the error
};

// The first two cases expect the client to give up before sending the password. In the third, the
// message is empty, and QString::contains of an empty string is always true, so only the prefix
// check bites.
const OhneTlsFall ohneTlsFaelle[] = {
    {"Leer", QString(), false, "bietet keine verschlüsselte Verbindung an"},
    {"Verlangt", QStringLiteral("STARTTLS"), false, "bietet keine verschlüsselte Verbindung an"},
    // The log's own check: a chosen plain login does arrive (and is refused, the
    // password being wrong).
    {"KeineGewaehlt", QStringLiteral("keine"), true, ""},
};

// gtest needs a valid identifier as the parameter name; the table's names are plain ASCII words.
std::string fallName(const ::testing::TestParamInfo<OhneTlsFall> &i)
{
    return i.param.name;
}

class SmtpServerOhneTls : public ::testing::TestWithParam<OhneTlsFall>
{
};

TEST_P(SmtpServerOhneTls, PasswordOnlyByExplicitChoice)
{
    // ASSERT, not skip: a missing server makes this test fail.
    ASSERT_FALSE(server(QStringLiteral("SMTP_PLAIN_PORT")).isEmpty()) << "SMTP test server not started";
    MailKonto k;
    k.host = server(QStringLiteral("SMTP_HOST"));
    k.port = server(QStringLiteral("SMTP_PLAIN_PORT")).toInt();
    k.benutzer = server(QStringLiteral("SMTP_USER"));
    // Unique, so the log lookup can only match this run's login.
    k.passwort = einmaligesPasswort();
    k.transport = GetParam().transport;
    // fehlerVon catches only AppError; any other exception escapes and fails the test.
    const QString meldung = fehlerVon([&]() { SmtpVersand(k).senden(testMail()); });
    // Even with "keine" the login fails, since the server refuses the random password, so every
    // case expects this prefix.
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: "))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QString::fromUtf8(GetParam().meldung))) << meldung.toStdString();
    // The error text must not repeat the password.
    EXPECT_FALSE(meldung.contains(k.passwort));
    EXPECT_EQ(loginAngekommen(QStringLiteral("SMTP_PLAIN_AUTH_LOG"), k.passwort).has_value(),
              GetParam().passwortGesendet);
}

INSTANTIATE_TEST_SUITE_P(Faelle, SmtpServerOhneTls, ::testing::ValuesIn(ohneTlsFaelle), fallName);

class FtpServerOhneTls : public ::testing::TestWithParam<OhneTlsFall>
{
};

TEST_P(FtpServerOhneTls, PasswordOnlyByExplicitChoice)
{
    ASSERT_FALSE(server(QStringLiteral("FTP_PORT")).isEmpty()) << "FTP test server not started";
    // FTP names the explicit upgrade "AUTH TLS", so the shared table's "STARTTLS" is mapped here;
    // empty and "keine" pass through unchanged.
    const QString transport = GetParam().transport == QLatin1String("STARTTLS") ? QStringLiteral("AUTH TLS")
                                                                                  : GetParam().transport;
    // Host and port go in as one "host:port" string, followed by user, password, an empty
    // directory and the transport.
    FtpAccount a = FtpAccount::fromMandant(server(QStringLiteral("FTP_HOST")) + QLatin1Char(':') +
                                               server(QStringLiteral("FTP_PORT")),
                                           server(QStringLiteral("FTP_USER")), einmaligesPasswort(), QString(),
                                           transport);
    const QString meldung = fehlerVon([&]() { FtpClient(a).connect(); });
    // The prefix names the address literally, so it holds only while the test server is reached as
    // 127.0.0.1.
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Connect zum Server fehlgeschlagen 127.0.0.1: "))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QString::fromUtf8(GetParam().meldung))) << meldung.toStdString();
    EXPECT_FALSE(meldung.contains(a.password));
    EXPECT_EQ(loginAngekommen(QStringLiteral("FTP_AUTH_LOG"), a.password).has_value(), GetParam().passwortGesendet);
}

INSTANTIATE_TEST_SUITE_P(Faelle, FtpServerOhneTls, ::testing::ValuesIn(ohneTlsFaelle), fallName);

// The same empty transport against servers that offer TLS: the login goes encrypted, and
// the one CA variable is enough for mail as for FTP. (The password is a wrong one of this
// test's own, so that the servers' logs tell its login apart.)
TEST(TlsServer, EmptyTransportLogsInEncryptedWithTheOneCaVariable)
{
    ASSERT_FALSE(server(QStringLiteral("SMTP_AUTH_PORT")).isEmpty()) << "SMTP test server not started";
    // Clears the mail-only CA variable for the whole test, so that only caVariable can supply the
    // certificate to both clients.
    Umgebung altesSmtp(CurlHandle::smtpCaVariable, {});
    {
        // The inner scope restores caVariable before the FTPS block sets it to a different
        // certificate.
        Umgebung ca(CurlHandle::caVariable, server(QStringLiteral("SMTP_CERT")).toLocal8Bit());
        MailKonto k;
        k.host = server(QStringLiteral("SMTP_HOST"));
        k.port = server(QStringLiteral("SMTP_AUTH_PORT")).toInt();
        k.benutzer = server(QStringLiteral("SMTP_USER"));
        k.passwort = einmaligesPasswort();
        // No transport is set, so the empty default is what gets tested.
        const QString meldung = fehlerVon([&]() { SmtpVersand(k).senden(testMail()); });
        // The 535 reply proves the login reached the server's authentication step and was refused
        // there.
        EXPECT_TRUE(meldung.startsWith(
                        QStringLiteral("Anmelden zum Mail Server fehlgeschlagen: Benutzername oder Passwort wurden abgelehnt."))
                    && meldung.contains(QStringLiteral("(535 ")))
            << meldung.toStdString();
        // Must be true exactly: nullopt (never arrived) and false (arrived unencrypted) both fail.
        EXPECT_EQ(loginAngekommen(QStringLiteral("SMTP_AUTH_AUTH_LOG"), k.passwort), std::optional<bool>(true));
    }
    {
        Umgebung ca(CurlHandle::caVariable, server(QStringLiteral("FTPS_CERT")).toLocal8Bit());
        // The transport argument is left out, so the account gets its default.
        const FtpAccount a = FtpAccount::fromMandant(server(QStringLiteral("FTPS_HOST")) + QLatin1Char(':') +
                                                         server(QStringLiteral("FTPS_PORT")),
                                                     server(QStringLiteral("FTPS_USER")), einmaligesPasswort(),
                                                     QString());
        const QString meldung = fehlerVon([&]() { FtpClient(a).connect(); });
        EXPECT_TRUE(meldung.contains(QStringLiteral("Anmeldung abgelehnt"))) << meldung.toStdString();
        // Arrived, and over TLS.
        EXPECT_EQ(loginAngekommen(QStringLiteral("FTPS_AUTH_LOG"), a.password), std::optional<bool>(true));
    }
}

// "SSL" speaks TLS from the first byte, as FTP servers on port 990 expect; a file goes
// there and back unchanged.
TEST(TlsServer, ImplicitFtpsCarriesAFileBothWays)
{
    ASSERT_FALSE(server(QStringLiteral("FTPS_IMPLICIT_PORT")).isEmpty()) << "FTPS test server not started";
    Umgebung ca(CurlHandle::caVariable, server(QStringLiteral("FTPS_CERT")).toLocal8Bit());
    // A subdirectory of its own per run, named with 8 hex digits, so runs do not see each other's
    // files.
    const QString sub = QStringLiteral("implizit-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // Created straight on disk in the server's root, so the test and the server share a
    // filesystem.
    ASSERT_TRUE(QDir(server(QStringLiteral("FTPS_DIR"))).mkpath(sub));
    const FtpAccount a = FtpAccount::fromMandant(server(QStringLiteral("FTPS_HOST")) + QLatin1Char(':') +
                                                     server(QStringLiteral("FTPS_IMPLICIT_PORT")),
                                                 server(QStringLiteral("FTPS_USER")),
                                                 server(QStringLiteral("FTPS_PASSWORD")), sub, QStringLiteral("SSL"));
    QTemporaryDir lokal;
    // The CRLF line ends make the byte comparison below also catch any change to line endings in
    // transit.
    const QByteArray inhalt = "META einheiten NEW 0,einheit\r\n'Std.'\r\n";
    QFile hin(lokal.filePath(QStringLiteral("hin.txt")));
    ASSERT_TRUE(hin.open(QIODevice::WriteOnly));
    hin.write(inhalt);
    // Closing flushes the data to disk before it is uploaded.
    hin.close();
    // All steps share one lambda: the first AppError skips the rest, and its message makes the
    // comparison with an empty string fail.
    EXPECT_EQ(fehlerVon([&]() {
                  FtpClient ftp(a);
                  ftp.connect();
                  ftp.put(QStringLiteral("einheiten.txt"), hin.fileName());
                  ftp.get(QStringLiteral("einheiten.txt"), lokal.filePath(QStringLiteral("zurueck.txt")));
              }),
              QString());
    QFile zurueck(lokal.filePath(QStringLiteral("zurueck.txt")));
    ASSERT_TRUE(zurueck.open(QIODevice::ReadOnly));
    // A byte-for-byte match after the upload and the download.
    EXPECT_EQ(zurueck.readAll(), inhalt);
}

// --- initial data over HTTPS ---------------------------------------------------------------

class HttpsServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Unlike the other tests, this suite skips rather than fails when its server is absent.
        if (server(QStringLiteral("HTTPS_REDIRECT_HTTP_URL")).isEmpty())
            GTEST_SKIP() << "no HTTPS server redirecting to HTTP";
        m_sub = QStringLiteral("tls-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        // HTTP_DIR is served both over HTTP_URL and behind the HTTPS redirect, so one file can be
        // reached both ways.
        const QString dir = QDir(server(QStringLiteral("HTTP_DIR"))).filePath(m_sub);
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/sprachen.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // f is closed, and so flushed, when SetUp returns.
        f.write("META sprachen NEW 0,sprache\r\n'Deutsch'\r\n");
    }
    QString m_sub;
    // A member initializer runs when the fixture is constructed, before SetUp, so the CA is set
    // even for skipped tests and is restored when the fixture is destroyed.
    Umgebung m_ca{CurlHandle::caVariable, server(QStringLiteral("HTTPS_CERT")).toLocal8Bit()};
};

TEST_F(HttpsServer, ARedirectToPlainHttpIsNotFollowed)
{
    // The trailing '/' matters because holeText appends the file name to this base.
    const QString basis = server(QStringLiteral("HTTPS_REDIRECT_HTTP_URL")) + m_sub + QLatin1Char('/');
    // The same file is there over plain HTTP: only the downgrade stops it.
    ASSERT_TRUE(InitQuelle::holeText(server(QStringLiteral("HTTP_URL")) + m_sub + QLatin1Char('/'),
                                     QStringLiteral("sprachen.txt"))
                    .startsWith(QStringLiteral("META sprachen")));
    const QString meldung = fehlerVon([&]() { InitQuelle::holeText(basis, QStringLiteral("sprachen.txt")); });
    // Expected text: the server, the full requested URL, then the plain-HTTP target beginning with
    // HTTP_URL and this run's subdirectory.
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Der Server 127.0.0.1 leitet ") + basis +
                                   QStringLiteral("sprachen.txt auf die unverschlüsselte Adresse ") +
                                   server(QStringLiteral("HTTP_URL")) + m_sub))
        << meldung.toStdString();
}

TEST_F(HttpsServer, ARedirectToALocalFileIsNotFollowed)
{
    // A path on the test server that redirects to a file: URL.
    const QString basis = server(QStringLiteral("HTTPS_URL")) + QStringLiteral("zu-datei/");
    const QString meldung = fehlerVon([&]() { InitQuelle::holeText(basis, QStringLiteral("passwd")); });
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Der Server 127.0.0.1 leitet ") + basis +
                                   QStringLiteral("passwd auf file:///etc/passwd um, das ist keine Web-Adresse")))
        << meldung.toStdString();
}

TEST_F(HttpsServer, ARedirectThatStaysEncryptedIsFollowed)
{
    // The server answers a directory without "/" by a redirect to its listing, over https.
    const QString listing = InitQuelle::holeText(server(QStringLiteral("HTTPS_URL")), m_sub);
    // The listing shows the file written in SetUp, so the redirect really was followed.
    EXPECT_TRUE(listing.contains(QStringLiteral("sprachen.txt"))) << listing.toStdString();
}

} // namespace
