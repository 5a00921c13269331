#pragma once

#include <QString>

namespace net {

// How a connection to a mail or FTP server is protected.
enum class Tls {
    Implizit, // TLS from the first byte (SMTP 465, FTP 990)
    Explizit, // plain greeting, then STARTTLS / AUTH TLS, which must succeed
    Keine,    // unencrypted: only when the user typed it
};

// Reads a "Transporttyp" field. Empty (or "auto") is encrypted: implicit TLS on
// implizitPort, else the upgrade, required. "SSL", "SSL/TLS", "TLS", "SMTPS", "FTPS",
// "implizit" are implicit; "STARTTLS", "AUTH TLS", "explizit", "FTPES" explicit;
// "keine", "unverschlüsselt", "plain", "none" unencrypted. Case and blanks around do not
// matter. Anything else raises AppError starting with feld + ": " (e.g. "SMTP
// Transporttyp: ").
Tls tlsArt(const QString &text, int port, int implizitPort, const QString &feld);

// True when the text asks for an unencrypted connection; unknown texts are not.
bool istUnverschluesselt(const QString &text);

} // namespace net
