/*
 * Tests IBAN checking for company profile fields. isValidIban returns validity and writes a reason
 * through its error pointer; isQrIban looks only at country, length and institution id;
 * normalizeIban and formatIban give the compact and grouped spellings. checkIbanField combines
 * these for one input field and throws AppError whose message starts with the field caption.
 */
#include "core/appError.h"
#include "core/iban.h"

#include <gtest/gtest.h>

namespace {

struct IbanCase
{
    const char *name;
    const char *input;
    bool valid;
    // Expected result of isQrIban, checked even for invalid input.
    bool qr;
    // Empty for valid cases, since only invalid cases search the message.
    const char *errorPart; // expected in the message when invalid
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const IbanCase &c, std::ostream *os) { *os << c.name; }

class IbanTable : public ::testing::TestWithParam<IbanCase>
{
};

TEST_P(IbanTable, ValidityAndQrRange)
{
    const IbanCase &c = GetParam();
    QString error;
    const bool valid = isValidIban(QString::fromUtf8(c.input), &error);
    EXPECT_EQ(valid, c.valid) << error.toStdString();
    if (!c.valid) {
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    }
    // Checked for every case: QrIbanWrongCheckDigits is invalid yet still counts as a QR-IBAN.
    EXPECT_EQ(isQrIban(QString::fromUtf8(c.input)), c.qr);
}

// Blanks, tabs, no-break spaces and lower case are accepted, hyphens are not. Length is checked
// per country: the Swiss form has 21 characters, the German 22, so one character too few or too
// many is refused. Input of only blanks reports that no IBAN was given.
INSTANTIATE_TEST_SUITE_P(
    Iban, IbanTable,
    ::testing::Values(
        IbanCase{"SwissWithBlanks", "CH93 0076 2011 6238 5295 7", true, false, ""},
        IbanCase{"SwissWithoutBlanks", "CH9300762011623852957", true, false, ""},
        IbanCase{"SwissLowerCase", "ch93 0076 2011 6238 5295 7", true, false, ""},
        IbanCase{"SwissTabsAndNbsp", "CH93\t0076 2011\u00a06238 5295 7", true, false, ""},
        IbanCase{"QrIban", "CH44 3199 9123 0008 8901 2", true, true, ""},
        IbanCase{"Liechtenstein", "LI21 0881 0000 2324 013A A", true, false, ""},
        IbanCase{"German", "DE89 3704 0044 0532 0130 00", true, false, ""},
        IbanCase{"Austrian", "AT61 1904 3002 3457 3201", true, false, ""},
        IbanCase{"WrongCheckDigits", "CH94 0076 2011 6238 5295 7", false, false, "Prüfziffern"},
        IbanCase{"SwappedDigits", "CH93 0076 2011 6238 5259 7", false, false, "Prüfziffern"},
        IbanCase{"QrIbanWrongCheckDigits", "CH45 3199 9123 0008 8901 2", false, true, "Prüfziffern"},
        IbanCase{"SwissTooShort", "CH93 0076 2011 6238 5295", false, false, "Länge"},
        IbanCase{"SwissTooLong", "CH93 0076 2011 6238 5295 70", false, false, "Länge"},
        IbanCase{"GermanTooShort", "DE89 3704 0044 0532 0130 0", false, false, "Länge"},
        IbanCase{"NoCountry", "9300762011623852957", false, false, "Ländercode"},
        IbanCase{"Hyphens", "CH93-0076-2011-6238-5295-7", false, false, "nicht erlaubt"},
        IbanCase{"Empty", "   ", false, false, "keine IBAN"}),
    [](const ::testing::TestParamInfo<IbanCase> &info) { return std::string(info.param.name); });

// The institution id (positions 5 to 9) decides; check digits are not looked at here.
TEST(QrIbanRange, InstitutionIdBounds)
{
    // Bounds traced: 29999 and 32000 are outside, 30000 and 31999 inside. Lower-case li counts, DE
    // never does, and a Swiss IBAN one character short is not a QR-IBAN.
    EXPECT_FALSE(isQrIban(QStringLiteral("CH00 2999 9000 0000 0000 0")));
    EXPECT_TRUE(isQrIban(QStringLiteral("CH00 3000 0000 0000 0000 0")));
    EXPECT_TRUE(isQrIban(QStringLiteral("CH00 3199 9000 0000 0000 0")));
    EXPECT_FALSE(isQrIban(QStringLiteral("CH00 3200 0000 0000 0000 0")));
    EXPECT_TRUE(isQrIban(QStringLiteral("li00 3000 0000 0000 0000 0")));
    EXPECT_FALSE(isQrIban(QStringLiteral("DE00 3000 0000 0000 0000 00")));
    EXPECT_FALSE(isQrIban(QStringLiteral("CH00 3000 0000 0000 0000")));
}

TEST(IbanFormat, NormalisedAndGroupedByFour)
{
    EXPECT_EQ(normalizeIban(QStringLiteral(" ch93 0076 2011\t6238 5295 7 ")), QStringLiteral("CH9300762011623852957"));
    // Upper-cases and groups by four from the left, so the last group keeps the single remaining
    // character; input that is already grouped comes back unchanged.
    EXPECT_EQ(formatIban(QStringLiteral("ch9300762011623852957")), QStringLiteral("CH93 0076 2011 6238 5295 7"));
    EXPECT_EQ(formatIban(QStringLiteral("DE89 3704 0044 0532 0130 00")),
              QStringLiteral("DE89 3704 0044 0532 0130 00"));
}

struct FieldCase
{
    const char *name;
    const char *value;
    const char *caption;
    // Whether the field demands a QR-IBAN; when false, a QR-IBAN is refused instead.
    bool mustBeQr;
    const char *message; // nullptr: accepted
};

void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }

class IbanFieldTable : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(IbanFieldTable, RefusesWithMessageNamingTheField)
{
    // An accepted case must not throw; a refused one must throw AppError beginning with
    // "<caption>: " and containing the expected text.
    const FieldCase &c = GetParam();
    const QString value = QString::fromUtf8(c.value);
    const QString caption = QString::fromUtf8(c.caption);
    if (!c.message) {
        EXPECT_NO_THROW(checkIbanField(value, caption, c.mustBeQr));
        return;
    }
    try {
        checkIbanField(value, caption, c.mustBeQr);
        FAIL() << "no error for " << c.value;
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith(caption + QStringLiteral(": "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
    }
}

// Empty or blank input is accepted in either field. A normal IBAN in the QR field is refused with
// the 30000–31999 range in the message, and a QR-IBAN in the plain field is refused.
INSTANTIATE_TEST_SUITE_P(
    CompanyProfile, IbanFieldTable,
    ::testing::Values(
        FieldCase{"EmptyIban", "", "IBAN", false, nullptr},
        FieldCase{"BlankQrIban", "   ", "QR-IBAN", true, nullptr},
        FieldCase{"IbanOk", "CH93 0076 2011 6238 5295 7", "IBAN", false, nullptr},
        FieldCase{"QrIbanOk", "CH44 3199 9123 0008 8901 2", "QR-IBAN", true, nullptr},
        FieldCase{"WrongCheckDigits", "CH94 0076 2011 6238 5295 7", "IBAN", false,
                  "Die Prüfziffern stimmen nicht. Bitte prüfen Sie die Eingabe."},
        FieldCase{"WrongLengthInQrField", "CH44 3199 9123 0008 8901", "QR-IBAN", true, "Die Länge stimmt nicht"},
        FieldCase{"NormalIbanInQrField", "CH93 0076 2011 6238 5295 7", "QR-IBAN", true,
                  "CH93 0076 2011 6238 5295 7 ist keine QR-IBAN (Institut-Identifikation 30000–31999)"},
        FieldCase{"ForeignIbanInQrField", "DE89 3704 0044 0532 0130 00", "QR-IBAN", true, "ist keine QR-IBAN"},
        FieldCase{"QrIbanInIbanField", "CH44 3199 9123 0008 8901 2", "IBAN", false,
                  "Eine QR-IBAN ist hier nicht erlaubt"}),
    [](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

} // namespace
