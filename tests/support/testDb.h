#pragma once

#include "data/dataModul.h"
#include "data/lokalSettings.h"
#include "tests/support/testSupport.h"

#include <QTemporaryDir>

#include <memory>

// A data module on a fresh SQLite file in a temporary directory, optionally switched to
// a fresh database on the MariaDB test server, with a session state on top.
class TestDb
{
public:
    enum class Dialect { SQLite, MySQL };

    explicit TestDb(Dialect dialect = Dialect::SQLite, const QString &user = QStringLiteral("gast"),
                    const QString &gruppe = QStringLiteral("sys1"));
    ~TestDb();

    bool isMySql() const { return m_mysql != nullptr; }
    QString sqliteFile() const;
    QString dir() const { return m_dir.path(); }

    // Runs a statement on any_QY with the given parameters (name, value, name, value...).
    void exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row of a SELECT.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Local file: the COMMIT of every later transaction that updates `table` is refused, on
    // a deferred constraint its update breaks ("FOREIGN KEY constraint failed").
    void commitVerweigernNachUpdate(const QString &table);

    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tlokal_settings> ls;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestMysqlDatabase> m_mysql;
};

inline const char *dialectName(TestDb::Dialect d)
{
    return d == TestDb::Dialect::MySQL ? "Mysql" : "Sqlite";
}
