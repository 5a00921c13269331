#pragma once

#include "payments/zahlungsAbgleich.h"
#include "gui/ui/fkScreen.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QTableWidget;

// "Zahlungen einlesen": the user picks the bank's camt.054 / camt.053 file, sees every
// payment with the order it belongs to and the result, and confirms; then the matched
// invoices are marked paid in one transaction. The reading and matching live in
// payments/; this screen only shows them.
class TZahlungen_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit TZahlungen_Frame(QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override { m_ls = ls; }
    void run(Tlokal_settings *ls) override;

    // Reads and matches the file; an error empties the table and shows its message.
    void einlesen(const QString &datei);
    // Asks, then marks the invoices of the shown payments paid.
    void verbuchen_BTClick();
    void datei_BTClick();

    const QList<ZahlungsZeile> &zeilen() const { return m_zeilen; }

    QLabel *titel_LB;
    QPushButton *datei_BT;
    QLabel *datei_LB;
    QTableWidget *zahlungen_TBL;
    QLabel *warnungen_LB;
    QLabel *status_LB;
    QPushButton *verbuchen_BT;

private:
    void zeigen();
    void meldung(const QString &text, bool fehler);
    void verbuchenOK();

    Tlokal_settings *m_ls = nullptr;
    QList<ZahlungsZeile> m_zeilen;
    QString m_datei;
};
