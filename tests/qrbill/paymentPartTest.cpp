#include "qrbill/paymentPart.h"
#include "qrTestTools.h"
#include "core/appError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

class PaymentPdf : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QrBillData &bill, const QString &name = QStringLiteral("zahlteil.pdf"))
    {
        const QString file = path(name);
        writePaymentPdf(file, bill);
        return file;
    }
    QString text(const QString &pdf) const
    {
        return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    }

    QTemporaryDir m_dir;
};

TEST_F(PaymentPdf, OneA4PageWithHeadingsAmountAccountAndReference)
{
    const QString pdf = write(qrBill());
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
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

TEST_F(PaymentPdf, QrCodeIsVectorAndDecodesAt300Dpi)
{
    const QrBillData bill = qrBill();
    const QString pdf = write(bill);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("/Subtype /Image")); // no scaled bitmap of the code
    EXPECT_LT(bytes.size(), 200 * 1024);

    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, path(QStringLiteral("page"))});
    const DecodedQr decoded = decodeQrFile(path(QStringLiteral("page.png")));
    ASSERT_TRUE(decoded.found);
    EXPECT_EQ(decoded.text, buildPayload(bill));
    EXPECT_EQ(payloadElements(decoded.text).size(), 31);
}

TEST_F(PaymentPdf, CreditorReferenceInGroupsOfFourAndNoReferenceWithoutNumbering)
{
    QrBillData bill = qrBill();
    bill.iban = QStringLiteral("CH93 0076 2011 6238 5295 7");
    bill.amountRappen = 123456785;
    assignReference(bill, false, ReferenzQuelle{7, QStringLiteral("00012 34567"), true, QString()});
    QString t = text(write(bill, QStringLiteral("scor.pdf")));
    EXPECT_TRUE(t.contains(QStringLiteral("RF42 1234 567A 7"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1 234 567.85"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CH93 0076 2011 6238 5295 7"))) << t.toStdString();

    // Only a bill that belongs to no order goes without a reference.
    assignReference(bill, false, ReferenzQuelle{0, QStringLiteral("00012 34567"), false, QString()});
    bill.unstructuredMessage.clear();
    t = text(write(bill, QStringLiteral("non.pdf")));
    EXPECT_FALSE(t.contains(QStringLiteral("Referenz"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Zusätzliche Informationen"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Konto / Zahlbar an")));
}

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
    EXPECT_EQ(decodeQrFile(path(QStringLiteral("page.png"))).text, buildPayload(bill));
}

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
    EXPECT_THROW(writePaymentPdf(path(QStringLiteral("fehlt/zahlteil.pdf")), qrBill()), AppError);
}

} // namespace
