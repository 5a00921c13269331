#pragma once

#include "net/transportTyp.h"

#include <QString>

#include <curl/curl.h>

namespace net {

// One libcurl easy handle, set up alike for mail, FTP and HTTP: libcurl initialised once
// per process (safe from any thread), no signals, the server's certificate and host name
// verified against the system's authorities and the PEM file named by FAKTURO_CA_FILE,
// and the common time-outs. The handle is closed when the object dies.
class CurlHandle
{
public:
    enum class Art { Mail, Ftp, Http };

    // Seconds: to build a connection; without a byte moving (or, for mail and FTP, without
    // an answer to a command); for a whole mail or HTTP request. FTP transfers have no
    // overall cap: a large backup may take long while it moves.
    static constexpr long verbindungsAufbau = 15;
    static constexpr long stillstand = 30;
    static constexpr long mailGesamt = 120;
    static constexpr long httpGesamt = 60;

    static constexpr const char *caVariable = "FAKTURO_CA_FILE";
    // Read for mail when caVariable is not set, as before it existed.
    static constexpr const char *smtpCaVariable = "FAKTURO_SMTP_CA_FILE";

    // AppError when libcurl cannot start or a named CA file cannot be read.
    explicit CurlHandle(Art art);
    ~CurlHandle();
    CurlHandle(const CurlHandle &) = delete;
    CurlHandle &operator=(const CurlHandle &) = delete;

    CURL *get() const { return m_curl; }
    // Implizit and Explizit require TLS (CURLUSESSL_ALL): a server that does not offer
    // it is left before the login. Keine sends everything in clear.
    void verschluesselung(Tls tls);
    CURLcode perform();
    // libcurl's own text for the last failure of this handle.
    QString bibliothekText(CURLcode code) const;
    QString meldung(CURLcode code, const QString &server) const;

    static void globalInit();
    // The PEM file trusted besides the system's authorities; empty when none is named.
    // A named file that cannot be read raises AppError naming the variable.
    static QString caDatei(Art art);
    // What failed and what to do, in German, with libcurl's text in brackets after it.
    // server names the peer ("host" or "host:port").
    static QString meldung(CURLcode code, const QString &bibliothekText, const QString &server);

private:
    CURL *m_curl = nullptr;
    char m_fehler[CURL_ERROR_SIZE] = {};
};

} // namespace net
