/*
 * Tests AuftragStatus, which maps an order's flags to what its screen shows and maps button tags
 * back to actions. One parameterised table walks the lifecycle from offer through open, done,
 * invoiced, paid and closed. For each row it checks the status number and text, the state button's
 * caption, the buttons, the invoice tab, the mail panel and the history rows. A second test over
 * the same table checks that the visible state button's tag leads to the action its caption
 * promises. Separate tests cover the new-order view, the fixed button tags and the confirmation
 * texts.
 */
#include "orders/auftragStatus.h"

#include <gtest/gtest.h>

namespace {

// One lifecycle case: the input flags and every output the view must have for them.
struct StatusCase
{
    const char *name;
    AuftragFlags flags;
    int status;
    const char *statusText;
    const char *caption; // "" = state button hidden
    bool deleteVisible, updateVisible, rechnungenTab, emailPanel;
    bool erledigtRow, rechnungRow, bezahltRow, abgeschlossenRow, eMailRow;
};

// Lets gtest print a failing case by its name instead of a byte dump.
void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.name; }

// The bools follow the lifecycle in order: done, invoice made, sent, paid, closed. mail defaults
// to an address, so only a case that passes "" tests a customer without one.
AuftragFlags flags(bool offerte, int items, bool erl, bool erst, bool versch, bool bez, bool abg,
                   const char *mail = "kunde@example.ch")
{
    AuftragFlags f;
    f.istOfferte = offerte;
    f.mengeItem = items;
    f.auftragErledigt = erl;
    f.rechnungErstellt = erst;
    f.rechnungVerschickt = versch;
    f.rechnungBezahlt = bez;
    f.auftragAbgeschlossen = abg;
    f.kundenEmail = QString::fromLatin1(mail);
    return f;
}

class StatusTable : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(StatusTable, StatusTextButtonsAndRows)
{
    const StatusCase &c = GetParam();
    const AuftragAnsicht a = AuftragStatus::ansicht(c.flags, QStringLiteral("Garten"));
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.statusText, QString::fromUtf8(c.statusText));
    EXPECT_EQ(a.abschliessenCaption, QString::fromUtf8(c.caption));
    // The button is visible exactly when the expected caption is non-empty; *c.caption != 0 tests
    // the first character.
    EXPECT_EQ(a.abschliessenVisible, *c.caption != 0);
    // The state button's tag is the status number itself, which aktion maps back to an action.
    EXPECT_EQ(a.abschliessenTag, c.status);
    EXPECT_EQ(a.deleteVisible, c.deleteVisible);
    EXPECT_EQ(a.updateVisible, c.updateVisible);
    // Step back and update are exclusive: step back shows when update is hidden, and the inputs
    // are editable only while update is visible.
    EXPECT_EQ(a.stepBackVisible, !c.updateVisible);
    EXPECT_EQ(a.inputsEnabled, c.updateVisible);
    EXPECT_EQ(a.rechnungenTabVisible, c.rechnungenTab);
    EXPECT_EQ(a.emailPanelVisible, c.emailPanel);
    EXPECT_EQ(a.erledigtRowVisible, c.erledigtRow);
    EXPECT_EQ(a.rechnungRowVisible, c.rechnungRow);
    EXPECT_EQ(a.bezahltRowVisible, c.bezahltRow);
    EXPECT_EQ(a.abgeschlossenRowVisible, c.abgeschlossenRow);
    EXPECT_EQ(a.eMailRowVisible, c.eMailRow);
    // Title is the order name, " / " and the status text, e.g. "Garten / Auftrag ist offen".
    EXPECT_EQ(a.title, QStringLiteral("Garten / ") + QString::fromUtf8(c.statusText));
    EXPECT_EQ(a.firstTabCaption, c.flags.istOfferte ? QStringLiteral("Offerte") : QStringLiteral("Auftrag"));
}

// The action each visible state button triggers must be the one its caption promises.
TEST_P(StatusTable, StateButtonTagMatchesItsAction)
{
    const StatusCase &c = GetParam();
    const AuftragAnsicht a = AuftragStatus::ansicht(c.flags, QStringLiteral("Garten"));
    // A hidden button has no action to check, as for status 7 and 12.
    if (!a.abschliessenVisible)
        return;
    const AuftragAktion act = AuftragStatus::aktion(a.abschliessenTag);
    // Status 3 is an offer, 8 open, 9 done, 10 invoiced and 11 paid; any other status with a
    // visible button fails.
    switch (a.status) {
    case 3:
        EXPECT_EQ(act, AuftragAktion::OfferteZuAuftrag);
        break;
    case 8:
        EXPECT_EQ(act, AuftragAktion::Erledigen);
        break;
    case 9:
        EXPECT_EQ(act, AuftragAktion::RechnungErstellen);
        break;
    case 10:
        EXPECT_EQ(act, AuftragAktion::Bezahlt);
        break;
    case 11:
        EXPECT_EQ(act, AuftragAktion::Abschliessen);
        break;
    default:
        ADD_FAILURE() << "state button visible for status " << a.status;
    }
}

// The rows fix precedences. An offer stays status 3 whatever else is set. No items gives 7 even
// when done and invoiced. Status 10 holds from invoice made until paid, whether sent or not. The
// mail panel needs a customer address, and the mail row shows only once the invoice is sent.
// Closed (12) hides the state button.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, StatusTable,
    ::testing::Values(
        //          name                 flags(offerte,items,erl,erst,versch,bez,abg)  st text                       caption                del    upd    tab    mail   erl    rech   bez    abg    eMail
        StatusCase{"OfferEmpty", flags(true, 0, false, false, false, false, false), 3, "In Auftrag umwandeln", "Offerte zu Auftrag", true, true, false, false, false, false, false, false, false},
        StatusCase{"OfferWithFlagsStaysOffer", flags(true, 2, true, true, true, true, true), 3, "In Auftrag umwandeln", "Offerte zu Auftrag", false, false, false, false, false, false, false, false, false},
        StatusCase{"NoItems", flags(false, 0, false, false, false, false, false), 7, "Keine Items gebucht", "", true, true, false, false, false, false, false, false, false},
        StatusCase{"NoItemsBeatsDone", flags(false, 0, true, true, false, false, false), 7, "Keine Items gebucht", "", true, false, false, false, false, false, false, false, false},
        StatusCase{"Open", flags(false, 3, false, false, false, false, false), 8, "Auftrag ist offen", "Auftrag abschliessen", false, true, false, false, false, false, false, false, false},
        StatusCase{"Done", flags(false, 3, true, false, false, false, false), 9, "Auftrag erledigt", "Rechnung erstellen", false, false, false, false, true, false, false, false, false},
        StatusCase{"Invoiced", flags(false, 3, true, true, false, false, false), 10, "Rechnung erstellt", "Kunde hat Bezahlt", false, false, true, true, true, true, false, false, false},
        StatusCase{"InvoicedSent", flags(false, 3, true, true, true, false, false), 10, "Rechnung erstellt", "Kunde hat Bezahlt", false, false, true, true, true, true, false, false, true},
        StatusCase{"InvoicedNoMail", flags(false, 3, true, true, true, false, false, ""), 10, "Rechnung erstellt", "Kunde hat Bezahlt", false, false, true, false, true, true, false, false, false},
        StatusCase{"Paid", flags(false, 3, true, true, false, true, false), 11, "Kunde hat bezahlt", "Auftrag abschliessen", false, false, true, true, true, true, true, false, false},
        StatusCase{"Closed", flags(false, 3, true, true, true, true, true), 12, "Rechnung abgeschlossen", "", false, false, true, true, true, true, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AuftragStatus, NewOrderView)
{
    // A new order has status 1; only the update button shows, and no invoice tab.
    const AuftragAnsicht a = AuftragStatus::neuAnsicht();
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(a.firstTabCaption, QStringLiteral("Neu"));
    EXPECT_EQ(a.title, QStringLiteral("Neuen Auftrag erstellen"));
    EXPECT_TRUE(a.updateVisible);
    EXPECT_FALSE(a.deleteVisible || a.stepBackVisible || a.abschliessenVisible || a.rechnungenTabVisible);
}

TEST(AuftragStatus, FixedButtonTagsAndUnknownTags)
{
    // Tags 4, 5 and 6 belong to fixed buttons. Every other tag checked falls back to a plain
    // update, whether it is a status without its own action (0, 1, 2, 7, 12) or unknown (99).
    EXPECT_EQ(AuftragStatus::aktion(4), AuftragAktion::RechnungAufheben);
    EXPECT_EQ(AuftragStatus::aktion(5), AuftragAktion::SchrittZurueck);
    EXPECT_EQ(AuftragStatus::aktion(6), AuftragAktion::EmailSenden);
    for (int tag : {0, 1, 2, 7, 12, 99})
        EXPECT_EQ(AuftragStatus::aktion(tag), AuftragAktion::NurAktualisieren) << tag;
}

TEST(AuftragStatus, ConfirmationTexts)
{
    // Each confirmation puts the order's name into a fixed German sentence.
    const Bestaetigung b = AuftragStatus::offerteBestaetigung(QStringLiteral("Garten"));
    EXPECT_EQ(b.instruction, QStringLiteral("Umwandeln bestätigen"));
    EXPECT_EQ(b.content, QStringLiteral("Soll Offerte Garten wirklich in eine Auftrag umgewandelt werden?"));
    EXPECT_EQ(AuftragStatus::loeschenBestaetigung(QStringLiteral("Garten")).content,
              QStringLiteral("Soll Auftrag Garten wirklich gelöscht werden?"));
    EXPECT_EQ(AuftragStatus::rollBackBestaetigung(QStringLiteral("Garten")).instruction,
              QStringLiteral("Zurücksetzen bestätigen"));
    EXPECT_EQ(AuftragStatus::erledigenBestaetigung(QStringLiteral("Garten")).content,
              QStringLiteral("Soll Auftrag Garten erledigt werden?"));
}

} // namespace
