/*
 * Tests the VAT helpers in mwst and withoutBidiControls. Rates are stored as whole hundredths of a
 * percent (8.1 → 810), and nettoAusBrutto divides a gross amount by one plus that rate, rounding
 * once. mwstNummerNormalisiert returns a canonical VAT number or throws AppError, and uidZiffern
 * extracts its digits.
 */
#include "core/mwst.h"

#include "core/appError.h"
#include "core/textUtils.h"

#include <gtest/gtest.h>

namespace {

struct NettoCase
{
    const char *name;
    const char *brutto;
    double satz;
    const char *netto;
};

class NettoAusBrutto : public ::testing::TestWithParam<NettoCase>
{
};

TEST_P(NettoAusBrutto, GrossDividedByOnePlusRateRoundedOnce)
{
    const NettoCase &c = GetParam();
    // Traced: 100 / 1.081 = 92.506… → 92.51, whereas multiplying by 1 − rate would give 91.90.
    const Money netto = mwst::nettoAusBrutto(Money::fromText(QString::fromLatin1(c.brutto)), mwst::satzHundertstel(c.satz));
    EXPECT_EQ(netto.toSql(), QString::fromLatin1(c.netto));
}

// 100 / 1.026 = 97.465… rounds up to 97.47; 0.01 / 1.038 = 0.0096… stays 0.01; a credit mirrors
// the sign; rate 0 returns the amount unchanged.
INSTANTIATE_TEST_SUITE_P(
    Saetze, NettoAusBrutto,
    ::testing::Values(NettoCase{"Normal100", "100.00", 8.1, "92.51"},       // not 91.90 (price x (1 - rate))
                      NettoCase{"Reduziert100", "100.00", 2.6, "97.47"},    // 97.465... rounds up
                      NettoCase{"Beherbergung100", "100.00", 3.8, "96.34"}, // 96.339...
                      NettoCase{"Normal1081", "1081.00", 8.1, "1000.00"},   // exact
                      NettoCase{"Reduziert1026", "10.26", 2.6, "10.00"},
                      NettoCase{"Beherbergung", "0.01", 3.8, "0.01"},
                      NettoCase{"Gutschrift", "-100.00", 8.1, "-92.51"},
                      NettoCase{"OhneSatz", "123.45", 0, "123.45"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MwstSatz, StoredRateInHundredthsAndBack)
{
    EXPECT_EQ(mwst::satzHundertstel(8.1), 810);
    EXPECT_EQ(mwst::satzHundertstel(2.6), 260);
    // Trailing zeros are dropped: 810 gives "8.1", 800 "8", 375 "3.75".
    EXPECT_EQ(mwst::satzText(810), QStringLiteral("8.1"));
    EXPECT_EQ(mwst::satzText(800), QStringLiteral("8"));
    EXPECT_EQ(mwst::satzText(375), QStringLiteral("3.75"));
    EXPECT_EQ(mwst::satzText(0), QStringLiteral("0"));
}

struct NummerCase
{
    const char *name;
    const char *eingabe;
    const char *ergebnis; // nullptr: refused
};

class MwstNummer : public ::testing::TestWithParam<NummerCase>
{
};

TEST_P(MwstNummer, FormAndUidCheckDigit)
{
    const NummerCase &c = GetParam();
    const QString eingabe = QString::fromUtf8(c.eingabe);
    // An accepted number comes back as "CHE-ddd.ddd.ddd" plus MWST or TVA; empty input returns
    // empty. A refused one throws AppError prefixed "MWST-Nummer: ".
    if (c.ergebnis) {
        EXPECT_EQ(mwst::mwstNummerNormalisiert(eingabe), QString::fromUtf8(c.ergebnis));
        return;
    }
    try {
        mwst::mwstNummerNormalisiert(eingabe);
        FAIL() << "accepted " << c.eingabe;
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("MWST-Nummer: "))) << e.message().toStdString();
    }
}

// A number whose check digit works out to ten is refused, while one that works out to zero is
// accepted. The suffix is required, eight digits are too few, and the old six-digit form is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Eingaben, MwstNummer,
    ::testing::Values(NummerCase{"Gedruckt", "CHE-123.456.788 MWST", "CHE-123.456.788 MWST"},
                      NummerCase{"OhneTrennzeichen", " che123456788mwst ", "CHE-123.456.788 MWST"},
                      NummerCase{"Franzoesisch", "CHE-116.281.710 TVA", "CHE-116.281.710 TVA"},
                      NummerCase{"PruefzifferNull", "CHE-100.000.070 MWST", "CHE-100.000.070 MWST"},
                      NummerCase{"Leer", "", ""},
                      NummerCase{"FalschePruefziffer", "CHE-123.456.789 MWST", nullptr},
                      NummerCase{"PruefzifferZehn", "CHE-100.000.160 MWST", nullptr},
                      NummerCase{"OhneZusatz", "CHE-123.456.788", nullptr},
                      NummerCase{"ZuKurz", "CHE-123.456.78 MWST", nullptr},
                      NummerCase{"AlteNummer", "123 456 MWST", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MwstNummer, UidDigitsForTheBillInformation)
{
    // Only the nine digits are kept, without prefix, separators or suffix.
    EXPECT_EQ(mwst::uidZiffern(QStringLiteral("CHE-123.456.788 MWST")), QStringLiteral("123456788"));
    EXPECT_EQ(mwst::uidZiffern(QString()), QString());
}

TEST(BidiControls, AreDroppedAndEverythingElseKept)
{
    // Direction overrides and isolates around "ürich" and "x" are removed; umlauts, spaces and the
    // Hebrew letter stay.
    const QString text = QStringLiteral("8000 Z\u202Eürich\u200F \u2067x\u2069 ש");
    EXPECT_EQ(withoutBidiControls(text), QStringLiteral("8000 Zürich x ש"));
}

} // namespace
