#include "PtyPeer.h"

#include <QDeadlineTimer>
#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer(QByteArrayList answers, AfterLastAnswer after)
    : m_answers(std::move(answers)), m_after(after)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    // Raw from the start, so that nothing the robot writes is cooked.
    m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    m_robot = std::thread([this] { play(); });
}

PtyPeer::~PtyPeer()
{
    m_stop = true;
    if (m_robot.joinable())
        m_robot.join();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

QByteArray PtyPeer::received(int count)
{
    const QDeadlineTimer deadline(2000);
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_received.count('\r') >= count || deadline.hasExpired())
                return m_received;
        }
        QTest::qSleep(5);
    }
}

void PtyPeer::play()
{
    qsizetype commands = 0;
    qsizetype answered = 0;
    char chunk[256];
    while (!m_stop) {
        pollfd wait{m_master, POLLIN, 0};
        if (poll(&wait, 1, 10) > 0) {
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n > 0) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_received.append(chunk, n);
                commands = m_received.count('\r');
            }
        }
        for (; answered < commands && !m_stop; ++answered) {
            if (answered < m_answers.size())
                writeAll(m_answers.at(answered));
            else if (m_after == RepeatLast && !m_answers.isEmpty())
                writeAll(m_answers.last());
            else
                break;
        }
    }
}

void PtyPeer::writeAll(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size() && !m_stop) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd wait{m_master, POLLOUT, 0};
        poll(&wait, 1, 10);
    }
}
