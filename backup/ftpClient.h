#pragma once

#include <QString>

#include <memory>

namespace net {
class CurlHandle;
}

// Where a backup set lives on an FTP server: the company record's FTP fields. The host
// may carry a port ("host:2121"); without one the port follows the transport (990 for
// implicit TLS, else 21).
struct FtpAccount
{
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString directory;
    // The "FTP Transporttyp" text, read as net::tlsArt with 990 as the implicit port:
    // empty requires TLS (AUTH TLS, or implicit on port 990); only "keine" sends the login
    // and the backup unencrypted.
    QString transport;

    static FtpAccount fromMandant(const QString &host, const QString &user, const QString &password,
                                  const QString &directory, const QString &transport = QString());
};

// The directory with a "/" appended when it does not end with one; empty stays empty.
QString checkSlash(const QString &directory);

// One FTP session over libcurl (net::CurlHandle: verified TLS, one CA variable, the
// common time-outs): passive, binary, encrypted as the account's transport says; a
// server that does not offer the TLS asked for is left before USER/PASS. The connection
// is closed when the object dies, on every path. Messages never contain the password.
class FtpClient
{
public:
    // AppError for an unknown transport text.
    explicit FtpClient(const FtpAccount &account);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Logs in and changes into the directory. Errors: "Connect zum Server fehlgeschlagen "
    // + host + what failed and what to do, "Directory '<dir>' nicht gefunden".
    void connect();
    // Transfers one file of the directory; an error carries the reason only, the
    // caller says which file.
    void put(const QString &name, const QString &localFile);
    void get(const QString &name, const QString &localFile);
    // As get, but a file the server does not have gives false instead of an error.
    bool tryGet(const QString &name, const QString &localFile);
    void disconnect();

private:
    void transfer(const QString &name, const QString &localFile, bool upload);
    int perform();

    FtpAccount m_account;
    QByteArray m_baseUrl;
    std::unique_ptr<net::CurlHandle> m_curl;
    int m_lastCode = 0;
};
