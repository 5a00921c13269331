#include "mail/mailVerifikation.h"

#include "mail/mailText.h"

#include <QRandomGenerator>

QString MailVerifikation::neuerCode()
{
    // bounded() of the system generator avoids the modulo bias of a plain remainder.
    return QString::number(QRandomGenerator::system()->bounded(100000000u)).rightJustified(8, QLatin1Char('0'));
}

void MailVerifikation::codeSenden(const MailKonto &konto, const QString &adresse, const QString &code)
{
    const QString a = MailText::pruefeMailbox(adresse, QStringLiteral("Firmen EMail"));
    SmtpVersand smtp(konto, QStringLiteral("Verbindung zum SMTP-Mailserver fehlgeschlagen"));
    MailNachricht n;
    n.von = {QString(), a};
    n.an = {n.von};
    n.betreff = QStringLiteral("Ihr Verifikationscode");
    n.text = QStringLiteral("Verifikationscode ") + code + QStringLiteral(". bitte im APP als bestaetigung eingeben");
    smtp.senden(n);
}

bool MailVerifikation::bestaetigen(const QString &eingabe) const
{
    if (m_code.isEmpty() || eingabe.size() != m_code.size())
        return false;
    // Compares every character, so the time taken tells nothing about the code.
    ushort diff = 0;
    for (int i = 0; i < m_code.size(); ++i)
        diff |= m_code.at(i).unicode() ^ eingabe.at(i).unicode();
    return diff == 0;
}
