#include "tests/support/mysqlWire.h"

#include "data/dbConnection.h"
#include "tests/support/testSupport.h"

#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Forwards one client connection to the server; what the client sends arrives delayed,
// in order, so each request/answer pair costs the delay once.
class Forward : public QObject
{
public:
    Forward(QTcpSocket *client, const QString &host, quint16 port, int delayMs, std::atomic<qint64> &requests,
            MysqlWire &wire)
        : m_client(client), m_delay(delayMs)
    {
        m_client->setParent(this);
        m_server = new QTcpSocket(this);
        m_server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_server, &QTcpSocket::readyRead, this, [this]() { m_client->write(m_server->readAll()); });
        connect(m_client, &QTcpSocket::readyRead, this, [this, &requests, &wire]() {
            const QByteArray data = m_client->readAll();
            if (wire.trennt(data)) {
                m_server->abort();
                m_client->abort();
                deleteLater();
                return;
            }
            // A large statement (a PDF document) arrives in several reads: the packets are
            // counted, not the reads.
            requests += MysqlWire::countRequests(m_rest, data, m_loginSeen);
            m_queue.enqueue(data);
            QTimer::singleShot(m_delay, Qt::PreciseTimer, this, [this]() { m_server->write(m_queue.dequeue()); });
        });
        connect(m_client, &QTcpSocket::disconnected, this, [this]() {
            m_server->disconnectFromHost();
            deleteLater();
        });
        connect(m_server, &QTcpSocket::disconnected, this, [this]() { m_client->disconnectFromHost(); });
        m_server->connectToHost(host, port);
    }

private:
    QTcpSocket *m_client;
    QTcpSocket *m_server;
    int m_delay;
    QQueue<QByteArray> m_queue;
    QByteArray m_rest;
    bool m_loginSeen = false;
};

} // namespace

MysqlWire::MysqlWire(QString host, quint16 port, int delayMs) : m_host(std::move(host)), m_port(port), m_delay(delayMs)
{
}

std::unique_ptr<MysqlWire> MysqlWire::forTestServer(int delayMs)
{
    const QMap<QString, QString> env = testServers();
    return std::make_unique<MysqlWire>(env.value(QStringLiteral("MYSQL_HOST"), QStringLiteral("127.0.0.1")),
                                       quint16(env.value(QStringLiteral("MYSQL_PORT")).toInt()), delayMs);
}

MysqlWire::~MysqlWire()
{
    if (m_attached) {
        m_attached->disconnect();
        m_attached->setServer(m_host);
        m_attached->setPort(m_port);
    }
    quit();
    wait();
}

int MysqlWire::countRequests(QByteArray &rest, const QByteArray &received, bool &loginSeen)
{
    rest += received;
    int n = 0;
    qsizetype at = 0;
    // Each packet: three bytes length, one byte sequence number, the payload. A command
    // starts a new exchange with number 0; the login answers the server's greeting.
    while (rest.size() - at >= 4) {
        const auto *p = reinterpret_cast<const uchar *>(rest.constData() + at);
        const qsizetype length = p[0] | (p[1] << 8) | (p[2] << 16);
        if (rest.size() - at < 4 + length)
            break;
        // Leaving (COM_QUIT) is not counted: nothing waits for its answer, nor can a test
        // tell when it has passed.
        const bool quit = length == 1 && p[4] == 0x01;
        if ((p[3] == 0 && !quit) || !loginSeen)
            ++n;
        loginSeen = true;
        at += 4 + length;
    }
    rest.remove(0, at);
    return n;
}

void MysqlWire::trennenBei(const QByteArray &text)
{
    const QMutexLocker lock(&m_trennenLock);
    m_trennen = text;
}

bool MysqlWire::trennt(const QByteArray &received)
{
    const QMutexLocker lock(&m_trennenLock);
    if (m_trennen.isEmpty() || !received.contains(m_trennen))
        return false;
    m_trennen.clear();
    return true;
}

quint16 MysqlWire::listen()
{
    if (!isRunning()) {
        start();
        while (!m_ready)
            QThread::msleep(1);
    }
    return m_listen;
}

void MysqlWire::attach(DbConnection &connection)
{
    const quint16 port = listen();
    connection.disconnect();
    connection.setServer(QStringLiteral("127.0.0.1"));
    connection.setPort(port);
    connection.connect();
    m_attached = &connection;
}

void MysqlWire::run()
{
    QTcpServer server;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server]() {
        while (QTcpSocket *c = server.nextPendingConnection())
            new Forward(c, m_host, m_port, m_delay, m_requests, *this);
    });
    server.listen(QHostAddress::LocalHost, 0);
    m_listen = server.serverPort();
    m_ready = true;
    exec();
}
