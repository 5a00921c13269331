/*
 * Tests the customer and tool master-data logic, partly as pure checks on value lists and partly
 * against a fresh SQLite database. The StammdatenDb fixture builds the schema in SetUp and reads
 * results back through the session's queries (any_QY, kunden_QY) and through TestDb's scalar and
 * exec. Parameterised suites feed case tables into KundenLogic::vorbereiten, ToolsLogic::pruefen
 * and ToolsLogic::pruefeEinheit. Fixture tests drive einfuegen, aendern, loeschen, speichern and
 * einheitenSpeichern and then inspect the tables. The column lists from kundenSpalten and
 * toolSpalten are positional, so each value list a test builds must follow the same order.
 */
#include "masterdata/kundenLogic.h"
#include "masterdata/toolsLogic.h"

#include "core/appError.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/testDb.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A fresh SQLite database with the application's tables, as the screens find it.
class StammdatenDb : public ::testing::Test
{
protected:
    // Passes the same two strings, "gast" and "sys1", that the test rows use as owner and group.
    void SetUp() override { DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1")); }

    // Returns the first column of the first row as a number, so it serves both for COUNT(*) and
    // for reading a single key such as kundenID.
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return db.scalar(sql, params).toLongLong();
    }
    // Opens the session's customer list and moves it to the customer with the key.
    bool kundenListeAuf(qint64 kundenID)
    {
        // On success the cursor stays on the matching row, which is the state aendern needs before
        // it accepts an update of that key.
        DbQuery &q = *db.ls->kunden_QY;
        // Closing before rebinding makes open() run the query again for the current user instead
        // of keeping an earlier result.
        q.close();
        q.setString(QStringLiteral("user"), db.ls->user);
        q.open();
        // Both ok and eof are checked, so an empty result returns false without reading a row.
        for (bool ok = q.first(); ok && !q.eof(); ok = q.next())
            if (q.asInteger(QStringLiteral("kundenID")) == kundenID)
                return true;
        return false;
    }
    // Returns every unit sorted by SQLite's default binary order, where upper case comes first:
    // {"h", "km", "Liter"} reads back as {"Liter", "h", "km"}.
    QStringList einheiten()
    {
        QStringList out;
        DbQuery &q = *db.ls->any_QY;
        // any_QY is shared with other callers, so the SQL is set and the old parameters are
        // cleared each time.
        q.setSql(QStringLiteral("SELECT einheit FROM einheiten ORDER BY einheit"));
        q.clearParams();
        q.execute();
        for (bool ok = q.first(); ok && !q.eof(); ok = q.next())
            out << q.asString(QStringLiteral("einheit"));
        // Closed so the shared query is free for the next call.
        q.close();
        return out;
    }

    TestDb db;
};

// Column order fixes the positions in every customer value list, e.g. values[1] is always the
// address.
QStringList kundenSpalten()
{
    return {QStringLiteral("name"), QStringLiteral("adresse"), QStringLiteral("rechnungNummerieren"),
            QStringLiteral("rechnungsNextNummer"), QStringLiteral("adminOwner"), QStringLiteral("adminGruppe")};
}

// What a customer record must meet before it is saved.

struct VorbereitenCase
{
    // Also becomes the test name through the name generator of INSTANTIATE_TEST_SUITE_P.
    const char *name;
    const char *kunde;
    const char *adresse;
    const char *nummerieren;
    const char *naechste;
    const char *fehler;          // nullptr: accepted
    const char *naechsteDanach;  // the next number as it is saved
    const char *adresseDanach;   // the address as it is saved (line break CRLF)
};

class KundenVorbereiten : public ::testing::TestWithParam<VorbereitenCase>
{
};

// On refusal the message must match exactly and the values must be untouched. On success, the
// number and the address are read back by column name through wert.
TEST_P(KundenVorbereiten, RefusesOrReadiesTheValues)
{
    const VorbereitenCase &c = GetParam();
    QStringList columns = kundenSpalten();
    QStringList values = {QString::fromUtf8(c.kunde), QString::fromUtf8(c.adresse), QString::fromUtf8(c.nummerieren),
                          QString::fromUtf8(c.naechste), QStringLiteral("gast"), QStringLiteral("sys1")};
    // Copied so a refused call can be shown to have left the list unchanged.
    const QStringList before = values;
    if (c.fehler) {
        try {
            // "\r\n" is the session line break that every break in the address is turned into.
            KundenLogic::vorbereiten(columns, values, QStringLiteral("\r\n"));
            FAIL() << "accepted";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.fehler));
        }
        EXPECT_EQ(values, before);
        return;
    }
    KundenLogic::vorbereiten(columns, values, QStringLiteral("\r\n"));
    EXPECT_EQ(KundenLogic::wert(columns, values, QStringLiteral("rechnungsNextNummer")),
              QString::fromUtf8(c.naechsteDanach));
    EXPECT_EQ(KundenLogic::wert(columns, values, QStringLiteral("adresse")), QString::fromUtf8(c.adresseDanach));
}

// BlankName shows that a name of spaces counts as empty. NumberingOnStartsAtOne turns a blank next
// number " " into "1". In MixedBreaksBecomeOne, "A\r\nB\rC" becomes "A\r\nB\r\nC", so an existing
// CRLF stays one break and is not doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, KundenVorbereiten,
    ::testing::Values(
        VorbereitenCase{"EmptyName", "", "", "0", "", "Kundenname darf nicht leer sein", nullptr, nullptr},
        VorbereitenCase{"BlankName", "  ", "", "1", "", "Kundenname darf nicht leer sein", nullptr, nullptr},
        VorbereitenCase{"NumberingOnStartsAtOne", "Muster AG", "", "1", " ", nullptr, "1", ""},
        VorbereitenCase{"NumberingOnKeepsItsNumber", "Muster AG", "", "1", "17", nullptr, "17", ""},
        VorbereitenCase{"NumberingOffLeavesItEmpty", "Muster AG", "", "0", "", nullptr, "", ""},
        VorbereitenCase{"AddressGetsTheSessionBreak", "Muster AG", "Weg 1\nCH-3000 Bern", "0", "", nullptr, "",
                        "Weg 1\r\nCH-3000 Bern"},
        VorbereitenCase{"MixedBreaksBecomeOne", "Muster AG", "A\r\nB\rC", "0", "", nullptr, "", "A\r\nB\r\nC"}),
    [](const ::testing::TestParamInfo<VorbereitenCase> &info) { return std::string(info.param.name); });

// Customers in the database.

TEST_F(StammdatenDb, CustomerUpdateNeedsTheListOnItsRowAndWritesNothingOtherwise)
{
    // The address is stored as "Weg 1" with numbering off ("0") and no next number.
    KundenLogic logic(*db.ls);
    QStringList columns = kundenSpalten();
    QStringList values = {QStringLiteral("Muster AG"), QStringLiteral("Weg 1"), QStringLiteral("0"), QString(),
                          QStringLiteral("gast"), QStringLiteral("sys1")};
    logic.einfuegen(columns, values);
    // The key is read by name, and count returns it.
    const qint64 id = count(QStringLiteral("SELECT kundenID FROM kunden WHERE name = 'Muster AG'"));
    ASSERT_GT(id, 0);

    // Only the address differs from the stored row.
    values[1] = QStringLiteral("Gasse 2");
    // The list was never opened, then stands on another key: refused, the row unchanged.
    EXPECT_THROW(logic.aendern(id, columns, values), AppError);
    // Only moving the customer list onto this row permits the update, and only for this key.
    ASSERT_TRUE(kundenListeAuf(id));
    EXPECT_THROW(logic.aendern(id + 1, columns, values), AppError);
    EXPECT_THROW(logic.aendern(-1, columns, values), AppError);
    // None of the three refused calls changed the stored address.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT adresse FROM kunden WHERE kundenID = :id"), {QStringLiteral("id"), id})
                  .toString(),
              QStringLiteral("Weg 1"));

    logic.aendern(id, columns, values);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT adresse FROM kunden WHERE kundenID = :id"), {QStringLiteral("id"), id})
                  .toString(),
              QStringLiteral("Gasse 2"));
    // The accepted change updated the row in place and did not add a second one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE name = 'Muster AG'")), 1);
}

TEST_F(StammdatenDb, OrdersOfACustomerAreCountedByNameOrKeyAndDeleteLeavesThem)
{
    // The name holds a quote and an ampersand.
    KundenLogic logic(*db.ls);
    logic.einfuegen(kundenSpalten(), {QStringLiteral("O'Brien & Co"), QString(), QStringLiteral("0"), QString(),
                                      QStringLiteral("gast"), QStringLiteral("sys1")});
    // The highest key is taken as the row just inserted.
    const qint64 id = count(QStringLiteral("SELECT MAX(kundenID) FROM kunden"));
    const QString insertOrder = QStringLiteral(
        "INSERT INTO auftraege (auftragName, kundenID, kundenName, adminOwner, adminGruppe) "
        "VALUES (:a, :id, :n, 'gast', 'sys1')");
    // This order has no key (NULL) and matches by its exact name only.
    db.exec(insertOrder, {QStringLiteral("a"), QStringLiteral("by name"), QStringLiteral("id"), QVariant(),
                          QStringLiteral("n"), QStringLiteral("O'Brien & Co")});
    // This order matches by key although its name differs.
    db.exec(insertOrder, {QStringLiteral("a"), QStringLiteral("by key"), QStringLiteral("id"), id,
                          QStringLiteral("n"), QStringLiteral("renamed")});
    // This order matches neither: its key is id+100, and "O'Brien" is only a prefix of the name,
    // so the total stays 2.
    db.exec(insertOrder, {QStringLiteral("a"), QStringLiteral("other"), QStringLiteral("id"), id + 100,
                          QStringLiteral("n"), QStringLiteral("O'Brien")});
    EXPECT_EQ(logic.auftraegeMitKunde(id, QStringLiteral("O'Brien & Co")), 2);
    // A key and a name that match nothing give 0.
    EXPECT_EQ(logic.auftraegeMitKunde(id + 50, QStringLiteral("nobody")), 0);

    // A negative key is refused.
    EXPECT_THROW(logic.loeschen(-1), AppError);
    logic.loeschen(id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kunden WHERE kundenID = :id"), {QStringLiteral("id"), id}), 0);
    // Deleting the customer left all three orders in place.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM auftraege")), 3);
}

// What a tool must meet before it is saved.

struct ToolCheckCase
{
    const char *name;
    const char *tool;
    const char *preis;
    bool ok;
};

class ToolsPruefen : public ::testing::TestWithParam<ToolCheckCase>
{
};

// A name of spaces and a blank price are refused. A comma group ("1,000") and a third decimal
// place ("12.345") are refused too, while the apostrophe group ("1'250.00") and the decimal comma
// ("97,50") are accepted.
TEST_P(ToolsPruefen, NameAndAnExactPriceAreNeeded)
{
    const ToolCheckCase &c = GetParam();
    if (c.ok)
        EXPECT_NO_THROW(ToolsLogic::pruefen(QString::fromUtf8(c.tool), QString::fromUtf8(c.preis)));
    else
        EXPECT_THROW(ToolsLogic::pruefen(QString::fromUtf8(c.tool), QString::fromUtf8(c.preis)), AppError);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolsPruefen,
                         ::testing::Values(ToolCheckCase{"NoName", " ", "10.00", false},
                                           ToolCheckCase{"NoPrice", "Maler", " ", false},
                                           ToolCheckCase{"ThousandsWithComma", "Maler", "1,000", false},
                                           ToolCheckCase{"ThreeDecimals", "Maler", "12.345", false},
                                           ToolCheckCase{"Plain", "Maler", "12.50", true},
                                           ToolCheckCase{"Grouped", "Maler", "1'250.00", true},
                                           ToolCheckCase{"DecimalComma", "Maler", "97,50", true}),
                         [](const ::testing::TestParamInfo<ToolCheckCase> &info) { return std::string(info.param.name); });

struct EinheitCase
{
    const char *name;
    const char *text;
    // Index of the list row being renamed; -1 checks a new unit.
    int ersetzt;
    bool ok;
};

class ToolsEinheit : public ::testing::TestWithParam<EinheitCase>
{
};

TEST_P(ToolsEinheit, EmptyOrTwiceInAnyCaseIsRefused)
{
    const EinheitCase &c = GetParam();
    // "Std" sits at index 2, which the rename cases use.
    const QStringList list = {QStringLiteral("h"), QStringLiteral("Kilometer"), QStringLiteral("Std")};
    if (c.ok)
        EXPECT_NO_THROW(ToolsLogic::pruefeEinheit(list, QString::fromUtf8(c.text), c.ersetzt));
    else
        EXPECT_THROW(ToolsLogic::pruefeEinheit(list, QString::fromUtf8(c.text), c.ersetzt), AppError);
}

// The comparison ignores case, so "KILOMETER" clashes with "Kilometer". "STD" at index 2 clashes
// only with its own row and is accepted, while "h" at index 2 clashes with index 0.
INSTANTIATE_TEST_SUITE_P(Cases, ToolsEinheit,
                         ::testing::Values(EinheitCase{"New", "Liter", -1, true},
                                           EinheitCase{"Empty", "", -1, false},
                                           EinheitCase{"Blank", "  ", -1, false},
                                           EinheitCase{"SameCase", "Std", -1, false},
                                           EinheitCase{"OtherCase", "KILOMETER", -1, false},
                                           EinheitCase{"RenamedInItsOwnRow", "STD", 2, true},
                                           EinheitCase{"RenamedOntoAnother", "h", 2, false}),
                         [](const ::testing::TestParamInfo<EinheitCase> &info) { return std::string(info.param.name); });

// Tools in the database.

QStringList toolSpalten()
{
    // The rate (mwstSatz) is at index 4, and the tests vary it there.
    return {QStringLiteral("name"), QStringLiteral("einheit"), QStringLiteral("preisProEinheit"),
            QStringLiteral("preisProEinheitNetto"), QStringLiteral("mwstSatz"), QStringLiteral("user"),
            QStringLiteral("gruppe")};
}

TEST_F(StammdatenDb, ToolRateIsStoredExactlyAndAWrongOneWritesNothing)
{
    ToolsLogic logic(*db.ls);
    // A call with (true, -1) inserts. The rate is given with a decimal comma ("8,1") and must come
    // back as "8.1".
    logic.speichern(true, -1, toolSpalten(),
                    {QStringLiteral("Maler"), QStringLiteral("h"), QStringLiteral("100.00"), QStringLiteral("92.51"),
                     QStringLiteral("8,1"), QStringLiteral("gast"), QStringLiteral("sys1")},
                    true);
    const qint64 id = count(QStringLiteral("SELECT toolID FROM tools WHERE name = 'Maler'"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT mwstSatz FROM tools WHERE toolID = :id"), {QStringLiteral("id"), id})
                  .toString(),
              QStringLiteral("8.1"));

    // A rate of "acht" is not a number, so updating the stored row is refused.
    EXPECT_THROW(logic.speichern(false, id, toolSpalten(),
                                 {QStringLiteral("Maler"), QStringLiteral("h"), QStringLiteral("200.00"),
                                  QStringLiteral("0"), QStringLiteral("acht"), QStringLiteral("gast"),
                                  QStringLiteral("sys1")},
                                 true),
                 AppError);
    // With false, -1 is not a row's key, so the call is refused.
    EXPECT_THROW(logic.speichern(false, -1, toolSpalten(),
                                 {QStringLiteral("Maler"), QStringLiteral("h"), QStringLiteral("200.00"),
                                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("gast"),
                                  QStringLiteral("sys1")},
                                 true),
                 AppError);
    // The price is still 100, so neither refused call wrote anything.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT preisProEinheit FROM tools WHERE toolID = :id"),
                        {QStringLiteral("id"), id})
                  .toDouble(),
              100.0);
}

TEST_F(StammdatenDb, ToolOfACompanyWithoutVatHasNetEqualPriceAndRateZero)
{
    ToolsLogic logic(*db.ls);
    // With no company row liable for VAT, the answer is false. With the flag set on the row for
    // user "gast" it is true, and with no rows at all it is false.
    db.exec(QStringLiteral("UPDATE mandant SET mwstPflicht = 0"));
    EXPECT_FALSE(logic.mwstPflicht());
    db.exec(QStringLiteral("UPDATE mandant SET mwstPflicht = 1 WHERE user = 'gast'"));
    EXPECT_TRUE(logic.mwstPflicht());
    db.exec(QStringLiteral("DELETE FROM mandant"));
    EXPECT_FALSE(logic.mwstPflicht());

    // With false as the last argument, the given net 37.00 and rate 8.1 are ignored: the net is
    // set to the gross 40.00 and the rate to "0".
    logic.speichern(true, -1, toolSpalten(),
                    {QStringLiteral("Material"), QStringLiteral("kg"), QStringLiteral("40.00"),
                     QStringLiteral("37.00"), QStringLiteral("8.1"), QStringLiteral("gast"), QStringLiteral("sys1")},
                    false);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT preisProEinheitNetto FROM tools WHERE name = 'Material'")).toDouble(),
              40.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT mwstSatz FROM tools WHERE name = 'Material'")).toString(),
              QStringLiteral("0"));
}

TEST_F(StammdatenDb, ItemsOfAToolAreCountedByNameAndDeleteLeavesThem)
{
    ToolsLogic logic(*db.ls);
    logic.speichern(true, -1, toolSpalten(),
                    {QStringLiteral("Maler"), QStringLiteral("h"), QStringLiteral("80.00"), QStringLiteral("80.00"),
                     QStringLiteral("0"), QStringLiteral("gast"), QStringLiteral("sys1")},
                    true);
    const qint64 id = count(QStringLiteral("SELECT toolID FROM tools WHERE name = 'Maler'"));
    // Two items carry the exact name "Maler" and one carries "Maurer", giving the expected counts
    // 2 and 0.
    for (const char *n : {"Maler", "Maler", "Maurer"})
        db.exec(QStringLiteral("INSERT INTO auftragItems (auftragID, name) VALUES (1, :n)"),
                {QStringLiteral("n"), QString::fromUtf8(n)});
    EXPECT_EQ(logic.itemsMitTool(QStringLiteral("Maler")), 2);
    EXPECT_EQ(logic.itemsMitTool(QStringLiteral("Gipser")), 0);

    EXPECT_THROW(logic.loeschen(-1), AppError);
    logic.loeschen(id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tools WHERE toolID = :id"), {QStringLiteral("id"), id}), 0);
    // Deleting the tool left all three items in place.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM auftragItems")), 3);
}

TEST_F(StammdatenDb, UnitsAreReplacedAllOrNothing)
{
    ToolsLogic logic(*db.ls);
    // The call replaces the whole unit list.
    logic.einheitenSpeichern({QStringLiteral("h"), QStringLiteral("km"), QStringLiteral("Liter")});
    const QStringList saved = einheiten();
    EXPECT_EQ(saved, (QStringList{QStringLiteral("Liter"), QStringLiteral("h"), QStringLiteral("km")}));

    // Refused before anything is written.
    EXPECT_THROW(logic.einheitenSpeichern({QStringLiteral("h"), QStringLiteral("H")}), AppError);
    // A blank entry is refused like a duplicate that differs only in case.
    EXPECT_THROW(logic.einheitenSpeichern({QStringLiteral("h"), QStringLiteral(" ")}), AppError);
    EXPECT_EQ(einheiten(), saved);

    // The database refuses one insert half-way: the delete before it is undone too.
    // (A second connection of its own: the program's query splits texts at ";".)
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trigger"));
        other.setDatabaseName(db.sqliteFile());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // The trigger aborts only the insert of 'boom'.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER einheitBoom BEFORE INSERT ON einheiten "
                                          "WHEN NEW.einheit = 'boom' BEGIN SELECT RAISE(ABORT, 'boom'); END")));
        // The query and the connection live in this block so both are released before
        // removeDatabase; otherwise Qt reports the connection as still in use.
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("trigger"));
    // "Std" would insert, then "boom" fails. The list reads back as Liter, h, km, so the earlier
    // delete and insert were undone.
    EXPECT_THROW(logic.einheitenSpeichern({QStringLiteral("Std"), QStringLiteral("boom")}), AppError);
    EXPECT_EQ(einheiten(), saved);
}

} // namespace
