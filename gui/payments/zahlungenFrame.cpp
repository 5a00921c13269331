/*
 * Screen for reading a bank payment file and booking it. einlesen() reads the file with
 * readCamtFile, matches the payments with zahlungenAbgleichen into m_zeilen, and zeigen() draws
 * them and enables booking when any row would be stored. verbuchen_BTClick asks for confirmation,
 * then verbuchenOK passes m_zeilen and the file path m_datei to zahlungenVerbuchen. m_ls must be
 * set by frame_Init or run before a file is read; m_zeilen and m_datei carry the state from
 * reading to booking.
 */
#include "gui/payments/zahlungenFrame.h"

#include "core/appError.h"
#include "data/lokalSettings.h"
#include "payments/camtReader.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/screenParts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The wait cursor while a long file is read or booked.
class WarteCursor
{
public:
    // The constructor sets the wait cursor and the destructor restores it, so the cursor comes
    // back even when an AppError leaves the scope.
    WarteCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WarteCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TZahlungen_Frame::TZahlungen_Frame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("zahlungen_Frame"));

    titel_LB = new QLabel(QStringLiteral("Zahlungen einlesen"), this);
    titel_LB->setObjectName(QStringLiteral("titel_LB"));
    QFont f = titel_LB->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    titel_LB->setFont(f);

    auto *hilfe = new QLabel(QStringLiteral("Laden Sie im E-Banking die Gutschriftsanzeige (camt.054) oder den "
                                            "Kontoauszug (camt.053) herunter und wählen Sie die Datei hier aus."),
                             this);
    hilfe->setObjectName(QStringLiteral("hilfe_LB"));
    hilfe->setWordWrap(true);

    datei_BT = new QPushButton(QStringLiteral("Datei wählen …"), this);
    datei_BT->setObjectName(QStringLiteral("datei_BT"));
    datei_BT->setAccessibleName(QStringLiteral("Bankdatei wählen"));
    datei_BT->setAutoDefault(true);
    datei_LB = fkNamed<QLabel>(this, QStringLiteral("datei_LB"));
    datei_LB->setWordWrap(true);

    zahlungen_TBL = new QTableWidget(0, zahlungsSpalten().size(), this);
    zahlungen_TBL->setObjectName(QStringLiteral("zahlungen_TBL"));
    zahlungen_TBL->setAccessibleName(QStringLiteral("Zahlungen der Datei"));
    zahlungen_TBL->setHorizontalHeaderLabels(zahlungsSpalten());
    zahlungen_TBL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    zahlungen_TBL->setSelectionBehavior(QAbstractItemView::SelectRows);
    zahlungen_TBL->setAlternatingRowColors(true);
    zahlungen_TBL->verticalHeader()->hide();
    zahlungen_TBL->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    zahlungen_TBL->horizontalHeader()->setStretchLastSection(true);

    warnungen_LB = fkNamed<QLabel>(this, QStringLiteral("warnungen_LB"));
    warnungen_LB->setWordWrap(true);
    warnungen_LB->setStyleSheet(QStringLiteral("color: #8a5a00;"));
    // Hidden until zeigen() finds warning text after a read.
    warnungen_LB->hide();

    status_LB = fkNamed<QLabel>(this, QStringLiteral("status_LB"));
    status_LB->setWordWrap(true);

    verbuchen_BT = fkIconButton(this, QStringLiteral("verbuchen_BT"), 5, QStringLiteral("Zahlungen verbuchen"));
    verbuchen_BT->setText(QStringLiteral("Zahlungen verbuchen"));
    // Stays disabled until zeigen() finds at least one row that would be stored.
    verbuchen_BT->setEnabled(false);

    auto *kopf = new QHBoxLayout;
    kopf->addWidget(datei_BT);
    kopf->addWidget(datei_LB, 1);
    auto *fuss = new QHBoxLayout;
    fuss->addWidget(status_LB, 1);
    fuss->addWidget(verbuchen_BT);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->addWidget(titel_LB);
    l->addWidget(hilfe);
    l->addLayout(kopf);
    l->addWidget(zahlungen_TBL, 1);
    l->addWidget(warnungen_LB);
    l->addLayout(fuss);

    connect(datei_BT, &QPushButton::clicked, this,
            [this]() { ConfirmDialog::guard(this, [this]() { datei_BTClick(); }); });
    connect(verbuchen_BT, &QPushButton::clicked, this,
            [this]() { ConfirmDialog::guard(this, [this]() { verbuchen_BTClick(); }); });
}

void TZahlungen_Frame::run(Tlokal_settings *ls)
{
    m_ls = ls;
    datei_BT->setFocus(Qt::OtherFocusReason);
}

void TZahlungen_Frame::datei_BTClick()
{
    // Opens in the folder of the last file. An empty path on the first call leaves the starting
    // folder to the dialog.
    const QString datei = QFileDialog::getOpenFileName(this, QStringLiteral("Bankdatei wählen"),
                                                       m_datei.isEmpty() ? QString() : QFileInfo(m_datei).path(),
                                                       QStringLiteral("Bankmeldungen (*.xml *.XML);;Alle Dateien (*)"));
    if (!datei.isEmpty())
        einlesen(datei);
}

void TZahlungen_Frame::einlesen(const QString &datei)
{
    // The old rows and warnings are cleared before reading, so a failed read can never leave the
    // previous file's payments ready to book.
    m_datei = datei;
    m_zeilen.clear();
    warnungen_LB->clear();
    datei_LB->setText(QFileInfo(datei).fileName());
    try {
        // Checked inside the try, so a missing connection shows in the status line like any read
        // error.
        if (!m_ls)
            throw AppError(QStringLiteral("Keine Datenbankverbindung"));
        // The wait cursor lasts until the try block ends, whether it completes or throws.
        WarteCursor warten;
        const CamtDatei camt = readCamtFile(datei);
        m_zeilen = zahlungenAbgleichen(*m_ls, camt);
        // The message type is added only after a successful read; on error the label keeps the
        // bare file name.
        datei_LB->setText(QFileInfo(datei).fileName() + QStringLiteral(" (") + camt.nachrichtenTyp
                          + QLatin1Char(')'));
        warnungen_LB->setText(camt.warnungen.join(QLatin1Char('\n')));
        zeigen();
        // The summary is written after zeigen(), so table and status describe the same rows.
        meldung(zahlungsZusammenfassung(m_zeilen), false);
    } catch (const AppError &e) {
        m_zeilen.clear();
        zeigen();
        meldung(e.message(), true);
    }
}

void TZahlungen_Frame::zeigen()
{
    // Dropping to 0 rows first deletes every item of the previous file before the new rows are
    // created.
    zahlungen_TBL->setRowCount(0);
    zahlungen_TBL->setRowCount(m_zeilen.size());
    int markierbar = 0;
    for (int r = 0; r < m_zeilen.size(); ++r) {
        const QStringList texte = zahlungsTexte(m_zeilen[r]);
        // Rows whose invoice is marked paid, or that reopen an invoice, get their last column in
        // bold.
        const bool markiert = m_zeilen[r].wirdMarkiert() || m_zeilen[r].wiederOffen;
        // Partial payments and reversals are kept too: they can be booked on their own.
        markierbar += m_zeilen[r].wirdGespeichert() ? 1 : 0;
        for (int c = 0; c < texte.size(); ++c) {
            auto *item = new QTableWidgetItem(texte[c]);
            // The second column is right-aligned.
            if (c == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (markiert && c == texte.size() - 1) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            zahlungen_TBL->setItem(r, c, item);
        }
    }
    // Shown only when the file produced warnings.
    warnungen_LB->setVisible(!warnungen_LB->text().isEmpty());
    // A file with no row to store leaves nothing to book, so the button stays off.
    verbuchen_BT->setEnabled(markierbar > 0);
}

void TZahlungen_Frame::meldung(const QString &text, bool fehler)
{
    status_LB->setText(text);
    // The accessible name repeats the text, so a screen reader reads the new status.
    status_LB->setAccessibleName(text);
    status_LB->setStyleSheet(fehler ? QStringLiteral("color: #b00020;") : QString());
}

void TZahlungen_Frame::verbuchen_BTClick()
{
    // anzahl counts the rows that will be stored and markiert the invoices that will be marked
    // paid. The question names both only when they differ. For example, 5 stored with 3 marked
    // asks to book 5 entries and mark 3 invoices.
    int anzahl = 0, markiert = 0;
    for (const ZahlungsZeile &z : m_zeilen) {
        anzahl += z.wirdGespeichert() ? 1 : 0;
        markiert += z.wirdMarkiert() ? 1 : 0;
    }
    if (anzahl == 0)
        return;
    const QString frage = markiert == anzahl
                              ? QStringLiteral("Wollen Sie %1 Rechnungen als bezahlt markieren?").arg(markiert)
                              : QStringLiteral("Wollen Sie %1 Buchungen verbuchen und %2 Rechnungen als bezahlt "
                                               "markieren?")
                                    .arg(anzahl)
                                    .arg(markiert);
    auto ja = [this]() { verbuchenOK(); };
    // Uses the dialog callback from the local settings when one is set, and the frame's own
    // ConfirmDialog otherwise. Both run verbuchenOK only on "yes".
    if (m_ls && m_ls->TMSFMXTaskDialog1)
        m_ls->TMSFMXTaskDialog1(QStringLiteral("Bestätigen"), frage, ja);
    else
        ConfirmDialog::ask(this, QStringLiteral("Bestätigen"), frage, ja);
}

void TZahlungen_Frame::verbuchenOK()
{
    VerbuchungsBericht bericht;
    try {
        WarteCursor warten;
        // m_zeilen has rows only after einlesen succeeded, which requires a non-null m_ls.
        zahlungenVerbuchen(*m_ls, m_zeilen, m_datei, &bericht);
    } catch (const AppError &e) {
        // On failure the button stays enabled, so the same rows can be booked again once the cause
        // is fixed.
        meldung(QStringLiteral("Nichts verbucht: ") + e.message(), true);
        return;
    }
    // Booked once: a second click must not run the same payments again.
    verbuchen_BT->setEnabled(false);
    meldung(verbuchungsText(bericht), false);
}
