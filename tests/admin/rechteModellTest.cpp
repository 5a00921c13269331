// Who sees which customers, orders and tools: every list of the other screens, for two
// users and two groups whose names carry quotes, before and after a user joins a group.
#include "admin/benutzerGruppenLogic.h"
#include "data/dbQuery.h"
#include "tests/admin/benutzerTestDb.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The quotes in O'Brien and Werk 'Nord' and the umlaut in Büro must reach the statements intact in
// both dialects.
const QString anna = QStringLiteral("anna");
const QString obrien = QStringLiteral("O'Brien");
const QString carl = QStringLiteral("carl");
const QString buero = QStringLiteral("Büro");
const QString nord = QStringLiteral("Werk 'Nord'");

// Owner and group of each record: r1 anna/Nord, r2 O'Brien/Büro, r3 carl/Büro,
// r4 carl/fremd. anna is in Büro, O'Brien in Nord, carl in no group.
struct Record
{
    const char *name;
    QString owner;
    QString gruppe;
};

// The group "fremd" is never created and has no members, so r4 is seen only by its owner carl.
const Record records[] = {
    {"r1", anna, nord},
    {"r2", obrien, buero},
    {"r3", carl, buero},
    {"r4", carl, QStringLiteral("fremd")},
};

// An order in each state, so that each of the lists has its own rows.
struct OrderState
{
    const char *suffix;
    int offerte;
    int erledigt;
    bool withItem;
};

// offerte and erledigt go to istOfferte and auftragErledigt; withItem adds one row in
// auftragItems, so each order list selects its own subset of the four orders.
const OrderState states[] = {
    {"offen", 0, 0, false},
    {"offerte", 1, 0, false},
    {"erledigt", 0, 1, false},
    {"mitItem", 0, 0, true},
};

// Which order states each list shows.
const std::map<QString, QStringList> listStates = {
    {QStringLiteral("auftraegeVerwaltenAlle_QY"),
     {QStringLiteral("offen"), QStringLiteral("offerte"), QStringLiteral("erledigt"),
      QStringLiteral("mitItem")}},
    {QStringLiteral("auftraegeVerwaltenOffene_QY"),
     {QStringLiteral("offen"), QStringLiteral("offerte"), QStringLiteral("mitItem")}},
    {QStringLiteral("auftraegeVerwaltenErledigte_QY"), {QStringLiteral("erledigt")}},
    {QStringLiteral("auftraegeVerwaltenOfferten_QY"), {QStringLiteral("offerte")}},
    {QStringLiteral("auftraegeVerwaltenLeere_QY"), {QStringLiteral("offen"), QStringLiteral("offerte")}},
    {QStringLiteral("auftraegeZuItems_QY"),
     {QStringLiteral("offen"), QStringLiteral("offerte"), QStringLiteral("mitItem")}},
};

class RechteModell : public BenutzerDbTest
{
protected:
    // Creates three users owned by "gast" and two groups through the users-screen logic, then
    // saves anna and O'Brien again with a group list to set their memberships; carl stays without
    // a group.
    void SetUp() override
    {
        BenutzerDbTest::SetUp();
        BenutzerGruppenLogic l = logic();
        const QStringList cols = {QStringLiteral("user"), QStringLiteral("adminOwner")};
        for (const QString &u : {anna, obrien, carl})
            l.saveUser(true, QString(), cols, {u, QStringLiteral("gast")});
        for (const QString &g : {buero, nord})
            l.saveGruppe(true, QString(), {QStringLiteral("gruppe")}, {g});
        const QStringList inBuero{buero};
        const QStringList inNord{nord};
        // The list passed by pointer is what the tests below expect as the user's memberships
        // after the save.
        l.saveUser(false, anna, {QStringLiteral("user")}, {anna}, &inBuero);
        l.saveUser(false, obrien, {QStringLiteral("user")}, {obrien}, &inNord);

        for (const Record &r : records) {
            const QString name = QString::fromUtf8(r.name);
            db->exec(
                QStringLiteral("INSERT INTO kunden(name, adminOwner, adminGruppe) VALUES(:n, :o, :g)"),
                {QStringLiteral("n"), name, QStringLiteral("o"), r.owner, QStringLiteral("g"), r.gruppe});
            db->exec(
                QStringLiteral("INSERT INTO tools(name, einheit, user, gruppe) VALUES(:n, 'Std', :o, :g)"),
                {QStringLiteral("n"), name, QStringLiteral("o"), r.owner, QStringLiteral("g"), r.gruppe});
            for (const OrderState &s : states) {
                // auftragName and kundenName both take :n, e.g. "r2-offerte", the name the lists
                // are compared by.
                db->exec(
                    QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, adminOwner, adminGruppe, "
                                   "istOfferte, auftragErledigt) VALUES(:n, :n, :o, :g, :of, :er)"),
                    {QStringLiteral("n"), name + QLatin1Char('-') + QString::fromUtf8(s.suffix),
                     QStringLiteral("o"), r.owner, QStringLiteral("g"), r.gruppe, QStringLiteral("of"),
                     s.offerte, QStringLiteral("er"), s.erledigt});
                // The item finds its order by name, since the order's auftragID is assigned by the
                // database on insert.
                if (s.withItem)
                    db->exec(
                        QStringLiteral("INSERT INTO auftragItems(auftragID, name, menge) "
                                       "SELECT auftragID, 'Stunde', 1 FROM auftraege WHERE auftragName = :n"),
                        {QStringLiteral("n"), name + QLatin1Char('-') + QString::fromUtf8(s.suffix)});
            }
        }
    }

    BenutzerGruppenLogic logic()
    {
        // The logic works on any_QY with the three table names of the program's schema.
        return BenutzerGruppenLogic(*db->ls->any_QY, QStringLiteral("benutzer"), QStringLiteral("gruppen"),
                                    QStringLiteral("benutzer2Gruppen"));
    }

    // The rows a list shows the user, by the column the screens show first.
    QStringList shown(const QString &handle, const QString &user)
    {
        Tlokal_settings &ls = *db->ls;
        const std::map<QString, std::pair<DbQuery *, QString>> lists = {
            {QStringLiteral("kunden_QY"), {ls.kunden_QY, QStringLiteral("name")}},
            {QStringLiteral("tools_QY"), {ls.tools_QY, QStringLiteral("name")}},
            {QStringLiteral("auftraegeVerwaltenAlle_QY"),
             {ls.auftraegeVerwaltenAlle_QY, QStringLiteral("auftragName")}},
            {QStringLiteral("auftraegeVerwaltenOffene_QY"),
             {ls.auftraegeVerwaltenOffene_QY, QStringLiteral("auftragName")}},
            {QStringLiteral("auftraegeVerwaltenErledigte_QY"),
             {ls.auftraegeVerwaltenErledigte_QY, QStringLiteral("auftragName")}},
            {QStringLiteral("auftraegeVerwaltenOfferten_QY"),
             {ls.auftraegeVerwaltenOfferten_QY, QStringLiteral("auftragName")}},
            {QStringLiteral("auftraegeVerwaltenLeere_QY"),
             {ls.auftraegeVerwaltenLeere_QY, QStringLiteral("auftragName")}},
            {QStringLiteral("auftraegeZuItems_QY"), {ls.auftraegeZuItems_QY, QStringLiteral("auftragName")}},
        };
        // at() throws for a handle missing from the map, which fails the test.
        auto [q, column] = lists.at(handle);
        q->close();
        // Parameters are cleared before the user is set, so nothing from an earlier call stays
        // bound.
        q->clearParams();
        q->setString(QStringLiteral("user"), user);
        q->open();
        QStringList out;
        for (bool ok = q->first(); ok && !q->eof(); ok = q->next())
            out << q->asString(column);
        q->close();
        // Sorted so the comparison does not depend on the order the query returns.
        out.sort();
        return out;
    }

    // What the model allows: own records and those of the user's groups.
    static QStringList expected(const QString &handle, const QStringList &visible)
    {
        QStringList out;
        const auto states = listStates.find(handle);
        // Lists not in listStates show one row per visible record; order lists show one per state,
        // e.g. the Erledigte list with {r1} expects {"r1-erledigt"}.
        for (const QString &r : visible) {
            if (states == listStates.end())
                out << r;
            else
                for (const QString &s : states->second)
                    out << r + QLatin1Char('-') + s;
        }
        out.sort();
        return out;
    }

    void expectLists(const QString &user, const QStringList &visible)
    {
        // Checks kunden, tools and all six order lists for the user.
        QStringList handles{QStringLiteral("kunden_QY"), QStringLiteral("tools_QY")};
        for (const auto &l : listStates)
            handles << l.first;
        for (const QString &h : handles)
            EXPECT_EQ(shown(h, user), expected(h, visible))
                << h.toStdString() << " for " << user.toStdString();
    }
};

TEST_P(RechteModell, EachListShowsOwnRecordsAndThoseOfTheUsersGroups)
{
    // anna: own r1, and r2 and r3 through Büro; O'Brien: own r2, and r1 through Nord; "niemand"
    // has no row at all and sees nothing.
    expectLists(anna, {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")});
    expectLists(obrien, {QStringLiteral("r1"), QStringLiteral("r2")});
    // Without memberships: only his own.
    expectLists(carl, {QStringLiteral("r3"), QStringLiteral("r4")});
    expectLists(QStringLiteral("niemand"), {});
}

TEST_P(RechteModell, JoiningAndLeavingAGroupChangesTheLists)
{
    const QStringList both{buero, nord};
    // In both groups O'Brien sees r1 through Nord, r2 as owner and r3 through Büro.
    logic().saveUser(false, obrien, {QStringLiteral("user")}, {obrien}, &both);
    expectLists(obrien, {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")});

    // The group's member list is the other way to the same rows.
    const QStringList nobody;
    // Saving Büro with an empty member list removes both members: anna keeps only her own r1,
    // O'Brien r1 through Nord and his own r2.
    logic().saveGruppe(false, buero, {QStringLiteral("gruppe")}, {buero}, &nobody);
    expectLists(anna, {QStringLiteral("r1")});
    expectLists(obrien, {QStringLiteral("r1"), QStringLiteral("r2")});
}

// Each test runs once on SQLite and once on MySQL.
INSTANTIATE_TEST_SUITE_P(Dialects, RechteModell,
                         ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         dialectParamName);

} // namespace
