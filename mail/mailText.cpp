/*
 * Builds mail header values that never carry raw user input. ohneSteuerzeichen blanks control and
 * line separator characters; kopfText and mailboxKopf keep printable ASCII as it stands and
 * otherwise fall back to encodedWords. istMailbox and pruefeMailbox accept an address only when it
 * is a plain dot-atom local part at a dotted domain.
 */
#include "mail/mailText.h"

#include "core/appError.h"

#include <QByteArray>
#include <QRegularExpression>

namespace MailText {

namespace {

bool istAtext(QChar c)
{
    static const QString sonder = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || sonder.contains(c);
}

// Replaces rather than removes, so a CR or LF can never start a new header line and the text keeps
// its length.
QString ohneSteuerzeichen(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return out;
}

bool istDruckbaresAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Encoded words of at most 75 characters: 45 bytes of UTF-8 give 60 base64 characters,
// and a character is never split between two words.
QString encodedWords(const QString &text)
{
    QStringList words;
    QByteArray chunk;
    const auto flush = [&]() {
        if (!chunk.isEmpty())
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken whole, so its four UTF-8 bytes stay in one word. Example: 30
        // 'ä' of two bytes each put 22 into the first word (44 bytes) and flush before the 23rd,
        // since 46 exceeds 45; the other 8 make a second word of 16 bytes.
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += len - 1;
    }
    flush();
    return words.join(QLatin1Char(' '));
}

} // namespace

bool istMailbox(const QString &adresse)
{
    static const QRegularExpression mailbox(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    // The length limit is checked before the pattern, which has no bound of its own.
    return adresse.size() <= 254 && mailbox.match(adresse).hasMatch();
}

QString pruefeMailbox(const QString &adresse, const QString &feld)
{
    const QString a = adresse.trimmed();
    if (a.isEmpty())
        throw AppError(feld + QStringLiteral(" fehlt"));
    if (!istMailbox(a))
        throw AppError(feld + QStringLiteral(" ist keine gültige EMail Adresse: ") + ohneSteuerzeichen(a));
    return a;
}

QString kopfText(const QString &text)
{
    const QString t = ohneSteuerzeichen(text);
    // "=?" would be read as the start of an encoded word.
    if (istDruckbaresAscii(t) && !t.contains(QLatin1String("=?")))
        return t;
    return encodedWords(t);
}

QString mailboxKopf(const QString &name, const QString &adresse)
{
    const QString n = ohneSteuerzeichen(name).simplified();
    const QString winkel = QLatin1Char('<') + adresse + QLatin1Char('>');
    if (n.isEmpty())
        return winkel;
    if (!istDruckbaresAscii(n) || n.contains(QLatin1String("=?")))
        return encodedWords(n) + QLatin1Char(' ') + winkel;
    // A name of atext characters and blanks only can stand bare; any other printable character,
    // such as a comma or a period, forces the quoted form.
    bool atome = true;
    for (QChar c : n)
        atome = atome && (istAtext(c) || c == QLatin1Char(' '));
    if (atome)
        return n + QLatin1Char(' ') + winkel;
    QString quoted = n;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QStringLiteral("\" ") + winkel;
}

} // namespace MailText
