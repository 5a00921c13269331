/*
 * Tests OffeneRechnungen, the list of invoices still open, and its sums, on both dialects and with
 * pages of -1 (the whole list), 1, 2 and 5 rows. The fixture writes each case of kFaelle straight
 * into auftraege, relative to the fixed day kStichtag, and works out which rows must appear and in
 * what order. The tests compare the list read forwards with nach, backwards with vor and one row
 * at a time with zeile against that order. They also check the kept sums from summen against
 * summenGezaehlt after every kind of change. Separate tests cover the row texts, SQLite's query
 * plan and the start-up fill of the paid column.
 */
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/offeneSummen.h"
#include "data/schema.h"
#include "orders/offeneRechnungen.h"
#include "tests/orders/auftragTestDb.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// A fixed reference day, so due dates and days overdue do not depend on when the tests run.
const QDate kStichtag(2026, 6, 15);

// One order as the test writes it, with what the list must show for it.
struct Fall
{
    const char *name;
    // 0/1 values written to istOfferte, rechnungErstellt and rechnungBezahlt.
    int offerte, erstellt, bezahlt;
    std::optional<int> faelligIn; // days from the reference day; none = no due date
    // The total is francs as text; the other amounts are in Rappen, hundredths of a franc.
    const char *total;
    qint64 bezahltRappen, gebuehrenRappen;
    int mahnStufe;
    const char *owner, *gruppe;
    // expected
    bool inListe;
    // Expected open amount: total + fees − paid, never below zero. "gemahnt teilbezahlt" gives
    // 8000 + 2000 − 3000 = 7000, and "ueberzahlt" gives 5000 − 6000, so 0.
    qint64 offenRappen;
};

// The same due date several times (paging across it), every state the list must leave
// out, and the rows that test the open amount's rule.
const Fall kFaelle[] = {
    {"unbezahlt", 0, 1, 0, 10, "100.00", 0, 0, 0, "gast", "sys1", true, 10000},
    {"teilbezahlt", 0, 1, 0, -5, "250.00", 5000, 0, 0, "gast", "sys1", true, 20000},
    {"bezahlt", 0, 1, 1, -30, "80.00", 8000, 0, 0, "gast", "sys1", false, 0},
    {"aufgehoben", 0, 0, 0, -30, "70.00", 0, 0, 0, "gast", "sys1", false, 0},
    {"offerte", 1, 1, 0, -30, "60.00", 0, 0, 0, "gast", "sys1", false, 0},
    {"heute faellig", 0, 1, 0, 0, "10.05", 0, 0, 0, "gast", "sys1", true, 1005},
    {"gemahnt", 0, 1, 0, -40, "80.00", 0, 2000, 2, "gast", "sys1", true, 10000},
    {"gemahnt teilbezahlt", 0, 1, 0, -40, "80.00", 3000, 2000, 1, "gast", "sys1", true, 7000},
    {"ohne faelligkeit", 0, 1, 0, std::nullopt, "40.00", 0, 0, 0, "gast", "sys1", true, 4000},
    {"ohne faelligkeit 2", 0, 1, 0, std::nullopt, "41.00", 0, 0, 0, "gast", "sys1", true, 4100},
    {"ueberzahlt", 0, 1, 0, -1, "50.00", 6000, 0, 0, "gast", "sys1", true, 0},
    {"gruppe", 0, 1, 0, -5, "30.00", 0, 0, 0, "anna", "sys1", true, 3000},
    {"fremd", 0, 1, 0, -5, "30.00", 0, 0, 0, "anna", "fremd", false, 0},
    {"gleich 1", 0, 1, 0, -5, "1.00", 0, 0, 0, "gast", "sys1", true, 100},
    {"gleich 2", 0, 1, 0, -5, "2.00", 0, 0, 0, "gast", "sys1", true, 200},
    {"gleich 3", 0, 1, 0, 3, "3.00", 0, 0, 0, "gast", "sys1", true, 300},
    {"gleich 4", 0, 1, 0, 3, "4.00", 0, 0, 0, "gast", "sys1", true, 400},
};

// One row the list must show: its key and the case it was written from.
struct Soll
{
    qint64 id;
    const Fall *fall;
    // Invalid QDate for a case without a due date.
    QDate faellig() const { return fall->faelligIn ? kStichtag.addDays(*fall->faelligIn) : QDate(); }
    // Overdue only when the due date lies strictly before the reference day; "heute faellig" (0)
    // is not overdue.
    bool ueberfaellig() const { return fall->faelligIn && *fall->faelligIn < 0; }
};

class OffeneRechnungenTest : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, int>>
{
protected:
    OffeneRechnungenTest() : w(std::get<0>(GetParam()))
    {
        for (const Fall &f : kFaelle) {
            // Without a due date the value is a typed null QDate, so the column gets NULL.
            const QDate faellig = f.faelligIn ? kStichtag.addDays(*f.faelligIn) : QDate();
            w.db.exec(QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, istOfferte, auftragErledigt, "
                                     "rechnungErstellt, rechnungBezahlt, rechnungErstelltAm, rechnungFaelligAm, total, "
                                     "bezahltRappen, mahnGebuehrenRappen, mahnStufe, rechnungNummerieren, "
                                     "rechnungsNextNummer, adminOwner, adminGruppe) "
                                     "VALUES(:n, :k, :o, 1, :r, :b, :ra, :fa, :t, :bz, :g, :m, 1, :nr, :ow, :gr)"),
                      {QStringLiteral("n"), QString::fromUtf8(f.name), QStringLiteral("k"),
                       QStringLiteral("Kunde ") + QString::fromUtf8(f.name), QStringLiteral("o"), f.offerte,
                       QStringLiteral("r"), f.erstellt, QStringLiteral("b"), f.bezahlt, QStringLiteral("ra"),
                       kStichtag.addDays(-30), QStringLiteral("fa"),
                       faellig.isValid() ? QVariant(faellig) : QVariant(QMetaType(QMetaType::QDate)),
                       QStringLiteral("t"), QString::fromLatin1(f.total), QStringLiteral("bz"), f.bezahltRappen,
                       QStringLiteral("g"), f.gebuehrenRappen, QStringLiteral("m"), f.mahnStufe, QStringLiteral("nr"),
                       1000 + int(&f - kFaelle), QStringLiteral("ow"), QString::fromLatin1(f.owner),
                       QStringLiteral("gr"), QString::fromLatin1(f.gruppe)});
            // The table is empty after the build and rows go in one at a time, so max(auftragID)
            // is the key of the row just written.
            const qint64 id = w.db.scalar(QStringLiteral("SELECT max(auftragID) FROM auftraege")).toLongLong();
            // "bezahlt", "aufgehoben", "offerte" and "fremd" are written but expected nowhere in
            // the list.
            if (f.inListe)
                soll.append({id, &f});
        }
        // The list's order, worked out here: by due date, then key; no due date last.
        std::stable_sort(soll.begin(), soll.end(), [](const Soll &a, const Soll &b) {
            // Rows without a due date sort after all rows with one; equal dates sort by key.
            // "teilbezahlt", "gruppe", "gleich 1" and "gleich 2" share day −5 and come in
            // insertion order.
            const bool an = !a.fall->faelligIn, bn = !b.fall->faelligIn;
            if (an != bn)
                return bn;
            if (!an && a.faellig() != b.faellig())
                return a.faellig() < b.faellig();
            return a.id < b.id;
        });
    }

    OffeneRechnungen liste(bool nurUeberfaellige)
    {
        // The list is always for "gast": "gruppe", owned by anna, shows through the shared group
        // sys1, while "fremd" does not.
        return OffeneRechnungen(*w.db.ls->any_QY->connection(), QStringLiteral("gast"), kStichtag, nurUeberfaellige);
    }

    static QVector<OffeneRechnungZeile> alle(OffeneRechnungen &l, int seite)
    {
        QVector<OffeneRechnungZeile> out = l.nach(nullptr, seite);
        // A negative page size returns the whole list in one call.
        if (seite < 0)
            return out;
        // While the last page came back full, ask again from the last row's (sortKey, key); a
        // short or empty page ends the loop. With 13 expected rows and pages of 5 this reads 5, 5,
        // 3; with pages of 1 it stops at the fourteenth, empty page. The cap of 1000 stops a list
        // that never ends.
        for (int n = out.size(); n == seite && out.size() < 1000;) {
            const std::pair<qint64, qint64> platz{out.last().sortKey, out.last().auftragID};
            const QVector<OffeneRechnungZeile> mehr = l.nach(&platz, seite);
            out += mehr;
            n = mehr.size();
        }
        return out;
    }

    static QVector<qint64> ids(const QVector<OffeneRechnungZeile> &z)
    {
        QVector<qint64> out;
        for (const OffeneRechnungZeile &x : z)
            out.append(x.auftragID);
        return out;
    }

    // The expected keys in list order, optionally only the overdue ones.
    QVector<qint64> sollIds(bool nurUeberfaellige) const
    {
        QVector<qint64> out;
        for (const Soll &s : soll)
            if (!nurUeberfaellige || s.ueberfaellig())
                out.append(s.id);
        return out;
    }

    AuftragWelt w;
    QVector<Soll> soll;
};

// Every invoice not fully paid that the user may see, nothing else, in due-date order,
// each with the amounts and days the table above gives; page by page as at once.
TEST_P(OffeneRechnungenTest, RowsAndOrder)
{
    const int seite = std::get<1>(GetParam());
    for (bool nur : {false, true}) {
        SCOPED_TRACE(nur ? "nur überfällige" : "alle");
        OffeneRechnungen l = liste(nur);
        const QVector<OffeneRechnungZeile> zeilen = alle(l, seite);
        ASSERT_EQ(ids(zeilen), sollIds(nur));
        for (const OffeneRechnungZeile &z : zeilen) {
            // The keys were asserted equal just above, so every shown row has its expected case.
            const Soll &s = *std::find_if(soll.begin(), soll.end(), [&](const Soll &x) { return x.id == z.auftragID; });
            SCOPED_TRACE(s.fall->name);
            EXPECT_EQ(z.offenRappen, s.fall->offenRappen);
            EXPECT_EQ(z.bezahltRappen, s.fall->bezahltRappen);
            EXPECT_EQ(z.gebuehrenRappen, s.fall->gebuehrenRappen);
            EXPECT_EQ(z.mahnStufe, s.fall->mahnStufe);
            EXPECT_EQ(z.faelligAm, s.faellig());
            EXPECT_EQ(z.rechnungAm, kStichtag.addDays(-30));
            // Days past due as a positive number: faelligIn −40 gives 40; rows not overdue show 0.
            EXPECT_EQ(z.tageUeberfaellig, s.ueberfaellig() ? -*s.fall->faelligIn : 0);
            EXPECT_EQ(z.auftragName, QString::fromUtf8(s.fall->name));
            // The number comes from rechnungsNextNummer, written as 1000 + the case's index.
            EXPECT_EQ(z.nummer, QString::number(1000 + int(s.fall - kFaelle)));
        }
    }
}

// Read from any invoice's place, forwards and backwards (a list opened at an order after
// an action), the rows are those of the whole list around it, across equal due dates and
// into the invoices without one.
TEST_P(OffeneRechnungenTest, ReadsFromAnyPlaceBothWays)
{
    const int seite = std::get<1>(GetParam());
    for (bool nur : {false, true}) {
        SCOPED_TRACE(nur ? "nur überfällige" : "alle");
        OffeneRechnungen l = liste(nur);
        // The whole list in one call serves as the reference for reading from each place.
        const QVector<OffeneRechnungZeile> ganz = l.nach(nullptr, -1);
        ASSERT_EQ(ids(ganz), sollIds(nur));
        for (int i = 0; i < ganz.size(); ++i) {
            SCOPED_TRACE(i);
            const std::pair<qint64, qint64> platz{ganz[i].sortKey, ganz[i].auftragID};
            // After row i come at most seite rows; mid stops at the end, and with −1 it gives
            // every row after i.
            EXPECT_EQ(ids(l.nach(&platz, seite)), ids(ganz.mid(i + 1, seite)));
            // vor gives the up to seite rows before i in list order: seite 2 and i 5 give rows 3
            // and 4, and −1 gives every row from 0.
            const int von = seite < 0 ? 0 : qMax(0, i - seite);
            EXPECT_EQ(ids(l.vor(platz.first, platz.second, seite)), ids(ganz.mid(von, i - von)));
            const std::optional<OffeneRechnungZeile> eine = l.zeile(ganz[i].auftragID);
            ASSERT_TRUE(eine);
            EXPECT_EQ(eine->sortKey, ganz[i].sortKey);
            // zeile finds the row by key alone, with the same sort key and detail text as in the
            // list.
            EXPECT_EQ(OffeneRechnungen::detail(*eine), OffeneRechnungen::detail(ganz[i]));
        }
    }
}

// The sums under the list, summed by the database, match what the table above adds up to;
// orders outside the list have no row of their own.
TEST_P(OffeneRechnungenTest, SumsMatchTheRows)
{
    OffeneRechnungen::Summen erwartet;
    for (const Soll &s : soll) {
        // Expected sums added up from the table; overdue ones only where the due date lies before
        // the reference day.
        ++erwartet.anzahl;
        erwartet.offenRappen += s.fall->offenRappen;
        if (s.ueberfaellig()) {
            ++erwartet.ueberfaelligAnzahl;
            erwartet.ueberfaelligRappen += s.fall->offenRappen;
        }
    }
    const OffeneRechnungen::Summen ist =
        OffeneRechnungen::summen(*w.db.ls->any_QY->connection(), QStringLiteral("gast"), kStichtag);
    EXPECT_EQ(ist.anzahl, erwartet.anzahl);
    EXPECT_EQ(ist.offenRappen, erwartet.offenRappen);
    EXPECT_EQ(ist.ueberfaelligAnzahl, erwartet.ueberfaelligAnzahl);
    EXPECT_EQ(ist.ueberfaelligRappen, erwartet.ueberfaelligRappen);
    // Another user sees only the group's invoice and nothing of "fremd" outside the group.
    const OffeneRechnungen::Summen fremd =
        OffeneRechnungen::summen(*w.db.ls->any_QY->connection(), QStringLiteral("niemand"), kStichtag);
    // "niemand" owns no order and belongs to no group that does, so both sums are zero.
    EXPECT_EQ(fremd.anzahl, 0);
    EXPECT_EQ(fremd.offenRappen, 0);

    for (const Fall &f : kFaelle)
        if (!f.inListe) {
            const qint64 id = w.db.scalar(QStringLiteral("SELECT auftragID FROM auftraege WHERE auftragName = :n"),
                                          {QStringLiteral("n"), QString::fromUtf8(f.name)})
                                  .toLongLong();
            // Orders left out of the list cannot be fetched one at a time either.
            EXPECT_FALSE(liste(false).zeile(id)) << f.name;
        }
}

// The sums the database keeps per due date follow every kind of change to an order, made
// by any statement (as the screens, the payment import, reminders or a restore make them):
// they always equal the sums over every open invoice.
TEST_P(OffeneRechnungenTest, KeptSumsFollowEveryChange)
{
    DbConnection &c = *w.db.ls->any_QY->connection();
    // Sums kept by triggers exist on SQLite only; on MySQL the check is against the counted sums
    // alone.
    EXPECT_EQ(offeneSummenGefuehrt(c), !w.db.isMySql());
    // After each change, compares the kept and counted sums for the owner, the other group member
    // and an outsider.
    const auto gleich = [&](const char *nach) {
        for (const char *user : {"gast", "anna", "niemand"}) {
            const OffeneRechnungen::Summen a = OffeneRechnungen::summen(c, QLatin1String(user), kStichtag);
            const OffeneRechnungen::Summen b = OffeneRechnungen::summenGezaehlt(c, QLatin1String(user), kStichtag);
            EXPECT_EQ(a.anzahl, b.anzahl) << nach << " " << user;
            EXPECT_EQ(a.offenRappen, b.offenRappen) << nach << " " << user;
            EXPECT_EQ(a.ueberfaelligAnzahl, b.ueberfaelligAnzahl) << nach << " " << user;
            EXPECT_EQ(a.ueberfaelligRappen, b.ueberfaelligRappen) << nach << " " << user;
        }
    };
    gleich("start");
    // Each statement touches one thing the sums depend on: paid, fees, paid amount, due date,
    // owner or group, invoice made, offer, total. The info text must change nothing, and a delete
    // and an insert come last.
    const char *const aenderungen[] = {
        "UPDATE auftraege SET rechnungBezahlt = 1 WHERE auftragName = 'unbezahlt'",
        "UPDATE auftraege SET rechnungBezahlt = 0 WHERE auftragName = 'bezahlt'",
        "UPDATE auftraege SET mahnGebuehrenRappen = 3000, mahnStufe = 3 WHERE auftragName = 'gemahnt'",
        "UPDATE auftraege SET bezahltRappen = 99999 WHERE auftragName = 'teilbezahlt'",
        "UPDATE auftraege SET rechnungFaelligAm = '2026-01-01' WHERE auftragName LIKE 'ohne%'",
        "UPDATE auftraege SET rechnungFaelligAm = NULL WHERE auftragName = 'gleich 1'",
        "UPDATE auftraege SET adminGruppe = 'fremd' WHERE auftragName = 'gruppe'",
        "UPDATE auftraege SET adminOwner = 'gast' WHERE auftragName = 'fremd'",
        "UPDATE auftraege SET rechnungErstellt = 0 WHERE auftragName = 'gleich 2'",
        "UPDATE auftraege SET istOfferte = 0 WHERE auftragName = 'offerte'",
        "UPDATE auftraege SET total = 12345.65 WHERE auftragName = 'gleich 3'",
        "UPDATE auftraege SET info = 'nur ein Text' WHERE auftragName = 'gleich 4'",
        "DELETE FROM auftraege WHERE auftragName = 'heute faellig'",
        "INSERT INTO auftraege(auftragName, rechnungErstellt, rechnungFaelligAm, total, adminOwner, adminGruppe) "
        "VALUES('neu', 1, '2026-06-01', 77.70, 'gast', 'sys1')",
    };
    for (const char *sql : aenderungen) {
        w.db.exec(QLatin1String(sql));
        gleich(sql);
    }
    if (!w.db.isMySql()) {
        // A trigger lost (a table rebuilt by hand, an older program): the next start sets
        // them up again and counts the sums anew.
        w.db.exec(QStringLiteral("DROP TRIGGER auftraege_offen_upd"));
        w.db.exec(QStringLiteral("UPDATE auftraege SET rechnungBezahlt = 1 WHERE auftragName = 'gemahnt'"));
        EXPECT_FALSE(offeneSummenGefuehrt(c));
        DB_Build(*w.db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
        EXPECT_TRUE(offeneSummenGefuehrt(c));
        gleich("new start");
    }
}

// 2 dialects × 4 page sizes, named e.g. "SQLiteSeite2" or "MySQLGanz".
INSTANTIATE_TEST_SUITE_P(Dialects, OffeneRechnungenTest,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::Values(-1, 1, 2, 5)),
                         [](const auto &info) {
                             const int seite = std::get<1>(info.param);
                             return std::string(dialectName(std::get<0>(info.param))) +
                                    (seite < 0 ? std::string("Ganz") : "Seite" + std::to_string(seite));
                         });

// The row's words: what is overdue by how much, the fees beside the total, the level.
TEST(OffeneRechnungenText, RowAndSums)
{
    OffeneRechnungZeile z;
    z.auftragName = QStringLiteral("Bad Meier");
    z.kundenName = QStringLiteral("Muster AG");
    z.nummer = QStringLiteral("1042");
    z.rechnungAm = QDate(2026, 3, 11);
    z.faelligAm = QDate(2026, 4, 10);
    z.tageUeberfaellig = 12;
    z.totalRappen = 123450;
    z.gebuehrenRappen = 2000;
    z.bezahltRappen = 2000;
    // The open amount is given, not recomputed: 123450 + 2000 − 2000 = 123450.
    z.offenRappen = 123450;
    z.mahnStufe = 1;
    // The number shows as "Nr. 1042 · " only when set; name and customer are joined by a dash.
    EXPECT_EQ(OffeneRechnungen::titel(z), QStringLiteral("Nr. 1042 · Bad Meier – Muster AG"));
    // Rappen print as francs with ' between thousands: 123450 gives "1'234.50". Fees appear beside
    // the total, and the level at the end, only when non-zero.
    EXPECT_EQ(OffeneRechnungen::detail(z),
              QStringLiteral("Rechnung 11.03.2026 · fällig 10.04.2026 · 12 Tage überfällig · Total 1'234.50 + "
                             "Gebühren 20.00 · bezahlt 20.00 · offen 1'234.50 · Mahnstufe 1"));
    z.nummer.clear();
    z.faelligAm = QDate();
    z.tageUeberfaellig = 0;
    z.gebuehrenRappen = 0;
    z.mahnStufe = 0;
    EXPECT_EQ(OffeneRechnungen::titel(z), QStringLiteral("Bad Meier – Muster AG"));
    EXPECT_EQ(OffeneRechnungen::detail(z), QStringLiteral("Rechnung 11.03.2026 · ohne Fälligkeit · Total 1'234.50 · "
                                                          "bezahlt 20.00 · offen 1'234.50"));
    // The fields are count, open, overdue count and overdue amount; 1 gives "Rechnung", and 12
    // gives "Rechnungen".
    EXPECT_EQ(OffeneRechnungen::summenText({1, 5000, 0, 0}),
              QStringLiteral("1 offene Rechnung, offen CHF 50.00 · überfällig: 0, CHF 0.00"));
    EXPECT_EQ(OffeneRechnungen::summenText({12, 456000, 5, 120000}),
              QStringLiteral("12 offene Rechnungen, offen CHF 4'560.00 · überfällig: 5, CHF 1'200.00"));
}

// SQLite reads the list and its sums straight from the index: no sort of all open invoices
// for a page, no row of the table read for the sums.
TEST(OffeneRechnungenPlan, SqliteUsesTheIndex)
{
    AuftragWelt w(TestDb::Dialect::SQLite);
    // A plain QSqlQuery on the same database, used to run EXPLAIN QUERY PLAN.
    QSqlQuery q(w.db.ls->any_QY->connection()->database());
    // INDEXED BY makes SQLite refuse the statement when it cannot use that index, so the exec
    // check below also fails then.
    const QString basis = QStringLiteral(
        " FROM auftraege a INDEXED BY auftraege_offene_rechnungen WHERE a.rechnungBezahlt = 0 AND a.rechnungErstellt = 1 "
        "AND a.istOfferte = 0 AND (a.adminOwner = 'gast' OR a.adminGruppe IN (SELECT gruppe FROM benutzer2Gruppen bg "
        "WHERE bg.user = 'gast'))");
    const auto plan = [&](const QString &sql) {
        EXPECT_TRUE(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
        QString text;
        while (q.next())
            text += q.value(3).toString() + QLatin1Char('\n');
        return text;
    };
    const QString seite = plan(QStringLiteral("SELECT a.auftragID") + basis +
                               QStringLiteral(" AND a.rechnungFaelligAm > '2026-01-01' ORDER BY a.rechnungFaelligAm, "
                                              "a.auftragID LIMIT 200"));
    // A "TEMP B-TREE" step would mean sorting the open invoices for ORDER BY; without it the rows
    // come in index order.
    EXPECT_FALSE(seite.contains(QStringLiteral("TEMP B-TREE"))) << seite.toStdString();
    const QString summen = plan(QStringLiteral("SELECT count(*), sum(a.total + a.mahnGebuehrenRappen - a.bezahltRappen)") +
                                basis);
    // A covering index means the sums are computed from the index without reading table rows.
    EXPECT_TRUE(summen.contains(QStringLiteral("COVERING INDEX auftraege_offene_rechnungen"))) << summen.toStdString();
}

// A database from before the paid column keeps its payments: the start fills the column
// from them (a reversed payment does not count) before the list's index marks it done.
TEST(OffeneRechnungenStart, FillsThePaidSumsOnce)
{
    AuftragWelt w(TestDb::Dialect::SQLite);
    // Order 8 has 999 stored as paid but no payments, so the fill must reset it to 0.
    w.db.exec(QStringLiteral("INSERT INTO auftraege(auftragID, auftragName, rechnungErstellt, total, bezahltRappen, "
                             "adminOwner, adminGruppe) VALUES(7, 'a', 1, 100, 0, 'gast', 'sys1'), "
                             "(8, 'b', 1, 100, 999, 'gast', 'sys1')"));
    w.db.exec(QStringLiteral("INSERT INTO zahlungen(zahlungID, auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                             "bankReferenz) VALUES(1, 7, 3000, 'CHF', '2026-05-01', 'CH', 'r1'), "
                             "(2, 7, 2000, 'CHF', '2026-05-02', 'CH', 'r2')"));
    // Payment 2 of 2000 is reversed by payment 3, so only the 3000 of payment 1 counts and order 7
    // ends at 3000.
    w.db.exec(QStringLiteral("INSERT INTO zahlungen(zahlungID, auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                             "bankReferenz, stornoVon) VALUES(3, 7, -2000, 'CHF', '2026-05-03', 'CH', 'r3', 2)"));
    w.db.exec(QStringLiteral("UPDATE zahlungen SET storniertAm = '2026-05-03' WHERE zahlungID = 2"));
    // Without the index the database counts as not yet filled, so the next DB_Build fills the paid
    // column and then creates the index again.
    w.db.exec(QStringLiteral("DROP INDEX auftraege_offene_rechnungen"));
    DB_Build(*w.db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    EXPECT_EQ(w.db.scalar(QStringLiteral("SELECT bezahltRappen FROM auftraege WHERE auftragID = 7")).toLongLong(), 3000);
    EXPECT_EQ(w.db.scalar(QStringLiteral("SELECT bezahltRappen FROM auftraege WHERE auftragID = 8")).toLongLong(), 0);
    EXPECT_EQ(w.db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'auftraege_offene_rechnungen'"))
                  .toInt(),
              1);
}

} // namespace
