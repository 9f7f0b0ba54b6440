#include "platform/core/WsBlockSocket.h"

#include "platform/core/Errors.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QWebSocket>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// Bytes a message may hold past the reply bound: the Ctrl-Z and the line end a bridge may add.
constexpr qsizetype kEndAllowance = 16;
} // namespace

// What the worker thread has learnt, read by the calling thread under the mutex (a standard one,
// which the thread sanitizer follows through its waits).
struct WsShared
{
    enum State
    {
        Closed,
        Connecting,
        Open
    };

    std::mutex mutex;
    std::condition_variable changed;
    State state = Closed;
    QByteArray received;
    bool hasError = false;
    int error = 0;
    QString errorDesc;
    bool tooLong = false; // the bridge sent a frame or message past the reply bound

    // Keeps the first failure: the close that follows an error says less than the error itself.
    void fail(int code, const QString& description)
    {
        if (hasError)
            return;
        hasError = true;
        error = code;
        errorDesc = description;
    }
    void clearError()
    {
        hasError = false;
        error = 0;
        errorDesc.clear();
        tooLong = false;
    }
};

// Lives in the worker thread and owns the socket there; every call into it is queued.
class WsWorker : public QObject
{
public:
    explicit WsWorker(std::shared_ptr<WsShared> shared) : m_shared(std::move(shared)) {}

    void open(const QUrl& url, qsizetype maxBytes)
    {
        drop();
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        QWebSocket* socket = m_socket;
        if (maxBytes > 0) {
            // Refused by the frame's header or as the message grows, not once it is all here.
            socket->setMaxAllowedIncomingFrameSize(quint64(maxBytes));
            socket->setMaxAllowedIncomingMessageSize(quint64(maxBytes));
        }
        connect(socket, &QWebSocket::connected, this, [this, socket] {
            if (socket != m_socket)
                return;
            const std::lock_guard lock(m_shared->mutex);
            m_shared->state = WsShared::Open;
            m_shared->changed.notify_all();
        });
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& message) {
            if (socket == m_socket)
                append(message.toLatin1());
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray& message) {
            if (socket == m_socket)
                append(message);
        });
        // Qt 6.4 names the signal error(), like the getter.
        connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                [this, socket](QAbstractSocket::SocketError error) {
                    if (socket != m_socket)
                        return;
                    const std::lock_guard lock(m_shared->mutex);
                    // The close may be reported before its cause: the cause says more.
                    if (m_shared->error == QAbstractSocket::RemoteHostClosedError)
                        m_shared->clearError();
                    m_shared->fail(error, socket->errorString());
                    m_shared->changed.notify_all();
                });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (socket != m_socket)
                return;
            const std::lock_guard lock(m_shared->mutex);
            // Closed by our side for a frame or message past the bound.
            if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
                m_shared->tooLong = true;
            if (socket->error() != QAbstractSocket::UnknownSocketError)
                m_shared->fail(socket->error(), socket->errorString());
            m_shared->fail(QAbstractSocket::RemoteHostClosedError,
                           QStringLiteral("The remote host closed the connection"));
            m_shared->state = WsShared::Closed;
            m_shared->changed.notify_all();
        });
        socket->open(url);
    }

    // True when the whole message has been handed to the system within timeoutMs.
    bool sendText(const QByteArray& data, int timeoutMs)
    {
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        if (m_socket->sendTextMessage(QString::fromLatin1(data)) < data.size())
            return false;
        // A command is a few bytes: it leaves at once unless the connection is in trouble.
        const QDeadlineTimer deadline(timeoutMs);
        while (m_socket->bytesToWrite() > 0 && !deadline.hasExpired()) {
            m_socket->flush();
            if (m_socket->bytesToWrite() > 0)
                QThread::msleep(1);
        }
        return m_socket->bytesToWrite() == 0 && m_socket->state() == QAbstractSocket::ConnectedState;
    }

    void drop()
    {
        if (!m_socket)
            return;
        QWebSocket* socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

private:
    void append(const QByteArray& bytes)
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->received += bytes;
        m_shared->changed.notify_all();
    }

    std::shared_ptr<WsShared> m_shared;
    QWebSocket* m_socket = nullptr;
};

WsBlockSocket::WsBlockSocket() : m_shared(std::make_shared<WsShared>()), m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("WebSocket link"));
    m_worker = new WsWorker(m_shared);
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

WsBlockSocket::~WsBlockSocket()
{
    close();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void WsBlockSocket::connectToUrl(const QUrl& url)
{
    close();
    if (!url.isValid() || url.host().isEmpty() || url.scheme() != QLatin1String("ws"))
        raise(QAbstractSocket::HostNotFoundError, QStringLiteral("Invalid WebSocket address"));
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->state = WsShared::Connecting;
        m_shared->received.clear();
        m_shared->clearError();
    }
    // A message past the reply bound can hold the Ctrl-Z and what a bridge puts after it.
    const qsizetype maxBytes = m_maxBytes > 0 ? m_maxBytes + kEndAllowance : 0;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, url, maxBytes] { worker->open(url, maxBytes); }, Qt::QueuedConnection);
    std::unique_lock lock(m_shared->mutex);
    const QDeadlineTimer deadline(m_connectTimeoutMs);
    while (m_shared->state == WsShared::Connecting && !m_shared->hasError) {
        if (m_shared->changed.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(
                                                 0, deadline.remainingTime()))) == std::cv_status::timeout &&
            deadline.hasExpired())
            break;
    }
    if (m_shared->state == WsShared::Open && !m_shared->hasError)
        return;
    if (!m_shared->hasError)
        m_shared->fail(QAbstractSocket::SocketTimeoutError, QStringLiteral("Connection timed out"));
    const int code = m_shared->error;
    const QString description = m_shared->errorDesc;
    lock.unlock();
    close();
    raise(code, description);
}

void WsBlockSocket::send(const QByteArray& data)
{
    if (!isConnected())
        raiseRecorded();
    bool sent = false;
    QMetaObject::invokeMethod(
        m_worker,
        [&sent, worker = m_worker, &data, ms = m_sendTimeoutMs] { sent = worker->sendText(data, ms); },
        Qt::BlockingQueuedConnection);
    if (!sent) {
        {
            const std::lock_guard lock(m_shared->mutex);
            m_shared->fail(QAbstractSocket::SocketTimeoutError, QStringLiteral("Socket operation timed out"));
        }
        raiseRecorded();
    }
}

QByteArray WsBlockSocket::readUpTo(int timeoutMs, char endByte)
{
    std::unique_lock lock(m_shared->mutex);
    const QDeadlineTimer deadline(timeoutMs);
    while (m_shared->received.isEmpty() && m_shared->state == WsShared::Open) {
        if (m_shared->changed.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(
                                                 0, deadline.remainingTime()))) == std::cv_status::timeout &&
            deadline.hasExpired())
            break;
    }
    // Bytes that arrived before the connection went are still ours to read.
    if (!m_shared->received.isEmpty()) {
        const qsizetype end = m_shared->received.indexOf(endByte);
        if (end < 0 || end + 1 == m_shared->received.size())
            return std::exchange(m_shared->received, {});
        QByteArray chunk = m_shared->received.first(end + 1);
        m_shared->received.remove(0, end + 1);
        return chunk;
    }
    if (m_shared->state != WsShared::Open) {
        lock.unlock();
        raiseRecorded();
    }
    return {};
}

void WsBlockSocket::setReplyBounds(qsizetype maxBytes, qsizetype maxLines)
{
    m_maxBytes = maxBytes;
    m_maxLines = maxLines;
}

void WsBlockSocket::discardInput()
{
    // Let the worker take in what its socket has already been given, then drop all of it.
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
    const std::lock_guard lock(m_shared->mutex);
    m_shared->received.clear();
}

void WsBlockSocket::close()
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->drop(); }, Qt::BlockingQueuedConnection);
    const std::lock_guard lock(m_shared->mutex);
    m_shared->state = WsShared::Closed;
    m_shared->received.clear();
}

bool WsBlockSocket::isConnected() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->state == WsShared::Open;
}

bool WsBlockSocket::gone() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->state != WsShared::Open;
}

int WsBlockSocket::lastError() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->error;
}

QString WsBlockSocket::lastErrorDesc() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->errorDesc;
}

void WsBlockSocket::raise(int code, const QString& description)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->clearError();
        m_shared->fail(code, description);
    }
    throw ETransportError(code, description);
}

void WsBlockSocket::raiseRecorded()
{
    int code = QAbstractSocket::UnknownSocketError;
    QString description = QStringLiteral("Socket is not connected");
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->tooLong)
            throw EReplyTooLong(m_maxBytes, m_maxLines);
        if (m_shared->hasError) {
            code = m_shared->error;
            description = m_shared->errorDesc;
        }
    }
    throw ETransportError(code, description);
}
