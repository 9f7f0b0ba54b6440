#include "SimPtyLink.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

SimPtyLink::SimPtyLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent)
    : SimLink(robot, faults, log, parent)
{
    m_drainTimer.setInterval(10);
    connect(&m_drainTimer, &QTimer::timeout, this, &SimPtyLink::finishHangUp);
}

SimPtyLink::~SimPtyLink()
{
    closeAll();
}

namespace {

// A hang-up can come from inside a notifier's own signal: let the event loop delete it.
void dropNotifier(std::unique_ptr<QSocketNotifier>& notifier)
{
    if (notifier) {
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
    }
}

} // namespace

bool SimPtyLink::start(const QString& link, QString* errorText)
{
    const auto fail = [&](const QString& what) {
        *errorText = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    };

    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail(QStringLiteral("posix_openpt"));
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail(QStringLiteral("grantpt/unlockpt"));
    const char* slaveName = ptsname(m_master);
    if (!slaveName)
        return fail(QStringLiteral("ptsname"));
    m_slavePath = QString::fromLocal8Bit(slaveName);
    const QByteArray slave = QFile::encodeName(m_slavePath);

    m_slave = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return fail(QStringLiteral("open %1").arg(m_slavePath));
    // Raw: no echo, no line editing, no CR/LF translation; bytes pass as the robot's UART sends them.
    termios tio{};
    if (tcgetattr(m_slave, &tio) != 0)
        return fail(QStringLiteral("tcgetattr"));
    cfmakeraw(&tio);
    cfsetispeed(&tio, B57600);
    cfsetospeed(&tio, B57600);
    if (tcsetattr(m_slave, TCSANOW, &tio) != 0)
        return fail(QStringLiteral("tcsetattr"));
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    fcntl(m_master, F_SETFD, FD_CLOEXEC);

    // Replace an old link of ours (or anyone's), but never a real file.
    const QByteArray linkPath = QFile::encodeName(link);
    struct stat st
    {
    };
    if (lstat(linkPath.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            errno = EEXIST;
            return fail(QStringLiteral("%1 exists and is not a symlink").arg(link));
        }
        if (::unlink(linkPath.constData()) != 0)
            return fail(QStringLiteral("remove old link %1").arg(link));
    }
    if (::symlink(slave.constData(), linkPath.constData()) != 0)
        return fail(QStringLiteral("symlink %1").arg(link));
    m_link = link;

    // Without these events the simulator still works; it only cannot drop a reply nobody reads.
    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && inotify_add_watch(m_watch, slave.constData(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }
    if (m_watch >= 0) {
        m_watchNotifier = std::make_unique<QSocketNotifier>(m_watch, QSocketNotifier::Read);
        connect(m_watchNotifier.get(), &QSocketNotifier::activated, this, &SimPtyLink::readOpenCloseEvents);
    }
    m_readNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &SimPtyLink::readMaster);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &SimPtyLink::writePending);
    return true;
}

void SimPtyLink::readMaster()
{
    // A client opens the device before it writes: take note of the open first.
    readOpenCloseEvents();
    if (m_master < 0)
        return;
    char buf[4096];
    const ssize_t n = ::read(m_master, buf, sizeof buf);
    if (n > 0) {
        received(QByteArray(buf, n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // Cannot happen while our own slave descriptor is open; do not spin on it if it does.
        std::fprintf(stderr, "quorvel-robot-sim: pty read: %s\n", std::strerror(errno));
        m_readNotifier->setEnabled(false);
    }
}

void SimPtyLink::send(const QByteArray& bytes)
{
    m_pending += bytes;
    writePending();
}

void SimPtyLink::writePending()
{
    while (!m_pending.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The client reads slower than we write: wait until the terminal takes more.
            m_writeNotifier->setEnabled(true);
            return;
        }
        m_pending.clear();
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void SimPtyLink::readOpenCloseEvents()
{
    if (m_watch < 0)
        return;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_watch, buf, sizeof buf);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            at += ssize_t(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_Q_OVERFLOW) {
                m_clientOpens = 0;
            } else if (ev->mask & IN_OPEN) {
                // A new client must not read what was meant for one that left mid-reply.
                if (m_clientOpens++ == 0 && m_slave >= 0)
                    tcflush(m_slave, TCIFLUSH);
            } else if (ev->mask & IN_CLOSE) {
                if (m_clientOpens > 0 && --m_clientOpens == 0) {
                    // Like a real USB port closed by the host: the rest of the reply is lost.
                    clientGone();
                    m_pending.clear();
                    if (m_writeNotifier)
                        m_writeNotifier->setEnabled(false);
                    if (m_slave >= 0)
                        tcflush(m_slave, TCIFLUSH);
                }
            }
        }
    }
}

void SimPtyLink::closeTransport()
{
    // Closing the master drops whatever the client has not read yet: let it read the last reply
    // first (for a second at most, and not at all when nobody has the device open).
    if (m_readNotifier)
        m_readNotifier->setEnabled(false);
    m_drainClock.start();
    m_drainTimer.start();
    finishHangUp();
}

void SimPtyLink::finishHangUp()
{
    readOpenCloseEvents();
    // Not FIONREAD: bytes just written to the master may still wait in the kernel on their way
    // to the terminal's input, where FIONREAD does not count them. poll() on the slave lets
    // them arrive first, so that a reply nobody has read yet is never taken for read.
    bool unread = false;
    if (m_slave >= 0) {
        pollfd input{m_slave, POLLIN, 0};
        unread = ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN);
    }
    const bool nobodyListens = m_watch >= 0 && m_clientOpens == 0;
    if ((m_pending.isEmpty() && !unread) || nobodyListens || m_drainClock.elapsed() > 1000) {
        m_drainTimer.stop();
        closeAll();
        transportClosed();
    }
}

void SimPtyLink::closeAll()
{
    dropNotifier(m_readNotifier);
    dropNotifier(m_writeNotifier);
    dropNotifier(m_watchNotifier);
    m_pending.clear();
    for (int* fd : {&m_watch, &m_slave, &m_master}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!m_link.isEmpty()) {
        // Remove the link only while it still points at our device.
        const QByteArray linkPath = QFile::encodeName(m_link);
        char target[4096];
        const ssize_t n = ::readlink(linkPath.constData(), target, sizeof target - 1);
        if (n > 0 && QFile::decodeName(QByteArray(target, n)) == m_slavePath)
            ::unlink(linkPath.constData());
        m_link.clear();
    }
}
