#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// An amount of CHF held exactly as whole Rappen. All arithmetic is integer; a double or
// a text enters through its decimal digits and is rounded half up (away from zero) to the
// Rappen once. Results that do not fit raise AppError.
class Money
{
public:
    constexpr Money() = default;
    constexpr explicit Money(qint64 rappen) : m_rappen(rappen) {}

    // Accepts "1505", "1505.5", "1505.50", "1'505.00", "1’505.00", "1,505.00",
    // "1505,50", "-3.20", with blanks around it and blanks as group separators.
    // When both '.' and ',' occur, the last one is the decimal separator and the other
    // groups thousands; a single kind of separator occurring once is the decimal
    // separator. More than two decimals are rounded half up. Other texts, the empty one
    // included, give 0 and *ok = false.
    static Money fromText(const QString &text, bool *ok = nullptr);
    // Rounded half up via the value's 15 significant decimal digits, so 1.005 gives 1.01.
    // NaN or infinity give 0 and *ok = false.
    static Money fromDouble(double value, bool *ok = nullptr);
    // A value read from a database column: numbers as amounts in CHF (a DECIMAL column
    // may arrive as text, a REAL one as double), NULL as 0.
    static Money fromVariant(const QVariant &value, bool *ok = nullptr);
    static Money sum(const QList<Money> &amounts);

    constexpr qint64 rappen() const { return m_rappen; }
    constexpr bool isZero() const { return m_rappen == 0; }

    // "1505.00", "-3.20": dot, no grouping; the form stored in the database.
    QString toSql() const;
    // "1'505.00": two decimals with Swiss grouping, right-aligned to at least width
    // characters with blanks (the "%6.2n" display).
    QString display(int width = 6) const;

    // Amount x quantity, rounded half up once. The double goes through its decimal
    // digits (2.75 stays exact); numerator/denominator is exact (minutes / 60).
    Money times(double quantity) const;
    Money times(qint64 numerator, qint64 denominator) const;
    // ratePercent % of this amount (VAT on a net amount), rounded half up: 8.1 or 7.7.
    Money percent(double ratePercent) const;
    // The VAT contained in this gross amount at ratePercent: gross x rate / (100 + rate).
    Money includedVat(double ratePercent) const;
    // To the nearest 5 Rappen, an exact half (2.5 Rappen never occurs) away from zero.
    Money roundTo5Rappen() const;

    Money operator-() const { return Money(-m_rappen); }
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money a, Money b) { return a.m_rappen == b.m_rappen; }
    friend constexpr bool operator!=(Money a, Money b) { return a.m_rappen != b.m_rappen; }
    friend constexpr bool operator<(Money a, Money b) { return a.m_rappen < b.m_rappen; }
    friend constexpr bool operator<=(Money a, Money b) { return a.m_rappen <= b.m_rappen; }
    friend constexpr bool operator>(Money a, Money b) { return a.m_rappen > b.m_rappen; }
    friend constexpr bool operator>=(Money a, Money b) { return a.m_rappen >= b.m_rappen; }

private:
    qint64 m_rappen = 0;
};

Q_DECLARE_TYPEINFO(Money, Q_PRIMITIVE_TYPE);
