/*
 * Creates FIFOs and socket files for tests, and frees code that blocks on opening a FIFO.
 * FifoRescue runs a thread that briefly opens the FIFO after each grace period, until its
 * destructor wakes and joins it.
 */
#include "SpecialFiles.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeSocketFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    // The test uses >= to keep room for the terminating zero, which the zeroed structure supplies.
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd); // the file stays
    return ok;
}

FifoRescue::FifoRescue(const QString& fifoPath, int graceMs) : m_path(fifoPath)
{
    // If the rescue's close takes away the last reader, a writer gets an error instead of dying.
    // The setting holds for the whole process until the destructor restores it.
    m_oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    m_thread = std::thread([this, graceMs] {
        const QByteArray native = QFile::encodeName(m_path);
        std::unique_lock lock(m_mutex);
        // Again and again: the code under test may open the FIFO more than once.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(graceMs), [this] { return m_done; })) {
            m_fired = true;
            // Opening for both reading and writing does not block on Linux and supplies whichever
            // end the stuck open() waits for.
            const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    });
}

FifoRescue::~FifoRescue()
{
    {
        // Set under the mutex, so the thread cannot miss the wake-up between its check and its
        // wait.
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
    std::signal(SIGPIPE, m_oldPipeHandler);
}
