#pragma once

#include "mahnung/mahnungen.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTableWidget;
class Tlokal_settings;

// "Fällige Mahnungen": the invoices due for their next reminder with what each would ask
// (all checked), "Mahnungen erstellen" for the checked ones, then the reminders not yet sent
// or printed, to mail ("Mahnungen senden", progress with cancel, each marked only when its mail
// was accepted) or to save as PDF files ("Drucken", marks them printed). The rules live in
// mahnung/; this dialog only shows them.
class FaelligeMahnungenDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FaelligeMahnungenDialog(Tlokal_settings &ls, QWidget *parent = nullptr,
                                     const QDate &heute = QDate::currentDate());

    // Re-reads both lists; an error shows its message in the status line.
    void laden();
    void erstellen_BTClick();
    void senden_BTClick();
    // Writes the checked reminders as PDF files into the directory and marks them printed;
    // answers the files written.
    QStringList drucken(const QString &verzeichnis);

    QTableWidget *faellig_TBL;
    QPushButton *erstellen_BT;
    QTableWidget *offen_TBL;
    QPushButton *senden_BT;
    QPushButton *drucken_BT;
    QLabel *status_LB;

private:
    QList<MahnungEintrag> gewaehlteOffene() const;

    Tlokal_settings &m_ls;
    QDate m_heute;
    QList<FaelligeMahnung> m_faellig;
    QList<MahnungEintrag> m_offen;
};
