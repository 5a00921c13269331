/*
 * Overview screen with invoices and receipts of the last twelve months as a chart and a table,
 * buttons for open and overdue invoices, the five best customers, and a VAT statement with PDF and
 * CSV exports. The constructor builds the three sections and sets the period to the last finished
 * quarter. run() sets m_ls, and aktualisieren() reads the figures into m_zahlen, which zeigen()
 * draws. zeitraumGewaehlt keeps the date fields in step with the period chosen, berechnen fills
 * m_abrechnung and m_berechnet, and speichernAnbieten wires each export button to a save dialog
 * and a save method. verbindung() throws when there is no connection, so every reader reports in
 * the status line.
 */
#include "gui/uebersicht/uebersichtFrame.h"

#include "auswertung/csvDatei.h"
#include "auswertung/rechnungsliste.h"
#include "core/appError.h"
#include "core/money.h"
#include "core/textUtils.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "gui/ui/screenParts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

// The period in a proposed file name, so that the statements of several quarters do not
// overwrite one another: "2026-07-01_2026-09-30".
QString dateiZeitraum(const QDateEdit *von, const QDateEdit *bis)
{
    // The dates come from the date fields, which zeitraumGewaehlt fills for every preset, so a
    // preset and a custom period are named the same way.
    return von->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') +
           bis->date().toString(QStringLiteral("yyyy-MM-dd"));
}


// Indexed by month() - 1: March gives index 2, which is "Mär".
const char *const kMonate[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

QString monatText(const QDate &m)
{
    // fromUtf8 keeps the umlaut in "Mär".
    return QString::fromUtf8(kMonate[m.month() - 1]) + QLatin1Char(' ') + QString::number(m.year());
}

QString chf(qint64 rappen)
{
    return QStringLiteral("CHF ") + Money(rappen).display(0);
}

QTableWidget *tabelle(QWidget *parent, const QString &name, const QString &zugang, const QStringList &kopf)
{
    auto *t = new QTableWidget(0, int(kopf.size()), parent);
    t->setObjectName(name);
    t->setAccessibleName(zugang);
    t->setHorizontalHeaderLabels(kopf);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

// Amounts are right-aligned so that the digits line up.
void zelle(QTableWidget *t, int zeile, int spalte, const QString &text, bool betrag)
{
    auto *item = new QTableWidgetItem(text);
    if (betrag)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(zeile, spalte, item);
}

QPushButton *knopf(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    return b;
}

} // namespace

// m_heute is taken once here. Every later reading, and the default period, use this date.
TUebersicht_Frame::TUebersicht_Frame(QWidget *parent) : QFrame(parent), m_heute(QDate::currentDate())
{
    setObjectName(QStringLiteral("Uebersicht_Frame"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inhalt = new QWidget(scroll);
    scroll->setWidget(inhalt);
    auto *aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(scroll);
    auto *l = new QVBoxLayout(inhalt);
    l->setContentsMargins(16, 10, 16, 10);
    // The builders set the member widget pointers that the code below and zeigen() use, so they
    // must run first.
    l->addWidget(buildMonate(inhalt));
    l->addLayout(buildOffenUndKunden(inhalt));
    l->addWidget(buildMwst(inhalt));

    status_LB = fkNamed<QLabel>(inhalt, QStringLiteral("status_LB"));
    status_LB->setWordWrap(true);
    l->addWidget(status_LB);

    // The last finished quarter: what is declared next.
    const QDate vorher = m_heute.addMonths(-3);
    // For example, on 15 Feb 2026 vorher is 15 Nov 2025, so the year is 2025 and the index is (11
    // - 1) / 3 = 3, which is "4. Quartal".
    jahr_SB->setValue(vorher.year());
    zeitraum_CB->setCurrentIndex((vorher.month() - 1) / 3);
    // Called by hand because the change signals are connected only below. Setting year and index
    // here did not trigger it.
    zeitraumGewaehlt();

    // false asks for the open orders and true for only the overdue ones.
    connect(offen_BT, &QPushButton::clicked, this, [this]() { Q_EMIT auftraegeZeigen(false); });
    connect(ueberfaellig_BT, &QPushButton::clicked, this, [this]() { Q_EMIT auftraegeZeigen(true); });
    connect(zeitraum_CB, &QComboBox::currentIndexChanged, this, [this]() { zeitraumGewaehlt(); });
    connect(jahr_SB, &QSpinBox::valueChanged, this, [this]() { zeitraumGewaehlt(); });
    connect(berechnen_BT, &QPushButton::clicked, this, [this]() { berechnen(); });
    // Each file is proposed under the name of its period, so that two periods do not
    // overwrite each other.
    speichernAnbieten(pdf_BT, QStringLiteral("MWST-Abrechnung als PDF speichern"), QStringLiteral("mwst-abrechnung-%1.pdf"),
                      QStringLiteral("PDF (*.pdf)"), &TUebersicht_Frame::pdfSpeichern);
    speichernAnbieten(csv_BT, QStringLiteral("MWST-Abrechnung als CSV speichern"), QStringLiteral("mwst-abrechnung-%1.csv"),
                      QStringLiteral("CSV (*.csv)"), &TUebersicht_Frame::csvSpeichern);
    speichernAnbieten(liste_BT, QStringLiteral("Rechnungsliste als CSV speichern"), QStringLiteral("rechnungsliste-%1.csv"),
                      QStringLiteral("CSV (*.csv)"), &TUebersicht_Frame::rechnungslisteSpeichern);
}

// The chart of the last twelve months and the same figures as a table.
QGroupBox *TUebersicht_Frame::buildMonate(QWidget *inhalt)
{
    auto *monate = new QGroupBox(QStringLiteral("Rechnungen und Eingänge der letzten 12 Monate"), inhalt);
    auto *ml = new QHBoxLayout(monate);
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // The view is given the empty chart; zeigen() adds the series and axes on every refresh.
    chart_CV = new QChartView(chart, monate);
    chart_CV->setObjectName(QStringLiteral("chart_CV"));
    chart_CV->setRenderHint(QPainter::Antialiasing);
    chart_CV->setMinimumHeight(260);
    chart_CV->setAccessibleName(QStringLiteral("Balkendiagramm Rechnungen und Eingänge pro Monat"));
    // The chart is a picture; the table beside it holds the same figures for keyboard and
    // screen reader.
    chart_CV->setFocusPolicy(Qt::NoFocus);
    monate_TBL = tabelle(monate, QStringLiteral("monate_TBL"), QStringLiteral("Rechnungen und Eingänge pro Monat"),
                         {QStringLiteral("Monat"), QStringLiteral("Rechnungen CHF"), QStringLiteral("Eingänge CHF")});
    ml->addWidget(chart_CV, 2);
    ml->addWidget(monate_TBL, 1);
    return monate;
}

// The open and overdue invoices beside the best customers.
QHBoxLayout *TUebersicht_Frame::buildOffenUndKunden(QWidget *inhalt)
{
    auto *mitte = new QHBoxLayout;
    auto *offen = new QGroupBox(QStringLiteral("Offene Rechnungen"), inhalt);
    auto *ol = new QVBoxLayout(offen);
    offen_BT = knopf(offen, QStringLiteral("offen_BT"), QStringLiteral("Offen"));
    ueberfaellig_BT = knopf(offen, QStringLiteral("ueberfaellig_BT"), QStringLiteral("Überfällig"));
    tage_LB = fkNamed<QLabel>(offen, QStringLiteral("tage_LB"));
    tage_LB->setWordWrap(true);
    ol->addWidget(offen_BT);
    ol->addWidget(ueberfaellig_BT);
    ol->addWidget(tage_LB);
    ol->addStretch(1);
    auto *kunden = new QGroupBox(QStringLiteral("Die fünf besten Kunden (12 Monate)"), inhalt);
    auto *kl = new QVBoxLayout(kunden);
    kunden_TBL = tabelle(kunden, QStringLiteral("kunden_TBL"), QStringLiteral("Die fünf besten Kunden"),
                         {QStringLiteral("Kunde"), QStringLiteral("Rechnungen"), QStringLiteral("Umsatz CHF")});
    kunden_TBL->setMinimumHeight(170);
    kl->addWidget(kunden_TBL);
    mitte->addWidget(offen, 1);
    mitte->addWidget(kunden, 2);
    return mitte;
}

// The period and method of the VAT statement, the statement and its exports.
QGroupBox *TUebersicht_Frame::buildMwst(QWidget *inhalt)
{
    auto *mwst = new QGroupBox(QStringLiteral("MWST-Abrechnung und Rechnungsliste"), inhalt);
    auto *g = new QGridLayout(mwst);
    zeitraum_CB = fkNamed<QComboBox>(mwst, QStringLiteral("zeitraum_CB"));
    zeitraum_CB->setAccessibleName(QStringLiteral("Zeitraum"));
    // The order of these entries is the meaning periode() and zeitraumGewaehlt read: 0–3 are
    // quarters, 4–5 half years, 6 the year, 7 a custom range.
    zeitraum_CB->addItems({QStringLiteral("1. Quartal"), QStringLiteral("2. Quartal"), QStringLiteral("3. Quartal"),
                           QStringLiteral("4. Quartal"), QStringLiteral("1. Halbjahr"), QStringLiteral("2. Halbjahr"),
                           QStringLiteral("Jahr"), QStringLiteral("Von – bis")});
    jahr_SB = fkNamed<QSpinBox>(mwst, QStringLiteral("jahr_SB"));
    jahr_SB->setAccessibleName(QStringLiteral("Jahr"));
    // QSpinBox clamps values outside 2000–2100, including the year the constructor sets.
    jahr_SB->setRange(2000, 2100);
    von_DE = fkNamed<QDateEdit>(mwst, QStringLiteral("von_DE"));
    von_DE->setAccessibleName(QStringLiteral("Von"));
    bis_DE = fkNamed<QDateEdit>(mwst, QStringLiteral("bis_DE"));
    bis_DE->setAccessibleName(QStringLiteral("Bis"));
    for (QDateEdit *e : {von_DE, bis_DE}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
    }
    methode_CB = fkNamed<QComboBox>(mwst, QStringLiteral("methode_CB"));
    methode_CB->setAccessibleName(QStringLiteral("Methode"));
    // berechnen maps index 1 to Vereinnahmt and any other index to Vereinbart, so this order must
    // be kept.
    methode_CB->addItems({methodeText(MwstMethode::Vereinbart), methodeText(MwstMethode::Vereinnahmt)});
    berechnen_BT = knopf(mwst, QStringLiteral("berechnen_BT"), QStringLiteral("Berechnen"));
    pdf_BT = knopf(mwst, QStringLiteral("pdf_BT"), QStringLiteral("Drucken (PDF)"));
    csv_BT = knopf(mwst, QStringLiteral("csv_BT"), QStringLiteral("CSV exportieren"));
    liste_BT = knopf(mwst, QStringLiteral("liste_BT"), QStringLiteral("Rechnungsliste (CSV)"));
    abrechnung_TE = fkNamed<QPlainTextEdit>(mwst, QStringLiteral("abrechnung_TE"));
    abrechnung_TE->setAccessibleName(QStringLiteral("MWST-Abrechnung"));
    abrechnung_TE->setReadOnly(true);
    abrechnung_TE->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    abrechnung_TE->setMinimumHeight(230);
    auto *zeitraumLB = new QLabel(QStringLiteral("Zeitraum"), mwst);
    zeitraumLB->setBuddy(zeitraum_CB);
    auto *methodeLB = new QLabel(QStringLiteral("Methode"), mwst);
    methodeLB->setBuddy(methode_CB);
    g->addWidget(zeitraumLB, 0, 0);
    g->addWidget(zeitraum_CB, 0, 1);
    g->addWidget(jahr_SB, 0, 2);
    g->addWidget(von_DE, 0, 3);
    g->addWidget(bis_DE, 0, 4);
    g->addWidget(methodeLB, 1, 0);
    g->addWidget(methode_CB, 1, 1, 1, 2);
    g->addWidget(berechnen_BT, 1, 3);
    g->addWidget(abrechnung_TE, 2, 0, 1, 5);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(pdf_BT);
    knoepfe->addWidget(csv_BT);
    knoepfe->addWidget(liste_BT);
    knoepfe->addStretch(1);
    g->addLayout(knoepfe, 3, 0, 1, 5);
    return mwst;
}

void TUebersicht_Frame::speichernAnbieten(QPushButton *knopf, const QString &titel, const QString &namensMuster,
                                          const QString &filter, bool (TUebersicht_Frame::*speichern)(const QString &))
{
    // The name is built at click time from the date fields, so it follows the period shown at that
    // moment.
    connect(knopf, &QPushButton::clicked, this, [=]() {
        const QString d = dateiWaehlen(titel, namensMuster.arg(dateiZeitraum(von_DE, bis_DE)), filter);
        // An empty name means the save dialog was cancelled.
        if (!d.isEmpty())
            (this->*speichern)(d);
    });
}

void TUebersicht_Frame::run(Tlokal_settings *ls)
{
    // A null argument keeps the earlier settings. The refresh still runs, and verbindung() reports
    // a missing connection.
    if (ls)
        m_ls = ls;
    aktualisieren();
}

DbConnection *TUebersicht_Frame::verbindung() const
{
    // Every link, from the settings to the query and its connection, must exist; otherwise the
    // caller gets an AppError instead of a null pointer.
    if (!m_ls || !m_ls->any_QY || !m_ls->any_QY->connection())
        throw AppError(QStringLiteral("Keine Datenbankverbindung"));
    return m_ls->any_QY->connection();
}

void TUebersicht_Frame::meldung(const QString &text, bool fehler)
{
    status_LB->setText(text);
    status_LB->setStyleSheet(fehler ? QStringLiteral("color: #b3261e;") : QString());
    status_LB->setAccessibleName(text);
}

void TUebersicht_Frame::aktualisieren()
{
    // Hundreds of thousands of invoices take seconds: the user sees that work is going on.
    meldung(QStringLiteral("Die Übersicht wird gelesen …"), false);
    // repaint() draws at once, because the event loop does not run again until the long reading
    // below ends.
    status_LB->repaint();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every exit from this method, including the catch.
    const auto fertig = qScopeGuard([]() { QGuiApplication::restoreOverrideCursor(); });
    try {
        // m_zahlen is replaced only on success; after an error the previous figures stay on
        // screen.
        m_zahlen = uebersichtBerechnen(*verbindung(), m_ls->user, m_heute);
        zeigen();
        meldung(QString(), false);
    } catch (const AppError &e) {
        meldung(QStringLiteral("Die Übersicht kann nicht gelesen werden: ") + e.message(), true);
    }
}

void TUebersicht_Frame::zeigen()
{
    const Uebersicht &u = m_zahlen;
    // New bar sets each time: the chart owns them once the series is added, and removeAllSeries
    // deletes the old series.
    auto *rechnungen = new QBarSet(QStringLiteral("Rechnungen"));
    auto *eingaenge = new QBarSet(QStringLiteral("Eingänge"));
    rechnungen->setColor(QColor(0x2f, 0x6f, 0xb3));
    eingaenge->setColor(QColor(0x2e, 0x9e, 0x5b));
    QStringList kategorien;
    qint64 hoechster = 0;
    monate_TBL->setRowCount(int(u.monate.size()));
    QStringList beschreibung;
    for (int i = 0; i < u.monate.size(); ++i) {
        const MonatsZahlen &m = u.monate[i];
        // Only the chart's bar heights are floating point; every figure shown is exact.
        *rechnungen << double(m.rechnungenRappen) / 100.0;
        *eingaenge << double(m.eingaengeRappen) / 100.0;
        // The largest amount of either kind, in Rappen, sets the height of the y axis below.
        hoechster = qMax(hoechster, qMax(m.rechnungenRappen, m.eingaengeRappen));
        // "05/25": month names do not fit under twelve pairs of bars; the table names them.
        kategorien << m.monat.toString(QStringLiteral("MM/yy"));
        zelle(monate_TBL, i, 0, monatText(m.monat), false);
        zelle(monate_TBL, i, 1, Money(m.rechnungenRappen).display(0), true);
        zelle(monate_TBL, i, 2, Money(m.eingaengeRappen).display(0), true);
        beschreibung << QStringLiteral("%1: Rechnungen %2, Eingänge %3")
                            .arg(monatText(m.monat), chf(m.rechnungenRappen), chf(m.eingaengeRappen));
    }
    // The figures must be readable without scrolling sideways; the chart gives way.
    monate_TBL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    monate_TBL->resizeColumnsToContents();
    // The minimum width is the sum of the columns, both frame edges and room for a vertical scroll
    // bar, so no column is cut off.
    monate_TBL->setMinimumWidth(monate_TBL->horizontalHeader()->length() + 2 * monate_TBL->frameWidth() +
                                monate_TBL->verticalScrollBar()->sizeHint().width());
    QChart *chart = chart_CV->chart();
    // Old series and axes are removed first; otherwise every refresh would add another set of bars
    // and axes.
    chart->removeAllSeries();
    for (QAbstractAxis *a : chart->axes())
        chart->removeAxis(a);
    auto *serie = new QBarSeries;
    serie->append(rechnungen);
    serie->append(eingaenge);
    chart->addSeries(serie);
    auto *x = new QBarCategoryAxis;
    x->append(kategorien);
    QFont klein = x->labelsFont();
    klein.setPointSizeF(7);
    x->setLabelsFont(klein);
    chart->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto *y = new QValueAxis;
    // The top is 10% above the largest amount in CHF, and at least 1. For example, 250000 Rappen
    // gives 2500 CHF and an axis up to 2750. With all zeros the range is 0 to 1.
    y->setRange(0, qMax(1.0, double(hoechster) / 100.0 * 1.1));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("CHF"));
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
    // The description repeats each month's figures for screen readers.
    chart_CV->setAccessibleDescription(beschreibung.join(QStringLiteral("; ")));

    const QString einRechnung = QStringLiteral("Rechnung"), mehrRechnungen = QStringLiteral("Rechnungen");
    const QString offen = QStringLiteral("Offen: %1, %2")
                              .arg(anzahlText(u.offen.anzahl, einRechnung, mehrRechnungen))
                              .arg(chf(u.offen.offenRappen));
    const QString ueber = QStringLiteral("Überfällig: %1, %2")
                              .arg(anzahlText(u.offen.ueberfaelligAnzahl, einRechnung, mehrRechnungen))
                              .arg(chf(u.offen.ueberfaelligRappen));
    offen_BT->setText(offen);
    offen_BT->setAccessibleName(offen + QStringLiteral(" – zu den Aufträgen"));
    ueberfaellig_BT->setText(ueber);
    ueberfaellig_BT->setAccessibleName(ueber + QStringLiteral(" – zu den Aufträgen"));
    tage_LB->setText(u.zahlungsdauerText());
    tage_LB->setAccessibleName(tage_LB->text());

    kunden_TBL->setRowCount(int(u.besteKunden.size()));
    for (int i = 0; i < u.besteKunden.size(); ++i) {
        const KundenUmsatz &k = u.besteKunden[i];
        zelle(kunden_TBL, i, 0, k.kunde, false);
        zelle(kunden_TBL, i, 1, QString::number(k.rechnungen), true);
        zelle(kunden_TBL, i, 2, Money(k.rappen).display(0), true);
    }
}

void TUebersicht_Frame::zeitraumGewaehlt()
{
    const int i = zeitraum_CB->currentIndex();
    // Only the custom range lets the user edit the dates; every preset fills them from periode()
    // and locks them.
    const bool eigene = i == 7;
    jahr_SB->setEnabled(!eigene);
    von_DE->setEnabled(eigene);
    bis_DE->setEnabled(eigene);
    if (eigene)
        return;
    const MwstPeriode p = periode();
    von_DE->setDate(p.von);
    bis_DE->setDate(p.bis);
}

MwstPeriode TUebersicht_Frame::periode() const
{
    const int i = zeitraum_CB->currentIndex();
    const int jahr = jahr_SB->value();
    // For example, index 2 gives quartal(jahr, 3) and index 5 gives semester(jahr, 2).
    if (i >= 0 && i < 4)
        return MwstPeriode::quartal(jahr, i + 1);
    if (i == 4 || i == 5)
        return MwstPeriode::semester(jahr, i - 3);
    if (i == 6)
        return MwstPeriode::jahr(jahr);
    // A custom range uses the two dates as entered.
    return {von_DE->date(), bis_DE->date()};
}

void TUebersicht_Frame::berechnen()
{
    try {
        m_abrechnung = mwstAbrechnungBerechnen(*verbindung(), m_ls->user, periode(),
                                               methode_CB->currentIndex() == 1 ? MwstMethode::Vereinnahmt
                                                                               : MwstMethode::Vereinbart);
        // Save methods check this flag to know that m_abrechnung belongs to the controls as they
        // stand.
        m_berechnet = true;
        abrechnung_TE->setPlainText(mwstAbrechnungText(m_abrechnung).join(QLatin1Char('\n')));
        meldung(QString(), false);
    } catch (const AppError &e) {
        m_berechnet = false;
        abrechnung_TE->clear();
        meldung(QStringLiteral("Die MWST-Abrechnung kann nicht berechnet werden: ") + e.message(), true);
    }
}

QString TUebersicht_Frame::dateiWaehlen(const QString &titel, const QString &name, const QString &filter)
{
    // Proposed in the home folder under the name built from the period.
    return QFileDialog::getSaveFileName(this, titel, QDir::home().filePath(name), filter);
}

bool TUebersicht_Frame::abrechnungSpeichern(const QString &datei, bool pdf)
{
    // What is saved is always the statement of the controls as they stand now.
    berechnen();
    // berechnen() has already shown the error and cleared the text, so the save only reports
    // failure.
    if (!m_berechnet)
        return false;
    const QString art = pdf ? QStringLiteral("PDF") : QStringLiteral("CSV");
    try {
        // The same writer stores both the PDF and the CSV content.
        csvDatei::schreiben(datei, pdf ? mwstAbrechnungPdf(m_abrechnung) : mwstAbrechnungCsv(m_abrechnung));
        meldung(QStringLiteral("MWST-Abrechnung als %1 gespeichert: %2").arg(art, QDir::toNativeSeparators(datei)),
                false);
        return true;
    } catch (const AppError &e) {
        meldung(QStringLiteral("Die MWST-Abrechnung wurde nicht als %1 gespeichert: %2").arg(art, e.message()), true);
        return false;
    }
}

bool TUebersicht_Frame::rechnungslisteSpeichern(const QString &datei)
{
    try {
        // The invoice list uses only the period, not the method, and reads straight from the
        // database without berechnen().
        const MwstPeriode p = periode();
        const QList<RechnungsListenZeile> zeilen = rechnungslisteBerechnen(*verbindung(), m_ls->user, p.von, p.bis);
        csvDatei::schreiben(datei, rechnungslisteCsv(zeilen));
        meldung(QStringLiteral("Rechnungsliste mit %1 Rechnungen gespeichert: %2")
                    .arg(zeilen.size())
                    .arg(QDir::toNativeSeparators(datei)),
                false);
        return true;
    } catch (const AppError &e) {
        meldung(QStringLiteral("Die Rechnungsliste wurde nicht gespeichert: ") + e.message(), true);
        return false;
    }
}
