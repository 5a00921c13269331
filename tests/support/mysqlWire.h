#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class DbConnection;

// A loopback proxy in front of the MariaDB test server that counts the requests the client
// really sends (one per command of the client/server protocol, and the login), whatever
// the access layer counts, and can delay each of them like a distant server.
class MysqlWire : public QThread
{
public:
    MysqlWire(QString host, quint16 port, int delayMs = 0);
    ~MysqlWire() override;
    // In front of the MariaDB test server.
    static std::unique_ptr<MysqlWire> forTestServer(int delayMs = 0);
    // Starts the proxy; the connection is opened anew through it. At the end the
    // connection is pointed at the server again (it connects at its next statement).
    void attach(DbConnection &connection);
    // Starts the proxy; answers the loopback port that leads to the server.
    quint16 listen();
    qint64 requests() const { return m_requests; }
    // The line breaks at the next request whose text holds `text`: it never reaches the
    // server, which ends the session (and drops what it did not commit); the client loses
    // its connection. Once.
    void trennenBei(const QByteArray &text);
    // Whether `received` breaks the line (and the order is spent).
    bool trennt(const QByteArray &received);

    // Counts the requests in a stream of client packets; `rest` keeps an unfinished packet.
    static int countRequests(QByteArray &rest, const QByteArray &received, bool &loginSeen);

protected:
    void run() override;

private:
    QString m_host;
    quint16 m_port;
    int m_delay;
    std::atomic<quint16> m_listen{0};
    std::atomic<bool> m_ready{false};
    std::atomic<qint64> m_requests{0};
    DbConnection *m_attached = nullptr;
    QMutex m_trennenLock;
    QByteArray m_trennen;
};
