/*
 * Stores an image as JPG bytes in a query parameter and reads it back from a blob column.
 */
#include "orders/dokumentBild.h"

#include "core/appError.h"
#include "data/dbQuery.h"

#include <QBuffer>
#include <QByteArray>

void paramFromImage(DbQuery &query, const QString &param, const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPG"))
        throw AppError(QStringLiteral("No"));
    query.setBlob(param, bytes);
}

QImage imageFromBlob(const DbQuery &query, const QString &column)
{
    QImage image;
    // Bytes that do not decode leave the image null.
    image.loadFromData(query.asBytes(column));
    return image;
}
