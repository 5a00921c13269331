/*
 * Opens the database a command works on. It reads user and group from the control store
 * (defaulting to gast and sys1) and builds the local SQLite schema. If the cloudDB switch is set
 * and verbindeGewaehlteCloud succeeds, it builds the schema again and switches to the MySQL
 * connection.
 */
#include "app/cliSession.h"

#include "data/cloudVerbindung.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/schema.h"

CliSession::CliSession() : m_dm(std::make_unique<Tdm>())
{
    TmyControl control(m_dm->controlDB_QY);
    const QString user = control.get(QStringLiteral("user"), "gast");
    m_user = user;
    const QString gruppe = control.get(QStringLiteral("gruppe"), "sys1");
    DbQuery &q = *m_dm->any_QY;
    DB_Build(q, user, gruppe);
    m_connection = m_dm->SQLite_UniConnection;
    if (!control.get(QStringLiteral("cloudDB"), false))
        return;
    if (!verbindeGewaehlteCloud(*m_dm, user))
        return;
    DB_Build(q, user, gruppe);
    m_connection = m_dm->MYSQL_UniConnection;
}

CliSession::~CliSession() = default;
