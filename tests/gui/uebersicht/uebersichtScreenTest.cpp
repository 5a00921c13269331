/*
 * Tests the overview screen on SQLite and MySQL, skipping MySQL when no test server runs. The
 * screen has a twelve-month chart mirrored by a table, a best-customers table, open and overdue
 * buttons that emit auftraegeZeigen, and a VAT statement for a chosen period with PDF and CSV
 * exports. Today is fixed before frame_Init and run, so the months and periods do not depend on
 * the clock. Expected amounts come from the screen's own zahlen() or from mwstAbrechnungBerechnen
 * on the same connection, so the tests check the display rather than the arithmetic.
 */
#include "auswertung/mwstAbrechnung.h"
#include "core/money.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "tests/auswertung/auswertungWelt.h"
#include "gui/uebersicht/uebersichtFrame.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>

namespace {

class UebersichtScreen : public testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override
    {
        // Without a running test server the MySQL case is skipped instead of failing.
        if (GetParam() == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "MariaDB test server not started";
        w = std::make_unique<AuswertungsWelt>(GetParam());
        s = std::make_unique<TUebersicht_Frame>();
        s->resize(956, 1150);
        // Today is set before frame_Init and run so that the month rows are fixed. With 15 April
        // 2026, row 0 is May 2025 and row 11 is April 2026, so row 9 is Feb 2026.
        s->setHeute(QDate(2026, 4, 15));
        s->frame_Init(w->db.ls.get());
        s->run(w->db.ls.get());
    }
    std::unique_ptr<AuswertungsWelt> w;
    std::unique_ptr<TUebersicht_Frame> s;
};

TEST_P(UebersichtScreen, EveryBarIsAlsoARowOfTheTable)
{
    const Uebersicht &u = s->zahlen();
    ASSERT_EQ(s->monate_TBL->rowCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // Each table row must show the same month of the model at the same index, with both
        // amounts formatted by Money::display(0).
        EXPECT_EQ(s->monate_TBL->item(i, 1)->text(), Money(u.monate[i].rechnungenRappen).display(0));
        EXPECT_EQ(s->monate_TBL->item(i, 2)->text(), Money(u.monate[i].eingaengeRappen).display(0));
    }
    EXPECT_EQ(s->monate_TBL->item(9, 0)->text(), QStringLiteral("Feb 2026"));
    // The chart gives the same monthly figures as text through its accessible description.
    EXPECT_TRUE(s->chart_CV->accessibleDescription().contains(
        QStringLiteral("Feb 2026: Rechnungen CHF %1").arg(Money(u.monate[9].rechnungenRappen).display(0))));
    EXPECT_EQ(s->chart_CV->chart()->series().size(), 1);
    EXPECT_EQ(s->kunden_TBL->rowCount(), 5);
    EXPECT_EQ(s->kunden_TBL->item(0, 0)->text(), u.besteKunden[0].kunde);
    EXPECT_TRUE(s->offen_BT->text().startsWith(QStringLiteral("Offen: %1 Rechnungen").arg(u.offen.anzahl)));
    EXPECT_TRUE(s->tage_LB->text().contains(QStringLiteral("Tage")));

    // The spy keeps the boolean argument of each emission: the overdue button sends true, the open
    // button false.
    QSignalSpy spy(s.get(), &TUebersicht_Frame::auftraegeZeigen);
    s->ueberfaellig_BT->click();
    s->offen_BT->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool()); // overdue only
    EXPECT_FALSE(spy.at(1).at(0).toBool());

    // Only when the environment variable names a file, and only on SQLite, is output written. The
    // screen image is saved at that path, and the PDF of the statement for period entry 0 of 2026
    // is saved beside it with .pdf appended.
    if (qEnvironmentVariableIsSet("FK_UEBERSICHT_BILD") && GetParam() == TestDb::Dialect::SQLite) {
        s->zeitraum_CB->setCurrentIndex(0);
        s->jahr_SB->setValue(2026);
        s->berechnen_BT->click();
        s->grab().save(qEnvironmentVariable("FK_UEBERSICHT_BILD"));
        QFile pdf(qEnvironmentVariable("FK_UEBERSICHT_BILD") + QStringLiteral(".pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(mwstAbrechnungPdf(s->abrechnung()));
    }
}

TEST_P(UebersichtScreen, StatementOfTheChosenPeriodWithItsFiles)
{
    // Year 2026 with period entry 0 gives the first quarter, 1 January to 31 March.
    s->jahr_SB->setValue(2026);
    s->zeitraum_CB->setCurrentIndex(0);
    EXPECT_EQ(s->von_DE->date(), QDate(2026, 1, 1));
    EXPECT_EQ(s->bis_DE->date(), QDate(2026, 3, 31));
    // Method entry 1 is compared with MwstMethode::Vereinnahmt. The shown text and the tax must
    // equal a direct calculation for the same quarter and user.
    s->methode_CB->setCurrentIndex(1);
    s->berechnen_BT->click();
    const MwstAbrechnung a = mwstAbrechnungBerechnen(*w->db.ls->any_QY->connection(), w->db.ls->user,
                                                     MwstPeriode::quartal(2026, 1), MwstMethode::Vereinnahmt);
    EXPECT_EQ(s->abrechnung_TE->toPlainText(), mwstAbrechnungText(a).join(QLatin1Char('\n')));
    EXPECT_EQ(s->abrechnung().steuer, a.steuer);

    // All three files are written into the test database's directory.
    const QString pdf = QDir(w->db.dir()).filePath(QStringLiteral("a.pdf"));
    const QString csv = QDir(w->db.dir()).filePath(QStringLiteral("a.csv"));
    const QString liste = QDir(w->db.dir()).filePath(QStringLiteral("liste.csv"));
    ASSERT_TRUE(s->pdfSpeichern(pdf));
    ASSERT_TRUE(s->csvSpeichern(csv));
    ASSERT_TRUE(s->rechnungslisteSpeichern(liste));
    QFile p(pdf), c(csv), l(liste);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly) && l.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.readAll().startsWith("%PDF"));
    // Both CSV files must begin with the same fixed leading bytes, followed by their header
    // column.
    EXPECT_TRUE(c.readAll().startsWith("\xEF\xBB\xBF" "Ziffer;"));
    EXPECT_TRUE(l.readAll().startsWith("\xEF\xBB\xBF" "Rechnungsnummer;"));
    // The status reports how many invoices went into the list, six with this fixture's data.
    EXPECT_TRUE(s->status_LB->text().startsWith(QStringLiteral("Rechnungsliste mit 6 Rechnungen gespeichert")));

    // A file that cannot be written is said so, nothing reported as saved.
    EXPECT_FALSE(s->rechnungslisteSpeichern(QDir(w->db.dir()).filePath(QStringLiteral("fehlt/liste.csv"))));
    // The subdirectory does not exist, so saving fails and the status starts with the not-saved
    // message instead of a success line.
    EXPECT_TRUE(s->status_LB->text().startsWith(QStringLiteral("Die Rechnungsliste wurde nicht gespeichert: ")));

    // Own dates, the wrong way round: a German message instead of figures.
    s->zeitraum_CB->setCurrentIndex(7);
    // Entry 7 takes the dates from the two edits. With the start after the end there is no
    // statement text, only a message that names the period.
    s->von_DE->setDate(QDate(2026, 3, 31));
    s->bis_DE->setDate(QDate(2026, 1, 1));
    s->berechnen_BT->click();
    EXPECT_TRUE(s->abrechnung_TE->toPlainText().isEmpty());
    EXPECT_TRUE(s->status_LB->text().contains(QStringLiteral("Zeitraum"))) << s->status_LB->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, UebersichtScreen, testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const testing::TestParamInfo<TestDb::Dialect> &info) {
                             return std::string(dialectName(info.param));
                         });

} // namespace
