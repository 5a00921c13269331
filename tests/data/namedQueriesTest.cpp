/*
 * Seeds the same small data set into a SQLite or MySQL test database and checks the session's
 * named list queries against it: the row count of each handle, its computed columns, its display
 * texts in each dialect, a delete, and that both dialects return the same rows. seed builds the
 * tables with DB_Build and then inserts users, customers, tools, orders, items and documents. run
 * picks a query by its handle, resets its parameters to those the screens set and opens it. rowsOf
 * turns a result into sorted lines that can be compared. The queries are shared objects of the
 * session, so run closes each one before reusing it.
 */
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "tests/support/testDb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The same small world on either database: three users in two groups, customers,
// tools, orders in every state, items and documents.
void seed(TestDb &db)
{
    // DB_Build leaves one start row in benutzer, gruppen, benutzer2Gruppen and mandant for gast in
    // sys1, so the UPDATE below finds gast and the inserts only add to that start.
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
    // Parameters are passed as alternating name and value, as in the kunden inserts: {"n", value,
    // "a", value}.
    auto ex = [&](const char *sql, const QVariantList &p = {}) { db.exec(QString::fromUtf8(sql), p); };
    // Each user gets distinct letters in the three acc columns so ComputedColumns can tell which
    // one was picked: gast gives A (owner), bert gives g (member of sys1), carl gives z (others).
    ex("UPDATE benutzer SET accOwner = 'A', accGruppe = 'G', accOthers = 'O' WHERE user = 'gast'");
    ex("INSERT INTO benutzer(user, adminOwner, adminGruppe, accOwner, accGruppe, accOthers) VALUES('bert','bert','sys1','a','g','o')");
    ex("INSERT INTO benutzer(user, adminOwner, adminGruppe, accOwner, accGruppe, accOthers) VALUES('carl','carl','other','x','y','z')");
    ex("INSERT INTO gruppen(gruppe, adminOwner, adminGruppe) VALUES('other','carl','other')");
    ex("INSERT INTO benutzer2Gruppen(user, gruppe) VALUES('bert','sys1')");
    ex("INSERT INTO benutzer2Gruppen(user, gruppe) VALUES('carl','other')");
    // A quote, an ampersand and umlauts go in as bound values, and the address carries CRLF line
    // breaks, so the queries must handle them as text.
    const QString obrien = QStringLiteral("O'Brien");
    const QString mueller = QStringLiteral("Müller & Söhne");
    ex("INSERT INTO kunden(name, adresse, adminOwner, adminGruppe) VALUES(:n, :a, 'gast', 'sys1')",
       {QStringLiteral("n"), obrien, QStringLiteral("a"), QStringLiteral("O'Brien\r\nGasse 1\r\n8000 Zürich")});
    ex("INSERT INTO kunden(name, adresse, adminOwner, adminGruppe) VALUES(:n, 'Weg 2', 'bert', 'sys1')",
       {QStringLiteral("n"), mueller});
    // This customer belongs to carl in group other; kunden_QY expects 2 rows, so it must stay
    // hidden from gast in sys1.
    ex("INSERT INTO kunden(name, adresse, adminOwner, adminGruppe) VALUES('Fremd', 'X', 'carl', 'other')");
    // Only Stunde is marked as staff time; Geheim belongs to carl in other and is not expected in
    // tools_QY's 2 rows.
    ex("INSERT INTO tools(name, einheit, preisProEinheit, user, gruppe, istMitarbeiter) VALUES('Stunde', 'Std', 97.5, 'gast', 'sys1', 1)");
    ex("INSERT INTO tools(name, einheit, preisProEinheit, user, gruppe) VALUES('Kupferrohr', 'm', 12.2, 'bert', 'sys1')");
    ex("INSERT INTO tools(name, einheit, preisProEinheit, user, gruppe) VALUES('Geheim', 'kg', 1, 'carl', 'other')");
    struct Order
    {
        // The flags are 0 or 1, and the total is text so values such as 55.05 are inserted
        // unchanged.
        const char *name, *kunde, *owner, *gruppe;
        int offerte, erledigt, erstellt, bezahlt;
        const char *total;
    };
    // The trailing comments number the orders in insertion order; the item and document inserts
    // below rely on order 1 being Bad and order 4 being Heizung.
    const Order orders[] = {
        {"Bad", "O'Brien", "gast", "sys1", 0, 0, 0, 0, "1234.5"},       // 1 open with items
        {"Offerte Küche", "O'Brien", "gast", "sys1", 1, 0, 0, 0, "0"},  // 2 open offer, empty
        {"Dach", "Müller & Söhne", "bert", "sys1", 0, 1, 0, 0, "10"},  // 3 done
        {"Heizung", "O'Brien", "gast", "sys1", 0, 1, 1, 0, "2000"},    // 4 invoiced
        {"Leitung", "O'Brien", "gast", "sys1", 0, 1, 1, 1, "55.05"},   // 5 paid
        {"Leer", "Niemand", "gast", "sys1", 0, 0, 0, 0, "0"},          // 6 open, empty, unknown customer
        {"Fremd", "Fremd", "carl", "other", 0, 0, 0, 0, "1"},          // 7 not visible
    };
    // The invoice and payment dates are set only when their flag is 1 and are bound as a null
    // QVariant otherwise.
    for (const Order &o : orders)
        ex("INSERT INTO auftraege(auftragName, kundenName, adminOwner, adminGruppe, istOfferte, auftragErledigt, "
           "rechnungErstellt, rechnungErstelltAm, rechnungBezahlt, rechnungBezahltAm, total) "
           "VALUES(:n, :k, :o, :g, :of, :er, :re, :ream, :rb, :rbam, :t)",
           {QStringLiteral("n"), QString::fromUtf8(o.name), QStringLiteral("k"), QString::fromUtf8(o.kunde),
            QStringLiteral("o"), QString::fromUtf8(o.owner), QStringLiteral("g"), QString::fromUtf8(o.gruppe),
            QStringLiteral("of"), o.offerte, QStringLiteral("er"), o.erledigt, QStringLiteral("re"), o.erstellt,
            QStringLiteral("ream"), o.erstellt ? QVariant(QDate(2026, 11, 30)) : QVariant(),
            QStringLiteral("rb"), o.bezahlt, QStringLiteral("rbam"), o.bezahlt ? QVariant(QDate(2026, 12, 5)) : QVariant(),
            QStringLiteral("t"), QString::fromUtf8(o.total)});
    // The two items of order 1 add up to its total: 268.13 + 966.37 = 1234.50, and mengeItem
    // counts 2.
    ex("INSERT INTO auftragItems(auftragID, name, istMitarbeiter, ausgefuertAm, menge, einheit, total) VALUES(1, 'Stunde', 1, '2026-12-01', 2.75, 'Std', 268.13)");
    ex("INSERT INTO auftragItems(auftragID, name, istMitarbeiter, ausgefuertAm, menge, einheit, total) VALUES(1, 'Rohr', 0, '2026-12-02', 3, 'm', 966.37)");
    ex("INSERT INTO auftragItems(auftragID, name, menge, total) VALUES(4, 'Kessel', 1, 2000)");
    // Both documents belong to order 1; artefact_QY with ID 1 gives 2 rows, and the PDF type gives
    // 1 row for artefactTyp_QY.
    ex("INSERT INTO artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) VALUES('PDF', 'AUFTRAG', 1, 'x')");
    ex("INSERT INTO artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) VALUES('HTML', 'AUFTRAG', 1, 'y')");
    // Three units, which einheiten_QY must return.
    for (const char *e : {"Std", "m", "kg"})
        ex("INSERT INTO einheiten(einheit) VALUES(:e)", {QStringLiteral("e"), QString::fromUtf8(e)});
    ex("INSERT INTO sprachen(sprache) VALUES('Deutsch')");
    ex("INSERT INTO toolsTypen(toolTyp) VALUES('Material')");
}

// Rows of a query as comparable texts: table columns and computed counts; the display
// texts, whose wording differs between the dialects by design, and timestamps are left out.
QStringList rowsOf(DbQuery &q)
{
    // These columns hold the display texts; they are matched by name in any letter case.
    static const QStringList skip = {QStringLiteral("detail"), QStringLiteral("anzeige"), QStringLiteral("anzeigen"),
                                     QStringLiteral("anzeige2"), QStringLiteral("auswahl")};
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const DbField &f : q.fields()) {
            // DateTime columns are left out as timestamps; Date and Time columns are still
            // compared in ISO form.
            if (skip.contains(f.name, Qt::CaseInsensitive) || f.type == FieldType::DateTime)
                continue;
            QString v;
            switch (f.type) {
            case FieldType::Float:
            case FieldType::Integer:
            case FieldType::LargeInt:
                // Numbers compare by value: a rate may be an integer column on one side only.
                v = q.isNull(f.name) ? QString() : QString::number(q.asFloat(f.name), 'f', 2);
                break;
            case FieldType::Date:
                v = q.asDate(f.name).toString(Qt::ISODate);
                break;
            case FieldType::Time:
                v = q.asTime(f.name).toString(Qt::ISODate);
                break;
            default:
                v = q.asString(f.name);
            }
            // Column names are lower-cased so a column compares the same whatever case each
            // dialect reports.
            cells << f.name.toLower() + QLatin1Char('=') + v;
        }
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of row order, so this check does not compare the
    // order the queries return.
    rows.sort();
    return rows;
}

// A query handle and the number of rows it must return for gast in sys1 on the seeded data.
struct Named
{
    const char *handle;
    int rows;
};

// Runs the query behind a session handle with the parameters the screens set.
DbQuery &run(TestDb &db, const QString &handle)
{
    Tlokal_settings &ls = *db.ls;
    // The handle text maps to the session's query objects; benutzer_QY is taken from the data
    // module. at throws std::out_of_range for an unknown handle.
    const std::map<QString, DbQuery *> handles = {
        {QStringLiteral("mandant_QY"), ls.mandant_QY}, {QStringLiteral("user_QY"), ls.user_QY},
        {QStringLiteral("gruppen_QY"), ls.gruppen_QY}, {QStringLiteral("user2Gruppen_QY"), ls.user2Gruppen_QY},
        {QStringLiteral("benutzer_QY"), db.dm->benutzer_QY}, {QStringLiteral("tools_QY"), ls.tools_QY},
        {QStringLiteral("einheiten_QY"), ls.einheiten_QY}, {QStringLiteral("toolsTypen_QY"), ls.toolsTypen_QY},
        {QStringLiteral("sprachen_QY"), ls.sprachen_QY}, {QStringLiteral("kunden_QY"), ls.kunden_QY},
        {QStringLiteral("auftraegeZuItems_QY"), ls.auftraegeZuItems_QY},
        {QStringLiteral("auftraegeVerwaltenAlle_QY"), ls.auftraegeVerwaltenAlle_QY},
        {QStringLiteral("auftraegeVerwaltenOffene_QY"), ls.auftraegeVerwaltenOffene_QY},
        {QStringLiteral("auftraegeVerwaltenErledigte_QY"), ls.auftraegeVerwaltenErledigte_QY},
        {QStringLiteral("auftraegeVerwaltenOfferten_QY"), ls.auftraegeVerwaltenOfferten_QY},
        {QStringLiteral("auftraegeVerwaltenLeere_QY"), ls.auftraegeVerwaltenLeere_QY},
        {QStringLiteral("auftragItem_QY"), ls.auftragItem_QY}, {QStringLiteral("artefact_QY"), ls.artefact_QY},
        {QStringLiteral("artefactTyp_QY"), ls.artefactTyp_QY}};
    DbQuery &q = *handles.at(handle);
    // Closing and clearing first stops a previous run's open result and parameters from carrying
    // over into this one.
    q.close();
    q.clearParams();
    // The same parameter values are set for every query: user gast, group sys1, order and ID 1,
    // and type PDF.
    q.setString(QStringLiteral("user"), QStringLiteral("gast"));
    q.setString(QStringLiteral("gruppe"), QStringLiteral("sys1"));
    q.setInteger(QStringLiteral("auftragID"), 1);
    q.setInteger(QStringLiteral("ID"), 1);
    q.setString(QStringLiteral("TYP"), QStringLiteral("PDF"));
    q.open();
    return q;
}

// The counts follow seed: e.g. 6 of the 7 orders in the full list, because carl's order in group
// other is hidden; 3 open (Bad, Offerte Küche, Leer); 3 done (Dach, Heizung, Leitung); 2 open
// without items (Offerte Küche, Leer).
const Named namedQueries[] = {
    {"mandant_QY", 1},          {"user_QY", 3},
    {"gruppen_QY", 2},          {"user2Gruppen_QY", 1},
    {"benutzer_QY", 1},         {"tools_QY", 2},
    {"einheiten_QY", 3},        {"toolsTypen_QY", 1},
    {"sprachen_QY", 1},         {"kunden_QY", 2},
    {"auftraegeZuItems_QY", 3}, {"auftraegeVerwaltenAlle_QY", 6},
    {"auftraegeVerwaltenOffene_QY", 3}, {"auftraegeVerwaltenErledigte_QY", 3},
    {"auftraegeVerwaltenOfferten_QY", 1}, {"auftraegeVerwaltenLeere_QY", 2},
    {"auftragItem_QY", 2},      {"artefact_QY", 2},
    {"artefactTyp_QY", 1},
};

class NamedQueries : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    // Each test gets a fresh database of the parameter's dialect, seeded anew, so no test sees
    // another's changes.
    void SetUp() override
    {
        db = std::make_unique<TestDb>(GetParam());
        seed(*db);
    }
    std::unique_ptr<TestDb> db;
};

TEST_P(NamedQueries, EveryQueryGivesTheVisibleRows)
{
    // The query is closed after each count because run hands back the session's shared object.
    for (const Named &n : namedQueries) {
        DbQuery &q = run(*db, QString::fromUtf8(n.handle));
        EXPECT_EQ(q.recordCount(), n.rows) << n.handle;
        q.close();
    }
}

TEST_P(NamedQueries, ComputedColumns)
{
    // Each row reads as user:acc:mengeUsedBenutzer, sorted so the order of the rows does not
    // matter.
    DbQuery &users = run(*db, QStringLiteral("user_QY"));
    QStringList acc;
    for (; !users.eof(); users.next())
        acc << users.asString(QStringLiteral("user")) + QLatin1Char(':') + users.asString(QStringLiteral("acc")) +
                   QLatin1Char(':') + users.asString(QStringLiteral("mengeUsedBenutzer"));
    acc.sort();
    EXPECT_EQ(acc, (QStringList{QStringLiteral("bert:g:1"), QStringLiteral("carl:z:1"), QStringLiteral("gast:A:1")}));

    // O'Brien has orders 1, 2, 4 and 5, so 4 in all; of these only Bad and Offerte Küche are not
    // done, so 2 pending. Leer is counted for Niemand.
    DbQuery &kunden = run(*db, QStringLiteral("kunden_QY"));
    bool seen = false;
    for (; !kunden.eof(); kunden.next()) {
        if (kunden.asString(QStringLiteral("anzeige")) != QStringLiteral("O'Brien"))
            continue;
        seen = true;
        EXPECT_EQ(kunden.asInteger(QStringLiteral("mengeAuftraege")), 4);
        const QString detail = kunden.asString(QStringLiteral("detail"));
        EXPECT_TRUE(detail.contains(QStringLiteral("Pendente Aufträge = 2"))) << detail.toStdString();
        EXPECT_TRUE(detail.contains(QStringLiteral("Gesamt Aufträge = 4"))) << detail.toStdString();
    }
    EXPECT_TRUE(seen);

    // Bad's detail shows 1234.5 with a thousands separator on MySQL only.
    DbQuery &alle = run(*db, QStringLiteral("auftraegeVerwaltenAlle_QY"));
    for (; !alle.eof(); alle.next()) {
        if (alle.asString(QStringLiteral("auftragName")) != QStringLiteral("Bad"))
            continue;
        EXPECT_EQ(alle.asInteger(QStringLiteral("mengeItem")), 2);
        const QString detail = alle.asString(QStringLiteral("detail"));
        EXPECT_TRUE(detail.contains(db->isMySql() ? QStringLiteral("CHF 1,234.50") : QStringLiteral("CHF 1234.50")))
            << detail.toStdString();
    }

    // The first row of tools_QY is Kupferrohr, and auswahl starts with name, unit and price
    // separated by slashes.
    DbQuery &tools = run(*db, QStringLiteral("tools_QY"));
    EXPECT_EQ(tools.asString(QStringLiteral("name")), QStringLiteral("Kupferrohr"));
    EXPECT_TRUE(tools.asString(QStringLiteral("auswahl")).startsWith(QStringLiteral("Kupferrohr / m / 12.2")))
        << tools.asString(QStringLiteral("auswahl")).toStdString();

    // Both items belong to order 1; Rohr (istMitarbeiter 0) comes before Stunde (1), and Stunde's
    // detail shows its quantity and unit.
    DbQuery &items = run(*db, QStringLiteral("auftragItem_QY"));
    EXPECT_EQ(items.asString(QStringLiteral("name")), QStringLiteral("Rohr"));  // staff hours last
    items.next();
    EXPECT_EQ(items.asString(QStringLiteral("name")), QStringLiteral("Stunde"));
    EXPECT_TRUE(items.asString(QStringLiteral("detail")).contains(QStringLiteral("2.75 Std")));
}

TEST_P(NamedQueries, DeleteRemovesAllDocumentsOfTheOwner)
{
    // The delete runs with ID 1, the owner id of both documents of order 1, so artefact_QY with ID
    // 1 must then return no rows.
    DbQuery &del = *db->ls->artefactDelete_QY;
    del.setInteger(QStringLiteral("ID"), 1);
    del.execute();
    EXPECT_EQ(run(*db, QStringLiteral("artefact_QY")).recordCount(), 0);
}

// What each list shows of an order, in the wording and number format of each database.
TEST_P(NamedQueries, DisplayTextsOfTheOrderLists)
{
    // Expected detail text per dialect: the SQLite texts keep a space before some line breaks, and
    // MySQL writes amounts with a thousands separator.
    const struct
    {
        const char *handle, *auftrag, *sqlite, *mysql;
    } cases[] = {
        {"auftraegeZuItems_QY", "Bad", "Auftrag\nMenge Items = 2\nCHF 1234.50", "Auftrag\nItems = 2\nCHF 1,234.50"},
        {"auftraegeZuItems_QY", "Offerte Küche", "Offerte\nMenge Items = 0\nCHF 0.00", "Offerte\nItems = 0\nCHF 0.00"},
        {"auftraegeVerwaltenAlle_QY", "Bad", "Offen \nMenge Items = 2\nCHF 1234.50", "Offen \nMenge Items = 2\nCHF 1,234.50"},
        {"auftraegeVerwaltenAlle_QY", "Offerte Küche", "Offen/Offerte \nMenge Items = 0\nCHF 0.00",
         "Offen/Offerte\nMenge Items = 0\nCHF 0.00"},
        {"auftraegeVerwaltenAlle_QY", "Dach", "Erledigt \nCHF 10.00", "Erledigt\nCHF 10.00"},
        {"auftraegeVerwaltenAlle_QY", "Heizung", "Rechnung erstellt am 30.11.2026\nCHF 2000.00",
         "Rechnung erstellt am 30.11.2026\nCHF 2,000.00"},
        {"auftraegeVerwaltenErledigte_QY", "Leitung", "Rechnung Bezahlt am 05.12.2026\nCHF 55.05",
         "Rechnung Bezahlt am 05.12.2026\nCHF 55.05"},
        {"auftraegeVerwaltenOffene_QY", "Leer", "Offen \nMenge Items = 0\nCHF 0.00", "Offen\nMenge Items = 0\nCHF 0.00"},
        {"auftraegeVerwaltenOfferten_QY", "Offerte Küche", "Offen \nMenge Items = 0\nCHF 0.00",
         "Offen\nMenge Items = 0\nCHF 0.00"},
        {"auftraegeVerwaltenLeere_QY", "Leer", "Offen \nCHF 0.00", "Offen\nCHF 0.00"},
        {"auftraegeVerwaltenLeere_QY", "Offerte Küche", "Offerte \nCHF 0.00", "Offerte\nCHF 0.00"},
    };
    for (const auto &c : cases) {
        DbQuery &q = run(*db, QString::fromUtf8(c.handle));
        const QString auftrag = QString::fromUtf8(c.auftrag);
        QString detail, anzeige;
        for (; !q.eof(); q.next()) {
            if (q.asString(QStringLiteral("auftragName")) != auftrag)
                continue;
            detail = q.asString(QStringLiteral("detail"));
            // The order name column is called anzeige or anzeigen depending on the query, so
            // findField decides which one to read.
            anzeige = q.asString(q.findField(QStringLiteral("anzeige")) ? QStringLiteral("anzeige") : QStringLiteral("anzeigen"));
        }
        EXPECT_EQ(detail.toStdString(), db->isMySql() ? c.mysql : c.sqlite) << c.handle << ' ' << c.auftrag;
        // The customer of each order in seed: Dach belongs to Müller & Söhne, Leer to Niemand, and
        // the others to O'Brien.
        const QString kunde = auftrag == QStringLiteral("Dach") ? QStringLiteral("Müller & Söhne")
                              : auftrag == QStringLiteral("Leer") ? QStringLiteral("Niemand")
                                                                  : QStringLiteral("O'Brien");
        // anzeige is the order name, then a line break, then the customer; SQLite puts two spaces
        // after the break.
        EXPECT_EQ(anzeige, auftrag + (db->isMySql() ? QStringLiteral("\n") : QStringLiteral("\n  ")) + kunde)
            << c.handle << ' ' << c.auftrag;
        q.close();
    }
}

// The cloud database answers every list with the same rows as the local file.
TEST(NamedQueriesMysql, SameRowsAsSqlite)
{
    // Both databases are seeded alike, and each handle's sorted rows are joined into one text so a
    // failure shows every differing line.
    TestDb lite(TestDb::Dialect::SQLite);
    TestDb cloud(TestDb::Dialect::MySQL);
    seed(lite);
    seed(cloud);
    for (const Named &n : namedQueries) {
        const QString handle = QString::fromUtf8(n.handle);
        const std::string a = rowsOf(run(lite, handle)).join(QLatin1Char('\n')).toStdString();
        const std::string b = rowsOf(run(cloud, handle)).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(a, b) << n.handle;
    }
}

// The test instances are named after dialectName of their dialect.
INSTANTIATE_TEST_SUITE_P(Dialects, NamedQueries, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
