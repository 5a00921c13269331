/*
 * Builds the S1 bill information text tag by tag: each value present adds its tag, values that may
 * contain "/" or "\" are escaped, and "//S1" is put in front only when some tag was written.
 * swicoS1Text first tries the full text, then tries again without the VAT rates when the first is
 * too long.
 */
#include "qrbill/swicoS1.h"

#include "core/mwst.h"

#include <QStringList>

namespace {

// Puts a backslash before each "\" and "/", so "12/A" becomes "12\/A".
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// "925.10", "1000": whole francs without decimals keep the shared 140 characters for the
// message.
QString betragText(Money m)
{
    const qint64 r = m.rappen();
    const qint64 a = r < 0 ? -r : r;
    // Example: -92510 Rappen gives "925" and ".10", then "-925.10"; 100000 Rappen gives just
    // "1000".
    QString text = QString::number(a / 100);
    if (a % 100 != 0)
        text += QStringLiteral(".%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return r < 0 ? QLatin1Char('-') + text : text;
}

QString build(const SwicoS1 &info, bool mitSaetzen)
{
    QString text;
    if (!info.rechnungsNummer.trimmed().isEmpty())
        text += QStringLiteral("/10/") + escaped(info.rechnungsNummer.trimmed());
    if (info.rechnungsDatum.isValid())
        text += QStringLiteral("/11/") + info.rechnungsDatum.toString(QStringLiteral("yyMMdd"));
    if (!info.uid.isEmpty())
        text += QStringLiteral("/30/") + escaped(info.uid);
    if (mitSaetzen && !info.saetze.isEmpty()) {
        QStringList parts;
        for (const SwicoS1::Satz &s : info.saetze)
            parts << mwst::satzText(s.satzHundertstel) + QLatin1Char(':') + betragText(s.netto);
        text += QStringLiteral("/32/") + parts.join(QLatin1Char(';'));
    }
    return text.isEmpty() ? QString() : QStringLiteral("//S1") + text;
}

} // namespace

QString swicoS1Text(const SwicoS1 &info, int maxLength)
{
    QString text = build(info, true);
    if (text.size() > maxLength)
        text = build(info, false);
    return text.size() > maxLength ? QString() : text;
}
