/*
 * Maps the free-text transport field of a mail or FTP setting to a Tls mode. It matches the
 * normalised text against three fixed word lists, tried in the order implicit, explicit, none. An
 * empty or automatic field picks the mode by port.
 */
#include "net/transportTyp.h"

#include "core/appError.h"

#include <QStringList>

namespace net {

namespace {

const QStringList implizit = {QStringLiteral("ssl"),   QStringLiteral("ssl/tls"), QStringLiteral("tls"),
                              QStringLiteral("smtps"), QStringLiteral("ftps"),    QStringLiteral("implizit")};
const QStringList explizit = {QStringLiteral("starttls"), QStringLiteral("auth tls"), QStringLiteral("explizit"),
                              QStringLiteral("ftpes")};
const QStringList keine = {QStringLiteral("keine"), QStringLiteral("unverschlüsselt"), QStringLiteral("plain"),
                           QStringLiteral("none")};

QString normiert(const QString &text)
{
    // simplified trims the text and collapses inner runs of blanks, so "Auth  TLS " becomes "auth
    // tls" after toLower.
    return text.simplified().toLower();
}

} // namespace

Tls tlsArt(const QString &text, int port, int implizitPort, const QString &feld)
{
    const QString t = normiert(text);
    if (t.isEmpty() || t == QLatin1String("auto") || t == QLatin1String("automatisch"))
        return port == implizitPort ? Tls::Implizit : Tls::Explizit;
    if (implizit.contains(t))
        return Tls::Implizit;
    if (explizit.contains(t))
        return Tls::Explizit;
    if (keine.contains(t))
        return Tls::Keine;
    throw AppError(feld + QStringLiteral(": \"") + text.trimmed() +
                   QStringLiteral("\" ist unbekannt; möglich sind SSL, STARTTLS, keine oder leer (verschlüsselt, "
                                  "empfohlen). Bitte korrigieren Sie das Feld im Mandanten."));
}

bool istUnverschluesselt(const QString &text)
{
    return keine.contains(normiert(text));
}

} // namespace net
