#pragma once

#include "data/sqlText.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class DbConnection;
struct SqlStatement;
class QSqlError;

// The data types a result column can have, as the screens and helpers distinguish them.
enum class FieldType { String, Memo, Integer, LargeInt, Float, Currency, Boolean, Date, Time, DateTime, Blob, Unknown };

struct DbField
{
    QString name;
    FieldType type = FieldType::Unknown;
};

// A reusable query object bound to one connection: a text with named parameters
// (":name"), several statements separated by ";" (the rows of the last SELECT become
// the current rows), row navigation and typed field access. Every failure raises
// AppError with the driver's text.
class DbQuery
{
public:
    DbQuery(const QString &name, DbConnection *connection, int tag = 0);
    ~DbQuery();
    DbQuery(const DbQuery &) = delete;
    DbQuery &operator=(const DbQuery &) = delete;

    QString name() const { return m_name; }
    int tag() const { return m_tag; }
    DbConnection *connection() const { return m_connection; }
    // Moves the query to another connection; an open result is closed first.
    void setConnection(DbConnection *connection);

    void setSql(const QString &sql);
    // A query whose text differs between the dialects; the one for the connection in
    // use at execution time is taken.
    void setDialectSql(const QString &sqliteSql, const QString &mysqlSql);
    QString sql() const;

    void setParam(const QString &name, const QVariant &value);
    void setString(const QString &name, const QString &value) { setParam(name, value); }
    void setInteger(const QString &name, qint64 value) { setParam(name, value); }
    void setBlob(const QString &name, const QByteArray &bytes);
    void clearParams() { m_params.clear(); }
    QVariant param(const QString &name) const { return m_params.value(name.toLower()); }

    // Runs the text; rows of the last SELECT become current (positioned on the first).
    void execute();
    void open() { execute(); }
    void close();
    void refresh() { execute(); }
    bool isActive() const { return m_active; }
    int rowsAffected() const { return m_rowsAffected; }
    // The key the last INSERT of the text gave its row (0 when none did), as the driver
    // reports it with the INSERT's answer: no statement of its own.
    qint64 lastInsertId() const { return m_lastInsertId; }

    bool first();
    bool next();
    bool seek(int row);
    bool eof() const;
    bool isEmpty() { return recordCount() == 0; }
    int recordCount();
    // 1-based number of the current row, 0 when there is none.
    int recNo() const;

    const QVector<DbField> &fields() const { return m_fields; }
    const DbField &fieldByName(const QString &name) const;
    const DbField *findField(const QString &name) const;
    int fieldIndex(const QString &name) const;

    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    bool isNull(const QString &name) const;
    QString asString(const QString &name) const;
    qint64 asInteger(const QString &name) const;
    double asFloat(const QString &name) const;
    bool asBoolean(const QString &name) const;
    QDate asDate(const QString &name) const;
    QTime asTime(const QString &name) const;
    QDateTime asDateTime(const QString &name) const;
    QByteArray asBytes(const QString &name) const;

    // The underlying result, for item models that read many rows at once.
    QSqlQuery &sqlQuery() { return *m_result; }

private:
    // Runs the statements in order; answers the index of the one that failed, -1 when
    // all ran.
    int runStatements(const QVector<SqlStatement> &statements, QSqlError *error);
    bool runStatement(const SqlStatement &statement, QSqlError *error);
    // Server: the statements from..to-1 in one request, after what the connection held
    // back; answers the index of the one that failed, -1 when all ran.
    int runRequest(const QVector<SqlStatement> &statements, int from, int to, QSqlError *error);
    void noteResult(QSqlQuery &query, const QString &text);
    void readFields();
    int checkedIndex(const QString &name) const;

    QString m_name;
    DbConnection *m_connection;
    int m_tag;
    QString m_sql;
    QString m_mysqlSql;
    bool m_dialectSql = false;
    QHash<QString, QVariant> m_params;
    std::unique_ptr<QSqlQuery> m_result;
    QVector<DbField> m_fields;
    QHash<QString, int> m_fieldIndex;
    bool m_active = false;
    int m_rowsAffected = 0;
    int m_rowCount = -1;
    qint64 m_lastInsertId = 0;
    // Whether the last run sent the start of the connection's transaction.
    bool m_beganTransaction = false;
};

