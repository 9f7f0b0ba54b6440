#include "platform/core/TcpBlockSocket.h"

#include "platform/core/Errors.h"

#include <QTcpSocket>

namespace {

IODeviceLink::Failure failure(int code, const QString& description)
{
    // On an established stream the only failure that is not fatal is a time-out.
    return {code, description, code != QAbstractSocket::SocketTimeoutError};
}

IODeviceLink::Failure notConnected()
{
    return failure(QAbstractSocket::UnknownSocketError, QStringLiteral("Socket is not connected"));
}

} // namespace

TcpBlockSocket::TcpBlockSocket() : IODeviceLink(250), m_socket(std::make_unique<QTcpSocket>()) {}

TcpBlockSocket::~TcpBlockSocket() = default;

void TcpBlockSocket::connectToHost(const QString& host, const QString& port)
{
    close();
    bool ok = false;
    const quint16 portNumber = port.toUShort(&ok);
    if (!ok)
        raise(failure(QAbstractSocket::UnknownSocketError, QStringLiteral("Invalid port number")));
    m_socket->connectToHost(host, portNumber);
    if (!m_socket->waitForConnected(m_connectTimeoutMs)) {
        // Refused, unreachable, unknown host, or no answer within the connect time-out.
        const Failure refused = failure(m_socket->error(), m_socket->errorString());
        m_socket->abort();
        raise(refused);
    }
    // One short command line at a time: do not let it wait for more.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    succeed();
}

int TcpBlockSocket::recvByte(int timeoutMs)
{
    if (!waitForData(timeoutMs))
        return -1;
    char byte = 0;
    if (!m_socket->getChar(&byte)) {
        record(failure(m_socket->error(), m_socket->errorString()));
        return -1;
    }
    succeed();
    return static_cast<unsigned char>(byte);
}

void TcpBlockSocket::discardInput()
{
    // The socket only learns of bytes the system holds when asked: ask until none are left
    // (a bounded number of times, should the peer never stop talking).
    m_socket->readAll();
    for (int pass = 0;
         pass < 64 && m_socket->state() == QAbstractSocket::ConnectedState && m_socket->waitForReadyRead(0);
         ++pass)
        m_socket->readAll();
}

void TcpBlockSocket::close()
{
    m_socket->abort();
}

bool TcpBlockSocket::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QIODevice& TcpBlockSocket::device() const
{
    return *m_socket;
}

bool TcpBlockSocket::usable() const
{
    return isConnected();
}

IODeviceLink::Failure TcpBlockSocket::unusable(bool writing) const
{
    if (writing)
        return fromSocket();
    const QAbstractSocket::SocketError error = m_socket->error();
    if (error == QAbstractSocket::UnknownSocketError || error == QAbstractSocket::SocketTimeoutError)
        return notConnected();
    return failure(error, m_socket->errorString());
}

IODeviceLink::Failure TcpBlockSocket::readFailure() const
{
    const QAbstractSocket::SocketError error = m_socket->error();
    if (isConnected())
        return failure(QAbstractSocket::SocketTimeoutError, QStringLiteral("Socket operation timed out"));
    if (error == QAbstractSocket::UnknownSocketError || error == QAbstractSocket::SocketTimeoutError)
        return failure(QAbstractSocket::RemoteHostClosedError,
                       QStringLiteral("The remote host closed the connection"));
    return failure(error, m_socket->errorString());
}

IODeviceLink::Failure TcpBlockSocket::writeFailure(bool) const
{
    return fromSocket();
}

IODeviceLink::Failure TcpBlockSocket::fromSocket() const
{
    if (m_socket->error() == QAbstractSocket::UnknownSocketError && !isConnected())
        return notConnected();
    return failure(m_socket->error(), m_socket->errorString());
}
