/*
 * Helpers for the user and group tests: they build the tables with "gast" in "sys1", read and
 * change rows through bound parameters, create foreign tables with other columns, and plant a
 * trigger that makes inserts or deletes on the link table fail. Most of them run on the test
 * database's shared query any_QY and take table names from its settings. The trigger goes straight
 * to the driver connection and names benutzer2Gruppen itself.
 */
#include "tests/admin/benutzerTestDb.h"

#include "admin/benutzerGruppenLogic.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"

#include <QSqlError>
#include <QSqlQuery>

void buildTables(TestDb &db)
{
    // The tests rely on the user "gast" in the group "sys1" that this creates.
    DB_Build(*db.ls->any_QY, QStringLiteral("gast"), QStringLiteral("sys1"));
}

void BenutzerDbTest::SetUp()
{
    // Each test gets its own database of the dialect chosen by the suite parameter, so no rows
    // carry over between tests.
    db = std::make_unique<TestDb>(GetParam());
    buildTables(*db);
}

QStringList columnTexts(TestDb &db, const QString &sql, const QVariantList &params)
{
    db.exec(sql, params);
    DbQuery &q = *db.ls->any_QY;
    QStringList out;
    // Reads only the first column, stopping when first or next fails or at eof.
    for (bool ok = q.first(); ok && !q.eof(); ok = q.next())
        out << q.value(0).toString();
    // Closing frees the shared query for the next statement.
    q.close();
    // Sorted by QString, so comparisons do not depend on the database's row order or its
    // collation.
    out.sort();
    return out;
}

QStringList BenutzerDbTest::benutzerWert(const QString &user, const QString &column)
{
    // The column name is spliced into the text and only the key is bound, so column must come from
    // the test itself.
    return texts(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + db->ls->userTabName +
                     QStringLiteral(" WHERE user = :u"),
                 {QStringLiteral("u"), user});
}

QStringList BenutzerDbTest::gruppenWert(const QString &gruppe, const QString &column)
{
    return texts(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + db->ls->gruppenTabName +
                     QStringLiteral(" WHERE gruppe = :g"),
                 {QStringLiteral("g"), gruppe});
}

QStringList BenutzerDbTest::groupsOf(const QString &user)
{
    const Tlokal_settings &ls = *db->ls;
    // Returns the list as groupsOfUser gives it; this helper does not sort it.
    return BenutzerGruppenLogic(*ls.any_QY, ls.userTabName, ls.gruppenTabName, ls.user2gruppenTabName)
        .groupsOfUser(user);
}

void BenutzerDbTest::setAdmin(const QString &user, bool admin)
{
    // The flag is stored as 1 or 0.
    db->exec(QStringLiteral("UPDATE ") + db->ls->userTabName + QStringLiteral(" SET isAdmin = :a WHERE user = :u"),
             {QStringLiteral("a"), admin ? 1 : 0, QStringLiteral("u"), user});
}

void benutzerZeile(TestDb &db, const QString &user, const QString &adminOwner, const QString &adminGruppe,
                   const QString &accOwner, const QString &accGruppe, const QString &accOthers)
{
    // An empty adminOwner is stored as NULL; the other values are stored as given, even when
    // empty.
    db.exec(QStringLiteral("INSERT INTO ") + db.ls->userTabName +
                QStringLiteral("(user, adminOwner, adminGruppe, accOwner, accGruppe, accOthers) "
                               "VALUES(:u, :o, :g, :ao, :ag, :ax)"),
            {QStringLiteral("u"), user, QStringLiteral("o"), adminOwner.isEmpty() ? QVariant() : QVariant(adminOwner),
             QStringLiteral("g"), adminGruppe, QStringLiteral("ao"), accOwner, QStringLiteral("ag"), accGruppe,
             QStringLiteral("ax"), accOthers});
}

void setAccOwner(TestDb &db, const QString &user, const QString &acc)
{
    db.exec(QStringLiteral("UPDATE ") + db.ls->userTabName + QStringLiteral(" SET accOwner = :a WHERE user = :u"),
            {QStringLiteral("a"), acc, QStringLiteral("u"), user});
}

void setDefaultGruppe(TestDb &db, const QString &user, const QString &gruppe)
{
    db.exec(QStringLiteral("UPDATE ") + db.ls->userTabName + QStringLiteral(" SET defaultGruppe = :g WHERE user = :u"),
            {QStringLiteral("g"), gruppe, QStringLiteral("u"), user});
}

void ohneGruppen(TestDb &db)
{
    // Memberships are removed before the groups they name.
    db.exec(QStringLiteral("DELETE FROM ") + db.ls->user2gruppenTabName);
    db.exec(QStringLiteral("DELETE FROM ") + db.ls->gruppenTabName);
}

void legeAn(TestDb &db, FremdeTabellen tabellen)
{
    // Each case creates tables that lack something the logic needs: "leute" without a user column,
    // "teams" without a gruppe column, or a user and link table with no group table.
    switch (tabellen) {
    case FremdeTabellen::LeuteOhneUser:
        db.exec(QStringLiteral("CREATE TABLE leute (wer CHAR(32))"));
        break;
    case FremdeTabellen::TeamsOhneGruppe:
        db.exec(QStringLiteral("CREATE TABLE teams (name CHAR(32))"));
        break;
    case FremdeTabellen::OhneGruppenTabelle:
        db.exec(QStringLiteral("CREATE TABLE leute (user CHAR(32), adminOwner CHAR(32), adminGruppe CHAR(32), "
                               "accOwner CHAR(1), accGruppe CHAR(1), accOthers CHAR(1)); "
                               "CREATE TABLE lt (user CHAR(32), gruppe CHAR(32))"));
        break;
    }
}

int countOf(TestDb &db, const QString &sql, const QVariantList &params)
{
    return db.scalar(sql, params).toInt();
}

void breakMemberships(TestDb &db, TestDaten::Ereignis when)
{
    const bool insert = when == TestDaten::Ereignis::Insert;
    QString text;
    // MySQL puts the condition in IF inside BEGIN…END and stops with SIGNAL; SQLite uses a WHEN
    // clause and RAISE(ABORT). Both refuse inserts that name "kaputt" as group or user, or every
    // delete.
    if (db.isMySql()) {
        text =
            insert
                ? QStringLiteral("CREATE TRIGGER b2g_kaputt BEFORE INSERT ON benutzer2Gruppen FOR EACH ROW "
                                 "BEGIN IF NEW.gruppe = 'kaputt' OR NEW.user = 'kaputt' THEN "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kaputt'; END IF; END")
                : QStringLiteral("CREATE TRIGGER b2g_kaputt BEFORE DELETE ON benutzer2Gruppen FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kaputt'");
    } else {
        text = insert ? QStringLiteral("CREATE TRIGGER b2g_kaputt BEFORE INSERT ON benutzer2Gruppen "
                                       "WHEN NEW.gruppe = 'kaputt' OR NEW.user = 'kaputt' "
                                       "BEGIN SELECT RAISE(ABORT, 'kaputt'); END")
                      : QStringLiteral("CREATE TRIGGER b2g_kaputt BEFORE DELETE ON benutzer2Gruppen "
                                       "BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
    }
    // Straight to the driver: the trigger body holds ";" that the query object would split at.
    QSqlQuery q(db.ls->any_QY->connection()->database());
    // ASSERT_TRUE inside a void helper ends only this function on failure, not the calling test.
    ASSERT_TRUE(q.exec(text)) << q.lastError().text().toStdString();
}

std::string dialectParamName(const ::testing::TestParamInfo<TestDb::Dialect> &info)
{
    return dialectName(info.param);
}
