#pragma once

#include "tests/support/testDaten.h"
#include "tests/support/testDb.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The program's tables on a test database, built as at start-up.
void buildTables(TestDb &db);
// One column of every row of a SELECT, sorted.
QStringList columnTexts(TestDb &db, const QString &sql, const QVariantList &params = {});
int countOf(TestDb &db, const QString &sql, const QVariantList &params = {});
// A user row as another administrator left it (owner NULL when empty), with its three
// access letters.
void benutzerZeile(TestDb &db, const QString &user, const QString &adminOwner, const QString &adminGruppe,
                   const QString &accOwner, const QString &accGruppe, const QString &accOthers);
// The access letter of the user's own row.
void setAccOwner(TestDb &db, const QString &user, const QString &acc);
// The user's group after login.
void setDefaultGruppe(TestDb &db, const QString &user, const QString &gruppe);
// No groups and no memberships at all.
void ohneGruppen(TestDb &db);
// Tables under other names that the users screen cannot work with: "leute" without a
// user column; "teams" without a gruppe column; "leute" and membership table "lt" but no
// group table.
enum class FremdeTabellen { LeuteOhneUser, TeamsOhneGruppe, OhneGruppenTabelle };
void legeAn(TestDb &db, FremdeTabellen tabellen);
// Makes membership inserts of the user or group "kaputt" fail (Insert) or every
// membership delete (Delete), by a trigger, so that a change that does several
// statements is interrupted half way.
void breakMemberships(TestDb &db, TestDaten::Ereignis when);

// A fresh database of either dialect with the program's tables, for the users screen
// and its statements.
class BenutzerDbTest : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    void SetUp() override;

    QStringList texts(const QString &sql, const QVariantList &params = {})
    {
        return columnTexts(*db, sql, params);
    }
    int count(const QString &sql, const QVariantList &params = {}) { return countOf(*db, sql, params); }
    void breakMemberships(TestDaten::Ereignis when) { ::breakMemberships(*db, when); }
    // One column of the user's (group's) row as a list: empty when there is no row.
    QStringList benutzerWert(const QString &user, const QString &column);
    QStringList gruppenWert(const QString &gruppe, const QString &column);
    // The user's groups, read by the logic of the users screen.
    QStringList groupsOf(const QString &user);
    void setAdmin(const QString &user, bool admin);

    std::unique_ptr<TestDb> db;
};

std::string dialectParamName(const ::testing::TestParamInfo<TestDb::Dialect> &info);
