#pragma once

#include <QString>

// Header texts of a mail. Nothing a user typed reaches a header raw: control characters
// (CR, LF, NUL, ...) become blanks, non-ASCII text is sent as RFC 2047 encoded words, and
// an address must be a plain mailbox before it is used at all.
namespace MailText {

// True for "local@domain" with printable ASCII only, no blanks, no angle brackets,
// quotes, commas or control characters, and a dotted domain.
bool istMailbox(const QString &adresse);
// The trimmed address; AppError "<feld> ist keine gültige EMail Adresse: <adresse>" when
// it is not a mailbox (e.g. feld "Kunden EMail").
QString pruefeMailbox(const QString &adresse, const QString &feld);

// A header value from free text: control characters replaced by blanks; as it stands when
// it is printable ASCII, else as encoded words (UTF-8, base64) of at most 75 characters.
QString kopfText(const QString &text);
// "Name <adresse>" for From/To: the name as an atom sequence, a quoted string (quotes and
// backslashes escaped) or encoded words, whichever it needs; the bare address without name.
QString mailboxKopf(const QString &name, const QString &adresse);

} // namespace MailText
