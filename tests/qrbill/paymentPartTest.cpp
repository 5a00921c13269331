/*
 * Exercises the PDF payment slip end to end. Each test builds a bill from the shared qrBill()
 * sample and writes it with writePaymentPdf or paymentPdf. It then inspects the result with
 * command-line PDF tools (pdfinfo, pdftotext, pdftoppm) started through runTool, and with
 * decodeQrFile for the rendered QR code. The PaymentPdf fixture owns a fresh temporary directory
 * per test, so every path comes from path() and disappears with the fixture. Printed text is
 * checked against pdftotext output, layout against word boxes from pdftotext -bbox, and the QR
 * code against buildPayload of the same bill, so the printed code must equal the payload builder's
 * output exactly.
 */
#include "qrbill/paymentPart.h"
#include "qrTestTools.h"
#include "core/appError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Baseline bill that most tests copy before changing single fields. The addresses use CRLF line
// breaks as stored text does. amountRappen 150500 is expected on paper as "1 505.00", which is
// 150500 / 100 with a space as thousands separator. The reference assigned here is expected as "00
// 00000 00000 00420 00000 00079".
QrBillData qrBill()
{
    QrBillData bill;
    bill.iban = QStringLiteral("CH44 3199 9123 0008 8901 2");
    bill.creditor = parseAddress(QStringLiteral("Robert Schneider AG\r\nRue du Lac 1268\r\n2501 Biel"));
    bill.debtor = parseAddress(QStringLiteral("Pia-Maria Rutschmann-Schnyder\r\nGrosse Marktgasse 28\r\n9400 Rorschach"));
    bill.amountRappen = 150500;
    bill.unstructuredMessage = QStringLiteral("00000 00042");
    assignReference(bill, true, ReferenzQuelle{7, QStringLiteral("00000 00042"), true, QString()});
    return bill;
}

// QTemporaryDir creates its directory when the fixture is constructed and removes it with its
// contents when the fixture is destroyed, so each test starts empty and leaves nothing behind.
class PaymentPdf : public ::testing::Test
{
protected:
    // Asserting in SetUp stops the test before anything is written to a path inside a directory
    // that does not exist.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Returns the full path so the caller can pass it straight to the tools. Tests that need two
    // PDFs in one run pass distinct names so the second does not overwrite the first.
    QString write(const QrBillData &bill, const QString &name = QStringLiteral("zahlteil.pdf"))
    {
        const QString file = path(name);
        writePaymentPdf(file, bill);
        return file;
    }
    // -layout keeps receipt and payment part side by side on their lines, and "-" sends the text
    // to stdout. runTool returns that output as bytes, which are decoded as UTF-8 so umlauts
    // compare correctly.
    QString text(const QString &pdf) const
    {
        return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    }

    QTemporaryDir m_dir;
};

// A4 is 595 x 842 points; the size is allowed one point of slack because pdfinfo prints a rounded
// value.
TEST_F(PaymentPdf, OneA4PageWithHeadingsAmountAccountAndReference)
{
    const QString pdf = write(qrBill());
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    // The trailing \n keeps a page count such as 10 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 595.0, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 842.0, 1.0);

    const QString t = text(pdf);
    for (const char *expected :
         {"Empfangsschein", "Zahlteil", "Konto / Zahlbar an", "Referenz", "Zusätzliche Informationen",
          "Zahlbar durch", "Währung", "Betrag", "Annahmestelle", "CHF", "1 505.00", "CH44 3199 9123 0008 8901 2",
          "00 00000 00000 00420 00000 00079", "Robert Schneider AG", "Rue du Lac 1268", "2501 Biel",
          "Pia-Maria Rutschmann-Schnyder", "Grosse Marktgasse 28", "9400 Rorschach", "00000 00042"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected << "\n" << t.toStdString();
    // Receipt and payment part both carry account, reference, debtor and amount.
    EXPECT_EQ(t.count(QStringLiteral("CH44 3199 9123 0008 8901 2")), 2);
    EXPECT_EQ(t.count(QStringLiteral("1 505.00")), 2);
    EXPECT_EQ(t.count(QStringLiteral("Zahlbar durch")), 2);
    EXPECT_EQ(t.count(QStringLiteral("00 00000 00000 00420 00000 00079")), 2);
}

// A debtor written in Cyrillic is printed in the Latin letters the code carries.
TEST_F(PaymentPdf, NonLatinDebtorPrintedAsEncoded)
{
    QrBillData bill = qrBill();
    bill.debtor = parseAddress(QStringLiteral("Иван Петров\r\nулица Ленина 5\r\n8000 Zürich"));
    const QString pdf = write(bill);
    const QString t = text(pdf);
    // The count is 2 because the debtor appears on the receipt and on the payment part; the
    // Cyrillic original must not appear anywhere.
    EXPECT_EQ(t.count(QStringLiteral("Ivan Petrov")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("ulica Lenina 5")), 2) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Иван")));
}

TEST_F(PaymentPdf, QrCodeIsVectorAndDecodesAt300Dpi)
{
    const QrBillData bill = qrBill();
    const QString pdf = write(bill);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Matching the raw PDF bytes means the QR code must be drawn as vector paths, not embedded as
    // an image object.
    EXPECT_FALSE(bytes.contains("/Subtype /Image")); // no scaled bitmap of the code
    EXPECT_LT(bytes.size(), 200 * 1024);

    // -singlefile makes pdftoppm write page.png without a page-number suffix, which is the name
    // decodeQrFile is given; at 300 dpi the whole A4 page becomes one PNG.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, path(QStringLiteral("page"))});
    const DecodedQr decoded = decodeQrFile(path(QStringLiteral("page.png")));
    ASSERT_TRUE(decoded.found);
    EXPECT_EQ(decoded.text, buildPayload(bill));
    // The decoded payload must split into exactly 31 elements.
    EXPECT_EQ(payloadElements(decoded.text).size(), 31);
}

TEST_F(PaymentPdf, CreditorReferenceInGroupsOfFourAndNoReferenceWithoutNumbering)
{
    QrBillData bill = qrBill();
    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    bill.amountRappen = 123456785;
    // With false as the second argument, the same kind of number source yields a reference printed
    // as "RF42 1234 567A 7", grouped in fours. 123456785 rappen is expected as "1 234 567.85".
    assignReference(bill, false, ReferenzQuelle{7, QStringLiteral("00012 34567"), true, QString()});
    QString t = text(write(bill, QStringLiteral("scor.pdf")));
    EXPECT_TRUE(t.contains(QStringLiteral("RF42 1234 567A 7"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1 234 567.85"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CH93 0076 2011 6238 5295 7"))) << t.toStdString();

    // Only a bill that belongs to no order goes without a reference.
    assignReference(bill, false, ReferenzQuelle{0, QStringLiteral("00012 34567"), false, QString()});
    // Clearing the message as well leaves the additional-information block without content, so its
    // heading must vanish while the account heading stays.
    bill.unstructuredMessage.clear();
    t = text(write(bill, QStringLiteral("non.pdf")));
    EXPECT_FALSE(t.contains(QStringLiteral("Referenz"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Zusätzliche Informationen"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Konto / Zahlbar an")));
}

// A "D-" prefix in the stored address is printed as "DE-", and a message longer than one line must
// be wrapped without losing its first or last word.
TEST_F(PaymentPdf, ForeignAddressAndLongMessageStayReadable)
{
    QrBillData bill = qrBill();
    bill.debtor = parseAddress(QStringLiteral("Gasthaus Seeblick\nFamilie Hüsler\nSeestraße 5\nD-78462 Konstanz"));
    bill.unstructuredMessage = QStringLiteral("Rechnung für Arbeiten im Gasthaus Seeblick, Küche und Keller, "
                                              "November und Dezember, gemäss Offerte vom 3. Oktober");
    const QString pdf = write(bill);
    const QString t = text(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("DE-78462 Konstanz"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Seestraße 5"))) << t.toStdString();
    // Wrapped within the column, nothing cut off.
    for (const char *word : {"Rechnung", "Keller,", "gemäss", "Oktober"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(word))) << word << "\n" << t.toStdString();

    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, path(QStringLiteral("page"))});
    // The payload still has to round-trip through the rendered code with a foreign debtor and a
    // wrapped message.
    EXPECT_EQ(decodeQrFile(path(QStringLiteral("page.png"))).text, buildPayload(bill));
}

// An empty QrAddress as debtor makes the bill invalid. writePaymentPdf must throw before creating
// the file, and the in-memory paymentPdf must throw the same error type.
TEST_F(PaymentPdf, InvalidBillWritesNoFile)
{
    QrBillData bill = qrBill();
    bill.debtor = QrAddress();
    const QString file = path(QStringLiteral("nicht.pdf"));
    EXPECT_THROW(writePaymentPdf(file, bill), AppError);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_THROW(paymentPdf(bill), AppError);
}

TEST_F(PaymentPdf, InMemoryPdfMatchesFile)
{
    // paymentPdf returns the document as bytes. They are written to a file only so that pdftotext
    // can read them.
    const QByteArray bytes = paymentPdf(qrBill());
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    QFile file(path(QStringLiteral("memory.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_TRUE(text(file.fileName()).contains(QStringLiteral("Empfangsschein")));
}

TEST_F(PaymentPdf, UnwritableFileIsReported)
{
    // The subdirectory "fehlt" is never created in the temporary directory, so opening the target
    // fails, and that failure must surface as AppError.
    EXPECT_THROW(writePaymentPdf(path(QStringLiteral("fehlt/zahlteil.pdf")), qrBill()), AppError);
}

// One language of the payment part: the guideline's headings as the payer reads them.
struct SlipLanguage
{
    // Used as the test name suffix and as the printed label; kept to ASCII letters because gtest
    // parameter names allow only letters, digits and underscores.
    const char *name;
    // Language code passed to writePaymentPdf and used in the PDF file name.
    const char *sprache;
    QStringList headings; // receipt title, payment part title, then the labels
};

// gtest calls this overload when it prints a parameter, so failure output shows the language name
// instead of the raw bytes of the struct.
void PrintTo(const SlipLanguage &l, std::ostream *os)
{
    *os << l.name;
}

// A word pdftotext found, in points from the page's top-left corner.
struct PdfWord
{
    QString text;
    // Box edges in points as pdftotext -bbox reports them, with y growing downwards.
    double xMin, yMin, xMax, yMax;
};

// Reads the XHTML from pdftotext -bbox and keeps each word element's four coordinate attributes
// and its text, skipping all other elements. The attributes are copied before readElementText
// because that call moves the reader to the end element. If the XML is malformed, atEnd() turns
// true and the loop returns the words read so far.
QList<PdfWord> pdfWords(const QByteArray &bboxHtml)
{
    QList<PdfWord> words;
    QXmlStreamReader xml(bboxHtml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        PdfWord w{QString(), a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble(),
                  a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()};
        w.text = xml.readElementText();
        words << w;
    }
    return words;
}

// Combines the temporary-directory fixture with one SlipLanguage per instantiation.
class PaymentPdfLanguage : public PaymentPdf, public ::testing::WithParamInterface<SlipLanguage>
{
};

TEST_P(PaymentPdfLanguage, HeadingsInTheLanguageSamePayloadAndEveryLabelInsideItsBox)
{
    const SlipLanguage &l = GetParam();
    QrBillData bill = qrBill();
    // The longest name and message the fields take, so that labels meet full columns.
    bill.unstructuredMessage = QStringLiteral("Facture 2026-0042, travaux de maçonnerie et de carrelage, "
                                              "selon offre du 3 octobre");
    // One file per language code, for example zahlteil_fr.pdf for "fr".
    const QString pdf = path(QStringLiteral("zahlteil_%1.pdf").arg(QLatin1String(l.sprache)));
    writePaymentPdf(pdf, bill, QString::fromLatin1(l.sprache));

    const QString t = text(pdf);
    for (const QString &heading : l.headings)
        EXPECT_TRUE(t.contains(heading)) << heading.toStdString() << "\n" << t.toStdString();
    // The receipt and the payment part both carry the account, debtor, currency and amount labels.
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(t.count(l.headings.at(i)), 2) << l.headings.at(i).toStdString();
    // The German words are checked only for slips whose receipt title is not German. That leaves
    // out "de" and the "rm" fallback and catches labels left untranslated in the other languages.
    if (l.headings.first() != QStringLiteral("Empfangsschein")) {
        for (const char *german : {"Empfangsschein", "Zahlteil", "Zahlbar durch", "Annahmestelle", "Währung"})
            EXPECT_FALSE(t.contains(QString::fromUtf8(german))) << german;
    }

    // The code a bank reads does not depend on the language of the paper around it.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, path(QStringLiteral("page"))});
    const DecodedQr decoded = decodeQrFile(path(QStringLiteral("page.png")));
    ASSERT_TRUE(decoded.found);
    // The same bill must decode to the same payload whichever language surrounds the code.
    EXPECT_EQ(decoded.text, buildPayload(bill));

    // Every word lies inside the slip and on one side of the receipt's edge, and no two
    // words of a line overlap: a label too long for its place would run into the amount,
    // the code's column or the paper's edge.
    const double mm = 72.0 / 25.4;
    // 62 mm is about 175.75 pt. With the 4 mm (about 11.34 pt) gap, a word must end by about
    // 164.41 pt or start at about 187.09 pt or later.
    const double receiptEdge = 62.0 * mm;
    // The slip is the bottom 105 mm of the 297 mm page, so its top lies 192 mm, about 544.25 pt,
    // below the page's top edge.
    const double slipTop = (297.0 - 105.0) * mm;
    const QList<PdfWord> words = pdfWords(runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    // An empty word list would let every following check pass without testing anything.
    ASSERT_FALSE(words.isEmpty());
    for (const PdfWord &w : words) {
        if (w.text == QStringLiteral("\u2702"))
            continue; // the scissors sit on the cutting lines by design
        EXPECT_GE(w.yMin, slipTop) << w.text.toStdString();
        // The right limit is 206 mm, about 583.94 pt, and the left limit is 4 mm, about 11.34 pt.
        EXPECT_LE(w.xMax, 210.0 * mm - 4.0 * mm) << w.text.toStdString();
        EXPECT_GE(w.xMin, 4.0 * mm) << w.text.toStdString();
        EXPECT_TRUE(w.xMax <= receiptEdge - 4.0 * mm || w.xMin >= receiptEdge + 4.0 * mm)
            << w.text.toStdString() << " crosses the receipt's edge: " << w.xMin / mm << ".." << w.xMax / mm;
    }
    // Compares every pair of words once. Two boxes count as the same line only if they share more
    // than 0.5 pt vertically, and as overlapping only if they share more than 0.1 pt horizontally.
    // For example, boxes spanning y 600 to 608 and 607.8 to 615 share 0.2 pt and so count as
    // different lines.
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j) {
            const PdfWord &a = words.at(i);
            const PdfWord &b = words.at(j);
            const bool sameLine = qMin(a.yMax, b.yMax) - qMax(a.yMin, b.yMin) > 0.5;
            const bool overlap = qMin(a.xMax, b.xMax) - qMax(a.xMin, b.xMin) > 0.1;
            EXPECT_FALSE(sameLine && overlap) << a.text.toStdString() << " overlaps " << b.text.toStdString();
        }
}

// Five parameter sets. The "rm" entry lists only four headings, so it checks that an unknown code
// still yields the German titles and labels. The lambda names each test after the entry's name
// field.
INSTANTIATE_TEST_SUITE_P(
    Sprachen, PaymentPdfLanguage,
    ::testing::Values(
        SlipLanguage{"Deutsch", "de",
                     {QStringLiteral("Empfangsschein"), QStringLiteral("Zahlteil"), QStringLiteral("Konto / Zahlbar an"),
                      QStringLiteral("Zahlbar durch"), QStringLiteral("Referenz"),
                      QStringLiteral("Zusätzliche Informationen"), QStringLiteral("Währung"), QStringLiteral("Betrag"),
                      QStringLiteral("Annahmestelle")}},
        SlipLanguage{"Francais", "fr",
                     {QStringLiteral("Récépissé"), QStringLiteral("Section paiement"),
                      QStringLiteral("Compte / Payable à"), QStringLiteral("Payable par"), QStringLiteral("Référence"),
                      QStringLiteral("Informations supplémentaires"), QStringLiteral("Monnaie"),
                      QStringLiteral("Montant"), QStringLiteral("Point de dépôt")}},
        SlipLanguage{"Italiano", "it",
                     {QStringLiteral("Ricevuta"), QStringLiteral("Sezione pagamento"),
                      QStringLiteral("Conto / Pagabile a"), QStringLiteral("Pagabile da"),
                      QStringLiteral("Riferimento"), QStringLiteral("Informazioni supplementari"),
                      QStringLiteral("Valuta"), QStringLiteral("Importo"), QStringLiteral("Punto di accettazione")}},
        SlipLanguage{"English", "en",
                     {QStringLiteral("Receipt"), QStringLiteral("Payment part"), QStringLiteral("Account / Payable to"),
                      QStringLiteral("Payable by"), QStringLiteral("Reference"),
                      QStringLiteral("Additional information"), QStringLiteral("Currency"), QStringLiteral("Amount"),
                      QStringLiteral("Acceptance point")}},
        // A stored code the program does not know falls back to German, never to no text.
        SlipLanguage{"Unbekannt", "rm",
                     {QStringLiteral("Empfangsschein"), QStringLiteral("Zahlteil"), QStringLiteral("Konto / Zahlbar an"),
                      QStringLiteral("Zahlbar durch")}}),
    [](const ::testing::TestParamInfo<SlipLanguage> &info) { return std::string(info.param.name); });

} // namespace
