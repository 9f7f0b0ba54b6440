#include "SimTcpLink.h"

SimTcpLink::SimTcpLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent)
    : SimLink(robot, faults, log, parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimTcpLink::takeNextClient);
}

bool SimTcpLink::start(quint16 port, QString* errorText)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *errorText = QStringLiteral("listen on 127.0.0.1:%1: %2").arg(port).arg(m_server.errorString());
        return false;
    }
    return true;
}

void SimTcpLink::takeNextClient()
{
    if (m_client || !isOpen())
        return;
    QTcpSocket* socket = m_server.nextPendingConnection();
    if (!socket) {
        m_server.resumeAccepting();
        return;
    }
    // While this client is served, further connections stay in the kernel's listen queue.
    m_server.pauseAccepting();
    m_client = socket;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == m_client)
            received(socket->readAll());
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == m_client)
            clientDisconnected();
    });
    // Bytes may already wait, and a client may already have given up before it was taken.
    if (socket->bytesAvailable() > 0)
        received(socket->readAll());
    if (m_client && socket->state() != QAbstractSocket::ConnectedState)
        clientDisconnected();
}

void SimTcpLink::clientDisconnected()
{
    if (!m_client)
        return;
    QTcpSocket* socket = m_client;
    m_client = nullptr;
    // Read what the client sent before it closed, as a robot would have received it.
    if (socket->bytesAvailable() > 0)
        received(socket->readAll());
    clientGone();
    socket->deleteLater();
    if (isOpen())
        takeNextClient();
}

void SimTcpLink::send(const QByteArray& bytes)
{
    if (m_client)
        m_client->write(bytes);
}

void SimTcpLink::closeTransport()
{
    m_server.close();
    QTcpSocket* socket = m_client;
    m_client = nullptr;
    if (socket)
        socket->disconnect(this);
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState) {
        if (socket)
            socket->deleteLater();
        transportClosed();
        return;
    }
    // The last reply may still sit in the socket's buffer: report the hang-up once it is out.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        transportClosed();
    });
    socket->disconnectFromHost();
}
