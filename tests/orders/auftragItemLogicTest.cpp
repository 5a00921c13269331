/*
 * Tests the order-item logic: hours derived from start and end times, item totals rounded once to
 * whole Rappen, copying a tool into an item, and saving, reading and deleting items on SQLite and
 * MySQL. The calculation cases call AuftragItemLogic directly with no database. The database cases
 * build an AuftragWelt for one dialect, which supplies the session, the item service w.items, and
 * helpers that create orders and items and read sums and counts. The checks rest on one rule: an
 * order's total and totalNetto equal the sums of its stored item totals, to the Rappen, on both
 * dialects.
 */
#include "data/dbQuery.h"
#include "orders/auftragListen.h"
#include "tests/orders/auftragTestDb.h"
#include "core/appError.h"

#include <gtest/gtest.h>

namespace {

// Test literals are UTF-8, as in "ausgewählt".
QString s(const char *text) { return QString::fromUtf8(text); }
// A string that does not match HH:mm gives an invalid QTime.
QTime t(const char *hhmm) { return QTime::fromString(s(hhmm), QStringLiteral("HH:mm")); }

// ---- hours from start and end (no database) ----

struct HoursCase
{
    const char *name;
    const char *start, *end;
    bool night;
    const char *expectStart, *expectEnd; // after the editor's answer
    // Hours, rounded to two decimals.
    double menge;
    bool ueberMitternacht;
};

// gtest prints the case name in failure output instead of dumping raw bytes.
void PrintTo(const HoursCase &c, std::ostream *os) { *os << c.name; }

class Hours : public ::testing::TestWithParam<HoursCase>
{
};

TEST_P(Hours, EditorAnswerSetsTimesAndQuantity)
{
    const HoursCase &c = GetParam();
    AuftragItem item;
    // setZeiten changes the quantity only for the unit "h"; NonHourItemKeepsItsQuantity checks the
    // other side.
    item.einheit = s("h");
    AuftragItemLogic::setZeiten(item, t(c.start), t(c.end), c.night);
    EXPECT_EQ(item.timeStart, t(c.expectStart));
    EXPECT_EQ(item.timeEnd, t(c.expectEnd));
    EXPECT_DOUBLE_EQ(item.menge, c.menge);
    EXPECT_EQ(item.laeuftUeberMitternacht(), c.ueberMitternacht);
    // Read back from the stored pair, the quantity is the same.
    EXPECT_DOUBLE_EQ(AuftragItemLogic::stundenAusZeiten(item.timeStart, item.timeEnd, item.laeuftUeberMitternacht()),
                     c.menge);
}

INSTANTIATE_TEST_SUITE_P(
    Times, Hours,
    ::testing::Values(HoursCase{"Morning", "08:00", "10:45", false, "08:00", "10:45", 2.75, false},
                      HoursCase{"EndBeforeStartSwaps", "11:00", "09:00", false, "09:00", "11:00", 2.00, false},
                      HoursCase{"EqualAddsAnHour", "14:00", "14:00", false, "14:00", "15:00", 1.00, false},
                      HoursCase{"EqualLateRunsPastMidnight", "23:30", "23:30", false, "23:30", "00:30", 1.00, true},
                      HoursCase{"NightShift", "22:00", "02:00", true, "22:00", "02:00", 4.00, true},
                      HoursCase{"NightFlagSameDayTimes", "08:00", "09:30", true, "08:00", "09:30", 1.50, false},
                      HoursCase{"TwentyMinutes", "08:00", "08:20", false, "08:00", "08:20", 0.33, false},
                      HoursCase{"TenMinutesRoundsUp", "08:00", "08:10", false, "08:00", "08:10", 0.17, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HoursTyped, EndBeforeStartBooksNothingUnlessNight)
{
    // The plain calculation does not swap: a reversed pair without the night flag gives 0, and so
    // does an invalid start.
    EXPECT_DOUBLE_EQ(AuftragItemLogic::stundenAusZeiten(t("11:00"), t("09:00"), false), 0.0);
    EXPECT_DOUBLE_EQ(AuftragItemLogic::stundenAusZeiten(t("22:00"), t("02:00"), true), 4.0);
    EXPECT_DOUBLE_EQ(AuftragItemLogic::stundenAusZeiten(QTime(), t("02:00"), false), 0.0);
}

TEST(HoursTyped, NonHourItemKeepsItsQuantity)
{
    AuftragItem item;
    item.einheit = s("m");
    item.menge = 7;
    AuftragItemLogic::setZeiten(item, t("08:00"), t("10:00"));
    EXPECT_DOUBLE_EQ(item.menge, 7.0);
}

// ---- item amounts (no database) ----

struct AmountCase
{
    const char *name;
    bool mwstPflicht;
    const char *preis, *netto;
    double rate, menge;
    qint64 total, totalNetto; // Rappen
};

void PrintTo(const AmountCase &c, std::ostream *os) { *os << c.name; }

class Amounts : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(Amounts, RoundedOnceHalfUp)
{
    const AmountCase &c = GetParam();
    AuftragItem i;
    i.preisProEinheit = Money::fromText(s(c.preis));
    // The net unit price is set, but the liable cases below show the net total taken from the
    // gross total instead.
    i.preisProEinheitNetto = Money::fromText(s(c.netto));
    i.mwstSatz = c.rate;
    i.menge = c.menge;
    AuftragItemLogic::berechnen(i, c.mwstPflicht);
    EXPECT_EQ(i.total.rappen(), c.total);
    EXPECT_EQ(i.totalNetto.rappen(), c.totalNetto);
}

INSTANTIATE_TEST_SUITE_P(
    Items, Amounts,
    ::testing::Values(AmountCase{"LiableNetFromGross", true, "100.00", "92.10", 7.9, 10, 100000, 92678},
                      AmountCase{"LiableRateZeroNetIsPrice", true, "100.00", "92.10", 0, 3, 30000, 30000},
                      AmountCase{"NotLiableNetIsPrice", false, "100.00", "92.10", 7.7, 10, 100000, 100000},
                      AmountCase{"HalfRappenRoundsUp", true, "97.50", "90.53", 7.7, 0.33, 3218, 2988}, // 29.879: net of the total
                      AmountCase{"HoursTimesPrice", true, "120.00", "111.42", 7.7, 2.75, 33000, 30641},
                      AmountCase{"Large", false, "1234567.85", "0", 0, 1, 123456785, 123456785},
                      AmountCase{"GroupedPriceText", false, "1'505.00", "0", 0, 1, 150500, 150500}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ToolBooking, CopiesTheToolAndStartsTheQuantity)
{
    AuftragWelt w(TestDb::Dialect::SQLite);
    // The test relies on these two rows getting IDs 1 and 2 in insertion order.
    w.db.exec(s("INSERT INTO tools(name, einheit, preisProEinheit, preisProEinheitNetto, mwstSatz, istMitarbeiter, user, gruppe) "
                "VALUES('Monteur', 'h', 97.5, 90.53, 7.7, 1, 'gast', 'sys1')"));
    w.db.exec(s("INSERT INTO tools(name, einheit, preisProEinheit, preisProEinheitNetto, mwstSatz, istMitarbeiter, user, gruppe) "
                "VALUES('Kupferrohr', 'm', 12.2, 11.33, 7.7, 0, 'gast', 'sys1')"));
    AuftragItem i;
    i.menge = 10;
    w.items.toolUebernehmen(i, 1);
    EXPECT_EQ(i.name, s("Monteur"));
    EXPECT_EQ(i.einheit, s("h"));
    EXPECT_EQ(i.preisProEinheit, Money(9750));
    EXPECT_EQ(i.preisProEinheitNetto, Money(9053));
    EXPECT_DOUBLE_EQ(i.mwstSatz, 7.7);
    EXPECT_TRUE(i.istMitarbeiter);
    // Taking a staff tool (hours) resets the quantity to 0; a material tool sets it to 1.
    EXPECT_DOUBLE_EQ(i.menge, 0.0);
    w.items.toolUebernehmen(i, 2);
    EXPECT_EQ(i.einheit, s("m"));
    EXPECT_FALSE(i.istMitarbeiter);
    EXPECT_DOUBLE_EQ(i.menge, 1.0);
    EXPECT_THROW(w.items.toolUebernehmen(i, 99), AppError);

    // Through the session's tool list as the screen moves it.
    DbQuery &tools = *w.db.ls->tools_QY;
    // The session's tool query is filtered by user and sorted by name, so row 1 is the second
    // name.
    tools.setParam(s("user"), s("gast"));
    tools.execute();
    ASSERT_TRUE(tools.seek(1)); // ordered by name: Kupferrohr, Monteur
    AuftragItemLogic::toolUebernehmen(i, tools);
    EXPECT_EQ(i.name, s("Monteur"));
}

// ---- on the database, both dialects ----

class ItemDb : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    // The dialect parameter is already available in the fixture constructor, so each case gets a
    // fresh world of its own.
    ItemDb() : w(GetParam()) {}
    Money orderTotal(qint64 id, const char *col = "total")
    {
        // The column name is spliced into the SQL, so callers pass only known column names.
        return w.betrag(QStringLiteral("SELECT ") + s(col) + QStringLiteral(" FROM auftraege WHERE auftragID = ") +
                        QString::number(id));
    }
    AuftragWelt w;
};

TEST_P(ItemDb, StaffHoursBookedAndOrderSummed)
{
    w.setMwstPflicht(true);
    const qint64 id = w.auftrag(s("Bad"));
    AuftragItem i;
    i.auftragID = id;
    i.name = s("Monteur");
    i.einheit = s("h");
    i.istMitarbeiter = true;
    i.preisProEinheit = Money(12000);
    i.preisProEinheitNetto = Money(11142);
    i.mwstSatz = 7.7;
    // No night argument, so this is a same-day booking: 2.75 h × 120.00 = 330.00.
    AuftragItemLogic::setZeiten(i, t("08:00"), t("10:45"));
    i.info = s("Boiler");
    w.items.speichern(i);
    ASSERT_GT(i.auftragItemID, 0);

    const AuftragItem back = w.items.lesen(i.auftragItemID);
    EXPECT_DOUBLE_EQ(back.menge, 2.75);
    EXPECT_EQ(back.timeStart, t("08:00"));
    EXPECT_EQ(back.timeEnd, t("10:45"));
    EXPECT_EQ(back.total, Money(33000));
    // 330.00 / 1.077 = 306.4067, which gives 306.41.
    EXPECT_EQ(back.totalNetto, Money(30641));
    EXPECT_TRUE(back.istMitarbeiter);
    EXPECT_EQ(orderTotal(id), Money(33000));
    EXPECT_EQ(orderTotal(id, "totalNetto"), Money(30641));

    // Night work survives the round trip as such.
    AuftragItem n = back;
    // An ID of 0 makes speichern store a second item and assign it a new ID, as the order total
    // counting both confirms.
    n.auftragItemID = 0;
    AuftragItemLogic::setZeiten(n, t("22:00"), t("02:00"), true);
    w.items.speichern(n);
    const AuftragItem nb = w.items.lesen(n.auftragItemID);
    EXPECT_TRUE(nb.laeuftUeberMitternacht());
    EXPECT_DOUBLE_EQ(nb.menge, 4.0);
    // 4 h × 120.00 = 480.00 is added to the first item's 330.00.
    EXPECT_EQ(orderTotal(id), Money(33000 + 48000));

    // The items list of the order shows both.
    const QVector<AuftragListenZeile> rows = AuftragListen::items(*w.db.ls, id);
    ASSERT_EQ(rows.size(), 2);
    // The first row is the first item, whose detail starts with its total.
    EXPECT_TRUE(rows[0].detail.startsWith(s("CHF 330.00"))) << rows[0].detail.toStdString();
}

TEST_P(ItemDb, NotVatLiableStoresNetEqualGross)
{
    w.setMwstPflicht(false);
    const qint64 id = w.auftrag(s("Bad"));
    AuftragItem i;
    i.auftragID = id;
    i.name = s("Rohr");
    i.einheit = s("m");
    i.menge = 12;
    i.preisProEinheit = Money::fromText(s("125.45"));
    i.preisProEinheitNetto = Money::fromText(s("116.48"));
    i.mwstSatz = 7.7;
    w.items.speichern(i);
    // 12 × 125.45 = 1505.40; without VAT liability the net unit price is ignored.
    EXPECT_EQ(orderTotal(id), Money(150540));
    EXPECT_EQ(orderTotal(id, "totalNetto"), Money(150540));
    // A numeric literal only matches if the column holds a number rather than text.
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT count(*) FROM auftraege WHERE total = 1505.40 AND auftragID = ") +
                       QString::number(id)),
              1)
        << "stored as a number";
}

TEST_P(ItemDb, ChangeDeleteAndEmptyOrderIsZeroNotNull)
{
    const qint64 id = w.auftrag(s("Bad"));
    const qint64 a = w.item(id, s("Kies"), "999.95", 1);
    const qint64 b = w.item(id, s("Sand"), "0.05", 1);
    // 999.95 + 0.05 = 1000.00.
    EXPECT_EQ(orderTotal(id), Money(100000));
    AuftragItem changed = w.items.lesen(b);
    changed.menge = 3;
    w.items.speichern(changed);
    // Saving an item that already has an ID keeps that ID, so this is an update.
    EXPECT_EQ(changed.auftragItemID, b);
    // 999.95 + 3 × 0.05 = 1000.10.
    EXPECT_EQ(orderTotal(id), Money(100010));
    w.items.loeschen(a);
    EXPECT_EQ(orderTotal(id), Money(15));
    w.items.loeschen(b);
    // With no items left, the totals read 0, not NULL.
    EXPECT_EQ(orderTotal(id), Money(0));
    EXPECT_EQ(orderTotal(id, "totalNetto"), Money(0));
}

TEST_P(ItemDb, SaveWithoutToolWritesNothing)
{
    const qint64 id = w.auftrag(s("Bad"));
    AuftragItem i;
    i.auftragID = id;
    i.menge = 1;
    try {
        w.items.speichern(i);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        // An item with no tool name is refused with this message.
        EXPECT_EQ(e.message(), s("Kein Tool ausgewählt"));
    }
    // Zero rows proves the refusal happened before anything was written.
    EXPECT_EQ(w.anzahl(s("SELECT count(*) FROM auftragItems")), 0);
}

// The heading of the items screen: the order's own texts and the sums its items made.
TEST_P(ItemDb, OrderHeadingIsReadByKeyAndAMissingOrderIsNone)
{
    // The second argument makes the order an offer, which the heading reports as istOfferte.
    const qint64 offer = w.auftrag(s("Dach"), true);
    w.item(offer, s("Ziegel"), "97.50", 2);
    const std::optional<AuftragItemLogic::AuftragKopf> k = w.items.auftragKopf(offer);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->auftragName, s("Dach"));
    EXPECT_EQ(k->kundenName, s("Dach AG"));
    EXPECT_TRUE(k->istOfferte);
    // 2 × 97.50 = 195.00.
    EXPECT_EQ(k->total, Money(19500));
    EXPECT_EQ(k->total, orderTotal(offer));
    EXPECT_EQ(k->totalNetto, orderTotal(offer, "totalNetto"));
    EXPECT_FALSE(w.items.auftragKopf(offer + 1000).has_value());
    // Both an unknown ID and 0 give no heading rather than an error.
    EXPECT_FALSE(w.items.auftragKopf(0).has_value());
}

TEST_P(ItemDb, CompletingTheOrderTakesItOffTheItemsScreen)
{
    const qint64 id = w.auftrag(s("Bad"));
    const qint64 other = w.auftrag(s("Dach"));
    w.item(id, s("Kies"), "1.00", 1);
    QVector<AuftragListenZeile> rows = AuftragListen::auftraegeZuItems(*w.db.ls);
    ASSERT_EQ(rows.size(), 2);
    // The list order is not fixed, so the row for id is picked by its ID; an order with items
    // shows the complete action.
    EXPECT_TRUE(AuftragItemLogic::abschliessenSichtbar(rows[0].id == id ? rows[0].mengeItem : rows[1].mengeItem));
    w.items.auftragErledigenOK(id);
    rows = AuftragListen::auftraegeZuItems(*w.db.ls);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, other);
    // The completing user is recorded as the session user "gast".
    EXPECT_EQ(w.db.scalar(QStringLiteral("SELECT auftragErledigtVon FROM auftraege WHERE auftragID = ") +
                          QString::number(id))
                  .toString(),
              s("gast"));
}

INSTANTIATE_TEST_SUITE_P(Dialects, ItemDb, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

// ---- sums that must agree to the Rappen on both dialects ----

struct SumItem
{
    std::string preis;
    double menge;
};

struct SumCase
{
    const char *name;
    std::vector<SumItem> items;
    qint64 expected; // Rappen
};

void PrintTo(const SumCase &c, std::ostream *os) { *os << c.name; }

std::vector<SumItem> steps005()
{
    // 0.05, 0.10, ... 5.00: the classic binary-fraction trap.
    std::vector<SumItem> out;
    // i*5/100 gives the whole francs and i*5%100 the two-digit Rappen: i=7 gives "0.35", and i=100
    // gives "5.00".
    for (int i = 1; i <= 100; ++i)
        out.push_back({(QString::number(i * 5 / 100) + QLatin1Char('.') +
                        QStringLiteral("%1").arg(i * 5 % 100, 2, 10, QLatin1Char('0')))
                           .toStdString(),
                       1});
    return out;
}

class Sums : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, SumCase>>
{
};

TEST_P(Sums, OrderTotalIsTheSumOfStoredItemTotals)
{
    // Each (dialect, case) pair builds a fresh world, so the sums never mix.
    const SumCase &c = std::get<1>(GetParam());
    AuftragWelt w(std::get<0>(GetParam()));
    const qint64 id = w.auftrag(s("Summe"));
    for (const SumItem &i : c.items)
        w.item(id, s("Posten"), i.preis.c_str(), i.menge);
    const QString where = QStringLiteral(" WHERE auftragID = ") + QString::number(id);
    EXPECT_EQ(w.betrag(QStringLiteral("SELECT total FROM auftraege") + where).rappen(), c.expected);
    // Each stored item total is whole Rappen, and they add up to the order total.
    Money sum;
    // The shared session query is reused: new SQL, then parameters cleared, so nothing left over
    // from earlier use binds into it.
    DbQuery &q = *w.db.ls->any_QY;
    q.setSql(QStringLiteral("SELECT total FROM auftragItems") + where);
    q.clearParams();
    q.execute();
    for (q.first(); !q.eof(); q.next())
        sum += Money::fromVariant(q.value(0));
    // Closed so that the next user of the shared query starts from a clean state.
    q.close();
    EXPECT_EQ(sum.rappen(), c.expected);
    // The database compares it as the number it is.
    const double asNumber = w.db.scalar(QStringLiteral("SELECT total * 100 FROM auftraege") + where).toDouble();
    EXPECT_EQ(qRound64(asNumber), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sums,
    ::testing::Combine(
        ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
        ::testing::Values(
            SumCase{"Steps005", steps005(), 25250},
            SumCase{"TenTimesTenRappen", std::vector<SumItem>(10, SumItem{"0.10", 1}), 100},
            SumCase{"ThirdHours", {{"97.50", 0.33}, {"97.50", 0.33}, {"97.50", 0.33}}, 3 * 3218},
            SumCase{"ThirdHourPlusWhole", {{"97.50", 1.33}, {"97.50", 2.67}}, 12968 + 26033},
            SumCase{"Thousand", {{"999.95", 1}, {"0.05", 1}}, 100000},
            SumCase{"Grouped1505", {{"1'505.00", 1}}, 150500},
            SumCase{"Large", {{"1234567.85", 1}, {"0.15", 1}, {"99999.99", 3}}, 123456785 + 15 + 29999997},
            SumCase{"LargeQuantity", {{"12.35", 10001}}, 12351235})),
    [](const auto &info) {
        // Joining the case and dialect names gives each pair a unique test name.
        return std::string(std::get<1>(info.param).name) + dialectName(std::get<0>(info.param));
    });

} // namespace
