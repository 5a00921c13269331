/*
 * Checks the formatting and time helpers. Covered are yes/no and count labels, padded machine and
 * display forms of dates and times, decimal hours, spans between times, a mod-10 check digit, and
 * repairUmlauts for mis-decoded letters. Span and check-digit cases are table rows fed to
 * parameterised tests named after each row. An invalid date or time must give empty text from
 * every formatter and zero from decimalHours.
 */
#include "core/textUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtils, YesNo)
{
    EXPECT_EQ(checkBoxText(false), QStringLiteral("Nein"));
    EXPECT_EQ(checkBoxText(true), QStringLiteral("Ja"));
    EXPECT_EQ(yesNoText(true), QStringLiteral("Ja"));
    EXPECT_EQ(yesNoText(false), QStringLiteral("Nein"));
}

TEST(TextUtils, CountTakesTheSingularOnlyForOne)
{
    // Only exactly 1 takes the singular; zero and negatives take the plural.
    const QString e = QStringLiteral("Rechnung"), m = QStringLiteral("Rechnungen");
    EXPECT_EQ(anzahlText(0, e, m), QStringLiteral("0 Rechnungen"));
    EXPECT_EQ(anzahlText(1, e, m), QStringLiteral("1 Rechnung"));
    EXPECT_EQ(anzahlText(2, e, m), QStringLiteral("2 Rechnungen"));
    EXPECT_EQ(anzahlText(-1, e, m), QStringLiteral("-1 Rechnungen"));
}

TEST(TextUtils, CollectedAndDisplayFormsArePadded)
{
    const QDate d(2023, 1, 5);
    const QTime t(7, 4, 9);
    const QDateTime dt(d, t);
    // Machine forms pad each field to two digits and write dates year first. Display forms write
    // day.month.year, and the display date-time drops the seconds.
    EXPECT_EQ(timeText(t), QStringLiteral("07:04:09"));
    EXPECT_EQ(timeText(QTime(23, 59, 59)), QStringLiteral("23:59:59"));
    EXPECT_EQ(dateText(d), QStringLiteral("2023-01-05"));
    EXPECT_EQ(dateTimeText(dt), QStringLiteral("2023-01-05 07:04:09"));
    EXPECT_EQ(displayDate(d), QStringLiteral("05.01.2023"));
    EXPECT_EQ(displayDateTime(dt), QStringLiteral("05.01.2023 07:04"));
    EXPECT_EQ(displayTime(t), QStringLiteral("07:04:09"));
    // Years below 1000 are padded to four digits.
    EXPECT_EQ(dateText(QDate(987, 12, 31)), QStringLiteral("0987-12-31"));
}

TEST(TextUtils, InvalidValuesGiveEmptyText)
{
    EXPECT_TRUE(timeText(QTime()).isEmpty());
    EXPECT_TRUE(dateText(QDate()).isEmpty());
    EXPECT_TRUE(dateTimeText(QDateTime()).isEmpty());
    EXPECT_TRUE(displayDate(QDate()).isEmpty());
    EXPECT_EQ(decimalHours(QTime()), 0.0);
}

TEST(TextUtils, DecimalHoursIgnoresSeconds)
{
    // Seconds are cut, not rounded: 1:30:59 gives 1.5, and 2:45 gives 2 + 45/60 = 2.75.
    EXPECT_DOUBLE_EQ(decimalHours(QTime(1, 30, 59)), 1.5);
    EXPECT_DOUBLE_EQ(decimalHours(QTime(2, 45)), 2.75);
    EXPECT_DOUBLE_EQ(decimalHours(QTime(0, 0)), 0.0);
}

// One row of the span table; the expected span is the same whichever of start and end comes first.
struct SpanCase
{
    const char *name;
    QTime start;
    QTime end;
    QTime between;     // timeBetween, either order
    int sameDay;       // minutesBetween(start, end)
    int endNextDay;    // minutesBetween(start, end, true)
};

void PrintTo(const SpanCase &c, std::ostream *os) { *os << c.name; }

class StaffHours : public testing::TestWithParam<SpanCase>
{
};

TEST_P(StaffHours, SpanAndMinutes)
{
    const SpanCase &c = GetParam();
    EXPECT_EQ(timeBetween(c.start, c.end), c.between);
    EXPECT_EQ(timeBetween(c.end, c.start), c.between);
    EXPECT_EQ(minutesBetween(c.start, c.end), c.sameDay);
    // Swapping start and end may change the minutes but never makes them negative.
    EXPECT_GE(minutesBetween(c.end, c.start), 0);
    EXPECT_EQ(minutesBetween(c.start, c.end, true), c.endNextDay);
    // The minutes agree with the hours an item books from timeBetween.
    EXPECT_DOUBLE_EQ(c.sameDay / 60.0, decimalHours(timeBetween(c.start, c.end)));
}

// Without the flag, the minutes are the distance within one day: 22:00 to 02:00 is 20 hours, 1200.
// With the flag, an end not after the start lies on the next day: 17:30 to 8:00 gives 1440 - 570 =
// 870, 22:00 to 0:00 gives 120, and equal times give a full 1440. Seconds are dropped: 8:00:30 to
// 8:20:10 spans 0:19:40 but counts 19 minutes, which matches 19/60 decimal hours.
INSTANTIATE_TEST_SUITE_P(
    Times, StaffHours,
    testing::Values(
        SpanCase{"WorkingDay", QTime(8, 0), QTime(17, 30), QTime(9, 30), 570, 570},
        SpanCase{"EndBeforeStartSwaps", QTime(17, 30), QTime(8, 0), QTime(9, 30), 570, 870},
        SpanCase{"TwoAndThreeQuarters", QTime(8, 0), QTime(10, 45), QTime(2, 45), 165, 165},
        SpanCase{"AcrossMidnight", QTime(22, 0), QTime(2, 0), QTime(20, 0), 1200, 240},
        SpanCase{"UntilMidnight", QTime(22, 0), QTime(0, 0), QTime(22, 0), 1320, 120},
        SpanCase{"SecondsDropped", QTime(8, 0, 30), QTime(8, 20, 10), QTime(0, 19, 40), 19, 19},
        SpanCase{"Equal", QTime(9, 0), QTime(9, 0), QTime(0, 0), 0, 1440}),
    [](const testing::TestParamInfo<SpanCase> &info) { return std::string(info.param.name); });

TEST(TextUtils, TimeBetweenDateTimesWrapsAtADay)
{
    // Spans between date-times wrap at a day. 22:00 to 02:00 the next day gives 4:00, and 22:00 to
    // 00:30 two days later (26.5 hours) gives 2:30. Milliseconds are dropped, so 1.999 seconds
    // gives 0:00:01.
    const QDateTime a(QDate(2023, 3, 1), QTime(22, 0));
    EXPECT_EQ(timeBetween(a, QDateTime(QDate(2023, 3, 2), QTime(2, 0))), QTime(4, 0));
    EXPECT_EQ(timeBetween(QDateTime(QDate(2023, 3, 2), QTime(2, 0)), a), QTime(4, 0));
    EXPECT_EQ(timeBetween(a, QDateTime(QDate(2023, 3, 3), QTime(0, 30))), QTime(2, 30));
    EXPECT_EQ(timeBetween(a, a.addMSecs(1999)), QTime(0, 0, 1));
}

// One row of the check-digit table: the text, whether its last digit is a check digit to verify,
// the expected result and the digit expected in the out-parameter.
struct CheckCase
{
    const char *name;
    const char16_t *text;
    bool hasCheckDigit;
    bool result;
    char16_t digit;
};

void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

class Mod10 : public testing::TestWithParam<CheckCase>
{
};

TEST_P(Mod10, DigitAndResult)
{
    const CheckCase &c = GetParam();
    // Starts as 'x'; no row expects 'x', so every case proves the function writes the digit.
    QChar digit = QLatin1Char('x');
    EXPECT_EQ(mod10CheckDigit(QString::fromUtf16(c.text), c.hasCheckDigit, digit), c.result);
    EXPECT_EQ(digit, QChar(c.digit));
}

// Blanks and tabs are skipped. Any other non-digit, including a digit from another script, fails
// and yields '@'. When verifying, the digit computed over all but the last is returned even if the
// check fails, as 12348 yields 7. An empty text computes 0 and passes, but verifying needs at
// least one digit, so empty or blanks-only input fails while a lone "0" passes.
INSTANTIATE_TEST_SUITE_P(
    CheckDigit, Mod10,
    testing::Values(
        CheckCase{"Compute", u"1234", false, true, u'7'},
        CheckCase{"VerifyGood", u"12347", true, true, u'7'},
        CheckCase{"VerifyBad", u"12348", true, false, u'7'},
        CheckCase{"BlankIgnored", u"12 34", false, true, u'7'},
        CheckCase{"TabIgnored", u"12\t34", false, true, u'7'},
        CheckCase{"Letter", u"12A4", false, false, u'@'},
        CheckCase{"LetterWithCheck", u"12A47", true, false, u'@'},
        CheckCase{"NonAsciiDigit", u"12\u0663", false, false, u'@'},
        CheckCase{"QrReference", u"21 00000 00003 13947 14300 09017", true, true, u'7'},
        CheckCase{"QrReferenceBody", u"21 00000 00003 13947 14300 0901", false, true, u'7'},
        CheckCase{"QrReferenceOneOff", u"21 00000 00003 13947 14300 09018", true, false, u'7'},
        CheckCase{"Zeros", u"000", false, true, u'0'},
        CheckCase{"EmptyWithoutCheck", u"", false, true, u'0'},
        CheckCase{"EmptyWithCheck", u"", true, false, u'0'},
        CheckCase{"BlanksOnlyWithCheck", u"  \t ", true, false, u'0'},
        CheckCase{"OnlyCheckDigit", u"0", true, true, u'0'}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

TEST(RepairUmlauts, SixPairs)
{
    // Each mis-decoded two-character sequence must collapse into the one letter it stands for,
    // also when it occurs several times in a text.
    EXPECT_EQ(repairUmlauts(QString::fromUtf8("Gr\xC3\x83\xC2\xBCn")), QString::fromUtf8("Grün"));
    // The whole of "äöüèéà" encoded as UTF-8 and decoded as Latin-1.
    const QByteArray utf8 = QStringLiteral("\u00E4\u00F6\u00FC\u00E8\u00E9").toUtf8() + "a";
    EXPECT_EQ(repairUmlauts(QString::fromLatin1(utf8)), QStringLiteral("\u00E4\u00F6\u00FC\u00E8\u00E9a"));
    EXPECT_EQ(repairUmlauts(QStringLiteral("voil\u00C3 ")), QStringLiteral("voil\u00E0"));
    EXPECT_EQ(repairUmlauts(QStringLiteral("\u00C3\u00BCber \u00C3\u00BCber")), QStringLiteral("\u00FCber \u00FCber"));
}

TEST(RepairUmlauts, IgnoresCaseAndLeavesOthers)
{
    // Letter case is ignored: the lower-case variant of the first character matches too.
    EXPECT_EQ(repairUmlauts(QStringLiteral("\u00E3\u00BC")), QStringLiteral("\u00FC"));
    // A first character followed by something outside the known pairs stays as it is, and correct
    // text passes unchanged.
    EXPECT_EQ(repairUmlauts(QStringLiteral("\u00C3x \u00C3\u00BF")), QStringLiteral("\u00C3x \u00C3\u00BF"));
    EXPECT_EQ(repairUmlauts(QStringLiteral("Gr\u00FCn")), QStringLiteral("Gr\u00FCn"));
    EXPECT_EQ(repairUmlauts(QString()), QString());
}

} // namespace
