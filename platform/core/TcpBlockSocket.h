#pragma once

#include "platform/core/BlockLink.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QTcpSocket;

// A TCP client used without an event loop: every call blocks until it is done or has timed
// out. Connecting and sending raise ETransportError on failure; a single-byte read only records
// its failure (lastError(), lastErrorDesc()), since a time-out there is routine; as a BlockLink
// a read raises only when the peer is gone. Codes are QAbstractSocket::SocketError values
// (ConnectionRefusedError is 0, so test hasError(), not the code) and descriptions are
// QTcpSocket's texts.
class TcpBlockSocket : public IODeviceLink
{
public:
    TcpBlockSocket();
    ~TcpBlockSocket() override;
    TcpBlockSocket(const TcpBlockSocket&) = delete;
    TcpBlockSocket& operator=(const TcpBlockSocket&) = delete;

    void setRecvTimeout(int ms) { m_recvTimeoutMs = ms; }
    int recvTimeout() const { return m_recvTimeoutMs; }
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int connectTimeout() const { return m_connectTimeoutMs; }

    // Connects to host and port (the port as decimal text), waiting at most connectTimeout().
    // Drops any connection made before.
    void connectToHost(const QString& host, const QString& port);
    // Writes all of data within sendTimeout().
    void sendString(const QByteArray& data) { send(data); }
    // One byte, 0 to 255, from what has arrived or waited for at most timeoutMs; -1 when none
    // came (time-out, or the peer closed: see peerClosed()).
    int recvByte(int timeoutMs);
    // Drops whatever has arrived and not been read, ours and the system's.
    void discardInput() override;
    void close();

    bool isConnected() const;
    // The last failure means the connection is gone and nothing more will arrive.
    bool peerClosed() const { return gone(); }

protected:
    QIODevice& device() const override;
    bool usable() const override;
    Failure unusable(bool writing) const override;
    Failure readFailure() const override;
    Failure writeFailure(bool waited) const override;

private:
    // The socket's own error, or "not connected" where it has none to tell.
    Failure fromSocket() const;

    std::unique_ptr<QTcpSocket> m_socket;
    int m_recvTimeoutMs = 250;
    int m_connectTimeoutMs = 3000;
};
