/*
 * Checks DbQuery and DbTransaction on SQLite and MySQL: binding, field types, navigation, error
 * messages, blobs, transactions, multi-statement texts and the round trips each operation costs.
 * Each test gets a fresh TestDb whose schema SetUp builds. insertKunde inserts a customer and
 * reads its new key back in the same text, and most tests build on it. The connection counts its
 * own round trips. On MySQL an attached MysqlWire also counts requests on the wire and can cut the
 * connection at a chosen statement.
 */
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/mysqlWire.h"
#include "tests/support/testDb.h"
#include "core/appError.h"
#include "core/money.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

class DbQueryTest : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    // A new database per test, so counts and keys depend only on the test's own rows.
    void SetUp() override
    {
        db = std::make_unique<TestDb>(GetParam());
        DB_Build(*db->ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    }
    // The connection supplies a dialect-specific text that, appended to an INSERT, makes the same
    // execute return the new key as column id.
    QString lastIdSql() const
    {
        return db->ls->any_QY->connection()->lastInsertIdTail();
    }
    qint64 insertKunde(const QString &name, const QString &adresse = QString())
    {
        DbQuery &q = *db->ls->any_QY;
        q.setSql(QStringLiteral("INSERT INTO kunden(name,adresse,adminOwner,adminGruppe) values(:F0,:F1,:F2,:F3)") +
                 lastIdSql());
        // The query object is shared across the fixture, so parameters of an earlier statement are
        // cleared first.
        q.clearParams();
        q.setString(QStringLiteral("F0"), name);
        q.setString(QStringLiteral("F1"), adresse);
        q.setString(QStringLiteral("F2"), QStringLiteral("gast"));
        q.setString(QStringLiteral("F3"), QStringLiteral("sys1"));
        q.execute();
        // A row must come back from the INSERT text itself, holding the new key.
        EXPECT_FALSE(q.eof());
        // The key the driver reported with the INSERT is the one the SELECT reads.
        EXPECT_EQ(q.lastInsertId(), q.asInteger(QStringLiteral("id")));
        return q.asInteger(QStringLiteral("id"));
    }
    std::unique_ptr<TestDb> db;
};

TEST_P(DbQueryTest, InsertFollowedBySelectGivesIncreasingKeys)
{
    const qint64 a = insertKunde(QStringLiteral("A"));
    const qint64 b = insertKunde(QStringLiteral("B"));
    EXPECT_GT(a, 0);
    // Keys are consecutive: the second customer's key is the first's plus one.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select name from kunden where kundenID = :K"), {QStringLiteral("K"), b}).toString(),
              QStringLiteral("B"));
}

TEST_P(DbQueryTest, ValuesAreStoredAsTextNeverAsSql)
{
    // Quotes, statement terminators, markup, backslashes, a parameter name and CRLF must all come
    // back unchanged from both columns.
    const QStringList values = {QStringLiteral("O'Brien"), QStringLiteral("x'); DROP TABLE kunden; --"),
                                QStringLiteral("a;b;c"), QStringLiteral("Müller & Söhne <AG>"),
                                QStringLiteral("back\\slash '\\' :F1"), QStringLiteral("Zeile 1\r\nZeile 2")};
    for (const QString &v : values) {
        const qint64 id = insertKunde(v, v);
        DbQuery &q = *db->ls->any_QY;
        q.setSql(QStringLiteral("select name, adresse from kunden where kundenID = :id"));
        q.setInteger(QStringLiteral("id"), id);
        q.execute();
        ASSERT_FALSE(q.eof()) << v.toStdString();
        EXPECT_EQ(q.asString(QStringLiteral("name")), v);
        EXPECT_EQ(q.asString(QStringLiteral("adresse")), v);
    }
    // One row per value shows that none of them ran as extra SQL.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from kunden")).toInt(), values.size());
}

TEST_P(DbQueryTest, FieldTypesAgreeAcrossDialects)
{
    // exec takes its parameters as alternating name and value.
    db->exec(QStringLiteral("INSERT INTO auftraege(auftragName, adminOwner, adminGruppe, total, auftragErledigtAm) "
                            "values(:a, :o, :g, :t, :d)"),
             {QStringLiteral("a"), QStringLiteral("Bad"), QStringLiteral("o"), QStringLiteral("gast"),
              QStringLiteral("g"), QStringLiteral("sys1"), QStringLiteral("t"), QStringLiteral("1505.50"),
              QStringLiteral("d"), QDate(2026, 3, 1)});
    DbQuery &q = *db->ls->any_QY;
    q.setSql(QStringLiteral("select * from auftraege"));
    q.execute();
    ASSERT_EQ(q.recordCount(), 1);
    // Each column must report the same FieldType on both dialects; names match regardless of case,
    // as AUFTRAGNAME shows.
    EXPECT_EQ(q.fieldByName(QStringLiteral("auftragID")).type, FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("total")).type, FieldType::Float);
    EXPECT_EQ(q.fieldByName(QStringLiteral("auftragErledigtAm")).type, FieldType::Date);
    EXPECT_EQ(q.fieldByName(QStringLiteral("auftragErstellt")).type, FieldType::DateTime);
    EXPECT_EQ(q.fieldByName(QStringLiteral("AUFTRAGNAME")).type, FieldType::String);
    EXPECT_DOUBLE_EQ(q.asFloat(QStringLiteral("total")), 1505.5);
    EXPECT_EQ(q.asDate(QStringLiteral("auftragErledigtAm")), QDate(2026, 3, 1));
    EXPECT_TRUE(q.asDateTime(QStringLiteral("auftragErstellt")).isValid());
    // findField gives null for an unknown name, where fieldByName throws.
    EXPECT_EQ(q.findField(QStringLiteral("nix")), nullptr);
    EXPECT_THROW(q.fieldByName(QStringLiteral("nix")), AppError);

    db->exec(QStringLiteral("INSERT INTO auftragItems(auftragID, timeStart) values(1, :s)"),
             {QStringLiteral("s"), QStringLiteral("08:15:00")});
    q.setSql(QStringLiteral("select * from auftragItems"));
    q.execute();
    EXPECT_EQ(q.fieldByName(QStringLiteral("timeStart")).type, FieldType::Time);
    EXPECT_EQ(q.asTime(QStringLiteral("timeStart")), QTime(8, 15));
    // Columns left out of the insert read as midnight for timeEnd and as today's date for
    // ausgefuertAm.
    EXPECT_EQ(q.asTime(QStringLiteral("timeEnd")), QTime(0, 0));
    EXPECT_EQ(q.asDate(QStringLiteral("ausgefuertAm")), QDate::currentDate());
}

TEST_P(DbQueryTest, NavigationOverRows)
{
    for (const char *n : {"A", "B", "C"})
        insertKunde(QString::fromUtf8(n));
    DbQuery &q = *db->ls->any_QY;
    q.setSql(QStringLiteral("select name from kunden order by name"));
    q.execute();
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.recordCount(), 3);
    // The first row is record 1; once past the end, recNo is 0.
    EXPECT_EQ(q.recNo(), 1);
    QStringList seen;
    for (; !q.eof(); q.next())
        seen << q.asString(QStringLiteral("name"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(q.recNo(), 0);
    // first() rewinds after eof, so the rows can be read again.
    EXPECT_TRUE(q.first());
    EXPECT_EQ(q.asString(QStringLiteral("name")), QStringLiteral("A"));
    q.close();
    EXPECT_FALSE(q.isActive());
    // close deactivates the query and drops its rows.
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_P(DbQueryTest, ErrorsCarryTheDriverText)
{
    DbQuery &q = *db->ls->any_QY;
    q.setSql(QStringLiteral("select * from gibtsnicht"));
    try {
        q.execute();
        FAIL() << "no error";
    } catch (const AppError &e) {
        // The message carries the driver's text, which names the missing table.
        EXPECT_TRUE(e.message().contains(QStringLiteral("gibtsnicht"))) << e.message().toStdString();
    }
    // A failed execute leaves the query inactive.
    EXPECT_FALSE(q.isActive());
    // adminOwner and adminGruppe are left out, and the insert must be refused.
    q.setSql(QStringLiteral("INSERT INTO kunden(name) values('ohne Besitzer')"));
    EXPECT_THROW(q.execute(), AppError);
}

TEST_P(DbQueryTest, BlobsKeepEveryByte)
{
    // 300 KiB of bytes from 0 to 255 drawn from a fixed seed, so each run stores the same data.
    QByteArray bytes(300 * 1024, '\0');
    QRandomGenerator gen(42);
    for (char &c : bytes)
        c = char(gen.bounded(256));
    // The artefact insert and select queries come with their SQL; only their parameters are set
    // here.
    DbQuery &ins = *db->ls->artefactInsert_QY;
    ins.setString(QStringLiteral("TYP"), QStringLiteral("PDF"));
    ins.setString(QStringLiteral("OWNER"), QStringLiteral("AUFTRAG"));
    ins.setInteger(QStringLiteral("OWNERID"), 7);
    ins.setBlob(QStringLiteral("DATA"), bytes);
    ins.execute();
    DbQuery &sel = *db->ls->artefactTyp_QY;
    sel.setInteger(QStringLiteral("ID"), 7);
    sel.setString(QStringLiteral("TYP"), QStringLiteral("PDF"));
    sel.execute();
    ASSERT_EQ(sel.recordCount(), 1);
    EXPECT_EQ(sel.fieldByName(QStringLiteral("artefact")).type, FieldType::Blob);
    // The blob must come back byte for byte, zero bytes included.
    EXPECT_EQ(sel.asBytes(QStringLiteral("artefact")), bytes);
}

// Whether the start is sent at once or with the first statement (one request less on a
// server), a transaction left without commit leaves nothing, and one committed keeps all.
TEST_P(DbQueryTest, TransactionRollsBackEverything)
{
    DbConnection *c = db->ls->any_QY->connection();
    // Both ways of starting: at once, or deferred until the first statement is sent.
    for (const bool mitErsterAnweisung : {false, true}) {
        SCOPED_TRACE(mitErsterAnweisung ? "start with the first statement" : "start at once");
        db->exec(QStringLiteral("delete from kunden"));
        {
            // Leaving this scope without commit must roll back both inserts.
            DbTransaction t(*c, mitErsterAnweisung);
            insertKunde(QStringLiteral("A"));
            insertKunde(QStringLiteral("B"));
        }
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from kunden")).toInt(), 0);
        {
            DbTransaction t(*c, mitErsterAnweisung);
            insertKunde(QStringLiteral("A"));
            t.commit();
        }
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from kunden")).toInt(), 1);
        // A transaction in which nothing was sent costs nothing and leaves nothing open.
        const qint64 vorher = c->roundTrips();
        {
            DbTransaction t(*c, mitErsterAnweisung);
            t.commit();
        }
        // An empty transaction costs nothing when its start is deferred on MySQL; in every other
        // case it costs two round trips, the start and the commit.
        EXPECT_EQ(c->roundTrips() - vorher, mitErsterAnweisung && c->isMySql() ? 0 : 2);
        EXPECT_FALSE(c->inTransaction());
    }
}

// A text whose second statement fails: the first one's change goes with the rolled back
// transaction, the error names the failing statement's cause, the session works on.
TEST_P(DbQueryTest, FailingStatementInATextLeavesNothingInItsTransaction)
{
    DbConnection *c = db->ls->any_QY->connection();
    DbQuery &q = *db->ls->any_QY;
    try {
        // Declared inside try, so the exception unwinds it and rolls it back before the checks
        // below.
        DbTransaction t(*c, true);
        // Three statements in one text; the second names a table that does not exist.
        q.setSql(QStringLiteral("INSERT INTO kunden(name,adminOwner,adminGruppe) values('A','gast','sys1');\n"
                                "INSERT INTO gibtsnicht(name) values('B');\n"
                                "SELECT count(*) AS n FROM kunden"));
        q.execute();
        t.commit();
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("gibtsnicht"))) << e.message().toStdString();
    }
    // The rollback ended the transaction, and the first INSERT is gone with it.
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from kunden")).toInt(), 0);
    // The connection still takes new work after the failure.
    insertKunde(QStringLiteral("C"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from kunden")).toInt(), 1);
}

// The rows of the last SELECT stay the query's rows when statements follow it.
TEST_P(DbQueryTest, RowsOfTheLastSelectStayWhenChangesFollow)
{
    insertKunde(QStringLiteral("A"));
    DbQuery &q = *db->ls->any_QY;
    // A SELECT followed by an UPDATE in one text. The rows stay those of the SELECT, read before
    // the UPDATE changed the name, while rowsAffected reports the UPDATE's one row.
    q.setSql(QStringLiteral("SELECT name FROM kunden; UPDATE kunden SET name = 'B' WHERE name = :n"));
    q.clearParams();
    q.setString(QStringLiteral("n"), QStringLiteral("A"));
    q.execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asString(QStringLiteral("name")), QStringLiteral("A"));
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select name from kunden")).toString(), QStringLiteral("B"));
}

// Every kind of value comes back as it went in, NULL stays NULL and an empty text stays
// empty; "?" and ":name" inside literals are text, a repeated name binds the same value.
TEST_P(DbQueryTest, EveryKindOfValueRoundTrips)
{
    // A scratch table with one column per kind of value.
    db->exec(QStringLiteral("CREATE TABLE werte(id INTEGER, t VARCHAR(200), d DATE, dt DATETIME, z TIME, "
                            "n DECIMAL(12, 2), f DOUBLE, b INTEGER)"));
    struct Fall
    {
        QVariant t, d, dt, z, n, f, b;
    };
    // Three rows: awkward but valid values; edge values with an empty text; and all nulls.
    // QString() is a null text where "" is an empty one.
    const Fall faelle[] = {
        {QStringLiteral("O'Brien \\ \\' \\n ? :id -- /* č ő Ł 😀"), QDate(2026, 12, 31),
         QDateTime(QDate(2026, 1, 2), QTime(23, 59, 58)), QStringLiteral("22:00:01"), QStringLiteral("1234567.85"), 0.1,
         true},
        {QStringLiteral(""), QDate(1900, 1, 1), QDateTime(QDate(2000, 2, 29), QTime(0, 0, 0)), QStringLiteral("00:00:00"),
         QStringLiteral("-999999999.99"), -1.5e300, false},
        {QString(), QDate(), QDateTime(), QString(), QVariant(), QVariant(), QVariant()},
    };
    qint64 id = 0;
    for (const Fall &w : faelle) {
        ++id;
        db->exec(QStringLiteral("INSERT INTO werte values(:id, :t, :d, :dt, :z, :n, :f, :b)"),
                 {QStringLiteral("id"), id, QStringLiteral("t"), w.t, QStringLiteral("d"), w.d, QStringLiteral("dt"),
                  w.dt, QStringLiteral("z"), w.z, QStringLiteral("n"), w.n, QStringLiteral("f"), w.f,
                  QStringLiteral("b"), w.b});
        DbQuery &q = *db->ls->any_QY;
        // :id appears three times and must bind the same value each time; the literal '?:id' must
        // stay text.
        q.setSql(QStringLiteral("select t, d, dt, z, n, f, b, '?:id' as lit, :id + :id as zweimal from werte "
                                "where id = :id"));
        q.clearParams();
        q.setInteger(QStringLiteral("id"), id);
        q.execute();
        ASSERT_FALSE(q.eof());
        const std::string wo = "Fall " + std::to_string(id);
        // The all-null row must read back as null, while the empty text of row 2 must not.
        EXPECT_EQ(q.isNull(QStringLiteral("t")), w.t.toString().isNull()) << wo;
        EXPECT_EQ(q.asString(QStringLiteral("t")), w.t.toString()) << wo;
        EXPECT_EQ(q.asDate(QStringLiteral("d")), w.d.toDate()) << wo;
        EXPECT_EQ(q.isNull(QStringLiteral("dt")), !w.dt.toDateTime().isValid()) << wo;
        if (w.dt.toDateTime().isValid()) {
            EXPECT_EQ(q.asDateTime(QStringLiteral("dt")), w.dt.toDateTime()) << wo;
        }
        EXPECT_EQ(q.isNull(QStringLiteral("z")), w.z.toString().isNull()) << wo;
        if (!w.z.toString().isNull()) {
            EXPECT_EQ(q.asTime(QStringLiteral("z")), QTime::fromString(w.z.toString(), Qt::ISODate)) << wo;
        }
        EXPECT_EQ(q.isNull(QStringLiteral("n")), !w.n.isValid()) << wo;
        if (w.n.isValid()) {
            // Decimals are compared through Money's SQL text, so -999999999.99 must come back
            // exactly.
            EXPECT_EQ(Money::fromVariant(q.value(QStringLiteral("n"))).toSql(), w.n.toString()) << wo;
        }
        if (w.f.isValid()) {
            // Doubles are compared exactly, so 0.1 and -1.5e300 must survive without rounding.
            EXPECT_EQ(q.asFloat(QStringLiteral("f")), w.f.toDouble()) << wo;
        }
        EXPECT_EQ(q.isNull(QStringLiteral("b")), !w.b.isValid()) << wo;
        if (w.b.isValid()) {
            EXPECT_EQ(q.asInteger(QStringLiteral("b")), w.b.toBool() ? 1 : 0) << wo;
        }
        EXPECT_EQ(q.asString(QStringLiteral("lit")), QStringLiteral("?:id")) << wo;
        // 2 * id shows each :id took the bound value.
        EXPECT_EQ(q.asInteger(QStringLiteral("zweimal")), 2 * id) << wo;
    }
}

// A statement with values costs one round trip to the server, not three; on the server
// all statements of one text travel in one request.
TEST_P(DbQueryTest, OneRoundTripPerText)
{
    DbConnection *c = db->ls->any_QY->connection();
    // Only a server connection gets a wire counter; on SQLite wire stays null.
    std::unique_ptr<MysqlWire> wire;
    if (c->isMySql()) {
        wire = MysqlWire::forTestServer();
        wire->attach(*c);
    }
    const qint64 vorher = c->roundTrips();
    const qint64 vorherDraht = wire ? wire->requests() : 0;
    insertKunde(QStringLiteral("A")); // INSERT; SELECT id
    // On MySQL the INSERT and the key SELECT travel in one round trip; SQLite counts them as two.
    EXPECT_EQ(c->roundTrips() - vorher, c->isMySql() ? 1 : 2);
    if (wire) {
        EXPECT_EQ(wire->requests() - vorherDraht, 1) << "requests on the wire";
    }
}

// The commit travels with the reading that shows the change: one request on a server. A
// COMMIT that fails stops that request, so the reading never shows what was not saved;
// nothing is stored and the session works on. The local file refuses the COMMIT on a
// deferred constraint, the server's is lost on the way.
TEST_P(DbQueryTest, CommitTravelsWithTheReadingAndAFailedOneStopsIt)
{
    DbConnection *c = db->ls->any_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    if (c->isMySql()) {
        wire = MysqlWire::forTestServer();
        wire->attach(*c);
    }
    // Counts customers through a separate query on the same connection, so reading leaves any_QY
    // untouched.
    const auto zaehlen = [c]() {
        DbQuery q(QStringLiteral("zaehlen"), c);
        q.setSql(QStringLiteral("SELECT count(*) AS n FROM kunden"));
        q.execute();
        return q.asInteger(QStringLiteral("n"));
    };
    // What this relies on: a failing statement stops its request, even where each statement
    // would be saved on its own.
    db->exec(QStringLiteral("INSERT INTO kunden(name,adminOwner,adminGruppe) values('X','gast','sys1')"));
    // The first statement fails, so the DELETE after it never runs and the earlier row survives.
    EXPECT_THROW(db->exec(QStringLiteral("DELETE FROM gibtsnicht;\nDELETE FROM kunden")), AppError);
    EXPECT_EQ(zaehlen(), 1);
    db->exec(QStringLiteral("DELETE FROM kunden"));

    qint64 gelesen = -1;
    const qint64 vorher = c->roundTrips();
    const qint64 vorherDraht = wire ? wire->requests() : 0;
    {
        DbTransaction t(*c, true);
        insertKunde(QStringLiteral("A"));
        // The callback's reading is sent along with the commit.
        t.commitMitLesen(c, [&]() { gelesen = zaehlen(); });
    }
    EXPECT_EQ(gelesen, 1);
    EXPECT_FALSE(c->inTransaction());
    if (wire) {
        // On the server, the deferred start travels with the insert and the commit with the
        // reading: two round trips.
        EXPECT_EQ(c->roundTrips() - vorher, 2) << "start with the change, the commit with the reading";
        EXPECT_EQ(wire->requests() - vorherDraht, 2) << "requests on the wire";
    }

    if (wire) {
        // On the server the connection is cut when a COMMIT is sent; the local file instead
        // refuses the commit after an update of kunden.
        wire->trennenBei("COMMIT");
    } else {
        db->commitVerweigernNachUpdate(QStringLiteral("kunden"));
    }
    gelesen = -1;
    try {
        DbTransaction t(*c, true);
        insertKunde(QStringLiteral("B"));
        // On the local file, this update is what makes the later commit fail.
        db->exec(QStringLiteral("UPDATE kunden SET adresse = 'neu' WHERE name = 'B'"));
        t.commitMitLesen(c, [&]() { gelesen = zaehlen(); });
        FAIL() << "the commit must fail";
    } catch (const AppError &e) {
        // The message names the lost connection on the server and the foreign key on the local
        // file.
        EXPECT_TRUE(e.message().contains(wire ? QStringLiteral("Verbindung") : QStringLiteral("FOREIGN KEY")))
            << e.message().toStdString();
    }
    // -1 shows the callback never ran.
    EXPECT_EQ(gelesen, -1) << "the reading never ran";
    EXPECT_FALSE(c->inTransaction());
    // Only A from the earlier committed transaction remains; B and its update are gone.
    EXPECT_EQ(zaehlen(), 1) << "nothing of the failed transaction is stored";
    insertKunde(QStringLiteral("C"));
    EXPECT_EQ(zaehlen(), 2);
}

// Names each instance after its dialect.
INSTANTIATE_TEST_SUITE_P(Dialects, DbQueryTest, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
