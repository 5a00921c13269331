/*
 * Finds the test servers through a KEY=VALUE file named by FK_SERVERS_ENV and creates a throwaway
 * MariaDB database on them. TestMysqlDatabase opens its own named Qt connection with the host,
 * port and login from that file, creates a randomly named database, and drops it in its destructor
 * through the same connection.
 */
#include "tests/support/testSupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>

// Lines are trimmed, and lines that start with # or have nothing before the first = are skipped.
// The value keeps everything after the first =, so A=b=c gives A → b=c. A later duplicate key
// replaces the earlier one.
QMap<QString, QString> readServersEnv(const QString &path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char('#')))
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

QMap<QString, QString> testServers()
{
    // An unset variable gives an empty path and so an empty map.
    return readServersEnv(qEnvironmentVariable("FK_SERVERS_ENV"));
}

bool haveTestMysql()
{
    return !testServers().value(QStringLiteral("MYSQL_PORT")).isEmpty();
}

TestMysqlDatabase::TestMysqlDatabase()
{
    const auto env = testServers();
    if (env.value(QStringLiteral("MYSQL_PORT")).isEmpty())
        throw std::runtime_error("MariaDB test server not started (FK_SERVERS_ENV)");
    host = env.value(QStringLiteral("MYSQL_HOST"), QStringLiteral("127.0.0.1"));
    port = env.value(QStringLiteral("MYSQL_PORT")).toInt();
    user = env.value(QStringLiteral("MYSQL_USER"));
    password = env.value(QStringLiteral("MYSQL_PASSWORD"));
    // Twelve hex digits of a random UUID name both the database and the Qt connection, so objects
    // alive at the same time share neither.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    database = QStringLiteral("t_") + id;
    m_adminConnection = QStringLiteral("testadmin_") + id;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_adminConnection);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open())
        throw std::runtime_error("MariaDB test server: " + db.lastError().text().toStdString());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE DATABASE ") + database +
                QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")))
        throw std::runtime_error(q.lastError().text().toStdString());
}

TestMysqlDatabase::~TestMysqlDatabase()
{
    {
        // The handle lives in its own block so that no copy of the connection is left when
        // removeDatabase runs; passing false looks the connection up without opening it.
        QSqlDatabase db = QSqlDatabase::database(m_adminConnection, false);
        if (db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_adminConnection);
}
