/*
 * Checks how typed numbers are read. zahlNormalisiert turns a user's text into a plain number with
 * a dot as decimal mark, or throws AppError with a German message beginning with the field label.
 * betragAusEingabe builds on it to give whole rappen. Each table row sets the decimal limit and
 * whether negatives are allowed in ZahlRegeln. It then either compares the reading or checks that
 * the refusal mentions a given word.
 */
#include "core/zahlEingabe.h"

#include "core/appError.h"

#include <gtest/gtest.h>

namespace {

// A row expects either a reading in plain or a refusal; mention is checked only on refusals.
struct ZahlCase
{
    const char *name;
    const char *typed;
    int maxDecimals;
    bool negative;
    const char *plain;   // expected reading; null when refused
    const char *mention; // a word of the refusal
};

void PrintTo(const ZahlCase &c, std::ostream *os) { *os << c.name; }

class ZahlTable : public ::testing::TestWithParam<ZahlCase>
{
};

TEST_P(ZahlTable, ReadsOrRefuses)
{
    const ZahlCase &c = GetParam();
    ZahlRegeln r;
    r.maxNachkommastellen = c.maxDecimals;
    r.negativErlaubt = c.negative;
    try {
        const QString plain = zahlNormalisiert(QString::fromUtf8(c.typed), QStringLiteral("Menge"), r);
        // Getting here with a null expected reading means an input that should be refused was
        // accepted.
        ASSERT_NE(c.plain, nullptr) << "accepted as " << plain.toStdString();
        EXPECT_EQ(plain.toStdString(), c.plain);
    } catch (const AppError &e) {
        ASSERT_EQ(c.plain, nullptr) << e.message().toStdString();
        // Every refusal starts with the label passed in, followed by the quoted input.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Menge: „"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mention))) << e.message().toStdString();
    }
}

// Apostrophes, typographic apostrophes and blanks mark thousands and must split groups of exactly
// three. A single comma or dot followed by exactly three digits is refused as ambiguous in "1,000"
// and "2.500", yet "0,125" and "1234.567" read as decimals. Zeros beyond the decimal limit are
// dropped, so 12.5000 with two places gives 12.50, while 4.255 is refused. -0.00 counts as zero,
// so it passes even where negatives are refused.
INSTANTIATE_TEST_SUITE_P(
    Typed, ZahlTable,
    ::testing::Values(ZahlCase{"Plain", "2.75", 6, false, "2.75", nullptr},
                      ZahlCase{"CommaDecimal", "2,75", 6, false, "2.75", nullptr},
                      ZahlCase{"Empty", "  ", 6, false, "0", nullptr},
                      ZahlCase{"ApostropheThousands", "1'000", 6, false, "1000", nullptr},
                      ZahlCase{"TypographicApostrophe", "1’234.50", 2, false, "1234.50", nullptr},
                      ZahlCase{"SwissGrouping", "1'000.50", 2, false, "1000.50", nullptr},
                      ZahlCase{"GermanGrouping", "1.000,50", 2, false, "1000.50", nullptr},
                      ZahlCase{"EnglishGrouping", "1,000.50", 2, false, "1000.50", nullptr},
                      ZahlCase{"TwoGroups", "1,000,000", 6, false, "1000000", nullptr},
                      ZahlCase{"LeadingZeroThreeDecimals", "0,125", 6, false, "0.125", nullptr},
                      ZahlCase{"FourDigitsBeforeThreeDecimals", "1234.567", 6, false, "1234.567", nullptr},
                      ZahlCase{"TrailingZerosBeyondRappen", "12.5000", 2, false, "12.50", nullptr},
                      ZahlCase{"OneThousandOrOne", "1,000", 6, false, nullptr, "nicht eindeutig"},
                      ZahlCase{"TwoAndAHalfOrThousands", "2.500", 6, false, nullptr, "nicht eindeutig"},
                      ZahlCase{"CommasEverywhere", "1,0,0", 6, false, nullptr, "drei Ziffern"},
                      ZahlCase{"TwoDecimalMarks", "1.000,50,3", 6, false, nullptr, "keine Zahl"},
                      ZahlCase{"Letters", "zwei", 6, false, nullptr, "keine Zahl"},
                      ZahlCase{"PriceWithFourDecimals", "12.3456", 2, false, nullptr, "zwei Nachkommastellen"},
                      ZahlCase{"PriceWithThreeDecimals", "4.255", 2, false, nullptr, "zwei Nachkommastellen"},
                      ZahlCase{"NegativeWhereNoCredit", "-2", 6, false, nullptr, "negativ"},
                      ZahlCase{"NegativeZeroIsZero", "-0.00", 2, false, "0.00", nullptr},
                      ZahlCase{"NegativeCredit", "-45.50", 2, true, "-45.50", nullptr},
                      ZahlCase{"ApostropheMillions", "1'234'567.50", 2, false, "1234567.50", nullptr},
                      ZahlCase{"ApostropheWithComma", "12'345,5", 6, false, "12345.5", nullptr},
                      ZahlCase{"ApostropheThreeDecimals", "1'000.125", 6, false, "1000.125", nullptr},
                      ZahlCase{"BlankThousands", "-1 000", 2, true, "-1000", nullptr},
                      ZahlCase{"SignThenBlank", "- 5", 2, true, "-5", nullptr},
                      ZahlCase{"ApostrophesEverywhere", "1'0'0", 6, false, nullptr, "Tausendergruppen zu drei"},
                      ZahlCase{"ApostropheShortGroup", "12'34", 6, false, nullptr, "Tausendergruppen zu drei"},
                      ZahlCase{"ApostropheLongFirstGroup", "1234'567", 6, false, nullptr, "Tausendergruppen zu drei"},
                      ZahlCase{"ApostropheInDecimals", "1.23'4", 6, false, nullptr, "Tausendergruppen zu drei"},
                      ZahlCase{"ApostropheFirst", "'100", 6, false, nullptr, "Tausendergruppen zu drei"},
                      ZahlCase{"ApostropheBeforeShortDecimalGroup", "1'00.50", 2, false, nullptr, "Tausendergruppen zu drei"},
                      ZahlCase{"BlanksEverywhere", "1 0 0", 6, false, nullptr, "Tausendergruppen zu drei"},
                      ZahlCase{"ApostropheAndCommaGroups", "1'000,000.50", 2, false, nullptr, "keine Zahl"}),
    [](const ::testing::TestParamInfo<ZahlCase> &info) { return std::string(info.param.name); });

TEST(Betrag, WholeRappen)
{
    // 1'234.55 becomes 123455 rappen. The third argument allows the negative -5, giving -500.
    // 19.995 has a third decimal and is refused.
    EXPECT_EQ(betragAusEingabe(QStringLiteral("1'234.55"), QStringLiteral("Preis")).rappen(), 123455);
    EXPECT_EQ(betragAusEingabe(QStringLiteral("-5"), QStringLiteral("Preis"), true).rappen(), -500);
    EXPECT_THROW(betragAusEingabe(QStringLiteral("19.995"), QStringLiteral("Preis")), AppError);
}

} // namespace
