#pragma once

class QLabel;
class QPlainTextEdit;
class QString;
class QWidget;

// A label that follows an address memo and shows the structured address the QR-bill will
// carry, or in a warning colour why the address cannot be read unambiguously.
QLabel *adressVorschauLabel(QWidget *parent, const QString &objectName, QPlainTextEdit *adresse);

// Shows the reading of the given text (empty text: the label is emptied).
void zeigeAdressVorschau(QLabel *label, const QString &adresse);
