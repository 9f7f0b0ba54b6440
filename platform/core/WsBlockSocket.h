#pragma once

#include "platform/core/BlockLink.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QThread;
class WsWorker;
struct WsShared;

// A WebSocket client used as a blocking byte stream, for the serial-to-WebSocket bridges fitted
// inside robots. The QWebSocket lives in a worker thread with its own event loop (it cannot be
// driven without one); the calling thread only waits on what that thread has received, so it
// never runs an event loop of its own. Text and binary messages are joined into one stream of
// bytes: a binary message as it is, a text message one byte per character (U+0000 to U+00FF, as
// bridges put the UART's bytes into text frames); a command goes out as one text message the same
// way.
//
// Connecting and sending raise ETransportError on failure. A read that times out returns nothing;
// a read on a connection that has gone (closed by the peer, broken) raises once what had arrived
// is read. Codes are QAbstractSocket::SocketError values, descriptions QWebSocket's texts.
class WsBlockSocket : public BlockLink
{
public:
    WsBlockSocket();
    ~WsBlockSocket() override;
    WsBlockSocket(const WsBlockSocket&) = delete;
    WsBlockSocket& operator=(const WsBlockSocket&) = delete;

    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int connectTimeout() const { return m_connectTimeoutMs; }
    void setSendTimeout(int ms) { m_sendTimeoutMs = ms; }
    int sendTimeout() const { return m_sendTimeoutMs; }
    // The bounds of one reply (bytes, lines; lines only for the message). A frame or message from
    // the bridge longer than the bytes is refused as it arrives, before it is kept: the connection
    // closes and the next read raises EReplyTooLong. Taken by the next connectToUrl.
    void setReplyBounds(qsizetype maxBytes, qsizetype maxLines);

    // Opens the WebSocket at url (ws://host:port/path), waiting at most connectTimeout() for the
    // handshake. Drops any connection made before.
    void connectToUrl(const QUrl& url);
    // Sends data as one text message and waits (at most sendTimeout()) until it has left.
    void send(const QByteArray& data) override;
    // Everything that has arrived, up to and including the first endByte (what follows stays for
    // the next read); waits at most timeoutMs only when nothing has arrived. Empty on a time-out.
    QByteArray readUpTo(int timeoutMs, char endByte) override;
    // Drops whatever has arrived and not been read.
    void discardInput() override;
    void close();

    bool isConnected() const;
    // The connection is gone: nothing more will arrive.
    bool gone() const override;
    int lastError() const override;
    QString lastErrorDesc() const override;

private:
    // Runs task on the socket's thread, after the tasks before it; wait: returns once it has run.
    void onSocketThread(std::function<void()> task, bool wait);
    [[noreturn]] void raise(int code, const QString& description);
    [[noreturn]] void raiseRecorded();

    std::shared_ptr<WsShared> m_shared;
    QThread* m_thread = nullptr;
    WsWorker* m_worker = nullptr;
    int m_connectTimeoutMs = 3000;
    int m_sendTimeoutMs = 250;
    qsizetype m_maxBytes = 0; // 0: Qt's own limits
    qsizetype m_maxLines = 0;
};
