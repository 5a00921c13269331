#pragma once

#include <QString>

#include <memory>

class DbConnection;
class Tdm;

// The database a command works on: the one the program would use at start-up. The
// local file in the current directory; the cloud when the control store says so and the
// company record holds its data. A cloud that cannot be reached is an error here (a
// cron job must not quietly back up the local file instead).
class CliSession
{
public:
    CliSession();
    ~CliSession();
    DbConnection &connection() { return *m_connection; }
    // The user of the control store: whose records the command works on.
    const QString &user() const { return m_user; }

private:
    std::unique_ptr<Tdm> m_dm;
    DbConnection *m_connection = nullptr;
    QString m_user;
};
