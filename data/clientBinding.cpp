/*
 * Turns a parsed statement and its named values into one MySQL text. bindOnClient walks the
 * statement's marker positions, copies the text between them and puts in the literal that
 * mysqlLiteral makes for each value. mysqlLiteral asks isNullValue first, so null and invalid
 * values become NULL, then picks the literal form by the value's meta type; any type not listed
 * goes through sqlQuote as a MySQL text.
 */
#include "data/clientBinding.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

// Null as the prepared path treats it: no value, or a null text, bytes or date.
bool isNullValue(const QVariant &v)
{
    // An invalid QVariant, which is what a missing hash entry gives, and a typed null both count
    // as null before the type is looked at.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

QString quoted(const QString &s)
{
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace

QString mysqlLiteral(const QVariant &value)
{
    if (isNullValue(value))
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and infinity have no MySQL literal, so they are written as NULL; 17 significant
        // digits let the server read back the same double.
        return std::isfinite(d) ? QString::number(d, 'g', 17) : QStringLiteral("NULL");
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Empty but non-null bytes become the empty string, not NULL; other bytes go as a hex
        // literal, e.g. the bytes 0x01 0xAB give X'01ab'.
        return bytes.isEmpty() ? QStringLiteral("''")
                               : QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
    }
    case QMetaType::QDate:
        return quoted(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QTime:
        return quoted(value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QDateTime:
        return quoted(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    default:
        // Texts, and whatever converts to one (Money::toSql gives "1234.50").
        return sqlQuote(value.toString(), SqlDialect::MySQL);
    }
}

QString bindOnClient(const SqlStatement &statement, const QHash<QString, QVariant> &values)
{
    QString out;
    // The reserve allows about 16 characters for each literal on top of the statement text.
    out.reserve(statement.text.size() + 16 * statement.paramPositions.size());
    int from = 0;
    for (int i = 0; i < statement.paramPositions.size(); ++i) {
        const int pos = statement.paramPositions.at(i);
        // Each marker is one character at pos: the text before it is copied, and from skips past
        // it. For "a=? and b=?" with positions 2 and 10, this copies "a=", a literal, " and b=", a
        // literal, then the empty tail.
        out += QStringView(statement.text).mid(from, pos - from);
        // Names are looked up in lower case, so the hash must hold lower-case keys; an absent name
        // gives an invalid QVariant, which becomes NULL.
        out += mysqlLiteral(values.value(statement.paramNames.at(i).toLower()));
        from = pos + 1;
    }
    out += QStringView(statement.text).mid(from);
    return out;
}
