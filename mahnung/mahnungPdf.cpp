/*
 * Draws one reminder onto a single A4 PDF page kept in memory. mahnungPdf opens a margin-less
 * QPdfWriter over a buffer and passes the painter to zeichnen, which scales to points so every
 * layout constant counts in points from the top-left corner. zeichnen moves a running y down
 * through the address blocks, title, amount table and wrapped paragraphs, throwing before any line
 * would pass kUnten. It then switches to millimetres for the payment part. umbrechen wraps the
 * paragraphs using PdfText's width measurement.
 */
#include "mahnung/mahnungPdf.h"

#include "core/appError.h"
#include "core/money.h"
#include "core/textUtils.h"
#include "doctexts/docTexts.h"
#include "qrbill/paymentPart.h"
#include "qrbill/pdfText.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Looks up a fixed text in the customer's language through the DocTexts object t, under the
// context "Mahnung". QT_TRANSLATE_NOOP only marks the source text so translation tools collect it.
#define MT(t, source) (t).text("Mahnung", QT_TRANSLATE_NOOP("Mahnung", source))

// Points from the top-left corner of an A4 page (595 x 842), as the invoice page.
constexpr qreal kX0 = 56;
constexpr qreal kTextWidth = 490;
// Amounts end at x = 543 and the currency column starts at x = 416. A row label is elided to end
// 10 pt before the currency column.
constexpr qreal kBetragRight = kX0 + 487;
constexpr qreal kWaehrungX = kX0 + 360;
constexpr qreal kLine = 13;
constexpr qreal kTextPt = 10;
// Everything stays above the payment part (192 mm from the top) with a margin.
constexpr qreal kUnten = kPaymentPartTopMm * 72.0 / 25.4 - 16;
// Device units per inch of the writer. zeichnen divides this back out, so the drawing code never
// depends on it.
constexpr int kResolution = 1200;

// Words wrapped into lines of at most the width; a word longer than a line is cut.
QStringList umbrechen(const PdfText &p, const QString &absatz, const QFont &f, qreal breite)
{
    QStringList zeilen;
    QString zeile;
    for (const QString &wort : absatz.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString probe = zeile.isEmpty() ? wort : zeile + QLatin1Char(' ') + wort;
        // The first word of a line is taken even when it alone is too wide; it is then elided to
        // the width instead of being left out.
        if (p.width(probe, f) <= breite || zeile.isEmpty()) {
            zeile = p.width(probe, f) <= breite ? probe : p.elided(probe, f, breite);
            continue;
        }
        zeilen << zeile;
        // The word that did not fit starts the next line, elided if it is wider than a whole line.
        zeile = p.width(wort, f) <= breite ? wort : p.elided(wort, f, breite);
    }
    // A paragraph with no words gives an empty list, which zeichnen turns into a blank line.
    if (!zeile.isEmpty())
        zeilen << zeile;
    return zeilen;
}

QString chf(qint64 rappen)
{
    return Money(rappen).display(0);
}

void zeichnen(QPainter &painter, const MahnungDokument &d)
{
    const DocTexts t(d.sprache);
    // At a resolution of 1200 this is 1200 / 72 ≈ 16.67 device units per point. After the scale,
    // PdfText at 72 dpi measures and draws in points.
    const qreal toPoints = painter.device()->logicalDpiY() / 72.0;
    painter.save();
    painter.scale(toPoints, toPoints);
    PdfText p(painter, 72.0);
    const QFont normal = PdfText::font(kTextPt, false);
    const QFont fett = PdfText::font(kTextPt, true);

    qreal y = 28;
    for (const QString &z : d.mandantZeilen) {
        p.text(kX0, y, p.elided(z, normal, 244), normal);
        y += kLine;
    }
    // The customer block starts at a fixed height in the right column (x = 326, at most 214 pt
    // wide), whatever the number of company lines.
    y = 100;
    for (const QString &z : d.kundeZeilen) {
        p.text(326, y, p.elided(z, normal, 214), normal);
        y += kLine;
    }
    y += kLine;
    p.text(326, y, (d.ort.trimmed() + QLatin1Char(' ') + displayDate(d.datum)).trimmed(), normal);

    // The title goes two lines below the date, but never higher than 200 pt.
    y = qMax(y + 2 * kLine, qreal(200));
    QFont titelFont = PdfText::font(kTextPt + 2, true);
    titelFont.setUnderline(true);
    p.text(kX0, y, d.titel, titelFont);
    y += 2 * kLine;

    const auto zeile = [&](const QString &text, qint64 rappen, const QFont &f) {
        p.text(kX0, y, p.elided(text, f, kWaehrungX - kX0 - 10), f);
        p.text(kWaehrungX, y, QStringLiteral("CHF"), f);
        p.textRight(kBetragRight, y, chf(rappen), f);
        y += kLine;
    };
    const QString rechnung = d.rechnungsNummer.isEmpty()
                                 ? MT(t, "Rechnung „%1“ vom %2").arg(d.auftragName.simplified(), displayDate(d.rechnungsDatum))
                                 : MT(t, "Rechnung Nr. %1 vom %2").arg(d.rechnungsNummer, displayDate(d.rechnungsDatum));
    // The table always shows the invoice, the open amount, the fee and the new total. Earlier fees
    // and payments appear only when above zero.
    zeile(rechnung, d.rechnungRappen, normal);
    if (d.gebuehrenBisherRappen > 0)
        zeile(MT(t, "Mahngebühren bisher"), d.gebuehrenBisherRappen, normal);
    if (d.bezahltRappen > 0)
        zeile(MT(t, "Zahlungen erhalten"), -d.bezahltRappen, normal);
    zeile(MT(t, "Offener Betrag"), d.offenRappen, fett);
    zeile(MT(t, "Mahngebühr"), d.gebuehrRappen, normal);
    QPen pen(Qt::black);
    pen.setWidthF(0.6);
    painter.setPen(pen);
    painter.drawLine(QPointF(kX0, y + 1), QPointF(kX0 + kTextWidth, y + 1));
    y += 4;
    zeile(MT(t, "Neues Total"), d.neuesTotalRappen, fett);
    p.text(kX0, y, MT(t, "Zahlbar bis %1").arg(displayDate(d.faelligAm)), fett);
    y += 2 * kLine;

    for (const QString &absatz : d.absaetze) {
        for (const QString &roh : absatz.split(QLatin1Char('\n'))) {
            const QStringList zeilen = umbrechen(p, roh, normal, kTextWidth);
            for (const QString &z : zeilen) {
                // The check comes before each line is drawn. The painter is restored first so its
                // save/restore pairs stay balanced when mahnungPdf ends it.
                if (y + kLine > kUnten) {
                    painter.restore();
                    throw AppError(QStringLiteral("Mahnung: Der Text der Stufe „%1“ ist zu lang für eine Seite. Bitte "
                                                  "kürzen Sie ihn im Firmenprofil (Register „Mahnungen“).")
                                       .arg(d.titel));
                }
                p.text(kX0, y, z, normal);
                y += kLine;
            }
            // A blank line inside a paragraph still advances by one line.
            if (zeilen.isEmpty())
                y += kLine;
        }
        // Paragraphs are separated by an extra half line (6.5 pt).
        y += kLine / 2;
    }
    painter.restore();

    // The payment part is painted in its own saved state in millimetres, from kPaymentPartTopMm
    // downward, independent of the point scale above.
    painter.save();
    useMillimetres(painter);
    paintPaymentPart(painter, d.bill, kPaymentPartTopMm, d.sprache);
    painter.restore();
}

} // namespace

QByteArray mahnungPdf(const MahnungDokument &d)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner scope, so it is gone before the buffer's bytes are
        // returned.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setResolution(kResolution);
        writer.setTitle(d.titel);
        writer.setCreator(QStringLiteral("fakturo"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(QStringLiteral("Die Mahnung kann nicht als PDF erstellt werden."));
        // A failure while drawing ends the painter on the writer before the exception goes on to
        // the caller.
        try {
            zeichnen(painter, d);
        } catch (...) {
            painter.end();
            throw;
        }
        if (!painter.end())
            throw AppError(QStringLiteral("Die Mahnung kann nicht als PDF erstellt werden."));
    }
    return buffer.data();
}
