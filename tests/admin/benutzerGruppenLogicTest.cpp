/*
 * Tests BenutzerGruppenLogic against a freshly built database, run once on SQLite and once on
 * MySQL. The tests cover creating the working user, saving users and groups with their
 * memberships, reading memberships, refusing invalid input, and undoing changes when a trigger
 * aborts a membership write. Each test builds a logic object on the shared query with the table
 * names "benutzer", "gruppen" and "benutzer2Gruppen", and checks the results with plain SQL
 * through bound parameters. The tests start from the rows that buildTables creates: user "gast" in
 * group "sys1".
 */
#include "admin/benutzerGruppenLogic.h"
#include "core/appError.h"
#include "data/dbQuery.h"
#include "tests/admin/benutzerTestDb.h"

#include <gtest/gtest.h>

namespace {

// Same order as the values benutzerValues returns, position by position.
const QStringList benutzerColumns = {
    QStringLiteral("user"),       QStringLiteral("name"),        QStringLiteral("passwort"),
    QStringLiteral("adminOwner"), QStringLiteral("adminGruppe"), QStringLiteral("accOwner"),
    QStringLiteral("accGruppe"),  QStringLiteral("accOthers"),   QStringLiteral("isAdmin")};

// A complete row for saveUser: the key, name and password, then owner "gast", group "sys1", the
// rights "w", "r" and "n", and the admin flag "0".
QStringList benutzerValues(const QString &id, const QString &name = QStringLiteral("Name"),
                           const QString &passwort = QStringLiteral("geheim"))
{
    return {id,
            name,
            passwort,
            QStringLiteral("gast"),
            QStringLiteral("sys1"),
            QStringLiteral("w"),
            QStringLiteral("r"),
            QStringLiteral("n"),
            QStringLiteral("0")};
}

class BenutzerLogic : public BenutzerDbTest
{
protected:
    // Built anew on each call over the fixture's shared query, so a test need not keep one around.
    BenutzerGruppenLogic logic()
    {
        return BenutzerGruppenLogic(*db->ls->any_QY, QStringLiteral("benutzer"), QStringLiteral("gruppen"),
                                    QStringLiteral("benutzer2Gruppen"));
    }
    // Creates a group with only its name and the owner "gast" set, through the same save path the
    // tests examine.
    void addGruppe(const QString &g)
    {
        logic().saveGruppe(true, QString(), {QStringLiteral("gruppe"), QStringLiteral("adminOwner")},
                           {g, QStringLiteral("gast")});
    }
    // Hides BenutzerDbTest::groupsOf, which asks the logic object; this version reads the link
    // table directly, so the tests check what was written.
    QStringList groupsOf(const QString &u)
    {
        return texts(QStringLiteral("SELECT gruppe FROM benutzer2Gruppen WHERE user = :u"),
                     {QStringLiteral("u"), u});
    }
};

TEST_P(BenutzerLogic, FirstOpeningInsertsTheUserAsHisOwnAdministrator)
{
    // A key with a quote must be inserted and found again exactly as written.
    const QString obrien = QStringLiteral("O'Brien");
    auto first = logic().ensureWorkingUser(obrien);
    EXPECT_TRUE(first.inserted);
    EXPECT_TRUE(first.isAdmin);
    EXPECT_TRUE(first.defaultGruppe.isEmpty());
    EXPECT_EQ(texts(QStringLiteral("SELECT adminOwner FROM benutzer WHERE user = :u"),
                    {QStringLiteral("u"), obrien}),
              QStringList{obrien});

    // The inserted row sets no admin flag: from the next opening on the row decides.
    auto second = logic().ensureWorkingUser(obrien);
    EXPECT_FALSE(second.inserted);
    EXPECT_FALSE(second.isAdmin);

    // Sets the flags directly on the row of "gast", so the next call can only get them from the
    // row.
    db->exec(QStringLiteral("UPDATE benutzer SET isAdmin = 1, defaultGruppe = 'sys1' WHERE user = 'gast'"));
    auto gast = logic().ensureWorkingUser(QStringLiteral("gast"));
    EXPECT_TRUE(gast.isAdmin);
    EXPECT_EQ(gast.defaultGruppe, QStringLiteral("sys1"));
    // Two rows: "gast" from buildTables and "O'Brien" inserted once, although ensureWorkingUser
    // ran twice for him.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM benutzer")), 2);
}

// Quotes, a statement in a name, a group with a quote: stored as typed, nothing run.
TEST_P(BenutzerLogic, ValuesWithQuotesAndSqlAreStoredAsTyped)
{
    const QString id = QStringLiteral("O'Brien");
    // Spliced into SQL text, this name would end the statement and drop the table; the test
    // expects it stored as given.
    const QString name = QStringLiteral("x'); DROP TABLE benutzer; --");
    const QString gruppe = QStringLiteral("Werk 'Nord'");
    addGruppe(gruppe);
    // First the user is inserted, then saved again under his key with a membership list.
    logic().saveUser(true, QString(), benutzerColumns, benutzerValues(id, name, QStringLiteral("p'w\"d")));
    const QStringList groups{gruppe};
    logic().saveUser(false, id, benutzerColumns, benutzerValues(id, name, QStringLiteral("p'w\"d")), &groups);

    EXPECT_EQ(texts(QStringLiteral("SELECT name FROM benutzer WHERE user = :u"), {QStringLiteral("u"), id}),
              QStringList{name});
    EXPECT_EQ(
        texts(QStringLiteral("SELECT passwort FROM benutzer WHERE user = :u"), {QStringLiteral("u"), id}),
        QStringList{QStringLiteral("p'w\"d")});
    EXPECT_EQ(groupsOf(id), QStringList{gruppe});
    EXPECT_EQ(logic().groupsOfUser(id), QStringList{gruppe});
    EXPECT_EQ(logic().usersOfGroup(gruppe), QStringList{id});
    // A group the user already belongs to must not be offered again on the free side, and the same
    // holds the other way round on the next line.
    EXPECT_FALSE(logic().groupsNotOfUser(id).contains(gruppe));
    EXPECT_FALSE(logic().usersNotOfGroup(gruppe).contains(id));

    // Deleting the group and then the user also removes their link rows: only "gast" and its one
    // membership remain.
    logic().deleteGruppe(gruppe);
    logic().deleteUser(id);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM benutzer")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM benutzer2Gruppen")), 1); // gast in sys1
}

TEST_P(BenutzerLogic, SavingAUserRewritesExactlyTheListedMemberships)
{
    for (const char *g : {"a", "b", "c"})
        addGruppe(QString::fromUtf8(g));
    const QStringList first{QStringLiteral("a"), QStringLiteral("c")};
    // Saving an existing user with a list replaces all his memberships, so only "a" and "c"
    // remain.
    logic().saveUser(false, QStringLiteral("gast"), benutzerColumns, benutzerValues(QStringLiteral("gast")),
                     &first);
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), first);

    const QStringList second{QStringLiteral("b")};
    logic().saveUser(false, QStringLiteral("gast"), benutzerColumns, benutzerValues(QStringLiteral("gast")),
                     &second);
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), second);

    // Without a membership list only the row changes.
    logic().saveUser(false, QStringLiteral("gast"), benutzerColumns,
                     benutzerValues(QStringLiteral("gast"), QStringLiteral("Gast Neu")));
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), second);

    const QStringList members{QStringLiteral("gast")};
    // Saving group "c" with the member list {"gast"} adds "gast" to "c" without removing his
    // membership in "b".
    logic().saveGruppe(false, QStringLiteral("c"), {QStringLiteral("gruppe"), QStringLiteral("info")},
                       {QStringLiteral("c"), QStringLiteral("Info")}, &members);
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

// The memberships of a user and of a group read in one statement are those each reading
// alone gives, in its order (names whose order differs between the databases among them);
// an empty key leaves its side empty.
TEST_P(BenutzerLogic, BothMembershipsInOneStatementReadAsEachAlone)
{
    for (const char *g : {"b", "A", "Ärzte", "c"})
        addGruppe(QString::fromUtf8(g));
    logic().saveUser(true, QString(), benutzerColumns, benutzerValues(QStringLiteral("zora")));
    const QStringList gruppen{QStringLiteral("Ärzte"), QStringLiteral("b")};
    logic().saveUser(false, QStringLiteral("zora"), benutzerColumns, benutzerValues(QStringLiteral("zora")), &gruppen);
    const QStringList leute{QStringLiteral("zora"), QStringLiteral("gast")};
    // Saving group "b" with this list also makes "gast" a member, so the group side has two
    // members.
    logic().saveGruppe(false, QStringLiteral("b"), {QStringLiteral("gruppe")}, {QStringLiteral("b")}, &leute);

    BenutzerGruppenLogic l = logic();
    const BenutzerGruppenLogic::MitgliederBeider beide = l.mitgliederBeider(QStringLiteral("zora"), QStringLiteral("b"));
    const BenutzerGruppenLogic::Mitglieder benutzer = l.groupsForUser(QStringLiteral("zora"));
    const BenutzerGruppenLogic::Mitglieder gruppe = l.usersForGroup(QStringLiteral("b"));
    // Two on each side: "zora" is in "Ärzte" and "b", and "b" holds "zora" and "gast".
    EXPECT_EQ(benutzer.drin.size(), 2);
    EXPECT_EQ(gruppe.drin.size(), 2);
    // The lists are compared as whole lists, so both the content and the order must match the
    // separate readings.
    EXPECT_EQ(beide.benutzer.drin, benutzer.drin);
    EXPECT_EQ(beide.benutzer.frei, benutzer.frei);
    EXPECT_EQ(beide.gruppe.drin, gruppe.drin);
    EXPECT_EQ(beide.gruppe.frei, gruppe.frei);

    // An empty user key with a real group key.
    const BenutzerGruppenLogic::MitgliederBeider nurGruppe = l.mitgliederBeider(QString(), QStringLiteral("b"));
    EXPECT_TRUE(nurGruppe.benutzer.drin.isEmpty() && nurGruppe.benutzer.frei.isEmpty());
    EXPECT_EQ(nurGruppe.gruppe.drin, gruppe.drin);
    // With an empty group key, only the user side's free list is compared.
    EXPECT_EQ(l.mitgliederBeider(QStringLiteral("zora"), QString()).benutzer.frei, benutzer.frei);
}

// A failure half way through leaves the user, his row and his groups as they were.
TEST_P(BenutzerLogic, AnInterruptedMembershipRewriteChangesNothing)
{
    // The trigger refuses only rows that name "kaputt"; a link to "gut" on its own would pass.
    for (const char *g : {"gut", "kaputt"})
        addGruppe(QString::fromUtf8(g));
    breakMemberships(TestDaten::Ereignis::Insert);
    const QStringList groups{QStringLiteral("gut"), QStringLiteral("kaputt")};
    EXPECT_THROW(logic().saveUser(false, QStringLiteral("gast"), benutzerColumns,
                                  benutzerValues(QStringLiteral("gast"), QStringLiteral("Geändert")),
                                  &groups),
                 AppError);
    // "sys1" is still there, so the removal of the old links was undone as well; the next line
    // shows the changed name was not kept either.
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), QStringList{QStringLiteral("sys1")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM benutzer WHERE name = 'Geändert'")), 0);

    // Here the trigger fires on the user "kaputt", since it checks NEW.user as well as NEW.gruppe.
    const QStringList users{QStringLiteral("gast"), QStringLiteral("kaputt")};
    EXPECT_THROW(logic().saveGruppe(false, QStringLiteral("sys1"), {QStringLiteral("gruppe")},
                                    {QStringLiteral("sys1")}, &users),
                 AppError);
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), QStringList{QStringLiteral("sys1")});
}

TEST_P(BenutzerLogic, AnInterruptedDeleteKeepsTheRow)
{
    // Every delete from the link table is refused, so deleting a user or a group must fail as a
    // whole.
    breakMemberships(TestDaten::Ereignis::Delete);
    EXPECT_THROW(logic().deleteUser(QStringLiteral("gast")), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM benutzer WHERE user = 'gast'")), 1);
    EXPECT_THROW(logic().deleteGruppe(QStringLiteral("sys1")), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gruppen WHERE gruppe = 'sys1'")), 1);
    // The membership of "gast" in "sys1" survives both failed deletes.
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), QStringList{QStringLiteral("sys1")});
}

TEST_P(BenutzerLogic, BlanksAroundANewKeyAreDropped)
{
    // saveUser returns the trimmed key, and the row is found under it.
    EXPECT_EQ(logic().saveUser(true, QString(), benutzerColumns, benutzerValues(QStringLiteral("  anna "))),
              QStringLiteral("anna"));
    EXPECT_TRUE(logic().userExists(QStringLiteral("anna")));
}

// Each test runs once per dialect, named by dialectParamName.
INSTANTIATE_TEST_SUITE_P(Dialects, BenutzerLogic,
                         ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         dialectParamName);

// Refused before anything is written, with the message the user sees.
struct Refusal
{
    const char *name;
    // True saves a new group, false a new user.
    bool gruppe;
    // The new key as typed, blanks included.
    const char *key;
    int nameLength; // length of the display name or info text
    // Compared in full with the AppError message.
    const char *message;
};

// The long keys have 33 characters, one over 32; the lengths 65 and 129 are one over their limits;
// the taken keys are the rows buildTables creates.
const Refusal refusals[] = {
    {"EmptyUser", false, "", 4, "BenutzerID darf NICHT leer sein."},
    {"BlankUser", false, "   ", 4, "BenutzerID darf NICHT leer sein."},
    {"UserTooLong", false, "abcdefghijklmnopqrstuvwxyz1234567", 4,
     "BenutzerID ist zu lang: höchstens 32 Zeichen."},
    {"UserTaken", false, "gast", 4, "Den Benutzer \"gast\" gibt es schon."},
    {"NameTooLong", false, "anna", 65, "Benutzer Name ist zu lang: höchstens 64 Zeichen."},
    {"EmptyGroup", true, "", 4, "Gruppen Name darf NICHT leer sein."},
    {"GroupTooLong", true, "abcdefghijklmnopqrstuvwxyz1234567", 4,
     "Gruppen Name ist zu lang: höchstens 32 Zeichen."},
    {"GroupTaken", true, "sys1", 4, "Die Gruppe \"sys1\" gibt es schon."},
    {"InfoTooLong", true, "neu", 129, "Zusatz Informationen ist zu lang: höchstens 128 Zeichen."},
};

// No fixture: each case builds its own database from the dialect in its parameter tuple.
class BenutzerRefusal : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, Refusal>>
{
};

TEST_P(BenutzerRefusal, RefusedWithAGermanMessageAndNothingWritten)
{
    const auto &[dialect, r] = GetParam();
    TestDb db(dialect);
    buildTables(db);
    // One count over both tables catches a write to either of them.
    auto rows = [&db]() {
        return countOf(
            db, QStringLiteral("SELECT (SELECT count(*) FROM benutzer) + (SELECT count(*) FROM gruppen)"));
    };
    BenutzerGruppenLogic logic(*db.ls->any_QY, QStringLiteral("benutzer"), QStringLiteral("gruppen"),
                               QStringLiteral("benutzer2Gruppen"));
    const QString key = QString::fromUtf8(r.key);
    // A display name or info text of nameLength letters "x".
    const QString text(r.nameLength, QLatin1Char('x'));
    const int before = rows();
    try {
        if (r.gruppe)
            logic.saveGruppe(true, QString(), {QStringLiteral("gruppe"), QStringLiteral("info")},
                             {key, text});
        else
            logic.saveUser(true, QString(), benutzerColumns, benutzerValues(key, text));
        // Reached only when no AppError was thrown; FAIL ends the test here, so the row count is
        // not checked in that case.
        FAIL() << "not refused";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(r.message));
    }
    EXPECT_EQ(rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BenutzerRefusal,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite,
                                                              TestDb::Dialect::MySQL),
                                            ::testing::ValuesIn(refusals)),
                         [](const auto &info) {
                             // Instance names join the case name with the dialect name.
                             return std::string(std::get<1>(info.param).name) +
                                    dialectName(std::get<0>(info.param));
                         });

// Default dialect and no buildTables, so the tables with the given names do not exist yet.
TEST(BenutzerTabellen, TemplatesAndFallbackTablesTakeTheGivenNames)
{
    TestDb db;
    BenutzerGruppenLogic logic(*db.ls->any_QY, QStringLiteral("Leute"), QStringLiteral("Teams"),
                               QStringLiteral("Leute_Teams"));
    // The placeholders :b:, :G: and :b2G: become the user, group and link table names.
    EXPECT_EQ(BenutzerGruppenLogic::fillTemplate(QStringLiteral("FROM :b: x, :G: y, :b2G: z"),
                                                 QStringLiteral("L"), QStringLiteral("T"),
                                                 QStringLiteral("LT")),
              QStringLiteral("FROM L x, T y, LT z"));
    // No ":B" text may remain in the user list statement once the names are filled in.
    EXPECT_FALSE(logic.userListSql().contains(QLatin1Char(':') + QStringLiteral("B")));

    // The first call returns the three tables it created; the second returns none because all
    // three exist.
    EXPECT_EQ(logic.createTabellen(),
              (QStringList{QStringLiteral("Leute"), QStringLiteral("Teams"), QStringLiteral("Leute_Teams")}));
    EXPECT_TRUE(logic.createTabellen().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Leute")).toInt(), 0); // no default rows

    // The list statements run on the new tables.
    logic.ensureWorkingUser(QStringLiteral("gast"));
    DbQuery &users = *db.ls->user_QY;
    DbQuery &groups = *db.ls->gruppen_QY;
    // Puts the list statements into both queries; the user query is then run with the user "gast"
    // and a null group.
    logic.prepareTabellen(&users, &groups);
    users.setString(QStringLiteral("user"), QStringLiteral("gast"));
    users.setString(QStringLiteral("gruppe"), QString());
    users.open();
    EXPECT_EQ(users.recordCount(), 1);
    // The statements must return these count columns as well as the rows.
    EXPECT_NE(users.findField(QStringLiteral("mengeUsedBenutzer")), nullptr);
    groups.open();
    EXPECT_NE(groups.findField(QStringLiteral("mengeUsedGruppen")), nullptr);
}

} // namespace
