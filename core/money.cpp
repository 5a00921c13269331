/*
 * Implements Money's parsing, formatting and arithmetic on whole Rappen. Texts, doubles,
 * quantities and rates first become a Decimal (sign, mantissa, scale) through parseDecimal.
 * Products and quotients are then formed in the 128-bit Wide type with the overflow-checked mul,
 * rounded once by roundDiv and narrowed by toQint64. Overflow ends in tooLarge's AppError, except
 * in fromText and fromDouble, which report failure through *ok.
 */
#include "core/money.h"

#include "core/appError.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using Wide = __int128;

// sign * mantissa / 10^scale, scale >= 0.
struct Decimal
{
    bool negative = false;
    Wide mantissa = 0;
    int scale = 0;
};

// Beyond this many decimals a digit cannot change a result in Rappen (amounts stay far
// below 10^19 Rappen), and 10^scale * 10^3 still fits the wide type.
constexpr int maxScale = 34;
// Integer digits count from the first non-zero one, so leading zeros never hit this limit.
constexpr int maxIntegerDigits = 20;
// Written decimals beyond this are dropped: they cannot change a half-up rounding to the
// Rappen, and integer plus fraction digits stay within the wide type.
constexpr int maxFractionDigits = 16;

[[noreturn]] void tooLarge()
{
    throw AppError(QStringLiteral("Betrag zu gross"));
}

Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Wide mul(Wide a, Wide b)
{
    Wide r;
    if (__builtin_mul_overflow(a, b, &r))
        tooLarge();
    return r;
}

// num / den rounded to the nearest integer, an exact half away from zero; den != 0.
Wide roundDiv(Wide num, Wide den)
{
    // Rounds the magnitudes and applies the sign last. 250/100 gives 2 remainder 50, and 50 * 2 >=
    // 100 makes it 3; -250/100 gives -3, and 249/100 gives 2.
    const bool negative = (num < 0) != (den < 0);
    const Wide n = num < 0 ? -num : num;
    const Wide d = den < 0 ? -den : den;
    Wide q = n / d;
    if ((n % d) * 2 >= d)
        ++q;
    return negative ? -q : q;
}

qint64 toQint64(Wide v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        tooLarge();
    return static_cast<qint64>(v);
}

// "[+-]digits[.digits][e[+-]digits]" with at least one digit; exponent only when allowed.
bool parseDecimal(const QString &s, bool allowExponent, Decimal &out)
{
    Decimal d;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
        d.negative = s.at(i++) == QLatin1Char('-');
    int digits = 0;
    int integerDigits = 0;
    bool afterPoint = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            // Fraction digits past maxFractionDigits still count in digits but are not added to
            // the mantissa.
            if (afterPoint && d.scale >= maxFractionDigits)
                continue;
            if (!afterPoint && (integerDigits > 0 || c != QLatin1Char('0')) && ++integerDigits > maxIntegerDigits)
                return false;
            d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
            if (afterPoint)
                ++d.scale;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size()) {
        // Without an exponent, any character after the number fails the parse. fromText's rebuilt
        // string must therefore hold only a sign, digits and one dot.
        if (!allowExponent || (s.at(i) != QLatin1Char('e') && s.at(i) != QLatin1Char('E')))
            return false;
        bool ok = false;
        const int exponent = s.mid(i + 1).toInt(&ok);
        if (!ok)
            return false;
        // For "1.5e3" the mantissa is 15 with scale 1; the scale becomes -2, so the mantissa is
        // 1500 with scale 0. For "1e-40" the scale becomes 40, above maxScale, so the value is 0.
        int scale = d.scale - exponent;
        if (scale < 0) {
            if (-scale > maxIntegerDigits)
                return false;
            d.mantissa *= pow10(-scale);
            scale = 0;
        } else if (scale > maxScale) {
            // Far below a Rappen at any amount this class can hold.
            d.mantissa = 0;
            scale = 0;
        }
        d.scale = scale;
    }
    out = d;
    return true;
}

Decimal decimalOf(double value)
{
    Decimal d;
    // Throws instead of reporting failure: quantities and rates have no ok flag. For example, 8.1
    // becomes mantissa 81 with scale 1.
    if (!std::isfinite(value) || !parseDecimal(QString::number(value, 'g', 15), true, d))
        tooLarge();
    return d;
}

Wide signedMantissa(const Decimal &d)
{
    return d.negative ? -d.mantissa : d.mantissa;
}

Money fromDecimal(const Decimal &d)
{
    // 1.005 arrives as mantissa 1005 with scale 3. 100500 / 1000 is 100.5, which rounds to 101
    // Rappen.
    return Money(toQint64(roundDiv(mul(signedMantissa(d), 100), pow10(d.scale))));
}

bool isGroupBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// The integer part with its group separators: groups of three after a first group of 1-3.
bool integerDigits(const QString &part, const QList<QChar> &groupSeparators, QString &digits)
{
    // Every separator closes a group, so "1'505" passes while "15'05" (short last group) and
    // "1''505" (empty group) fail. A part without separators is one group of any length, the empty
    // one of ".50" included.
    QString current;
    QStringList groups;
    for (const QChar c : part) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            current += c;
        else if (groupSeparators.contains(c) || isApostrophe(c) || isGroupBlank(c))
            groups << std::exchange(current, QString());
        else
            return false;
    }
    groups << current;
    if (groups.size() > 1) {
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return false;
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups.at(i).size() != 3)
                return false;
        }
    }
    digits = groups.join(QString());
    return true;
}

} // namespace

Money Money::fromText(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    QString s = text.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        // The sign comes off before a second trim, so "- 3.20" reads as -3.20.
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return Money();

    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    const qsizetype lastDot = s.lastIndexOf(dot);
    const qsizetype lastComma = s.lastIndexOf(comma);
    qsizetype decimalAt = -1;
    QList<QChar> groupSeparators;
    // "1,505" has a single comma, which becomes the decimal separator: 1.505 CHF, rounded to 151
    // Rappen. "1,505,000" has two commas, which then group thousands.
    if (lastDot >= 0 && lastComma >= 0) {
        decimalAt = qMax(lastDot, lastComma);
        groupSeparators << (decimalAt == lastDot ? comma : dot);
    } else if (lastDot >= 0 || lastComma >= 0) {
        const QChar sep = lastDot >= 0 ? dot : comma;
        if (s.count(sep) == 1)
            decimalAt = s.indexOf(sep);
        else
            groupSeparators << sep;
    }

    QString intDigits;
    if (!integerDigits(decimalAt >= 0 ? s.left(decimalAt) : s, groupSeparators, intDigits))
        return Money();
    const QString decimals = decimalAt >= 0 ? s.mid(decimalAt + 1) : QString();
    for (const QChar c : decimals) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Money();
    }
    if (intDigits.isEmpty() && decimals.isEmpty())
        return Money();

    // Rebuilt in plain form for parseDecimal. With at most 20 integer and 16 fraction digits,
    // mantissa × 100 stays below 10^38, so only the qint64 test can fail, and it clears ok rather
    // than throwing.
    QString plain = negative ? QStringLiteral("-") : QString();
    plain += intDigits.isEmpty() ? QStringLiteral("0") : intDigits;
    if (!decimals.isEmpty())
        plain += dot + decimals;
    Decimal d;
    if (!parseDecimal(plain, false, d))
        return Money();
    const Wide rappen = roundDiv(mul(signedMantissa(d), 100), pow10(d.scale));
    if (rappen > std::numeric_limits<qint64>::max() || rappen < std::numeric_limits<qint64>::min())
        return Money();
    if (ok)
        *ok = true;
    return Money(static_cast<qint64>(rappen));
}

Money Money::fromDouble(double value, bool *ok)
{
    if (ok)
        *ok = false;
    if (!std::isfinite(value))
        return Money();
    Decimal d;
    if (!parseDecimal(QString::number(value, 'g', 15), true, d))
        return Money();
    Money m;
    // Catches fromDecimal's AppError so that an amount beyond qint64 is reported like NaN.
    // Something like 1e300 already fails in parseDecimal, whose exponent shift is limited to 20
    // digits.
    try {
        m = fromDecimal(d);
    } catch (const AppError &) {
        return Money();
    }
    if (ok)
        *ok = true;
    return m;
}

Money Money::fromVariant(const QVariant &value, bool *ok)
{
    // ok starts true because NULL, an invalid variant and a blank text are valid zero amounts.
    // Integer types are whole francs, so 12 gives 1200 Rappen; an integer too large for that
    // throws AppError.
    if (ok)
        *ok = true;
    if (value.isNull() || !value.isValid())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble(), ok);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money(toQint64(mul(value.toLongLong(), 100)));
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return Money();
    return fromText(text, ok);
}

Money Money::sum(const QList<Money> &amounts)
{
    Money total;
    for (const Money &m : amounts)
        total += m;
    return total;
}

QString Money::toSql() const
{
    // The magnitude is taken in Wide, so even the most negative qint64 negates. -320 Rappen gives
    // units 3, cents 20 and "-3.20".
    const Wide v = m_rappen;
    const Wide a = v < 0 ? -v : v;
    const qint64 units = static_cast<qint64>(a / 100);
    const int cents = static_cast<int>(a % 100);
    return (v < 0 ? QStringLiteral("-") : QString()) + QString::number(units) + QLatin1Char('.')
           + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

QString Money::display(int width) const
{
    const Wide v = m_rappen;
    const Wide a = v < 0 ? -v : v;
    const QString units = QString::number(static_cast<qint64>(a / 100));
    QString grouped;
    for (qsizetype i = 0; i < units.size(); ++i) {
        // An apostrophe goes before each digit that has a multiple of three digits after it.
        // "1234567" gets them at i = 1 and i = 4, giving "1'234'567".
        if (i > 0 && (units.size() - i) % 3 == 0)
            grouped += QLatin1Char('\'');
        grouped += units.at(i);
    }
    const QString text = (v < 0 ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.')
                         + QStringLiteral("%1").arg(static_cast<int>(a % 100), 2, 10, QLatin1Char('0'));
    // Pads on the left and never truncates: 5 Rappen give "  0.05" at width 6.
    return text.rightJustified(width, QLatin1Char(' '));
}

Money Money::times(double quantity) const
{
    const Decimal q = decimalOf(quantity);
    // For 1000 Rappen × 2.75: mantissa 275, scale 2, so 275000 / 100 = 2750 Rappen.
    return Money(toQint64(roundDiv(mul(m_rappen, signedMantissa(q)), pow10(q.scale))));
}

Money Money::times(qint64 numerator, qint64 denominator) const
{
    if (denominator == 0)
        throw AppError(QStringLiteral("Division durch null"));
    // For 90 minutes at 12000 Rappen an hour: 12000 × 90 / 60 = 18000, rounded only at the
    // division.
    return Money(toQint64(roundDiv(mul(m_rappen, numerator), denominator)));
}

Money Money::percent(double ratePercent) const
{
    const Decimal r = decimalOf(ratePercent);
    // For 10000 Rappen at 8.1: 10000 × 81 / (10 × 100) = 810 Rappen.
    return Money(toQint64(roundDiv(mul(m_rappen, signedMantissa(r)), mul(pow10(r.scale), 100))));
}

Money Money::includedVat(double ratePercent) const
{
    const Decimal r = decimalOf(ratePercent);
    // den is (100 + rate) × 10^scale; at 8.1 it is 1081, so 10810 Rappen contain 10810 × 81 / 1081
    // = 810. A rate of -100 makes den zero.
    const Wide den = mul(pow10(r.scale), 100) + signedMantissa(r);
    if (den == 0)
        throw AppError(QStringLiteral("Division durch null"));
    return Money(toQint64(roundDiv(mul(m_rappen, signedMantissa(r)), den)));
}

Money Money::roundTo5Rappen() const
{
    // 123 Rappen: 123 / 5 = 24.6, which rounds to 25, giving 125. 122 Rappen: 24.4 rounds to 24,
    // giving 120.
    return Money(toQint64(roundDiv(m_rappen, 5) * 5));
}

Money &Money::operator+=(Money other)
{
    // The builtin checks the qint64 sum itself, so sum() and operator+ throw on overflow as well.
    if (__builtin_add_overflow(m_rappen, other.m_rappen, &m_rappen))
        tooLarge();
    return *this;
}

Money &Money::operator-=(Money other)
{
    if (__builtin_sub_overflow(m_rappen, other.m_rappen, &m_rappen))
        tooLarge();
    return *this;
}
