/*
 * Sends mail over SMTP through libcurl. SmtpVersand owns one Impl that holds the checked account,
 * the curl handle made on the first send, and what the debug callback records during a transfer:
 * the last server answer and the last known client command. senden checks the addresses and builds
 * the URL and envelope. It then either streams a hand-built base64 text body through the read
 * callback or gives libcurl a MIME tree of base64 parts. After the transfer it detaches and frees
 * the lists and MIME before any throw, then turns a failure into an AppError through Impl::fehler.
 */
#include "mail/smtpVersand.h"

#include "core/appError.h"
#include "mail/mailText.h"
#include "net/curlHandle.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cstring>
#include <memory>

namespace {

// Server answers arrive as raw bytes with trailing CR/LF; this decodes them as UTF-8 and trims
// them for use inside a message.
QString c(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

// The SMTP commands a failure can be told apart by; everything else the client sends
// (AUTH continuation lines, the mail itself) belongs to the command before it.
const char *const kBefehle[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT", "RSET", "NOOP"};

} // namespace

// State shared by senden and the two libcurl callbacks, which receive it as their user pointer
// (DEBUGDATA, READDATA); it lives from the constructor to the destructor, so it outlives every
// perform.
struct SmtpVersand::Impl
{
    MailKonto konto;
    QString anmeldeFehler;
    // Made by the first senden and kept, so later sends on the same object go over the same
    // session.
    std::unique_ptr<net::CurlHandle> curl;
    // Last non-blank line the server sent in the current transfer before QUIT; senden clears it
    // before each perform.
    QByteArray letzteAntwort;
    // Last command from kBefehle sent before QUIT; empty when the transfer failed before the
    // client sent anything.
    QByteArray letzterBefehl;
    bool beendet = false; // QUIT went out: its answer says nothing about the failure
    // Body and read position of a text-only mail, consumed by lesen; the body is cleared after
    // each send.
    QByteArray upload;
    qsizetype uploadPos = 0;

    // Sees every protocol line of the transfer because senden turns on CURLOPT_VERBOSE; it always
    // returns 0 and only records, so it never affects the transfer.
    static int debug(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        // Only the protocol lines matter; the mail itself also passes by here.
        if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
            return 0;
        const QByteArray text(data, static_cast<qsizetype>(size));
        // A chunk may carry several lines, e.g. "250-SIZE\n250 AUTH PLAIN"; the last non-blank
        // one, "250 AUTH PLAIN", wins. After QUIT nothing is taken, so the goodbye cannot replace
        // the failure answer.
        if (type == CURLINFO_HEADER_IN && !d->beendet) {
            const QList<QByteArray> lines = text.split('\n');
            for (const QByteArray &line : lines) {
                if (!line.trimmed().isEmpty())
                    d->letzteAntwort = line.trimmed();
            }
        } else if (type == CURLINFO_HEADER_OUT) {
            // The first word decides: "AUTH PLAIN …" gives "AUTH", while an AUTH continuation line
            // or a line of the mail matches no entry and leaves the previous command standing.
            const QByteArray wort = text.trimmed().split(' ').value(0).toUpper();
            // Set before the loop runs, so QUIT itself is never recorded as the last command.
            if (wort == "QUIT")
                d->beendet = true;
            for (const char *befehl : kBefehle) {
                if (wort == befehl && !d->beendet)
                    d->letzterBefehl = wort;
            }
        }
        return 0;
    }

    // Copies at most the buffer's room from the current position; returning 0 tells libcurl the
    // body is complete. For a 100-byte body and a 64-byte buffer the calls return 64, 36, then 0.
    static size_t lesen(char *buffer, size_t size, size_t count, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        const qsizetype n = qMin<qsizetype>(static_cast<qsizetype>(size * count), d->upload.size() - d->uploadPos);
        std::memcpy(buffer, d->upload.constData() + d->uploadPos, static_cast<size_t>(n));
        d->uploadPos += n;
        return static_cast<size_t>(n);
    }

    QString ziel() const { return konto.host + QLatin1Char(':') + QString::number(konto.port); }

    // The server's failure answer ("535 5.7.8 …"); empty when it gave none.
    QString fehlerAntwort() const
    {
        // Only a 4xx or 5xx answer counts; a last answer of 2xx or 3xx yields empty, and meldung
        // then falls back to the connection's own message.
        if (!letzteAntwort.isEmpty() && (letzteAntwort.startsWith('4') || letzteAntwort.startsWith('5')))
            return c(letzteAntwort);
        return QString();
    }

    // What failed and what to do come first; the server's own answer follows in brackets.
    // Without one, the connection's message (also German, the library's text in brackets).
    QString meldung(const QString &was, const QString &tun, CURLcode code) const
    {
        // Three forms: no server answer and CURLE_OK gives "was. tun"; no answer but a curl error
        // gives "was: <library message>"; with an answer, e.g. 550, "Empfänger vom Mail Server
        // abgelehnt. Bitte prüfen … (550 …)".
        const QString server = fehlerAntwort();
        if (server.isEmpty() && code == CURLE_OK)
            return was + QStringLiteral(". ") + tun;
        if (server.isEmpty())
            return was + QStringLiteral(": ") + curl->meldung(code, ziel());
        return was + QStringLiteral(". ") + tun + QStringLiteral(" (") + server + QLatin1Char(')');
    }

    // The order of checks matters: connection and TLS failures are reported first, whatever the
    // server said, then a refused login, then the step named by the last command.
    [[noreturn]] void fehler(CURLcode code) const
    {
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
            throw AppError(anmeldeFehler + QStringLiteral(": ") + curl->meldung(code, ziel()));
        default:
            break;
        }
        // 535: the server refused the credentials, whichever step the library was at.
        if (code == CURLE_LOGIN_DENIED || fehlerAntwort().startsWith(QLatin1String("535")))
            throw AppError(meldung(anmeldeFehler + QStringLiteral(": Benutzername oder Passwort wurden abgelehnt"),
                                   QStringLiteral("Bitte prüfen Sie Benutzername und Passwort im Mandanten."), code));
        // An empty command means the failure came before EHLO, e.g. at the greeting; everything up
        // to and including AUTH counts as a failed connect or login.
        if (letzterBefehl.isEmpty() || letzterBefehl == "EHLO" || letzterBefehl == "HELO"
            || letzterBefehl == "STARTTLS" || letzterBefehl == "AUTH")
            throw AppError(meldung(anmeldeFehler,
                                   QStringLiteral("Bitte prüfen Sie SMTP Host, Port, Transporttyp, Benutzername und "
                                                  "Passwort im Mandanten."),
                                   code));
        if (letzterBefehl == "MAIL")
            throw AppError(meldung(QStringLiteral("Absender vom Mail Server abgelehnt"),
                                   QStringLiteral("Bitte prüfen Sie EMail Adresse und Anmeldung im Mandanten."), code));
        if (letzterBefehl == "RCPT")
            throw AppError(meldung(QStringLiteral("Empfänger vom Mail Server abgelehnt"),
                                   QStringLiteral("Bitte prüfen Sie die EMail Adresse des Empfängers."), code));
        // DATA, RSET, NOOP and any failure after them get the generic sending message.
        throw AppError(sendenFehler(code));
    }

    QString sendenFehler(CURLcode code) const
    {
        return meldung(QStringLiteral("Senden der EMail fehlgeschlagen"),
                       QStringLiteral("Die EMail wurde nicht verschickt; bitte versuchen Sie es später noch einmal."),
                       code);
    }
};

// 465 is passed to tlsArt as the port on which an empty transport text means encryption from the
// first byte.
net::Tls MailKonto::transportArt() const
{
    return net::tlsArt(transport, port, 465, QStringLiteral("SMTP Transporttyp"));
}

// Called by the constructor, so a faulty account throws before any curl handle exists; the result
// of transportArt is discarded, the call is made for its throw.
void MailKonto::pruefen() const
{
    if (host.trimmed().isEmpty())
        throw AppError(QStringLiteral("SMTP Host fehlt"));
    // The host becomes part of the smtp URL in senden, so a '/', an '@' or an inner space is
    // refused here rather than producing a different URL.
    if (host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@')) || host.trimmed().contains(QLatin1Char(' ')))
        throw AppError(QStringLiteral("SMTP Host ist ungültig: ") + host);
    if (port < 1 || port > 65535)
        throw AppError(QStringLiteral("SMTP Port muss eine Zahl von 1 bis 65535 sein"));
    transportArt();
}

// The host is trimmed before the checks and before senden builds the URL. If pruefen throws, the
// destructor never runs for a half-built object, so Impl is deleted here and the exception passes
// on.
SmtpVersand::SmtpVersand(const MailKonto &konto, const QString &anmeldeFehler) : d(new Impl)
{
    d->konto = konto;
    d->konto.host = konto.host.trimmed();
    d->anmeldeFehler = anmeldeFehler;
    try {
        d->konto.pruefen();
    } catch (...) {
        delete d;
        throw;
    }
}

SmtpVersand::~SmtpVersand()
{
    delete d;
}

// The Message-ID joins a random 64-bit number and the current milliseconds, both in base 36, with
// the sender's domain, the text after the first '@'; the Date is local time in RFC 2822 form.
QList<QByteArray> SmtpVersand::kopfZeilen(const MailNachricht &n)
{
    QStringList an;
    for (const MailAdresse &a : n.an)
        an << MailText::mailboxKopf(a.name, a.adresse);
    const QString von = MailText::mailboxKopf(n.von.name, n.von.adresse);
    const QString domain = n.von.adresse.section(QLatin1Char('@'), 1);
    const QString id = QString::number(QRandomGenerator::system()->generate64(), 36)
                       + QLatin1Char('.') + QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    const QStringList zeilen = {
        QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date),
        QStringLiteral("From: ") + von,
        QStringLiteral("Reply-To: ") + von,
        QStringLiteral("To: ") + an.join(QStringLiteral(", ")),
        QStringLiteral("Subject: ") + MailText::kopfText(n.betreff),
        QStringLiteral("Message-ID: <") + id + QLatin1Char('@') + domain + QLatin1Char('>'),
    };
    QList<QByteArray> out;
    for (const QString &z : zeilen)
        out << z.toUtf8();
    return out;
}

void SmtpVersand::senden(const MailNachricht &n)
{
    // Every address is checked here as well, so that nothing unchecked reaches the
    // envelope or a header, whoever built the message.
    MailText::pruefeMailbox(n.von.adresse, QStringLiteral("Absender EMail"));
    if (n.an.isEmpty())
        throw AppError(QStringLiteral("Die EMail hat keinen Empfänger"));
    for (const MailAdresse &a : n.an)
        MailText::pruefeMailbox(a.adresse, QStringLiteral("Empfänger EMail"));

    // Encryption is set only when the handle is made, so the first send fixes it for the object's
    // whole life.
    const net::Tls art = d->konto.transportArt();
    if (!d->curl) {
        d->curl = std::make_unique<net::CurlHandle>(net::CurlHandle::Art::Mail);
        d->curl->verschluesselung(art);
    }
    CURL *curl = d->curl->get();
    QString host = d->konto.host;
    // An IPv6 literal such as "::1" becomes "[::1]", so the colon before the port stays
    // unambiguous.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QByteArray url = ((art == net::Tls::Implizit) ? QStringLiteral("smtps://")
                                                                       : QStringLiteral("smtp://"))
                               .toUtf8()
                           + host.toUtf8() + ':' + QByteArray::number(d->konto.port);
    const QByteArray benutzer = d->konto.benutzer.toUtf8();
    const QByteArray passwort = d->konto.passwort.toUtf8();
    const QByteArray von = '<' + n.von.adresse.trimmed().toUtf8() + '>';

    // The envelope carries bare addresses in angle brackets; display names appear only in the To
    // and From headers.
    curl_slist *rcpt = nullptr;
    for (const MailAdresse &a : n.an)
        rcpt = curl_slist_append(rcpt, ('<' + a.adresse.trimmed().toUtf8() + '>').constData());
    curl_slist *kopf = nullptr;
    const QList<QByteArray> zeilen = kopfZeilen(n);
    for (const QByteArray &z : zeilen)
        kopf = curl_slist_append(kopf, z.constData());
    QList<curl_slist *> teilKoepfe;
    curl_mime *mime = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, d);
    // With no user name, neither name nor password is set and the session goes out without a
    // login.
    if (!benutzer.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, passwort.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, von.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);

    // Without parts no MIME tree is used: the headers are written into the body by hand and the
    // text follows as base64 in 76-character lines. 100 bytes of text give 136 characters, sent as
    // lines of 76 and 60.
    if (n.teile.isEmpty()) {
        QByteArray body;
        for (const QByteArray &z : zeilen)
            body += z + "\r\n";
        body += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                "Content-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray b64 = n.text.toUtf8().toBase64();
        for (qsizetype i = 0; i < b64.size(); i += 76)
            body += b64.mid(i, 76) + "\r\n";
        d->upload = body;
        d->uploadPos = 0;
        // The handle may still carry the MIME tree and headers of an earlier multipart send; both
        // are cleared before upload mode reads the body through lesen.
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, static_cast<curl_mime *>(nullptr));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Impl::lesen);
        curl_easy_setopt(curl, CURLOPT_READDATA, d);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    } else {
        // Each part travels base64-encoded; its bytes are passed as they are.
        mime = curl_mime_init(curl);
        for (const MailTeil &t : n.teile) {
            curl_mimepart *p = curl_mime_addpart(mime);
            curl_mime_data(p, t.daten.constData(), static_cast<size_t>(t.daten.size()));
            curl_mime_type(p, t.contentType.toUtf8().constData());
            curl_mime_encoder(p, "base64");
            const QString datei = MailText::kopfText(t.dateiName);
            // Inline parts get their own Content-Disposition with the filename quoted, backslash
            // and quote escaped (a"b becomes a\"b); the lists are kept in teilKoepfe so they can
            // be freed after perform.
            if (t.inlineTeil) {
                QString q = datei;
                q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
                curl_slist *h = curl_slist_append(
                    nullptr, (QStringLiteral("Content-Disposition: inline; filename=\"") + q + QLatin1Char('"'))
                                 .toUtf8()
                                 .constData());
                teilKoepfe << h;
                curl_mime_headers(p, h, 0);
            } else {
                curl_mime_filename(p, datei.toUtf8().constData());
            }
        }
        // Upload mode and the read callback of an earlier text-only send are switched off; the
        // message headers go through CURLOPT_HTTPHEADER.
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, static_cast<curl_read_callback>(nullptr));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, kopf);
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    }

    // Reset per transfer, so answers and commands of an earlier send on the same session do not
    // decide this one's message.
    d->letzteAntwort.clear();
    d->letzterBefehl.clear();
    d->beendet = false;
    const CURLcode code = d->curl->perform();
    long antwortCode = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &antwortCode);

    // The handle outlives this call, so the lists and the MIME tree are detached from it before
    // they are freed; the freeing happens before any throw below.
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, static_cast<curl_mime *>(nullptr));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, static_cast<curl_slist *>(nullptr));
    curl_mime_free(mime);
    for (curl_slist *h : teilKoepfe)
        curl_slist_free_all(h);
    curl_slist_free_all(kopf);
    curl_slist_free_all(rcpt);
    d->upload.clear();

    if (code != CURLE_OK)
        d->fehler(code);
    // Only a 2xx answer to the end of the data means the server took the mail.
    if (antwortCode / 100 != 2)
        throw AppError(d->sendenFehler(code));
}
