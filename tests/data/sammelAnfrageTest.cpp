/*
 * Runs SammelAnfrage against a private MySQL server whose packet limit is set to 1 MB, and counts
 * the requests sent with a MysqlWire attached to the test connection. SetUpTestSuite starts the
 * server once and sets the limit through a separate admin connection; SetUp recreates the table
 * probe and attaches a new counter for each test. einfuegen queues one INSERT per document with
 * its values passed through a.werte(), and SammelAnfrage::ausfuehren sends the batch; the static
 * ausfuehren runs single statements for setup and checks.
 */
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/sammelAnfrage.h"
#include "tests/support/mysqlWire.h"
#include "tests/support/privateMysql.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Statements sent together to a server with a packet limit of 1 MB (one of this binary's own),
// with values far bigger than the statements' texts (documents): each request stays below the
// limit, the counts of the changed rows and a closing SELECT's rows come back whole however
// many requests it took.
class SammelAnfrageMysql : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new PrivateMysql;
        DbConnection admin(DbConnection::Kind::MySQL, QStringLiteral("sammelAdmin"));
        server->configure(admin);
        // A global setting applies to sessions opened after it; the test connection is configured
        // only later, in SetUp.
        ausfuehren(admin, QStringLiteral("SET GLOBAL max_allowed_packet = 1048576"));
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        server->configure(c);
        ausfuehren(c, QStringLiteral("DROP TABLE IF EXISTS probe"));
        ausfuehren(c, QStringLiteral("CREATE TABLE probe (id INTEGER PRIMARY KEY AUTO_INCREMENT, n INTEGER, daten LONGBLOB)"));
        wire = std::make_unique<MysqlWire>(server->host, quint16(server->port));
        wire->attach(c);
    }

    static QVariant ausfuehren(DbConnection &v, const QString &sql, const QVariantList &werte = {})
    {
        DbQuery q(QStringLiteral("probe"), &v);
        q.setSql(sql);
        // Values come as name and value pairs; a trailing name without a value is ignored.
        for (int i = 0; i + 1 < werte.size(); i += 2)
            q.setParam(werte[i].toString(), werte[i + 1]);
        q.execute();
        // The first column of the first row, or an invalid QVariant when the statement returns no
        // rows.
        return q.isActive() && !q.eof() ? q.value(0) : QVariant();
    }

    static QByteArray dokument(int n, qsizetype groesse)
    {
        // The fill letter follows n and the first byte is n itself, so documents differ: n = 27
        // fills with 'b' and starts with byte 27.
        QByteArray b(groesse, char('a' + n % 26));
        b[0] = char(n);
        return b;
    }

    // Adds one INSERT per document.
    static void einfuegen(SammelAnfrage &a, int anzahl, qsizetype groesse, int *zaehler = nullptr)
    {
        for (int n = 0; n < anzahl; ++n) {
            Werte &w = a.werte();
            a.add(QStringLiteral("INSERT INTO probe (n, daten) VALUES (") + w(n) + QStringLiteral(", ")
                      + w(dokument(n, groesse)) + QLatin1Char(')'),
                  zaehler);
        }
    }

    static PrivateMysql *server;
    DbConnection c{DbConnection::Kind::MySQL, QStringLiteral("sammel")};
    std::unique_ptr<MysqlWire> wire;
};

PrivateMysql *SammelAnfrageMysql::server = nullptr;

TEST_F(SammelAnfrageMysql, RequestsStayBelowTheServersPacketLimit)
{
    const qint64 paket = ausfuehren(c, QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    ASSERT_EQ(paket, 1048576);
    // Documents of 100 KB, more than one packet holds even before hex doubles them.
    constexpr qsizetype kGroesse = 100 * 1024;
    // 1048576 / 102400 = 10, plus 4 gives 14 documents, more than one packet could hold.
    const int anzahl = int(paket / kGroesse) + 4;
    // The batch limit stays 64 KB below the server's limit.
    SammelAnfrage a(c, paket - 64 * 1024);
    int eingefuegt = 0;
    einfuegen(a, anzahl, kGroesse, &eingefuegt);
    const qint64 vorher = wire->requests();
    a.ausfuehren(QStringLiteral("Probe: "));
    const qint64 anfragen = wire->requests() - vorher;
    std::printf("%d documents of 100 KB, packet limit 1 MB: %lld requests\n", anzahl, static_cast<long long>(anfragen));
    EXPECT_EQ(eingefuegt, anzahl) << "the counts of every request add up";
    // 14 × 100 KB, doubled as hex, is about 2.8 MB, more than two requests of under 1 MB each can
    // carry.
    EXPECT_GE(anfragen, 3) << "hex doubles the bytes: more than two packets' worth";
    EXPECT_EQ(ausfuehren(c, QStringLiteral("SELECT COUNT(*) FROM probe WHERE LENGTH(daten) = :L"),
                         {QStringLiteral("L"), kGroesse})
                  .toLongLong(),
              anzahl);
    EXPECT_EQ(ausfuehren(c, QStringLiteral("SELECT daten FROM probe WHERE n = :N"), {QStringLiteral("N"), anzahl - 1})
                  .toByteArray(),
              dokument(anzahl - 1, kGroesse));
}

TEST_F(SammelAnfrageMysql, ClosingSelectAfterSplitRequestsHandsOverItsRows)
{
    SammelAnfrage a(c, 5000);
    einfuegen(a, 10, 1000);
    a.add(QStringLiteral("SELECT n, LENGTH(daten) AS laenge FROM probe ORDER BY n"));
    QList<qint64> gelesen;
    const qint64 vorher = wire->requests();
    // The callback gets each row of the closing SELECT, even though the inserts before it were
    // split over several requests.
    a.ausfuehren(QStringLiteral("Probe: "), [&](const DbQuery &q) {
        gelesen << q.asInteger(QStringLiteral("n"));
        EXPECT_EQ(q.asInteger(QStringLiteral("laenge")), 1000);
    });
    EXPECT_EQ(gelesen, (QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Two documents of 2 KB as hex fit a request of 5,000 bytes, three do not.
    EXPECT_EQ(wire->requests() - vorher, 5);
}

TEST_F(SammelAnfrageMysql, FailingStatementNamesTheActionAndKeepsNothingOfItsTransaction)
{
    {
        // The transaction ends with this block after the error; afterwards no transaction may be
        // open and none of the four inserted rows may remain.
        DbTransaction t(c, true);
        SammelAnfrage a(c, 5000);
        einfuegen(a, 4, 1000);
        a.add(QStringLiteral("INSERT INTO fehlt (n) VALUES (1)"));
        try {
            a.ausfuehren(QStringLiteral("Die Probe kann nicht gespeichert werden: "));
            ADD_FAILURE() << "the missing table must be reported";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Probe kann nicht gespeichert werden: ")))
                << e.message().toStdString();
        }
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(ausfuehren(c, QStringLiteral("SELECT COUNT(*) FROM probe")).toLongLong(), 0);
}

} // namespace
