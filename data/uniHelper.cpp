/*
 * Helpers for reused DbQuery objects. One group reads a column of the current row as empty or
 * true, choosing the test by the column's field type. Another group closes, sets and runs
 * statement text. The rest moves blob bytes between streams, parameters and columns, and moves a
 * module's tag-0 queries to another connection. An unsupported field type raises AppError through
 * unsupported.
 */
#include "data/uniHelper.h"

#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "core/appError.h"

#include <QBuffer>
#include <QIODevice>

#include <cmath>

namespace {

// Builds the German message "<function> Feldtyp für <column> nicht unterstützt" and throws it;
// being noreturn, the switch defaults that call it need no return value.
[[noreturn]] void unsupported(const char *function, const QString &column)
{
    throw AppError(QLatin1String(function) + QStringLiteral(" Feldtyp für ") + column +
                   QStringLiteral(" nicht unterstützt"));
}

// The amount as a currency text without decimals is "0".
bool amountRoundsToZero(const DbQuery &q, const QString &column)
{
    // llround rounds halves away from zero: 0.4 gives 0 and counts as zero, while 0.5 and -0.5
    // give 1 and -1 and do not.
    return std::llround(q.asFloat(column)) == 0;
}

} // namespace

bool myIsEmpty(const DbQuery &query, const QString &column)
{
    // The field's declared type, not the value, decides which accessor and test apply.
    const DbField &f = query.fieldByName(column);
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return query.asString(column).isEmpty();
    case FieldType::Integer:
    case FieldType::LargeInt:
        return query.asInteger(column) == 0;
    case FieldType::Boolean:
        // A boolean column never counts as empty, whatever its value.
        return false;
    case FieldType::Float:
    case FieldType::Currency:
        return amountRoundsToZero(query, column);
    case FieldType::Blob:
        return query.asBytes(column).isEmpty();
    default:
        unsupported("myIsEmpty", column);
    }
}

bool myIsTrue(const DbQuery &query, const QString &column)
{
    const DbField &f = query.fieldByName(column);
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        // Any text other than exactly "0" is true, so "", "00" and "no" all count as true.
        return query.asString(column) != QLatin1String("0");
    case FieldType::Integer:
        // A NULL has the empty text and so counts as true, as the screens expect.
        return query.asString(column) != QLatin1String("0");
    case FieldType::LargeInt:
        return query.asInteger(column) != 0;
    case FieldType::Boolean:
        return query.asBoolean(column);
    case FieldType::Float:
    case FieldType::Currency:
        return !amountRoundsToZero(query, column);
    case FieldType::Blob:
        return !query.asBytes(column).isEmpty();
    default:
        unsupported("myIsTrue", column);
    }
}

bool closeQuery(DbQuery &query)
{
    // Closing only an active query makes the call harmless on a closed one.
    if (query.isActive())
        query.close();
    // Answers whether the query is still active after the close, so false means it is closed.
    return query.isActive();
}

void setQueryText(DbQuery &query, const QString &text)
{
    // The query is closed before its text changes, so an open result never outlives its statement.
    closeQuery(query);
    query.setSql(text);
}

int runQuery(DbQuery &query)
{
    query.execute();
    // Only a statement whose trimmed text starts with S in either case is positioned on its first
    // row and counted; any other statement, or one that left no active result, answers 0.
    if (query.sql().trimmed().startsWith(QLatin1Char('S'), Qt::CaseInsensitive) && query.isActive()) {
        query.first();
        return query.recordCount();
    }
    return 0;
}

int runQueryText(DbQuery &query, const QString &text)
{
    setQueryText(query, text);
    runQuery(query);
    // Answers the record number the query stands on after runQuery, not runQuery's count.
    return query.recNo();
}

void paramFromStream(DbQuery &query, const QString &param, QIODevice &stream)
{
    // A closed stream is opened read-only; an open one is used in whatever mode it has.
    if (!stream.isOpen())
        stream.open(QIODevice::ReadOnly);
    // Rewinding reads the whole content even when the caller has just written to the stream.
    stream.seek(0);
    query.setBlob(param, stream.readAll());
}

void blobToStream(const DbQuery &query, const QString &column, QIODevice &stream)
{
    if (!stream.isOpen())
        stream.open(QIODevice::ReadWrite);
    // The bytes are written at the stream's current position; the rewind after them lets the
    // caller read from the start.
    stream.write(query.asBytes(column));
    stream.seek(0);
}

void rebindQueries(DbConnection *connection, Tdm &module)
{
    for (DbQuery *q : module.queries())
        if (q->tag() == 0)
            q->setConnection(connection);
}
