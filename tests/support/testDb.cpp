/*
 * Builds a data module on a new SQLite file in a temporary directory, with a session state on top.
 * For the MySQL dialect, it connects the module's MySQL connection to a test database, rebinds the
 * queries and switches the session to the MySQL dialect in cloud mode. exec and scalar use a
 * short-lived TestDaten over the session, so they share any_QY.
 */
#include "tests/support/testDb.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "tests/support/testDaten.h"

#include <QSqlError>
#include <QSqlQuery>

TestDb::TestDb(Dialect dialect, const QString &user, const QString &gruppe)
{
    dm = std::make_unique<Tdm>(m_dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
    ls = std::make_unique<Tlokal_settings>(*dm);
    ls->user = user;
    ls->gruppe = gruppe;
    // The connection is opened before the queries are rebound and the session's dialect is
    // switched.
    if (dialect == Dialect::MySQL) {
        m_mysql = std::make_unique<TestMysqlDatabase>();
        DbConnection *c = dm->MYSQL_UniConnection;
        c->setServer(m_mysql->host);
        c->setPort(m_mysql->port);
        c->setDatabaseName(m_mysql->database);
        c->setUserName(m_mysql->user);
        c->setPassword(m_mysql->password);
        c->connect();
        rebindQueries(c, *dm);
        ls->useDialect(true);
        ls->weAreInCloud = true;
    }
}

TestDb::~TestDb()
{
    // The session state is dropped first because it was built from *dm. Both go before the
    // temporary directory and the MySQL test database are destroyed.
    ls.reset();
    dm.reset();
}

QString TestDb::sqliteFile() const
{
    return m_dir.filePath(QStringLiteral("riDerirarore.sqlite3"));
}

void TestDb::exec(const QString &sql, const QVariantList &params)
{
    TestDaten(*ls).exec(sql, params);
}

QVariant TestDb::scalar(const QString &sql, const QVariantList &params)
{
    return TestDaten(*ls).scalar(sql, params);
}

void TestDb::commitVerweigernNachUpdate(const QString &table)
{
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(QStringLiteral("CREATE TABLE kopf (id INTEGER PRIMARY KEY)"));
    // A deferred foreign key is checked only at COMMIT, so the update itself succeeds and the
    // transaction fails when it commits.
    exec(QStringLiteral("CREATE TABLE zeile (kopfID INTEGER REFERENCES kopf(id) DEFERRABLE INITIALLY DEFERRED)"));
    // A trigger body holds a ";": past the statement splitter.
    QSqlQuery q(ls->any_QY->connection()->database());
    // After any update of the table, the trigger inserts a zeile row that points at kopf id 99. No
    // kopf row has that id, so the deferred check rejects the commit.
    if (!q.exec(QStringLiteral("CREATE TRIGGER zeile_ohne_kopf AFTER UPDATE ON ") + table +
                QStringLiteral(" BEGIN INSERT INTO zeile VALUES (99); END")))
        throw AppError(q.lastError().text());
}
