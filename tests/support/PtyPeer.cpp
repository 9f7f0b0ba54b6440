/*
 * A scripted peer answers CR-ended command lines from its own thread, over a pseudo-terminal or a
 * loopback TCP connection. The subclass constructor prepares the descriptors and starts the
 * thread, which loops in play(): ask connection() for a descriptor, read, count the CRs, write the
 * answers now due. The test's thread sees the bytes through received(), with the mutex guarding
 * that buffer alone. Each wait in the loop lasts about 10 ms at most, so the stop flag is soon
 * noticed and the destructor can join before it closes the descriptors.
 */
#include "PtyPeer.h"

#include <QDeadlineTimer>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

ScriptedPeer::ScriptedPeer(QByteArrayList answers, AfterLastAnswer after)
    : m_answers(std::move(answers)), m_after(after)
{
}

ScriptedPeer::~ScriptedPeer()
{
    // A second call after the subclass's own is harmless, since a joined thread is no longer
    // joinable. The subclass still has to stop first: by now its connection() and lost() are gone.
    stopPlaying();
}

void ScriptedPeer::startPlaying()
{
    m_robot = std::thread([this] { play(); });
}

void ScriptedPeer::stopPlaying()
{
    m_stop = true;
    if (m_robot.joinable())
        m_robot.join();
}

QByteArray ScriptedPeer::received(int count)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        {
            // The lock ends with this block, before the sleep, so that play() can append
            // meanwhile. On timeout the caller gets whatever has come, perhaps fewer than count
            // lines.
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_received.count('\r') >= count || deadline.hasExpired())
                return m_received;
        }
        QTest::qSleep(5);
    }
}

void ScriptedPeer::play()
{
    // Both counters outlive a connection, so a link that reconnects goes on in the list of answers
    // instead of starting it again.
    qsizetype commands = 0;
    qsizetype answered = 0;
    char chunk[256];
    while (!m_stop) {
        const int fd = connection();
        if (fd < 0)
            continue; // connection() waits a little for one
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 10) > 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_received.append(chunk, n);
                // Counted over the whole buffer, so a command split between reads counts once its
                // CR is in: "A\rB" makes 1, and "C\r" after it makes 2.
                commands = m_received.count('\r');
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                lost();
                continue;
            }
        }
        for (; answered < commands && !m_stop; ++answered) {
            // True for the final listed answer and for every repeat after it; with three answers,
            // from answered = 2 on.
            const bool last = answered + 1 >= m_answers.size();
            QByteArray answer;
            if (answered < m_answers.size())
                answer = m_answers.at(answered);
            else if (m_after != Silent && !m_answers.isEmpty())
                answer = m_answers.last();
            else
                break;
            if (!writeAll(fd, answer)) {
                lost();
                break;
            }
            if (last && m_after == Flood) {
                // In blocks of some size: one system call per short line would make the peer,
                // not the link, the slow end.
                QByteArray block = m_answers.last();
                // Doubling takes a 10-byte answer to 81920 bytes in 13 steps. An empty block would
                // never grow, hence the first test.
                while (!block.isEmpty() && block.size() < 64 * 1024)
                    block += block;
                while (!m_stop && writeAll(fd, block)) {
                }
                lost();
                break;
            }
        }
    }
}

bool ScriptedPeer::writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size() && !m_stop) {
        // MSG_NOSIGNAL: a link that hangs up must not kill the test with SIGPIPE.
        ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        // The pseudo-terminal's master is no socket, so send() refuses it and plain write() takes
        // over.
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd wait{fd, POLLOUT, 0};
        poll(&wait, 1, 10);
    }
    // Also reached when the stop flag cut the writing short, so true does not prove that all bytes
    // went out.
    return true;
}

PtyPeer::PtyPeer(QByteArrayList answers, AfterLastAnswer after) : ScriptedPeer(std::move(answers), after)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // On failure the thread never starts and slavePath() stays empty.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    // Raw from the start, so that nothing the robot writes is cooked. Holding the slave end open
    // keeps the master usable while the link has closed its own.
    m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    startPlaying();
}

PtyPeer::~PtyPeer()
{
    stopPlaying();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

TcpPeer::TcpPeer(QByteArrayList answers, AfterLastAnswer after) : ScriptedPeer(std::move(answers), after)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, which lets the kernel pick a free one; getsockname() then
    // reads back which.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    startPlaying();
}

TcpPeer::~TcpPeer()
{
    stopPlaying();
    if (m_connection >= 0)
        ::close(m_connection);
    if (m_listener >= 0)
        ::close(m_listener);
}

int TcpPeer::connection()
{
    // Accepts only while no connection is held; further clients wait in the listen queue until
    // lost() clears this one.
    if (m_connection < 0) {
        pollfd wait{m_listener, POLLIN, 0};
        if (poll(&wait, 1, 10) > 0)
            m_connection = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    }
    return m_connection;
}

void TcpPeer::lost()
{
    if (m_connection >= 0)
        ::close(m_connection);
    m_connection = -1;
}
