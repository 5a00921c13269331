#pragma once

#include "auswertung/mwstAbrechnung.h"
#include "auswertung/uebersicht.h"
#include "gui/ui/fkScreen.h"

#include <QDate>
#include <QFrame>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class QChartView;
class DbConnection;

// "Übersicht": invoiced and received per month for the last twelve months (a bar chart and
// the same figures as a table a screen reader reads), open and overdue invoices, the five
// best customers, the average days to payment; below, the VAT statement of a period with
// its PDF and CSV, and the invoice list for the fiduciary. The figures come from
// auswertung/; this screen only shows them.
class TUebersicht_Frame : public QFrame, public FkScreen
{
    Q_OBJECT
public:
    explicit TUebersicht_Frame(QWidget *parent = nullptr);

    void frame_Init(Tlokal_settings *ls) override { m_ls = ls; }
    void run(Tlokal_settings *ls) override;

    // The day the figures count from; today unless a test fixes it.
    void setHeute(const QDate &heute) { m_heute = heute; }
    // Reads the figures anew and shows them; an error is shown in the status line.
    void aktualisieren();
    // The statement of the chosen period and method.
    void berechnen();
    // Write the statement or the invoice list to the file; false (message shown) on error.
    bool pdfSpeichern(const QString &datei) { return abrechnungSpeichern(datei, true); }
    bool csvSpeichern(const QString &datei) { return abrechnungSpeichern(datei, false); }
    bool rechnungslisteSpeichern(const QString &datei);
    MwstPeriode periode() const;
    const Uebersicht &zahlen() const { return m_zahlen; }
    const MwstAbrechnung &abrechnung() const { return m_abrechnung; }

    QChartView *chart_CV;
    QTableWidget *monate_TBL;
    QPushButton *offen_BT;
    QPushButton *ueberfaellig_BT;
    QTableWidget *kunden_TBL;
    QLabel *tage_LB;
    QComboBox *zeitraum_CB;
    QSpinBox *jahr_SB;
    QDateEdit *von_DE;
    QDateEdit *bis_DE;
    QComboBox *methode_CB;
    QPushButton *berechnen_BT;
    QPlainTextEdit *abrechnung_TE;
    QPushButton *pdf_BT;
    QPushButton *csv_BT;
    QPushButton *liste_BT;
    QLabel *status_LB;

Q_SIGNALS:
    // The open or overdue figure was chosen: the orders screen shall open.
    // The open invoices, or only the overdue ones.
    void auftraegeZeigen(bool nurUeberfaellige);

private:
    QGroupBox *buildMonate(QWidget *inhalt);
    QHBoxLayout *buildOffenUndKunden(QWidget *inhalt);
    QGroupBox *buildMwst(QWidget *inhalt);
    // The button asks for a file, proposed under the pattern's name for the chosen period.
    void speichernAnbieten(QPushButton *knopf, const QString &titel, const QString &namensMuster,
                           const QString &filter, bool (TUebersicht_Frame::*speichern)(const QString &));
    void zeigen();
    bool abrechnungSpeichern(const QString &datei, bool pdf);
    void zeitraumGewaehlt();
    void meldung(const QString &text, bool fehler);
    QString dateiWaehlen(const QString &titel, const QString &name, const QString &filter);
    DbConnection *verbindung() const;

    Tlokal_settings *m_ls = nullptr;
    QDate m_heute;
    Uebersicht m_zahlen;
    MwstAbrechnung m_abrechnung;
    bool m_berechnet = false;
};
