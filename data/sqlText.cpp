/*
 * Splits SQL text into statements in one left-to-right scan. Characters are copied into the
 * current SqlStatement, and finish hands it over at each top-level semicolon and at the end.
 * Quoted runs and comments are copied whole, so nothing inside them separates or binds. Outside
 * them, a :name becomes "?" and its name and offset are recorded. finish trims the statement and
 * shifts the offsets by the same amount.
 */
#include "data/sqlText.h"

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

void finish(QVector<SqlStatement> &out, SqlStatement &current)
{
    // Statements that are only blanks are dropped, for example between ";;" or after a trailing
    // ";".
    if (!current.text.trimmed().isEmpty()) {
        // Trimming moves the markers by the blanks cut at the front.
        int lead = 0;
        while (lead < current.text.size() && current.text.at(lead).isSpace())
            ++lead;
        current.text = current.text.trimmed();
        for (int &pos : current.paramPositions)
            pos -= lead;
        out.append(current);
    }
    // The reset also clears the names and positions, so the next statement starts with none.
    current = SqlStatement();
}

} // namespace

QVector<SqlStatement> splitSqlStatements(const QString &sql, SqlDialect dialect)
{
    QVector<SqlStatement> out;
    SqlStatement current;
    const bool backslashEscapes = dialect == SqlDialect::MySQL;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Copy the quoted part unchanged, including doubled quotes and escapes.
            int j = i + 1;
            while (j < n) {
                const QChar d = sql.at(j);
                // In MySQL a backslash skips the next character, so an escaped quote does not
                // close the string. Backtick identifiers take no escapes.
                if (backslashEscapes && d == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (d == c) {
                    // A doubled quote stands for one quote character and does not end the run.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote runs to the end of the text. qMin keeps j on the last character,
            // so mid and the next i stay within the text.
            j = qMin(j, n - 1);
            current.text += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            current.text += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current.text += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char(';')) {
            finish(out, current);
            ++i;
            continue;
        }
        // The preceding character must be neither part of an identifier nor another colon. So
        // "a::int" and "x:y" stay as text.
        if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(sql.at(i + 1)) &&
            (i == 0 || (!isIdentChar(sql.at(i - 1)) && sql.at(i - 1) != QLatin1Char(':')))) {
            int j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            current.paramNames.append(sql.mid(i + 1, j - i - 1));
            // The offset is taken before "?" is appended, so it points at the marker itself.
            // finish later subtracts the leading blanks it trims.
            current.paramPositions.append(int(current.text.size()));
            current.text += QLatin1Char('?');
            i = j;
            continue;
        }
        current.text += c;
        ++i;
    }
    finish(out, current);
    return out;
}

QString sqlQuote(const QString &value, SqlDialect dialect)
{
    QString escaped = value;
    // Only MySQL reads backslashes as escapes inside literals, so only there are they doubled: a\b
    // becomes 'a\\b'.
    if (dialect == SqlDialect::MySQL)
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}
