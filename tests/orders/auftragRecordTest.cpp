/*
 * Checks AuftragRecord, the reader behind an order's screen, once on SQLite and once on MySQL. Its
 * lesen call fills one reused query with the order, its item count, the company's mail and
 * reminder names and the stored documents, and it refuses an unknown key. Its three choice queries
 * list customers, users and groups for the session. Each test builds its own rows through
 * AuftragWelt and reads them back through a record bound to that world's session.
 */
#include "orders/auftragRecord.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "tests/orders/auftragTestDb.h"

#include <gtest/gtest.h>

namespace {

// Turns UTF-8 source literals such as "Plättli" into QString, so names with umlauts compare equal
// to what the database returns.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

class AuftragRecordTest : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    // w is declared before record, so the world and its session exist before record binds to
    // *w.db.ls; swapping the two fields would hand record an unbuilt session.
    AuftragRecordTest() : w(GetParam()), record(*w.db.ls) {}

    // The connection whose roundTrips counter the first test reads before and after a read.
    DbConnection *connection() { return w.db.ls->auftraegeVerwaltenAlle_QY->connection(); }

    // Sets the company row of the session's user, so the read has a mail address and two reminder
    // names to show; the other tests leave these columns unset or delete the row.
    void firma()
    {
        w.db.exec(
            QStringLiteral(
                "UPDATE mandant SET email = :e, mahnung1Name = :m1, mahnung3Name = :m3 WHERE user = :u"),
            {QStringLiteral("e"), QStringLiteral("buero@example.ch"), QStringLiteral("m1"),
             s("Zahlungserinnerung"), QStringLiteral("m3"), s("Letzte Mahnung"), QStringLiteral("u"),
             w.db.ls->user});
    }

    AuftragWelt w;
    AuftragRecord record;
};

// Everything the order's tabs show comes in one statement: the order, its item count,
// the company's mail address and reminder names and the one stored document per type.
TEST_P(AuftragRecordTest, OneStatementBringsWhatTheTabsShow)
{
    firma();
    // Each call creates a new customer, so the two orders share nothing but the company row;
    // "Küche" gets one item so its reread must show 1, not 2.
    const qint64 id = w.auftrag(s("Badumbau"));
    w.item(id, s("Plättli legen"), "97.50", 2);
    w.item(id, s("Fugen"), "45.00", 1);
    w.dokument(id, QStringLiteral("HTML"));
    const qint64 anderer = w.auftrag(s("Küche"));
    w.item(anderer, s("Abbruch"), "10.00", 1);

    // Counting statements before and after proves that the whole record, with its joins, arrives
    // in one round trip.
    const qint64 vorher = connection()->roundTrips();
    DbQuery &q = record.lesen(id, connection());
    EXPECT_EQ(connection()->roundTrips() - vorher, 1);
    EXPECT_EQ(q.asInteger(QStringLiteral("auftragID")), id);
    EXPECT_EQ(q.asString(QStringLiteral("auftragName")), s("Badumbau"));
    // mengeItem counts item rows, not quantities: the items have quantities 2 and 1, which would
    // sum to 3, but the expected value is 2.
    EXPECT_EQ(q.asInteger(QStringLiteral("mengeItem")), 2);
    EXPECT_EQ(q.asString(QStringLiteral("mandantEMail")), QStringLiteral("buero@example.ch"));
    EXPECT_EQ(q.asString(QStringLiteral("mahnung1Name")), s("Zahlungserinnerung"));
    EXPECT_EQ(q.asString(QStringLiteral("mahnung3Name")), s("Letzte Mahnung"));
    EXPECT_EQ(q.asBytes(QStringLiteral("dokumentHTML")), QByteArray("inhalt"));
    // No JPG was stored, so the column is null rather than an empty blob.
    EXPECT_TRUE(q.isNull(QStringLiteral("dokumentJPG")));

    // The same query serves the next order: nothing of the first one stays.
    DbQuery &r = record.lesen(anderer, connection());
    // lesen hands back the same query object each time, so values read from q before the second
    // call are gone afterwards.
    EXPECT_EQ(&r, &q);
    EXPECT_EQ(r.asString(QStringLiteral("auftragName")), s("Küche"));
    EXPECT_EQ(r.asInteger(QStringLiteral("mengeItem")), 1);
    // The first order's HTML document must not carry over into the second read.
    EXPECT_TRUE(r.isNull(QStringLiteral("dokumentHTML")));
}

// A document stored twice is not guessed at; the other type still comes.
TEST_P(AuftragRecordTest, DocumentStoredTwiceComesAsNull)
{
    const qint64 id = w.auftrag(s("Badumbau"));
    w.dokument(id, QStringLiteral("HTML"));
    // The second HTML row makes the type ambiguous; the read then gives null instead of one of the
    // two, while the single JPG still comes through.
    w.dokument(id, QStringLiteral("HTML"));
    w.dokument(id, QStringLiteral("JPG"));
    DbQuery &q = record.lesen(id, connection());
    EXPECT_TRUE(q.isNull(QStringLiteral("dokumentHTML")));
    EXPECT_EQ(q.asBytes(QStringLiteral("dokumentJPG")), QByteArray("inhalt"));
}

// Without a company row the order still opens (the mail tab is then empty); an unknown
// key is refused with a message that names it.
TEST_P(AuftragRecordTest, MissingCompanyAndUnknownOrder)
{
    const qint64 id = w.auftrag(s("Badumbau"));
    // Removes every company row; the order must still be found, and the company columns come back
    // null.
    w.db.exec(QStringLiteral("DELETE FROM mandant"));
    DbQuery &q = record.lesen(id, connection());
    EXPECT_EQ(q.asString(QStringLiteral("auftragName")), s("Badumbau"));
    EXPECT_TRUE(q.isNull(QStringLiteral("mandantEMail")));
    EXPECT_TRUE(q.isNull(QStringLiteral("mahnung1Name")));

    try {
        // id + 1000 is a key no order has in this fresh database; the expected message is "Auftrag
        // <key> nicht gefunden".
        record.lesen(id + 1000, connection());
        // Reached only if lesen returned instead of throwing.
        FAIL() << "an unknown order was read";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Auftrag ") + QString::number(id + 1000) +
                                   QStringLiteral(" nicht gefunden"));
    }
}

// The choices of the order's customer, owner and group boxes.
TEST_P(AuftragRecordTest, ChoicesOfTheSession)
{
    w.kunde(s("Müller AG"));
    w.kunde(s("Zürcher GmbH"));
    QStringList kunden;
    DbQuery &k = record.kunden();
    // first() positions on the first row; the loop stops as soon as a move fails or the cursor
    // reaches the end.
    for (bool ok = k.first(); ok && !k.eof(); ok = k.next()) {
        EXPECT_GT(k.asInteger(QStringLiteral("kundenID")), 0);
        kunden << k.asString(QStringLiteral("name"));
    }
    // Each choice query is closed before the next one is opened.
    k.close();
    // On failure the message lists every name read, joined by "|".
    EXPECT_TRUE(kunden.contains(s("Müller AG"))) << kunden.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(kunden.contains(s("Zürcher GmbH")));

    QStringList benutzer;
    DbQuery &u = record.benutzer();
    for (bool ok = u.first(); ok && !u.eof(); ok = u.next())
        benutzer << u.asString(QStringLiteral("user"));
    u.close();
    // The session's own user must be among the owners offered.
    EXPECT_TRUE(benutzer.contains(w.db.ls->user)) << benutzer.join(QLatin1Char('|')).toStdString();

    QStringList gruppen;
    DbQuery &g = record.gruppen();
    for (bool ok = g.first(); ok && !g.eof(); ok = g.next())
        gruppen << g.asString(QStringLiteral("gruppe"));
    g.close();
    // "sys1" is the group AuftragWelt builds the database with.
    EXPECT_TRUE(gruppen.contains(QStringLiteral("sys1"))) << gruppen.join(QLatin1Char('|')).toStdString();
}

// Runs each test once per dialect; the name from dialectName shows which one failed.
INSTANTIATE_TEST_SUITE_P(Dialects, AuftragRecordTest,
                         ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
