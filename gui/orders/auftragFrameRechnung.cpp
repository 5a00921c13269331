/*
 * Builds the invoice tab set: the invoice as HTML with PDF and cancel buttons, a QR code page, the
 * e-mail fields, and a technical tab with the QR image and its text. laden fills all of them from
 * an order's QR payload, stored invoice HTML and stored QR JPEG. rechnungAnzeigeHtml rewrites the
 * stored HTML into tables a QTextBrowser can lay out. The QR page is redrawn by QRCodeHTMLLoad
 * whenever the event filter sees its viewport change side length. pdfSpeichern writes the order's
 * stored PDF into a private temporary directory and pdfOeffnen hands that path to the installed
 * opener or to the desktop.
 */
#include "gui/orders/auftragFrameRechnung.h"

#include "core/appError.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/uniHelper.h"
#include "gui/ui/screenParts.h"
#include "orders/rechnungHtml.h"
#include "qrbill/qrSymbol.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kQrBildName = QStringLiteral("rechnungQrcode.pnd");

// A function-local static, so setPdfOeffner replaces the opener for every instance at once; while
// it is empty, pdfOeffnen falls back to QDesktopServices.
std::function<void(const QString &)> &pdfOeffnerHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// One stored document of the order, empty when there is none or more than one.
QByteArray dokument(Tlokal_settings &ls, qint64 auftragID, const QString &typ, bool *gefunden = nullptr)
{
    // The query is shared through the session, so it is closed and its parameters cleared before
    // reuse, and closed again after reading so the next user finds it idle.
    DbQuery &q = *ls.artefactTyp_QY;
    q.close();
    q.clearParams();
    q.setInteger(QStringLiteral("ID"), auftragID);
    q.setString(QStringLiteral("TYP"), typ);
    q.open();
    // Zero or several matching rows both count as not found: gefunden is false and the result is
    // empty.
    const bool einer = q.recordCount() == 1;
    const QByteArray bytes = einer ? q.asBytes(QStringLiteral("artefact")) : QByteArray();
    q.close();
    if (gefunden)
        *gefunden = einer;
    return bytes;
}

QString block(const QString &html, const QString &klasse)
{
    // Non-greedy with dot-matches-all: returns the inner HTML of the first paragraph of that
    // class, even across line breaks, or an empty string when there is none. klasse goes into the
    // pattern unescaped, so only plain class names match as meant.
    const QRegularExpression re(QStringLiteral("<p class=\"") + klasse + QStringLiteral("\">(.*?)</p>"),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

AuftragFrameRechnung::AuftragFrameRechnung(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("rechnungs_TC"));
    setAccessibleName(QStringLiteral("Rechnungen"));

    rechnung_TI = fkNamed<QWidget>(this, QStringLiteral("rechnung_TI"));
    rechnung_HT = fkNamed<QTextBrowser>(rechnung_TI, QStringLiteral("rechnung_HT"));
    rechnung_HT->setAccessibleName(QStringLiteral("Rechnung"));
    // Links in the invoice do not navigate the browser away from the shown invoice.
    rechnung_HT->setOpenLinks(false);
    rechnung_HT->document()->setDefaultStyleSheet(rechnungAnzeigeStyleSheet());
    rechnung_HT->document()->setDocumentMargin(28);
    rechnung_HT->setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: black; }"));
    auftragBack_BT = new QPushButton(QStringLiteral("Rechnung aufheben"), rechnung_TI);
    auftragBack_BT->setObjectName(QStringLiteral("auftragBack_BT"));
    auftragBack_BT->setAccessibleName(QStringLiteral("Rechnung aufheben"));
    auftragBack_BT->setAutoDefault(true);
    pdfAnzeigen_BT = new QPushButton(QStringLiteral("PDF anzeigen"), rechnung_TI);
    pdfAnzeigen_BT->setObjectName(QStringLiteral("pdfAnzeigen_BT"));
    pdfAnzeigen_BT->setAccessibleName(QStringLiteral("PDF anzeigen"));
    pdfAnzeigen_BT->setAutoDefault(true);
    {
        auto *l = new QVBoxLayout(rechnung_TI);
        l->addWidget(rechnung_HT, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(pdfAnzeigen_BT);
        buttons->addStretch(1);
        buttons->addWidget(auftragBack_BT);
        l->addLayout(buttons);
    }
    addTab(rechnung_TI, QStringLiteral("Rechnung"));

    QRCode_TI = fkNamed<QWidget>(this, QStringLiteral("QRCode_TI"));
    QRCodeTitel_LB = new QLabel(QStringLiteral("Sofort mit E-Banking bezahlen?"), QRCode_TI);
    QRCodeTitel_LB->setObjectName(QStringLiteral("QRCodeTitel_LB"));
    QRCodeTitel_LB->setAlignment(Qt::AlignCenter);
    {
        QFont f = QRCodeTitel_LB->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        f.setBold(true);
        QRCodeTitel_LB->setFont(f);
    }
    QRCodeOnly_HT = fkNamed<QTextBrowser>(QRCode_TI, QStringLiteral("QRCodeOnly_HT"));
    QRCodeOnly_HT->setAccessibleName(QStringLiteral("QR-Code der Rechnung"));
    QRCodeOnly_HT->document()->setDefaultStyleSheet(
        QStringLiteral("body { margin: 0mm; font-family: Arial, Helvetica, sans-serif; } p.QRBild { text-align: center; }"));
    QRCodeOnly_HT->document()->setDocumentMargin(0);
    QRCodeOnly_HT->setStyleSheet(QStringLiteral("QTextBrowser { background: white; }"));
    // Without scroll bars the viewport size is the full area the QR image is fitted into.
    QRCodeOnly_HT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QRCodeOnly_HT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter lets eventFilter redraw the QR page when this browser is resized or shown.
    QRCodeOnly_HT->installEventFilter(this);
    {
        auto *l = new QVBoxLayout(QRCode_TI);
        l->addWidget(QRCodeTitel_LB);
        l->addWidget(QRCodeOnly_HT, 1);
    }
    addTab(QRCode_TI, QStringLiteral("QRCode"));

    email_TI = fkNamed<QWidget>(this, QStringLiteral("email_TI"));
    kundenEMail_Senden_ED = fkNamed<QLineEdit>(email_TI, QStringLiteral("kundenEMail_Senden_ED"));
    mandantEMail_ED = fkNamed<QLineEdit>(email_TI, QStringLiteral("mandantEMail_ED"));
    emailVerschickt_LI = fkNamed<QLabel>(email_TI, QStringLiteral("emailVerschickt_LI"));
    emailVerschicken_PNL = fkNamed<QWidget>(email_TI, QStringLiteral("emailVerschicken_PNL"));
    emailVerschicken_BT = new QPushButton(QStringLiteral("EMail senden"), emailVerschicken_PNL);
    emailVerschicken_BT->setObjectName(QStringLiteral("emailVerschicken_BT"));
    emailVerschicken_BT->setAccessibleName(QStringLiteral("EMail senden"));
    emailVerschicken_BT->setAutoDefault(true);
    {
        auto *pl = new QHBoxLayout(emailVerschicken_PNL);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addStretch(1);
        pl->addWidget(emailVerschicken_BT);
        auto *form = new QFormLayout;
        auto *an = new QLabel(QStringLiteral("EMail an"), email_TI);
        an->setBuddy(kundenEMail_Senden_ED);
        kundenEMail_Senden_ED->setAccessibleName(an->text());
        auto *von = new QLabel(QStringLiteral("EMail von"), email_TI);
        von->setBuddy(mandantEMail_ED);
        mandantEMail_ED->setAccessibleName(von->text());
        form->addRow(an, kundenEMail_Senden_ED);
        form->addRow(von, mandantEMail_ED);
        auto *l = new QVBoxLayout(email_TI);
        l->addLayout(form);
        l->addWidget(emailVerschickt_LI);
        l->addWidget(emailVerschicken_PNL);
        l->addStretch(1);
    }
    addTab(email_TI, QStringLiteral("EMail"));

    techInfo_TI = fkNamed<QWidget>(this, QStringLiteral("techInfo_TI"));
    imgQRCode = fkNamed<QLabel>(techInfo_TI, QStringLiteral("imgQRCode"));
    imgQRCode->setFixedSize(200, 200);
    imgQRCode->setAlignment(Qt::AlignCenter);
    imgQRCode->setStyleSheet(QStringLiteral("QLabel { background: white; }"));
    imgQRCode->setAccessibleName(QStringLiteral("QR-Code Bild"));
    qrMemo_MM = fkNamed<QPlainTextEdit>(techInfo_TI, QStringLiteral("qrMemo_MM"));
    qrMemo_MM->setReadOnly(true);
    qrMemo_MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    {
        auto *memoLabel = new QLabel(QStringLiteral("QR-Code Inhalt"), techInfo_TI);
        memoLabel->setBuddy(qrMemo_MM);
        qrMemo_MM->setAccessibleName(memoLabel->text());
        auto *l = new QHBoxLayout(techInfo_TI);
        auto *left = new QVBoxLayout;
        left->addWidget(imgQRCode);
        left->addStretch(1);
        auto *right = new QVBoxLayout;
        right->addWidget(memoLabel);
        right->addWidget(qrMemo_MM, 1);
        l->addLayout(left);
        l->addLayout(right, 1);
    }
    addTab(techInfo_TI, QStringLiteral("TechInfo QRCode"));
    setTabOrder(rechnung_HT, pdfAnzeigen_BT);
    setTabOrder(pdfAnzeigen_BT, auftragBack_BT);
    setTabOrder(kundenEMail_Senden_ED, mandantEMail_ED);
    setTabOrder(mandantEMail_ED, emailVerschicken_BT);
}

QString AuftragFrameRechnung::rechnungAnzeigeStyleSheet()
{
    // The stored sheet first; the rules after it are the ones a text browser applies.
    return rechnungStyleSheet()
           + QStringLiteral("body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: black; }\n"
                            "p { margin-top: 0px; margin-bottom: 0px; }\n"
                            "p.adr { margin-bottom: 10px; }\n"
                            "p.adr1 { margin-bottom: 10px; }\n"
                            "p.rech { font-weight: bold; font-size: 11pt; margin-top: 26px; margin-bottom: 14px; }\n"
                            "p.txt { margin-bottom: 16px; }\n"
                            "p.bank { margin-top: 26px; font-size: 8pt; color: #404040; }\n"
                            "td.tarbHh { text-align: center; }\n"
                            "td.tarbCHFHh { text-align: right; }\n"
                            "td.tarbCHF { text-align: right; }\n");
}

// Returns the stored HTML unchanged when it has no table or neither address block. Otherwise it
// keeps only the adr, adr1, rech, txt and bank paragraphs and the item table, laid out as a 55/45
// address row above title, text, items and bank line.
QString AuftragFrameRechnung::rechnungAnzeigeHtml(const QString &storedHtml)
{
    // Greedy: the match runs from the first "<table>" to the last "</table>", so every row between
    // them becomes part of the items.
    const QRegularExpression tableRe(QStringLiteral("<table>(.*)</table>"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const auto table = tableRe.match(storedHtml);
    const QString adr = block(storedHtml, QStringLiteral("adr"));
    const QString adr1 = block(storedHtml, QStringLiteral("adr1"));
    if (!table.hasMatch() || (adr.isEmpty() && adr1.isEmpty()))
        return storedHtml;

    // Widths and alignment as attributes: the browser does not size cells from classes.
    QString posten = table.captured(1);
    // The four column widths add up to 100% (58 + 12 + 15 + 15).
    posten.replace(QStringLiteral("class=\"tarbWer\""), QStringLiteral("class=\"tarbWer\" width=\"58%\""));
    posten.replace(QStringLiteral("class=\"tarbHh\""), QStringLiteral("class=\"tarbHh\" width=\"12%\" align=\"center\""));
    posten.replace(QStringLiteral("class=\"tarbCHFHh\""),
                   QStringLiteral("class=\"tarbCHFHh\" width=\"15%\" align=\"right\""));
    posten.replace(QStringLiteral("class=\"tarbCHF\""), QStringLiteral("class=\"tarbCHF\" width=\"15%\" align=\"right\""));
    // Turns that exact stored rule row into one cell spanning the four columns; the next line
    // rewrites the attribute spelled colspane so the browser applies it as colspan.
    posten.replace(QStringLiteral("<td><hr></td/</tr>"), QStringLiteral("<td colspan=\"4\"><hr></td></tr>"));
    posten.replace(QStringLiteral("colspane="), QStringLiteral("colspan="));

    return QStringLiteral("<body><table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                          "<td width=\"55%\" valign=\"top\"><p class=\"adr\">")
           + adr + QStringLiteral("</p></td><td width=\"45%\" valign=\"top\"><p class=\"adr1\">") + adr1
           + QStringLiteral("</p></td></tr></table><p class=\"rech\">") + block(storedHtml, QStringLiteral("rech"))
           + QStringLiteral("</p><p class=\"txt\">") + block(storedHtml, QStringLiteral("txt"))
           + QStringLiteral("</p><table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">") + posten
           + QStringLiteral("</table><p class=\"bank\">") + block(storedHtml, QStringLiteral("bank"))
           + QStringLiteral("</p></body>");
}

void AuftragFrameRechnung::leeren()
{
    m_storedHtml.clear();
    m_payload.clear();
    m_qrBild = QImage();
    // -1 never equals a computed side (at least 64), so the next size check after leeren always
    // redraws.
    m_qrSeite = -1;
    rechnung_HT->clear();
    QRCodeOnly_HT->clear();
    qrMemo_MM->clear();
    imgQRCode->clear();
}

void AuftragFrameRechnung::laden(const QString &payload, const QByteArray &html, const QByteArray &jpg)
{
    leeren();
    m_payload = payload;
    // Windows line ends in the payload become plain '\n' for the memo; m_payload keeps the
    // original text.
    qrMemo_MM->setPlainText(QString(payload).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // A white placeholder stays in the label when no JPEG is given or it cannot be decoded.
    QPixmap weiss(imgQRCode->size());
    weiss.fill(Qt::white);
    imgQRCode->setPixmap(weiss);

    // A null array leaves the invoice view cleared; an empty but non-null one sets an empty page.
    if (!html.isNull()) {
        m_storedHtml = QString::fromUtf8(html);
        rechnung_HT->setHtml(rechnungAnzeigeHtml(m_storedHtml));
    }
    QImage gespeichert;
    if (!jpg.isEmpty() && gespeichert.loadFromData(jpg))
        imgQRCode->setPixmap(QPixmap::fromImage(gespeichert));

    // The page is drawn from the payload when there is one: a re-encoded symbol stays sharp
    // at any size, the stored JPEG only at its own.
    if (!payload.isEmpty()) {
        try {
            const QrSymbol symbol(payload);
            m_qrBild = symbol.toImage(8, 4);
        } catch (const AppError &) {
            m_qrBild = gespeichert;
        }
    } else {
        m_qrBild = gespeichert;
    }
    QRCodeHTMLLoad();
}

// Draws the QR image as a square that fits the viewport. The side n is the smaller viewport
// dimension less 8, at least 64: 300×220 gives 212, 50×50 gives 64. n is stored in m_qrSeite even
// when there is no image, so eventFilter can compare against it.
void AuftragFrameRechnung::QRCodeHTMLLoad()
{
    const QSize size = QRCodeOnly_HT->viewport()->size();
    const int n = qMax(64, qMin(size.width(), size.height()) - 8);
    m_qrSeite = n;
    if (m_qrBild.isNull()) {
        QRCodeOnly_HT->clear();
        return;
    }
    // Fast scaling repeats pixels without smoothing, which keeps the edges of the code's squares
    // hard.
    const QImage bild = m_qrBild.scaled(n, n, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The image is registered under the name the img tag refers to, replacing the one of the
    // previous call.
    QRCodeOnly_HT->document()->addResource(QTextDocument::ImageResource, QUrl(kQrBildName), bild);
    QString page = QStringLiteral("<body><p class=\"QRBild\"><img src=\"") + kQrBildName
                   + QStringLiteral("\" width=\":W:\" height=\":H:\" style=\"height: :W:px; width: :H:px\"></p></body>");
    // Both placeholders get the same n, so the image is always shown square.
    page.replace(QStringLiteral(":W:"), QString::number(n), Qt::CaseInsensitive);
    page.replace(QStringLiteral(":H:"), QString::number(n), Qt::CaseInsensitive);
    QRCodeOnly_HT->setHtml(page);
}

bool AuftragFrameRechnung::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QRCodeOnly_HT && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        const QSize size = QRCodeOnly_HT->viewport()->size();
        // Redraws only when an image exists and the side would change, not on every resize or
        // show.
        if (!m_qrBild.isNull() && qMax(64, qMin(size.width(), size.height()) - 8) != m_qrSeite)
            QRCodeHTMLLoad();
    }
    // The event is passed on, so the browser still handles its own resize and show.
    return QTabWidget::eventFilter(watched, event);
}

QString AuftragFrameRechnung::pdfSpeichern(Tlokal_settings &ls, qint64 auftragID, const QString &auftragName)
{
    bool gefunden = false;
    // Throws when no single PDF is stored for the order or the stored one is empty, so callers get
    // either a written file or an exception.
    const QByteArray pdf = dokument(ls, auftragID, QStringLiteral("PDF"), &gefunden);
    if (!gefunden || pdf.isEmpty())
        throw AppError(QStringLiteral("Für diesen Auftrag ist keine PDF-Rechnung gespeichert."));
    QString name = auftragName;
    // Everything but word characters, '-' and spaces becomes '_': "Bau/Umbau: 3" gives "Bau_Umbau_
    // 3", and order 42 is saved as "Rechnung 42 Bau_Umbau_ 3.pdf".
    name.replace(QRegularExpression(QStringLiteral("[^\\w\\- ]")), QStringLiteral("_"));
    // A directory of our own (mode 0700, random name): a predictable name in the shared
    // temporary directory could be planted or read by another user. It lives as long as
    // the program, so that the viewer can still read the file.
    static QTemporaryDir privat(QDir(QDir::tempPath()).filePath(QStringLiteral("fakturo-XXXXXX")));
    // The directory is created once, at the first call; if that failed, every later call throws
    // here as well.
    if (!privat.isValid())
        throw AppError(QStringLiteral("Für die PDF-Rechnung konnte kein temporäres Verzeichnis angelegt werden: ")
                       + privat.errorString());
    const QString path = QDir(privat.path()).filePath(QStringLiteral("Rechnung %1 %2.pdf").arg(auftragID).arg(name.trimmed()));
    QFile file(path);
    // Truncate overwrites an earlier file of the same order and name; a short write counts as
    // failure like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdf) != pdf.size())
        throw AppError(QStringLiteral("Die PDF-Rechnung konnte nicht nach '") + path
                       + QStringLiteral("' geschrieben werden: ") + file.errorString());
    return path;
}

void AuftragFrameRechnung::setPdfOeffner(std::function<void(const QString &)> oeffner)
{
    pdfOeffnerHook() = std::move(oeffner);
}

void AuftragFrameRechnung::pdfOeffnen(const QString &path)
{
    // An installed opener takes over entirely; nothing is sent to the desktop then.
    if (pdfOeffnerHook()) {
        pdfOeffnerHook()(path);
        return;
    }
    // When no program accepts the file, the error names the path so the user can still open the
    // PDF by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw AppError(QStringLiteral("Kein Programm zum Anzeigen von PDF gefunden. Die Rechnung liegt unter '") + path
                       + QStringLiteral("'."));
}
