#pragma once

#include "net/transportTyp.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The account a mail goes out over: the company's SMTP server and login.
struct MailKonto
{
    QString host;
    int port = 0;
    QString benutzer;
    QString passwort;
    // The "SMTP Transporttyp" text (net::tlsArt): empty encrypts, from the first byte on
    // port 465, else by STARTTLS, which the server must offer; "SSL" encrypts from the
    // first byte on any port; only "keine" sends login and mail unencrypted.
    QString transport;

    // AppError naming "SMTP Transporttyp" for an unknown text, and "SMTP Host" /
    // "SMTP Port" for a missing host or a port outside 1..65535.
    net::Tls transportArt() const;
    void pruefen() const;
};

struct MailAdresse
{
    QString name;
    QString adresse;
};

// One part of a multipart mail; the bytes travel base64-encoded and unchanged.
struct MailTeil
{
    QByteArray daten;
    QString dateiName;
    QString contentType; // with its charset, e.g. "text/plain; charset=UTF-8"
    bool inlineTeil = false; // shown as the message rather than offered as a file
};

// A mail: with parts it is "multipart/mixed", without parts a plain UTF-8 text.
struct MailNachricht
{
    MailAdresse von; // also the reply-to address
    QList<MailAdresse> an;
    QString betreff;
    QString text;
    QList<MailTeil> teile;
};

// One SMTP session over libcurl: the first send connects and logs in, later sends reuse
// the connection, the destructor says QUIT. TLS, certificates and time-outs as
// net::CurlHandle sets them up; a server without the TLS the account asks for never sees
// the login. Every failure raises AppError with the step that failed and the server's
// answer; a send returns only when the server has accepted the mail. Use one object from
// one thread at a time.
class SmtpVersand
{
public:
    // anmeldeFehler starts the message of a failed connect or login.
    explicit SmtpVersand(const MailKonto &konto,
                         const QString &anmeldeFehler = QStringLiteral("Anmelden zum Mail Server fehlgeschlagen"));
    ~SmtpVersand();
    SmtpVersand(const SmtpVersand &) = delete;
    SmtpVersand &operator=(const SmtpVersand &) = delete;

    void senden(const MailNachricht &nachricht);

    // The header lines (without the MIME ones) a message goes out with.
    static QList<QByteArray> kopfZeilen(const MailNachricht &nachricht);

private:
    struct Impl;
    Impl *d;
};
