/*
 * Runs a query's text on its connection and makes the rows of the last SELECT current, with row
 * navigation and typed reading on top. execute splits the text into statements and hands them to
 * runStatements. On MySQL, runRequest sends them in at most two joined requests, headed by
 * whatever the connection held back; on SQLite, runStatement executes each one in turn with
 * prepared bindings. A lost MySQL connection gets one retry on a new session. readFields fills
 * m_fields and a lowercase name index from the result, which every by-name reader passes through
 * checkedIndex.
 */
#include "data/dbQuery.h"

#include "data/clientBinding.h"
#include "data/dbConnection.h"
#include "data/dbErrorText.h"
#include "data/sqlText.h"
#include "core/appError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace {

// Maps an SQLite declared column type by substring tests in a fixed order, so order decides ties:
// "INT" is tested first and wins anywhere ("BIGINT" → Integer), "DATETIME"/"TIMESTAMP" come before
// "DATE" and "TIME". Example: "varchar(40)" becomes "VARCHAR(40)", matches no INT, date, time,
// TEXT or CLOB test, then contains CHAR → String. Unrecognised text also ends as String.
FieldType typeFromDeclared(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return FieldType::DateTime;
    if (t.startsWith(QLatin1String("DATE")))
        return FieldType::Date;
    if (t.startsWith(QLatin1String("TIME")))
        return FieldType::Time;
    if (t.startsWith(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return FieldType::Memo;
    if (t.contains(QLatin1String("CHAR")))
        return FieldType::String;
    if (t.contains(QLatin1String("BLOB")))
        return FieldType::Blob;
    // DECIMAL and NUMERIC count only as a prefix, while REAL, DOUB and FLOA count anywhere, so
    // "DOUBLE PRECISION" → Float.
    if (t.startsWith(QLatin1String("DECIMAL")) || t.startsWith(QLatin1String("NUMERIC")) ||
        t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("DOUB")) ||
        t.contains(QLatin1String("FLOA")))
        return FieldType::Float;
    if (t.startsWith(QLatin1String("BOOL")))
        return FieldType::Boolean;
    return FieldType::String;
}

// Used only when a column has no declared type, such as an expression column. Maps the SQLite
// storage class of the value in the row the statement stands on; integers become LargeInt as
// SQLite stores them in up to 64 bits, and NULL and TEXT fall to String.
FieldType typeFromStorage(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return FieldType::LargeInt;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// Used whenever no SQLite statement handle is available; maps the Qt metatype the driver reports
// for the column, splitting 64-bit integers (LargeInt) from narrower ones (Integer).
FieldType typeFromMeta(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        // The MySQL driver hands TIME columns over as text (they may exceed 24 hours);
        // the column itself still is a time.
        if (field.typeID() == 11 /* MYSQL_TYPE_TIME */)
            return FieldType::Time;
        return FieldType::String;
    }
}

bool isSelectText(const QString &text)
{
    // Only the first 16 characters are looked at, trimmed and uppercased: "  select * from t" →
    // "SELECT * FROM T" → true. A text that opens with a comment or much whitespace counts as no
    // SELECT.
    const QString head = text.left(16).trimmed().toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH")) ||
           head.startsWith(QLatin1String("(SELECT")) || head.startsWith(QLatin1String("SHOW")) ||
           head.startsWith(QLatin1String("PRAGMA"));
}

} // namespace

DbQuery::DbQuery(const QString &name, DbConnection *connection, int tag)
    : m_name(name), m_connection(connection), m_tag(tag)
{
}

DbQuery::~DbQuery() = default;

void DbQuery::setConnection(DbConnection *connection)
{
    // Staying on the same connection keeps an open result; any other connection drops the result
    // that belongs to the old one.
    if (connection == m_connection)
        return;
    close();
    m_connection = connection;
}

void DbQuery::setSql(const QString &sql)
{
    // Parameters are kept across a new text; clearParams must be called to drop them.
    close();
    m_sql = sql;
    m_mysqlSql.clear();
    m_dialectSql = false;
}

void DbQuery::setDialectSql(const QString &sqliteSql, const QString &mysqlSql)
{
    close();
    m_sql = sqliteSql;
    m_mysqlSql = mysqlSql;
    m_dialectSql = true;
}

QString DbQuery::sql() const
{
    // The dialect is chosen at call time, so a query set up before the connection changes still
    // picks the right text; without a connection the SQLite text is used.
    if (m_dialectSql && m_connection && m_connection->isMySql())
        return m_mysqlSql;
    return m_sql;
}

void DbQuery::setParam(const QString &name, const QVariant &value)
{
    // Keys are lowercased and lose one leading colon, so ":User" and "user" name the same
    // parameter; setting it again replaces the value.
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key, value);
}

void DbQuery::setBlob(const QString &name, const QByteArray &bytes)
{
    // A null array would be stored as NULL; an empty document is still a document.
    setParam(name, bytes.isNull() ? QByteArray("") : bytes);
}

void DbQuery::close()
{
    // m_rowsAffected and m_lastInsertId survive a close; only runStatements resets them.
    // m_rowCount -1 means "not yet counted".
    m_result.reset();
    m_fields.clear();
    m_fieldIndex.clear();
    m_active = false;
    m_rowCount = -1;
}

void DbQuery::execute()
{
    close();
    if (!m_connection)
        throw AppError(QStringLiteral("Abfrage ") + m_name + QStringLiteral(" hat keine Verbindung"));
    // Connecting before splitting, because the dialect used for splitting and sql() both come from
    // the connection.
    m_connection->connect();
    const auto statements = splitSqlStatements(sql(), m_connection->dialect());
    if (statements.isEmpty())
        throw AppError(QStringLiteral("Abfrage ") + m_name + QStringLiteral(" hat keinen SQL-Text"));
    // The transaction state before the run decides later whether a lost connection may be retried.
    const bool warInTransaktion = m_connection->inTransaction();
    QSqlError error;
    int failedAt = runStatements(statements, &error);
    if (failedAt >= 0 && m_connection->isMySql() && classifyDbError(error) == DbErrorKind::ConnectionLost) {
        // The server went away since the last action (a restart, an idle time-out).
        // The action runs once more on a new session when nothing of it can have been
        // applied: it failed at its first statement outside a transaction, or its
        // transaction started with this request (the server drops what it did not commit).
        const bool begonnen = m_beganTransaction;
        // Example: failedAt 0 with no transaction open before → nothing was applied, retry.
        // failedAt 2 outside a transaction → statements 0 and 1 may already be committed, so the
        // error is thrown rather than running them twice.
        const bool safe = begonnen || (failedAt == 0 && !warInTransaktion);
        // The connection is marked broken in both cases, before the throw or the reconnect.
        m_connection->markBroken();
        if (!safe)
            throw AppError(dbErrorMessage(error));
        m_connection->reconnect();
        // A transaction this request started is begun again on the new session so the retried
        // statements run inside it.
        if (begonnen)
            m_connection->restartTransaction();
        failedAt = runStatements(statements, &error);
        // A second loss is only marked; its error is thrown below, with no third attempt.
        if (failedAt >= 0 && classifyDbError(error) == DbErrorKind::ConnectionLost)
            m_connection->markBroken();
    }
    if (failedAt >= 0)
        throw AppError(dbErrorMessage(error));
    // m_result exists only when rows came back; a text of only changes leaves the query inactive.
    if (m_result) {
        m_active = true;
        if (!m_connection->isMySql()) {
            // Reading to the end finishes the statement: an open SQLite statement would
            // hold a read lock on the file for as long as the rows are shown.
            m_rowCount = m_result->last() ? m_result->at() + 1 : 0;
        }
        // On MySQL the count stays unknown here and recordCount works it out on demand.
        m_result->first();
    }
}

int DbQuery::runStatements(const QVector<SqlStatement> &statements, QSqlError *error)
{
    close();
    // Counters are reset per run, so after a retry they describe only the retried run.
    m_rowsAffected = 0;
    m_lastInsertId = 0;
    m_beganTransaction = false;
    if (m_connection->isMySql()) {
        // Every statement up to the last SELECT in one request (a distant server answers
        // it in one round trip); those after it in a second one, as moving on from a
        // result drops its rows.
        int split = int(statements.size());
        // Example: [INSERT, SELECT, UPDATE] → last SELECT at index 1, split 2: INSERT and SELECT
        // go in the first request, UPDATE in the second. Without any SELECT, split stays the size
        // and one request carries all.
        for (int i = int(statements.size()) - 1; i >= 0; --i) {
            if (isSelectText(statements[i].text)) {
                split = i + 1;
                break;
            }
        }
        int failed = runRequest(statements, 0, split, error);
        if (failed < 0 && split < statements.size()) {
            // The first request's rows are held aside and put back, so the result stays that of
            // the last SELECT whatever the second request answers.
            std::unique_ptr<QSqlQuery> rows = std::move(m_result);
            failed = runRequest(statements, split, int(statements.size()), error);
            m_result = std::move(rows);
        }
        return failed;
    }
    // SQLite runs one statement at a time and stops at the first failure; those before it stay
    // applied.
    for (int i = 0; i < statements.size(); ++i)
        if (!runStatement(statements[i], error))
            return i;
    return -1;
}

void DbQuery::noteResult(QSqlQuery &query, const QString &text)
{
    if (query.isSelect())
        return;
    // Affected rows add up over all non-SELECT statements; a negative (unknown) count adds 0.
    m_rowsAffected += qMax(0, query.numRowsAffected());
    // Only an INSERT's own key: SQLite reports the connection's last one after any statement.
    if (text.left(16).trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)) {
        const qint64 id = query.lastInsertId().toLongLong();
        // The id > 0 test keeps an earlier INSERT's key when a later one reports none, so two
        // INSERTs leave the second's key.
        if (id > 0)
            m_lastInsertId = id;
    }
}

int DbQuery::runRequest(const QVector<SqlStatement> &statements, int from, int to, QSqlError *error)
{
    // The held-back statements run ahead of this query's in the same text; vor is their count, so
    // answer k belongs to statement from + k - vor.
    const DbConnection::Vorspann vorspann = m_connection->takeVorspann();
    // ORed so the flag holds across both requests of one run.
    m_beganTransaction = m_beganTransaction || vorspann.beginsTransaction;
    QStringList texts = vorspann.statements;
    const int vor = int(texts.size());
    for (int i = from; i < to; ++i) {
        const SqlStatement &st = statements[i];
        // The batch goes to the server as one text with no bind step, so statements with
        // parameters get their values written in on the client.
        texts << (st.paramNames.isEmpty() ? st.text : bindOnClient(st, m_params));
    }
    auto query = std::make_unique<QSqlQuery>(m_connection->qt());
    // High precision makes the driver hand numbers over as text; asFloat and asInteger parse that
    // text first.
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    m_connection->countRoundTrips(1);
    bool ok = query->exec(texts.join(QStringLiteral(";\n")));
    for (int k = 0; k < texts.size(); ++k) {
        // Each further answer is fetched with nextResult; false with no error means the server
        // sent no more answers and the loop ends.
        if (k > 0 && !query->nextResult()) {
            if (query->lastError().type() == QSqlError::NoError)
                break; // no further answer
            ok = false;
        }
        if (!ok) {
            *error = query->lastError();
            if (k < vor) {
                // The server ran nothing after it; a COMMIT among them is rolled back.
                query->finish();
                m_connection->vorspannFailed(vorspann);
            } else {
                m_connection->vorspannRan(vorspann);
            }
            // A failure among the held-back statements (k < vor) reports index from, the first
            // statement of this request; otherwise the failing statement's own index.
            return from + qMax(0, k - vor);
        }
        if (k >= vor)
            noteResult(*query, statements[from + k - vor].text);
    }
    m_connection->vorspannRan(vorspann);
    // Only the answer the loop ended on can become the result, which for a full run is the last
    // statement's.
    if (query->isSelect()) {
        m_result = std::move(query);
        readFields();
    }
    return -1;
}

bool DbQuery::runStatement(const SqlStatement &statement, QSqlError *error)
{
    const QString &text = statement.text;
    const QStringList &params = statement.paramNames;
    auto query = std::make_unique<QSqlQuery>(m_connection->database());
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (params.isEmpty()) {
        ok = query->exec(text);
        m_connection->countRoundTrips(1);
    } else {
        ok = query->prepare(text);
        if (ok) {
            for (const QString &p : params) {
                const QVariant v = m_params.value(p.toLower());
                // Values are bound by position in the order the names occur, looked up lowercased
                // as setParam stores them; a name never set is bound as a NULL string rather than
                // an invalid value.
                query->addBindValue(v.isValid() ? v : QVariant(QMetaType(QMetaType::QString)));
            }
            ok = query->exec();
            m_connection->countRoundTrips(1);
        }
    }
    if (!ok) {
        *error = query->lastError();
        return false;
    }
    // The second test catches statements the driver does not flag as SELECT but whose text starts
    // like one and which return columns. A later SELECT replaces an earlier result, so the last
    // one wins.
    if (query->isSelect() || (isSelectText(text) && query->record().count() > 0)) {
        m_result = std::move(query);
        readFields();
    } else {
        noteResult(*query, text);
    }
    return true;
}

void DbQuery::readFields()
{
    m_fields.clear();
    m_fieldIndex.clear();
    const QSqlRecord rec = m_result->record();
    // The statement handle is taken only when the driver's handle names that exact type, giving
    // access to declared column types; otherwise the Qt metadata is used.
    sqlite3_stmt *stmt = nullptr;
    if (!m_connection->isMySql()) {
        const QVariant handle = m_result->result()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
    }
    for (int i = 0; i < rec.count(); ++i) {
        DbField f;
        f.name = rec.fieldName(i);
        if (stmt) {
            const char *declared = sqlite3_column_decltype(stmt, i);
            if (declared)
                f.type = typeFromDeclared(QString::fromUtf8(declared));
            else
                f.type = typeFromStorage(sqlite3_column_type(stmt, i));
        } else {
            f.type = typeFromMeta(rec.field(i));
        }
        // Lookup is case-insensitive; with duplicate column names (two "id" from a join) the later
        // column wins.
        m_fieldIndex.insert(f.name.toLower(), i);
        m_fields.append(f);
    }
}

bool DbQuery::first()
{
    // false without a result, as for next and seek below.
    return m_result && m_result->first();
}

bool DbQuery::next()
{
    return m_result && m_result->next();
}

bool DbQuery::seek(int row)
{
    return m_result && m_result->seek(row);
}

bool DbQuery::eof() const
{
    // true with no result or when the cursor stands on no row.
    return !m_result || !m_result->isValid();
}

int DbQuery::recordCount()
{
    if (!m_result)
        return 0;
    // A SQLite result was already counted in execute.
    if (m_rowCount >= 0)
        return m_rowCount;
    if (m_result->driver()->hasFeature(QSqlDriver::QuerySize) && m_result->size() >= 0) {
        m_rowCount = m_result->size();
        return m_rowCount;
    }
    // Walking to the last row counts the rest, then the cursor returns: example at()=3 and last
    // index 9 → 10 rows, back to row 3. A position before or after the rows (negative at()) ends
    // on the first row.
    const int pos = m_result->at();
    m_rowCount = m_result->last() ? m_result->at() + 1 : 0;
    if (pos >= 0)
        m_result->seek(pos);
    else
        m_result->first();
    return m_rowCount;
}

int DbQuery::recNo() const
{
    if (!m_result || !m_result->isValid())
        return 0;
    // at() is 0-based, so the first row reports 1.
    return m_result->at() + 1;
}

int DbQuery::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

const DbField *DbQuery::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    // The pointer is into m_fields and stays valid only until the next run or close.
    return i < 0 ? nullptr : &m_fields[i];
}

int DbQuery::checkedIndex(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw AppError(m_name + QStringLiteral(": Feld '") + name + QStringLiteral("' nicht gefunden"));
    return i;
}

const DbField &DbQuery::fieldByName(const QString &name) const
{
    return m_fields[checkedIndex(name)];
}

QVariant DbQuery::value(int index) const
{
    // No current row gives an invalid value; the index itself goes unchecked to Qt.
    if (!m_result || !m_result->isValid())
        return QVariant();
    return m_result->value(index);
}

QVariant DbQuery::value(const QString &name) const
{
    // An unknown name throws even with no current row; after close every name is unknown.
    return value(checkedIndex(name));
}

bool DbQuery::isNull(const QString &name) const
{
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

QString DbQuery::asString(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::Double:
        // 15 significant digits drop binary noise: a stored 0.30000000000000004 reads as "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

qint64 DbQuery::asInteger(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    // A decimal text such as "12.6" fails as an integer, is parsed as a double and rounds to 13;
    // unparsable text and missing rows give 0.
    if (!ok)
        n = qRound64(v.toString().trimmed().toDouble(&ok));
    return ok ? n : 0;
}

double DbQuery::asFloat(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0.0;
    bool ok = false;
    // Parsing the text first keeps the high-precision decimal strings exact; text that is no
    // number falls back to the variant's own conversion.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : v.toDouble();
}

bool DbQuery::asBoolean(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return false;
    // Only empty text, "0" and "false" in any case read as false; "no" or "0.0" read as true.
    const QString t = v.toString().trimmed();
    return !(t.isEmpty() || t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

QDateTime DbQuery::asDateTime(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QDateTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString t = v.toString().trimmed();
    // A 10-character text is a date alone, taken at midnight.
    if (t.size() == 10)
        return QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
    // Other texts have the space turned into "T" and are cut to 19 characters, so fractional
    // seconds and any zone suffix are dropped.
    t.replace(QLatin1Char(' '), QLatin1Char('T'));
    return QDateTime::fromString(t.left(19), Qt::ISODate);
}

QDate DbQuery::asDate(const QString &name) const
{
    const QVariant v = value(name);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return asDateTime(name).date();
}

QTime DbQuery::asTime(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QTime();
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString t = v.toString().trimmed();
    // The last 8 characters are read as HH:mm:ss, which also takes the time part of a date-time
    // text; short forms like "7:30" go through the H:mm fallback. Hours past 23, as a long MySQL
    // TIME gives, match neither and give an invalid time.
    QTime time = QTime::fromString(t.right(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm"));
    return time;
}

QByteArray DbQuery::asBytes(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QByteArray();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    // Any non-binary value is returned as its UTF-8 text.
    return v.toString().toUtf8();
}
