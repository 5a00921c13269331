#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Runs a command-line tool and returns its standard output; fails the current test (and
// returns an empty array) when it can't be started or ends with an error.
QByteArray runTool(const QString &program, const QStringList &arguments);

struct DecodedQr
{
    bool found = false;
    QString text;    // the symbol's bytes read as UTF-8
    QString ecLevel; // "L", "M", "Q" or "H"
};

// Reads the QR code in an image (or image file) with the ZXing decoder, as a scanner would.
DecodedQr decodeQr(const QImage &image);
DecodedQr decodeQrFile(const QString &imageFile);

// A payload split into its elements at CR LF.
QStringList payloadElements(const QString &payload);
