#include "SimLink.h"

#include <csignal>

#include "SimRobot.h"

#include <algorithm>
#include <cstdio>

bool SimCommandLog::open(const QString& path)
{
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void SimCommandLog::write(const QByteArray& line)
{
    if (onLine)
        onLine(line);
    if (!m_file.isOpen())
        return;
    m_file.write(line + '\n');
    m_file.flush();
}

SimLink::SimLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent)
    : QObject(parent), m_robot(robot), m_faults(faults), m_log(log)
{
    m_delayTimer.setSingleShot(true);
    // A recorded reply time is kept to the millisecond, not within a coarse timer's 5 %.
    m_delayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_delayTimer, &QTimer::timeout, this, &SimLink::startSending);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    m_paceTimer.setInterval(5);
    connect(&m_paceTimer, &QTimer::timeout, this, &SimLink::paceTick);
}

void SimLink::received(const QByteArray& bytes)
{
    if (!m_open)
        return;
    for (const char c : bytes) {
        // The flag outlives the call, so a CR LF pair split over two reads still counts as one
        // line end.
        if (c == '\n' && m_lastWasCr) {
            // The LF of a CR LF pair: the line was already taken at the CR.
            m_lastWasCr = false;
            continue;
        }
        m_lastWasCr = c == '\r';
        if (c == '\r' || c == '\n') {
            if (m_log)
                m_log->write(m_line);
            m_queue << m_line;
            m_line.clear();
        } else {
            m_line += c;
        }
    }
    pump();
}

void SimLink::pump()
{
    // replyDone() calls back in here; the loop below picks up whatever is queued.
    if (m_pumping)
        return;
    m_pumping = true;
    while (m_open && !m_busy && !m_queue.isEmpty()) {
        const QByteArray line = m_queue.takeFirst();
        ++m_commands;
        if (!m_faults.dieAt.isEmpty() && line == m_faults.dieAt)
            ::raise(SIGKILL);
        if (!m_faults.stopAt.isEmpty() && line == m_faults.stopAt)
            ::raise(SIGSTOP); // answered once continued
        if (m_faults.silent) {
            if (m_faults.hangupAfter > 0 && m_commands >= m_faults.hangupAfter)
                hangUp();
            continue;
        }
        // The robot acts on a command when it arrives; only its answer is held back or paced.
        m_reply = withFaults(m_robot.reply(line));
        m_sent = 0;
        m_busy = true;
        if (const int delayMs = std::max(m_faults.replyDelayMs, m_robot.replyWaitMs()); delayMs > 0)
            m_delayTimer.start(delayMs);
        else
            startSending();
    }
    m_pumping = false;
}

void SimLink::startSending()
{
    // An unpaced reply finishes inside pump(), whose loop then goes on; a paced one leaves m_busy
    // set and ends that loop until the timer is done.
    if (m_faults.baud > 0) {
        m_paceClock.start();
        m_paceTimer.start();
        paceTick();
        return;
    }
    send(m_reply);
    replyDone();
}

void SimLink::paceTick()
{
    // Counted from the start of the reply, so a late tick catches up. At 57600 baud, 5 ms allow
    // 5000 * 5760 / 1000000 = 28 bytes.
    const qint64 due =
        std::min<qint64>(m_reply.size(), m_paceClock.nsecsElapsed() / 1000 * (m_faults.baud / 10) / 1000000);
    if (due > m_sent) {
        send(m_reply.mid(m_sent, due - m_sent));
        m_sent = due;
    }
    if (m_sent >= m_reply.size()) {
        m_paceTimer.stop();
        replyDone();
    }
}

void SimLink::replyDone()
{
    m_busy = false;
    m_reply.clear();
    // Checked after sending: with hangupAfter 3, the third command still gets its reply.
    if (m_faults.hangupAfter > 0 && m_commands >= m_faults.hangupAfter) {
        hangUp();
        return;
    }
    pump();
}

QByteArray SimLink::withFaults(QByteArray reply)
{
    if (m_faults.garbage) {
        QRandomGenerator& rng = m_robot.random();
        // Random bytes that neither end a line nor the reply.
        const auto noise = [&rng](int n) {
            QByteArray b;
            while (b.size() < n) {
                const char c = char(rng.bounded(1, 256));
                if (c != '\n' && c != '\r' && c != '\x1a')
                    b += c;
            }
            return b;
        };
        const qsizetype afterEcho = reply.indexOf("\r\n") + 2;
        reply.insert(afterEcho, QByteArray(2, '\0') + noise(int(rng.bounded(4, 16))) + "\r\n");
        // NULs inside one of the reply's own lines.
        const qsizetype lastLine = reply.lastIndexOf("\r\n", reply.size() - 3);
        if (lastLine > afterEcho)
            reply.insert(lastLine, QByteArray(3, '\0'));
        // A line that never gets its LF, right before the end mark.
        reply.insert(reply.size() - 1, noise(int(rng.bounded(3, 12))) + '\r');
    }
    if (m_faults.ctrlZTail)
        reply += "\r\n\x1a";
    // Comes last, so the limit also counts the bytes added above; 0 leaves an empty reply.
    if (m_faults.cutAfter >= 0 && reply.size() > m_faults.cutAfter)
        reply.truncate(m_faults.cutAfter);
    return reply;
}

// m_commands is kept, so the hang-up count runs on across clients.
void SimLink::clientGone()
{
    m_delayTimer.stop();
    m_paceTimer.stop();
    m_busy = false;
    m_reply.clear();
    m_queue.clear();
    m_line.clear();
    m_lastWasCr = false;
}

// Bypasses the queue and does not count towards hangupAfter.
void SimLink::commandFromBridge(const QByteArray& line)
{
    if (m_log)
        m_log->write(line);
    m_robot.reply(line);
}

void SimLink::hangUp()
{
    if (!m_open)
        return;
    clientGone();
    // Cleared before closing, so later bytes and a second hangUp() are ignored while the transport
    // drains.
    m_open = false;
    closeTransport();
}

void SimLink::transportClosed()
{
    std::fprintf(stderr, "quorvel-robot-sim: %s hung up after %d commands\n", name(), m_commands);
    emit closed();
}
