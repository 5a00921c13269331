#include "orders/rechnungPdf.h"

#include "qrbill/paymentPart.h"
#include "qrbill/pdfText.h"
#include "core/appError.h"
#include "core/iban.h"
#include "core/mwst.h"
#include "core/textUtils.h"
#include "orders/rechnungMwst.h"
#include "doctexts/docTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

#define RT(t, source) (t).text("Rechnung", QT_TRANSLATE_NOOP("Rechnung", source))

// Positions are in PDF points from the top-left corner of an A4 page (595 x 842).
constexpr qreal kX0 = 56;
constexpr qreal kNameX = kX0 + 20;
constexpr qreal kMengeRight = kX0 + 340;
constexpr qreal kPreisRight = kX0 + 410;
constexpr qreal kBetragRight = kX0 + 487;
constexpr qreal kTableRight = kX0 + 490;
constexpr qreal kTextWidth = 490;
constexpr qreal kRowPitch = 12;
constexpr qreal kTablePt = 9;
constexpr qreal kTextPt = 11;
constexpr qreal kBankTop = 740;
constexpr qreal kRowsBottom = kBankTop - 10; // rows and closing text stay above the bank line
constexpr qreal kContinuationTop = 40;
constexpr qreal kFooterTop = 805;
constexpr int kResolution = 1200;

// Text in point coordinates, plus markup boxes and the table's rules.
class PdfCanvas : public PdfText
{
public:
    explicit PdfCanvas(QPainter &painter) : PdfText(painter, 72.0) {}

    // Markup (<b>, <i>, <u>, <br/>) in a box of the given width; answers its height.
    qreal html(qreal x, qreal top, qreal boxWidth, const QString &markup, qreal pt, bool draw = true)
    {
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(m_painter.device());
        doc.setDefaultFont(font(pt, false));
        doc.setDocumentMargin(0);
        doc.setTextWidth(boxWidth / m_unit);
        doc.setHtml(printableText(markup));
        if (draw) {
            m_painter.save();
            m_painter.translate(x, top);
            m_painter.scale(m_unit, m_unit);
            doc.drawContents(&m_painter);
            m_painter.restore();
        }
        return doc.size().height() * m_unit;
    }

    qreal htmlHeight(qreal boxWidth, const QString &markup, qreal pt) { return html(0, 0, boxWidth, markup, pt, false); }

    void line(qreal y)
    {
        QPen pen(Qt::black);
        pen.setWidthF(0.6);
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(kNameX, y), QPointF(kTableRight, y));
    }
};

// One row of the item table: a group heading or an item.
struct TableRow
{
    bool group = false;
    QString text; // group heading or item name
    const RechnungItem *item = nullptr;
};

QList<TableRow> tableRows(const QList<RechnungItem> &items, const DocTexts &t)
{
    // Items come ordered by kind; a heading marks each change of kind, the first run of
    // material/other items goes without one.
    QList<TableRow> rows;
    bool previousStaff = false;
    for (const RechnungItem &item : items) {
        if (item.istMitarbeiter != previousStaff) {
            previousStaff = item.istMitarbeiter;
            rows << TableRow{true, previousStaff ? RT(t, "Mitarbeiter") : RT(t, "Werkzeuge"),
                             nullptr};
        }
        rows << TableRow{false, item.name, &item};
    }
    return rows;
}

QString titleMarkup(const generateRec &rec, const DocTexts &t)
{
    QString title = rec.rechnungNummerieren ? QStringLiteral("<u><b>") + RT(t, "Rechnung Nr:").toHtmlEscaped()
                                                  + QStringLiteral("</b> ") + rec.rechnungsNummerGespeichert.toHtmlEscaped()
                                                  + QStringLiteral("</u>")
                                            : QStringLiteral("<u><b>") + RT(t, "Rechnung").toHtmlEscaped()
                                                  + QStringLiteral("</b></u>");
    // A VAT invoice names the date or period of the supply; beside the title it needs no
    // line of its own above the salutation.
    if (!rec.leistungsZeile.isEmpty())
        title += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + rec.leistungsZeile.toHtmlEscaped();
    return title;
}

QString bankMarkup(const generateRec &rec, const DocTexts &t)
{
    // Empty parts are left out rather than printed as bare captions.
    QStringList parts;
    if (!rec.bank.trimmed().isEmpty())
        parts << rec.bank.toHtmlEscaped();
    if (!rec.konto.trimmed().isEmpty())
        parts << RT(t, "Konto-Nr") + QStringLiteral(" : ") + rec.konto.toHtmlEscaped();
    QString inhaber = rec.kontoinhaber;
    inhaber.replace(QStringLiteral("<br/>"), QStringLiteral(", "));
    if (!inhaber.trimmed().isEmpty())
        parts << RT(t, "Inhaber") + QStringLiteral(" : ") + inhaber;
    if (!rec.iban.isEmpty())
        parts << QStringLiteral("IBAN : ") + formatIban(rec.iban).toHtmlEscaped();
    return QStringLiteral("<u>") + RT(t, "Bankverbindung") + QStringLiteral("</u><br>") + parts.join(QStringLiteral(" / "));
}

class InvoiceWriter
{
public:
    InvoiceWriter(QPainter &painter, const generateRec &rec) : m_canvas(painter), m_rec(rec), m_t(rec.sprache) {}

    const DocTexts &texts() const { return m_t; }

    // Top of the header row on the first page: below the salutation.
    qreal firstTableTop()
    {
        const int k = int(m_rec.anredeText.count(QStringLiteral("<br>")) + m_rec.anredeText.count(QStringLiteral("<br/>")));
        const qreal byBreaks = 10.0 * k + 230;
        return qMax(byBreaks, 200 + anredeHeight() + 14);
    }

    // The company block: its address and, for a VAT-liable company, its VAT number.
    QString mandantMarkup() const
    {
        if (!m_rec.mwstPflicht || m_rec.mwstNummer.isEmpty())
            return m_rec.Mandant;
        return m_rec.Mandant + QStringLiteral("<br/>") + RT(m_t, "MWST-Nr.:") + QLatin1Char(' ') + m_rec.mwstNummer.toHtmlEscaped();
    }

    qreal anredeHeight()
    {
        return m_rec.anredeText.isEmpty() ? 0 : m_canvas.htmlHeight(kTextWidth, m_rec.anredeText, kTextPt);
    }

    void firstPageHead()
    {
        m_canvas.html(kX0, 28, 244, mandantMarkup(), kTextPt);
        m_canvas.html(326, 74, 174,
                      m_rec.kunde + QStringLiteral("<br><br>") + m_rec.anschriftOrt.toHtmlEscaped() + QLatin1Char(' ')
                          + m_rec.rechnungsDatum.toHtmlEscaped(),
                      kTextPt);
        m_canvas.html(kX0, 180, kTextWidth, titleMarkup(m_rec, m_t), kTextPt);
        m_canvas.html(kX0, 200, kTextWidth, m_rec.anredeText, kTextPt);
    }

    void continuationHead()
    {
        QString head = m_rec.rechnungNummerieren
                           ? RT(m_t, "Rechnung Nr:") + QLatin1Char(' ') + m_rec.rechnungsNummerGespeichert
                           : RT(m_t, "Rechnung");
        if (!m_rec.auftragsName.trimmed().isEmpty())
            head += QStringLiteral(" – ") + m_rec.auftragsName.trimmed();
        m_canvas.text(kX0, kContinuationTop, head + QStringLiteral(" (") + RT(m_t, "Fortsetzung") + QLatin1Char(')'), PdfCanvas::font(kTablePt, false));
    }

    // The header row; answers the top of the first item row.
    qreal headerRow(qreal y)
    {
        const QFont f = PdfCanvas::font(kTablePt, true, true);
        m_canvas.text(kNameX, y, RT(m_t, "Wer/Was"), f);
        m_canvas.textRight(kMengeRight, y, RT(m_t, "Menge"), f);
        m_canvas.textRight(kPreisRight, y, RT(m_t, "CHF/Einheit"), f);
        m_canvas.textRight(kBetragRight, y, RT(m_t, "Total"), f);
        y += kRowPitch + 1;
        m_canvas.line(y);
        return y + 5;
    }

    void row(qreal y, const TableRow &r)
    {
        if (r.group) {
            QFont f = PdfCanvas::font(kTablePt, true);
            f.setUnderline(true);
            m_canvas.text(kNameX, y, r.text, f);
            return;
        }
        const QFont f = PdfCanvas::font(kTablePt, false);
        const QString menge = r.item->mengeText();
        m_canvas.text(kNameX, y, m_canvas.elided(r.text, f, kMengeRight - 40 - kNameX), f);
        m_canvas.textRight(kMengeRight, y, menge, f);
        m_canvas.textRight(kPreisRight, y, r.item->preisProEinheit.display(0), f);
        m_canvas.textRight(kBetragRight, y, r.item->total.display(0), f);
    }

    // Line, VAT lines (VAT-liable company), total row and closing text from y; answers the
    // height they take.
    qreal tail(qreal y, bool draw, const QList<MwstZeile> &mwstZeilen)
    {
        const qreal start = y;
        y += 3;
        if (draw)
            m_canvas.line(y);
        y += 6;
        if (m_rec.mwstPflicht) {
            if (draw) {
                const QFont head = PdfCanvas::font(kTablePt, true, true);
                m_canvas.text(kNameX, y, RT(m_t, "Mehrwertsteuer"), head);
                m_canvas.textRight(kPreisRight, y, RT(m_t, "Netto"), head);
                m_canvas.textRight(kBetragRight, y, RT(m_t, "MWST"), head);
            }
            y += kRowPitch;
            for (const MwstZeile &z : mwstZeilen) {
                if (draw) {
                    const QFont f = PdfCanvas::font(kTablePt, false);
                    m_canvas.text(kNameX, y, (RT(m_t, "MWST") + QStringLiteral(" %1 %")).arg(mwst::satzText(z.satzHundertstel)), f);
                    m_canvas.textRight(kPreisRight, y, z.netto.display(0), f);
                    m_canvas.textRight(kBetragRight, y, z.steuer.display(0), f);
                }
                y += kRowPitch;
            }
            y += 3;
            if (draw)
                m_canvas.line(y);
            y += 6;
        }
        if (draw) {
            const QFont f = PdfCanvas::font(kTablePt + 1, true);
            m_canvas.text(kNameX, y, RT(m_t, "TOTAL"), f);
            m_canvas.text(kMengeRight + 20, y, QStringLiteral("CHF"), f);
            m_canvas.textRight(kBetragRight, y, m_rec.total, f);
        }
        const QString zahlbarBis = zahlbarBisText(m_rec);
        if (!zahlbarBis.isEmpty()) {
            y += kRowPitch + 4;
            if (draw)
                m_canvas.text(kNameX, y, zahlbarBis, PdfCanvas::font(kTablePt, true));
        }
        y += kRowPitch + 30;
        if (!m_rec.rechnungEndText.isEmpty())
            y += m_canvas.html(kX0, y, kTextWidth, m_rec.rechnungEndText, kTextPt, draw);
        return y - start;
    }

    void bankLine() { m_canvas.html(kX0, kBankTop, kTextWidth, bankMarkup(m_rec, m_t), 8); }

    void pageNumber(int page, int pages)
    {
        if (pages > 1)
            m_canvas.textRight(kTableRight, kFooterTop, RT(m_t, "Seite %1 von %2").arg(page).arg(pages),
                               PdfCanvas::font(8, false));
    }

private:
    PdfCanvas m_canvas;
    const generateRec &m_rec;
    const DocTexts m_t;
};

// Splits the rows into pages: the index of the first row of each page. When the total and
// closing text do not fit below the last row, they open a page of their own.
struct Pagination
{
    QList<int> pageStarts;
    int pages = 1;
};

Pagination paginate(const QList<TableRow> &rows, qreal firstTop, qreal continuationTop, qreal tailHeight)
{
    Pagination p;
    p.pageStarts << 0;
    qreal y = firstTop;
    for (int i = 0; i < rows.size(); ++i) {
        // A heading moves on with its first item.
        const qreal need = rows.at(i).group && i + 1 < rows.size() ? 2 * kRowPitch : kRowPitch;
        // A row that does not fit moves to the next page; on the first page even the first
        // row does, when a long salutation left no room for it.
        const bool firstPage = p.pageStarts.size() == 1;
        if (y + need > kRowsBottom && (i > p.pageStarts.last() || firstPage)) {
            p.pageStarts << i;
            y = continuationTop;
        }
        y += kRowPitch;
    }
    if (y + tailHeight > kRowsBottom)
        p.pageStarts << int(rows.size()); // the total opens a page of its own
    p.pages = int(p.pageStarts.size());
    return p;
}

void drawInvoice(QPdfWriter &writer, QPainter &painter, const generateRec &rec, const QList<RechnungItem> &items,
                 const QrBillData &bill)
{
    const qreal toPoints = painter.device()->logicalDpiY() / 72.0;
    painter.save();
    painter.scale(toPoints, toPoints);
    InvoiceWriter w(painter, rec);
    const QList<TableRow> rows = tableRows(items, w.texts());
    const QList<MwstZeile> mwstZeilen = mwstAufstellung(items);
    const qreal tailHeight = w.tail(0, false, mwstZeilen);

    // Header row height as drawn: pitch + line + gap.
    const qreal headerHeight = kRowPitch + 1 + 5;
    const qreal firstTop = w.firstTableTop();
    const qreal continuationTop = kContinuationTop + 30;
    // Texts that cannot fit on one page are refused rather than printed over the bank line.
    QString zuLang;
    if (200 + w.anredeHeight() > kRowsBottom)
        zuLang = QStringLiteral("Auftrag: Der Anredetext ist zu lang für die erste Seite der Rechnung. Bitte kürzen "
                                "Sie ihn.");
    else if (continuationTop + headerHeight + tailHeight > kRowsBottom)
        zuLang = QStringLiteral("Auftrag: Der Schlusstext ist zu lang für eine Seite der Rechnung. Bitte kürzen "
                                "Sie ihn.");
    if (!zuLang.isEmpty()) {
        painter.restore();
        throw AppError(zuLang);
    }
    const Pagination p = paginate(rows, firstTop + headerHeight, continuationTop + headerHeight, tailHeight);

    for (int page = 0; page < p.pages; ++page) {
        qreal y;
        const int begin = p.pageStarts.at(page);
        const int end = page + 1 < p.pages ? p.pageStarts.at(page + 1) : int(rows.size());
        if (page == 0) {
            w.firstPageHead();
            y = firstTop;
            // No header row on a first page whose rows all moved on.
            if (begin < end || page + 1 == p.pages)
                y = w.headerRow(firstTop);
        } else {
            if (!writer.newPage())
                throw AppError(QStringLiteral("Die PDF-Rechnung kann nicht erstellt werden (neue Seite)."));
            w.continuationHead();
            y = w.headerRow(continuationTop);
        }
        for (int i = begin; i < end; ++i) {
            w.row(y, rows.at(i));
            y += kRowPitch;
        }
        if (page + 1 == p.pages) {
            w.tail(y, true, mwstZeilen);
            w.bankLine();
        }
        w.pageNumber(page + 1, p.pages);
    }
    painter.restore();

    if (!writer.newPage())
        throw AppError(QStringLiteral("Die PDF-Rechnung kann nicht erstellt werden (neue Seite)."));
    painter.save();
    useMillimetres(painter);
    paintPaymentPart(painter, bill, kPaymentPartTopMm, rec.sprache);
    painter.restore();
}

} // namespace

QByteArray generatePDFRechnung(const generateRec &rec, const QList<RechnungItem> &items, const QrBillData &bill)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setResolution(kResolution);
        writer.setTitle(QStringLiteral("Tallymo"));
        writer.setCreator(QStringLiteral("fakturo"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(QStringLiteral("Die PDF-Rechnung kann nicht erstellt werden."));
        try {
            drawInvoice(writer, painter, rec, items, bill);
        } catch (...) {
            painter.end();
            throw;
        }
        if (!painter.end())
            throw AppError(QStringLiteral("Die PDF-Rechnung kann nicht erstellt werden."));
    }
    return buffer.data();
}
