#pragma once

#include "data/sqlText.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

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

    // When a server session's set-up is sent. Sofort: at connect, in one request. With the
    // first statement: in the same request as the next DbQuery statement, which a distant
    // server answers in one round trip; only for a caller whose next statement goes
    // through a DbQuery (a statement on a QSqlDatabase taken earlier would miss it).
    enum class Einrichtung { Sofort, MitErsterAnweisung };
    void connect(Einrichtung einrichtung = Einrichtung::Sofort);
    void disconnect();
    bool isConnected() const;
    // Closes and opens the connection again; for a server session that went away.
    void reconnect();
    // Marks the session as lost: the next connect() opens it anew.
    void markBroken() { m_broken = true; }
    // The driver's text of the last failed connect, empty when none.
    QString lastConnectError() const { return m_lastError; }

    // The Qt connection for statements run directly on it. On a server session the
    // statements this class holds back (session set-up, a transaction's start) are sent
    // first, so that such a statement runs in the session and transaction it expects.
    QSqlDatabase database() const;
    QString server() const;
    int port() const;

    // mitErsterAnweisung: on a server session the start is sent with the transaction's
    // first DbQuery statement (see Einrichtung for who may ask for that).
    void beginTransaction(bool mitErsterAnweisung = false);
    // A failed COMMIT rolls back, so the connection is usable and outside any
    // transaction afterwards; the error says nothing was saved.
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Server session: the commit of the running transaction is held back and sent in
    // front of the next DbQuery statement, in the same request (DbTransaction::commitMitLesen).
    // Answers false, holding nothing, on the local file or when nothing was sent yet.
    bool holdCommit();
    // Sends a commit still held back on its own.
    void sendHeldCommit();

    // Requests sent to the server so far: statements, transaction commands and what the
    // driver sends when it connects. On a server connection each is a network round trip,
    // what a distant database makes the user wait for.
    qint64 roundTrips() const { return m_roundTrips; }
    void countRoundTrips(int n) { m_roundTrips += n; }

    // The statements held back (session set-up, a transaction's start), emptied; the
    // caller sends them ahead of its own in the same request.
    struct Vorspann
    {
        QStringList statements;
        bool beginsTransaction = false;
        bool commits = false; // the last of them is the transaction's COMMIT
    };
    Vorspann takeVorspann();
    // The held-back statements went out with a request that failed: a failing session
    // set-up leaves the session unusable, a lost one is opened anew by the next connect();
    // a failed COMMIT rolls back, as commit() does.
    void vorspannFailed(const Vorspann &vorspann);
    // They all ran: a COMMIT among them ended the transaction.
    void vorspannRan(const Vorspann &vorspann);
    // After a new session replaced one lost in the middle of a transaction's first
    // request: that transaction starts again with the next statement.
    void restartTransaction();

private:
    // Sends its statements on the Qt connection with what is held back in front.
    friend class DbQuery;

    void applyOptions();
    void setUpSession();
    // The Qt connection without sending anything held back.
    QSqlDatabase qt() const;
    void sendVorspann() const;
    // The database is chosen by the session set-up (no request of its own) when its name is
    // a plain identifier; any other name is handed to the driver, which chooses it itself.
    bool databaseInVorspann() const;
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
    QString m_databaseName; // server sessions
    mutable bool m_sessionPending = false;
    mutable bool m_beginPending = false;
    mutable bool m_commitPending = false;
};

// Runs a group of statements as one unit: rolled back unless commit() is reached.
class DbTransaction
{
public:
    explicit DbTransaction(DbConnection &connection, bool mitErsterAnweisung = false);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;
    void commit();
    // commit() followed by `lesen`, which reads what the screen shows of the change. When
    // it reads on this server session, the COMMIT goes in front of its first statement, in
    // one request (one round trip to a distant server); the server stops that request at a
    // failed COMMIT, so the reading never shows what was not saved, and the failure is
    // thrown as commit() throws it. `leser`: the connection `lesen` reads on.
    void commitMitLesen(const DbConnection *leser, const std::function<void()> &lesen);

private:
    DbConnection &m_connection;
    bool m_done = false;
};
