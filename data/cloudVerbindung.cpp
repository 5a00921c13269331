/*
 * Reads the cloud settings of the user's company row from the local file, copies them into the
 * data module's MySQL connection, connects, and moves the session queries over with rebindQueries.
 */
#include "data/cloudVerbindung.h"

#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"

bool verbindeGewaehlteCloud(Tdm &dm, const QString &user)
{
    DbQuery q(QStringLiteral("cloudMandant"), dm.SQLite_UniConnection);
    q.setSql(QStringLiteral("SELECT DBHost, DBPort, DBName, DBUser, DBPasswort FROM mandant WHERE user = :user"));
    q.setString(QStringLiteral("user"), user);
    q.execute();
    // With no company row for the user, or an empty setting, the function returns false before the
    // connection is touched.
    if (q.eof())
        return false;
    for (const char *column : {"DBHost", "DBPort", "DBName", "DBUser", "DBPasswort"})
        if (myIsEmpty(q, QString::fromLatin1(column)))
            return false;
    DbConnection *mysql = dm.MYSQL_UniConnection;
    mysql->setServer(q.asString(QStringLiteral("DBHost")));
    mysql->setPort(static_cast<int>(q.asInteger(QStringLiteral("DBPort"))));
    mysql->setDatabaseName(q.asString(QStringLiteral("DBName")));
    mysql->setUserName(q.asString(QStringLiteral("DBUser")));
    mysql->setPassword(q.asString(QStringLiteral("DBPasswort")));
    q.close();
    try {
        mysql->connect();
    } catch (const AppError &e) {
        // The server's own message is kept after the German prefix.
        throw AppError(QStringLiteral("Cloud-Datenbank nicht erreichbar: ") + e.message());
    }
    // Queries are moved only after the connection has succeeded; when it fails they stay on their
    // current connection.
    rebindQueries(mysql, dm);
    return true;
}
