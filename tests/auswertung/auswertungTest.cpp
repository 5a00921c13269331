/*
 * Checks the evaluation code (the VAT statement, the twelve-month overview, the invoice list, and
 * their CSV and PDF exports) against an AuswertungsWelt of invoices and payments. Each check runs
 * on SQLite and on MySQL, and the MySQL cases are skipped when the MariaDB test server is not
 * running. Expected figures either come from the world's own Erwartet sums or are added up in the
 * test from its TestRechnung and TestZahlung rows. The overview is computed two ways,
 * uebersichtBerechnen and uebersichtGezaehlt, and gleicheUebersicht compares them field by field
 * after a chain of direct SQL changes and after a restore. On SQLite the database keeps monthly
 * figures through triggers.
 */
#include "auswertung/csvDatei.h"
#include "auswertung/mwstAbrechnung.h"
#include "auswertung/rechnungsliste.h"
#include "auswertung/uebersicht.h"
#include "backup/backupSet.h"
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/offeneSummen.h"
#include "data/schema.h"
#include "data/uebersichtSummen.h"
#include "orders/rechnung.h"
#include "orders/rechnungMwst.h"
#include "tests/auswertung/auswertungWelt.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The test connection is the one behind the local settings' any_QY query, so every call here runs
// on the database the world filled.
DbConnection &verbindung(TestDb &db)
{
    return *db.ls->any_QY->connection();
}

class Welt : public testing::TestWithParam<TestDb::Dialect>
{
protected:
    static void SetUpTestSuite() {}
    // The skip happens before the world is built, so a missing MariaDB server never reaches
    // AuswertungsWelt's construction. Each test gets a fresh world, so one test's changes never
    // carry into another.
    void SetUp() override
    {
        if (GetParam() == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "MariaDB test server not started";
        w = std::make_unique<AuswertungsWelt>(GetParam());
    }
    DbConnection &c() { return verbindung(w->db); }
    QString user() const { return w->db.ls->user; }
    std::unique_ptr<AuswertungsWelt> w;
};

std::string dialektName(const testing::TestParamInfo<TestDb::Dialect> &info)
{
    return dialectName(info.param);
}

// Compares one statement with the expected figures, rate by rate. Rates are keyed by
// satzHundertstel, hundredths of a percent, so 810 is 8.1 %. A rate missing from the expected maps
// reads as 0 through value(). The statement's rates must also run from highest to lowest.
void vergleichen(const MwstAbrechnung &a, const Erwartet &e)
{
    ASSERT_EQ(a.saetze.size(), e.brutto.size());
    for (const mwst::SatzSumme &s : a.saetze) {
        SCOPED_TRACE(s.satzHundertstel);
        EXPECT_EQ(s.brutto.rappen(), e.brutto.value(s.satzHundertstel));
        EXPECT_EQ(s.netto.rappen(), e.netto.value(s.satzHundertstel));
        EXPECT_EQ(s.steuer.rappen(), e.steuer.value(s.satzHundertstel));
    }
    EXPECT_TRUE(std::is_sorted(a.saetze.cbegin(), a.saetze.cend(), [](const auto &x, const auto &y) {
        return x.satzHundertstel > y.satzHundertstel;
    }));
    EXPECT_EQ(a.brutto.rappen(), e.bruttoTotal);
    EXPECT_EQ(a.netto.rappen(), e.nettoTotal);
    EXPECT_EQ(a.steuer.rappen(), e.steuerTotal);
    EXPECT_EQ(a.rechnungen, e.rechnungen);
    // The form's lines carry the same figures.
    const QList<FormularZiffer> f = a.formular();
    // Looks up a form line by its number. A missing line yields a default-built FormularZiffer
    // instead of stopping the test.
    const auto ziffer = [&](const char *z) {
        const auto it = std::find_if(f.cbegin(), f.cend(), [z](const FormularZiffer &x) { return x.ziffer == QLatin1String(z); });
        return it == f.cend() ? FormularZiffer{} : *it;
    };
    EXPECT_EQ(ziffer("200").betrag.rappen(), e.nettoTotal);
    EXPECT_EQ(ziffer("299").betrag.rappen(), e.nettoTotal);
    EXPECT_EQ(ziffer("399").steuer.rappen(), e.steuerTotal);
    // Per-rate lines: 303 for 8.1 %, 313 for 2.6 % and 343 for 3.8 %, each with the net and tax of
    // its rate.
    const std::pair<const char *, qint64> saetze[] = {{"303", 810}, {"313", 260}, {"343", 380}};
    for (const auto &[z, satz] : saetze) {
        EXPECT_EQ(ziffer(z).betrag.rappen(), e.netto.value(satz)) << z;
        EXPECT_EQ(ziffer(z).steuer.rappen(), e.steuer.value(satz)) << z;
    }
}

// A named period from von to bis. The single-day entry covers only 31 March, the last day of the
// first quarter.
struct Zeitraum
{
    const char *name;
    QDate von;
    QDate bis;
};

// The order matters: the integer in each Fall indexes this array, and Range(0, 5) below must match
// its five entries.
const Zeitraum zeitraeume[] = {
    {"Quartal1", QDate(2026, 1, 1), QDate(2026, 3, 31)},
    {"Quartal2", QDate(2026, 4, 1), QDate(2026, 6, 30)},
    {"Jahr2025", QDate(2025, 1, 1), QDate(2025, 12, 31)},
    {"LetzterTagDesQuartals", QDate(2026, 3, 31), QDate(2026, 3, 31)},
    {"Semester1", QDate(2026, 1, 1), QDate(2026, 6, 30)},
};

using Fall = std::tuple<TestDb::Dialect, MwstMethode, int>;

// Each parameter is a dialect, a method and an index into zeitraeume. Each of the 2 × 2 × 5 = 20
// combinations builds its own world, so one case's figures cannot leak into another.
class Abrechnung : public testing::TestWithParam<Fall>
{
};

TEST_P(Abrechnung, EveryFigureIsTheSumOfTheInvoicesOwnFigures)
{
    const auto [dialekt, methode, z] = GetParam();
    if (dialekt == TestDb::Dialect::MySQL && !haveTestMysql())
        GTEST_SKIP() << "MariaDB test server not started";
    AuswertungsWelt w(dialekt);
    const Zeitraum &p = zeitraeume[z];
    const MwstAbrechnung a = mwstAbrechnungBerechnen(verbindung(w.db), w.db.ls->user, {p.von, p.bis}, methode);
    vergleichen(a, methode == MwstMethode::Vereinbart ? w.vereinbart(p.von, p.bis) : w.vereinnahmt(p.von, p.bis));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Abrechnung,
    testing::Combine(testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                     testing::Values(MwstMethode::Vereinbart, MwstMethode::Vereinnahmt), testing::Range(0, 5)),
    [](const testing::TestParamInfo<Fall> &info) {
        // Produces names such as the dialect's name followed by _Vereinnahmt_Jahr2025.
        return std::string(dialectName(std::get<0>(info.param)))
               + (std::get<1>(info.param) == MwstMethode::Vereinbart ? "_Vereinbart_" : "_Vereinnahmt_")
               + zeitraeume[std::get<2>(info.param)].name;
    });

TEST_P(Welt, FirstQuarterHoldsTheCasesThatMatter)
{
    // The fixture is only worth its figures if the edges really take part.
    const Erwartet vereinbart = w->vereinbart(QDate(2026, 1, 1), QDate(2026, 3, 31));
    const Erwartet vereinnahmt = w->vereinnahmt(QDate(2026, 1, 1), QDate(2026, 3, 31));
    // Three rates in the first quarter and six invoices under each method. The letter lists name
    // which of the world's invoices each method must take and which it must leave out.
    EXPECT_EQ(vereinbart.brutto.size(), 3);
    EXPECT_EQ(vereinbart.rechnungen, 6);  // A B D G J K; not C (before), E (after), F H I
    EXPECT_EQ(vereinnahmt.rechnungen, 6); // A B(part) C G(by hand) J(part) K(capped); not D (reversed)
    const MwstAbrechnung a =
        mwstAbrechnungBerechnen(c(), user(), MwstPeriode::quartal(2026, 1), MwstMethode::Vereinnahmt);
    // The received-method gross for the quarter is the sum of these six amounts: 56050 rappen,
    // that is 560.50.
    EXPECT_EQ(a.brutto.rappen(), 17050 + 20000 + 5000 + 10000 + 3000 + 1000);
}

// The statement for the first invoice's date alone must match, rate by rate and in the same order,
// the VAT breakdown that mwstAufstellung builds from that invoice's items.
TEST_P(Welt, StatementOfOneInvoiceIsWhatTheInvoicePrints)
{
    const TestRechnung &a = w->rechnungen[0];
    const QList<MwstZeile> gedruckt = mwstAufstellung(readRechnungItems(*w->db.ls, a.id));
    const MwstAbrechnung s = mwstAbrechnungBerechnen(c(), user(), {a.datum, a.datum}, MwstMethode::Vereinbart);
    ASSERT_EQ(s.saetze.size(), gedruckt.size());
    for (int i = 0; i < gedruckt.size(); ++i) {
        EXPECT_EQ(s.saetze[i].satzHundertstel, gedruckt[i].satzHundertstel);
        EXPECT_EQ(s.saetze[i].brutto, gedruckt[i].brutto);
        EXPECT_EQ(s.saetze[i].netto, gedruckt[i].netto);
        EXPECT_EQ(s.saetze[i].steuer, gedruckt[i].steuer);
    }
}

TEST_P(Welt, ReversedPeriodIsRefusedInGerman)
{
    try {
        mwstAbrechnungBerechnen(c(), user(), {QDate(2026, 3, 31), QDate(2026, 1, 1)}, MwstMethode::Vereinbart);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Zeitraum"))) << e.message().toStdString();
    }
}

TEST_P(Welt, OverviewFiguresAgreeWithTheRows)
{
    // heute is 15 April 2026, so the overview spans twelve whole months from 1 May 2025 to 30
    // April 2026, with the current month last.
    const QDate heute(2026, 4, 15);
    const Uebersicht u = uebersichtBerechnen(c(), user(), heute);
    ASSERT_EQ(u.monate.size(), 12);
    EXPECT_EQ(u.von, QDate(2025, 5, 1));
    EXPECT_EQ(u.bis, QDate(2026, 4, 30));

    QMap<QDate, qint64> rechnungen, eingaenge;
    QMap<QString, qint64> kunden;
    qint64 tage = 0;
    int bezahlt = 0;
    OffeneRechnungen::Summen offen;
    const auto monat = [](const QDate &x) { return QDate(x.year(), x.month(), 1); };
    // Rebuilds every overview figure from the world's rows. Invoices count in the month of their
    // date, payments in the month they were booked, and cancelled payments not at all. Invoices
    // that zaehlt() rejects are skipped entirely.
    for (int r = 0; r < w->rechnungen.size(); ++r) {
        const TestRechnung &x = w->rechnungen[r];
        if (!x.zaehlt())
            continue;
        qint64 alle = 0;
        for (const TestZahlung &z : w->zahlungen)
            if (z.rechnung == r && !z.storniert) {
                alle += z.rappen;
                if (z.am >= u.von && z.am <= u.bis)
                    eingaenge[monat(z.am)] += z.rappen;
            }
        if (x.datum >= u.von && x.datum <= u.bis) {
            rechnungen[monat(x.datum)] += x.total();
            kunden[x.kunde] += x.total();
        }
        // The paid date is the marked one when bezahltMarkiert is set, otherwise the by-hand date.
        // An invoice paid by hand for more than its payments adds the remainder as incoming in
        // that month: a total of 100.00 with 30.00 paid adds 70.00.
        const QDate bezahltAm = x.bezahltMarkiert ? x.bezahltAm : x.vonHandBezahltAm;
        if (x.vonHandBezahltAm.isValid() && x.total() > alle && bezahltAm >= u.von && bezahltAm <= u.bis)
            eingaenge[monat(bezahltAm)] += x.total() - alle;
        // Days to payment are summed from invoice date to paid date, for invoices paid inside the
        // window. The overview's average divides tageSumme by bezahltAnzahl.
        if (bezahltAm.isValid() && bezahltAm >= u.von && bezahltAm <= u.bis) {
            tage += x.datum.daysTo(bezahltAm);
            ++bezahlt;
        }
        // As under the list of open invoices: every invoice not marked paid, owing at least 0.
        const qint64 o = std::max<qint64>(0, x.total() + x.gebuehren - alle);
        if (!bezahltAm.isValid()) {
            ++offen.anzahl;
            offen.offenRappen += o;
            if (x.faellig < heute) {
                ++offen.ueberfaelligAnzahl;
                offen.ueberfaelligRappen += o;
            }
        }
    }
    for (const MonatsZahlen &m : u.monate) {
        SCOPED_TRACE(m.monat.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(m.rechnungenRappen, rechnungen.value(m.monat));
        EXPECT_EQ(m.eingaengeRappen, eingaenge.value(m.monat));
    }
    EXPECT_EQ(u.offen.anzahl, offen.anzahl);
    EXPECT_EQ(u.offen.offenRappen, offen.offenRappen);
    EXPECT_EQ(u.offen.ueberfaelligAnzahl, offen.ueberfaelligAnzahl);
    EXPECT_EQ(u.offen.ueberfaelligRappen, offen.ueberfaelligRappen);
    // Guards the fixture: at least one overdue invoice must take part, or the overdue figures
    // would only compare 0 with 0.
    EXPECT_GE(offen.ueberfaelligAnzahl, 1);
    EXPECT_EQ(u.bezahltAnzahl, bezahlt);
    EXPECT_EQ(u.tageSumme, tage);

    // Sorting pairs of negated total and name puts the largest customers first and breaks ties by
    // name. The overview's first five must match in that order.
    QList<QPair<qint64, QString>> rang;
    for (auto it = kunden.cbegin(); it != kunden.cend(); ++it)
        rang.append({-it.value(), it.key()});
    std::sort(rang.begin(), rang.end());
    ASSERT_EQ(u.besteKunden.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(u.besteKunden[i].kunde, rang[i].second);
        EXPECT_EQ(u.besteKunden[i].rappen, -rang[i].first);
    }
}

// Field-by-field equality of two overviews, with nach naming the step in failure output. A failed
// ASSERT on a size returns from this helper only.
void gleicheUebersicht(const Uebersicht &a, const Uebersicht &b, const std::string &nach)
{
    SCOPED_TRACE(nach);
    ASSERT_EQ(a.monate.size(), b.monate.size());
    for (int i = 0; i < a.monate.size(); ++i) {
        EXPECT_EQ(a.monate[i].monat, b.monate[i].monat);
        EXPECT_EQ(a.monate[i].rechnungenRappen, b.monate[i].rechnungenRappen) << i;
        EXPECT_EQ(a.monate[i].eingaengeRappen, b.monate[i].eingaengeRappen) << i;
    }
    EXPECT_EQ(a.bezahltAnzahl, b.bezahltAnzahl);
    EXPECT_EQ(a.tageSumme, b.tageSumme);
    ASSERT_EQ(a.besteKunden.size(), b.besteKunden.size());
    for (int i = 0; i < a.besteKunden.size(); ++i) {
        EXPECT_EQ(a.besteKunden[i].kunde, b.besteKunden[i].kunde) << i;
        EXPECT_EQ(a.besteKunden[i].rappen, b.besteKunden[i].rappen) << i;
        EXPECT_EQ(a.besteKunden[i].rechnungen, b.besteKunden[i].rechnungen) << i;
    }
    EXPECT_EQ(a.offen.anzahl, b.offen.anzahl);
    EXPECT_EQ(a.offen.offenRappen, b.offen.offenRappen);
    EXPECT_EQ(a.offen.ueberfaelligAnzahl, b.offen.ueberfaelligAnzahl);
    EXPECT_EQ(a.offen.ueberfaelligRappen, b.offen.ueberfaelligRappen);
}

// The figures the database keeps per month follow every change to invoices and payments,
// made by any statement (screens, payment import, reminders, restore, another program):
// they always equal the figures summed afresh from the rows, for every user.
TEST_P(Welt, KeptFiguresFollowEveryChange)
{
    const QDate heute(2026, 4, 15);
    // At the start only SQLite keeps the monthly figures; on MySQL uebersichtSummenGefuehrt must
    // be false.
    EXPECT_EQ(uebersichtSummenGefuehrt(c()), GetParam() == TestDb::Dialect::SQLite);
    const auto gleich = [&](const std::string &nach) {
        // The check runs for the world's user and for jemand and niemand, so each of these users'
        // overviews is compared, not only the one whose rows change.
        for (const QString &u : {user(), QStringLiteral("jemand"), QStringLiteral("niemand")})
            gleicheUebersicht(uebersichtBerechnen(c(), u, heute), uebersichtGezaehlt(c(), u, heute),
                              nach + " / " + u.toStdString());
    };
    const auto id = [&](int i) { return w->rechnungen[i].id; };
    const auto sql = [&](const char *text, const QVariantList &p = {}) { w->db.exec(QLatin1String(text), p); };
    const auto zahlung = [&](int i, qint64 rappen, const char *am, const char *ref) {
        sql("INSERT INTO zahlungen(auftragID, betragRappen, waehrung, buchungsDatum, konto, bankReferenz) "
            "VALUES(:a, :b, 'CHF', :d, 'CH4431999123000889012', :r)",
            {QStringLiteral("a"), id(i), QStringLiteral("b"), rappen, QStringLiteral("d"), QLatin1String(am),
             QStringLiteral("r"), QLatin1String(ref)});
    };
    // Below, monate[10] is March 2026, counting from May 2025 at index 0.
    gleich("start");
    // A month with no invoice must not hide a fault in the others.
    ASSERT_GT(uebersichtBerechnen(c(), user(), heute).monate[10].eingaengeRappen, 0);

    // The steps run in order and build on each other. N1 is booked by Teilzahlung and later
    // changed and moved to invoice 6, and N2 is booked before it is cancelled, so reordering the
    // steps breaks those lookups.
    const std::pair<const char *, std::function<void()>> schritte[] = {
        {"neue Rechnung", [&] {
             sql("INSERT INTO auftraege(auftragName, kundenName, total, adminOwner, adminGruppe) "
                 "VALUES('neu', 'Neukunde', 123.45, :u, :g)",
                 {QStringLiteral("u"), user(), QStringLiteral("g"), w->db.ls->gruppe});
             sql("UPDATE auftraege SET rechnungErstellt = 1, rechnungErstelltAm = '2026-04-03', "
                 "rechnungFaelligAm = '2026-05-03' WHERE auftragName = 'neu'");
         }},
        {"Rechnung aufheben (mit Zahlungen)", [&] { rechnungAufheben(*w->db.ls, id(1)); }},
        {"Teilzahlung", [&] { zahlung(3, 3000, "2026-04-05", "N1"); }},
        {"von Hand bezahlt", [&] {
             sql("UPDATE auftraege SET rechnungBezahlt = 1, rechnungBezahltAm = '2026-04-10' WHERE auftragID = :a",
                 {QStringLiteral("a"), id(9)});
         }},
        {"Zahlung auf eine von Hand bezahlte Rechnung", [&] { zahlung(6, 2500, "2026-04-11", "N2"); }},
        {"Zahlung storniert", [&] {
             const qint64 z = w->db.scalar(QStringLiteral("SELECT zahlungID FROM zahlungen WHERE bankReferenz = 'N2'"))
                                  .toLongLong();
             // A cancellation is a counter-payment linked through stornoVon, plus storniertAm set
             // on the original, both done in one step.
             sql("INSERT INTO zahlungen(auftragID, betragRappen, waehrung, buchungsDatum, konto, bankReferenz, stornoVon) "
                 "VALUES(:a, 2500, 'CHF', '2026-04-12', 'CH4431999123000889012', 'N3', :z)",
                 {QStringLiteral("a"), id(6), QStringLiteral("z"), z});
             sql("UPDATE zahlungen SET storniertAm = '2026-04-12' WHERE zahlungID = :z", {QStringLiteral("z"), z});
         }},
        {"Zahlung geändert", [&] {
             sql("UPDATE zahlungen SET betragRappen = 4000, buchungsDatum = '2026-03-30' WHERE bankReferenz = 'N1'");
         }},
        {"Zahlung einer anderen Rechnung zugeordnet", [&] {
             sql("UPDATE zahlungen SET auftragID = :a WHERE bankReferenz = 'N1'", {QStringLiteral("a"), id(6)});
         }},
        {"bezahlt aufgehoben", [&] {
             sql("UPDATE auftraege SET rechnungBezahlt = 0, rechnungBezahltAm = NULL WHERE auftragID = :a",
                 {QStringLiteral("a"), id(0)});
         }},
        {"bezahlt markiert, übrige Spalten unverändert gesetzt", [&] {
             // Assigning total and kundenName to themselves leaves them unchanged, so only the
             // paid flag and date really change.
             sql("UPDATE auftraege SET total = total, kundenName = kundenName, rechnungBezahlt = 1, "
                 "rechnungBezahltAm = '2026-04-12' WHERE auftragID = :a",
                 {QStringLiteral("a"), id(3)});
         }},
        {"Total und bezahlt zugleich geändert", [&] {
             sql("UPDATE auftraege SET total = 70.00, rechnungBezahltAm = '2026-04-13' WHERE auftragID = :a",
                 {QStringLiteral("a"), id(3)});
         }},
        {"Total geändert", [&] { sql("UPDATE auftraege SET total = 99.95 WHERE auftragID = :a", {QStringLiteral("a"), id(6)}); }},
        {"Rechnungsdatum verschoben", [&] {
             sql("UPDATE auftraege SET rechnungErstelltAm = '2025-05-02' WHERE auftragID = :a", {QStringLiteral("a"), id(10)});
         }},
        {"Kunde umbenannt", [&] {
             sql("UPDATE auftraege SET kundenName = 'Alpha AG' WHERE auftragID = :a", {QStringLiteral("a"), id(9)});
         }},
        {"anderer Besitzer", [&] {
             sql("UPDATE auftraege SET adminOwner = :u, adminGruppe = :g WHERE auftragID = :a",
                 {QStringLiteral("u"), user(), QStringLiteral("g"), w->db.ls->gruppe, QStringLiteral("a"), id(8)});
         }},
        {"zur Offerte", [&] { sql("UPDATE auftraege SET istOfferte = 1 WHERE auftragID = :a", {QStringLiteral("a"), id(2)}); }},
        {"Zahlung gelöscht", [&] { sql("DELETE FROM zahlungen WHERE bankReferenz = 'T1'"); }},
        {"Auftrag mit Zahlungen gelöscht", [&] {
             sql("DELETE FROM auftraege WHERE auftragID = :a", {QStringLiteral("a"), id(10)});
         }},
    };
    for (const auto &[name, schritt] : schritte) {
        schritt();
        gleich(name);
    }
    // Dropping the insert trigger and then booking a payment leaves the kept figures stale.
    // uebersichtSummenGefuehrt must then report false, and DB_Build, run as at a start, must
    // restore them before the comparison.
    if (GetParam() == TestDb::Dialect::SQLite) {
        // A trigger lost (a table rebuilt by hand): the next start sets them up again and
        // sums anew.
        sql("DROP TRIGGER zahlungen_uebersicht_ins");
        zahlung(0, 1111, "2026-04-14", "N4");
        EXPECT_FALSE(uebersichtSummenGefuehrt(c()));
        DB_Build(*w->db.ls->any_QY, w->db.ls->user, w->db.ls->gruppe);
        EXPECT_TRUE(uebersichtSummenGefuehrt(c()));
        gleich("neuer Start");
    }
}

// The open and overdue figures of the overview are those under the list of open invoices:
// every invoice not marked paid counts, also one its payments cover (owing 0).
TEST_P(Welt, OpenFiguresAreThoseOfTheListOfOpenInvoices)
{
    const QDate heute(2026, 4, 15);
    // Invoice E totals 99.99, so a 100.00 payment covers it: max(0, 9999 − 10000) gives 0 owing,
    // while it stays unpaid in the list.
    const qint64 e = w->rechnungen[4].id; // E, 99.99, not marked paid
    w->db.exec(QStringLiteral("INSERT INTO zahlungen(auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                              "bankReferenz) VALUES(:a, 10000, 'CHF', '2026-04-10', 'CH4431999123000889012', 'U1')"),
               {QStringLiteral("a"), e});
    w->db.exec(QStringLiteral("UPDATE auftraege SET bezahltRappen = 10000 WHERE auftragID = :a"), {QStringLiteral("a"), e});

    OffeneRechnungen liste(c(), user(), heute, false);
    qint64 anzahl = 0, offen = 0, ueberAnzahl = 0, ueber = 0;
    bool mitNull = false;
    // Sums the list of open invoices as the list shows them. A row counts as overdue when
    // tageUeberfaellig is above 0.
    for (const OffeneRechnungZeile &z : liste.nach(nullptr, -1)) {
        ++anzahl;
        offen += z.offenRappen;
        mitNull = mitNull || (z.auftragID == e && z.offenRappen == 0);
        if (z.tageUeberfaellig > 0) {
            ++ueberAnzahl;
            ueber += z.offenRappen;
        }
    }
    // Without a 0-owing row for E, the test would not prove that such invoices still count.
    ASSERT_TRUE(mitNull);
    // Both ways of computing the overview must give the list's four figures.
    for (const Uebersicht &u : {uebersichtBerechnen(c(), user(), heute), uebersichtGezaehlt(c(), user(), heute)}) {
        EXPECT_EQ(u.offen.anzahl, anzahl);
        EXPECT_EQ(u.offen.offenRappen, offen);
        EXPECT_EQ(u.offen.ueberfaelligAnzahl, ueberAnzahl);
        EXPECT_EQ(u.offen.ueberfaelligRappen, ueber);
    }
}

// A restore replaces every order and payment in one transaction: the kept figures are
// those of the restored rows, and a restore that fails leaves the figures as they were.
TEST_P(Welt, KeptFiguresAfterRestore)
{
    const QDate heute(2026, 4, 15);
    QTemporaryDir satz;
    ASSERT_TRUE(satz.isValid());
    // vorher is taken before the backup, and geaendert after deleting the first invoice and
    // shrinking payment T2 to 1 rappen, so each restore outcome has figures to match.
    const Uebersicht vorher = uebersichtGezaehlt(c(), user(), heute);
    BackupSet::backupToDirectory(c(), satz.path());
    w->db.exec(QStringLiteral("DELETE FROM auftraege WHERE auftragID = :a"), {QStringLiteral("a"), w->rechnungen[0].id});
    w->db.exec(QStringLiteral("UPDATE zahlungen SET betragRappen = 1 WHERE bankReferenz = 'T2'"));
    const Uebersicht geaendert = uebersichtGezaehlt(c(), user(), heute);

    // Stopped by the user once the orders are loaded, before the payments.
    EXPECT_THROW(BackupSet::restoreFromDirectory(c(), satz.path(),
                                                 [](const QString &schritt, int, int) {
                                                     // The progress callback returns false on the first
                                                     // step whose name mentions zahlungen. That aborts
                                                     // the restore with AppError after the orders have
                                                     // been loaded.
                                                     return !schritt.contains(QLatin1String("zahlungen"));
                                                 }),
                 AppError);
    gleicheUebersicht(uebersichtBerechnen(c(), user(), heute), geaendert, "nach missglückter Wiederherstellung");
    // The restore sets the triggers aside while it loads; its rollback brings them back.
    // Without them the figures would be summed from the rows and still look right.
    EXPECT_EQ(uebersichtSummenGefuehrt(c()), GetParam() == TestDb::Dialect::SQLite);
    EXPECT_EQ(offeneSummenGefuehrt(c()), GetParam() == TestDb::Dialect::SQLite);
    gleicheUebersicht(uebersichtGezaehlt(c(), user(), heute), geaendert,
                      "gezählt nach missglückter Wiederherstellung");

    // The full restore must bring back the backup's figures, both kept and counted, with the
    // triggers still present on SQLite.
    BackupSet::restoreFromDirectory(c(), satz.path());
    EXPECT_EQ(uebersichtSummenGefuehrt(c()), GetParam() == TestDb::Dialect::SQLite);
    EXPECT_EQ(offeneSummenGefuehrt(c()), GetParam() == TestDb::Dialect::SQLite);
    gleicheUebersicht(uebersichtBerechnen(c(), user(), heute), vorher, "nach Wiederherstellung");
    gleicheUebersicht(uebersichtGezaehlt(c(), user(), heute), vorher, "gezählt nach Wiederherstellung");
}

TEST_P(Welt, InvoiceListCsvReadsBackAsTheSpreadsheetSeesIt)
{
    const QList<RechnungsListenZeile> zeilen = rechnungslisteBerechnen(c(), user(), QDate(2025, 12, 1), QDate(2026, 3, 31));
    const QByteArray csv = rechnungslisteCsv(zeilen);
    // The output starts with the UTF-8 byte order mark and consists of CRLF-separated lines. The
    // final CRLF leaves an empty last element, which is removed.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    EXPECT_EQ(lines.first(), QStringLiteral("Rechnungsnummer;Auftrag;Datum;Kunde;Netto 8.1 %;MWST 8.1 %;Netto 3.8 %;"
                                            "MWST 3.8 %;Netto 2.6 %;MWST 2.6 %;Total;Bezahlt am;Offen"));
    // C (31.12.), A, G, K, B, J, D (31.03.); not F, H, I, E.
    ASSERT_EQ(lines.size(), 1 + 7);
    // Split the way a spreadsheet does: ';' outside quotes, doubled quotes inside.
    const auto felder = [](const QString &line) {
        // Each double quote toggles quoting, unless it is one of a doubled pair inside quotes: the
        // field "a;""b""" yields a;"b".
        QStringList f{QString()};
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (ch == QLatin1Char('"')) {
                if (quoted && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
                    f.last() += ch, ++i;
                else
                    quoted = !quoted;
            } else if (ch == QLatin1Char(';') && !quoted) {
                f << QString();
            } else {
                f.last() += ch;
            }
        }
        return f;
    };
    const QStringList c = felder(lines[1]);
    ASSERT_EQ(c.size(), 13);
    // Row 1 is C, dated 31.12.2025. Its customer name holds a semicolon and quotes, so it tests
    // the quoting. Its 5000 rappen at rate 810 are split into net and tax by
    // AuswertungsWelt::steuer.
    EXPECT_EQ(c[2], QStringLiteral("31.12.2025"));
    EXPECT_EQ(c[3], QStringLiteral("Müller; Söhne \"Bau\" AG"));
    EXPECT_EQ(c[4], Money(5000 - AuswertungsWelt::steuer(5000, 810)).toSql());
    EXPECT_EQ(c[5], Money(AuswertungsWelt::steuer(5000, 810)).toSql());
    EXPECT_EQ(c[10], QStringLiteral("50.00"));
    EXPECT_EQ(c[11], QStringLiteral("01.01.2026"));
    EXPECT_EQ(c[12], QStringLiteral("0.00"));

    const TestRechnung &b = w->rechnungen[1];
    // B is found by its id in column 1 rather than by its position in the list.
    const auto zeileB = std::find_if(lines.cbegin(), lines.cend(),
                                     [&](const QString &l) { return felder(l).value(1) == QString::number(b.id); });
    ASSERT_NE(zeileB, lines.cend());
    const QStringList fb = felder(*zeileB);
    EXPECT_EQ(fb[2], QStringLiteral("20.02.2026"));
    EXPECT_EQ(fb[6], Money(30000 - AuswertungsWelt::steuer(30000, 380)).toSql());
    EXPECT_TRUE(fb[8].isEmpty()); // no item at 2.6 %
    EXPECT_EQ(fb[11], QString());
    EXPECT_EQ(fb[12], QStringLiteral("20.00")); // the fee is still open
}

TEST_P(Welt, StatementCsvAndPdf)
{
    const MwstAbrechnung a = mwstAbrechnungBerechnen(c(), user(), MwstPeriode::quartal(2026, 1), MwstMethode::Vereinbart);
    const QByteArray csv = mwstAbrechnungCsv(a);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), QStringLiteral("Ziffer;Bezeichnung;Satz;Brutto;Netto;Steuer"));
    EXPECT_TRUE(lines.contains(QStringLiteral("303;Leistungen zu 8.1 %;8.1;%1;%2;%3")
                                   .arg(a.saetze[0].brutto.toSql(), a.saetze[0].netto.toSql(), a.saetze[0].steuer.toSql())));
    EXPECT_TRUE(lines.contains(QStringLiteral("399;Total geschuldete Steuer;;;;") + a.steuer.toSql()));
    const QByteArray pdf = mwstAbrechnungPdf(a);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, Welt, testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL), dialektName);

TEST(MwstPeriodeTest, QuartersHalfYearsAndYearsEndOnTheirLastDay)
{
    // Each period ends on its last calendar day: quarter 4 runs from 1 October to 31 December.
    EXPECT_EQ(MwstPeriode::quartal(2026, 1).bis, QDate(2026, 3, 31));
    EXPECT_EQ(MwstPeriode::quartal(2026, 4).von, QDate(2026, 10, 1));
    EXPECT_EQ(MwstPeriode::quartal(2026, 4).bis, QDate(2026, 12, 31));
    EXPECT_EQ(MwstPeriode::semester(2026, 2).bis, QDate(2026, 12, 31));
    EXPECT_EQ(MwstPeriode::semester(2024, 1).bis, QDate(2024, 6, 30));
    EXPECT_EQ(MwstPeriode::jahr(2026).von, QDate(2026, 1, 1));
}

// The overview's payment time: "none paid" only when nothing was paid; an invoice paid on
// its day or a payment booked before the invoice's date is a paid invoice all the same.
struct DauerFall
{
    const char *name;
    int bezahlt;
    qint64 tage;
    const char *text;
};

class Zahlungsdauer : public testing::TestWithParam<DauerFall>
{
};

TEST_P(Zahlungsdauer, TextOfTheOverview)
{
    // The average is tageSumme divided by bezahltAnzahl, to one decimal: 50 / 3 gives 16.7 and −3
    // / 2 gives −1.5. With a count of 0, a sentence without a number is expected.
    Uebersicht u;
    u.bezahltAnzahl = GetParam().bezahlt;
    u.tageSumme = GetParam().tage;
    EXPECT_EQ(u.zahlungsdauerText(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Zahlungsdauer,
    testing::Values(DauerFall{"NothingPaid", 0, 0, "Durchschnittliche Zahlungsdauer: noch keine bezahlten Rechnungen"},
                    DauerFall{"PaidOnTheDay", 1, 0, "Durchschnittliche Zahlungsdauer: 0.0 Tage (1 Rechnung)"},
                    DauerFall{"PaidBeforeTheInvoiceDate", 2, -3,
                              "Durchschnittliche Zahlungsdauer: -1.5 Tage (2 Rechnungen)"},
                    DauerFall{"RoundedToATenth", 3, 50, "Durchschnittliche Zahlungsdauer: 16.7 Tage (3 Rechnungen)"}),
    [](const testing::TestParamInfo<DauerFall> &info) { return std::string(info.param.name); });

} // namespace
