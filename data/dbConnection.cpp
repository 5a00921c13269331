#include "data/dbConnection.h"

#include "core/appError.h"

#include <QSqlError>
#include <QSqlQuery>

DbConnection::DbConnection(Kind kind, const QString &connectionName) : m_kind(kind), m_name(connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        kind == Kind::MySQL ? QStringLiteral("QMYSQL") : QStringLiteral("QSQLITE"), m_name);
    if (kind == Kind::MySQL) {
        db.setPort(3306);
        // A cloud server that does not answer must not freeze the window for minutes.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=60"));
    }
}

DbConnection::~DbConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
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

void DbConnection::connect()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        return;
    m_lastError.clear();
    if (!db.open()) {
        m_lastError = db.lastError().text();
        throw AppError(m_lastError);
    }
    if (m_kind == Kind::MySQL) {
        // Umlauts and the Swiss cross of texts must survive the round trip.
        QSqlQuery setup(db);
        setup.exec(QStringLiteral("SET NAMES utf8mb4"));
    }
}

void DbConnection::disconnect()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    m_inTransaction = false;
}

bool DbConnection::isConnected() const
{
    return database().isOpen();
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::beginTransaction()
{
    connect();
    if (m_inTransaction)
        throw AppError(QStringLiteral("Transaktion läuft bereits"));
    QSqlDatabase db = database();
    ++m_roundTrips;
    if (!db.transaction())
        throw AppError(db.lastError().text());
    m_inTransaction = true;
}

void DbConnection::commit()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    ++m_roundTrips;
    if (!db.commit())
        throw AppError(db.lastError().text());
}

void DbConnection::rollback()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    ++m_roundTrips;
    db.rollback();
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
    m_done = true;
    m_connection.commit();
}
