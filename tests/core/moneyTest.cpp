/*
 * Tests Money, an amount held as whole rappen in a qint64. It covers parsing text, converting
 * doubles and variants, the SQL and display spellings, multiplying by a quantity or an exact
 * fraction with one rounding half away from zero, VAT percentages, rounding to 5 rappen, and
 * arithmetic that throws AppError on overflow.
 */
#include "core/money.h"

#include "core/appError.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TextCase
{
    const char *name;
    const char16_t *text;
    bool ok;
    // Expected amount in rappen; 0 for refused text, so fromText must return zero on failure.
    qint64 rappen;
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class MoneyFromText : public testing::TestWithParam<TextCase>
{
};

TEST_P(MoneyFromText, Parses)
{
    const TextCase &c = GetParam();
    // Starts as the opposite of the expected flag, so the test fails unless fromText writes ok.
    bool ok = !c.ok;
    const Money m = Money::fromText(QString::fromUtf16(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(m.rappen(), c.rappen);
}

// Groups may be marked by straight or typographic apostrophe, comma, dot, blank or no-break space,
// and the cases take the last mark as the decimal point. More than two decimals round half away
// from zero on the decimal digits: 1.005 gives 101, 0.0450…01 gives 5, 9.999 carries to 1000.
// Groups not of three digits, grouping after the decimal mark, exponents, currency text and values
// beyond the qint64 range are refused.
INSTANTIATE_TEST_SUITE_P(
    Money, MoneyFromText,
    testing::Values(
        TextCase{"Integer", u"1505", true, 150500},
        TextCase{"OneDecimal", u"1505.5", true, 150550},
        TextCase{"TwoDecimals", u"1505.50", true, 150550},
        TextCase{"Apostrophe", u"1'505.00", true, 150500},
        TextCase{"TypographicApostrophe", u"1\u2019505.00", true, 150500},
        TextCase{"CommaGrouping", u"1,505.00", true, 150500},
        TextCase{"DecimalComma", u"1505,50", true, 150550},
        TextCase{"DotGroupingDecimalComma", u"1.234.567,85", true, 123456785},
        TextCase{"MillionsGrouped", u"1'234'567.85", true, 123456785},
        TextCase{"Negative", u"-3.20", true, -320},
        TextCase{"NegativeGrouped", u"-1'505.00", true, -150500},
        TextCase{"Plus", u"+3.20", true, 320},
        TextCase{"PaddedDisplay", u"  3.20", true, 320},
        TextCase{"BlanksAround", u" \t1505.00 \n", true, 150500},
        TextCase{"BlankGrouping", u"1 505.00", true, 150500},
        TextCase{"NoBreakSpaceGrouping", u"1\u00A0505.00", true, 150500},
        TextCase{"LeadingPoint", u".5", true, 50},
        TextCase{"Zero", u"0.00", true, 0},
        TextCase{"HalfUp", u"1.005", true, 101},
        TextCase{"BelowHalf", u"1.0049999", true, 100},
        TextCase{"HalfAwayFromZero", u"-1.005", true, -101},
        TextCase{"ManyDecimalsRoundUp", u"0.0450000000000000000001", true, 5},
        TextCase{"NinesCarry", u"9.999", true, 1000},
        TextCase{"Empty", u"", false, 0},
        TextCase{"Blanks", u"   ", false, 0},
        TextCase{"SignOnly", u"-", false, 0},
        TextCase{"PointOnly", u".", false, 0},
        TextCase{"Letters", u"12a.00", false, 0},
        TextCase{"Currency", u"CHF 12.00", false, 0},
        TextCase{"BadGroup", u"1'50.00", false, 0},
        TextCase{"GroupedDecimals", u"1.505,000,00", false, 0},
        TextCase{"TwoPointsAndComma", u"1.5.0,5", false, 0},
        TextCase{"Exponent", u"1e3", false, 0},
        TextCase{"TooLarge", u"999999999999999999999", false, 0}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

TEST(Money, FromDoubleRoundsOnDecimalDigits)
{
    // As doubles, 1.005 and 2.675 lie just below their decimal spelling, yet they give 101 and
    // 268, so rounding follows the decimal digits and not the binary value.
    EXPECT_EQ(Money::fromDouble(1.005).rappen(), 101);
    EXPECT_EQ(Money::fromDouble(-1.005).rappen(), -101);
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).rappen(), 30);
    EXPECT_EQ(Money::fromDouble(2.675).rappen(), 268);
    EXPECT_EQ(Money::fromDouble(1505.0).rappen(), 150500);
    EXPECT_EQ(Money::fromDouble(1234567.85).rappen(), 123456785);
    EXPECT_EQ(Money::fromDouble(1e-9).rappen(), 0);
    bool ok = true;
    // NaN gives 0 and clears ok; 1e300 is outside the rappen range and also clears ok.
    EXPECT_EQ(Money::fromDouble(std::numeric_limits<double>::quiet_NaN(), &ok).rappen(), 0);
    EXPECT_FALSE(ok);
    Money::fromDouble(1e300, &ok);
    EXPECT_FALSE(ok);
}

TEST(Money, FromVariantAsDatabaseColumns)
{
    // A null variant counts as zero; an integer is whole francs, so 12 gives 1200 rappen.
    EXPECT_EQ(Money::fromVariant(QVariant()).rappen(), 0);
    EXPECT_EQ(Money::fromVariant(QVariant(1505.5)).rappen(), 150550);
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("1505.50"))).rappen(), 150550);
    EXPECT_EQ(Money::fromVariant(QVariant(qint64(12))).rappen(), 1200);
    bool ok = true;
    Money::fromVariant(QVariant(QStringLiteral("abc")), &ok);
    EXPECT_FALSE(ok);
}

struct DisplayCase
{
    const char *name;
    qint64 rappen;
    const char *sql;
    // Display pads to six characters and groups thousands with an apostrophe; the SQL form has
    // neither.
    const char *display;
};

void PrintTo(const DisplayCase &c, std::ostream *os) { *os << c.name; }

class MoneyText : public testing::TestWithParam<DisplayCase>
{
};

TEST_P(MoneyText, SqlDisplayAndBack)
{
    const DisplayCase &c = GetParam();
    const Money m(c.rappen);
    EXPECT_EQ(m.toSql(), QLatin1String(c.sql));
    EXPECT_EQ(m.display(), QLatin1String(c.display));
    // Both forms read back to the same amount.
    EXPECT_EQ(Money::fromText(m.toSql()), m);
    EXPECT_EQ(Money::fromText(m.display()), m);
}

INSTANTIATE_TEST_SUITE_P(
    Money, MoneyText,
    testing::Values(DisplayCase{"Zero", 0, "0.00", "  0.00"},
                    DisplayCase{"FiveRappen", 5, "0.05", "  0.05"},
                    DisplayCase{"MinusFiveRappen", -5, "-0.05", " -0.05"},
                    DisplayCase{"Small", 320, "3.20", "  3.20"},
                    DisplayCase{"WidthReached", 99999, "999.99", "999.99"},
                    DisplayCase{"Thousand", 100000, "1000.00", "1'000.00"},
                    DisplayCase{"Invoice", 150500, "1505.00", "1'505.00"},
                    DisplayCase{"Millions", 123456785, "1234567.85", "1'234'567.85"},
                    DisplayCase{"NegativeThousands", -123456785, "-1234567.85", "-1'234'567.85"},
                    DisplayCase{"Largest", std::numeric_limits<qint64>::max(), "92233720368547758.07",
                                "92'233'720'368'547'758.07"}),
    [](const testing::TestParamInfo<DisplayCase> &info) { return std::string(info.param.name); });

TEST(Money, DisplayWidth)
{
    // A width of 0 means no padding; 8 pads on the left to eight characters.
    EXPECT_EQ(Money(320).display(0), QStringLiteral("3.20"));
    EXPECT_EQ(Money(320).display(8), QStringLiteral("    3.20"));
}

struct TimesCase
{
    const char *name;
    qint64 price;    // Rappen per unit
    double quantity;
    qint64 total;
};

void PrintTo(const TimesCase &c, std::ostream *os) { *os << c.name; }

class MoneyTimes : public testing::TestWithParam<TimesCase>
{
};

TEST_P(MoneyTimes, RoundsOnceHalfUp)
{
    const TimesCase &c = GetParam();
    EXPECT_EQ(Money(c.price).times(c.quantity).rappen(), c.total);
}

// Traced: 9750 × 2.75 = 26812.5 → 26813; 100 × 1.005 = 100.5 → 101, so the quantity keeps its
// decimal value; 5 × 0.5 = 2.5 → 3 and −2.5 → −3; 123456785 × 12.5 = 1543209812.5 → 1543209813.
INSTANTIATE_TEST_SUITE_P(
    Money, MoneyTimes,
    testing::Values(TimesCase{"Hours275", 9750, 2.75, 26813},        // 268.125
                    TimesCase{"ThirdHour", 9750, 1.0 / 3.0, 3250},    // 32.50
                    TimesCase{"TwoThirds", 9750, 2.0 / 3.0, 6500},
                    TimesCase{"Quantity1005", 100, 1.005, 101},       // 1.005 stays a decimal
                    TimesCase{"FiveRappenSteps", 5, 7.0, 35},
                    TimesCase{"HalfRappenUp", 5, 0.5, 3},
                    TimesCase{"NegativeHalfAway", -5, 0.5, -3},
                    TimesCase{"Zero", 9750, 0.0, 0},
                    TimesCase{"Large", 123456785, 12.5, 1543209813}),
    [](const testing::TestParamInfo<TimesCase> &info) { return std::string(info.param.name); });

TEST(Money, TimesExactFraction)
{
    // 20 minutes at 97.50 per hour, passed as minutes / 60.
    EXPECT_EQ(Money(9750).times(20, 60).rappen(), 3250);
    // 9750 × 165 / 60 = 26812.5 → 26813; 100 / 3 = 33.3 → 33, 200 / 3 = 66.7 → 67. A zero
    // denominator throws AppError.
    EXPECT_EQ(Money(9750).times(165, 60).rappen(), 26813);
    EXPECT_EQ(Money(100).times(1, 3).rappen(), 33);
    EXPECT_EQ(Money(200).times(1, 3).rappen(), 67);
    EXPECT_EQ(Money(100).times(-1, 3).rappen(), -33);
    EXPECT_THROW(Money(100).times(1, 0), AppError);
}

TEST(Money, ThreeThirdHoursSumToTheRoundedItems)
{
    // Each item is rounded once; the order total is the sum of the item totals.
    const Money item = Money(9750).times(20, 60);
    // 3250 × 3 = 9750 exactly, while 3333 × 3 = 9999 shows the sum uses the rounded items and not
    // the exact 10000.
    EXPECT_EQ(Money::sum({item, item, item}), Money(9750));
    const Money odd = Money(10000).times(20, 60); // 33.333 -> 33.33
    EXPECT_EQ(Money::sum({odd, odd, odd}).toSql(), QStringLiteral("99.99"));
}

TEST(Money, VatAndFiveRappen)
{
    // percent(7.7) on 150500 gives 11588.5, rounded to 11589. includedVat takes the share of a
    // gross amount: 10810 × 8.1 / 108.1 = 810.
    EXPECT_EQ(Money(150500).percent(7.7).rappen(), 11589);     // 115.885 -> 115.89
    EXPECT_EQ(Money(150500).percent(8.1).rappen(), 12191);     // 121.905 -> 121.91
    EXPECT_EQ(Money(10000).percent(2.6).rappen(), 260);
    EXPECT_EQ(Money(10000).percent(0).rappen(), 0);
    EXPECT_EQ(Money(-150500).percent(7.7).rappen(), -11589);
    EXPECT_EQ(Money(10810).includedVat(8.1).rappen(), 810);
    EXPECT_EQ(Money(10000).includedVat(7.7).rappen(), 715);    // 714.95...

    const struct
    {
        qint64 in;
        qint64 out;
    } steps[] = {{100, 100}, {101, 100}, {102, 100}, {103, 105}, {104, 105}, {107, 105},
                 {108, 110}, {-102, -100}, {-103, -105}, {0, 0}, {123456783, 123456785}};
    for (const auto &s : steps)
        EXPECT_EQ(Money(s.in).roundTo5Rappen().rappen(), s.out) << s.in;
}

TEST(Money, ArithmeticAndComparison)
{
    Money a(150500);
    const Money b(-320);
    EXPECT_EQ((a + b).rappen(), 150180);
    EXPECT_EQ((a - b).rappen(), 150820);
    EXPECT_EQ((-b).rappen(), 320);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(a != b);
    a += Money(5);
    EXPECT_EQ(a, Money(150505));
    // The sum of an empty list is zero; twenty times 5 rappen is exactly 100.
    EXPECT_TRUE(Money().isZero());
    EXPECT_EQ(Money::sum({}), Money());
    // 0.05 twenty times is exactly 1.00 (double would drift).
    QList<Money> fives(20, Money::fromText(QStringLiteral("0.05")));
    EXPECT_EQ(Money::sum(fives).toSql(), QStringLiteral("1.00"));
    // Adding 1 rappen to the largest value throws instead of wrapping.
    EXPECT_THROW(Money(std::numeric_limits<qint64>::max()) + Money(1), AppError);
}

} // namespace
