/*
 * Shows the reminders that are due and the created reminders that have not been sent, each in a
 * checkable table, and offers to create, mail or save them as PDF. laden() reads both lists into
 * m_faellig and m_offen and fills the tables so that table row i is list entry i. Each action
 * reads the checked rows by that index, calls the mahnung functions, then calls laden() again.
 * Only after that does it write its own result to the status line, because laden() may set a
 * message of its own.
 */
#include "gui/orders/faelligeMahnungenDialog.h"

#include "core/appError.h"
#include "core/money.h"
#include "core/textUtils.h"
#include "gui/ui/screenParts.h"
#include "mahnung/mahnungMail.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only table that selects whole rows. Cells can be checked but never edited.
QTableWidget *tabelle(QWidget *parent, const QString &name, const QString &titel, const QStringList &spalten)
{
    auto *t = new QTableWidget(0, int(spalten.size()), parent);
    t->setObjectName(name);
    t->setAccessibleName(titel);
    t->setHorizontalHeaderLabels(spalten);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    // Long level names ("1. Mahnung", a company's own) stay readable.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

// Column 0 carries the check box, and every new row starts checked. erstellen_BTClick and
// gewaehlteOffene read the selection from column 0 only.
void zeileSetzen(QTableWidget *t, int row, const QStringList &texte)
{
    for (int c = 0; c < texte.size(); ++c) {
        auto *item = new QTableWidgetItem(texte[c]);
        if (c == 0) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        t->setItem(row, c, item);
    }
}

QString chf(qint64 rappen)
{
    return Money(rappen).display(0);
}

} // namespace

// heute is a parameter so that callers can fix the date. Every due-date check and every created
// reminder uses m_heute.
FaelligeMahnungenDialog::FaelligeMahnungenDialog(Tlokal_settings &ls, QWidget *parent, const QDate &heute)
    : QDialog(parent), m_ls(ls), m_heute(heute)
{
    setObjectName(QStringLiteral("faelligeMahnungen_DLG"));
    setWindowTitle(QStringLiteral("Fällige Mahnungen"));
    resize(900, 600);
    auto *l = new QVBoxLayout(this);
    auto *faelligTitel = new QLabel(QStringLiteral("Fällige Mahnungen (gewählte werden erstellt)"), this);
    l->addWidget(faelligTitel);
    faellig_TBL = tabelle(this, QStringLiteral("faellig_TBL"), QStringLiteral("Fällige Mahnungen"),
                          {QStringLiteral("Auftrag"), QStringLiteral("Kunde"), QStringLiteral("Stufe"),
                           QStringLiteral("Fällig seit"), QStringLiteral("Offen"), QStringLiteral("Gebühr"),
                           QStringLiteral("Neues Total")});
    faelligTitel->setBuddy(faellig_TBL);
    l->addWidget(faellig_TBL, 1);
    erstellen_BT = new QPushButton(QStringLiteral("Mahnungen erstellen"), this);
    erstellen_BT->setObjectName(QStringLiteral("erstellen_BT"));
    l->addWidget(erstellen_BT, 0, Qt::AlignLeft);

    auto *offenTitel = new QLabel(QStringLiteral("Erstellte, noch nicht verschickte Mahnungen"), this);
    l->addWidget(offenTitel);
    offen_TBL = tabelle(this, QStringLiteral("offen_TBL"), QStringLiteral("Nicht verschickte Mahnungen"),
                        {QStringLiteral("Auftrag"), QStringLiteral("Kunde"), QStringLiteral("Stufe"),
                         QStringLiteral("Erstellt"), QStringLiteral("Betrag"), QStringLiteral("EMail")});
    offenTitel->setBuddy(offen_TBL);
    l->addWidget(offen_TBL, 1);
    auto *knoepfe = new QHBoxLayout;
    senden_BT = new QPushButton(QStringLiteral("Mahnungen senden"), this);
    senden_BT->setObjectName(QStringLiteral("senden_BT"));
    drucken_BT = new QPushButton(QStringLiteral("Drucken"), this);
    drucken_BT->setObjectName(QStringLiteral("drucken_BT"));
    drucken_BT->setToolTip(QStringLiteral("Speichert die gewählten Mahnungen als PDF-Dateien zum Drucken"));
    knoepfe->addWidget(senden_BT);
    knoepfe->addWidget(drucken_BT);
    knoepfe->addStretch(1);
    auto *schliessen = new QDialogButtonBox(QDialogButtonBox::Close, this);
    schliessen->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schliessen"));
    knoepfe->addWidget(schliessen);
    l->addLayout(knoepfe);
    status_LB = fkNamed<QLabel>(this, QStringLiteral("status_LB"));
    status_LB->setWordWrap(true);
    status_LB->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->addWidget(status_LB);

    connect(schliessen, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(erstellen_BT, &QPushButton::clicked, this, &FaelligeMahnungenDialog::erstellen_BTClick);
    connect(senden_BT, &QPushButton::clicked, this, &FaelligeMahnungenDialog::senden_BTClick);
    // getExistingDirectory answers an empty string when the user cancels, and then nothing is
    // written.
    connect(drucken_BT, &QPushButton::clicked, this, [this]() {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Mahnungen speichern in"));
        if (!dir.isEmpty())
            drucken(dir);
    });
    // Runs last, after every table, button and the status label exist, because laden() writes to
    // all of them.
    laden();
}

void FaelligeMahnungenDialog::laden()
{
    try {
        // If offeneMahnungen throws after faelligeMahnungen has succeeded, the catch below clears
        // both lists, so no half-loaded state is shown.
        m_faellig = faelligeMahnungen(m_ls, m_heute);
        m_offen = offeneMahnungen(m_ls);
        // Two empty tables alone leave the user wondering whether anything was looked at.
        if (m_faellig.isEmpty() && m_offen.isEmpty())
            status_LB->setText(QStringLiteral("Keine Mahnung ist fällig, und keine wartet auf den Versand."));
    } catch (const AppError &e) {
        m_faellig.clear();
        m_offen.clear();
        status_LB->setText(e.message());
    }
    // The row count is set first so that zeileSetzen has a row for every index 0..size-1. The
    // selection code relies on each row having an item in column 0.
    faellig_TBL->setRowCount(int(m_faellig.size()));
    for (int i = 0; i < m_faellig.size(); ++i) {
        const FaelligeMahnung &m = m_faellig[i];
        // The "Fällig seit" column shows the date of the last reminder from stage 2 on, if that
        // date is valid, and the invoice due date otherwise. For example, stage 1 shows
        // rechnungFaelligAm, while stage 2 with a valid gemahntAm shows gemahntAm.
        zeileSetzen(faellig_TBL, i,
                    {m.auftragName, m.kundenName, m.stufenName,
                     displayDate(m.stufe > 1 && m.gemahntAm.isValid() ? m.gemahntAm : m.rechnungFaelligAm),
                     chf(m.offenRappen), chf(m.gebuehrRappen), chf(m.neuesTotalRappen)});
    }
    offen_TBL->setRowCount(int(m_offen.size()));
    for (int i = 0; i < m_offen.size(); ++i) {
        const MahnungEintrag &m = m_offen[i];
        // An empty email address shows a hint to print instead. senden_BTClick skips such rows and
        // lists them as problems.
        zeileSetzen(offen_TBL, i,
                    {m.auftragName, m.kundenName, m.stufenName, displayDate(m.erstelltAm), chf(m.totalRappen),
                     m.kundenEmail.isEmpty() ? QStringLiteral("keine – bitte drucken") : m.kundenEmail});
    }
    // Each action is enabled only when its list has rows, so the click handlers never run on an
    // empty table from the user interface.
    erstellen_BT->setEnabled(!m_faellig.isEmpty());
    senden_BT->setEnabled(!m_offen.isEmpty());
    drucken_BT->setEnabled(!m_offen.isEmpty());
}

void FaelligeMahnungenDialog::erstellen_BTClick()
{
    QSet<qint64> auswahl;
    // Orders are collected in a set, so an order that appears in two rows is passed once.
    for (int i = 0; i < m_faellig.size(); ++i)
        if (faellig_TBL->item(i, 0)->checkState() == Qt::Checked)
            auswahl.insert(m_faellig[i].auftragID);
    if (auswahl.isEmpty()) {
        status_LB->setText(QStringLiteral("Keine Mahnung gewählt."));
        return;
    }
    QString text;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait cursor is restored both after success and in the catch, so an AppError never
        // leaves it set.
        const QList<ErstellteMahnung> erstellt = mahnungenErstellen(m_ls, m_heute, auswahl);
        QApplication::restoreOverrideCursor();
        text = anzahlText(erstellt.size(), QStringLiteral("Mahnung"), QStringLiteral("Mahnungen")) + QStringLiteral(" erstellt.");
    } catch (const AppError &e) {
        QApplication::restoreOverrideCursor();
        text = QStringLiteral("Keine Mahnung erstellt: ") + e.message();
    }
    // laden() comes before setText: it would otherwise replace the result with its own "nothing
    // due" text or with a read error.
    laden();
    status_LB->setText(text);
}

QList<MahnungEintrag> FaelligeMahnungenDialog::gewaehlteOffene() const
{
    QList<MahnungEintrag> out;
    for (int i = 0; i < m_offen.size(); ++i)
        if (offen_TBL->item(i, 0)->checkState() == Qt::Checked)
            out << m_offen[i];
    return out;
}

void FaelligeMahnungenDialog::senden_BTClick()
{
    const QList<MahnungEintrag> gewaehlt = gewaehlteOffene();
    // The progress range runs from 0 to the number of checked reminders. With nothing checked, the
    // loop does not run and the status reports 0 sent.
    QProgressDialog fortschritt(QStringLiteral("Mahnungen werden verschickt …"), QStringLiteral("Abbrechen"), 0,
                                int(gewaehlt.size()), this);
    fortschritt.setWindowModality(Qt::WindowModal);
    // A minimum duration of 0 shows the dialog at once rather than after Qt's default delay.
    fortschritt.setMinimumDuration(0);
    int verschickt = 0;
    QStringList probleme;
    // Cancel is checked only between reminders: a mail that has already started is finished before
    // the loop stops.
    for (int i = 0; i < gewaehlt.size() && !fortschritt.wasCanceled(); ++i) {
        const MahnungEintrag &m = gewaehlt[i];
        // The value is set to i before reminder i is handled, so the bar shows how many are
        // already done.
        fortschritt.setValue(i);
        fortschritt.setLabelText(QStringLiteral("Mahnung an %1 …").arg(m.kundenName));
        // Without processing events, the modal progress dialog could not repaint, and a click on
        // "Abbrechen" would not be seen until the loop ends.
        QApplication::processEvents();
        if (m.kundenEmail.isEmpty()) {
            probleme << QStringLiteral("%1: keine EMail-Adresse, bitte drucken").arg(m.auftragName);
            continue;
        }
        // An empty answer means the mail was accepted. Any other text is the reason it was not
        // sent and goes into the problem list.
        const QString grund = mahnungSenden(m_ls, m, m_heute);
        if (grund.isEmpty())
            ++verschickt;
        else
            probleme << QStringLiteral("%1: nicht verschickt: %2").arg(m.auftragName, grund);
    }
    // The cancel state is read before setValue(maximum). With autoReset on, which is Qt's default,
    // reaching the maximum resets the dialog, and that clears its canceled flag.
    const bool abgebrochen = fortschritt.wasCanceled();
    fortschritt.setValue(int(gewaehlt.size()));
    laden();
    QString text = anzahlText(verschickt, QStringLiteral("Mahnung"), QStringLiteral("Mahnungen")) + QStringLiteral(" verschickt.");
    if (abgebrochen)
        text += QStringLiteral(" Abgebrochen.");
    if (!probleme.isEmpty())
        text += QLatin1Char('\n') + probleme.join(QLatin1Char('\n'));
    status_LB->setText(text);
}

QStringList FaelligeMahnungenDialog::drucken(const QString &verzeichnis)
{
    QStringList dateien;
    QString fehler;
    // The checked rows are taken once, before the loop, from the tables as laden() last filled
    // them.
    for (const MahnungEintrag &m : gewaehlteOffene()) {
        try {
            const QByteArray pdf = mahnungPdfLesen(m_ls, m.mahnungID);
            // The name is built from order and stage, for example order 42 at stage 2 gives
            // "Mahnung_42_Stufe_2.pdf". Saving the same reminder again into the same folder
            // replaces that file.
            const QString datei = QDir(verzeichnis).filePath(
                QStringLiteral("Mahnung_%1_Stufe_%2.pdf").arg(m.auftragID).arg(m.stufe));
            // Written whole or not at all: a full disk must not leave half a reminder.
            QSaveFile f(datei);
            // A failed open, a short write or a failed commit each throw. Without commit,
            // QSaveFile discards its temporary file, so the target keeps its earlier content or
            // stays absent.
            if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit())
                throw AppError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
                                   .arg(QDir::toNativeSeparators(datei), f.errorString()));
            // Marked printed only after its file is committed, so a reminder that was not written
            // stays in the unsent list.
            mahnungGedrucktMarkieren(m_ls, m.mahnungID);
            dateien << datei;
        } catch (const AppError &e) {
            fehler = e.message();
            // The first error stops the loop. Files written before it stay on disk and stay marked
            // printed.
            break;
        }
    }
    laden();
    // Both messages give the count of files written. The error form also tells the user that the
    // later reminders were not saved.
    status_LB->setText(fehler.isEmpty()
                           ? QStringLiteral("%1 Mahnungen als PDF gespeichert in %2.")
                                 .arg(dateien.size())
                                 .arg(QDir::toNativeSeparators(verzeichnis))
                           : QStringLiteral("%1 Mahnungen gespeichert, dann: %2").arg(dateien.size()).arg(fehler));
    return dateien;
}
