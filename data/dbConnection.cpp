#include "data/dbConnection.h"

#include "data/dbErrorText.h"
#include "core/appError.h"

#include <QSqlError>
#include <QSqlQuery>

DbConnection::DbConnection(Kind kind, const QString &connectionName) : m_kind(kind), m_name(connectionName)
{
    // The MySQL driver and its client library are loaded on the first use of the
    // connection: a local session never needs them, and loading them slows every start.
    if (kind != Kind::MySQL)
        database();
}

DbConnection::~DbConnection()
{
    if (!m_added)
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::applyOptions()
{
    QSqlDatabase db = database();
    if (m_kind == Kind::MySQL) {
        // A server that accepts but never answers must not freeze the window: every
        // wait of the driver ends after the time-out with an error.
        const QString s = QString::number(m_timeoutSeconds);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + s +
                             QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=") + s +
                             QStringLiteral(";MYSQL_OPT_WRITE_TIMEOUT=") + s);
    } else {
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(m_busyTimeoutMs);
        if (m_readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    }
}

void DbConnection::setDatabaseName(const QString &name)
{
    database().setDatabaseName(name);
}

QString DbConnection::databaseName() const
{
    return database().databaseName();
}

void DbConnection::setServer(const QString &host)
{
    database().setHostName(host);
}

void DbConnection::setPort(int port)
{
    database().setPort(port);
}

void DbConnection::setUserName(const QString &user)
{
    database().setUserName(user);
}

void DbConnection::setPassword(const QString &password)
{
    database().setPassword(password);
}

void DbConnection::setBusyTimeoutMs(int ms)
{
    m_busyTimeoutMs = ms;
    applyOptions();
}

void DbConnection::setTimeoutSeconds(int seconds)
{
    m_timeoutSeconds = seconds;
    applyOptions();
}

void DbConnection::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyOptions();
}

void DbConnection::fail(const QSqlError &error)
{
    throw AppError(dbErrorMessage(error));
}

void DbConnection::connect()
{
    QSqlDatabase db = database();
    if (db.isOpen() && !m_broken)
        return;
    if (db.isOpen())
        db.close();
    m_broken = false;
    m_inTransaction = false;
    m_lastError.clear();
    if (!db.open()) {
        const QSqlError error = db.lastError();
        m_lastError = dbDriverText(error);
        fail(error);
    }
    try {
        setUpSession();
    } catch (const AppError &e) {
        m_lastError = e.message();
        db.close();
        throw;
    }
}

void DbConnection::setUpSession()
{
    QSqlDatabase db = database();
    QSqlQuery setup(db);
    if (m_kind == Kind::MySQL) {
        // What the driver sent while opening: the login, its character set request, the
        // choice of the database, and its probe for prepared statements (prepared, then
        // closed without an answer).
        m_roundTrips += 5;
        // Umlauts and the Swiss cross of texts must survive the round trip; a text longer
        // than its column is refused, never cut, whatever the server's default. Backslash
        // escapes stay on: values written into statements rely on them. One statement,
        // as every statement waits for a distant server.
        ++m_roundTrips;
        if (!setup.exec(QStringLiteral("SET NAMES utf8mb4, SESSION sql_mode = 'STRICT_ALL_TABLES,"
                                       "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'")))
            fail(setup.lastError());
        return;
    }
    if (m_readOnly)
        return;
    // WAL lets a second window or a backup read while this one writes. The answer is
    // the mode in force; a file system without shared memory keeps the old journal.
    // Another program reading an old-journal file longer than the busy wait keeps the file
    // in its mode: work on in it (writes still wait for their turn) and switch next time.
    if (!setup.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
        classifyDbError(setup.lastError()) != DbErrorKind::Locked)
        fail(setup.lastError());
    setup.finish();
}

void DbConnection::disconnect()
{
    if (!m_added) {
        m_inTransaction = false;
        m_broken = false;
        return;
    }
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    m_inTransaction = false;
    m_broken = false;
}

void DbConnection::reconnect()
{
    markBroken();
    connect();
}

bool DbConnection::isConnected() const
{
    return m_added && database().isOpen();
}

QSqlDatabase DbConnection::database() const
{
    if (!m_added) {
        m_added = true;
        QSqlDatabase db = QSqlDatabase::addDatabase(
            m_kind == Kind::MySQL ? QStringLiteral("QMYSQL") : QStringLiteral("QSQLITE"), m_name);
        if (m_kind == Kind::MySQL)
            db.setPort(3306);
        const_cast<DbConnection *>(this)->applyOptions();
        return db;
    }
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::beginTransaction()
{
    connect();
    if (m_inTransaction)
        throw AppError(QStringLiteral("Transaktion läuft bereits"));
    QSqlDatabase db = database();
    ++m_roundTrips;
    if (!isMySql()) {
        // The write lock is taken at once: a deferred start could read, then find another
        // window's newer write and fail at its first change without waiting.
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            fail(begin.lastError());
        m_inTransaction = true;
        return;
    }
    if (!db.transaction()) {
        if (classifyDbError(db.lastError()) != DbErrorKind::ConnectionLost)
            fail(db.lastError());
        // Nothing was written yet: one new session, then the error.
        reconnect();
        if (!db.transaction())
            fail(db.lastError());
    }
    m_inTransaction = true;
}

void DbConnection::commit()
{
    QSqlDatabase db = database();
    ++m_roundTrips;
    if (db.commit()) {
        m_inTransaction = false;
        return;
    }
    // The transaction may still be open (SQLite keeps it after "database is locked"):
    // without the rollback every later single statement would run inside it and be
    // thrown away at the end of the program.
    const QSqlError error = db.lastError();
    rollback();
    fail(error);
}

void DbConnection::rollback()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.isOpen())
        return;
    ++m_roundTrips;
    if (!db.rollback() && isMySql())
        markBroken();
}

DbTransaction::DbTransaction(DbConnection &connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

DbTransaction::~DbTransaction()
{
    if (!m_done)
        m_connection.rollback();
}

void DbTransaction::commit()
{
    // A failed commit has rolled back already; nothing is left for the destructor.
    m_done = true;
    m_connection.commit();
}
