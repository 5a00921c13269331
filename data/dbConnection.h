#pragma once

#include "data/sqlText.h"

#include <QSqlDatabase>
#include <QString>

// A named QtSql connection to the local SQLite file or to a MySQL/MariaDB server.
// Errors are raised as AppError carrying the driver's text.
class DbConnection
{
public:
    enum class Kind { SQLite, MySQL };

    DbConnection(Kind kind, const QString &connectionName);
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    Kind kind() const { return m_kind; }
    bool isMySql() const { return m_kind == Kind::MySQL; }
    SqlDialect dialect() const { return isMySql() ? SqlDialect::MySQL : SqlDialect::SQLite; }
    // The statement appended to an INSERT to read the new key as column "id".
    QString lastInsertIdTail() const
    {
        return isMySql() ? QStringLiteral("; SELECT LAST_INSERT_ID() as id")
                         : QStringLiteral("; SELECT last_insert_rowid() as id");
    }
    QString connectionName() const { return m_name; }

    // SQLite: the file name; MySQL: the database name.
    void setDatabaseName(const QString &name);
    QString databaseName() const;
    void setServer(const QString &host);
    void setPort(int port);
    void setUserName(const QString &user);
    void setPassword(const QString &password);

    void connect();
    void disconnect();
    bool isConnected() const;
    // The driver's text of the last failed connect, empty when none.
    QString lastConnectError() const { return m_lastError; }

    QSqlDatabase database() const;

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Statements and transaction commands sent so far: on a server connection each is one
    // network round trip, what a distant database makes the user wait for.
    qint64 roundTrips() const { return m_roundTrips; }
    void countRoundTrips(int n) { m_roundTrips += n; }

private:
    Kind m_kind;
    QString m_name;
    QString m_lastError;
    bool m_inTransaction = false;
    qint64 m_roundTrips = 0;
};

// Runs a group of statements as one unit: rolled back unless commit() is reached.
class DbTransaction
{
public:
    explicit DbTransaction(DbConnection &connection);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;
    void commit();

private:
    DbConnection &m_connection;
    bool m_done = false;
};
