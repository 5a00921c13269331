/*
 * Tests the pure price helpers: the net price text derived from a gross price and a VAT rate, and
 * the rate held as hundredths and written back for SQL.
 */
#include "masterdata/toolsPreis.h"

#include <gtest/gtest.h>

namespace {

struct NetCase
{
    const char *name;
    const char *price;
    const char *rate;
    const char *net; // as the net price edit shows it; nullptr: no number
};

class ToolsNetPrice : public ::testing::TestWithParam<NetCase>
{
};

TEST_P(ToolsNetPrice, GrossDividedByOnePlusRate)
{
    const NetCase &c = GetParam();
    // The sentinel shows that a failed call leaves the output untouched.
    QString net = QStringLiteral("unchanged");
    const bool ok = toolsPreis::netPriceText(QString::fromUtf8(c.price), QString::fromUtf8(c.rate), &net);
    if (!c.net) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(net, QStringLiteral("unchanged"));
    } else {
        EXPECT_TRUE(ok);
        EXPECT_EQ(net, QString::fromUtf8(c.net));
    }
}

// Net = gross / (1 + rate/100), rounded to two places and padded to at least six characters: 100 /
// 1.079 = 92.678 gives " 92.68", and 0.10 / 1.05 = 0.0952 gives "  0.10".
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolsNetPrice,
    ::testing::Values(NetCase{"Default", "100.00", "7.9", " 92.68"},     // 100 / 1.079, not 100 x (1 - 0.079)
                      NetCase{"Grouped", "1'505.00", "8.1", "1'392.23"},
                      NetCase{"Comma", "97,50", "8.1", " 90.19"},
                      NetCase{"CommaRate", "200", "7,7", "185.70"},
                      NetCase{"RateWrittenZeroPointZero", "12.5", "0.0", " 12.50"},
                      NetCase{"SmallAmountRoundsUp", "0.10", "5", "  0.10"}, // 0.0952
                      NetCase{"Million", "1000000", "8.1", "925'069.38"},
                      NetCase{"PriceNoNumber", "abc", "8.1", nullptr},
                      NetCase{"RateNoNumber", "100", "x", nullptr},
                      NetCase{"EmptyPrice", "", "8.1", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ToolsRate, StoredWithoutTrailingZeros)
{
    qint64 h = 0;
    ASSERT_TRUE(toolsPreis::rateFromText(QStringLiteral(" 8.10 "), &h));
    // " 8.10" is trimmed and read as 810 hundredths. rateSql drops trailing zeros (810 becomes
    // "8.1", 805 stays "8.05", 0 becomes "0").
    EXPECT_EQ(h, 810);
    EXPECT_EQ(toolsPreis::rateSql(h), QStringLiteral("8.1"));
    EXPECT_EQ(toolsPreis::rateSql(770), QStringLiteral("7.7"));
    EXPECT_EQ(toolsPreis::rateSql(250), QStringLiteral("2.5"));
    EXPECT_EQ(toolsPreis::rateSql(0), QStringLiteral("0"));
    EXPECT_EQ(toolsPreis::rateSql(805), QStringLiteral("8.05"));
    EXPECT_FALSE(toolsPreis::rateFromText(QString(), &h));
}

} // namespace
