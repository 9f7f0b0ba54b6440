#include "robot/uConnectionStream.h"

#include "platform/core/BlockLink.h"
#include "platform/core/BlockSerial.h"
#include "platform/core/Errors.h"
#include "platform/core/TcpBlockSocket.h"
#include "platform/core/TextHelpers.h"
#include "platform/core/WsBlockSocket.h"
#include "robot/uLinkWorker.h"
#include "robot/uNeatoRobot.h"
#include "robot/uSessionRecorder.h"

#include <QDateTime>

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

constexpr char ctrlZ = 0x1A;
constexpr char lineFeed = 0x0A;
constexpr char carriageReturn = 0x0D;

} // namespace

TRobotConnect::TRobotConnect() : m_worker(std::make_unique<TLinkWorker>())
{
    m_worker->runCompletion = [this](const Completion& completion) {
        sync();
        if (CompletionGuard) {
            CompletionGuard(completion);
            return;
        }
        // Nothing may unwind into the event loop that called us.
        try {
            completion();
        } catch (...) {
        }
    };
}

TRobotConnect::~TRobotConnect()
{
    FreeTransports();
    // The worker ends before the members it uses.
    m_worker.reset();
}

void TRobotConnect::Init()
{
    FreeTransports();
    // Made on the worker, which is the only thread that uses them.
    m_worker->call([this] {
        Tcp = new TcpBlockSocket;
        Tcp->setSendTimeout(tcpTimeoutMs);
        Tcp->setRecvTimeout(tcpTimeoutMs);
        Serial = new BlockSerial;
        Ws = new WsBlockSocket;
        Ws->setSendTimeout(tcpTimeoutMs);
        Ws->setReplyBounds(replyMaxBytes, replyMaxLines);
    });
}

void TRobotConnect::newGeneration()
{
    const std::lock_guard lock(m_stateMutex);
    ++m_generation;
}

void TRobotConnect::FreeTransports()
{
    newGeneration();
    m_worker->dropReads();
    m_worker->call([this] {
        delete Serial;
        Serial = nullptr;
        delete Tcp;
        Tcp = nullptr;
        delete Ws;
        Ws = nullptr;
        m_open = false;
    });
    // Destroying the transports closes them: nothing is connected any more.
    Connected = false;
}

void TRobotConnect::sync()
{
    const std::lock_guard lock(m_stateMutex);
    const bool lost = !m_open && Connected;
    if (lost) {
        Connected = false;
        LinkLostAt = m_lostAt;
    }
    SinceLastReply = m_lastReply;
    if (m_sentTestMode && RobotRef)
        RobotRef->TestMode = *m_sentTestMode;
    m_sentTestMode.reset();
    // Whatever the robot does now, the program no longer knows it.
    if (lost && RobotRef)
        RobotRef->TestMode = TTestMode::NotKnown;
}

QString TRobotConnect::GetPortNames()
{
    return portNamesIn(QStringLiteral("/dev"));
}

QString TRobotConnect::portNamesIn(const QString& folder)
{
    static const char* const patterns[] = {"ttyS*", "ttyUSB*", "ttyACM*", "ttyAM*"};
    const QDir dir(folder);
    QStringList paths;
    for (const char* pattern : patterns) {
        // Unsorted: the order of the directory listing. Devices are "system" entries to QDir.
        const QStringList names = dir.entryList(
            {QString::fromLatin1(pattern)}, QDir::Files | QDir::System | QDir::CaseSensitive, QDir::Unsorted);
        for (const QString& name : names)
            paths << folder + QLatin1Char('/') + name;
    }
    return paths.join(QLatin1Char(','));
}

void TRobotConnect::opened(std::function<void()> open)
{
    // A new link: what was asked of the old one belongs to it, and its history says nothing.
    newGeneration();
    m_worker->dropReads();
    // Everything the worker uses is its own copy: nothing of this thread's stack crosses.
    m_worker->call([this, open = std::move(open)] {
        open();
        m_ctrlZSeen = false;
        {
            const std::lock_guard lock(m_stateMutex);
            m_open = true;
            m_lostAt = QTime();
            m_lastReply.invalidate();
        }
        if (Recorder)
            Recorder->connected(Endpoint);
    });
    m_worker->resetHistory();
    LinkLostAt = QTime();
    // Nothing of the previous link holds for this one: it may be another robot, or the same one
    // restarted, or switched by someone else meanwhile.
    SinceLastReply.invalidate();
    if (RobotRef)
        RobotRef->TestMode = TTestMode::NotKnown;
}

void TRobotConnect::ConnectTcp(const QString& host, quint16 port)
{
    opened([this, host, port] {
        Tcp->connectToHost(host, QString::number(port));
        TcpMode = true;
        WsMode = false;
        Endpoint = QStringLiteral("TCP:%1:%2").arg(host).arg(port);
    });
}

void TRobotConnect::ConnectWebSocket(const QString& url)
{
    opened([this, url] {
        Ws->connectToUrl(QUrl(url));
        WsMode = true;
        TcpMode = false;
        Endpoint = url;
    });
}

void TRobotConnect::ConnectSerial(const QString& portName)
{
    opened([this, portName] {
        Serial->setRaiseErrors(true);
        Serial->connectDevice(portName);
        try {
            Serial->config(BaudRate, 8, 'N', 1, false, false);
        } catch (const ETransportError&) {
            // A port we will not use must not stay open (and locked) behind our back.
            Serial->close();
            throw;
        }
        TcpMode = false;
        WsMode = false;
        Endpoint = portName;
        // Fixed for this link: the options may change for the next Connect meanwhile.
        m_serialTiming = serialTiming();
    });
}

void TRobotConnect::Disconnect()
{
    if (!m_worker->onWorker()) {
        newGeneration();
        m_worker->dropReads();
        m_worker->call([this] { Disconnect(); });
        Connected = false;
        return;
    }
    bool wasOpen = false;
    {
        const std::lock_guard lock(m_stateMutex);
        wasOpen = m_open;
    }
    if (wasOpen && Recorder)
        Recorder->disconnected();
    closeTransports();
}

void TRobotConnect::closeTransports()
{
    if (Serial)
        Serial->close();
    if (Tcp)
        Tcp->close();
    if (Ws)
        Ws->close();
    const std::lock_guard lock(m_stateMutex);
    m_open = false;
}

void TRobotConnect::closeOnError(const QString& why)
{
    bool wasOpen = false;
    {
        // Noted before the link reads as closed, so that whoever sees it closed sees when.
        const std::lock_guard lock(m_stateMutex);
        wasOpen = m_open;
        if (m_open)
            m_lostAt = QTime::currentTime();
    }
    if (wasOpen)
        m_lostWhy = why;
    closeTransports();
}

void TRobotConnect::linkGone(const ETransportError& error)
{
    // The recording's reason stays in English, whatever the window's language.
    closeOnError(QStringLiteral("link gone: error %1: %2").arg(error.code()).arg(error.description()));
    throw ELinkLostError(error.code(), error.description());
}

std::optional<bool> TRobotConnect::testModeOf(const QString& command)
{
    const QString upper = Text::asciiUpper(command);
    if (upper == QLatin1String("TESTMODE ON"))
        return true;
    if (upper == QLatin1String("TESTMODE OFF"))
        return false;
    return std::nullopt;
}

bool TRobotConnect::replyExpired(qint64 now, qint64 lastBytesAt, int deadlineMs, int capMs, int laterWaitMs)
{
    // Past the deadline only a reply that is still streaming may go on, and only up to the cap.
    if (now <= deadlineMs)
        return false;
    const bool streaming = lastBytesAt >= 0 && now - lastBytesAt <= laterWaitMs;
    return !(streaming && now <= capMs);
}

QString TRobotConnect::finishReply(QString reply)
{
    if (reply.endsWith(QLatin1Char(ctrlZ)))
        reply.chop(1);
    if (!reply.isEmpty() && !reply.endsWith(QLatin1Char(lineFeed)))
        reply += QLatin1String("\r\n");
    return reply;
}

QString TRobotConnect::SendCommand(const QString& command)
{
    // The command as sent: characters up to blank (0x20) removed from both ends.
    const QString trimmed = Text::trimControl(command);
    if (m_worker->onWorker()) {
        // Inside a read's job: whatever the user asked meanwhile goes first.
        m_worker->serveUrgent();
        return exchangeCommand(trimmed, true);
    }
    if (Busy || !Connected)
        return {};
    Busy = true;
    const auto notBusy = qScopeGuard([this] { Busy = false; });

    // Follows what was asked, before it goes out, whatever the robot answers.
    if (const std::optional<bool> on = testModeOf(trimmed); on && RobotRef)
        RobotRef->TestMode = *on;
    QString reply;
    try {
        const auto synced = qScopeGuard([this] { sync(); });
        const auto answer = std::make_shared<QString>();
        m_worker->call([this, trimmed, answer] { *answer = exchangeCommand(trimmed, false); });
        reply = *answer;
    } catch (...) {
        if (OnExchange)
            OnExchange(trimmed, QString());
        throw;
    }
    if (OnExchange)
        OnExchange(trimmed, reply);
    return reply;
}

TRobotConnect::Timing TRobotConnect::serialTiming() const
{
    return {SerialDeadlineMs, std::max(serialStreamingCapMs, SerialDeadlineMs), serialFirstByteWaitMs,
            serialByteWaitMs, false};
}

QString TRobotConnect::exchangeCommand(const QString& trimmed, bool forRead)
{
    {
        const std::lock_guard lock(m_stateMutex);
        if (!m_open)
            return {}; // closed by an error, or by the user, since the request was made
        if (const std::optional<bool> on = testModeOf(trimmed); on && forRead)
            m_sentTestMode = on;
    }
    // The robot speaks ASCII; Latin-1 keeps one character per byte both ways.
    const QByteArray commandLine = trimmed.toLatin1() + carriageReturn;
    // A recording keeps the bytes as they came, before anything is made of them, and writes the
    // exchange however it ended (a reply, a deadline, a link gone), then the loss if there was one.
    m_keepReceived = Recorder && Recorder->isRecording();
    m_received.clear();
    m_lostWhy.clear();
    const QDateTime startedAt = m_keepReceived ? QDateTime::currentDateTimeUtc() : QDateTime();
    QElapsedTimer took;
    took.start();
    const auto recorded = qScopeGuard([&] {
        if (!m_keepReceived)
            return;
        m_keepReceived = false;
        Recorder->exchange(startedAt, trimmed, m_received, double(took.nsecsElapsed()) / 1e6);
        if (!m_lostWhy.isEmpty())
            Recorder->linkLost(m_lostWhy);
        m_received.clear();
    });
    return finishReply(QString::fromLatin1(WsMode    ? exchange(*Ws, commandLine, tcpTiming)
                                           : TcpMode ? exchange(*Tcp, commandLine, tcpTiming)
                                                     : exchange(*Serial, commandLine, m_serialTiming)));
}

int TRobotConnect::AddRead(const QString& name, int periodMs)
{
    return m_worker->addRead(name, periodMs);
}

TRobotConnect::Job TRobotConnect::forThisLink(Job job)
{
    // Run only on the link it was asked of; shown only while the GUI thread's link is that one.
    return [this, job = std::move(job), generation = m_generation]() -> Completion {
        {
            const std::lock_guard lock(m_stateMutex);
            if (!m_open || m_generation != generation)
                return {};
        }
        Completion done;
        try {
            done = job();
        } catch (...) {
            // Raised again where the read's completion would have shown it.
            done = [failure = std::current_exception()] { std::rethrow_exception(failure); };
        }
        if (!done)
            return {};
        return [this, done = std::move(done), generation] {
            if (generation == m_generation)
                done();
        };
    };
}

void TRobotConnect::Read(int read, int periodMs, Job job)
{
    m_worker->read(read, periodMs, forThisLink(std::move(job)));
}

void TRobotConnect::Withdraw(int read)
{
    m_worker->withdraw(read);
}

quint64 TRobotConnect::SubmitSafety(Job job)
{
    return m_worker->safety(forThisLink(std::move(job)));
}

quint64 TRobotConnect::StartSafety(int periodMs, Job job)
{
    return m_worker->startStanding(periodMs, forThisLink(std::move(job)));
}

void TRobotConnect::StopSafety(quint64 id)
{
    m_worker->stopStanding(id);
}

void TRobotConnect::Uninterrupted(const std::function<void()>& body)
{
    if (m_worker->onWorker())
        m_worker->withoutUrgent(body);
    else
        body();
}

bool TRobotConnect::WaitForReads(int timeoutMs)
{
    const bool idle = m_worker->waitForReads(timeoutMs);
    m_worker->deliverCompletions();
    return idle;
}

TLinkScheduler::ReadStats TRobotConnect::ReadStats(int read)
{
    return m_worker->stats(read);
}

double TRobotConnect::SchedulerCostUs()
{
    return m_worker->costPerRequestUs();
}

QByteArray TRobotConnect::exchange(BlockLink& link, const QByteArray& commandLine, const Timing& timing)
{
    // Whatever is still waiting (a robot that ends its replies with more than one Ctrl-Z, a late
    // end of an abandoned reply) belongs to no command: it would become this command's reply.
    link.discardInput();
    QElapsedTimer linkTime;
    linkTime.start();
    // Only the link's own time counts for the scheduler: from the write to the reply's end.
    const auto counted = qScopeGuard([&] { m_worker->addLinkTime(linkTime.nsecsElapsed()); });
    try {
        try {
            // The WebSocket sends it as one text message, as the bridge hands it to the robot's UART.
            link.send(commandLine);
        } catch (const ETransportError& error) {
            // A link we cannot write to is gone: closed, so that later calls do not fail again.
            linkGone(error);
        }
        return collectReply(link, timing);
    } catch (const EReplyTooLong&) {
        // The WebSocket refuses a message past the bound as it arrives: closed as any reply too long.
        closeOnError(QStringLiteral("a WebSocket message past %1 bytes").arg(replyMaxBytes));
        throw;
    }
}

QByteArray TRobotConnect::collectReply(BlockLink& link, const Timing& timing)
{
    QByteArray reply;
    QByteArray pending; // the line still waiting for its LF
    qsizetype lines = 0;
    QElapsedTimer sinceSend;
    sinceSend.start();
    qint64 lastBytesAt = -1; // when the last chunk came; -1: none yet
    const auto expired = [&](qint64 now) {
        return replyExpired(now, lastBytesAt, timing.deadlineMs, timing.capMs, timing.laterWaitMs);
    };
    // Past the deadline or the cap before the reply's end: never handed on as the robot's answer.
    const auto cut = [&](qint64 now, qsizetype bytes) {
        // The recording says it in English, whatever the window's language.
        closeOnError(bytes == 0 ? QStringLiteral("no reply within %1 ms").arg(now)
                                : QStringLiteral("the reply stopped short after %1 ms, without its end "
                                                 "(bytes received: %2)")
                                      .arg(now)
                                      .arg(bytes));
        throw ELinkLostError::replyCut(bytes, now);
    };
    int waitMs = timing.firstWaitMs;
    for (;;) {
        if (const qint64 now = sinceSend.elapsed(); expired(now)) {
            // A bridge that drops the robot's Ctrl-Z ends its replies with their last line end; once
            // a reply of this link has come with its Ctrl-Z, the bridge passes it on.
            if (timing.lineEndMayEnd && !m_ctrlZSeen && pending.isEmpty() && !reply.isEmpty()) {
                const std::lock_guard lock(m_stateMutex);
                m_lastReply.start();
                return reply;
            }
            cut(now, reply.size() + pending.size());
        }
        QByteArray received;
        try {
            // Never past a Ctrl-Z; nothing after waitMs; a link that is gone raises.
            received = link.readUpTo(waitMs, ctrlZ);
        } catch (const ETransportError& error) {
            linkGone(error);
        }
        waitMs = timing.laterWaitMs;
        if (received.isEmpty())
            continue; // a pause inside the reply; tried again until the deadline
        if (m_keepReceived)
            m_received += received;
        // The deadline holds byte for byte: a chunk taken after it counts with its first byte only,
        // as if the clock had been read again before each of the others.
        const qint64 now = sinceSend.elapsed();
        const bool late = expired(now);
        // What had come in time, for the error: a late chunk is what the deadline did not wait for.
        const qsizetype inTime = reply.size() + pending.size();
        lastBytesAt = now;
        const QByteArrayView chunk = late ? QByteArrayView(received).first(1) : QByteArrayView(received);
        // Line ends are looked for in the new bytes only: a long line costs no more than its length.
        const qsizetype end = chunk.indexOf(ctrlZ);
        const QByteArrayView text = end < 0 ? chunk : chunk.first(end);
        const qsizetype lastLineEnd = text.lastIndexOf(lineFeed);
        if (lastLineEnd >= 0)
            lines += text.first(lastLineEnd + 1).count(lineFeed);
        if (reply.size() + pending.size() + text.size() > replyMaxBytes || lines > replyMaxLines) {
            // A robot does not say this much: whatever talks here is no robot, or a broken one.
            // What was collected goes with the exchange, and the link closes.
            closeOnError(
                QStringLiteral("reply past %1 bytes or %2 lines").arg(replyMaxBytes).arg(replyMaxLines));
            throw EReplyTooLong(replyMaxBytes, replyMaxLines);
        }
        if (lastLineEnd < 0) {
            pending.append(text);
        } else {
            reply += pending;
            reply.append(text.first(lastLineEnd + 1));
            pending = text.sliced(lastLineEnd + 1).toByteArray();
        }
        if (end >= 0) {
            m_ctrlZSeen = true;
            const std::lock_guard lock(m_stateMutex);
            m_lastReply.start();
            return reply; // text after the last line end is not a line
        }
        if (late)
            cut(now, inTime);
    }
}
