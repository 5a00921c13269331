/*
 * Tests the payments screen, which reads a bank credit file, matches each credit by its reference
 * to an invoice and books it as paid only after the user confirms. The fixture creates three
 * invoices and makes every confirmation answer yes while recording what was asked. TearDown
 * removes the automatic answer again. One test books two of the three invoices. The other checks
 * that a file which is not XML replaces the earlier table and leaves nothing to book.
 */
#include "tests/payments/zahlungenWelt.h"

#include "gui/payments/zahlungenFrame.h"
#include "gui/ui/confirmDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class ZahlungenScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every dialog is answered yes and the record of questions starts empty, so asked() later
        // holds only this test's questions.
        ConfirmDialog::setAutoAnswer(true);
        ConfirmDialog::clearAsked();
        welt.mitQrIban(true);
        eins = welt.rechnung(QStringLiteral("Badumbau"), "1505.00");
        zwei = welt.rechnung(QStringLiteral("Boiler"), "220.00");
        drei = welt.rechnung(QStringLiteral("Dachrinne"), "90.00");
        // The frame is initialised and then run on the same session of the test database.
        frame.frame_Init(welt.db.ls.get());
        frame.run(welt.db.ls.get());
    }
    void TearDown() override { ConfirmDialog::setAutoAnswer(std::nullopt); }

    // Reads the text of one cell and assumes the cell has an item.
    QString zelle(int zeile, int spalte) const { return frame.zahlungen_TBL->item(zeile, spalte)->text(); }

    ZahlungenWelt welt{TestDb::Dialect::SQLite};
    TZahlungen_Frame frame;
    qint64 eins = 0, zwei = 0, drei = 0;
};

TEST_F(ZahlungenScreen, UserPaysTwoOfThreeInvoicesAndExactlyThoseTwoArePaid)
{
    frame.einlesen(welt.datei(QStringLiteral("camt054.xml"),
                              gutschriften({{welt.referenz(eins), QStringLiteral("1505.00")},
                                            {welt.referenz(drei), QStringLiteral("90.00")}})));
    // Only the two credits in the file become rows; the Boiler invoice has no credit and is left
    // out.
    ASSERT_EQ(frame.zahlungen_TBL->rowCount(), 2);
    EXPECT_EQ(zelle(0, 0), QStringLiteral("01.04.2026"));
    // The amount is shown with an apostrophe as thousands separator and the currency after it:
    // 1505.00 becomes 1'505.00 CHF.
    EXPECT_EQ(zelle(0, 1), QStringLiteral("1'505.00 CHF"));
    EXPECT_EQ(zelle(0, 3), QStringLiteral("Kunde ") + welt.referenz(eins));
    EXPECT_EQ(zelle(0, 4), QString::number(eins) + QStringLiteral(" Badumbau"));
    EXPECT_EQ(zelle(1, 5), QStringLiteral("bezahlt"));
    EXPECT_FALSE(welt.bezahlt(eins)) << "nothing is marked before the user confirms";
    ASSERT_TRUE(frame.verbuchen_BT->isEnabled());

    frame.verbuchen_BT->click();
    // The single question names how many invoices will be marked, so it must match the number of
    // matched rows.
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{QStringLiteral("Bestätigen|Wollen Sie 2 Rechnungen als bezahlt markieren?")});
    EXPECT_TRUE(welt.bezahlt(eins));
    EXPECT_FALSE(welt.bezahlt(zwei));
    EXPECT_TRUE(welt.bezahlt(drei));
    EXPECT_EQ(frame.status_LB->text(), QStringLiteral("2 Rechnungen als bezahlt markiert."));
    EXPECT_FALSE(frame.verbuchen_BT->isEnabled()) << "the same payments are not booked twice";
}

TEST_F(ZahlungenScreen, BrokenFileShowsItsMessageAndOffersNothingToBook)
{
    frame.einlesen(welt.datei(QStringLiteral("camt054.xml"),
                              gutschriften({{welt.referenz(eins), QStringLiteral("1505.00")}})));
    ASSERT_TRUE(frame.verbuchen_BT->isEnabled());

    // The second file is not XML. It replaces the first, so the earlier rows go and nothing stays
    // bookable.
    frame.einlesen(welt.datei(QStringLiteral("kaputt.xml"), QByteArray("kein XML")));
    EXPECT_EQ(frame.zahlungen_TBL->rowCount(), 0) << "the table of the earlier file is gone";
    EXPECT_FALSE(frame.verbuchen_BT->isEnabled());
    EXPECT_TRUE(frame.status_LB->text().contains(QStringLiteral("keine XML-Datei")));
    EXPECT_FALSE(welt.bezahlt(eins));
}

} // namespace
