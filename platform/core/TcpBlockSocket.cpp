#include "TcpBlockSocket.h"

#include "Errors.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace {

QString notConnectedText()
{
    return QStringLiteral("Socket is not connected");
}

} // namespace

TcpBlockSocket::TcpBlockSocket() : m_socket(std::make_unique<QTcpSocket>()) {}

TcpBlockSocket::~TcpBlockSocket() = default;

void TcpBlockSocket::connectToHost(const QString& host, const QString& port)
{
    close();
    bool ok = false;
    const quint16 portNumber = port.toUShort(&ok);
    if (!ok)
        raise(QAbstractSocket::UnknownSocketError, QStringLiteral("Invalid port number"));
    m_socket->connectToHost(host, portNumber);
    if (!m_socket->waitForConnected(m_connectTimeoutMs)) {
        // Refused, unreachable, unknown host, or no answer within the connect time-out.
        const int code = m_socket->error();
        const QString description = m_socket->errorString();
        m_socket->abort();
        raise(code, description);
    }
    // One short command line at a time: do not let it wait for more.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    succeed();
}

void TcpBlockSocket::sendString(const QByteArray& data)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        raiseFromSocket();
    if (m_socket->write(data) != data.size())
        raiseFromSocket();
    const QDeadlineTimer deadline(m_sendTimeoutMs);
    while (m_socket->bytesToWrite() > 0) {
        if (m_socket->state() != QAbstractSocket::ConnectedState ||
            !m_socket->waitForBytesWritten(int(deadline.remainingTime())))
            raiseFromSocket();
    }
    succeed();
}

bool TcpBlockSocket::waitForData(int timeoutMs)
{
    // Bytes that arrived before the peer closed are still ours to read.
    if (m_socket->bytesAvailable() > 0)
        return true;
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        const QAbstractSocket::SocketError error = m_socket->error();
        if (error == QAbstractSocket::UnknownSocketError || error == QAbstractSocket::SocketTimeoutError)
            record(QAbstractSocket::UnknownSocketError, notConnectedText());
        else
            record(m_socket->error(), m_socket->errorString());
        return false;
    }
    if (m_socket->waitForReadyRead(timeoutMs) && m_socket->bytesAvailable() > 0)
        return true;
    const QAbstractSocket::SocketError error = m_socket->error();
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        record(QAbstractSocket::SocketTimeoutError, QStringLiteral("Socket operation timed out"));
    else if (error == QAbstractSocket::UnknownSocketError || error == QAbstractSocket::SocketTimeoutError)
        record(QAbstractSocket::RemoteHostClosedError, QStringLiteral("The remote host closed the connection"));
    else
        record(m_socket->error(), m_socket->errorString());
    return false;
}

int TcpBlockSocket::recvByte(int timeoutMs)
{
    if (!waitForData(timeoutMs))
        return -1;
    char byte = 0;
    if (!m_socket->getChar(&byte)) {
        record(m_socket->error(), m_socket->errorString());
        return -1;
    }
    succeed();
    return static_cast<unsigned char>(byte);
}

QByteArray TcpBlockSocket::recvChunk(int timeoutMs, char endByte)
{
    if (!waitForData(timeoutMs))
        return {};
    // Look before taking, so that bytes after endByte stay buffered for the next reader.
    QByteArray chunk = m_socket->peek(m_socket->bytesAvailable());
    const qsizetype end = chunk.indexOf(endByte);
    if (end >= 0)
        chunk.truncate(end + 1);
    m_socket->skip(chunk.size());
    succeed();
    return chunk;
}

void TcpBlockSocket::discardInput()
{
    // The socket only learns of bytes the system holds when asked: ask until none are left
    // (a bounded number of times, should the peer never stop talking).
    m_socket->readAll();
    for (int pass = 0; pass < 64 && m_socket->state() == QAbstractSocket::ConnectedState &&
                       m_socket->waitForReadyRead(0);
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

bool TcpBlockSocket::peerClosed() const
{
    // On an established stream the only read failure that is not fatal is a time-out.
    return m_hasError && m_lastError != QAbstractSocket::SocketTimeoutError;
}

void TcpBlockSocket::succeed()
{
    m_hasError = false;
    m_lastError = 0;
    m_lastErrorDesc.clear();
}

void TcpBlockSocket::record(int code, const QString& description)
{
    m_hasError = true;
    m_lastError = code;
    m_lastErrorDesc = description;
}

void TcpBlockSocket::raise(int code, const QString& description)
{
    record(code, description);
    throw ETransportError(code, description);
}

void TcpBlockSocket::raiseFromSocket()
{
    if (m_socket->error() == QAbstractSocket::UnknownSocketError &&
        m_socket->state() != QAbstractSocket::ConnectedState)
        raise(QAbstractSocket::UnknownSocketError, notConnectedText());
    raise(m_socket->error(), m_socket->errorString());
}
