#include "initload/initQuelle.h"

#include "backup/curlTls.h"
#include "core/appError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

const QString InitQuelle::intern = QStringLiteral("intern:/");

namespace {

// No initial data file comes near this; a larger answer is not one of them.
constexpr qint64 maxBytes = 64LL * 1024 * 1024;

QMutex internMutex;
QString internDir = QStringLiteral(":/initdata");

QString nichtGefunden(const QString &adresse)
{
    return QStringLiteral("Initial Datei nicht gefunden: ") + adresse;
}

bool istIntern(const QString &basis)
{
    return basis.startsWith(InitQuelle::intern);
}

size_t sammle(char *data, size_t size, size_t count, void *target)
{
    auto *body = static_cast<QByteArray *>(target);
    const size_t n = size * count;
    if (body->size() + static_cast<qint64>(n) > maxBytes)
        return 0;
    body->append(data, static_cast<qsizetype>(n));
    return n;
}

QByteArray holeIntern(const QString &basis, const QString &datei)
{
    const QString root = InitQuelle::internVerzeichnis();
    const QString rel = QDir::cleanPath(basis.mid(InitQuelle::intern.size()) + datei);
    const QString adresse = basis + datei;
    // A path climbing out of the set is no file of it.
    if (rel.startsWith(QLatin1String("..")) || rel.startsWith(QLatin1Char('/')))
        throw AppError(nichtGefunden(adresse));
    const QString path = root + QLatin1Char('/') + rel;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw AppError(nichtGefunden(adresse));
    return file.readAll();
}

QByteArray charsetOf(const char *contentType)
{
    if (!contentType)
        return {};
    for (QByteArray part : QByteArray(contentType).split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset="))
            return part.mid(8).replace('"', "").trimmed();
    }
    return {};
}

QByteArray holeHttp(const QString &basis, const QString &datei, QByteArray *charset)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    const QUrl baseUrl(basis, QUrl::TolerantMode);
    const QString host = baseUrl.host();
    QByteArray url = baseUrl.toEncoded();
    const QStringList segments = datei.split(QLatin1Char('/'));
    for (int i = 0; i < segments.size(); ++i)
        url += (i ? "/" : "") + QUrl::toPercentEncoding(segments[i]);
    const QString adresse = basis + datei;

    CURL *c = curl_easy_init();
    if (!c)
        throw AppError(QStringLiteral("HTTP kann nicht gestartet werden"));
    char error[CURL_ERROR_SIZE] = {};
    QByteArray body;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "fakturo");
    setVerifiedTls(c);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    // A server that sends nothing for 15 seconds has stalled.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 15L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, sammle);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    const char *contentType = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
    if (charset)
        *charset = charsetOf(contentType);
    curl_easy_cleanup(c);

    if (code != CURLE_OK) {
        const QString why = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(code));
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            throw AppError(QStringLiteral("Server ") + host + QStringLiteral(" nicht gefunden (") + why + QLatin1Char(')'));
        case CURLE_COULDNT_CONNECT:
            throw AppError(QStringLiteral("Server ") + host + QStringLiteral(" nicht erreichbar (") + why + QLatin1Char(')'));
        case CURLE_OPERATION_TIMEDOUT:
            throw AppError(QStringLiteral("Zeitüberschreitung bei Server ") + host + QStringLiteral(" (") + why +
                           QLatin1Char(')'));
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
            throw AppError(QStringLiteral("Zertifikat des Servers ") + host + QStringLiteral(" nicht vertrauenswürdig (") +
                           why + QLatin1Char(')'));
        case CURLE_TOO_MANY_REDIRECTS:
            throw AppError(QStringLiteral("Zu viele Weiterleitungen bei ") + adresse);
        case CURLE_WRITE_ERROR: throw AppError(QStringLiteral("Datei zu gross: ") + adresse);
        default:
            throw AppError(QStringLiteral("Abruf von ") + adresse + QStringLiteral(" fehlgeschlagen (") + why +
                           QLatin1Char(')'));
        }
    }
    if (status >= 400)
        throw AppError(nichtGefunden(adresse));
    return body;
}

} // namespace

QString InitQuelle::internVerzeichnis()
{
    QMutexLocker lock(&internMutex);
    return internDir;
}

void InitQuelle::setInternVerzeichnis(const QString &dir)
{
    QMutexLocker lock(&internMutex);
    internDir = dir;
}

QString InitQuelle::normiereBasis(const QString &eingabe)
{
    QString basis = eingabe.trimmed();
    if (basis.isEmpty() || basis == QLatin1String("intern:") || basis == intern)
        return intern;
    const QUrl url(basis, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        throw AppError(QStringLiteral("Die Adresse muss mit http:// oder https:// und einem Servernamen beginnen: ") +
                       basis);
    if (!basis.endsWith(QLatin1Char('/')))
        basis += QLatin1Char('/');
    return basis;
}

QString InitQuelle::mitFirmenCode(const QString &basis, const QString &firmenCode)
{
    const QString code = firmenCode.trimmed();
    if (code.isEmpty())
        return basis;
    if (code == QLatin1String(".") || code == QLatin1String("..") || code.contains(QLatin1Char('/')) ||
        code.contains(QLatin1Char('\\')))
        throw AppError(QStringLiteral("Ungültiger Firmen Code: ") + code);
    return basis + code + QLatin1Char('/');
}

QByteArray InitQuelle::holen(const QString &basis, const QString &datei, QByteArray *charset)
{
    if (charset)
        charset->clear();
    if (istIntern(basis))
        return holeIntern(basis, datei);
    return holeHttp(basis, datei, charset);
}

QString InitQuelle::holeText(const QString &basis, const QString &datei)
{
    QByteArray charset;
    QByteArray bytes = holen(basis, datei, &charset);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

QString receiveWithHTTP(const QString &url)
{
    return InitQuelle::holeText(url, QString());
}
