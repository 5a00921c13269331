#include "app/cliSession.h"

#include "core/appError.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/schema.h"
#include "data/uniHelper.h"

CliSession::CliSession() : m_dm(std::make_unique<Tdm>())
{
    TmyControl control(m_dm->controlDB_QY);
    const QString user = control.get(QStringLiteral("user"), "gast");
    const QString gruppe = control.get(QStringLiteral("gruppe"), "sys1");
    DbQuery &q = *m_dm->any_QY;
    DB_Build(q, user, gruppe);
    m_connection = m_dm->SQLite_UniConnection;
    if (!control.get(QStringLiteral("cloudDB"), false))
        return;

    q.setSql(QStringLiteral("SELECT * FROM mandant where user = :user"));
    q.clearParams();
    q.setString(QStringLiteral("user"), user);
    q.execute();
    if (q.eof())
        return;
    for (const char *column : {"DBHost", "DBPort", "DBName", "DBUser", "DBPasswort"})
        if (myIsEmpty(q, QString::fromLatin1(column)))
            return;
    DbConnection *mysql = m_dm->MYSQL_UniConnection;
    mysql->setServer(q.asString(QStringLiteral("DBHost")));
    mysql->setPort(static_cast<int>(q.asInteger(QStringLiteral("DBPort"))));
    mysql->setDatabaseName(q.asString(QStringLiteral("DBName")));
    mysql->setUserName(q.asString(QStringLiteral("DBUser")));
    mysql->setPassword(q.asString(QStringLiteral("DBPasswort")));
    q.close();
    try {
        mysql->connect();
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Cloud-Datenbank nicht erreichbar: ") + e.message());
    }
    rebindQueries(mysql, *m_dm);
    DB_Build(q, user, gruppe);
    m_connection = mysql;
}

CliSession::~CliSession() = default;
