/*
 * Tests the Swico S1 bill information and how typed bill text reaches the payload and the printed
 * payment part. swicoS1Text output is compared with exact strings, and readS1 parses it back to
 * check ascending tags and the unescaped invoice number. Separate tests cover the 140-character
 * limit and its sharing with the message. The last test builds and re-reads a payload, then
 * renders the payment part to PDF and checks the text pdftotext extracts from it.
 */
#include "qrbill/paymentPart.h"
#include "qrbill/qrBillData.h"
#include "qrbill/swicoS1.h"
#include "qrTestTools.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Splits S1 text into (tag, value) pairs by the unescaped "/" separators, undoing the escapes,
// as an accounting program reads it.
QList<QPair<QString, QString>> readS1(const QString &text)
{
    QList<QPair<QString, QString>> tags;
    EXPECT_TRUE(text.startsWith(QStringLiteral("//S1/"))) << text.toStdString();
    QStringList parts;
    QString current;
    // Starting at the "/" after "//S1" makes parts begin with an empty string, followed by tag and
    // value alternately.
    for (qsizetype i = 4; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash takes the next character literally; a trailing backslash is kept as itself.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            current.append(text.at(++i));
        } else if (c == QLatin1Char('/')) {
            parts << current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts << current;
    // parts: "", tag, value, tag, value ...
    for (qsizetype i = 1; i + 1 < parts.size(); i += 2)
        tags << qMakePair(parts.at(i), parts.at(i + 1));
    return tags;
}

struct S1Case
{
    const char *name;
    SwicoS1 info;
    const char *expected;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const S1Case &c, std::ostream *os) { *os << c.name; }

class SwicoS1Table : public ::testing::TestWithParam<S1Case>
{
};

TEST_P(SwicoS1Table, TagsInOrderEscapedAndReadableAgain)
{
    const S1Case &c = GetParam();
    const QString text = swicoS1Text(c.info);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
    // An empty text means there was nothing to say, so there are no tags to check.
    if (text.isEmpty())
        return;
    EXPECT_LE(text.size(), 140);
    const auto tags = readS1(text);
    int previous = 0;
    for (const auto &[tag, value] : tags) {
        // Tags must strictly ascend; for example 10, 11, 30, 32.
        EXPECT_GT(tag.toInt(), previous) << "tags ascending: " << text.toStdString();
        previous = tag.toInt();
        if (tag == QLatin1String("10")) {
            // Tag 10 must read back as the trimmed invoice number, which proves the escapes undo.
            EXPECT_EQ(value, c.info.rechnungsNummer.trimmed());
        }
    }
}

SwicoS1 s1(const char *nummer, QDate datum, const char *uid, QList<SwicoS1::Satz> saetze)
{
    SwicoS1 info;
    info.rechnungsNummer = QString::fromUtf8(nummer);
    info.rechnungsDatum = datum;
    info.uid = QString::fromUtf8(uid);
    info.saetze = saetze;
    return info;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwicoS1Table,
    ::testing::Values(
        S1Case{"NurNummerUndDatum", s1("42", QDate(2026, 12, 12), "", {}), "//S1/10/42/11/261212"},
        S1Case{"MwstPflichtig",
               s1("42", QDate(2026, 3, 5), "123456788", {{810, Money(92510)}, {260, Money(10000)}}),
               "//S1/10/42/11/260305/30/123456788/32/8.1:925.10;2.6:100"},
        S1Case{"OhneNummer", s1("", QDate(2026, 3, 5), "123456788", {{810, Money(100)}}),
               "//S1/11/260305/30/123456788/32/8.1:1"},
        S1Case{"SchraegstrichUndRueckstrich", s1("2026/17\\b", QDate(), "", {}), "//S1/10/2026\\/17\\\\b"},
        S1Case{"NichtsZuSagen", s1("", QDate(), "", {}), ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SwicoS1Laenge, VatDetailsGiveWayBeforeTheTextIsCut)
{
    QList<SwicoS1::Satz> viele;
    // Twelve rates with large amounts cannot fit in 140 characters, so the whole VAT tag 32 is
    // dropped while number, date and UID stay.
    for (int i = 1; i <= 12; ++i)
        viele << SwicoS1::Satz{i * 10, Money(123456789)};
    const QString text = swicoS1Text(s1("42", QDate(2026, 3, 5), "123456788", viele));
    EXPECT_EQ(text, QStringLiteral("//S1/10/42/11/260305/30/123456788"));
    // Shorter room than even number and date: nothing rather than a broken structure.
    EXPECT_EQ(swicoS1Text(s1("42", QDate(2026, 3, 5), "", {}), 10), QString());
}

TEST(SwicoS1Laenge, MessageAndBillInformationShareTheirCharacters)
{
    QrBillData bill;
    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    // A 200-character message is longer than the room that message and bill information share.
    bill.unstructuredMessage = QString(200, QLatin1Char('m'));
    bill.billInformation = swicoS1Text(s1("42", QDate(2026, 3, 5), "123456788", {{810, Money(92510)}}));
    const QStringList e = buildPayload(bill).split(QStringLiteral("\r\n"));
    // The payload has 32 CRLF-separated fields: element 29 is the message and 31 the bill
    // information.
    ASSERT_EQ(e.size(), 32);
    EXPECT_EQ(e.at(31), bill.billInformation);
    // The bill information stays whole and the message is cut so that the two total exactly 140.
    EXPECT_EQ(e.at(29).size() + e.at(31).size(), 140);
}

// The payment part prints what the QR code carries, not what was typed.
TEST(PrintedIsEncoded, PaymentPartShowsThePayloadFields)
{
    QrBillData bill;
    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    // Typographic quotes in the name must come out as plain ASCII quotes.
    bill.creditor = parseAddress(QStringLiteral("Muster “Bau” AG\nBahnhofstrasse 5\n8400 Winterthur"));
    // A right-to-left override, a name in Greek and an emoji outside the permitted set.
    bill.debtor = parseAddress(QStringLiteral("Ivan Δημήτρης\nSeeweg 3\n8000 \u202EZürich"));
    bill.amountRappen = 150500;
    bill.unstructuredMessage = QStringLiteral("Rechnung für ‘Küche’ – 😀 fertig");
    bill.billInformation = QStringLiteral("//S1/10/42/11/261212");
    assignReference(bill, false, ReferenzQuelle{7, QStringLiteral("42"), true, QString()});
    validateForBill(bill);

    const QString payload = buildPayload(bill);
    const QrBillData encoded = parsePayload(payload);
    EXPECT_EQ(encoded.debtor.town, QStringLiteral("Zürich")); // the override is gone, nothing replaces it
    EXPECT_EQ(encoded.debtor.name, QStringLiteral("Ivan Demetres")); // Greek spelt in Latin letters
    EXPECT_EQ(encoded.creditor.name, QStringLiteral("Muster \"Bau\" AG"));
    // Curly quotes become ', the en dash becomes - and the emoji becomes '.'.
    EXPECT_EQ(encoded.unstructuredMessage, QStringLiteral("Rechnung für 'Küche' - . fertig"));
    // Building again from the parsed bill gives the identical payload.
    EXPECT_EQ(buildPayload(encoded), payload) << "reading back loses nothing";

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("zahlteil.pdf"));
    writePaymentPdf(pdf, bill);
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
    // Each encoded field must appear twice in the extracted text, except the message and the bill
    // information, which appear once.
    for (const QString &field :
         {encoded.creditor.name, encoded.debtor.name, encoded.debtor.street + QLatin1Char(' ') + encoded.debtor.buildingNumber,
          encoded.debtor.postalCode + QLatin1Char(' ') + encoded.debtor.town, encoded.unstructuredMessage,
          encoded.billInformation, formatQrReference(encoded.referenceType, encoded.reference)})
        EXPECT_EQ(text.count(field), field == encoded.unstructuredMessage || field == encoded.billInformation ? 1 : 2)
            << field.toStdString() << "\n" << text.toStdString();
    // None of the typed originals may be printed, including the right-to-left mark and the town
    // spelt backwards.
    for (const char *typed : {"Δημήτρης", "“Bau”", "‘Küche’", "hcirüZ", "\u202E"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(typed))) << typed << "\n" << text.toStdString();
}

} // namespace
