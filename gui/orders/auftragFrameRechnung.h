#pragma once

#include <QImage>
#include <QTabWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QWidget;
class Tlokal_settings;

// The tab control "Rechnungen" of the orders screen: the stored HTML invoice, the QR code
// page, the e-mail page and the technical QR information. It shows the documents that the
// invoice creation stored for an order; it never changes them.
class AuftragFrameRechnung : public QTabWidget
{
    Q_OBJECT
public:
    explicit AuftragFrameRechnung(QWidget *parent = nullptr);

    // Shows the stored documents of the order, as its record brought them: the "HTML"
    // document in rechnung_HT, the "JPG" document in imgQRCode (an empty one leaves the
    // page white), the payload in qrMemo_MM and the QR page.
    void laden(const QString &payload, const QByteArray &html, const QByteArray &jpg);
    // Empties every page (an order without invoice).
    void leeren();
    // Fills QRCodeOnly_HT for the panel's current size.
    void QRCodeHTMLLoad();

    // The stored invoice laid out for a text browser: the absolutely positioned blocks of the
    // stored page become a flowing page in the order of the printed invoice. Text that is
    // not the invoice template is shown as it is.
    static QString rechnungAnzeigeHtml(const QString &storedHtml);
    // The style sheet that goes with rechnungAnzeigeHtml (the invoice sheet plus the rules
    // a text browser understands).
    static QString rechnungAnzeigeStyleSheet();

    // Writes the order's stored PDF to a file in the temporary directory and answers its
    // path; AppError when the order has no PDF.
    static QString pdfSpeichern(Tlokal_settings &ls, qint64 auftragID, const QString &auftragName);
    // Opens a saved PDF; tests replace the viewer (an empty function: the desktop's viewer).
    static void setPdfOeffner(std::function<void(const QString &)> oeffner);
    static void pdfOeffnen(const QString &path);

    QString storedHtml() const { return m_storedHtml; }
    QImage qrBild() const { return m_qrBild; }

    QWidget *rechnung_TI;
    QTextBrowser *rechnung_HT;
    QPushButton *auftragBack_BT;
    QPushButton *pdfAnzeigen_BT;

    QWidget *QRCode_TI;
    QLabel *QRCodeTitel_LB;
    QTextBrowser *QRCodeOnly_HT;

    QWidget *email_TI;
    QLineEdit *kundenEMail_Senden_ED;
    QLineEdit *mandantEMail_ED;
    QLabel *emailVerschickt_LI;
    QWidget *emailVerschicken_PNL;
    QPushButton *emailVerschicken_BT;

    QWidget *techInfo_TI;
    QLabel *imgQRCode;
    QPlainTextEdit *qrMemo_MM;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_storedHtml;
    QString m_payload;
    QImage m_qrBild;     // the QR page's symbol
    int m_qrSeite = -1;  // the size the QR page was last built for
};
