#include "SimWsLink.h"

SimWsLink::SimWsLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent)
    : SimLink(robot, faults, log, parent),
      m_server(QStringLiteral("quorvel-robot-sim"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &SimWsLink::takeNewClients);
}

bool SimWsLink::start(quint16 port, QString* errorText)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *errorText = QStringLiteral("listen on 127.0.0.1:%1: %2").arg(port).arg(m_server.errorString());
        return false;
    }
    return true;
}

void SimWsLink::takeNewClients()
{
    while (QWebSocket* socket = m_server.nextPendingConnection()) {
        if (!isOpen()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The bridge serves one client: the newest one wins, the one before is dropped.
        if (QWebSocket* old = m_client) {
            m_client = nullptr;
            old->disconnect(this);
            old->abort();
            old->deleteLater();
            bridgeLeaves();
        }
        m_client = socket;
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& message) {
            if (socket == m_client)
                received(message.toLatin1());
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray& message) {
            if (socket == m_client)
                received(message);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { clientDisconnected(socket); });
    }
}

void SimWsLink::clientDisconnected(QWebSocket* socket)
{
    socket->deleteLater();
    if (socket != m_client)
        return;
    m_client = nullptr;
    bridgeLeaves();
}

void SimWsLink::bridgeLeaves()
{
    clientGone();
    // What the bridge does on its own when its client goes: the robot leaves test mode.
    if (isOpen())
        commandFromBridge("TestMode Off");
}

void SimWsLink::send(const QByteArray& bytes)
{
    if (!m_client)
        return;
    // The bridge passes on what the UART gave it, one packet's worth per message, each byte as
    // the character of that number.
    for (qsizetype from = 0; from < bytes.size(); from += kMaxMessageBytes)
        m_client->sendTextMessage(QString::fromLatin1(bytes.mid(from, kMaxMessageBytes)));
}

void SimWsLink::closeTransport()
{
    m_server.close();
    QWebSocket* socket = m_client;
    m_client = nullptr;
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState) {
        if (socket)
            socket->deleteLater();
        transportClosed();
        return;
    }
    socket->disconnect(this);
    // The last reply may still be on its way: report the hang-up once the socket has closed.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        transportClosed();
    });
    socket->close();
}
