/*
 * Inspects a generated PDF through command-line tools run by runTool, parsing their text output.
 * pdfinfo gives the page count and size, and pdftotext the text with its layout. pdftoppm renders
 * a page for the QR decoder. Fields the output does not show stay at zero.
 */
#include "invoiceTestTools.h"

#include "tests/qrbill/qrTestTools.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

PdfInfo pdfInfo(const QString &pdfFile)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdfFile}));
    PdfInfo result;
    // Without a "Pages:" line, pages stays 0.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (pages.hasMatch())
        result.pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (size.hasMatch()) {
        result.width = size.captured(1).toDouble();
        result.height = size.captured(2).toDouble();
    }
    return result;
}

QString pdfText(const QString &pdfFile, int page)
{
    QStringList args{QStringLiteral("-layout")};
    // -f and -l set to the same page limit the text to that page; page 0 leaves them out and gives
    // every page.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" makes pdftotext write to standard output, which runTool returns.
    args << pdfFile << QStringLiteral("-");
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args));
}

QString decodeQrOnPage(const QString &pdfFile, int page, int dpi)
{
    // The image goes beside the PDF; -singlefile drops the page-number suffix, so the file is
    // exactly prefix + ".png".
    const QString prefix = QFileInfo(pdfFile).absolutePath() + QStringLiteral("/page%1").arg(page);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfFile, prefix});
    // The ZXing decoder: zbarimg finds no symbol once the Swiss cross covers the central
    // alignment pattern, which every QR-bill code of version 7 and up has.
    const DecodedQr qr = decodeQrFile(prefix + QStringLiteral(".png"));
    // An empty string stands for "no code found".
    return qr.found ? qr.text : QString();
}
