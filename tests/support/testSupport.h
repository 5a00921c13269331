#pragma once

#include <QMap>
#include <QString>

#include <memory>

// Key/value facts about the real servers started for this test run (see
// tests/servers/testservers.sh), read from the file named by FK_SERVERS_ENV.
// Empty when the servers were not started (a fast run without the fixture).
QMap<QString, QString> testServers();
// The KEY=VALUE lines of a servers.env file; empty when it cannot be read.
QMap<QString, QString> readServersEnv(const QString &path);

// Where a MariaDB database is and how to log in to it.
struct MysqlAccount
{
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
};

// Connection data of a freshly created, empty MariaDB database that is dropped again
// when the object dies. Throws std::runtime_error when the server is not there.
class TestMysqlDatabase : public MysqlAccount
{
public:
    TestMysqlDatabase();
    ~TestMysqlDatabase();
    TestMysqlDatabase(const TestMysqlDatabase &) = delete;
    TestMysqlDatabase &operator=(const TestMysqlDatabase &) = delete;

private:
    QString m_adminConnection;
};

// True when the MariaDB test server is available to this run.
bool haveTestMysql();

