/*
 * Text helpers for screens and printed documents: yes/no words, stored and displayed date and time
 * forms, durations between times, the Swiss payment-reference check digit, and cleanup of text
 * before it is printed or filled into a template. The duration functions share timeOfDay, which
 * folds a count of seconds into a time of day. minutesBetween uses timeBetween for same-day spans
 * and its own second arithmetic for night work. printableText runs withoutBidiControls before its
 * own filter, so a printable text never carries bidi controls either.
 */
#include "core/textUtils.h"

#include <QHash>

#include <cstdlib>

namespace {

constexpr int secondsPerDay = 86400;

QTime timeOfDay(qint64 seconds)
{
    // Callers pass non-negative seconds; a span of a day or more wraps, so 90000 s gives 01:00:00.
    const int s = static_cast<int>(seconds % secondsPerDay);
    return QTime(s / 3600, (s % 3600) / 60, s % 60);
}

int wholeMinutes(int seconds)
{
    // Truncates: 59 seconds are 0 minutes and 119 seconds are 1.
    return seconds / 60;
}

} // namespace

QString checkBoxText(bool checked)
{
    return checked ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QString yesNoText(bool value)
{
    return checkBoxText(value);
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString displayDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString displayDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

QString displayTime(const QTime &time)
{
    return timeText(time);
}

double decimalHours(const QTime &time)
{
    if (!time.isValid())
        return 0.0;
    // Seconds are left out: 08:45:30 gives 8 + 45/60 = 8.75.
    return time.hour() + time.minute() / 60.0;
}

QTime timeBetween(const QTime &a, const QTime &b)
{
    // An invalid time on either side gives a null QTime, which callers read as hour 0 and minute
    // 0.
    if (!a.isValid() || !b.isValid())
        return QTime();
    // Milliseconds are dropped from the distance, not from each time.
    return timeOfDay(std::llabs(static_cast<long long>(a.msecsTo(b))) / 1000);
}

QTime timeBetween(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return QTime();
    // Date-time distances can span several days; timeOfDay keeps only the remainder, so 25 hours
    // apart gives 01:00:00.
    return timeOfDay(std::llabs(static_cast<long long>(a.msecsTo(b))) / 1000);
}

int minutesBetween(const QTime &start, const QTime &end, bool endNextDay)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    if (!endNextDay) {
        const QTime span = timeBetween(start, end);
        // Only hour and minute of the span are used, so leftover seconds are dropped after the
        // distance is taken.
        return span.hour() * 60 + span.minute();
    }
    // Milliseconds are truncated to whole seconds before the difference.
    const int from = start.msecsSinceStartOfDay() / 1000;
    int to = end.msecsSinceStartOfDay() / 1000;
    // An end at or before the start moves a day ahead: 08:00..08:00 gives 86400 s, that is 1440
    // minutes, and 22:00:30..02:00:00 gives 14370 s, so 239 minutes.
    if (to <= from)
        to += secondsPerDay;
    return wholeMinutes(to - from);
}

bool mod10CheckDigit(const QString &text, bool hasCheckDigit, QChar &digit)
{
    // Carry table of the recursive method; each step indexes it with the previous carry plus the
    // digit, modulo 10.
    static const int table[10] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};

    QString cleaned = text;
    cleaned.remove(QLatin1Char(' '));
    cleaned.remove(QLatin1Char('\t'));

    // With a check digit the last character is left out of the running carry; for an empty text n
    // is -1 and the loop does not run.
    const qsizetype n = hasCheckDigit ? cleaned.size() - 1 : cleaned.size();
    int carry = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = cleaned.at(i);
        // ASCII digits only: other Unicode digits are no valid reference characters.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            digit = QLatin1Char('@');
            return false;
        }
        carry = table[(carry + (c.unicode() - '0')) % 10];
    }
    // The modulo 10 turns a final carry of 0 into the digit '0' instead of a character past '9'.
    digit = QChar(static_cast<char16_t>(u'0' + (10 - carry) % 10));
    if (!hasCheckDigit)
        return true;
    if (cleaned.isEmpty())
        return false;
    // Compares the computed digit with the last character left after removing blanks and tabs.
    return cleaned.back() == digit;
}

QString repairUmlauts(QString text)
{
    static const struct {
        const char16_t *from;
        const char16_t *to;
    } pairs[] = {
        {u"\u00C3\u00BC", u"\u00FC"}, // ü
        {u"\u00C3\u00A8", u"\u00E8"}, // è
        {u"\u00C3\u00B6", u"\u00F6"}, // ö
        {u"\u00C3\u00A9", u"\u00E9"}, // é
        {u"\u00C3\u00A4", u"\u00E4"}, // ä
        {u"\u00C3 ", u"\u00E0"},      // à, its second byte (no-break space) seen as a blank
    };
    // Each pair is replaced throughout the whole text before the next one; the pair ending in a
    // blank comes last and only takes what the two-character pairs left.
    for (const auto &pair : pairs)
        text.replace(QString::fromUtf16(pair.from), QString::fromUtf16(pair.to), Qt::CaseInsensitive);
    return text;
}

QString printableText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : withoutBidiControls(text)) {
        const char16_t u = c.unicode();
        // Drops C0 controls except tab, CR and LF, and drops DEL together with the C1 range.
        const bool control = (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u <= 0x9F);
        // U+FFFE and U+FFFF are noncharacters and are dropped as well.
        if (!control && u != 0xFFFE && u != 0xFFFF)
            out.append(c);
    }
    return out;
}

QString withoutBidiControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        out.append(c);
    }
    return out;
}

// Walks the template from colon to colon. For "Hi :name: at 10:30" with NAME set to "Ann", "name"
// is found, giving "Hi Ann"; the colon in "10:30" has no partner, so the rest " at 10:30" is
// copied unchanged.
QString fillPlaceholders(const QString &templ, const QHash<QString, QString> &values)
{
    QString out;
    out.reserve(templ.size() * 2);
    qsizetype at = 0;
    while (at < templ.size()) {
        const qsizetype open = templ.indexOf(QLatin1Char(':'), at);
        if (open < 0)
            break;
        const qsizetype close = templ.indexOf(QLatin1Char(':'), open + 1);
        if (close < 0)
            break;
        const auto it = values.constFind(templ.mid(open + 1, close - open - 1).toUpper());
        if (it == values.constEnd()) {
            // Not a placeholder: keep the colon and look again from the next one.
            out += templ.mid(at, close - at);
            // The closing colon of an unknown name may open the next one: "a:b:Z:" with only Z
            // known keeps "a:b" and then replaces ":Z:", giving "a:b1" when Z is "1".
            at = close;
            continue;
        }
        out += templ.mid(at, open - at) + it.value();
        // The position moves past the closing colon in the template, never into the inserted
        // value.
        at = close + 1;
    }
    out += templ.mid(at);
    return out;
}

QString anzahlText(qint64 anzahl, const QString &einzahl, const QString &mehrzahl)
{
    // Only exactly 1 takes the singular; 0 and negative counts take the plural.
    return QString::number(anzahl) + QLatin1Char(' ') + (anzahl == 1 ? einzahl : mehrzahl);
}
