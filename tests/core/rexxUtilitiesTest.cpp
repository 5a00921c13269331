/*
 * Checks the Rexx-style text helpers against fixed expectations. words and word split a text at a
 * delimiter, countStr counts occurrences of a needle, and parse cuts a text at its first delimiter
 * into a word and a rest. The word cases are rows of one table, and a single parameterised test
 * checks both the count and the n-th word of each row. The parse tests also pin down two
 * behaviours: a "." passed as word or rest is a placeholder that keeps its value, and passing the
 * text itself as the rest lets repeated calls consume it piece by piece.
 */
#include "core/rexxUtilities.h"

#include <gtest/gtest.h>

namespace {

// One row of the word table: the text, its delimiter, the expected word count and the expected
// word at position n, counted from 1. A zero, negative or past-the-end n expects an empty word.
struct WordCase
{
    const char *name;
    const char16_t *text;
    char16_t delim;
    int count;
    int n;
    const char16_t *nth;
};

// Lets gtest name a failing row by its name field instead of dumping raw pointers.
void PrintTo(const WordCase &c, std::ostream *os) { *os << c.name; }

class WordFunctions : public testing::TestWithParam<WordCase>
{
};

TEST_P(WordFunctions, CountAndNthWord)
{
    const WordCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    const QChar delim(c.delim);
    EXPECT_EQ(words(text, delim), c.count);
    EXPECT_EQ(word(text, c.n, delim), QString::fromUtf16(c.nth));
}

// A blank delimiter treats a run of blanks as one separator, and leading or trailing blanks add no
// word. Any other delimiter separates at each occurrence, so ",a" has an empty first word, a
// trailing delimiter adds none, ",," gives two empty words, and blanks around a word are kept. A
// tab never counts as a blank. The lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Rexx, WordFunctions,
    testing::Values(
        WordCase{"SpaceRunsAndEnds", u" a  b ", u' ', 2, 2, u"b"},
        WordCase{"LeadingSpaces", u"  a   b", u' ', 2, 2, u"b"},
        WordCase{"SpaceFirstWord", u"  a   b", u' ', 2, 1, u"a"},
        WordCase{"EmptyText", u"", u' ', 0, 1, u""},
        WordCase{"OnlySpaces", u"   ", u' ', 0, 1, u""},
        WordCase{"PastTheEnd", u"a b c", u' ', 3, 4, u""},
        WordCase{"NZero", u"a b c", u' ', 3, 0, u""},
        WordCase{"NNegative", u"a b c", u' ', 3, -1, u""},
        WordCase{"TabIsNoSeparator", u"a\tb c", u' ', 2, 1, u"a\tb"},
        WordCase{"CommaEmptyMiddle", u"a,,b", u',', 3, 2, u""},
        WordCase{"CommaThirdWord", u"a,,b", u',', 3, 3, u"b"},
        WordCase{"CommaTrailingAddsNone", u"a,", u',', 1, 2, u""},
        WordCase{"CommaLeadingAddsOne", u",a", u',', 2, 2, u"a"},
        WordCase{"CommaLeadingEmptyFirst", u",a", u',', 2, 1, u""},
        WordCase{"CommaNotTrimmed", u"a , b", u',', 2, 2, u" b"},
        WordCase{"CommaKeepsSpaces", u" a ", u',', 1, 1, u" a "},
        WordCase{"CommaOnlyDelims", u",,", u',', 2, 2, u""},
        // A word that is exactly "." is an ordinary word, not a placeholder.
        WordCase{"DotWordBetweenCommas", u"a,.,b", u',', 3, 2, u"."},
        WordCase{"WordAfterDotWord", u"a,.,b", u',', 3, 3, u"b"},
        // The remainder "." with the delimiter "." must still end the walk.
        WordCase{"DotDelimiterOnlyDot", u".", u'.', 1, 1, u""},
        WordCase{"DotDelimiterDoubleEnd", u"a..", u'.', 2, 2, u""},
        WordCase{"DotDelimiterMany", u"1.2.3", u'.', 3, 3, u"3"}),
    [](const testing::TestParamInfo<WordCase> &info) { return std::string(info.param.name); });

TEST(CountStr, CountsWithoutOverlap)
{
    // Matches do not overlap, because the search resumes after each hit: "aaaa" holds "aa" twice,
    // "aaa" only once.
    EXPECT_EQ(countStr(QStringLiteral("aa"), QStringLiteral("aaa")), 1);
    EXPECT_EQ(countStr(QStringLiteral("aa"), QStringLiteral("aaaa")), 2);
    EXPECT_EQ(countStr(QStringLiteral("<br>"), QStringLiteral("a<br>b<br>")), 2);
    // An empty needle or an empty haystack counts as zero.
    EXPECT_EQ(countStr(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(countStr(QStringLiteral("a"), QString()), 0);
    EXPECT_EQ(countStr(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(countStr(QStringLiteral("A"), QStringLiteral("aAa")), 1) << "case-sensitive";
}

TEST(Parse, CutsAtFirstDelimiter)
{
    QString w;
    QString rest;
    // Only the first "=" cuts, and the return value equals the rest.
    EXPECT_EQ(parse(QStringLiteral("key=value=x"), &w, QStringLiteral("="), rest), QStringLiteral("value=x"));
    EXPECT_EQ(w, QStringLiteral("key"));
    EXPECT_EQ(rest, QStringLiteral("value=x"));
}

TEST(Parse, MultiCharacterDelimiter)
{
    QString w;
    QString rest;
    parse(QStringLiteral("a<br>b<br>c"), &w, QStringLiteral("<br>"), rest);
    EXPECT_EQ(w, QStringLiteral("a"));
    EXPECT_EQ(rest, QStringLiteral("b<br>c"));
}

TEST(Parse, PlaceholdersKeepTheirValue)
{
    // A word argument holding "." is a placeholder: it receives nothing and keeps its ".".
    QString w = QStringLiteral(".");
    QString rest;
    parse(QStringLiteral("key=value=x"), &w, QStringLiteral("="), rest);
    EXPECT_EQ(w, QStringLiteral("."));
    EXPECT_EQ(rest, QStringLiteral("value=x"));

    QString w2;
    // With the rest as placeholder, the returned value is the placeholder's "." and not the text
    // after the delimiter.
    QString rest2 = QStringLiteral(".");
    EXPECT_EQ(parse(QStringLiteral("key=value"), &w2, QStringLiteral("="), rest2), QStringLiteral("."));
    EXPECT_EQ(w2, QStringLiteral("key"));
}

TEST(Parse, NotFoundOverridesPlaceholders)
{
    QString w = QStringLiteral(".");
    QString rest = QStringLiteral(".");
    // Without a delimiter in the text, the whole text becomes the word and the rest is emptied,
    // even where both held ".".
    EXPECT_EQ(parse(QStringLiteral("nodelim"), &w, QStringLiteral("="), rest), QString());
    EXPECT_EQ(w, QStringLiteral("nodelim"));
    EXPECT_TRUE(rest.isEmpty());
}

TEST(Parse, WithoutWordAndWithTextAsRest)
{
    QString text = QStringLiteral("a,b,c");
    // The text may also be the rest, so repeated calls walk a list one field at a time: "a,b,c"
    // becomes "b,c", then "c". A null word pointer skips the word.
    EXPECT_EQ(parse(text, nullptr, QStringLiteral(","), text), QStringLiteral("b,c"));
    EXPECT_EQ(text, QStringLiteral("b,c"));

    QString w;
    parse(text, &w, QStringLiteral(","), text);
    EXPECT_EQ(w, QStringLiteral("b"));
    EXPECT_EQ(text, QStringLiteral("c"));
}

TEST(Parse, EmptyDelimiterIsNotFound)
{
    QString w;
    QString rest = QStringLiteral("x");
    // A null delimiter behaves like one that is not found.
    parse(QStringLiteral("abc"), &w, QString(), rest);
    EXPECT_EQ(w, QStringLiteral("abc"));
    EXPECT_TRUE(rest.isEmpty());
}

} // namespace
