/*
 * Wraps one libcurl handle for FTP or FTPS transfers inside a single server directory.
 * FtpAccount::fromMandant tidies the settings as the user typed them, and the constructor turns
 * them into a base URL and sets the login once. connect probes that directory, and put, get and
 * tryGet reuse the same handle: each sets the URL and callbacks before perform and resets them
 * after it. After disconnect, a failed connect or destruction, every call that needs the handle
 * throws "FTP-Verbindung ist geschlossen".
 */
#include "backup/ftpClient.h"

#include "core/appError.h"
#include "net/curlHandle.h"

#include <QFile>
#include <QUrl>

namespace {

// Upload read callback: a QFile read error returns CURL_READFUNC_ABORT, so the transfer fails
// instead of sending a short file, and 0 at end of file ends the upload.
size_t readToCurl(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// Returning 0, which is fewer bytes than libcurl handed over, makes libcurl abort the download
// with a write error.
size_t writeFromCurl(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->write(buffer, static_cast<qint64>(size * count));
    return n < 0 ? 0 : static_cast<size_t>(n);
}

// Reports every byte as taken, so a probe's or listing's body is dropped without failing the
// transfer.
size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

FtpAccount FtpAccount::fromMandant(const QString &host, const QString &user, const QString &password,
                                   const QString &directory, const QString &transport)
{
    FtpAccount a;
    a.host = host.trimmed();
    // A port is split off only when there is exactly one colon and it is not the first character.
    // "server:2121" gives host "server" and port 2121. An IPv6 address has several colons and
    // stays whole, and a port outside 1..65535 or one that is not a number leaves the host
    // unchanged.
    const int colon = a.host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && a.host.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const int port = a.host.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            a.port = port;
            a.host.truncate(colon);
        }
    }
    a.user = user;
    a.password = password;
    a.directory = directory.trimmed();
    a.transport = transport;
    return a;
}

// An empty directory stays empty and means the login directory; any other directory gets one
// trailing slash so file names can be appended.
QString checkSlash(const QString &directory)
{
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')))
        return directory;
    return directory + QLatin1Char('/');
}

FtpClient::FtpClient(const FtpAccount &account) : m_account(account)
{
    const net::Tls tls = net::tlsArt(m_account.transport, m_account.port, 990, QStringLiteral("FTP Transporttyp"));
    // With no port given, 990 is used for implicit TLS and 21 otherwise.
    if (m_account.port <= 0)
        m_account.port = tls == net::Tls::Implizit ? 990 : 21;
    m_account.directory = checkSlash(m_account.directory);

    // "/backup/x" becomes "/%2Fbackup/x/" and "backup" becomes "/backup/", which is relative to
    // the login directory. Each part is percent-encoded, so spaces or '#' survive.
    QByteArray path = "/";
    QString dir = m_account.directory;
    if (dir.startsWith(QLatin1Char('/'))) {
        // An absolute directory: curl takes "%2F" as the root.
        path += "%2F";
        dir = dir.mid(1);
    }
    for (const QString &part : dir.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(part) + '/';
    // The host keeps . - : [ ] unencoded, so names and bracketed addresses keep their form.
    m_baseUrl = (tls == net::Tls::Implizit ? "ftps://" : "ftp://") + QUrl::toPercentEncoding(m_account.host, ".-:[]") +
                ':' + QByteArray::number(m_account.port) + path;

    m_curl = std::make_unique<net::CurlHandle>(net::CurlHandle::Art::Ftp);
    CURL *c = m_curl->get();
    m_curl->verschluesselung(tls);
    // libcurl copies option strings, so the temporary UTF-8 buffers may die after the statement.
    curl_easy_setopt(c, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    // A wrong directory then fails, and connect reports it, rather than being created.
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
}

FtpClient::~FtpClient()
{
    disconnect();
}

void FtpClient::disconnect()
{
    m_curl.reset();
}

int FtpClient::perform()
{
    if (!m_curl)
        throw AppError(QStringLiteral("FTP-Verbindung ist geschlossen"));
    return m_curl->perform();
}

void FtpClient::connect()
{
    if (!m_curl)
        throw AppError(QStringLiteral("FTP-Verbindung ist geschlossen"));
    CURL *c = m_curl->get();
    curl_easy_setopt(c, CURLOPT_URL, m_baseUrl.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    // NOBODY on the directory URL checks login and the change into the directory without
    // transferring anything. A failed directory change comes back as CURLE_REMOTE_ACCESS_DENIED.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode code = CURLcode(perform());
    if (code == CURLE_OK)
        return;
    const QString why = m_curl->meldung(code, m_account.host);
    if (code == CURLE_REMOTE_ACCESS_DENIED) {
        disconnect();
        throw AppError(QStringLiteral("Directory '") + m_account.directory +
                       QStringLiteral("' nicht gefunden. Bitte prüfen Sie das Feld „FTP Directory“ im Mandanten."));
    }
    disconnect();
    throw AppError(QStringLiteral("Connect zum Server fehlgeschlagen ") + m_account.host + QStringLiteral(": ") + why);
}

void FtpClient::transfer(const QString &name, const QString &localFile, bool upload)
{
    // A download truncates the local file before anything is fetched.
    QFile file(localFile);
    if (!file.open(upload ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(file.errorString());
    if (!m_curl)
        throw AppError(QStringLiteral("FTP-Verbindung ist geschlossen"));
    CURL *c = m_curl->get();
    const QByteArray url = m_baseUrl + QUrl::toPercentEncoding(name);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, upload ? 1L : 0L);
    if (upload) {
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readToCurl);
        curl_easy_setopt(c, CURLOPT_READDATA, &file);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    } else {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeFromCurl);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &file);
    }
    const CURLcode code = CURLcode(perform());
    // Kept so tryGet can tell a missing remote file from other failures.
    m_lastCode = code;
    // The file goes out of scope: the handle must not keep pointing at it.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    if (code != CURLE_OK)
        throw AppError(m_curl->meldung(code, m_account.host));
    // Flushes buffered bytes to disk, so a full disk is reported here and not lost.
    if (!upload && !file.flush())
        throw AppError(file.errorString());
}

void FtpClient::put(const QString &name, const QString &localFile)
{
    transfer(name, localFile, true);
}

void FtpClient::get(const QString &name, const QString &localFile)
{
    transfer(name, localFile, false);
}

// Returns false only for "remote file not found" and rethrows every other error. Even then the
// local file exists, empty.
bool FtpClient::tryGet(const QString &name, const QString &localFile)
{
    try {
        get(name, localFile);
        return true;
    } catch (const AppError &) {
        if (m_lastCode == CURLE_REMOTE_FILE_NOT_FOUND)
            return false;
        throw;
    }
}
