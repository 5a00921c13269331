#pragma once

#include "data/sqlText.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// A named QtSql connection to the local SQLite file or to a MySQL/MariaDB server.
// Errors are raised as AppError carrying a German sentence and the driver's text.
//
// The local file runs in WAL mode with a busy time-out, so a second window or a backup
// reads and writes alongside; the server session runs in strict SQL mode with driver
// time-outs, and is opened again when the server went away in between.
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

    // How long a statement waits for another program's lock on the local file.
    static constexpr int defaultBusyTimeoutMs = 5000;
    void setBusyTimeoutMs(int ms);
    int busyTimeoutMs() const { return m_busyTimeoutMs; }
    // Connect, read and write time-out of the server connection, in seconds.
    void setTimeoutSeconds(int seconds);
    int timeoutSeconds() const { return m_timeoutSeconds; }
    // SQLite: open the file for reading only (takes effect at the next connect).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    void connect();
    void disconnect();
    bool isConnected() const;
    // Closes and opens the connection again; for a server session that went away.
    void reconnect();
    // Marks the session as lost: the next connect() opens it anew.
    void markBroken() { m_broken = true; }
    // The driver's text of the last failed connect, empty when none.
    QString lastConnectError() const { return m_lastError; }

    QSqlDatabase database() const;

    void beginTransaction();
    // A failed COMMIT rolls back, so the connection is usable and outside any
    // transaction afterwards; the error says nothing was saved.
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Requests sent to the server so far: statements, transaction commands and what the
    // driver sends when it connects. On a server connection each is a network round trip,
    // what a distant database makes the user wait for.
    qint64 roundTrips() const { return m_roundTrips; }
    void countRoundTrips(int n) { m_roundTrips += n; }

private:
    void applyOptions();
    void setUpSession();
    [[noreturn]] void fail(const QSqlError &error);

    Kind m_kind;
    QString m_name;
    // Whether the Qt connection (and with it the driver) exists yet.
    mutable bool m_added = false;
    QString m_lastError;
    bool m_inTransaction = false;
    qint64 m_roundTrips = 0;
    bool m_broken = false;
    bool m_readOnly = false;
    int m_busyTimeoutMs = defaultBusyTimeoutMs;
    int m_timeoutSeconds = 10;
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
