/*
 * Checks the text that describes the state of an invoiced order, both in the order lists and as
 * built by rechnungsZustandText. The parameterised fixture writes an invoiced order straight into
 * the database, with dates counted back from today, a reminder level, fees and valid or reversed
 * payments. For both the Alle and Erledigte lists, on SQLite and on MySQL, it then compares the
 * detail text from AuftragListenStream::zeile with the same order's row from
 * AuftragListen::oeffnen. Expected texts hold %1 to %4, which are replaced with display dates
 * counted back from today. A separate plain test gives RechnungsZustand values and a fixed today
 * to rechnungsZustandText.
 */
#include "core/textUtils.h"
#include "orders/auftragListen.h"
#include "orders/auftragListenStream.h"
#include "orders/rechnungsZustand.h"
#include "tests/orders/auftragTestDb.h"

#include <gtest/gtest.h>

namespace {

// An invoiced order as the lists see it; days are counted from today, amounts in Rappen.
struct ZustandFall
{
    const char *name;
    int erstelltVor = 20;       // invoice date, days ago
    int verschicktVor = -1;     // sent that many days ago; -1: not sent
    int faelligIn = 10;         // due date, days from today; negative: past
    // Reminder level; 0 leaves gemahntAm NULL.
    int mahnStufe = 0;
    // Days since the last reminder; used only when mahnStufe is not 0.
    int gemahntVor = 0;
    // Reminder fees are added to what is still open. Example from TeilbezahltMitGebuehr: 150.00 +
    // 20.00 − 100.00 paid gives 70.00 open.
    qint64 gebuehrRappen = 0;
    QList<qint64> zahlungen;    // valid payments
    QList<qint64> storniert;    // reversed payments: never counted
    int bezahltVor = -1;        // marked paid that many days ago
    // The expected text; %1 the invoice, %2 the send, %3 the reminder, %4 the payment date.
    const char *soll;
};

// Negative counts give a date in the future; those cases do not use the matching placeholder in
// their text.
QString tag(int vor)
{
    return displayDate(QDate::currentDate().addDays(-vor));
}

class RechnungsZustandListe : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, ZustandFall>>
{
protected:
    // The base class gets its dialect from the test parameter before the constructor body runs.
    RechnungsZustandListe() : w(std::get<0>(GetParam()))
    {
        // Level 2 has a name of the company's own; level 1 keeps its default name.
        w.db.exec(QStringLiteral("UPDATE mandant SET mahnung2Name = 'Letzte Erinnerung' WHERE user = :u"),
                  {QStringLiteral("u"), w.db.ls->user});
    }

    // Every order has a fixed total of 150.00 and is marked done and invoiced, so it can appear in
    // the Erledigte list as well.
    qint64 rechnung(const ZustandFall &f)
    {
        const qint64 id = w.auftrag(QStringLiteral("Bad"));
        // A negative day count gives a NULL value, so unset dates stay empty in the database.
        const auto datum = [](int vor) {
            return vor < 0 ? QVariant() : QVariant(dateText(QDate::currentDate().addDays(-vor)));
        };
        w.db.exec(QStringLiteral("UPDATE auftraege SET total = '150.00', auftragErledigt = 1, rechnungErstellt = 1, "
                                 "rechnungErstelltAm = :e, rechnungVerschickt = :v, rechnungVerschicktAm = :va, "
                                 "rechnungFaelligAm = :f, mahnStufe = :m, gemahntAm = :ma, mahnGebuehrenRappen = :g, "
                                 "rechnungBezahlt = :b, rechnungBezahltAm = :ba WHERE auftragID = :id"),
                  {QStringLiteral("e"), datum(f.erstelltVor), QStringLiteral("v"), f.verschicktVor >= 0 ? 1 : 0,
                   QStringLiteral("va"), datum(f.verschicktVor), QStringLiteral("f"), datum(-f.faelligIn),
                   QStringLiteral("m"), f.mahnStufe, QStringLiteral("ma"), f.mahnStufe ? datum(f.gemahntVor) : QVariant(),
                   QStringLiteral("g"), f.gebuehrRappen, QStringLiteral("b"), f.bezahltVor >= 0 ? 1 : 0,
                   QStringLiteral("ba"), datum(f.bezahltVor), QStringLiteral("id"), id});
        // n counts across both loops, so every payment row gets its own bank reference B<id>-<n>.
        int n = 0;
        // Valid payments are inserted first, then reversed ones. All are booked 5 days ago, and
        // reversed ones carry a reversal date of 2 days ago.
        for (const bool storno : {false, true})
            for (const qint64 rappen : storno ? f.storniert : f.zahlungen)
                w.db.exec(QStringLiteral("INSERT INTO zahlungen(auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                                         "bankReferenz, storniertAm) VALUES(:a, :r, 'CHF', :d, 'CH93', :br, :s)"),
                          {QStringLiteral("a"), id, QStringLiteral("r"), rappen, QStringLiteral("d"), datum(5),
                           QStringLiteral("br"), QStringLiteral("B%1-%2").arg(id).arg(++n), QStringLiteral("s"),
                           storno ? datum(2) : QVariant()});
        return id;
    }

    AuftragWelt w;
};

// Each state as the lists show it, the same in the paged list and the session's list, and
// the same for the screen reader as on screen.
TEST_P(RechnungsZustandListe, StateTextOfTheInvoice)
{
    const ZustandFall &f = std::get<1>(GetParam());
    const qint64 id = rechnung(f);
    QString soll = QString::fromUtf8(f.soll);
    // Each placeholder is replaced whether or not the text uses it.
    soll.replace(QStringLiteral("%1"), tag(f.erstelltVor))
        .replace(QStringLiteral("%2"), tag(f.verschicktVor))
        .replace(QStringLiteral("%3"), tag(f.gemahntVor))
        .replace(QStringLiteral("%4"), tag(f.bezahltVor));
    // The same order must show the same text in both lists.
    for (AuftragListe liste : {AuftragListe::Alle, AuftragListe::Erledigte}) {
        // Looks up a single row by id; the loop below then looks for that row in the full list.
        const std::optional<AuftragListenZeile> z = AuftragListenStream::zeile(*w.db.ls, liste, id);
        ASSERT_TRUE(z);
        EXPECT_EQ(z->detail.toStdString(), soll.toStdString());
        // The row must be found in the full list, not only have the right text where it appears.
        bool gefunden = false;
        for (const AuftragListenZeile &s : AuftragListen::oeffnen(*w.db.ls, liste))
            if (s.id == id) {
                gefunden = true;
                EXPECT_EQ(s.detail.toStdString(), soll.toStdString());
            }
        EXPECT_TRUE(gefunden);
    }
}

// The field order follows ZustandFall. FaelligHeute is not yet overdue; UeberfaelligEinTag uses
// the singular "Tag". Erinnert uses level 1's default name, level 2 uses the company's own name,
// and the reversed 100.00 in StornoZaehltNicht leaves the full amount shown.
const ZustandFall kZustaende[] = {
    {"Erstellt", 3, -1, 27, 0, 0, 0, {}, {}, -1, "Rechnung erstellt am %1\nCHF 150.00"},
    {"Verschickt", 20, 18, 10, 0, 0, 0, {}, {}, -1, "Verschickt am %2\nCHF 150.00"},
    {"FaelligHeute", 30, 30, 0, 0, 0, 0, {}, {}, -1, "Verschickt am %2\nCHF 150.00"},
    {"UeberfaelligEinTag", 31, 31, -1, 0, 0, 0, {}, {}, -1, "Verschickt am %2, überfällig seit 1 Tag\nCHF 150.00"},
    {"Ueberfaellig", 42, 40, -12, 0, 0, 0, {}, {}, -1, "Verschickt am %2, überfällig seit 12 Tagen\nCHF 150.00"},
    {"Erinnert", 50, 50, -20, 1, 10, 0, {}, {}, -1,
     "Zahlungserinnerung am %3, überfällig seit 20 Tagen\nCHF 150.00"},
    {"GemahntEigenerName", 80, 80, -50, 2, 5, 2000, {}, {}, -1,
     "Letzte Erinnerung am %3, überfällig seit 50 Tagen\nCHF 150.00"},
    {"Teilbezahlt", 20, 20, 10, 0, 0, 0, {6000, 4000}, {}, -1, "Verschickt am %2\nCHF 100.00 bezahlt, offen CHF 50.00"},
    {"TeilbezahltMitGebuehr", 80, 80, -50, 2, 5, 2000, {10000}, {}, -1,
     "Letzte Erinnerung am %3, überfällig seit 50 Tagen\nCHF 100.00 bezahlt, offen CHF 70.00"},
    {"StornoZaehltNicht", 20, 20, 10, 0, 0, 0, {}, {10000}, -1, "Verschickt am %2\nCHF 150.00"},
    {"Bezahlt", 42, 40, -12, 1, 2, 0, {15000}, {}, 1, "Rechnung Bezahlt am %4\nCHF 150.00"},
};

// Here test names put the dialect first.
INSTANTIATE_TEST_SUITE_P(Faelle, RechnungsZustandListe,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::ValuesIn(kZustaende)),
                         [](const auto &info) {
                             return std::string(dialectName(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

// The order screen's line: the furthest step, then overdue or the due date.
TEST(RechnungsZustandText, FurthestStepThenOverdueOrDueDate)
{
    // A fixed today keeps the overdue day counts independent of the date of the run.
    const QDate heute(2027, 2, 12);
    // The base state is an invoice from 1 January due on 31 January, overdue by 12 days on 12
    // February; each case changes only what it needs.
    const auto zustand = [](auto aendern) {
        RechnungsZustand z;
        z.erstelltAm = QDate(2027, 1, 1);
        z.faelligAm = QDate(2027, 1, 31);
        aendern(z);
        return z;
    };
    const struct
    {
        const char *name;
        RechnungsZustand z;
        const char *soll;
    } faelle[] = {
        {"erstellt, nicht fällig", zustand([](RechnungsZustand &z) { z.faelligAm = QDate(2027, 3, 1); }),
         "Rechnung erstellt am 01.01.2027, zahlbar bis 01.03.2027"},
        {"fällig heute", zustand([&](RechnungsZustand &z) { z.faelligAm = heute; }),
         "Rechnung erstellt am 01.01.2027, zahlbar bis 12.02.2027"},
        {"verschickt, überfällig",
         zustand([](RechnungsZustand &z) {
             // Once sent, the text starts with the send date instead of the invoice date.
             z.verschickt = true;
             z.verschicktAm = QDate(2027, 1, 3);
         }),
         "Verschickt am 03.01.2027, überfällig seit 12 Tagen"},
        {"einen Tag", zustand([](RechnungsZustand &z) { z.faelligAm = QDate(2027, 2, 11); }),
         "Rechnung erstellt am 01.01.2027, überfällig seit 1 Tag"},
        {"gemahnt, Standardname",
         zustand([](RechnungsZustand &z) {
             z.verschickt = true;
             // Level 2 with no name of its own is expected to read "1. Mahnung".
             z.mahnStufe = 2;
             z.gemahntAm = QDate(2027, 2, 10);
         }),
         "1. Mahnung am 10.02.2027, überfällig seit 12 Tagen"},
        {"gemahnt, eigener Name",
         zustand([](RechnungsZustand &z) {
             z.mahnStufe = 1;
             // The surrounding spaces are expected to be trimmed from the name.
             z.mahnStufeName = QStringLiteral(" Erinnerung ");
             z.gemahntAm = QDate(2027, 2, 10);
         }),
         "Erinnerung am 10.02.2027, überfällig seit 12 Tagen"},
        {"Offerte ohne Frist", zustand([](RechnungsZustand &z) { z.faelligAm = QDate(); }),
         "Rechnung erstellt am 01.01.2027"},
        {"bezahlt",
         zustand([](RechnungsZustand &z) {
             // A paid invoice shows only the payment date; the reminder level is ignored.
             z.bezahlt = true;
             z.bezahltAm = QDate(2027, 2, 1);
             z.mahnStufe = 1;
         }),
         "Bezahlt am 01.02.2027"},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(rechnungsZustandText(f.z, heute), QString::fromUtf8(f.soll)) << f.name;
}

} // namespace
