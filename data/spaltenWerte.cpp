/*
 * Turns text typed by the user into typed query parameters for a column, and builds and runs
 * parameterised INSERT and UPDATE statements from lists of columns and values. columnParamValue
 * looks up the column's type in a cache filled by an empty select on the table. It then parses
 * numbers, dates and times in the accepted input forms into the text forms written to the
 * database, and checks the length of everything else. insertFromValues and updateFromValues take
 * the table name from the statement head, convert each value, write :F0, :F1 … markers in column
 * order and pass the list to execWithValues, which binds them under the same names. Cached types
 * stay until clearColumnTypeCache empties the cache.
 */
#include "data/spaltenWerte.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace spaltenWerte {

// Day-first forms are tried before ISO, and the first format giving a valid date wins. "3.4.2024"
// fails dd.MM.yyyy and is read by d.M.yyyy as 3 April. Empty or unmatched text gives an invalid
// date.
QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return QDate();
}

// Forms with seconds are tried first; the first valid parse wins, and an invalid time means no
// form matched.
QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm"),
                                  QStringLiteral("H:mm")}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return time;
    }
    return QTime();
}

// A decimal as the user may type it, in the separator rules of Money::fromText but
// keeping every decimal (quantities may have more than two): "1'505.00" -> "1505.00",
// "1505,50" -> "1505.50", "1.505,50" -> "1505.50". Empty on anything else.
QString normalizedDecimal(const QString &text)
{
    // Spaces, apostrophes and U+2019 are dropped as thousands separators before the separators are
    // counted.
    QString t;
    for (QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('\'') || c == QChar(0x2019))
            continue;
        t.append(c);
    }
    const qsizetype dots = t.count(QLatin1Char('.'));
    const qsizetype commas = t.count(QLatin1Char(','));
    // With both separators present, the one that occurs last is the decimal. In "1.505,50" the
    // last comma (5) lies after the last dot (1), so dots are removed and the comma becomes a dot.
    if (dots && commas) {
        const bool commaDecimal = t.lastIndexOf(QLatin1Char(',')) > t.lastIndexOf(QLatin1Char('.'));
        t.remove(commaDecimal ? QLatin1Char('.') : QLatin1Char(','));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (commas == 1) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (commas > 1) {
        t.remove(QLatin1Char(','));
    } else if (dots > 1) {
        t.remove(QLatin1Char('.'));
    }
    // Accepts an optional sign with digits and an optional fraction, or a fraction with a leading
    // dot. "1." and ".5" pass; "1-2" gives empty.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(t).hasMatch() ? t : QString();
}

} // namespace spaltenWerte

namespace {

using spaltenWerte::normalizedDecimal;
using spaltenWerte::parseDate;
using spaltenWerte::parseTime;

// A null variant of string type, so the parameter is bound as SQL NULL.
QVariant nullParam()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Empty text that still is a text: a null QString would be bound as NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// A date alone gives midnight. Otherwise the text is split at the first blank and both parts must
// parse: "31.12.2024 23:59" gives that date at 23:59.
QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        const QDate d = parseDate(t);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    const QDate d = parseDate(t.left(blank));
    const QTime time = parseTime(t.mid(blank + 1));
    return d.isValid() && time.isValid() ? QDateTime(d, time) : QDateTime();
}

struct ColumnTypes
{
    QHash<QString, FieldType> types; // lower-case column name -> type
};

// A function-local static, created on first use and kept for the process.
QHash<QString, ColumnTypes> &columnTypeCache()
{
    static QHash<QString, ColumnTypes> cache;
    return cache;
}

// The key joins connection name, database name and lower-cased table, so equal table names in two
// databases do not share types. "where 1 = 0" returns no rows but still reports the field list. A
// failed probe is not cached, so it is tried again on the next call.
const ColumnTypes *columnTypesOf(DbQuery &query, const QString &table)
{
    DbConnection *connection = query.connection();
    if (!connection || table.isEmpty())
        return nullptr;
    const QString key = connection->connectionName() + QLatin1Char('|') + connection->databaseName() +
                        QLatin1Char('|') + table.toLower();
    auto &cache = columnTypeCache();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return &it.value();
    ColumnTypes ct;
    try {
        DbQuery probe(QStringLiteral("columnTypes"), connection);
        probe.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" where 1 = 0"));
        probe.execute();
        for (const DbField &f : probe.fields())
            ct.types.insert(f.name.toLower(), f.type);
    } catch (const AppError &) {
        // Not a plain table: the values then go as text, as they always did.
        return nullptr;
    }
    return &cache.insert(key, ct).value();
}

// Reads the table from INSERT [OR word] INTO, REPLACE INTO or UPDATE, with an optional backtick,
// quote or bracket: "update `kunde` set" gives "kunde". Any other head gives empty, so
// columnTypesOf answers null and every value takes the text path.
QString tableOfStatement(const QString &head)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|UPDATE)\\s+[`\"\\[]?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(head);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Throws before any value is converted. Values keep their order, so index i matches marker :Fi.
QVariantList typedValues(DbQuery &query, const QString &head, const QStringList &columns,
                         const QStringList &values)
{
    if (columns.size() != values.size())
        throw AppError(QStringLiteral("Spalten- und Werteliste sind nicht gleich lang"));
    const QString table = tableOfStatement(head);
    QVariantList out;
    out.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(columnParamValue(query, table, columns[i], values[i]));
    return out;
}

} // namespace

// Takes the text after the first occurrence of prefix, up to the next separator. "edtF_name_2"
// with prefix "F_" and separator "_" gives "name". With no separator found, the rest is returned;
// a missing or empty prefix gives empty.
QString columnOfControl(const QString &controlName, const QString &prefix, const QString &separator)
{
    const qsizetype p = controlName.indexOf(prefix);
    if (p < 0 || prefix.isEmpty())
        return QString();
    const qsizetype start = p + prefix.size();
    const qsizetype end = separator.isEmpty() ? -1 : controlName.indexOf(separator, start);
    return end < 0 ? controlName.mid(start) : controlName.mid(start, end - start);
}

QVariant columnParamValue(DbQuery &query, const QString &table, const QString &column, const QString &text)
{
    const ColumnTypes *types = columnTypesOf(query, table);
    // An unknown table or column gives Unknown and falls to the text branch.
    const FieldType type = types ? types->types.value(column.toLower(), FieldType::Unknown) : FieldType::Unknown;
    const QString trimmed = text.trimmed();
    const auto refuse = [&](const QString &what) {
        return AppError(what + QStringLiteral(" im Feld ") + column + QStringLiteral(": '") + text +
                        QStringLiteral("'"));
    };
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean: {
        // Blank input becomes NULL for the numeric, date and time types; the text branch keeps it
        // as text.
        if (trimmed.isEmpty())
            return nullParam();
        bool ok = false;
        // Only plain integers pass, so a boolean must be typed as a number. "1'000" is refused
        // because integers get no separator handling.
        const qint64 n = trimmed.toLongLong(&ok);
        if (!ok)
            throw refuse(QStringLiteral("Ungültige Zahl"));
        return n;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        if (trimmed.isEmpty())
            return nullParam();
        // Sent as normalised text rather than a double, so no digits are lost.
        const QString n = normalizedDecimal(trimmed);
        if (n.isEmpty())
            throw refuse(QStringLiteral("Ungültige Zahl"));
        return n;
    }
    case FieldType::Date: {
        if (trimmed.isEmpty())
            return nullParam();
        // Only the first 10 characters are parsed, so "24.12.2024 10:00" stores the date part.
        const QDate d = parseDate(trimmed.left(10));
        if (!d.isValid())
            throw refuse(QStringLiteral("Ungültiges Datum"));
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case FieldType::DateTime: {
        if (trimmed.isEmpty())
            return nullParam();
        const QDateTime dt = parseDateTime(trimmed);
        if (!dt.isValid())
            throw refuse(QStringLiteral("Ungültiges Datum"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case FieldType::Time: {
        if (trimmed.isEmpty())
            return nullParam();
        const QTime t = parseTime(trimmed);
        if (!t.isValid())
            throw refuse(QStringLiteral("Ungültige Zeit"));
        return t.toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        // Refused here rather than by the server: a non-strict server would cut the text,
        // SQLite would keep more than the other database can take back.
        checkTextFits(table, column, text, column);
        // nonNull makes an empty text bind as '' rather than NULL.
        return nonNull(text);
    }
}

void clearColumnTypeCache()
{
    columnTypeCache().clear();
}

void insertFromValues(DbQuery &query, const QString &head, const QStringList &columns, const QStringList &values,
                      const QString &tail)
{
    const QVariantList params = typedValues(query, head, columns, values);
    QStringList markers;
    for (qsizetype i = 0; i < columns.size(); ++i)
        markers << QStringLiteral(":F") + QString::number(i);
    query.setSql(head + QStringLiteral("(") + columns.join(QLatin1Char(',')) + QStringLiteral(") ") +
                 QStringLiteral("values(") + markers.join(QLatin1Char(',')) + QStringLiteral(") ") + tail);
    execWithValues(query, params);
}

void updateFromValues(DbQuery &query, const QString &head, const QString &whereText, const QStringList &columns,
                      const QStringList &values, const DbQuery *keyQuery, const QString &keyColumn)
{
    const QVariantList params = typedValues(query, head, columns, values);
    QStringList sets;
    for (qsizetype i = 0; i < columns.size(); ++i)
        sets << columns[i] + QStringLiteral(" = :F") + QString::number(i);
    // The key is read first: the key query may be the statement's own query.
    QVariant key;
    // Without both a key query and a key column, no key is read and K1 is not bound.
    const bool withKey = keyQuery && !keyColumn.isEmpty();
    if (withKey) {
        // The key is bound in the key field's own type, so it compares like the stored value. An
        // integer key that is null becomes NULL; text keys go as text and are never NULL.
        switch (keyQuery->fieldByName(keyColumn).type) {
        case FieldType::Date:
            key = keyQuery->asDate(keyColumn);
            break;
        case FieldType::Time:
            key = keyQuery->asTime(keyColumn);
            break;
        case FieldType::DateTime:
            key = keyQuery->asDateTime(keyColumn);
            break;
        case FieldType::Integer:
        case FieldType::LargeInt:
            key = keyQuery->isNull(keyColumn) ? nullParam() : QVariant(keyQuery->asInteger(keyColumn));
            break;
        default:
            key = nonNull(keyQuery->asString(keyColumn));
            break;
        }
    }
    // A given whereText replaces the generated key condition entirely.
    const QString where = whereText.isEmpty() ? QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :K1")
                                              : whereText;
    query.setSql(head + QStringLiteral(" ") + sets.join(QLatin1Char(',')) + QStringLiteral(" ") + where);
    if (withKey)
        query.setParam(QStringLiteral("K1"), key);
    execWithValues(query, params);
}

// Binds the texts unconverted under F0, F1 …, with empty text instead of NULL. There is no type or
// length check here.
void execWithValues(DbQuery &query, const QStringList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.setParam(QStringLiteral("F") + QString::number(i), nonNull(values[i]));
    query.execute();
}

// Binds the converted values from typedValues as they are, under the same F names as the markers.
void execWithValues(DbQuery &query, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.setParam(QStringLiteral("F") + QString::number(i), values[i]);
    query.execute();
}
