/*
 * Draws the receipt and payment part of a QR bill onto a painter that works in millimetres, and
 * turns that drawing into a one-page A4 PDF, either in a file or in memory. paintPaymentPart
 * builds the payload from the given data, renders its QR symbol, then parses the payload back, so
 * the printed text is the text the code carries. SlipText adds point sizes and a bold switch to
 * PdfText. drawBlocks lays out heading and value columns, first shrinking the gaps and then the
 * line step so they fit. writePdf sets up a margin-free A4 QPdfWriter, switches the painter to
 * millimetres and paints at kPaymentPartTopMm; writePaymentPdf gives it a file and paymentPdf
 * gives it a buffer.
 */
#include "qrbill/paymentPart.h"

#include "qrbill/pdfText.h"
#include "qrbill/qrSymbol.h"
#include "core/appError.h"
#include "core/iban.h"
#include "doctexts/docTexts.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPaintDevice>
#include <QPdfWriter>
#include <QStringList>

namespace {

// One point is 1/72 inch, so 25.4/72 ≈ 0.353 mm; a 9 pt line step is therefore about 3.18 mm.
constexpr qreal kMmPerPt = 25.4 / 72.0;

// Layout of the slip in millimetres from its top-left corner.
constexpr qreal kReceiptWidth = 62.0;
// The whole slip is 210 x 105 mm; kReceiptWidth splits it into a 62 mm receipt and a 148 mm
// payment part.
constexpr qreal kSlipWidth = 210.0;
constexpr qreal kSlipHeight = 105.0;
constexpr qreal kMargin = 5.0;
constexpr qreal kTitleTop = 5.0;
constexpr qreal kReceiptInfoTop = 12.0;
constexpr qreal kReceiptInfoBottom = 68.0;
constexpr qreal kAmountTop = 68.0;
constexpr qreal kAcceptanceTop = 82.0;
// The QR code starts one margin right of the dashed receipt line, at 67 mm.
constexpr qreal kQrLeft = kReceiptWidth + kMargin;
constexpr qreal kQrTop = 17.0;
constexpr qreal kQrSide = 46.0;
// The payment information column starts at 118 mm, 5 mm right of the QR code's right edge (67 + 46
// = 113).
constexpr qreal kPaymentInfoLeft = kReceiptWidth + 56.0;
constexpr qreal kPaymentInfoBottom = 90.0;

// Font sizes in points: title, and heading/value of receipt and payment part.
constexpr qreal kTitlePt = 11.0;
constexpr qreal kReceiptHeadingPt = 6.0;
constexpr qreal kReceiptValuePt = 8.0;
// Line steps are given in points as well and are converted with kMmPerPt wherever a line advances.
constexpr qreal kReceiptLinePt = 9.0;
constexpr qreal kPaymentHeadingPt = 8.0;
constexpr qreal kPaymentValuePt = 10.0;
constexpr qreal kPaymentLinePt = 11.0;

// Text in millimetre coordinates, sized in points with a bold switch.
class SlipText : public PdfText
{
public:
    // With 25.4 page units per inch, PdfText's unit is the millimetre.
    explicit SlipText(QPainter &painter) : PdfText(painter, 25.4) {}

    using PdfText::font;
    using PdfText::width;

    // Gives the width in millimetres of text in the font of this point size and weight.
    qreal width(const QString &text, qreal pt, bool bold) const { return width(text, font(pt, bold)); }

    // Draws one line with its top at (x, top).
    void draw(qreal x, qreal top, const QString &text, qreal pt, bool bold)
    {
        PdfText::text(x, top, text, font(pt, bold));
    }

    void drawRight(qreal right, qreal top, const QString &text, qreal pt, bool bold)
    {
        textRight(right, top, text, font(pt, bold));
    }

    // Breaks a text into lines no wider than width, at blanks where possible.
    QStringList wrap(const QString &text, qreal maxWidth, qreal pt, bool bold) const
    {
        QStringList lines;
        QString line;
        // Splitting with SkipEmptyParts collapses runs of blanks, and a text of blanks only yields
        // no lines at all.
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The first word of a line is always taken, even when it is too wide, so that the loop
            // below can cut it.
            if (width(candidate, pt, bold) <= maxWidth || line.isEmpty()) {
                line = candidate;
            } else {
                lines << line;
                line = word;
            }
            // A single word wider than the column is cut by characters.
            while (width(line, pt, bold) > maxWidth && line.size() > 1) {
                // Searches down from size-1 for the longest prefix that fits, but keeps at least
                // one character so each pass shortens the line. For example, a 30-character word
                // in a column that fits 20 characters gives a piece of 20 and then a piece of 10.
                int n = int(line.size()) - 1;
                while (n > 1 && width(line.left(n), pt, bold) > maxWidth)
                    --n;
                lines << line.left(n);
                line = line.mid(n);
            }
        }
        // The last, partly filled line is only pushed here.
        if (!line.isEmpty())
            lines << line;
        return lines;
    }
};

// One heading with its value lines; each value is wrapped on its own, so each starts on a new
// line.
struct Block
{
    QString heading;
    QStringList values;
};

QStringList joinedLines(const QString &text)
{
    // Collapses line breaks and runs of whitespace into single blanks, so the text is wrapped as
    // one paragraph.
    return QStringList{text.simplified()};
}

// Heading and value blocks of one column; the gap between blocks shrinks when the column
// would run past its bottom.
void drawBlocks(SlipText &text, const QList<Block> &blocks, qreal x, qreal top, qreal bottom, qreal width,
                qreal headingPt, qreal valuePt, qreal linePt)
{
    QList<QStringList> wrapped;
    int lineCount = 0;
    for (const Block &b : blocks) {
        QStringList lines;
        for (const QString &v : b.values)
            lines << text.wrap(v, width, valuePt, false);
        // Each block needs one line for its heading plus its wrapped value lines.
        lineCount += 1 + int(lines.size());
        wrapped << lines;
    }
    qreal line = linePt * kMmPerPt;
    qreal gap = line;
    const int gaps = int(blocks.size()) - 1;
    const qreal needed = lineCount * line + gaps * gap;
    // Gaps shrink first, down to zero. Example on the receipt (56 mm from 12 to 68, 9 pt step
    // 3.175 mm, 3 blocks): 17 lines need 53.98 + 2 x 3.175 = 60.3 mm, so each gap becomes (56 -
    // 53.98)/2 ≈ 1.01 mm.
    if (needed > bottom - top && gaps > 0)
        gap = qMax(0.0, (bottom - top - lineCount * line) / gaps);
    // Only when the lines alone are too tall does the step itself shrink. With 18 lines, 57.15 mm
    // > 56 mm, so the gap is 0 and the step is 56/18 ≈ 3.11 mm, which ends the column exactly at
    // its bottom.
    if (lineCount * line > bottom - top)
        line = (bottom - top) / lineCount;

    // y moves one step per heading and per value line, plus one gap after each block.
    qreal y = top;
    for (int i = 0; i < blocks.size(); ++i) {
        text.draw(x, y, blocks.at(i).heading, headingPt, true);
        y += line;
        for (const QString &v : wrapped.at(i)) {
            text.draw(x, y, v, valuePt, false);
            y += line;
        }
        y += gap;
    }
}

// Draws the scissors symbol centred on a dashed line, rotated by angle degrees.
void drawScissors(QPainter &painter, SlipText &text, const QPointF &centre, qreal angle)
{
    const QChar scissors(0x2702);
    const QFont f = text.font(10, false);
    // When the font has no scissors glyph, nothing is drawn instead of a replacement box.
    if (!QFontMetricsF(f, painter.device()).inFont(scissors))
        return;
    const qreal w = text.width(QString(scissors), 10, false);
    // A 10 pt symbol is about 3.53 mm high; the cleared band below covers its middle half.
    const qreal h = 10 * kMmPerPt;
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    // Clear the line under the symbol.
    painter.fillRect(QRectF(-w / 2 - 0.5, -h / 4, w + 1.0, h / 2), Qt::white);
    // The text top sits 0.55 of a height above the centre, so the glyph straddles the line.
    text.draw(-w / 2, -h * 0.55, QString(scissors), 10, false);
    painter.restore();
}

} // namespace

void useMillimetres(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    painter.scale(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
}

void paintPaymentPart(QPainter &painter, const QrBillData &given, qreal topMm, const QString &sprache)
{
    // The guideline's fixed headings, one set per language.
    const DocTexts texts(sprache);
    // Looks up a fixed heading in the "Zahlteil" context of the chosen language.
    const auto t = [&texts](const char *source) { return texts.text("Zahlteil", source); };
    const QString payload = buildPayload(given);
    const QrSymbol symbol(payload);
    // Everything printed is read back from the payload: the paper shows exactly what the
    // payer's bank reads from the code.
    const QrBillData bill = parsePayload(payload);

    // Paired with the restore at the end, so that the translation, pen and hints do not reach the
    // caller's painter.
    painter.save();
    // From here on, every layout constant is measured from the top of the slip.
    painter.translate(0, topMm);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    SlipText text(painter);

    // Separating lines: above the slip and between receipt and payment part.
    QPen pen(Qt::black);
    // The separators are 0.2 mm dashed lines: one along the top of the slip and one at 62 mm down
    // its full height.
    pen.setWidthF(0.2);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, 0), QPointF(kSlipWidth, 0));
    painter.drawLine(QPointF(kReceiptWidth, 0), QPointF(kReceiptWidth, kSlipHeight));
    drawScissors(painter, text, QPointF(kMargin + 3.0, 0), 0);
    drawScissors(painter, text, QPointF(kReceiptWidth, kMargin + 3.0), 90);

    const QString account = formatIban(bill.iban);
    // A "NON" type or an empty reference drops the reference block from both parts.
    const bool hasReference = bill.referenceType != QLatin1String("NON") && !bill.reference.isEmpty();
    const QString reference = formatQrReference(bill.referenceType, bill.reference);
    const QString amount = formatQrAmount(bill.amountRappen);

    // Receipt.
    text.draw(kMargin, kTitleTop, t(QT_TRANSLATE_NOOP("Zahlteil", "Empfangsschein")), kTitlePt, true);
    {
        QList<Block> blocks;
        // The account comes first, then the creditor's printed lines.
        blocks << Block{t(QT_TRANSLATE_NOOP("Zahlteil", "Konto / Zahlbar an")), QStringList{account} + bill.creditor.printLines()};
        if (hasReference)
            blocks << Block{t(QT_TRANSLATE_NOOP("Zahlteil", "Referenz")), QStringList{reference}};
        blocks << Block{t(QT_TRANSLATE_NOOP("Zahlteil", "Zahlbar durch")), bill.debtor.printLines()};
        drawBlocks(text, blocks, kMargin, kReceiptInfoTop, kReceiptInfoBottom, kReceiptWidth - 2 * kMargin,
                   kReceiptHeadingPt, kReceiptValuePt, kReceiptLinePt);
    }
    // On the receipt the amount column starts 12 mm right of the currency; on the payment part
    // (below) it starts 15 mm right of it.
    const qreal receiptAmountX = kMargin + 12.0;
    text.draw(kMargin, kAmountTop, t(QT_TRANSLATE_NOOP("Zahlteil", "Währung")), kReceiptHeadingPt, true);
    text.draw(receiptAmountX, kAmountTop, t(QT_TRANSLATE_NOOP("Zahlteil", "Betrag")), kReceiptHeadingPt, true);
    // Each value stands one line step (9 pt ≈ 3.18 mm on the receipt) below its heading.
    text.draw(kMargin, kAmountTop + kReceiptLinePt * kMmPerPt, bill.currency, kReceiptValuePt, false);
    text.draw(receiptAmountX, kAmountTop + kReceiptLinePt * kMmPerPt, amount, kReceiptValuePt, false);
    // The acceptance point heading is right-aligned to the receipt's inner margin at 57 mm.
    text.drawRight(kReceiptWidth - kMargin, kAcceptanceTop, t(QT_TRANSLATE_NOOP("Zahlteil", "Annahmestelle")), kReceiptHeadingPt,
                   true);

    // Payment part.
    text.draw(kQrLeft, kTitleTop, t(QT_TRANSLATE_NOOP("Zahlteil", "Zahlteil")), kTitlePt, true);
    // The symbol fills a 46 mm square at (67, 17).
    symbol.paint(painter, QRectF(kQrLeft, kQrTop, kQrSide, kQrSide));
    const qreal paymentAmountX = kQrLeft + 15.0;
    text.draw(kQrLeft, kAmountTop, t(QT_TRANSLATE_NOOP("Zahlteil", "Währung")), kPaymentHeadingPt, true);
    text.draw(paymentAmountX, kAmountTop, t(QT_TRANSLATE_NOOP("Zahlteil", "Betrag")), kPaymentHeadingPt, true);
    text.draw(kQrLeft, kAmountTop + kPaymentLinePt * kMmPerPt, bill.currency, kPaymentValuePt, false);
    text.draw(paymentAmountX, kAmountTop + kPaymentLinePt * kMmPerPt, amount, kPaymentValuePt, false);
    {
        QList<Block> blocks;
        blocks << Block{t(QT_TRANSLATE_NOOP("Zahlteil", "Konto / Zahlbar an")), QStringList{account} + bill.creditor.printLines()};
        if (hasReference)
            blocks << Block{t(QT_TRANSLATE_NOOP("Zahlteil", "Referenz")), QStringList{reference}};
        // The unstructured message and the bill information share one block, each flattened to one
        // paragraph; the block is left out when both are blank.
        QStringList additional;
        if (!bill.unstructuredMessage.trimmed().isEmpty())
            additional << joinedLines(bill.unstructuredMessage);
        if (!bill.billInformation.trimmed().isEmpty())
            additional << joinedLines(bill.billInformation);
        if (!additional.isEmpty())
            blocks << Block{t(QT_TRANSLATE_NOOP("Zahlteil", "Zusätzliche Informationen")), additional};
        blocks << Block{t(QT_TRANSLATE_NOOP("Zahlteil", "Zahlbar durch")), bill.debtor.printLines()};
        // The column runs from 118 to 205 mm (87 mm wide) and from 5 to 90 mm down.
        drawBlocks(text, blocks, kPaymentInfoLeft, kTitleTop, kPaymentInfoBottom,
                   kSlipWidth - kMargin - kPaymentInfoLeft, kPaymentHeadingPt, kPaymentValuePt, kPaymentLinePt);
    }
    painter.restore();
}

namespace {

void writePdf(QIODevice *device, const QrBillData &bill, const QString &name, const QString &sprache)
{
    // Validation comes first, so an invalid bill fails before the writer is created.
    validateForBill(bill);
    QPdfWriter writer(device);
    // Zero margins make the painter's origin the paper's corner, which is what useMillimetres and
    // kPaymentPartTopMm rely on.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setResolution(1200);
    writer.setTitle(DocTexts(sprache).text("Zahlteil", QT_TRANSLATE_NOOP("Zahlteil", "Zahlteil")));
    writer.setCreator(QStringLiteral("fakturo"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden.").arg(name));
    useMillimetres(painter);
    // On an exception the painter is still ended before rethrowing, so the writer is not left with
    // an active painter.
    try {
        paintPaymentPart(painter, bill, kPaymentPartTopMm, sprache);
    } catch (...) {
        painter.end();
        throw;
    }
    // end() reports whether the writer could finish the document.
    if (!painter.end())
        throw AppError(QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden.").arg(name));
}

} // namespace

void writePaymentPdf(const QString &file, const QrBillData &bill, const QString &sprache)
{
    // Validating before opening means that an invalid bill never truncates an existing file.
    validateForBill(bill);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden: %2")
                           .arg(file, out.errorString()));
    try {
        writePdf(&out, bill, file, sprache);
    } catch (...) {
        out.remove(); // no half-written document left behind
        throw;
    }
    // close() flushes the file; write errors that only show then are checked through error().
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden: %2")
                           .arg(file, out.errorString()));
}

// Same PDF as writePaymentPdf, built in a memory buffer and returned as bytes; its error messages
// name "(Speicher)".
QByteArray paymentPdf(const QrBillData &bill, const QString &sprache)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePdf(&buffer, bill, QStringLiteral("(Speicher)"), sprache);
    return buffer.data();
}
