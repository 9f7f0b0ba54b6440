#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTcpSocket;

// A TCP client used without an event loop: every call blocks until it is done or has timed
// out. Connecting and sending raise ETransportError on failure; reading a byte only records
// its failure (lastError(), lastErrorDesc()), since a time-out there is routine. Codes are
// QAbstractSocket::SocketError values (ConnectionRefusedError is 0, so test hasError(), not
// the code) and descriptions are QTcpSocket's texts.
class TcpBlockSocket
{
public:
    TcpBlockSocket();
    ~TcpBlockSocket();
    TcpBlockSocket(const TcpBlockSocket&) = delete;
    TcpBlockSocket& operator=(const TcpBlockSocket&) = delete;

    void setSendTimeout(int ms) { m_sendTimeoutMs = ms; }
    int sendTimeout() const { return m_sendTimeoutMs; }
    void setRecvTimeout(int ms) { m_recvTimeoutMs = ms; }
    int recvTimeout() const { return m_recvTimeoutMs; }
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int connectTimeout() const { return m_connectTimeoutMs; }

    // Connects to host and port (the port as decimal text), waiting at most connectTimeout().
    // Drops any connection made before.
    void connectToHost(const QString& host, const QString& port);
    // Writes all of data within sendTimeout().
    void sendString(const QByteArray& data);
    // One byte, 0 to 255, from what has arrived or waited for at most timeoutMs; -1 when none
    // came (time-out, or the peer closed: see peerClosed()).
    int recvByte(int timeoutMs);
    // Everything that has arrived, up to and including the first endByte (what follows it stays
    // for the next read); waits at most timeoutMs only when nothing has arrived. Empty when no
    // byte came, failing as recvByte does.
    QByteArray recvChunk(int timeoutMs, char endByte);
    // Drops whatever has arrived and not been read, ours and the system's.
    void discardInput();
    void close();

    bool isConnected() const;
    bool hasError() const { return m_hasError; }
    int lastError() const { return m_lastError; }
    QString lastErrorDesc() const { return m_lastErrorDesc; }
    // The last failure means the connection is gone and nothing more will arrive.
    bool peerClosed() const;

private:
    void succeed();
    void record(int code, const QString& description);
    [[noreturn]] void raise(int code, const QString& description);
    [[noreturn]] void raiseFromSocket();
    // True once at least one byte is buffered, waiting at most timeoutMs; records the failure.
    bool waitForData(int timeoutMs);

    std::unique_ptr<QTcpSocket> m_socket;
    int m_sendTimeoutMs = 250;
    int m_recvTimeoutMs = 250;
    int m_connectTimeoutMs = 3000;
    bool m_hasError = false;
    int m_lastError = 0;
    QString m_lastErrorDesc;
};
