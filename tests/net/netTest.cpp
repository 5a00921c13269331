/*
 * Tests the network helpers: net::tlsArt turns a configured transport text and a port into a TLS
 * mode, CurlHandle picks a CA file from environment variables, and CurlHandle::meldung builds
 * error messages. Umgebung from the test tools sets the variables, and fehlerVon returns the
 * message an action raises. Each CA case builds its own pair of Umgebung objects for the two
 * variables, in separate blocks.
 */
#include "net/curlHandle.h"
#include "net/transportTyp.h"

#include "core/appError.h"
#include "tests/net/netTestTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using net::CurlHandle;
using net::Tls;

// --- transport types ---------------------------------------------------------------------

struct TypFall
{
    const char *name;
    QString text;
    int port;
    // Port meaning TLS from the first byte: 465 in the SMTP cases, 990 in the FTP cases.
    int implizitPort;
    Tls erwartet;
};

class TransportTyp : public ::testing::TestWithParam<TypFall>
{
};

TEST_P(TransportTyp, TheTextAndThePortDecide)
{
    // "X" is the label that tlsArt puts in front of its error messages.
    EXPECT_EQ(net::tlsArt(GetParam().text, GetParam().port, GetParam().implizitPort, QStringLiteral("X")),
              GetParam().erwartet);
}

// An empty text or "Auto" is decided by the port: equal to implizitPort gives Implizit, otherwise
// Explizit. A named mode wins over the port, e.g. SSL on 587 or starttls on 465. Texts are
// trimmed, matched in any case, and inner spaces are collapsed ("AUTH  TLS").
INSTANTIATE_TEST_SUITE_P(
    Faelle, TransportTyp,
    ::testing::Values(
        // Empty never means "unencrypted": the upgrade is required, or TLS from the start.
        TypFall{"LeerSmtp587", QString(), 587, 465, Tls::Explizit},
        TypFall{"LeerSmtp465", QString(), 465, 465, Tls::Implizit},
        TypFall{"LeerFtp21", QStringLiteral("  "), 21, 990, Tls::Explizit},
        TypFall{"LeerFtp990", QString(), 990, 990, Tls::Implizit},
        TypFall{"AutoFtp990", QStringLiteral("Auto"), 990, 990, Tls::Implizit},
        TypFall{"SslAufJedemPort", QStringLiteral("SSL"), 587, 465, Tls::Implizit},
        TypFall{"Ftps", QStringLiteral("ftps"), 21, 990, Tls::Implizit},
        TypFall{"StarttlsAuf465", QStringLiteral(" starttls "), 465, 465, Tls::Explizit},
        TypFall{"AuthTls", QStringLiteral("AUTH  TLS"), 21, 990, Tls::Explizit},
        TypFall{"Keine", QStringLiteral("keine"), 25, 465, Tls::Keine},
        TypFall{"KeineAuf465", QStringLiteral("Keine"), 465, 465, Tls::Keine},
        TypFall{"Unverschluesselt", QStringLiteral("unverschlüsselt"), 21, 990, Tls::Keine}),
    [](const ::testing::TestParamInfo<TypFall> &i) { return std::string(i.param.name); });

TEST(TransportTyp, AnUnknownTextIsRefusedNotSentInClear)
{
    for (const QString &text : {QStringLiteral("SSLv2"), QStringLiteral("kein"), QStringLiteral("tls1.0")}) {
        // The message must start with the label, then the quoted text.
        const QString meldung = fehlerVon([&]() { net::tlsArt(text, 25, 465, QStringLiteral("SMTP Transporttyp")); });
        EXPECT_TRUE(meldung.startsWith(QStringLiteral("SMTP Transporttyp: \"") + text + QStringLiteral("\" ist unbekannt")))
            << meldung.toStdString();
        // An unknown text is never treated as a request for no encryption.
        EXPECT_FALSE(net::istUnverschluesselt(text));
    }
    EXPECT_TRUE(net::istUnverschluesselt(QStringLiteral(" KEINE ")));
    // Empty text is not a request for no encryption.
    EXPECT_FALSE(net::istUnverschluesselt(QString()));
}

// --- the CA file -------------------------------------------------------------------------

class CaDatei : public ::testing::Test
{
protected:
    // Writes a file with one certificate header line so that it exists, and returns its path.
    QString datei(const QString &name)
    {
        const QString pfad = m_dir.filePath(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\n");
        return pfad;
    }
    QTemporaryDir m_dir;
};

// caVariable applies to Mail, Ftp and Http and wins over smtpCaVariable. smtpCaVariable alone
// serves Mail only, and with neither set the result is empty.
TEST_F(CaDatei, OneVariableForEveryTransportTheOlderOneForMailOnly)
{
    const QString gemeinsam = datei(QStringLiteral("firma.pem"));
    const QString alt = datei(QStringLiteral("smtp.pem"));
    {
        Umgebung a(CurlHandle::caVariable, gemeinsam.toLocal8Bit());
        Umgebung b(CurlHandle::smtpCaVariable, alt.toLocal8Bit());
        for (CurlHandle::Art art : {CurlHandle::Art::Mail, CurlHandle::Art::Ftp, CurlHandle::Art::Http})
            EXPECT_EQ(CurlHandle::caDatei(art), gemeinsam);
    }
    {
        Umgebung a(CurlHandle::caVariable, {});
        Umgebung b(CurlHandle::smtpCaVariable, alt.toLocal8Bit());
        EXPECT_EQ(CurlHandle::caDatei(CurlHandle::Art::Mail), alt);
        EXPECT_EQ(CurlHandle::caDatei(CurlHandle::Art::Ftp), QString());
        EXPECT_EQ(CurlHandle::caDatei(CurlHandle::Art::Http), QString());
    }
    Umgebung a(CurlHandle::caVariable, {});
    Umgebung b(CurlHandle::smtpCaVariable, {});
    EXPECT_EQ(CurlHandle::caDatei(CurlHandle::Art::Mail), QString());
}

// A file that is named but missing would otherwise surface as "certificate not trusted".
TEST_F(CaDatei, ANamedFileThatIsMissingIsSaidSo)
{
    // This path in the temporary folder is never created.
    const QString fehlt = m_dir.filePath(QStringLiteral("fehlt.pem"));
    Umgebung a(CurlHandle::caVariable, fehlt.toLocal8Bit());
    for (CurlHandle::Art art : {CurlHandle::Art::Mail, CurlHandle::Art::Ftp, CurlHandle::Art::Http}) {
        // Constructing the handle is enough to raise the error.
        const QString meldung = fehlerVon([&]() { CurlHandle handle(art); });
        EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die Zertifikatsdatei ") + fehlt)) << meldung.toStdString();
        // The message also names the variable to change.
        EXPECT_TRUE(meldung.contains(QStringLiteral("FAKTURO_CA_FILE"))) << meldung.toStdString();
    }
}

// --- messages ----------------------------------------------------------------------------

class Meldung : public ::testing::TestWithParam<CURLcode>
{
};

// The library's text never stands alone: a German sentence with the server and what to do
// comes first, the library's text follows in brackets.
TEST_P(Meldung, GermanSentenceFirstLibraryTextInBrackets)
{
    // The library's own text for this code.
    const QString bibliothek = QString::fromUtf8(curl_easy_strerror(GetParam()));
    const QString m = CurlHandle::meldung(GetParam(), bibliothek, QStringLiteral("mail.example.ch:587"));
    EXPECT_TRUE(m.contains(QStringLiteral("mail.example.ch:587"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Bitte "))) << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral(" (") + bibliothek + QLatin1Char(')'))) << m.toStdString();
    EXPECT_FALSE(m.startsWith(bibliothek)) << m.toStdString();
    // An empty library text adds no empty brackets.
    EXPECT_FALSE(CurlHandle::meldung(GetParam(), QString(), QStringLiteral("x")).contains(QStringLiteral("()")));
}

// Codes cover name lookup, connection, timeout, TLS, login, remote access, file, transfer and
// protocol failures.
INSTANTIATE_TEST_SUITE_P(Codes, Meldung,
                         ::testing::Values(CURLE_COULDNT_RESOLVE_HOST, CURLE_COULDNT_CONNECT, CURLE_OPERATION_TIMEDOUT,
                                           CURLE_USE_SSL_FAILED, CURLE_PEER_FAILED_VERIFICATION,
                                           CURLE_SSL_CONNECT_ERROR, CURLE_LOGIN_DENIED, CURLE_REMOTE_ACCESS_DENIED,
                                           CURLE_REMOTE_FILE_NOT_FOUND, CURLE_UPLOAD_FAILED, CURLE_RECV_ERROR,
                                           CURLE_WRITE_ERROR, CURLE_UNSUPPORTED_PROTOCOL, CURLE_BAD_CONTENT_ENCODING));

} // namespace
