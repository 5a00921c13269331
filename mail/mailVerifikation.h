#pragma once

#include "mail/smtpVersand.h"

#include <QString>

// The proof that the company's mail settings work: a code is mailed to the company
// address and typed back. The code is random per request (eight digits from the system's
// cryptographic source), lives only in this object for this run and is never shown;
// a new request voids the previous code at once.
class MailVerifikation
{
public:
    static QString neuerCode();
    // Mails the code to the address over the account, the address as sender and
    // recipient. Connect or login failures start with "Verbindung zum SMTP-Mailserver
    // fehlgeschlagen"; no database work, so it may run on any thread.
    static void codeSenden(const MailKonto &konto, const QString &adresse, const QString &code);

    // A request starts: the old code no longer confirms.
    void verwerfen() { m_code.clear(); }
    // The code went out and may now be confirmed.
    void merken(const QString &code) { m_code = code; }
    bool angefordert() const { return !m_code.isEmpty(); }
    // Exact comparison; false before any request and for an empty input.
    bool bestaetigen(const QString &eingabe) const;

private:
    QString m_code;
};
