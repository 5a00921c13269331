#pragma once

#include <QImage>
#include <QString>

class DbQuery;

// An image stored with a document (the invoice's QR symbol) as JPG bytes. Kept beside
// the invoice, so that the data module needs no image library.

// Binds the image's JPG bytes as the parameter; a null image, or one that cannot be
// encoded, is refused with AppError.
void paramFromImage(DbQuery &query, const QString &param, const QImage &image);
// The image in the column of the current row; a null image when the bytes are none.
QImage imageFromBlob(const DbQuery &query, const QString &column);
