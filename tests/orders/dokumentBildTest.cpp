/*
 * Stores a drawn image as a JPG artefact for an order through paramFromImage, then reads it back
 * with imageFromBlob. Both run against a default TestDb built for user "gast". After lossy
 * compression the read image must keep its size, its black square and its white background.
 */
#include "orders/dokumentBild.h"

#include "core/appError.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/testDb.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(DocumentImage, StoredAsJpgAndReadBack)
{
    TestDb db;
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    QImage img(195, 195, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The black square covers 20 to 79 in both directions, so (50,50) lies inside it and (150,150)
    // in the white background.
    QPainter(&img).fillRect(20, 20, 60, 60, Qt::black);
    DbQuery &ins = *db.ls->artefactInsert_QY;
    ins.setString(QStringLiteral("TYP"), QStringLiteral("JPG"));
    ins.setString(QStringLiteral("OWNER"), QStringLiteral("AUFTRAG"));
    ins.setInteger(QStringLiteral("OWNERID"), 3);
    paramFromImage(ins, QStringLiteral("DATA"), img);
    // FF D8 is the JPEG start-of-image marker, so the parameter holds encoded JPEG bytes rather
    // than raw pixels.
    EXPECT_TRUE(ins.param(QStringLiteral("DATA")).toByteArray().startsWith("\xFF\xD8"));
    ins.execute();
    // A null image is refused with AppError.
    EXPECT_THROW(paramFromImage(ins, QStringLiteral("DATA"), QImage()), AppError);

    DbQuery &sel = *db.ls->artefactTyp_QY;
    sel.setInteger(QStringLiteral("ID"), 3);
    sel.setString(QStringLiteral("TYP"), QStringLiteral("JPG"));
    sel.execute();
    const QImage back = imageFromBlob(sel, QStringLiteral("artefact"));
    ASSERT_EQ(back.size(), img.size());
    // The thresholds leave room for JPEG noise: below 60 counts as black, above 200 as white.
    EXPECT_LT(qGray(back.pixel(50, 50)), 60);
    EXPECT_GT(qGray(back.pixel(150, 150)), 200);
}

} // namespace
