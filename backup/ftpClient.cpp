#include "backup/ftpClient.h"

#include "backup/curlTls.h"
#include "core/appError.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace {

CURL *handle(void *p)
{
    return static_cast<CURL *>(p);
}

size_t readToCurl(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

size_t writeFromCurl(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->write(buffer, static_cast<qint64>(size * count));
    return n < 0 ? 0 : static_cast<size_t>(n);
}

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

FtpAccount FtpAccount::fromMandant(const QString &host, const QString &user, const QString &password,
                                   const QString &directory)
{
    FtpAccount a;
    a.host = host.trimmed();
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
    return a;
}

QString checkSlash(const QString &directory)
{
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')))
        return directory;
    return directory + QLatin1Char('/');
}

FtpClient::FtpClient(const FtpAccount &account) : m_account(account)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    m_account.directory = checkSlash(m_account.directory);

    QByteArray path = "/";
    QString dir = m_account.directory;
    if (dir.startsWith(QLatin1Char('/'))) {
        // An absolute directory: curl takes "%2F" as the root.
        path += "%2F";
        dir = dir.mid(1);
    }
    for (const QString &part : dir.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(part) + '/';
    m_baseUrl = "ftp://" + QUrl::toPercentEncoding(m_account.host, ".-:[]") + ':' +
                QByteArray::number(m_account.port) + path;

    CURL *c = curl_easy_init();
    if (!c)
        throw AppError(QStringLiteral("FTP kann nicht gestartet werden"));
    m_curl = c;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    setVerifiedTls(c);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
    // A transfer that moves nothing for a minute has stalled.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
}

FtpClient::~FtpClient()
{
    disconnect();
}

void FtpClient::disconnect()
{
    if (m_curl) {
        curl_easy_cleanup(handle(m_curl));
        m_curl = nullptr;
    }
}

int FtpClient::perform()
{
    if (!m_curl)
        throw AppError(QStringLiteral("FTP-Verbindung ist geschlossen"));
    m_error[0] = 0;
    return curl_easy_perform(handle(m_curl));
}

QString FtpClient::reason(int code) const
{
    const QString text = m_error[0] ? QString::fromUtf8(m_error) : QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    switch (code) {
    case CURLE_LOGIN_DENIED: return QStringLiteral("Anmeldung abgelehnt (") + text + QLatin1Char(')');
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("Zeitüberschreitung (") + text + QLatin1Char(')');
    case CURLE_COULDNT_CONNECT: return QStringLiteral("Server nicht erreichbar (") + text + QLatin1Char(')');
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Zertifikat des Servers nicht vertrauenswürdig (") + text + QLatin1Char(')');
    case CURLE_REMOTE_FILE_NOT_FOUND: return QStringLiteral("Datei nicht vorhanden (") + text + QLatin1Char(')');
    default: return text;
    }
}

void FtpClient::connect()
{
    CURL *c = handle(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, m_baseUrl.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    const int code = perform();
    if (code == CURLE_OK)
        return;
    const QString why = reason(code);
    if (code == CURLE_REMOTE_ACCESS_DENIED) {
        disconnect();
        throw AppError(QStringLiteral("Directory '") + m_account.directory + QStringLiteral("' nicht gefunden"));
    }
    disconnect();
    throw AppError(QStringLiteral("Connect zum Server fehlgeschlagen ") + m_account.host + QStringLiteral(": ") + why);
}

void FtpClient::transfer(const QString &name, const QString &localFile, bool upload)
{
    QFile file(localFile);
    if (!file.open(upload ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(file.errorString());
    CURL *c = handle(m_curl);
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
    const int code = perform();
    m_lastCode = code;
    // The file goes out of scope: the handle must not keep pointing at it.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    if (code != CURLE_OK)
        throw AppError(reason(code));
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
