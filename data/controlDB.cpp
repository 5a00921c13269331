#include "data/controlDB.h"

#include "data/dbQuery.h"
#include "core/appError.h"

namespace {

// Runs sql on q; false when the database refused it.
bool versuchen(DbQuery &q, const QString &sql)
{
    q.close();
    q.setSql(sql);
    try {
        q.execute();
        return true;
    } catch (const AppError &) {
        return false;
    }
}

} // namespace

TmyControl::TmyControl(DbQuery *db) : m_myCntl(db), m_controlDBName(QStringLiteral("control"))
{
    // A missing table is made; one that cannot be made leaves the store unusable.
    m_tabelOK = versuchen(*m_myCntl, QStringLiteral("SELECT * FROM ") + m_controlDBName) ||
                versuchen(*m_myCntl, createText(m_controlDBName));
    m_myCntl->close();
}

QString TmyControl::createText(const QString &table)
{
    return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") +
           QStringLiteral("schluessel CHAR(64) NOT NULL, ") + QStringLiteral("wert  CHAR(254), ") +
           QStringLiteral("PRIMARY KEY(schluessel) ") + QStringLiteral(")");
}

bool TmyControl::selectKey(const QString &key)
{
    m_myCntl->close();
    // The key travels as a parameter: a quote in it must neither break nor alter the SQL.
    m_myCntl->setSql(QStringLiteral("SELECT wert FROM ") + m_controlDBName +
                     QStringLiteral(" WHERE schluessel = :K;"));
    m_myCntl->clearParams();
    m_myCntl->setString(QStringLiteral("K"), key);
    try {
        m_myCntl->execute();
    } catch (const AppError &) {
        return false;
    }
    return !m_myCntl->eof();
}

QString TmyControl::readValue(const QString &key)
{
    const QString result = selectKey(key) ? m_myCntl->asString(QStringLiteral("wert")) : QString();
    m_myCntl->close();
    return result;
}

bool TmyControl::writeValue(const QString &key, const QString &value)
{
    // Most values are put again at every start unchanged: reading is cheap, a write costs
    // a journal commit and its flushes to the disk.
    if (selectKey(key) && m_myCntl->asString(QStringLiteral("wert")) == value) {
        m_myCntl->close();
        return true;
    }
    m_myCntl->close();
    m_myCntl->setSql(QStringLiteral("INSERT OR REPLACE INTO ") + m_controlDBName +
                     QStringLiteral("(schluessel,wert) values(:K,:W);"));
    m_myCntl->clearParams();
    m_myCntl->setString(QStringLiteral("K"), key);
    m_myCntl->setString(QStringLiteral("W"), value);
    bool stored = true;
    try {
        m_myCntl->execute();
    } catch (const AppError &) {
        stored = false; // the previous value stays
    }
    m_myCntl->close();
    return stored;
}

QString TmyControl::get(const QString &key, const QString &def)
{
    const QString v = readValue(key);
    return v.isEmpty() ? def : v;
}

int TmyControl::get(const QString &key, int def)
{
    const QString v = readValue(key);
    if (v.isEmpty())
        return def;
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'") + v + QStringLiteral("' ist kein gültiger Integerwert"));
    return n;
}

bool TmyControl::get(const QString &key, bool def)
{
    const QString v = readValue(key);
    if (v.isEmpty())
        return def;
    return v == QLatin1String("1");
}

bool TmyControl::put(const QString &key, const QString &val)
{
    return writeValue(key, val);
}

bool TmyControl::put(const QString &key, int val)
{
    return writeValue(key, QString::number(val));
}

bool TmyControl::put(const QString &key, bool val)
{
    return writeValue(key, val ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TmyControl::testKey(const QString &key)
{
    return selectKey(key);
}
