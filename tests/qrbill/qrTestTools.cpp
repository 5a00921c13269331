/*
 * Test helpers that run external tools and read QR symbols back from images with the ZXing
 * library, as a scanner would. Tool failures are recorded with `ADD_FAILURE` and return empty
 * results, so the calling test goes on to report its own mismatches.
 */
#include "qrTestTools.h"

#include <QProcess>

#define ZX_USE_UTF8 // text and levels as std::string
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Fails if the tool cannot start or runs longer than 60 seconds.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "could not run " << program.toStdString() << ": " << process.errorString().toStdString();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// ZXing rather than zbar: zbar loses its sampling grid when the Swiss cross covers the
// central alignment pattern and then fails on most valid QR-bill symbols.
DecodedQr decodeQr(const QImage &image)
{
    // The view is declared as one luminance byte per pixel, so the image is converted first.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    DecodedQr decoded;
    if (!result.isValid())
        return decoded;
    decoded.found = true;
    const ZXing::ByteArray &bytes = result.bytes();
    // Takes the raw symbol bytes and decodes them as UTF-8 itself.
    decoded.text = QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    decoded.ecLevel = QString::fromStdString(result.ecLevel());
    return decoded;
}

DecodedQr decodeQrFile(const QString &imageFile)
{
    const QImage image(imageFile);
    if (image.isNull()) {
        ADD_FAILURE() << "could not load " << imageFile.toStdString();
        return {};
    }
    return decodeQr(image);
}

QStringList payloadElements(const QString &payload)
{
    // A payload ending in CR LF would yield a trailing empty element.
    return payload.split(QStringLiteral("\r\n"));
}
