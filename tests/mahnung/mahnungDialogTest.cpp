#include "tests/mahnung/mahnWelt.h"

#include "gui/orders/faelligeMahnungenDialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The list shows what each reminder would ask; only the checked ones are created; printing
// writes the PDFs and takes them off the list of those waiting.
TEST(FaelligeMahnungenDialog, CreatesTheCheckedOnesAndPrintsThem)
{
    MahnWelt w(TestDb::Dialect::SQLite);
    w.faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    const qint64 boiler = w.faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    w.kundenEmail(boiler, QString());
    FaelligeMahnungenDialog d(*w.db.ls, nullptr, MahnWelt::ersteStufe());
    ASSERT_EQ(d.faellig_TBL->rowCount(), 2);
    EXPECT_EQ(d.faellig_TBL->item(0, 0)->text(), QStringLiteral("Badumbau"));
    EXPECT_EQ(d.faellig_TBL->item(0, 2)->text(), QStringLiteral("Zahlungserinnerung"));
    EXPECT_EQ(d.faellig_TBL->item(0, 6)->text(), QStringLiteral("1'505.00"));
    EXPECT_FALSE(d.senden_BT->isEnabled());

    d.faellig_TBL->item(0, 0)->setCheckState(Qt::Unchecked);
    d.erstellen_BT->click();
    EXPECT_EQ(d.status_LB->text(), QStringLiteral("1 Mahnung erstellt."));
    ASSERT_EQ(d.faellig_TBL->rowCount(), 1);
    ASSERT_EQ(d.offen_TBL->rowCount(), 1);
    EXPECT_EQ(d.offen_TBL->item(0, 0)->text(), QStringLiteral("Boiler"));
    EXPECT_EQ(d.offen_TBL->item(0, 5)->text(), QStringLiteral("keine – bitte drucken"));

    QTemporaryDir dir;
    const QStringList dateien = d.drucken(dir.path());
    ASSERT_EQ(dateien.size(), 1);
    QFile f(dateien.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_EQ(d.offen_TBL->rowCount(), 0);
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT COUNT(*) FROM mahnungen WHERE gedruckt = 1 AND auftragID = ")
                       + QString::number(boiler)),
              1);
}

// Nothing due and nothing waiting: the dialog says so instead of showing two empty tables.
TEST(FaelligeMahnungenDialog, NothingDueSaysSo)
{
    MahnWelt w(TestDb::Dialect::SQLite);
    FaelligeMahnungenDialog d(*w.db.ls, nullptr, MahnWelt::ersteStufe());
    EXPECT_EQ(d.faellig_TBL->rowCount(), 0);
    EXPECT_EQ(d.status_LB->text(), QStringLiteral("Keine Mahnung ist fällig, und keine wartet auf den Versand."));
    EXPECT_FALSE(d.erstellen_BT->isEnabled());
}

// A directory that cannot take the file: nothing is marked printed, and the user reads why.
TEST(FaelligeMahnungenDialog, UnwritableDirectoryMarksNothing)
{
    MahnWelt w(TestDb::Dialect::SQLite);
    w.faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    FaelligeMahnungenDialog d(*w.db.ls, nullptr, MahnWelt::ersteStufe());
    d.erstellen_BT->click();
    EXPECT_TRUE(d.drucken(w.db.dir() + QStringLiteral("/fehlt/nicht/da")).isEmpty());
    EXPECT_TRUE(d.status_LB->text().contains(QStringLiteral("kann nicht geschrieben werden"))) << d.status_LB->text().toStdString();
    EXPECT_EQ(d.offen_TBL->rowCount(), 1);
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT COUNT(*) FROM mahnungen WHERE gedruckt = 1")), 0);
}

} // namespace
