/*
 * Builds a label that follows an address memo: each change to the memo's text runs
 * zeigeAdressVorschau again. That function shows qrAddressPreview's reading of the text as plain
 * text. It marks the label as a warning (property "warnung", red bold style) when the address
 * cannot be read.
 */
#include "gui/masterdata/adressVorschau.h"

#include "gui/ui/screenParts.h"
#include "qrbill/qrAddress.h"

#include <QLabel>
#include <QPlainTextEdit>

QLabel *adressVorschauLabel(QWidget *parent, const QString &objectName, QPlainTextEdit *adresse)
{
    auto *label = fkNamed<QLabel>(parent, objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(QStringLiteral("Adresse für die QR-Rechnung"));
    QObject::connect(adresse, &QPlainTextEdit::textChanged, label,
                     [label, adresse]() { zeigeAdressVorschau(label, adresse->toPlainText()); });
    return label;
}

void zeigeAdressVorschau(QLabel *label, const QString &adresse)
{
    const QString text = qrAddressPreview(adresse);
    // The warning needs a non-empty preview, so when the preview is empty the label is cleared and
    // never shows the warning style.
    const bool warning = !text.isEmpty() && !readAddress(adresse).isReadable();
    label->setText(text);
    label->setAccessibleDescription(text);
    label->setProperty("warnung", warning);
    label->setStyleSheet(warning ? QStringLiteral("color: #b00020; font-weight: bold;") : QString());
}
