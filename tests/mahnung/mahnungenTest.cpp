/*
 * Tests the reminder logic from level choice to payment. faelligeStufe is checked alone against a
 * table of days. The Mahnungen fixture, run on SQLite and MySQL, checks which invoices
 * faelligeMahnungen lists and that mahnungenErstellen creates each level once, adds its fee and
 * rolls back as a whole. It also checks how many requests a run takes, how a run behaves while
 * another connection changes invoices, and what the PDF shows. MahnGebuehren then imports bank
 * files and checks that an invoice counts as paid only once the invoice total plus the reminder
 * fees has arrived.
 */
#include "tests/mahnung/mahnWelt.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "mahnung/mahnungen.h"
#include "orders/rechnung.h"
#include "payments/camtReader.h"
#include "payments/zahlungsAbgleich.h"
#include "qrbill/qrBillData.h"
#include "tests/orders/invoiceTestTools.h"
#include "tests/support/mysqlWire.h"

#include <QFile>
#include <QThread>

#include <cstdio>
#include <future>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace {

// ---- When each level is due ------------------------------------------------------------

struct StufenFall
{
    const char *name;
    int mahnStufe;
    QDate gemahntAm;
    QDate heute;
    // The level faelligeStufe should return; 0 means no reminder is due on that day.
    int erwartet;
    // Overrides the first level's days in the default levels; the other levels keep their
    // defaults.
    int tage1 = 10; // days of level 1
};

class Stufenwahl : public ::testing::TestWithParam<StufenFall>
{
};

TEST_P(Stufenwahl, LevelDueOnTheDay)
{
    const StufenFall f = GetParam();
    MahnStufen stufen = MahnStufen::standard();
    stufen.stufe[0].tage = f.tage1;
    // All cases share one due day. With the defaults, level 1 is due ten days after it and each
    // following level twenty days after the previous reminder, as the neighbouring "DayBefore" and
    // "OnItsDay" cases pin down.
    EXPECT_EQ(faelligeStufe(QDate(2026, 4, 1), f.mahnStufe, f.gemahntAm, stufen, f.heute), f.erwartet);
}

// After level 3 nothing follows, even a year later. With zero days, level 1 still never falls on
// the due day itself but on the day after. An order at level 1 without a reminder day counts from
// the due day, so level 2 is due twenty days after it.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Stufenwahl,
    testing::Values(StufenFall{"NotYetDue", 0, {}, QDate(2026, 3, 20), 0},
                    StufenFall{"DueDateItself", 0, {}, QDate(2026, 4, 1), 0},
                    StufenFall{"DayBeforeLevel1", 0, {}, QDate(2026, 4, 10), 0},
                    StufenFall{"Level1OnItsDay", 0, {}, QDate(2026, 4, 11), 1},
                    StufenFall{"Level1MonthsLate", 0, {}, QDate(2026, 9, 1), 1},
                    StufenFall{"DayBeforeLevel2", 1, QDate(2026, 4, 11), QDate(2026, 4, 30), 0},
                    StufenFall{"Level2OnItsDay", 1, QDate(2026, 4, 11), QDate(2026, 5, 1), 2},
                    StufenFall{"Level3OnItsDay", 2, QDate(2026, 5, 1), QDate(2026, 5, 21), 3},
                    StufenFall{"DayBeforeLevel3", 2, QDate(2026, 5, 1), QDate(2026, 5, 20), 0},
                    StufenFall{"NothingAfterLevel3", 3, QDate(2026, 5, 21), QDate(2027, 5, 21), 0},
                    StufenFall{"ZeroDaysNotOnTheDueDate", 0, {}, QDate(2026, 4, 1), 0, 0},
                    StufenFall{"ZeroDaysTheDayAfter", 0, {}, QDate(2026, 4, 2), 1, 0},
                    StufenFall{"LevelWithoutDayCountsFromDueDate", 1, {}, QDate(2026, 4, 21), 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Stufenwahl, NoDueDateNoReminder)
{
    // Without a due day no level is due, even from level 0 and years later.
    EXPECT_EQ(faelligeStufe(QDate(), 0, QDate(), MahnStufen::standard(), QDate(2030, 1, 1)), 0);
}

// ---- The due list and creating on both dialects -----------------------------------------

class Mahnungen : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override
    {
        if (GetParam() == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "MariaDB test server not started";
        w = std::make_unique<MahnWelt>(GetParam());
    }
    // Shortcut to the world's count query.
    qint64 anzahl(const QString &sql) { return w->anzahl(sql); }

    std::unique_ptr<MahnWelt> w;
};

TEST_P(Mahnungen, OnlyOpenOverdueInvoicesAreListed)
{
    // Eight invoices are made due on the same day and then changed one by one; only the untouched
    // one and the partly paid one may be listed.
    const qint64 faellig = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    const qint64 bezahlt = w->faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    w->db.exec(QStringLiteral("UPDATE auftraege SET rechnungBezahlt = 1 WHERE auftragID = :ID"),
               {QStringLiteral("ID"), bezahlt});
    const qint64 aufgehoben = w->faelligeRechnung(QStringLiteral("Dachrinne"), "90.00");
    // A cancelled invoice is no longer open.
    rechnungAufheben(*w->db.ls, aufgehoben);
    const qint64 spaeter = w->faelligeRechnung(QStringLiteral("Entkalkung"), "60.00");
    w->db.exec(QStringLiteral("UPDATE auftraege SET rechnungFaelligAm = '2026-12-31' WHERE auftragID = :ID"),
               {QStringLiteral("ID"), spaeter});
    const qint64 offerte = w->faelligeRechnung(QStringLiteral("Offerte Küche"), "800.00");
    w->db.exec(QStringLiteral("UPDATE auftraege SET istOfferte = 1 WHERE auftragID = :ID"),
               {QStringLiteral("ID"), offerte});
    const qint64 dritte = w->faelligeRechnung(QStringLiteral("Heizung"), "300.00");
    // Level 3 is the last level, so this order has nothing left to be reminded of.
    w->db.exec(QStringLiteral("UPDATE auftraege SET mahnStufe = 3, gemahntAm = '2026-05-21' WHERE auftragID = :ID"),
               {QStringLiteral("ID"), dritte});
    // Paid in full by the bank, only not marked yet.
    const qint64 gedeckt = w->faelligeRechnung(QStringLiteral("Lavabo"), "100.00");
    // 10000 Rappen covers the 100.00 invoice, so it is not listed even though rechnungBezahlt is
    // still 0.
    w->db.exec(QStringLiteral("INSERT INTO zahlungen (auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                              "bankReferenz) VALUES (:ID, 10000, 'CHF', '2026-04-05', 'CH', 'B1')"),
               {QStringLiteral("ID"), gedeckt});
    // Partly paid: reminded for the rest.
    const qint64 teil = w->faelligeRechnung(QStringLiteral("Rohrbruch"), "400.00");
    // 15000 of 40000 Rappen paid leaves 25000 open, which the list must report.
    w->db.exec(QStringLiteral("INSERT INTO zahlungen (auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                              "bankReferenz) VALUES (:ID, 15000, 'CHF', '2026-04-05', 'CH', 'B2')"),
               {QStringLiteral("ID"), teil});

    const QList<FaelligeMahnung> liste = faelligeMahnungen(*w->db.ls, MahnWelt::ersteStufe());
    // The list follows creation order here: the untouched invoice first, the partly paid one
    // second.
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(liste[0].auftragID, faellig);
    EXPECT_EQ(liste[0].stufe, 1);
    EXPECT_EQ(liste[0].stufenName, QStringLiteral("Zahlungserinnerung"));
    // Level 1 has no fee by default, so the new total equals the invoice total: 1505.00 as 150500
    // Rappen.
    EXPECT_EQ(liste[0].neuesTotalRappen, 150500);
    EXPECT_EQ(liste[1].auftragID, teil);
    EXPECT_EQ(liste[1].bezahltRappen, 15000);
    EXPECT_EQ(liste[1].offenRappen, 25000);
    EXPECT_EQ(mahnungZeile(liste[0]), QStringLiteral("Badumbau (Badumbau AG): Zahlungserinnerung, neues Total CHF 1'505.00"));
    // One day before level 1, nothing is due.
    EXPECT_TRUE(faelligeMahnungen(*w->db.ls, MahnWelt::ersteStufe().addDays(-1)).isEmpty());
}

TEST_P(Mahnungen, CreatingTwiceCreatesNothingTheSecondTimeAndLevelsAddFees)
{
    const qint64 id = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    const QDate tag1 = MahnWelt::ersteStufe();
    const QList<ErstellteMahnung> erste = mahnungenErstellen(*w->db.ls, tag1);
    ASSERT_EQ(erste.size(), 1);
    EXPECT_GT(erste[0].mahnungID, 0);
    // On the same day again, and nineteen days later, level 2 is not yet due, so nothing new is
    // created.
    EXPECT_TRUE(mahnungenErstellen(*w->db.ls, tag1).isEmpty());
    EXPECT_TRUE(mahnungenErstellen(*w->db.ls, tag1.addDays(19)).isEmpty());
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM mahnungen")), 1);
    // There is one document of type MAHNUNG1 for the first level, and the invoice's own PDF stays
    // beside it.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM artefact WHERE artefactTyp = 'MAHNUNG1'")), 1);
    // The invoice's own documents stay.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM artefact WHERE artefactTyp = 'PDF'")), 1);
    EXPECT_EQ(w->wert(QStringLiteral("mahnStufe"), id), 1);
    // The first level carries no fee.
    EXPECT_EQ(w->wert(QStringLiteral("mahnGebuehrenRappen"), id), 0);

    const QDate tag2 = tag1.addDays(20);
    const QList<ErstellteMahnung> zweite = mahnungenErstellen(*w->db.ls, tag2);
    ASSERT_EQ(zweite.size(), 1);
    EXPECT_EQ(zweite[0].daten.stufe, 2);
    // Twenty days after the first reminder, level 2 adds 20.00: 150500 + 2000 = 152500 Rappen.
    EXPECT_EQ(zweite[0].daten.gebuehrRappen, 2000);
    EXPECT_EQ(zweite[0].daten.neuesTotalRappen, 152500);
    EXPECT_EQ(w->wert(QStringLiteral("mahnStufe"), id), 2);
    EXPECT_EQ(w->wert(QStringLiteral("mahnGebuehrenRappen"), id), 2000);

    const QList<ErstellteMahnung> dritte = mahnungenErstellen(*w->db.ls, tag2.addDays(20));
    ASSERT_EQ(dritte.size(), 1);
    // Level 3 starts from the previous new total and adds 3000 Rappen: 152500 + 3000 = 155500, so
    // the order's fees sum to 5000.
    EXPECT_EQ(dritte[0].daten.offenRappen, 152500);
    EXPECT_EQ(dritte[0].daten.neuesTotalRappen, 155500);
    EXPECT_EQ(w->wert(QStringLiteral("mahnGebuehrenRappen"), id), 5000);
    // After level 3 no further reminder is created.
    EXPECT_TRUE(mahnungenErstellen(*w->db.ls, tag2.addDays(400)).isEmpty());

    const QList<MahnungEintrag> historie = mahnHistorie(*w->db.ls, id);
    // The history is oldest first: index 2 is the third reminder, whose level is named "2.
    // Mahnung".
    ASSERT_EQ(historie.size(), 3);
    EXPECT_EQ(historie[2].stufenName, QStringLiteral("2. Mahnung"));
    EXPECT_EQ(historie[2].totalRappen, 155500);
    EXPECT_EQ(historie[1].erstelltAm, tag2);
    // A reminder's payment day is its creation day plus kMahnFristTage.
    EXPECT_EQ(historie[1].faelligAm, tag2.addDays(kMahnFristTage));
    EXPECT_EQ(historie[0].erstelltVon, w->db.ls->user);
    // The history text names the second reminder "1. Mahnung" together with its creation day.
    EXPECT_TRUE(mahnHistorieText(historie).contains(QStringLiteral("1. Mahnung vom ") + tag2.toString(QStringLiteral("dd.MM.yyyy"))));
}

TEST_P(Mahnungen, ChosenOnesOnly)
{
    const qint64 a = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    const qint64 b = w->faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    // Only the IDs in the set are reminded; the other invoice stays at level 0 and remains due.
    const QList<ErstellteMahnung> erstellt = mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe(), QSet<qint64>{b});
    ASSERT_EQ(erstellt.size(), 1);
    EXPECT_EQ(erstellt[0].daten.auftragID, b);
    EXPECT_EQ(w->wert(QStringLiteral("mahnStufe"), a), 0);
    EXPECT_EQ(faelligeMahnungen(*w->db.ls, MahnWelt::ersteStufe()).size(), 1);
}

// A failure in the middle leaves no reminder at all: not the order's level, not the rows.
TEST_P(Mahnungen, FailedInsertRollsBackEveryReminderOfTheCall)
{
    const qint64 a = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    w->faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    // Arranges for an insert into mahnungen to fail during the run.
    w->fehlerAusloesen(QStringLiteral("mahnungen"), TestDaten::Ereignis::Insert);
    EXPECT_THROW(mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe()), AppError);
    // The first order's level is back at 0: the whole call is undone, not only the order that
    // failed.
    EXPECT_EQ(w->wert(QStringLiteral("mahnStufe"), a), 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM artefact WHERE artefactTyp LIKE 'MAHN%'")), 0);
}

// On a server a run's requests do not grow with the invoices: the company row with its
// levels, the due list, the orders' texts; the start with every order's guarded level and
// the reading of those really changed, the documents and rows with their new keys, the
// commit. Every request counted as the wire sees it. Each reminder reads back its own PDF.
TEST_P(Mahnungen, CreatingTakesFewRequestsWhateverTheNumberOfInvoices)
{
    // The connection under the world's queries; its round trips are what the test counts.
    DbConnection &c = *w->db.ls->any_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    if (c.isMySql()) {
        wire = MysqlWire::forTestServer();
        // connect runs after attach, so the session passes through the wire and every request is
        // seen.
        wire->attach(c);
        c.connect();
    }
    // Adds the given number of new due invoices, runs one creation and returns the round trips it
    // took; on MySQL the wire must count the same number.
    const auto erstellen = [&](int anzahl) -> qint64 {
        for (int i = 0; i < anzahl; ++i)
            w->faelligeRechnung(QStringLiteral("Auftrag %1 von %2").arg(i + 1).arg(anzahl), "220.00");
        const qint64 vorher = c.roundTrips();
        const qint64 vorherWire = wire ? wire->requests() : 0;
        // Earlier invoices already have their level 1 reminder, so only the new ones are reminded.
        const QList<ErstellteMahnung> erstellt = mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe());
        const qint64 n = c.roundTrips() - vorher;
        if (wire) {
            EXPECT_EQ(wire->requests() - vorherWire, n) << "requests on the wire";
        }
        EXPECT_EQ(erstellt.size(), anzahl);
        for (const ErstellteMahnung &e : erstellt) {
            // Each reminder's stored PDF must equal the bytes the call returned.
            EXPECT_EQ(mahnungPdfLesen(*w->db.ls, e.mahnungID), e.pdf) << e.daten.auftragName.toStdString();
            const QList<MahnungEintrag> historie = mahnHistorie(*w->db.ls, e.daten.auftragID);
            EXPECT_EQ(historie.size(), 1);
            EXPECT_EQ(historie.value(0).mahnungID, e.mahnungID);
            // 220.00 with no level 1 fee gives a total of 22000 Rappen.
            EXPECT_EQ(historie.value(0).totalRappen, 22000);
        }
        return n;
    };
    const qint64 eine = erstellen(1);
    const qint64 fuenf = erstellen(5);
    std::printf("requests of a run: %lld for one invoice, %lld for five\n", static_cast<long long>(eine),
                static_cast<long long>(fuenf));
    // The local file, without round trips, keeps a statement per order and table.
    if (c.isMySql()) {
        EXPECT_LE(eine, 6);
        // On a server, five invoices take no more requests than one, at most six in all.
        EXPECT_EQ(fuenf, eine);
    }
    // 1 + 5 invoices, with one level 1 document each.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM artefact WHERE artefactTyp = 'MAHNUNG1'")), 6);
}

// Another program pays one invoice and reminds another while the run builds its PDFs: it
// holds its changes until the run waits for them (on a server until the run's UPDATE waits
// for its lock; on the local file the run waits for the write lock, given a second), then
// commits. Neither gets a reminder, a document or a second fee; the third one does.
TEST_P(Mahnungen, InvoiceChangedMeanwhileGetsNoReminderNorDocument)
{
    const qint64 bleibt = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    const qint64 bezahlt = w->faelligeRechnung(QStringLiteral("Boiler"), "220.00");
    const qint64 gemahnt = w->faelligeRechnung(QStringLiteral("Cheminée"), "400.00");
    // A level 1 fee of 5.00, so the one reminder created carries 500 Rappen of fees.
    w->stufeSetzen(1, 10, "5.00");
    DbConnection &c = *w->db.ls->any_QY->connection();
    const QString datenbank = c.databaseName();
    const bool mysql = c.isMySql();
    qint64 ich = 0;
    if (mysql)
        ich = w->db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();

    std::promise<void> bereit;
    bool gemeldet = false;
    // Signals the main thread once; exchange keeps set_value from being called twice when an error
    // follows the first signal.
    const auto melden = [&] {
        if (!std::exchange(gemeldet, true))
            bereit.set_value();
    };
    QString fehler;
    bool gewartet = false;
    std::thread anderes([&] {
        try {
            // A second, separate connection to the same database, as another program would have.
            DbConnection o(mysql ? DbConnection::Kind::MySQL : DbConnection::Kind::SQLite,
                           QStringLiteral("anderesProgramm"));
            o.setDatabaseName(datenbank);
            if (mysql) {
                const QMap<QString, QString> env = testServers();
                o.setServer(env.value(QStringLiteral("MYSQL_HOST")));
                o.setPort(env.value(QStringLiteral("MYSQL_PORT")).toInt());
                o.setUserName(env.value(QStringLiteral("MYSQL_USER")));
                o.setPassword(env.value(QStringLiteral("MYSQL_PASSWORD")));
            }
            o.connect();
            const auto ausfuehren = [&](const QString &sql, qint64 id) {
                DbQuery q(QStringLiteral("anderes"), &o);
                q.setSql(sql);
                q.setInteger(QStringLiteral("ID"), id);
                q.execute();
                // Returns the first column of the first row, or 0 when there is no row; only the
                // count query uses the value.
                return q.isActive() && !q.eof() ? q.value(0).toLongLong() : 0;
            };
            // Both changes stay uncommitted until the commit below.
            o.beginTransaction();
            ausfuehren(QStringLiteral("UPDATE auftraege SET rechnungBezahlt = 1 WHERE auftragID = :ID"), bezahlt);
            ausfuehren(QStringLiteral("UPDATE auftraege SET mahnStufe = 1, gemahntAm = '2026-04-11' WHERE auftragID = :ID"),
                       gemahnt);
            // The main thread starts its run only now, while the changes are still held.
            melden();
            if (mysql) {
                // Polls every 10 ms, up to 2000 times, until the run's connection is executing an
                // UPDATE, which then waits for this transaction's locks.
                for (int i = 0; i < 2000; ++i) {
                    if (ausfuehren(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :ID "
                                                  "AND INFO LIKE 'UPDATE%'"),
                                   ich)
                        > 0) {
                        gewartet = true;
                        break;
                    }
                    QThread::msleep(10);
                }
            } else {
                // On SQLite the thread holds its changes for a fixed second while the run waits
                // for the write lock.
                QThread::msleep(1000);
            }
            o.commit();
        } catch (const AppError &e) {
            fehler = e.message();
            // Releases the main thread on failure too, so it never waits forever; fehler is
            // checked after the join.
            melden();
        }
    });
    // Blocks until the other transaction holds its changes.
    bereit.get_future().wait();
    QList<ErstellteMahnung> erstellt;
    EXPECT_NO_THROW(erstellt = mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe()));
    // Joined before any ASSERT, so the thread never outlives the variables it uses.
    anderes.join();
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    if (mysql) {
        EXPECT_TRUE(gewartet) << "the run never waited for the other program's changes";
    }

    ASSERT_EQ(erstellt.size(), 1);
    // Only the untouched invoice is reminded.
    EXPECT_EQ(erstellt[0].daten.auftragID, bleibt);
    for (const qint64 id : {bezahlt, gemahnt}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(mahnHistorie(*w->db.ls, id).isEmpty());
        EXPECT_EQ(w->db.scalar(QStringLiteral("SELECT COUNT(*) FROM artefact WHERE artefactTabOwnerID = :ID AND "
                                              "artefactTyp LIKE 'MAHN%'"),
                               {QStringLiteral("ID"), id})
                      .toLongLong(),
                  0);
        EXPECT_EQ(w->wert(QStringLiteral("mahnGebuehrenRappen"), id), 0);
    }
    // The run did not overwrite the level the other program set.
    EXPECT_EQ(w->wert(QStringLiteral("mahnStufe"), gemahnt), 1) << "the other program's level stays";
    // The untouched invoice got the 5.00 fee; the two changed invoices got none.
    EXPECT_EQ(w->wert(QStringLiteral("mahnGebuehrenRappen"), bleibt), 500);
    EXPECT_EQ(mahnungPdfLesen(*w->db.ls, erstellt[0].mahnungID), erstellt[0].pdf);
}

// The reminder's payment part is the invoice's bill over the new total: a scanner reads the
// invoice's reference and the new amount, and the bill validates.
TEST_P(Mahnungen, PdfCarriesTheInvoiceReferenceAndTheNewTotal)
{
    // A level 1 fee of 15.50.
    w->stufeSetzen(1, 10, "15.50");
    // A numbered invoice, number 42, so the PDF can name it.
    const qint64 id = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00", true, 42);
    // 50000 Rappen is paid before the reminder is made.
    w->db.exec(QStringLiteral("INSERT INTO zahlungen (auftragID, betragRappen, waehrung, buchungsDatum, konto, "
                              "bankReferenz) VALUES (:ID, 50000, 'CHF', '2026-04-05', 'CH', 'B1')"),
               {QStringLiteral("ID"), id});
    const QList<ErstellteMahnung> erstellt = mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe());
    ASSERT_EQ(erstellt.size(), 1);
    const QByteArray gespeichert = mahnungPdfLesen(*w->db.ls, erstellt[0].mahnungID);
    EXPECT_EQ(gespeichert, erstellt[0].pdf);
    const QString datei = w->datei(QStringLiteral("mahnung.pdf"), gespeichert);

    // Reads the QR code from page 1 of the stored PDF.
    const QString gelesen = decodeQrOnPage(datei, 1, 300);
    ASSERT_FALSE(gelesen.isEmpty());
    const QrBillData bill = parsePayload(gelesen);
    EXPECT_NO_THROW(validateForBill(bill));
    // The open amount is 150500 - 50000 = 100500; adding the 15.50 fee gives 102050 Rappen, the
    // "1'020.50" expected in the text below.
    EXPECT_EQ(bill.amountRappen, 150500 - 50000 + 1550);
    // The bill keeps the invoice's QR reference, so a payment still matches the invoice.
    EXPECT_EQ(bill.reference, w->referenz(id));
    EXPECT_EQ(bill.referenceType, QStringLiteral("QRR"));

    const QString text = pdfText(datei).simplified();
    // Each line must occur in the flattened text; received payments appear as a negative amount.
    for (const QString &erwartet :
         {QStringLiteral("Zahlungserinnerung"), QStringLiteral("Rechnung Nr. 42 vom 02.03.2026 CHF 1'505.00"),
          QStringLiteral("Zahlungen erhalten CHF -500.00"), QStringLiteral("Offener Betrag CHF 1'005.00"),
          QStringLiteral("Mahngebühr CHF 15.50"), QStringLiteral("Neues Total CHF 1'020.50"),
          QStringLiteral("Zahlbar bis 21.04.2026"), QStringLiteral("Rechnung Nr. 42 vom 02.03.2026 noch nicht beglichen"),
          QStringLiteral("CHF 1'020.50 bis 21.04.2026")})
        EXPECT_TRUE(text.contains(erwartet)) << erwartet.toStdString() << "\n" << text.toStdString();
    // Everything, the payment part included, fits on one page.
    EXPECT_EQ(pdfInfo(datei).pages, 1);
}

// The level's own text, placeholders filled once: a value holding a placeholder stays text.
TEST_P(Mahnungen, OwnTextWithPlaceholdersFilledInOnePass)
{
    // Level 1 gets its own name and a text with two known placeholders, one of them in capitals,
    // and one unknown placeholder.
    w->db.exec(QStringLiteral("UPDATE mandant SET mahnung1Name = 'Freundliche Erinnerung', mahnung1Text = :T WHERE "
                              "user = :U"),
               {QStringLiteral("T"), QStringLiteral("Auftrag :auftrag: offen: CHF :OFFEN:, :unbekannt:."),
                QStringLiteral("U"), w->db.ls->user});
    // The order name itself contains a placeholder.
    w->faelligeRechnung(QStringLiteral("Bad :TOTAL:"), "200.00");
    const QList<ErstellteMahnung> erstellt = mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe());
    ASSERT_EQ(erstellt.size(), 1);
    const QString text = pdfText(w->datei(QStringLiteral("eigen.pdf"), erstellt[0].pdf)).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Freundliche Erinnerung"))) << text.toStdString();
    // Placeholders match regardless of case. The value inserted for :auftrag: keeps its own
    // :TOTAL: as plain text, and the unknown placeholder stays as written.
    EXPECT_TRUE(text.contains(QStringLiteral("Auftrag Bad :TOTAL: offen: CHF 200.00, :unbekannt:."))) << text.toStdString();
}

// A cancelled invoice takes its reminders along: invoiced again, it starts at level 0
// without fees.
TEST_P(Mahnungen, CancellingTheInvoiceDropsItsReminders)
{
    const qint64 id = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    ASSERT_EQ(mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe()).size(), 1);
    // Two levels are created before cancelling.
    ASSERT_EQ(mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe().addDays(20)).size(), 1);
    rechnungAufheben(*w->db.ls, id);
    // Cancelling resets the level and the fees and deletes the reminder rows.
    EXPECT_EQ(w->wert(QStringLiteral("mahnStufe"), id), 0);
    EXPECT_EQ(w->wert(QStringLiteral("mahnGebuehrenRappen"), id), 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM mahnungen")), 0);
    // A cancelled invoice is not listed, even a hundred days later.
    EXPECT_TRUE(faelligeMahnungen(*w->db.ls, MahnWelt::ersteStufe().addDays(100)).isEmpty());
}

// A French customer reads the reminder, its default texts and its payment part in French.
TEST_P(Mahnungen, InTheCustomersLanguage)
{
    const qint64 id = w->faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    // The language is changed on the customer of the order.
    w->db.exec(QStringLiteral("UPDATE kunden SET sprache = 'fr' WHERE kundenID = (SELECT kundenID FROM auftraege "
                              "WHERE auftragID = :ID)"),
               {QStringLiteral("ID"), id});
    const QList<FaelligeMahnung> liste = faelligeMahnungen(*w->db.ls, MahnWelt::ersteStufe());
    ASSERT_EQ(liste.size(), 1);
    // The due list already shows the level name in French.
    EXPECT_EQ(liste[0].stufenName, QStringLiteral("Rappel de paiement"));
    const QList<ErstellteMahnung> erstellt = mahnungenErstellen(*w->db.ls, MahnWelt::ersteStufe());
    ASSERT_EQ(erstellt.size(), 1);
    const QString text = pdfText(w->datei(QStringLiteral("fr.pdf"), erstellt[0].pdf)).simplified();
    for (const char *erwartet : {"Rappel de paiement", "Montant ouvert", "Nouveau total CHF 1'505.00",
                                 "Payable jusqu'au 21.04.2026", "n'est pas encore réglée", "Section paiement"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

// ---- Fees in the payment import ---------------------------------------------------------

struct GebuehrenFall
{
    const char *name;
    QList<const char *> zahlungen; // one bank file each
    // Whether the invoice must count as paid after all files are booked.
    bool bezahlt;
};

class MahnGebuehren : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, GebuehrenFall>>
{
};

TEST_P(MahnGebuehren, PaidOnlyWhenTotalAndFeesAreReached)
{
    // Each case combines a dialect with a payment case.
    const auto [dialect, fall] = GetParam();
    if (dialect == TestDb::Dialect::MySQL && !haveTestMysql())
        GTEST_SKIP() << "MariaDB test server not started";
    MahnWelt w(dialect);
    const qint64 id = w.faelligeRechnung(QStringLiteral("Badumbau"), "1505.00");
    // Two reminders: level 1 is free, level 2 adds 2000 Rappen of fees.
    ASSERT_EQ(mahnungenErstellen(*w.db.ls, MahnWelt::ersteStufe()).size(), 1);
    ASSERT_EQ(mahnungenErstellen(*w.db.ls, MahnWelt::ersteStufe().addDays(20)).size(), 1);
    ASSERT_EQ(w.wert(QStringLiteral("mahnGebuehrenRappen"), id), 2000);

    int n = 0;
    for (const char *betrag : fall.zahlungen) {
        // One numbered file per payment, each holding one credit with the invoice's reference.
        const QString datei = w.datei(QStringLiteral("camt%1.xml").arg(++n),
                                      gutschriften({{w.referenz(id), QString::fromLatin1(betrag)}}));
        // Each file is read, matched and booked before the next one.
        zahlungenVerbuchen(*w.db.ls, zahlungenAbgleichen(*w.db.ls, readCamtFile(datei)), datei);
    }
    EXPECT_EQ(w.bezahlt(id), fall.bezahlt);
    const ZahlungsStand stand = zahlungsStand(*w.db.ls, id);
    EXPECT_EQ(stand.gebuehrenRappen, 2000);
    // The open amount reaches zero exactly when the invoice counts as paid: 1505.00 plus the 20.00
    // fee is 1525.00.
    EXPECT_EQ(stand.offenRappen == 0, fall.bezahlt);
    // The fees appear in the status text in every case, paid or not.
    EXPECT_EQ(zahlungsStandText(stand).contains(QStringLiteral("inkl. Mahngebühren CHF 20.00")), true);
}

// 1525.00 in one payment or in two pays the invoice; the invoice total alone, or one Rappen less,
// does not.
const GebuehrenFall gebuehrenFaelle[] = {
    {"ReminderTotalInOne", {"1525.00"}, true},
    {"InvoiceTotalOnly", {"1505.00"}, false},
    {"InvoiceThenFees", {"1505.00", "20.00"}, true},
    {"OneRappenShort", {"1524.99"}, false},
};

INSTANTIATE_TEST_SUITE_P(Faelle, MahnGebuehren,
                         testing::Combine(testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                          testing::ValuesIn(gebuehrenFaelle)),
                         [](const auto &info) {
                             // Test names join the dialect's name and the case name with an
                             // underscore.
                             return std::string(dialectName(std::get<0>(info.param))) + "_"
                                    + std::get<1>(info.param).name;
                         });

// The Mahnungen tests run on both dialects.
INSTANTIATE_TEST_SUITE_P(Dialekte, Mahnungen, testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
