/*
 * Starts a MariaDB server of its own for this test binary through the test-servers script, reads
 * the connection values that the script writes to servers.env, and stops the server when the
 * object is destroyed. The script's work directory is unique to the binary name and process id.
 * restart, freeze and thaw each run one script command and keep m_frozen current, so that the
 * destructor thaws a frozen server before stopping it. Each script call blocks for up to two
 * minutes and throws with the script's output on failure.
 */
#include "tests/support/privateMysql.h"

#include "data/dbConnection.h"
#include "tests/support/testSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <stdexcept>

PrivateMysql::PrivateMysql()
{
    // The directory is unique to the binary name and process id, for example
    // "<root>/dbtests-4711", so binaries running at the same time get separate servers.
    m_dir = QStringLiteral(FK_PRIVATE_SERVERS_ROOT) + QLatin1Char('/') +
            QCoreApplication::applicationName() + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(QStringLiteral(FK_PRIVATE_SERVERS_ROOT));
    // This must run before servers.env is read, because the script writes that file into m_dir.
    script(QStringLiteral("mysql-private"));
    const auto env = readServersEnv(m_dir + QStringLiteral("/servers.env"));
    // A missing or empty port means the script succeeded but left no usable connection data, so
    // construction fails.
    if (env.value(QStringLiteral("MYSQL_PORT")).isEmpty())
        throw std::runtime_error("private MariaDB wrote no servers.env");
    host = env.value(QStringLiteral("MYSQL_HOST"));
    port = env.value(QStringLiteral("MYSQL_PORT")).toInt();
    database = env.value(QStringLiteral("MYSQL_DATABASE"));
    user = env.value(QStringLiteral("MYSQL_USER"));
    password = env.value(QStringLiteral("MYSQL_PASSWORD"));
}

PrivateMysql::~PrivateMysql()
{
    try {
        // A suspended server is resumed before the stop command runs against it.
        if (m_frozen)
            thaw();
        script(QStringLiteral("stop"));
    } catch (const std::exception &) {
        // the run ends anyway; the fixture's next start clears what is left
    }
}

void PrivateMysql::configure(DbConnection &connection) const
{
    connection.setServer(host);
    connection.setPort(port);
    connection.setDatabaseName(database);
    connection.setUserName(user);
    connection.setPassword(password);
}

void PrivateMysql::restart()
{
    script(QStringLiteral("mysql-restart"));
    m_frozen = false;
}

void PrivateMysql::freeze()
{
    script(QStringLiteral("mysql-freeze"));
    m_frozen = true;
}

void PrivateMysql::thaw()
{
    script(QStringLiteral("mysql-thaw"));
    m_frozen = false;
}

void PrivateMysql::script(const QString &command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(FK_TESTSERVERS_SCRIPT), {command, m_dir});
    // The call fails after 120000 ms (two minutes), on a crash or on a nonzero exit code. The
    // merged stdout and stderr are put into the exception text.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("testservers.sh " + command.toStdString() + ": " + p.readAll().toStdString());
}
