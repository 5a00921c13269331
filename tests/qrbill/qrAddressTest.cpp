/*
 * Checks how free-text addresses, as a record stores them, are split into the structured fields of
 * a QR bill address. A parameter table passes each stored text to parseAddress, which always fills
 * name, street, building number, postal code, town and country. The same text also goes to
 * readAddress, whose problem text says why the reading is ambiguous, so the table fixes the parse
 * result even for inputs that draw a warning. Separate tests cover field length limits,
 * printLines, the one-line preview, and requireReadableAddress, which raises an AppError labelled
 * with the record when an address cannot be read.
 */
#include "qrbill/qrAddress.h"

#include "core/appError.h"

#include <gtest/gtest.h>

namespace {

// One table row: a stored text and the fields expected from it. Aggregate initialisation lets
// readable rows leave out the last member, which then stays null.
struct AddressCase
{
    // Test name suffix; gtest allows only letters, digits and underscores, so each row needs a
    // unique name of that kind.
    const char *name;
    // Raw stored text in UTF-8, with \n, \r\n or a lone \r as line breaks and possibly blank lines
    // and stray spaces.
    const char *stored;
    const char *addrName;
    const char *street;
    const char *number;
    const char *postalCode;
    const char *town;
    // Expected two-letter country code, or an empty string where nothing decides the country, as
    // for a five-digit code with neither prefix nor country line.
    const char *country;
    // A word of the reason when the address cannot be read unambiguously; null when it can.
    const char *problem = nullptr;
};

// Prints only the row name so that failure messages stay short.
void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.name; }

// An empty fixture that only binds the parameter type for TEST_P.
class AddressTable : public ::testing::TestWithParam<AddressCase>
{
};

// Runs both entry points on the same text. parseAddress must produce the listed fields even where
// readAddress reports a problem; for example, "Nur ein Name" still yields the name and country
// "CH" while the problem mentions "Postleitzahl und Ort".
TEST_P(AddressTable, ParsesStoredText)
{
    const AddressCase &c = GetParam();
    const QrAddress a = parseAddress(QString::fromUtf8(c.stored));
    // EXPECT_EQ compares the std::string with the C string by content, so "" in the table expects
    // an empty field.
    EXPECT_EQ(a.name.toStdString(), c.addrName);
    EXPECT_EQ(a.street.toStdString(), c.street);
    EXPECT_EQ(a.buildingNumber.toStdString(), c.number);
    EXPECT_EQ(a.postalCode.toStdString(), c.postalCode);
    EXPECT_EQ(a.town.toStdString(), c.town);
    EXPECT_EQ(a.country.toStdString(), c.country);
    const QrAddressReading r = readAddress(QString::fromUtf8(c.stored));
    // The problem is matched by a fragment such as "keine Postleitzahl" or "widersprechen", so
    // only that part of the message is fixed by the test.
    if (c.problem) {
        EXPECT_TRUE(r.problem.contains(QString::fromUtf8(c.problem))) << r.problem.toStdString();
    } else {
        // Rows without a problem must be readable. This includes "Empty", whose blank text is
        // readable and still gets country "CH".
        EXPECT_TRUE(r.isReadable()) << r.problem.toStdString();
    }
}

// The rows fix these behaviours. Line breaks may be \n, \r\n or \r. Blank lines and outer spaces
// are dropped. The country comes from a prefix before the postal code ("D-" to DE, "FL-" to LI,
// with or without spaces), from a trailing country line in several languages, or from postal codes
// such as 9490 giving LI while 9499 stays CH. Salutation, c/o and "bei" lines and extra lines
// above the street are skipped. The house number may follow the street, precede it, or follow a
// comma. The final rows must report a problem.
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
        AddressCase{"NameOnly", "Nur ein Name", "Nur ein Name", "", "", "", "", "CH", "Postleitzahl und Ort"},
        AddressCase{"NoPostalCode", "Firma\nStrasse 1\nZürich", "Firma", "Strasse", "1", "", "Zürich", "CH",
                    "keine Postleitzahl"},
        AddressCase{"Empty", " \r\n \n", "", "", "", "", "", "CH"},
        // Country named on the last line.
        AddressCase{"SwissCountryLine", "Muster AG\nBahnhofstr. 5\n8000 Zürich\nSchweiz", "Muster AG",
                    "Bahnhofstr.", "5", "8000", "Zürich", "CH"},
        AddressCase{"SwissCountryLineFrench", "Hôtel du Lac SA\r\nQuai du Mont-Blanc 11\r\n1201 Genève\r\nSuisse",
                    "Hôtel du Lac SA", "Quai du Mont-Blanc", "11", "1201", "Genève", "CH"},
        AddressCase{"GermanCountryLine", "Gasthaus Seeblick\nSeestraße 5\n78462 Konstanz\nDeutschland",
                    "Gasthaus Seeblick", "Seestraße", "5", "78462", "Konstanz", "DE"},
        AddressCase{"AustrianStairNumber", "Café Sacher\nMariahilfer Straße 10/3\n1060 Wien\nÖsterreich",
                    "Café Sacher", "Mariahilfer Straße", "10/3", "1060", "Wien", "AT"},
        AddressCase{"AustriaInEnglish", "Alpine GmbH\nHauptplatz 1\n8010 Graz\nAustria", "Alpine GmbH", "Hauptplatz",
                    "1", "8010", "Graz", "AT"},
        AddressCase{"BelgianPrefix", "Chocolaterie\nRue Neuve 5\nB-1000 Bruxelles", "Chocolaterie", "Rue Neuve", "5",
                    "1000", "Bruxelles", "BE"},
        AddressCase{"Luxembourg", "Banque X\nBoulevard Royal 20\nL-2449 Luxembourg", "Banque X", "Boulevard Royal",
                    "20", "2449", "Luxembourg", "LU"},
        AddressCase{"Spain", "Hotel Sol\nCalle Mayor 10\n28013 Madrid\nEspaña", "Hotel Sol", "Calle Mayor", "10",
                    "28013", "Madrid", "ES"},
        AddressCase{"PortugalCodeWithDash", "Loja\nRua Augusta 100\n1100-048 Lisboa\nPortugal", "Loja",
                    "Rua Augusta", "100", "1100-048", "Lisboa", "PT"},
        // Liechtenstein by its postal codes.
        AddressCase{"LiechtensteinWithoutPrefix", "Treuhand Frick\nÄulestrasse 5\n9490 Vaduz", "Treuhand Frick",
                    "Äulestrasse", "5", "9490", "Vaduz", "LI"},
        AddressCase{"LiechtensteinCountryLine", "Bau AG\nFeldkircher Strasse 2\n9494 Schaan\nFürstentum Liechtenstein",
                    "Bau AG", "Feldkircher Strasse", "2", "9494", "Schaan", "LI"},
        AddressCase{"LiPrefix", "Bau AG\nLandstrasse 9\nLI-9485 Nendeln", "Bau AG", "Landstrasse", "9", "9485",
                    "Nendeln", "LI"},
        AddressCase{"SwissEdgeOfLiechtensteinRange", "Garage\nStrasse 1\n9499 Sevelen", "Garage", "Strasse", "1",
                    "9499", "Sevelen", "CH"},
        // Alphanumeric postal codes.
        AddressCase{"DutchPrefix", "Jan de Vries\nKeizersgracht 120\nNL-1012 AB Amsterdam", "Jan de Vries",
                    "Keizersgracht", "120", "1012 AB", "Amsterdam", "NL"},
        AddressCase{"DutchCountryLineJoinedCode", "Jan de Vries\nKeizersgracht 120\n1012AB Amsterdam\nNiederlande",
                    "Jan de Vries", "Keizersgracht", "120", "1012 AB", "Amsterdam", "NL"},
        AddressCase{"BritishPostcodeOwnLine", "Mr John Smith\n10 Downing Street\nLondon\nSW1A 2AA\nUnited Kingdom",
                    "Mr John Smith", "Downing Street", "10", "SW1A 2AA", "London", "GB"},
        AddressCase{"BritishPostcodeAfterTown", "Acme Ltd\n221B Baker Street\nLondon NW1 6XE\nUK", "Acme Ltd",
                    "Baker Street", "221B", "NW1 6XE", "London", "GB"},
        AddressCase{"American", "John Doe\n1600 Pennsylvania Avenue NW\nWashington, DC 20500\nUSA", "John Doe",
                    "Pennsylvania Avenue NW", "1600", "20500", "Washington, DC", "US"},
        // Number in front, as in France.
        AddressCase{"FrenchNumberFirst", "Mme Claire Dubois\n12, rue de la Paix\n75002 Paris\nFrance",
                    "Mme Claire Dubois", "rue de la Paix", "12", "75002", "Paris", "FR"},
        AddressCase{"FrenchBis", "Boulangerie Klein\n3 bis rue Victor Hugo\nF-68300 Saint-Louis",
                    "Boulangerie Klein", "rue Victor Hugo", "3 bis", "68300", "Saint-Louis", "FR"},
        AddressCase{"ItalianCommaBeforeNumber", "Signora\nMaria Rossi\nVia Giuseppe Garibaldi, 5\n20121 Milano\nItalia",
                    "Maria Rossi", "Via Giuseppe Garibaldi", "5", "20121", "Milano", "IT"},
        AddressCase{"ItalianPrefix", "Ditta Bianchi\nCorso Italia 22\nI-22100 Como", "Ditta Bianchi", "Corso Italia",
                    "22", "22100", "Como", "IT"},
        // Salutations, c/o, post-office boxes.
        AddressCase{"SalutationLine", "Herr\nHans Muster\nDorfstrasse 3\n8610 Uster", "Hans Muster", "Dorfstrasse",
                    "3", "8610", "Uster", "CH"},
        AddressCase{"SalutationMadame", "Madame\r\nSophie Martin\r\nAvenue de la Gare 3\r\n1003 Lausanne",
                    "Sophie Martin", "Avenue de la Gare", "3", "1003", "Lausanne", "CH"},
        AddressCase{"FamilyIsTheName", "Familie Hüsler\nSeeweg 1\n6003 Luzern", "Familie Hüsler", "Seeweg", "1", "6003",
                    "Luzern", "CH"},
        AddressCase{"CareOfAboveStreet", "Anna Meier\nc/o Peter Huber\nGartenweg 4\n3000 Bern", "Anna Meier",
                    "Gartenweg", "4", "3000", "Bern", "CH"},
        AddressCase{"CareOfWithoutStreet", "Anna Meier\nc/o Hotel Bellevue\n3000 Bern", "Anna Meier", "", "", "3000",
                    "Bern", "CH"},
        AddressCase{"PostfachOnly", "Muster AG\nPostfach 123\n8021 Zürich", "Muster AG", "Postfach", "123", "8021",
                    "Zürich", "CH"},
        AddressCase{"PostfachBelowStreet", "Muster AG\nBahnhofstrasse 1\nPostfach\n8021 Zürich 1", "Muster AG",
                    "Bahnhofstrasse", "1", "8021", "Zürich 1", "CH"},
        AddressCase{"CasePostale", "Société SA\nCase postale 42\n1211 Genève 3", "Société SA", "Case postale", "42",
                    "1211", "Genève 3", "CH"},
        AddressCase{"NumberRangeThreeToFive", "Metzgerei\nHauptgasse 3-5\n4500 Solothurn", "Metzgerei", "Hauptgasse",
                    "3-5", "4500", "Solothurn", "CH"},
        AddressCase{"OldMacLineBreaks", "Muster AG\rBahnhofstrasse 12\r8000 Zürich", "Muster AG", "Bahnhofstrasse",
                    "12", "8000", "Zürich", "CH"},
        // Not readable unambiguously.
        AddressCase{"GermanCodeWithoutCountry", "Gasthaus\nSeestraße 5\n78462 Konstanz", "Gasthaus", "Seestraße", "5",
                    "78462", "Konstanz", "", "keine schweizerische"},
        AddressCase{"SwissPrefixOnLiechtensteinCode", "Treuhand\nStädtle 3\nCH-9490 Vaduz", "Treuhand", "Städtle", "3",
                    "9490", "Vaduz", "CH", "Liechtenstein"},
        AddressCase{"SwissPrefixFiveDigits", "Firma\nWeg 1\nCH-80000 Zürich", "Firma", "Weg", "1", "80000", "Zürich",
                    "CH", "keine schweizerische"},
        AddressCase{"UnknownPrefix", "Muster AG\nWeg 1\nX-1234 Irgendwo", "Muster AG", "Weg", "1", "1234", "Irgendwo",
                    "X", "unbekannt"},
        AddressCase{"PrefixAgainstCountryLine", "Gasthaus\nSeestraße 5\nD-78462 Konstanz\nÖsterreich", "Gasthaus",
                    "Seestraße", "5", "78462", "Konstanz", "AT", "widersprechen"},
        AddressCase{"SalutationOnly", "Herr", "", "", "", "", "", "CH", "Name"},
        AddressCase{"NumberSuffixBis", "Boulangerie Klein\nRue de Lyon 45 bis\n1203 Genève", "Boulangerie Klein",
                    "Rue de Lyon", "45 bis", "1203", "Genève", "CH"},
        AddressCase{"NumberSuffixTer", "Atelier\nChemin des Vignes 12 ter\nF-74100 Annemasse", "Atelier",
                    "Chemin des Vignes", "12 ter", "74100", "Annemasse", "FR"},
        AddressCase{"AustrianStaircaseAndDoor", "Heuriger Huber\nHauptstraße 1/2/5\n1010 Wien\nÖsterreich",
                    "Heuriger Huber", "Hauptstraße", "1/2/5", "1010", "Wien", "AT"},
        AddressCase{"CountryCodeWithBlank", "Muster AG\nBahnhofstrasse 12\nCH 8001 Zürich", "Muster AG",
                    "Bahnhofstrasse", "12", "8001", "Zürich", "CH"},
        AddressCase{"GermanCodeWithBlank", "Gasthaus\nSeestraße 5\nD 78462 Konstanz", "Gasthaus", "Seestraße", "5",
                    "78462", "Konstanz", "DE"},
        AddressCase{"StreetStartingWithBei", "Pfarramt\nBei der Kirche 5\n8302 Kloten", "Pfarramt", "Bei der Kirche",
                    "5", "8302", "Kloten", "CH"},
        AddressCase{"CareOfBeiStaysCareOf", "Anna Meier\nbei Familie Huber\nGartenweg 4\n3000 Bern", "Anna Meier",
                    "Gartenweg", "4", "3000", "Bern", "CH"},
        AddressCase{"DepartmentWithNumberAboveStreet", "Muster AG\nAbteilung 3\nIm Ried\n6300 Zug", "Muster AG",
                    "Im Ried", "", "6300", "Zug", "CH"},
        AddressCase{"FloorAboveStreetWithoutNumber", "Treuhand Meier\n2. Stock\nMarktgasse\n3011 Bern",
                    "Treuhand Meier", "Marktgasse", "", "3011", "Bern", "CH"},
        AddressCase{"BuildingLineOnly", "Spital\nHaus B 4\n8000 Zürich", "Spital", "", "", "8000", "Zürich", "CH"},
        AddressCase{"FiveDigitsInAustria", "Gasthaus\nSeestraße 5\n78462 Konstanz\nÖsterreich", "Gasthaus",
                    "Seestraße", "5", "78462", "Konstanz", "AT", "passt nicht zum Land Österreich"},
        AddressCase{"FourDigitsInGermany", "Firma\nHauptstraße 1\n1234 Berlin\nDeutschland", "Firma", "Hauptstraße",
                    "1", "1234", "Berlin", "DE", "passt nicht zum Land Deutschland"}),
    [](const ::testing::TestParamInfo<AddressCase> &info) { return std::string(info.param.name); });

// Each overlong field is cut rather than rejected: the name and street to 70 characters, the town
// to 35, and the building number and postal code to 16.
TEST(AddressLimits, LongFieldsAreCut)
{
    const QString name(80, QLatin1Char('N'));
    const QString street = QString(75, QLatin1Char('S'));
    const QString town = QString(40, QLatin1Char('T'));
    // The 20-digit token after the street is taken as the building number and the one before the
    // town as the postal code, so both limits are hit from a single line each.
    const QrAddress a = parseAddress(name + QStringLiteral("\n") + street + QStringLiteral(" 12345678901234567890\n")
                                     + QStringLiteral("12345678901234567890 ") + town);
    EXPECT_EQ(a.name, name.left(70));
    EXPECT_EQ(a.street, street.left(70));
    EXPECT_EQ(a.buildingNumber, QStringLiteral("1234567890123456"));
    EXPECT_EQ(a.postalCode, QStringLiteral("1234567890123456"));
    EXPECT_EQ(a.town, town.left(35));
}

// Swiss addresses print the postal code alone, while foreign ones get the ISO code as prefix; the
// stored "D-" becomes "DE-".
TEST(AddressLines, PrintedWithCountryOnlyWhenForeign)
{
    EXPECT_EQ(parseAddress(QStringLiteral("Muster AG\nBahnhofstrasse 12a\nCH-8000 Zürich")).printLines(),
              (QStringList{QStringLiteral("Muster AG"), QStringLiteral("Bahnhofstrasse 12a"),
                           QStringLiteral("8000 Zürich")}));
    EXPECT_EQ(parseAddress(QStringLiteral("Gasthaus\nSeestraße 5\nD-78462 Konstanz")).printLines(),
              (QStringList{QStringLiteral("Gasthaus"), QStringLiteral("Seestraße 5"),
                           QStringLiteral("DE-78462 Konstanz")}));
}

TEST(AddressPreview, ShowsFieldsOrWarning)
{
    // The fields are joined with " · " after a fixed label, and the country line "Schweiz" turns
    // into the code CH.
    EXPECT_EQ(qrAddressPreview(QStringLiteral("Muster AG\r\nBahnhofstr. 5\r\n8000 Zürich\r\nSchweiz")),
              QStringLiteral("Für die QR-Rechnung: Muster AG · Bahnhofstr. 5 · 8000 Zürich · CH"));
    // With no street line the street part is left out, and postal code 9490 alone sets the country
    // to LI.
    EXPECT_EQ(qrAddressPreview(QStringLiteral("Verein\n9490 Vaduz")),
              QStringLiteral("Für die QR-Rechnung: Verein · 9490 Vaduz · LI"));
    // An address that has a problem yields a text starting with "Achtung" that contains the
    // address with the prefixed form "D-78462 Konstanz".
    const QString warning = qrAddressPreview(QStringLiteral("Gasthaus\nSeestraße 5\n78462 Konstanz"));
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Achtung"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("D-78462 Konstanz"))) << warning.toStdString();
    // Text with only spaces and line breaks gives an empty preview.
    EXPECT_TRUE(qrAddressPreview(QStringLiteral(" \n ")).isEmpty());
}

// The second argument names the record and becomes the prefix of the error message, followed by ":
// ".
TEST(AddressRequired, RefusalNamesTheRecord)
{
    EXPECT_NO_THROW(requireReadableAddress(QStringLiteral("Muster AG\nWeg 1\n8000 Zürich"), QStringLiteral("Firmenprofil")));
    // An empty address is accepted, just as the blank "Empty" row above is readable.
    EXPECT_NO_THROW(requireReadableAddress(QString(), QStringLiteral("Firmenprofil")));
    // try/catch is used instead of EXPECT_THROW so that the message of the caught AppError can be
    // inspected; ADD_FAILURE marks the case where no exception was thrown.
    try {
        requireReadableAddress(QStringLiteral("Gasthaus\n78462 Konstanz"), QStringLiteral("Kunde „Gasthaus“"));
        ADD_FAILURE() << "accepted";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Kunde „Gasthaus“: "))) << e.message().toStdString();
    }
}

} // namespace
