/*
 * Tests QR-bill payload building end to end. Bills are assembled from address text, an IBAN, an
 * amount in rappen and a reference source, then validated and turned into a CR LF separated
 * payload. That payload is painted as a symbol and read back with a decoder. Table-driven cases
 * check every payload element in order, the spelling of names in other scripts, reference
 * generation and check digits, printed formatting, the symbol's error-correction level and Swiss
 * cross, and the messages validation gives. Each table case prints and names itself by its `name`,
 * so a failure points at the case.
 */
#include "qrbill/qrBillData.h"
#include "qrbill/qrSymbol.h"
#include "qrTestTools.h"
#include "core/appError.h"
#include "core/iban.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The case tables hold UTF-8 literals with umlauts and other scripts, so every `const char *` goes
// through this before reaching a `QString`.
QString u(const char *text) { return QString::fromUtf8(text); }

struct PayloadCase
{
    const char *name;
    const char *iban;
    const char *creditor;
    const char *debtor;
    // Amount in hundredths of a franc: 150500 appears in the payload as "1505.00" and 5 as "0.05".
    qint64 rappen;
    const char *invoiceNumber;
    // Passed as the numbering flag of `ReferenzQuelle`. The expected references show that with it
    // false only the order key 7 is used (SCOR "RF25A7"), and with it true the invoice number is
    // used as well.
    bool numbered;
    const char *message;
    const char *billInfo;
    std::vector<const char *> expected; // every element, in order
};

// gtest calls this to print a parameter in failure output; only the name is printed, not the long
// expected list.
void PrintTo(const PayloadCase &c, std::ostream *os) { *os << c.name; }

QrBillData billOf(const PayloadCase &c)
{
    QrBillData bill;
    bill.iban = u(c.iban);
    bill.creditor = parseAddress(u(c.creditor));
    bill.debtor = parseAddress(u(c.debtor));
    bill.amountRappen = c.rappen;
    bill.unstructuredMessage = u(c.message);
    bill.billInformation = u(c.billInfo);
    // Order key 7 and an empty prefix. `isQrIban` picks QRR or SCOR. For example, "00000 00042" on
    // the QR-IBAN gives 6 zeros, "0000000042", "0000000007" and check digit 9.
    assignReference(bill, isQrIban(bill.iban), ReferenzQuelle{7, u(c.invoiceNumber), c.numbered, QString()});
    return bill;
}

QStringList expectedOf(const PayloadCase &c)
{
    QStringList list;
    for (const char *e : c.expected)
        list << u(e);
    return list;
}

class PayloadTable : public ::testing::TestWithParam<PayloadCase>
{
};

// Checks the payload twice, once as built and once as read back from the painted image.
TEST_P(PayloadTable, ElementsAndDecodedQrCode)
{
    const PayloadCase &c = GetParam();
    const QrBillData bill = billOf(c);
    // The payload is only compared for bills that validation accepts, so a table case with bad
    // data fails here and not on an element mismatch.
    ASSERT_NO_THROW(validateForBill(bill));

    const QString payload = buildPayload(bill);
    EXPECT_EQ(payloadElements(payload), expectedOf(c));
    // A trailing line break would let `payloadElements` produce an extra empty element at the end.
    // These checks name that cause directly.
    EXPECT_FALSE(payload.endsWith(QLatin1Char('\n')));
    EXPECT_FALSE(payload.endsWith(QLatin1Char('\r')));

    // What a bank's scanner reads: decode the painted symbol, Swiss cross included.
    const DecodedQr decoded = decodeQr(QrSymbol(payload).toImage(4));
    ASSERT_TRUE(decoded.found);
    // A QR-bill symbol must use level M; a higher level would still decode but must fail here.
    EXPECT_EQ(decoded.ecLevel, QStringLiteral("M"));
    EXPECT_EQ(payloadElements(decoded.text), expectedOf(c));
    EXPECT_EQ(decoded.text, payload);
}

// The name generator turns each case's `name` into the test name, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Bills, PayloadTable,
    ::testing::Values(
        PayloadCase{"QrIbanWithQrReference", "CH44 3199 9123 0008 8901 2",
                    "Robert Schneider AG\r\nRue du Lac 1268\r\n2501 Biel",
                    "Pia-Maria Rutschmann-Schnyder\r\nGrosse Marktgasse 28\r\n9400 Rorschach", 150500,
                    "00000 00042", true, "00000 00042", "",
                    {"SPC", "0200", "1", "CH4431999123000889012", "S", "Robert Schneider AG", "Rue du Lac", "1268",
                     "2501", "Biel", "CH", "", "", "", "", "", "", "", "1505.00", "CHF", "S",
                     "Pia-Maria Rutschmann-Schnyder", "Grosse Marktgasse", "28", "9400", "Rorschach", "CH", "QRR",
                     "000000000000004200000000079", "00000 00042", "EPD"}},
        PayloadCase{"IbanWithCreditorReference", "CH93 0076 2011 6238 5295 7",
                    "Schreinerei Holzwurm GmbH\nWerkstrasse 5\n8400 Winterthur", "Hans Meier\nDorfstrasse 1\n8610 Uster",
                    5, "00012 34567", true, "00012 34567", "",
                    {"SPC", "0200", "1", "CH9300762011623852957", "S", "Schreinerei Holzwurm GmbH", "Werkstrasse",
                     "5", "8400", "Winterthur", "CH", "", "", "", "", "", "", "", "0.05", "CHF", "S", "Hans Meier",
                     "Dorfstrasse", "1", "8610", "Uster", "CH", "SCOR", "RF421234567A7", "00012 34567", "EPD"}},
        PayloadCase{"IbanWithoutNumbering", "LI21 0881 0000 2324 013A A",
                    "Treuhand Frick AG\nStädtle 3\nFL-9490 Vaduz", "Hans Meier\nDorfstrasse 1\n8610 Uster",
                    123456785, "00000 00000", false, "00000 00000", "",
                    {"SPC", "0200", "1", "LI21088100002324013AA", "S", "Treuhand Frick AG", "Städtle", "3", "9490",
                     "Vaduz", "LI", "", "", "", "", "", "", "", "1234567.85", "CHF", "S", "Hans Meier", "Dorfstrasse",
                     "1", "8610", "Uster", "CH", "SCOR", "RF25A7", "00000 00000", "EPD"}},
        PayloadCase{"UmlautsAndApostrophes", "CH93 0076 2011 6238 5295 7",
                    "Bäckerei Kröpfli & Söhne\nHauptgasse 7\n3280 Murten",
                    "Zoë D'Amico-Müller\nChemin de l'Église 3\n1700 Fribourg", 150500, "00000 00007", true,
                    "Rechnung für ’Glühwein’ – Dezember\r\nDanke", "",
                    {"SPC", "0200", "1", "CH9300762011623852957", "S", "Bäckerei Kröpfli & Söhne", "Hauptgasse",
                     "7", "3280", "Murten", "CH", "", "", "", "", "", "", "", "1505.00", "CHF", "S",
                     "Zoë D'Amico-Müller", "Chemin de l'Église", "3", "1700", "Fribourg", "CH", "SCOR",
                     "RF787A7", "Rechnung für 'Glühwein' - Dezember Danke", "EPD"}},
        PayloadCase{"SevenLineAddressesAndBillInformation", "CH44 3199 9123 0008 8901 2",
                    "Elektro Funke AG\nz.Hd. Buchhaltung\nFiliale Ost\nPostfach 12\nGebäude C\n"
                    "Industriering 14b\n9000 St. Gallen",
                    "Gasthaus Seeblick\nFamilie Hüsler\nHerr Beat Hüsler\nKüche\nEingang Hof\nSeestraße 5\n"
                    "D-78462 Konstanz",
                    123456785, "1234567", true, "00012 34567", "//S1/10/10201409/11/200701",
                    {"SPC", "0200", "1", "CH4431999123000889012", "S", "Elektro Funke AG", "Industriering", "14b",
                     "9000", "St. Gallen", "CH", "", "", "", "", "", "", "", "1234567.85", "CHF", "S",
                     "Gasthaus Seeblick", "Seestraße", "5", "78462", "Konstanz", "DE", "QRR",
                     "000000000123456700000000071", "00012 34567", "EPD", "//S1/10/10201409/11/200701"}}),
    [](const ::testing::TestParamInfo<PayloadCase> &info) { return std::string(info.param.name); });

// Checks that elements are cut to their maximum length and that characters outside the permitted
// set are replaced.
TEST(Payload, ElementsAreCleanedAndCut)
{
    QrBillData bill;
    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    // 90 'N's as the creditor name; index 5 must hold only the first 70.
    bill.creditor = parseAddress(QString(90, QLatin1Char('N')) + QStringLiteral("\nWeg 1\n8000 Zürich"));
    // The tab-bearing name is parsed but then overwritten at 129.
    bill.debtor = parseAddress(QStringLiteral("Kunde\tmit Tab\nWeg 2\n8000 Zürich"));
    bill.amountRappen = 100;
    bill.unstructuredMessage = QString(200, QLatin1Char('m'));
    bill.debtor.name = QStringLiteral("Name mit \u4e2d und \u20ac");
    const QStringList e = payloadElements(buildPayload(bill));
    // 31 elements when there is no bill information: the last is "EPD" at 30, with the
    // unstructured message just before it at 29.
    ASSERT_EQ(e.size(), 31);
    EXPECT_EQ(e.at(5), QString(70, QLatin1Char('N')));
    EXPECT_EQ(e.at(21), QStringLiteral("Name mit zhong und \u20ac")); // € is permitted, CJK is spelt in Latin
    // The 200-character message is cut to 140.
    EXPECT_EQ(e.at(29), QString(140, QLatin1Char('m')));
    EXPECT_EQ(e.at(30), QStringLiteral("EPD"));

    // Message and bill information share 140 characters.
    bill.billInformation = QString(40, QLatin1Char('b'));
    // Non-empty bill information adds a 32nd element after "EPD".
    const QStringList withInfo = payloadElements(buildPayload(bill));
    ASSERT_EQ(withInfo.size(), 32);
    // The test only checks the combined length of 140, not which of the two is shortened.
    EXPECT_EQ(withInfo.at(29).size() + withInfo.at(31).size(), 140);
}

struct SchriftCase
{
    const char *name;
    const char *typed;
    const char *encoded;
};

void PrintTo(const SchriftCase &c, std::ostream *os) { *os << c.name; }

class Schrift : public ::testing::TestWithParam<SchriftCase>
{
};

// Names in other scripts reach the bill in Latin letters the bank and the payer can read;
// letters the bill permits stay as typed; what has no Latin form is a dot; controls vanish.
// The payment part prints the payload, so paper and code agree.
TEST_P(Schrift, NameAsEncodedAndPrinted)
{
    QrBillData bill;
    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    bill.creditor = parseAddress(QStringLiteral("Muster AG\nWeg 1\n8000 Zürich"));
    bill.debtor = parseAddress(QStringLiteral("Kunde\nWeg 2\n8000 Zürich"));
    // Only the debtor name varies between cases, so element 21 isolates the name handling.
    bill.debtor.name = u(GetParam().typed);
    bill.amountRappen = 100;
    const QStringList e = payloadElements(buildPayload(bill));
    ASSERT_EQ(e.size(), 31);
    EXPECT_EQ(e.at(21).toStdString(), GetParam().encoded);
    // Parsing the built payload must give back the same name, since the printed payment part reads
    // the payload.
    EXPECT_EQ(parsePayload(buildPayload(bill)).debtor.name.toStdString(), GetParam().encoded);
}

// The Vietnamese case keeps "ă" (permitted) but turns "ễ" into "e". Decomposed umlauts come back
// composed. The emoji becomes a dot, and control characters are dropped.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Schrift,
    ::testing::Values(SchriftCase{"Kyrillisch", "Иван Петров", "Ivan Petrov"},
                      SchriftCase{"KyrillischMitUmlautName", "Jürg Müller-Смирнов", "Jürg Müller-Smirnov"},
                      SchriftCase{"Griechisch", "Γιώργος Παπαδόπουλος", "Giorgos Papadopoulos"},
                      SchriftCase{"Ukrainisch", "Олександр Шевченко", "Oleksandr Sevcenko"},
                      SchriftCase{"VietnamesischeAkzente", "Nguyễn Văn An", "Nguyen Văn An"},
                      SchriftCase{"ErlaubteLateinischeBleiben", "Zoë Ștefănescu Øster Łukasz", "Zoë Ștefănescu Øster Łukasz"},
                      SchriftCase{"ZerlegteUmlaute", "Zoe\xcc\x88 Mu\xcc\x88ller", "Zoë Müller"},
                      SchriftCase{"EmojiOhneLateinischeForm", "Anna \xf0\x9f\x98\x80 Meier", "Anna . Meier"},
                      SchriftCase{"Steuerzeichen", "Anna\x01 Meier\x7f", "Anna Meier"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(References, QrReferenceHasModulo10CheckDigit)
{
    // The example reference of the payment standards.
    EXPECT_EQ(qrReference(QStringLiteral("21000000000313947143000901")), QStringLiteral("210000000003139471430009017"));
    // Spaces are dropped and the digits are padded with leading zeros to 26, then check digit 0 is
    // appended, giving 27 characters.
    EXPECT_EQ(qrReference(QStringLiteral("00000 00042")), QStringLiteral("000000000000000000000000420"));
    // An empty input still gives a full reference of 27 zeros.
    EXPECT_EQ(qrReference(QString()), QString(27, QLatin1Char('0')));
    EXPECT_THROW(qrReference(QStringLiteral("A0042")), AppError);
    // Letters and a 27-digit input are both refused with `AppError`.
    EXPECT_THROW(qrReference(QString(27, QLatin1Char('1'))), AppError);
}

TEST(References, CreditorReferenceIso11649)
{
    // "RF" plus two check digits before the body; the spaced input at 200 gives the same result.
    EXPECT_EQ(creditorReference(QStringLiteral("539007547034")), QStringLiteral("RF18539007547034"));
    EXPECT_EQ(creditorReference(QStringLiteral("5390 0754 7034")), QStringLiteral("RF18539007547034"));
    // A lowercase mixed body still yields a reference that `isValidReference` accepts.
    EXPECT_TRUE(isValidReference(QStringLiteral("SCOR"), creditorReference(QStringLiteral("inv2024x17"))));
    EXPECT_THROW(creditorReference(QString(22, QLatin1Char('1'))), AppError);
    EXPECT_THROW(creditorReference(QStringLiteral("R-17")), AppError);
    // Empty, 22-character and hyphenated bodies are refused.
    EXPECT_THROW(creditorReference(QString()), AppError);
}

TEST(References, Validity)
{
    // Spaces are accepted in both QRR and SCOR, as printed on the bill.
    EXPECT_TRUE(isValidReference(QStringLiteral("QRR"), QStringLiteral("21 00000 00003 13947 14300 09017")));
    EXPECT_FALSE(isValidReference(QStringLiteral("QRR"), QStringLiteral("210000000003139471430009018")));
    // 26 digits, with the check digit missing, are not a QR reference.
    EXPECT_FALSE(isValidReference(QStringLiteral("QRR"), QStringLiteral("21000000000313947143000901")));
    EXPECT_FALSE(isValidReference(QStringLiteral("QRR"), QString()));
    EXPECT_TRUE(isValidReference(QStringLiteral("SCOR"), QStringLiteral("RF18 5390 0754 7034")));
    EXPECT_FALSE(isValidReference(QStringLiteral("SCOR"), QStringLiteral("RF19539007547034")));
    // NON requires an empty reference; an unknown type at 217 is never valid.
    EXPECT_TRUE(isValidReference(QStringLiteral("NON"), QString()));
    EXPECT_FALSE(isValidReference(QStringLiteral("NON"), QStringLiteral("RF18539007547034")));
    EXPECT_FALSE(isValidReference(QStringLiteral("XYZ"), QString()));
}

TEST(References, ChoiceFollowsAccountAndNumbering)
{
    QrBillData bill;
    bill.iban = QStringLiteral("CH44 3199 9123 0008 8901 2");
    // With a QR-IBAN, the reference is prefix "123456", number "0000000042", order key
    // "0000000017" and check digit 6.
    assignReference(bill, true, ReferenzQuelle{17, QStringLiteral("00000 00042"), true, QStringLiteral("123456")});
    EXPECT_EQ(bill.referenceType, QStringLiteral("QRR"));
    EXPECT_EQ(bill.reference, QStringLiteral("123456000000004200000000176"));

    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    // On an ordinary IBAN the prefix is ignored: body "42A7" gives "RF5242A7".
    assignReference(bill, false, ReferenzQuelle{7, QStringLiteral("00000 00042"), true, QStringLiteral("123456")});
    EXPECT_EQ(bill.referenceType, QStringLiteral("SCOR"));
    EXPECT_EQ(bill.reference, QStringLiteral("RF5242A7"));
    EXPECT_TRUE(isValidReference(bill.referenceType, bill.reference));

    // Unnumbered on an ordinary IBAN: still a reference, built from the order key alone.
    assignReference(bill, false, ReferenzQuelle{7, QStringLiteral("00000 00042"), false, QString()});
    EXPECT_EQ(bill.referenceType, QStringLiteral("SCOR"));
    EXPECT_EQ(bill.reference, creditorReference(QStringLiteral("A7")));
    EXPECT_TRUE(isValidReference(bill.referenceType, bill.reference));

    // With no order key, no number and no numbering, no reference is made and the type falls back
    // to NON.
    assignReference(bill, false, ReferenzQuelle{0, QString(), false, QString()});
    EXPECT_EQ(bill.referenceType, QStringLiteral("NON"));
    EXPECT_TRUE(bill.reference.isEmpty());
}

TEST(Formatting, AmountAndReferenceAsPrinted)
{
    // Printed amounts group thousands with spaces, while the payload carries them without
    // grouping.
    EXPECT_EQ(formatQrAmount(5), QStringLiteral("0.05"));
    EXPECT_EQ(formatQrAmount(99900), QStringLiteral("999.00"));
    EXPECT_EQ(formatQrAmount(100000), QStringLiteral("1 000.00"));
    EXPECT_EQ(formatQrAmount(150500), QStringLiteral("1 505.00"));
    EXPECT_EQ(formatQrAmount(123456785), QStringLiteral("1 234 567.85"));
    EXPECT_EQ(formatQrAmount(99999999999LL), QStringLiteral("999 999 999.99"));
    // QRR prints as two digits, then groups of five; SCOR prints in groups of four.
    EXPECT_EQ(formatQrReference(QStringLiteral("QRR"), QStringLiteral("210000000003139471430009017")),
              QStringLiteral("21 00000 00003 13947 14300 09017"));
    EXPECT_EQ(formatQrReference(QStringLiteral("SCOR"), QStringLiteral("RF18539007547034")),
              QStringLiteral("RF18 5390 0754 7034"));
}

// The error-correction level from the format information next to the top-left finder
// pattern (ISO/IEC 18004): bits 14..13 after unmasking, M = 00, L = 01.
int errorCorrectionBits(const QrSymbol &symbol)
{
    // The module colours read as bits, 1 for dark.
    auto bit = [&](int row, int column) { return symbol.isDark(row, column) ? 1 : 0; };
    int bits = 0;
    // Column 8 rows 0 to 5, then rows 7 and 8 (skipping the timing row 6), give bits 0 to 7.
    for (int i = 0; i <= 5; ++i)
        bits |= bit(i, 8) << i;
    bits |= bit(7, 8) << 6;
    bits |= bit(8, 8) << 7;
    bits |= bit(8, 7) << 8;
    // Bits 9 to 14 come from row 8, columns 5 down to 0, skipping timing column 6.
    for (int i = 9; i < 15; ++i)
        bits |= bit(8, 14 - i) << i;
    // After the XOR, bits 14 and 13 hold the level: 0 for M, 1 for L.
    return ((bits ^ 0x5412) >> 13) & 3;
}

TEST(Symbol, LevelMWithSwissCrossAndQuietZone)
{
    // A short payload, so the level check does not depend on the bill contents.
    const QrSymbol symbol(QStringLiteral("SPC\r\n0200\r\n1\r\nCH4431999123000889012"));
    EXPECT_EQ(errorCorrectionBits(symbol), 0);
    EXPECT_EQ((symbol.size() - 17) % 4, 0); // a real version: 21, 25, 29, ...

    const int px = 10;
    const int quiet = 4;
    const QImage image = symbol.toImage(px, quiet);
    ASSERT_EQ(image.width(), (symbol.size() + 2 * quiet) * px);
    // Samples every seventh pixel of the top quiet band; each must be white.
    for (int y = 0; y < quiet * px; ++y)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;

    const double side = symbol.size() * px * 7.0 / 46.0; // the cross: 7 of 46 mm
    // The quiet zone is equal on all sides, so the image centre is also the symbol's centre. For a
    // 25-module symbol at 10 px, `side` is 250·7/46 ≈ 38 px and the diagonal probes land 11 px off
    // centre.
    const int c = image.width() / 2;
    EXPECT_EQ(image.pixel(c, c), qRgb(255, 255, 255));                       // centre of the cross
    EXPECT_EQ(image.pixel(c + int(side * 0.3), c + int(side * 0.3)), qRgb(0, 0, 0)); // black square
    EXPECT_EQ(image.pixel(c - int(side * 0.3), c - int(side * 0.3)), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(c, c - int(side * 0.25)), qRgb(255, 255, 255));    // upper arm
    EXPECT_EQ(image.pixel(c - int(side * 0.25), c), qRgb(255, 255, 255));    // left arm
}

TEST(Symbol, TooMuchTextIsRefused)
{
    // 4000 characters exceed what the symbol can hold at level M, so the constructor must throw
    // and not paint a truncated code.
    EXPECT_THROW(QrSymbol(QString(4000, QLatin1Char('x'))), AppError);
}

struct FailureCase
{
    const char *name;
    std::function<void(QrBillData &)> change;
    const char *where;
    const char *what;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

// A bill that passes validation: an ordinary IBAN with SCOR reference "RF5242A7" (see 229), so
// each failure case breaks exactly one thing.
QrBillData goodBill()
{
    QrBillData bill;
    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    bill.creditor = parseAddress(QStringLiteral("Muster AG\nBahnhofstrasse 1\n8000 Zürich"));
    bill.debtor = parseAddress(QStringLiteral("Hans Meier\nDorfstrasse 1\n8610 Uster"));
    bill.amountRappen = 150500;
    assignReference(bill, false, ReferenzQuelle{7, QStringLiteral("00000 00042"), true, QString()});
    return bill;
}

class ValidationTable : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(ValidationTable, SaysWhatToCorrectAndWhere)
{
    const FailureCase &c = GetParam();
    QrBillData bill = goodBill();
    // Proves the base bill is valid, so the later throw comes from the case's change.
    ASSERT_NO_THROW(validateForBill(bill));
    c.change(bill);
    try {
        validateForBill(bill);
        // Reached only if validation accepted the changed bill.
        FAIL() << "accepted";
    } catch (const AppError &e) {
        // The message must begin with the screen to correct, "Firmenprofil" or "Auftrag", then ":
        // ".
        EXPECT_TRUE(e.message().startsWith(u(c.where) + QStringLiteral(": "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u(c.what))) << e.message().toStdString();
    }
}

// Faults in the IBAN or the creditor are reported under "Firmenprofil", and faults in the debtor
// or amount under "Auftrag". Reference faults go under the one that supplies the cause.
INSTANTIATE_TEST_SUITE_P(
    Bills, ValidationTable,
    ::testing::Values(
        FailureCase{"NoIban", [](QrBillData &b) { b.iban.clear(); }, "Firmenprofil", "keine IBAN"},
        FailureCase{"BadCheckDigits", [](QrBillData &b) { b.iban = QStringLiteral("CH94 0076 2011 6238 5295 7"); },
                    "Firmenprofil", "Prüfziffern"},
        FailureCase{"ForeignAccount", [](QrBillData &b) { b.iban = QStringLiteral("DE89 3704 0044 0532 0130 00"); },
                    "Firmenprofil", "Schweiz oder in Liechtenstein"},
        FailureCase{"CreditorAddressMissing", [](QrBillData &b) { b.creditor = parseAddress(QString()); },
                    "Firmenprofil", "Adresse der Firma fehlt"},
        FailureCase{"CreditorWithoutPostalCodeAndTown",
                    [](QrBillData &b) { b.creditor = parseAddress(QStringLiteral("Muster AG\nBahnhofstrasse 1")); },
                    "Firmenprofil", "fehlen Postleitzahl und Ort"},
        FailureCase{"CreditorUnknownCountryPrefix",
                    [](QrBillData &b) { b.creditor = parseAddress(QStringLiteral("Muster AG\nWeg 1\nX-1234 Irgendwo")); },
                    "Firmenprofil", "Ländercode"},
        FailureCase{"DebtorMissing", [](QrBillData &b) { b.debtor = QrAddress(); }, "Auftrag",
                    "Kundenadresse fehlt"},
        FailureCase{"DebtorWithoutTown", [](QrBillData &b) { b.debtor = parseAddress(QStringLiteral("Hans Meier\n8610")); },
                    "Auftrag", "fehlen Postleitzahl und Ort"},
        FailureCase{"AmountZero", [](QrBillData &b) { b.amountRappen = 0; }, "Auftrag", "Rechnungsbetrag"},
        FailureCase{"AmountNegative", [](QrBillData &b) { b.amountRappen = -500; }, "Auftrag", "Rechnungsbetrag"},
        FailureCase{"AmountOneBillion", [](QrBillData &b) { b.amountRappen = 100000000000LL; }, "Auftrag",
                    "0.01 bis 999 999 999.99"},
        FailureCase{"QrIbanWithoutQrReference",
                    [](QrBillData &b) { b.iban = QStringLiteral("CH44 3199 9123 0008 8901 2"); }, "Firmenprofil",
                    "QR-Referenz nötig"},
        FailureCase{"QrReferenceWithNormalIban",
                    [](QrBillData &b) {
                        // Type and reference must both change, since assigning QRR alone would
                        // first fail the reference check.
                        b.referenceType = QStringLiteral("QRR");
                        b.reference = QStringLiteral("000000000000000000000000420");
                    },
                    "Firmenprofil", "keine QR-IBAN"},
        FailureCase{"BrokenCreditorReference", [](QrBillData &b) { b.reference = QStringLiteral("RF350000000042"); },
                    "Auftrag", "Zahlungsreferenz"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// Both ends of the permitted range pass: 1 rappen and 99 999 999 999 rappen (999 999 999.99). One
// rappen more is refused in the table above.
TEST(Validation, AmountBoundsAreAccepted)
{
    QrBillData bill = goodBill();
    bill.amountRappen = 1;
    EXPECT_NO_THROW(validateForBill(bill));
    bill.amountRappen = 99999999999LL;
    EXPECT_NO_THROW(validateForBill(bill));
    bill.iban = QStringLiteral("LI21 0881 0000 2324 013A A");
    EXPECT_NO_THROW(validateForBill(bill));
}

} // namespace
