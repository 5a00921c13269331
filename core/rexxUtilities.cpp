#include "core/rexxUtilities.h"

namespace {

const QString placeholder = QStringLiteral(".");

// One step of the word walk: cuts the next word off text. The walk keeps its own rest
// variable so that a remainder of exactly "." (placeholder) still shrinks: otherwise the
// text "." with the delimiter "." would never get shorter.
// Returns false when a space-delimited text holds only spaces.
bool nextWord(QString &text, QChar delim, QString &word)
{
    if (delim == QLatin1Char(' ')) {
        qsizetype i = 0;
        while (i < text.size() && text.at(i) == QLatin1Char(' '))
            ++i;
        text.remove(0, i);
        if (text.isEmpty())
            return false;
    }
    QString rest;
    word.clear();
    parse(text, &word, QString(delim), rest);
    text = rest;
    return true;
}

} // namespace

int countStr(const QString &needle, const QString &haystack)
{
    if (needle.isEmpty() || haystack.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = haystack.indexOf(needle, from, Qt::CaseSensitive)) >= 0) {
        ++count;
        from += needle.size();
    }
    return count;
}

QString parse(const QString &text, QString *word, const QString &delim, QString &rest)
{
    // text may alias rest (or *word): take both parts before assigning either.
    const qsizetype p = delim.isEmpty() ? -1 : text.indexOf(delim, 0, Qt::CaseSensitive);
    if (p < 0) {
        const QString whole = text;
        rest.clear();
        if (word)
            *word = whole;
        return rest;
    }
    const QString before = text.left(p);
    const QString after = text.mid(p + delim.size());
    if (word && *word != placeholder)
        *word = before;
    if (rest != placeholder)
        rest = after;
    return rest;
}

int words(QString text, QChar delim)
{
    int count = 0;
    QString w;
    while (!text.isEmpty()) {
        if (!nextWord(text, delim, w))
            break;
        ++count;
    }
    return count;
}

QString word(QString text, int n, QChar delim)
{
    if (n < 1)
        return QString();
    int counter = 1;
    QString w;
    while (!text.isEmpty()) {
        if (!nextWord(text, delim, w))
            break;
        if (counter == n)
            return w;
        ++counter;
    }
    return QString();
}
