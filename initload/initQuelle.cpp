/*
 * Fetches the bytes of initial data files from a bundled resource directory or over HTTP(S) with
 * curl, and checks the base addresses they come from. holen picks the source by the "intern:/"
 * prefix; holeText decodes on top of it by byte-order mark, then the server's charset, then UTF-8.
 * The HTTP path follows redirects itself, checking each target's scheme and capping body size and
 * redirect count. The bundled directory is shared state behind a mutex, so worker threads can read
 * it while a test sets it.
 */
#include "initload/initQuelle.h"

#include "core/appError.h"
#include "net/curlHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QUrl>

const QString InitQuelle::intern = QStringLiteral("intern:/");

namespace {

// No initial data file comes near this; a larger answer is not one of them.
constexpr qint64 maxBytes = 64LL * 1024 * 1024;

// Guards internDir, which fetches on worker threads read.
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

// curl write callback: returning 0 instead of n makes curl stop with CURLE_WRITE_ERROR, reported
// by holeHttp as a file too large; e.g. 60 MiB received plus a 5 MiB chunk passes the 64 MiB cap.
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
    // The path below the set with "." and ".." resolved; e.g. base "intern:/Deutsch/" with
    // "../x.txt" gives "x.txt", while "../../x.txt" gives "../x.txt" and is refused.
    const QString rel = QDir::cleanPath(basis.mid(InitQuelle::intern.size()) + datei);
    const QString adresse = basis + datei;
    // A path climbing out of the set is no file of it.
    if (rel.startsWith(QLatin1String("..")) || rel.startsWith(QLatin1Char('/')))
        throw AppError(nichtGefunden(adresse));
    const QString path = root + QLatin1Char('/') + rel;
    QFile file(path);
    // A directory or an unreadable file gives the same message as a missing one.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw AppError(nichtGefunden(adresse));
    return file.readAll();
}

// Takes the charset parameter of a Content-Type header, e.g. "text/plain; charset=\"ISO-8859-1\""
// gives ISO-8859-1; empty when the header is null or has none.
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

// Redirects are followed by hand so that each target is checked first: an https address
// never continues over http (the data would travel readable and changeable), and only
// web addresses are followed.
constexpr int maxWeiterleitungen = 5;

QByteArray holeHttp(const QString &basis, const QString &datei, QByteArray *charset)
{
    const QUrl baseUrl(basis, QUrl::TolerantMode);
    QByteArray url = baseUrl.toEncoded();
    const QStringList segments = datei.split(QLatin1Char('/'));
    // Each segment is encoded on its own, so "/" stays a separator while blanks and accents are
    // encoded; e.g. "Français/kunden.txt" becomes "Fran%C3%A7ais/kunden.txt".
    for (int i = 0; i < segments.size(); ++i)
        url += (i ? "/" : "") + QUrl::toPercentEncoding(segments[i]);
    const QString adresse = basis + datei;

    net::CurlHandle handle(net::CurlHandle::Art::Http);
    CURL *c = handle.get();
    QByteArray body;
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // The empty string lets curl offer every compression it supports and decode the answer.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "fakturo");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, sammle);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);

    // Once any hop is https the chain counts as encrypted, and no later hop may drop to http.
    bool verschluesselt = baseUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QString host = baseUrl.host();
    long status = 0;
    for (int weiter = 0;; ++weiter) {
        // Each hop starts with an empty body, so only the final answer is kept.
        body.clear();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        const CURLcode code = handle.perform();
        if (code != CURLE_OK) {
            if (code == CURLE_WRITE_ERROR)
                throw AppError(QStringLiteral("Datei zu gross: ") + adresse +
                               QStringLiteral(". Bitte prüfen Sie die Adresse der Initialdaten."));
            throw AppError(handle.meldung(code, host));
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        const char *ziel = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &ziel);
        // A status outside 3xx, or a 3xx without a target, makes this response the final one.
        if (status < 300 || status >= 400 || !ziel || !*ziel)
            break;
        const QUrl next(QString::fromUtf8(ziel), QUrl::TolerantMode);
        const QString scheme = next.scheme().toLower();
        if (verschluesselt && scheme == QLatin1String("http"))
            throw AppError(QStringLiteral("Der Server ") + host + QStringLiteral(" leitet ") + adresse +
                           QStringLiteral(" auf die unverschlüsselte Adresse ") + next.toDisplayString() +
                           QStringLiteral(" um. Sie wird nicht geladen, weil die Daten unterwegs gelesen und "
                                          "verändert werden könnten. Bitte geben Sie eine https-Adresse an, die "
                                          "die Daten direkt liefert."));
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            throw AppError(QStringLiteral("Der Server ") + host + QStringLiteral(" leitet ") + adresse +
                           QStringLiteral(" auf ") + next.toDisplayString() +
                           QStringLiteral(" um, das ist keine Web-Adresse. Sie wird nicht geladen; bitte prüfen Sie "
                                          "die Adresse der Initialdaten."));
        // weiter counts the redirects already followed, so five are followed and a sixth is
        // refused.
        if (weiter >= maxWeiterleitungen)
            throw AppError(QStringLiteral("Zu viele Weiterleitungen bei ") + adresse +
                           QStringLiteral(". Bitte prüfen Sie die Adresse der Initialdaten."));
        verschluesselt = verschluesselt || scheme == QLatin1String("https");
        host = next.host();
        // The target curl reports is already absolute and is used as it is.
        url = QByteArray(ziel);
    }
    const char *contentType = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
    if (charset)
        *charset = charsetOf(contentType);
    // The charset is reported before this check; a 4xx or 5xx body is dropped for the not-found
    // message.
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
    // "intern:" without the slash also means the bundled set.
    if (basis.isEmpty() || basis == QLatin1String("intern:") || basis == intern)
        return intern;
    const QUrl url(basis, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Queries and fragments are refused because file names are appended to the base.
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
    // Only one plain directory name passes; e.g. "firma1" gives basis + "firma1/".
    if (code == QLatin1String(".") || code == QLatin1String("..") || code.contains(QLatin1Char('/')) ||
        code.contains(QLatin1Char('\\')))
        throw AppError(QStringLiteral("Ungültiger Firmen Code: ") + code);
    return basis + code + QLatin1Char('/');
}

QByteArray InitQuelle::holen(const QString &basis, const QString &datei, QByteArray *charset)
{
    // Cleared first, so a bundled fetch reports no charset.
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
    // A UTF-8 byte-order mark wins over any declared charset.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // A charset name the decoder does not know falls back to UTF-8 instead of failing.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

QString receiveWithHTTP(const QString &url)
{
    // The whole address acts as the base with an empty file name.
    return InitQuelle::holeText(url, QString());
}
