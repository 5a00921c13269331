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

// Connection data of a freshly created, empty MariaDB database that is dropped again
// when the object dies. Throws std::runtime_error when the server is not there.
class TestMysqlDatabase
{
public:
    TestMysqlDatabase();
    ~TestMysqlDatabase();
    TestMysqlDatabase(const TestMysqlDatabase &) = delete;
    TestMysqlDatabase &operator=(const TestMysqlDatabase &) = delete;

    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;

private:
    QString m_adminConnection;
};

// True when the MariaDB test server is available to this run.
bool haveTestMysql();

