#include "data/dbConnection.h"

#include "data/dbErrorText.h"
#include "core/appError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

DbConnection::DbConnection(Kind kind, const QString &connectionName) : m_kind(kind), m_name(connectionName)
{
    // The MySQL driver and its client library are loaded on the first use of the
    // connection: a local session never needs them, and loading them slows every start.
    if (kind != Kind::MySQL)
        qt();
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
    QSqlDatabase db = qt();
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
    if (m_kind == Kind::MySQL)
        m_databaseName = name;
    qt().setDatabaseName(name);
}

QString DbConnection::databaseName() const
{
    return m_kind == Kind::MySQL ? m_databaseName : qt().databaseName();
}

bool DbConnection::databaseInVorspann() const
{
    // Only a name that needs no quoting becomes part of a statement; a name from the
    // company row with any other character goes to the driver as it stands.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return plain.match(m_databaseName).hasMatch();
}

void DbConnection::setServer(const QString &host)
{
    qt().setHostName(host);
}

QString DbConnection::server() const
{
    return qt().hostName();
}

void DbConnection::setPort(int port)
{
    qt().setPort(port);
}

int DbConnection::port() const
{
    return qt().port();
}

void DbConnection::setUserName(const QString &user)
{
    qt().setUserName(user);
}

void DbConnection::setPassword(const QString &password)
{
    qt().setPassword(password);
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

void DbConnection::connect(Einrichtung einrichtung)
{
    QSqlDatabase db = qt();
    if (db.isOpen() && !m_broken)
        return;
    if (db.isOpen())
        db.close();
    m_broken = false;
    m_inTransaction = false;
    m_sessionPending = false;
    m_beginPending = false;
    m_commitPending = false;
    m_lastError.clear();
    if (m_kind == Kind::MySQL)
        db.setDatabaseName(databaseInVorspann() ? QString() : m_databaseName);
    const bool opened = db.open();
    // Whoever reads the Qt connection (or clones it) finds the database's name; it takes
    // effect only at the driver's next open, which connect() prepares again.
    if (m_kind == Kind::MySQL)
        db.setDatabaseName(m_databaseName);
    if (!opened) {
        const QSqlError error = db.lastError();
        m_lastError = dbDriverText(error);
        fail(error);
    }
    try {
        setUpSession();
        if (einrichtung == Einrichtung::Sofort)
            sendVorspann();
    } catch (const AppError &e) {
        m_lastError = e.message();
        db.close();
        throw;
    }
}

void DbConnection::setUpSession()
{
    QSqlDatabase db = qt();
    if (m_kind == Kind::MySQL) {
        // What the driver sent while opening: the login, its character set request
        // (utf8mb4: umlauts and the Swiss cross survive), the choice of the database when
        // it has a name the set-up cannot carry, and its probe for prepared statements
        // (prepared, then closed without an answer).
        m_roundTrips += databaseInVorspann() || m_databaseName.isEmpty() ? 4 : 5;
        // The rest of the set-up: now or with the first statement (connect).
        m_sessionPending = true;
        return;
    }
    if (m_readOnly)
        return;
    QSqlQuery setup(db);
    // WAL lets a second window or a backup read while this one writes. The answer is
    // the mode in force; a file system without shared memory keeps the old journal.
    // Another program reading an old-journal file longer than the busy wait keeps the file
    // in its mode: work on in it (writes still wait for their turn) and switch next time.
    if (!setup.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
        classifyDbError(setup.lastError()) != DbErrorKind::Locked)
        fail(setup.lastError());
    setup.finish();
}

DbConnection::Vorspann DbConnection::takeVorspann()
{
    Vorspann v;
    if (m_kind != Kind::MySQL)
        return v;
    if (m_sessionPending) {
        if (databaseInVorspann())
            v.statements << QStringLiteral("USE `") + m_databaseName + QLatin1Char('`');
        // A text longer than its column is refused, never cut, whatever the server's
        // default. Backslash escapes stay on: values written into statements rely on them.
        v.statements << QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                       "NO_ENGINE_SUBSTITUTION'");
        m_sessionPending = false;
    }
    if (m_beginPending) {
        v.statements << QStringLiteral("START TRANSACTION");
        v.beginsTransaction = true;
        m_beginPending = false;
    }
    if (m_commitPending) {
        v.statements << QStringLiteral("COMMIT");
        v.commits = true;
        m_commitPending = false;
    }
    return v;
}

void DbConnection::vorspannFailed(const Vorspann &vorspann)
{
    if (vorspann.commits)
        // Whatever the COMMIT would have saved is thrown away, now and not at the next
        // statement: the transaction's locks go with it.
        rollback();
    if (vorspann.statements.size() <= (vorspann.commits ? 1 : 0))
        return;
    // Whether the set-up ran is unknown: the session is opened anew next time.
    m_broken = true;
}

void DbConnection::vorspannRan(const Vorspann &vorspann)
{
    if (vorspann.commits)
        m_inTransaction = false;
}

bool DbConnection::holdCommit()
{
    if (!isMySql() || !m_inTransaction || m_beginPending || m_commitPending)
        return false;
    m_commitPending = true;
    return true;
}

void DbConnection::sendHeldCommit()
{
    if (m_commitPending)
        sendVorspann();
}

void DbConnection::restartTransaction()
{
    if (m_kind == Kind::MySQL && !m_inTransaction) {
        m_inTransaction = true;
        m_beginPending = true;
    }
}

void DbConnection::sendVorspann() const
{
    if (m_kind != Kind::MySQL || (!m_sessionPending && !m_beginPending && !m_commitPending))
        return;
    if (m_broken || !qt().isOpen()) {
        if (m_commitPending) {
            // The session that held the transaction is gone, and its changes with it.
            const_cast<DbConnection *>(this)->rollback();
            throw AppError(dbErrorMessage(QStringLiteral("2006"), QString()));
        }
        return;
    }
    auto *self = const_cast<DbConnection *>(this);
    const Vorspann v = self->takeVorspann();
    QSqlQuery q(qt());
    ++self->m_roundTrips;
    bool ok = q.exec(v.statements.join(QStringLiteral(";\n")));
    for (int i = 1; ok && i < v.statements.size(); ++i)
        ok = q.nextResult() || q.lastError().type() == QSqlError::NoError;
    if (!ok) {
        const QSqlError error = q.lastError();
        q.finish();
        self->vorspannFailed(v);
        self->fail(error);
    }
    self->vorspannRan(v);
}

void DbConnection::disconnect()
{
    m_inTransaction = false;
    m_broken = false;
    m_sessionPending = false;
    m_beginPending = false;
    m_commitPending = false;
    if (!m_added)
        return;
    QSqlDatabase db = qt();
    if (db.isOpen())
        db.close();
}

void DbConnection::reconnect()
{
    markBroken();
    connect();
}

bool DbConnection::isConnected() const
{
    return m_added && qt().isOpen();
}

QSqlDatabase DbConnection::database() const
{
    sendVorspann();
    return qt();
}

QSqlDatabase DbConnection::qt() const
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

void DbConnection::beginTransaction(bool mitErsterAnweisung)
{
    connect();
    if (m_inTransaction)
        throw AppError(QStringLiteral("Transaktion läuft bereits"));
    if (isMySql() && mitErsterAnweisung) {
        m_beginPending = true;
        m_inTransaction = true;
        return;
    }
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
        db = database();
        if (!db.transaction())
            fail(db.lastError());
    }
    m_inTransaction = true;
}

void DbConnection::commit()
{
    if (m_beginPending) {
        // Nothing was sent in the transaction: nothing to commit.
        m_beginPending = false;
        m_inTransaction = false;
        return;
    }
    QSqlDatabase db = qt();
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
    m_inTransaction = false;
    m_commitPending = false;
    if (m_beginPending) {
        m_beginPending = false;
        return;
    }
    QSqlDatabase db = qt();
    if (!db.isOpen())
        return;
    ++m_roundTrips;
    if (!db.rollback() && isMySql())
        markBroken();
}

DbTransaction::DbTransaction(DbConnection &connection, bool mitErsterAnweisung) : m_connection(connection)
{
    m_connection.beginTransaction(mitErsterAnweisung);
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

void DbTransaction::commitMitLesen(const DbConnection *leser, const std::function<void()> &lesen)
{
    if (leser != &m_connection || !m_connection.holdCommit()) {
        // Read after the commit: another session sees the change only once it is committed.
        commit();
        if (lesen)
            lesen();
        return;
    }
    m_done = true;
    try {
        if (lesen)
            lesen();
    } catch (...) {
        // As commit() followed by the reading: a reading that failed before it sent
        // anything leaves the change saved, like one that failed after the COMMIT.
        m_connection.sendHeldCommit();
        throw;
    }
    m_connection.sendHeldCommit();
}
