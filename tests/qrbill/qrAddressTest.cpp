#include "qrbill/qrAddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *name;
    const char *stored;
    const char *addrName;
    const char *street;
    const char *number;
    const char *postalCode;
    const char *town;
    const char *country;
};

void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.name; }

class AddressTable : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(AddressTable, ParsesStoredText)
{
    const AddressCase &c = GetParam();
    const QrAddress a = parseAddress(QString::fromUtf8(c.stored));
    EXPECT_EQ(a.name.toStdString(), c.addrName);
    EXPECT_EQ(a.street.toStdString(), c.street);
    EXPECT_EQ(a.buildingNumber.toStdString(), c.number);
    EXPECT_EQ(a.postalCode.toStdString(), c.postalCode);
    EXPECT_EQ(a.town.toStdString(), c.town);
    EXPECT_EQ(a.country.toStdString(), c.country);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, AddressTable,
    ::testing::Values(
        AddressCase{"ThreeLines", "Muster AG\nBahnhofstrasse 12a\n8000 Zürich", "Muster AG", "Bahnhofstrasse",
                    "12a", "8000", "Zürich", "CH"},
        AddressCase{"ThreeLinesCrLf", "Muster AG\r\nBahnhofstrasse 12\r\n8000 Zürich", "Muster AG",
                    "Bahnhofstrasse", "12", "8000", "Zürich", "CH"},
        AddressCase{"SevenLines",
                    "Schreinerei Holzwurm GmbH\r\nz.Hd. Frau Meier\r\nBuchhaltung\r\nGebäude B\r\n"
                    "3. Stock\r\nIndustriestrasse 7\r\n9000 St. Gallen",
                    "Schreinerei Holzwurm GmbH", "Industriestrasse", "7", "9000", "St. Gallen", "CH"},
        AddressCase{"SwissPrefix", "Hans Muster\nWeg 1\nCH-8000 Zürich", "Hans Muster", "Weg", "1", "8000",
                    "Zürich", "CH"},
        AddressCase{"GermanPrefix", "Gasthaus Seeblick\nSeestraße 5\nD-78462 Konstanz", "Gasthaus Seeblick",
                    "Seestraße", "5", "78462", "Konstanz", "DE"},
        AddressCase{"AustrianPrefix", "Alpenhof\nSeestrasse 2\nA-6900 Bregenz", "Alpenhof", "Seestrasse", "2",
                    "6900", "Bregenz", "AT"},
        AddressCase{"LiechtensteinPrefix", "Treuhand Frick\nStädtle 3\nFL-9490 Vaduz", "Treuhand Frick",
                    "Städtle", "3", "9490", "Vaduz", "LI"},
        AddressCase{"IsoPrefixWithBlanks", "Jan de Vries\nKeizersgracht 120\nNL - 1015 Amsterdam", "Jan de Vries",
                    "Keizersgracht", "120", "1015", "Amsterdam", "NL"},
        AddressCase{"Apostrophes", "Giuseppe D'Amico\nVia Sant'Anna 3\n6900 Lugano", "Giuseppe D'Amico",
                    "Via Sant'Anna", "3", "6900", "Lugano", "CH"},
        AddressCase{"BlankLinesAndSpaces", "  Müller & Söhne  \r\n\r\nRue de l'Église 14 \r\n\r\n1200 Genève  \r\n",
                    "Müller & Söhne", "Rue de l'Église", "14", "1200", "Genève", "CH"},
        AddressCase{"NumberWithBlankLetter", "A\nHauptstrasse 12 b\n3000 Bern", "A", "Hauptstrasse", "12 b", "3000",
                    "Bern", "CH"},
        AddressCase{"NumberRange", "A\nRue du Lac 1-3\n2501 Biel/Bienne", "A", "Rue du Lac", "1-3", "2501",
                    "Biel/Bienne", "CH"},
        AddressCase{"StreetWithoutNumber", "Hof Sonnegg\nIm Ried\n6300 Zug", "Hof Sonnegg", "Im Ried", "", "6300",
                    "Zug", "CH"},
        AddressCase{"StreetWithDigitInName", "B\nStrasse 2000 3\n8000 Zürich", "B", "Strasse 2000", "3", "8000",
                    "Zürich", "CH"},
        AddressCase{"TwoLines", "Verein Pro Natura\n4000 Basel", "Verein Pro Natura", "", "", "4000", "Basel", "CH"},
        AddressCase{"NameOnly", "Nur ein Name", "Nur ein Name", "", "", "", "", "CH"},
        AddressCase{"NoPostalCode", "Firma\nStrasse 1\nZürich", "Firma", "Strasse", "1", "", "Zürich", "CH"},
        AddressCase{"Empty", " \r\n \n", "", "", "", "", "", "CH"}),
    [](const ::testing::TestParamInfo<AddressCase> &info) { return std::string(info.param.name); });

TEST(AddressLimits, LongFieldsAreCut)
{
    const QString name(80, QLatin1Char('N'));
    const QString street = QString(75, QLatin1Char('S'));
    const QString town = QString(40, QLatin1Char('T'));
    const QrAddress a = parseAddress(name + QStringLiteral("\n") + street + QStringLiteral(" 12345678901234567890\n")
                                     + QStringLiteral("12345678901234567890 ") + town);
    EXPECT_EQ(a.name, name.left(70));
    EXPECT_EQ(a.street, street.left(70));
    EXPECT_EQ(a.buildingNumber, QStringLiteral("1234567890123456"));
    EXPECT_EQ(a.postalCode, QStringLiteral("1234567890123456"));
    EXPECT_EQ(a.town, town.left(35));
}

TEST(AddressLines, PrintedWithCountryOnlyWhenForeign)
{
    EXPECT_EQ(parseAddress(QStringLiteral("Muster AG\nBahnhofstrasse 12a\nCH-8000 Zürich")).printLines(),
              (QStringList{QStringLiteral("Muster AG"), QStringLiteral("Bahnhofstrasse 12a"),
                           QStringLiteral("8000 Zürich")}));
    EXPECT_EQ(parseAddress(QStringLiteral("Gasthaus\nSeestraße 5\nD-78462 Konstanz")).printLines(),
              (QStringList{QStringLiteral("Gasthaus"), QStringLiteral("Seestraße 5"),
                           QStringLiteral("DE-78462 Konstanz")}));
}

} // namespace
