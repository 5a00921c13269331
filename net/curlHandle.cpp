/*
 * Builds one configured libcurl easy handle per transfer and turns its failure codes into German
 * messages for the user. The constructor first asks curlLaden whether the library could be loaded.
 * It then runs the process-wide init and resolves the CA file from the environment. Only after
 * that does it create the handle and set the shared security and time-out options, followed by the
 * per-kind protocol limits. perform clears the error buffer before each transfer, so
 * bibliothekText reports only that transfer's text. meldung joins a code-specific sentence with
 * that text.
 */
#include "net/curlHandle.h"

#include "core/appError.h"
#include "net/curlLaden.h"

#include <QFileInfo>

#include <mutex>

namespace net {

void CurlHandle::globalInit()
{
    static std::once_flag once;
    // Concurrent first callers all wait on a single curl_global_init, and every later call returns
    // at once.
    std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString CurlHandle::caDatei(Art art)
{
    QString variable = QString::fromLatin1(caVariable);
    QString datei = qEnvironmentVariable(caVariable);
    // The mail-only variable is only a fallback: when FAKTURO_CA_FILE is set, mail uses it and
    // FAKTURO_SMTP_CA_FILE is not read. variable keeps the name that was read, so the error names
    // the right one.
    if (datei.isEmpty() && art == Art::Mail) {
        variable = QString::fromLatin1(smtpCaVariable);
        datei = qEnvironmentVariable(smtpCaVariable);
    }
    if (datei.isEmpty())
        return {};
    const QFileInfo info(datei);
    // A named path that is no regular file or cannot be read stops the setup with AppError instead
    // of going on with the system authorities alone.
    if (!info.isFile() || !info.isReadable())
        throw AppError(QStringLiteral("Die Zertifikatsdatei ") + datei + QStringLiteral(" (Umgebungsvariable ") +
                       variable +
                       QStringLiteral(") fehlt oder ist nicht lesbar. Bitte korrigieren Sie den Pfad oder "
                                      "entfernen Sie die Variable."));
    return datei;
}

CurlHandle::CurlHandle(Art art)
{
    // curlLadeFehler triggers the lazy dlopen. Without this check, every wrapper would just answer
    // CURLE_FAILED_INIT or null, so the load error is reported here first and by name.
    const QString ladeFehler = curlLadeFehler();
    if (!ladeFehler.isEmpty())
        throw AppError(QStringLiteral("Die Netzwerkbibliothek libcurl konnte nicht geladen werden. Bitte installieren "
                                      "Sie das Paket libcurl4. (")
                       + ladeFehler + QLatin1Char(')'));
    globalInit();
    // Resolved before curl_easy_init, so an AppError from caDatei leaves no handle behind; ca must
    // stay alive until the CAINFO setopt below reads it.
    const QByteArray ca = caDatei(art).toLocal8Bit();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw AppError(QStringLiteral("Die Netzwerkverbindung konnte nicht vorbereitet werden. Bitte starten Sie "
                                      "das Programm neu."));
    CURL *c = m_curl;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_fehler);
    // libcurl raises no signals for its time-outs, so a transfer may run on a thread other than
    // the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Replaces the bundle file only; the system's certificate directory stays trusted.
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, verbindungsAufbau);
    // Together with LOW_SPEED_TIME: a transfer that averages under 1 byte per second for
    // stillstand (30) seconds ends with CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stillstand);
    switch (art) {
    case Art::Mail:
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stillstand);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, mailGesamt);
        // Only these schemes are accepted, so an address in any other scheme fails with
        // CURLE_UNSUPPORTED_PROTOCOL before any connection is made.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        break;
    case Art::Ftp:
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stillstand);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
        break;
    case Art::Http:
        curl_easy_setopt(c, CURLOPT_TIMEOUT, httpGesamt);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        break;
    }
    // Every redirect is checked by the caller, never followed blindly.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Mail and FTP are encrypted unless the caller says otherwise.
    if (art != Art::Http)
        verschluesselung(Tls::Explizit);
}

CurlHandle::~CurlHandle()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

void CurlHandle::verschluesselung(Tls tls)
{
    // Implizit and Explizit both map to CURLUSESSL_ALL, so this call does not tell them apart.
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL, static_cast<long>(tls == Tls::Keine ? CURLUSESSL_NONE : CURLUSESSL_ALL));
}

CURLcode CurlHandle::perform()
{
    // libcurl writes to the buffer only on failure, so without this the text of an earlier failed
    // perform would be reported for a later one.
    m_fehler[0] = 0;
    return curl_easy_perform(m_curl);
}

QString CurlHandle::bibliothekText(CURLcode code) const
{
    const QString text = QString::fromUtf8(m_fehler).trimmed();
    // Falls back to libcurl's generic text for the code when the transfer left no detail in the
    // buffer.
    return text.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : text;
}

QString CurlHandle::meldung(CURLcode code, const QString &server) const
{
    return meldung(code, bibliothekText(code), server);
}

QString CurlHandle::meldung(CURLcode code, const QString &bibliothekText, const QString &server)
{
    QString text;
    // Codes are grouped by what the user can do about them; any code not listed gets the generic
    // retry sentence.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        text = QStringLiteral("Server %1 nicht gefunden. Bitte prüfen Sie den Servernamen und die "
                              "Internetverbindung.");
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Server %1 nicht erreichbar. Bitte prüfen Sie Servername, Port und "
                              "Internetverbindung.");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        text = QStringLiteral("Zeitüberschreitung bei Server %1: keine Antwort. Bitte versuchen Sie es später "
                              "noch einmal.");
        break;
    case CURLE_USE_SSL_FAILED:
        text = QStringLiteral("Server %1 bietet keine verschlüsselte Verbindung an; Benutzername und Passwort "
                              "wurden nicht gesendet. Bitte prüfen Sie Port und Transporttyp oder fragen Sie Ihren "
                              "Anbieter nach dem verschlüsselten Zugang.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        text = QStringLiteral("Zertifikat des Servers %1 nicht vertrauenswürdig: die Verbindung wurde abgebrochen. "
                              "Bitte prüfen Sie den Servernamen; ein eigenes Zertifikat Ihrer Firma nennt die "
                              "Umgebungsvariable FAKTURO_CA_FILE.");
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        text = QStringLiteral("Verschlüsselte Verbindung zu %1 nicht möglich. Bitte prüfen Sie Port und "
                              "Transporttyp (SSL gehört zu Port 465 bzw. 990, sonst das Feld leer lassen).");
        break;
    case CURLE_LOGIN_DENIED:
        text = QStringLiteral("Anmeldung abgelehnt: Benutzername oder Passwort passen für %1 nicht. Bitte prüfen "
                              "Sie beide.");
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        text = QStringLiteral("Zugriff auf %1 verweigert. Bitte prüfen Sie Benutzername, Passwort und "
                              "Verzeichnis.");
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        text = QStringLiteral("Datei auf Server %1 nicht vorhanden. Bitte prüfen Sie Verzeichnis und Dateiname.");
        break;
    case CURLE_UPLOAD_FAILED:
        text = QStringLiteral("Server %1 hat die Datei nicht angenommen. Bitte prüfen Sie Speicherplatz und "
                              "Schreibrechte auf dem Server.");
        break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        text = QStringLiteral("Verbindung zu %1 unterbrochen. Bitte versuchen Sie es noch einmal.");
        break;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
        text = QStringLiteral("Übertragung mit %1 abgebrochen: die Daten konnten hier nicht gelesen oder "
                              "geschrieben werden. Bitte prüfen Sie den freien Speicherplatz.");
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        text = QStringLiteral("Adresse %1 wird nicht unterstützt. Bitte geben Sie eine Adresse mit https:// "
                              "oder http:// an.");
        break;
    default:
        text = QStringLiteral("Übertragung mit %1 fehlgeschlagen. Bitte versuchen Sie es später noch einmal.");
        break;
    }
    // Every sentence carries exactly one %1, e.g. CURLE_COULDNT_CONNECT with "host:587" reads
    // "Server host:587 nicht erreichbar. …".
    text = text.arg(server);
    // libcurl's text is trimmed and appended in brackets, and left off when it is blank.
    if (!bibliothekText.trimmed().isEmpty())
        text += QStringLiteral(" (") + bibliothekText.trimmed() + QLatin1Char(')');
    return text;
}

} // namespace net
