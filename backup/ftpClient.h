#pragma once

#include <QString>

// Where a backup set lives on an FTP server: the company record's FTP fields. The host
// may carry a port ("host:2121").
struct FtpAccount
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString directory;

    static FtpAccount fromMandant(const QString &host, const QString &user, const QString &password,
                                  const QString &directory);
};

// The directory with a "/" appended when it does not end with one; empty stays empty.
QString checkSlash(const QString &directory);

// One FTP session over libcurl: passive, binary, explicit TLS (AUTH TLS) whenever the
// server offers it, with the certificate verified against the system's authorities or
// the file named by the environment variable FAKTURO_CA_FILE. Time-outs keep a silent
// server from hanging the program. The connection is closed when the object dies, on
// every path. Messages never contain the password.
class FtpClient
{
public:
    explicit FtpClient(const FtpAccount &account);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Logs in and changes into the directory. Errors: "Connect zum Server fehlgeschlagen "
    // + host (with the reason), "Directory '<dir>' nicht gefunden".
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
    QString reason(int code) const;
    int perform();

    FtpAccount m_account;
    QByteArray m_baseUrl;
    void *m_curl = nullptr;
    char m_error[256] = {};
    int m_lastCode = 0;
};
