#pragma once

#include "tests/support/testSupport.h"

#include <QString>

class DbConnection;

// A MariaDB server of this test binary alone (started by tests/servers/testservers.sh,
// without strict mode), which a test may restart or freeze without disturbing the
// shared server that other tests use at the same time. Throws std::runtime_error when
// it cannot be started.
class PrivateMysql : public MysqlAccount
{
public:
    PrivateMysql();
    ~PrivateMysql();
    PrivateMysql(const PrivateMysql &) = delete;
    PrivateMysql &operator=(const PrivateMysql &) = delete;

    // Points the connection at the server's database "fakturo".
    void configure(DbConnection &connection) const;

    void restart();
    // SIGSTOP: the server accepts connections but answers nothing until thaw().
    void freeze();
    void thaw();

private:
    void script(const QString &command);
    QString m_dir;
    bool m_frozen = false;
};
