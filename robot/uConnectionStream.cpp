#include "robot/uConnectionStream.h"

#include "platform/core/BlockLink.h"
#include "platform/core/BlockSerial.h"
#include "platform/core/Errors.h"
#include "platform/core/TcpBlockSocket.h"
#include "platform/core/TextHelpers.h"
#include "platform/core/WsBlockSocket.h"
#include "robot/uNeatoRobot.h"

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

TRobotConnect::~TRobotConnect()
{
    FreeTransports();
}

void TRobotConnect::Init()
{
    FreeTransports();
    Tcp = new TcpBlockSocket;
    Tcp->setSendTimeout(tcpTimeoutMs);
    Tcp->setRecvTimeout(tcpTimeoutMs);
    Serial = new BlockSerial;
    Ws = new WsBlockSocket;
    Ws->setSendTimeout(tcpTimeoutMs);
}

void TRobotConnect::FreeTransports()
{
    delete Serial;
    Serial = nullptr;
    delete Tcp;
    Tcp = nullptr;
    delete Ws;
    Ws = nullptr;
    // Destroying the transports closes them: nothing is connected any more.
    Connected = false;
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

void TRobotConnect::ConnectTcp(const QString& host, quint16 port)
{
    Tcp->connectToHost(host, QString::number(port));
    TcpMode = true;
    WsMode = false;
    Endpoint = QStringLiteral("TCP:%1:%2").arg(host).arg(port);
    LinkLostAt = QTime();
}

void TRobotConnect::ConnectWebSocket(const QString& url)
{
    Ws->connectToUrl(QUrl(url));
    WsMode = true;
    TcpMode = false;
    Endpoint = url;
    LinkLostAt = QTime();
}

void TRobotConnect::ConnectSerial(const QString& portName)
{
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
    LinkLostAt = QTime();
}

void TRobotConnect::Disconnect()
{
    if (Serial)
        Serial->close();
    if (Tcp)
        Tcp->close();
    if (Ws)
        Ws->close();
    Connected = false;
}

void TRobotConnect::closeOnError()
{
    const bool wasOpen = Connected;
    Disconnect();
    if (wasOpen)
        LinkLostAt = QTime::currentTime();
}

void TRobotConnect::linkGone(const ETransportError& error)
{
    closeOnError();
    throw ELinkLostError(error.code(), error.description());
}

void TRobotConnect::trackTestMode(const QString& command)
{
    if (!RobotRef)
        return;
    const QString upper = Text::asciiUpper(command);
    if (upper == QLatin1String("TESTMODE ON"))
        RobotRef->TestMode = true;
    else if (upper == QLatin1String("TESTMODE OFF"))
        RobotRef->TestMode = false;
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
    if (Busy || !Connected)
        return {};
    Busy = true;
    const auto notBusy = qScopeGuard([this] { Busy = false; });

    // The command as sent: characters up to blank (0x20) removed from both ends.
    const QString trimmed = Text::trimControl(command);
    // Follows what was asked, before it goes out, whatever the robot answers.
    trackTestMode(trimmed);
    // The robot speaks ASCII; Latin-1 keeps one character per byte both ways.
    const QByteArray commandLine = trimmed.toLatin1() + carriageReturn;
    QString reply;
    try {
        reply = finishReply(QString::fromLatin1(WsMode    ? exchange(*Ws, commandLine, tcpTiming)
                                                : TcpMode ? exchange(*Tcp, commandLine, tcpTiming)
                                                          : exchange(*Serial, commandLine, serialTiming())));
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
            serialByteWaitMs};
}

QString TRobotConnect::SerialExchange(const QByteArray& commandLine)
{
    return QString::fromLatin1(exchange(*Serial, commandLine, serialTiming()));
}

QByteArray TRobotConnect::exchange(BlockLink& link, const QByteArray& commandLine, const Timing& timing)
{
    // Whatever is still waiting (a robot that ends its replies with more than one Ctrl-Z, a late
    // end of an abandoned reply) belongs to no command: it would become this command's reply.
    link.discardInput();
    try {
        // The WebSocket sends it as one text message, as the bridge hands it to the robot's UART.
        link.send(commandLine);
    } catch (const ETransportError& error) {
        // A link we cannot write to is gone: closed, so that later calls do not fail again.
        linkGone(error);
    }
    return collectReply(link, timing);
}

QByteArray TRobotConnect::collectReply(BlockLink& link, const Timing& timing)
{
    QByteArray reply;
    QByteArray pending; // the line still waiting for its LF
    qsizetype lines = 0;
    QElapsedTimer sinceSend;
    sinceSend.start();
    qint64 lastBytesAt = -1; // when the last chunk came; -1: none yet
    const int deadlineMs = timing.deadlineMs;
    const int capMs = timing.capMs;
    const int laterWaitMs = timing.laterWaitMs;
    // Past the deadline only a reply that is still streaming may go on, and only up to the cap.
    const auto expired = [&](qint64 now) {
        if (now <= deadlineMs)
            return false;
        const bool streaming = lastBytesAt >= 0 && now - lastBytesAt <= laterWaitMs;
        return !(streaming && now <= capMs);
    };
    int waitMs = timing.firstWaitMs;
    for (;;) {
        if (expired(sinceSend.elapsed())) {
            // Too slow or cut short: the robot is not answering as it should.
            closeOnError();
            return reply;
        }
        QByteArray received;
        try {
            // Never past a Ctrl-Z; nothing after waitMs; a link that is gone raises.
            received = link.readUpTo(waitMs, ctrlZ);
        } catch (const ETransportError& error) {
            linkGone(error);
        }
        waitMs = laterWaitMs;
        if (received.isEmpty())
            continue; // a pause inside the reply; tried again until the deadline
        // The deadline holds byte for byte: a chunk taken after it counts with its first byte only,
        // as if the clock had been read again before each of the others.
        const qint64 now = sinceSend.elapsed();
        const bool late = expired(now);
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
            closeOnError();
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
            SinceLastReply.start();
            return reply; // text after the last line end is not a line
        }
        if (late) {
            closeOnError();
            return reply;
        }
    }
}
