#include "platform/core/WsBlockSocket.h"

#include "platform/core/Errors.h"

#include <QDeadlineTimer>
#include <QList>
#include <QSocketNotifier>
#include <QThread>
#include <QWebSocket>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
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
    // Work for the socket's thread, in order, and how many tasks were handed over and run; the
    // thread is woken through an eventfd it watches, so that nothing crosses through Qt's queue.
    QList<std::function<void()>> tasks;
    quint64 queued = 0;
    quint64 done = 0;
    int wakeFd = -1;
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

    // On the socket's thread, once it runs: the tasks handed over are run as they come.
    void watch()
    {
        m_wake = new QSocketNotifier(m_shared->wakeFd, QSocketNotifier::Read, this);
        connect(m_wake, &QSocketNotifier::activated, this, [this] { runTasks(); });
    }

    void runTasks()
    {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_shared->wakeFd, &count, sizeof count);
        for (;;) {
            std::function<void()> task;
            {
                const std::lock_guard lock(m_shared->mutex);
                if (m_shared->tasks.isEmpty())
                    return;
                task = m_shared->tasks.takeFirst();
            }
            task();
            const std::lock_guard lock(m_shared->mutex);
            ++m_shared->done;
            m_shared->changed.notify_all();
        }
    }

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
        // The text is sent as UTF-8, where a byte of 0x80 or above takes two, so the count may
        // exceed data.size(). Only a smaller count means failure.
        if (m_socket->sendTextMessage(QString::fromLatin1(data)) < data.size())
            return false;
        // A command is a few bytes: it leaves at once unless the connection is in trouble.
        const QDeadlineTimer deadline(timeoutMs);
        // Flushes by hand because the worker's event loop stands still while this runs; the short
        // sleep keeps the wait from spinning.
        while (m_socket->bytesToWrite() > 0 && !deadline.hasExpired()) {
            m_socket->flush();
            if (m_socket->bytesToWrite() > 0)
                QThread::msleep(1);
        }
        // An empty buffer alone is no proof of sending, as it may also be empty because the
        // connection went.
        return m_socket->bytesToWrite() == 0 && m_socket->state() == QAbstractSocket::ConnectedState;
    }

    // Forgets the socket and cuts its connections before aborting it, so the abort cannot report a
    // disconnect as if the peer had closed. Does nothing when there is no socket.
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
    QSocketNotifier* m_wake = nullptr;
};

WsBlockSocket::WsBlockSocket() : m_shared(std::make_shared<WsShared>()), m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("WebSocket link"));
    m_shared->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_worker = new WsWorker(m_shared);
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::started, m_worker, [worker = m_worker] { worker->watch(); });
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The thread's last act under our mutex: whoever locks it after wait() sees all the thread did
    // (Qt's own wait is not a join the thread sanitizer can follow).
    QObject::connect(
        m_thread, &QThread::finished, m_thread,
        [shared = m_shared] { const std::lock_guard lock(shared->mutex); }, Qt::DirectConnection);
    m_thread->start();
}

WsBlockSocket::~WsBlockSocket()
{
    close();
    m_thread->quit();
    m_thread->wait();
    {
        const std::lock_guard lock(m_shared->mutex);
    }
    delete m_thread;
    if (m_shared->wakeFd >= 0)
        ::close(m_shared->wakeFd);
}

void WsBlockSocket::onSocketThread(std::function<void()> task, bool wait)
{
    quint64 ticket = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->tasks.append(std::move(task));
        ticket = ++m_shared->queued;
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_shared->wakeFd, &one, sizeof one);
    if (!wait)
        return;
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [&] { return m_shared->done >= ticket; });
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
    onSocketThread([worker = m_worker, url, maxBytes] { worker->open(url, maxBytes); }, false);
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
    const auto sent = std::make_shared<bool>(false);
    onSocketThread(
        [sent, worker = m_worker, data, ms = m_sendTimeoutMs] { *sent = worker->sendText(data, ms); }, true);
    if (!*sent) {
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
    onSocketThread([] {}, true);
    const std::lock_guard lock(m_shared->mutex);
    m_shared->received.clear();
}

void WsBlockSocket::close()
{
    onSocketThread([worker = m_worker] { worker->drop(); }, true);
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
