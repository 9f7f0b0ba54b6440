#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Files that are not regular files, for the tests that a program never blocks on them.

// Makes a FIFO at path; false when it cannot.
bool makeFifo(const QString& path);
// Makes a Unix domain socket file at path (bound, not listening); false when it cannot.
bool makeSocketFile(const QString& path);

// Frees a thread that is stuck opening a FIFO, so that a test of "never blocks" fails instead
// of hanging: after each grace period it opens the FIFO at both ends once (which lets a blocked
// open return) and closes it again (so a blocked read sees the end). fired() tells whether it
// had to. SIGPIPE is ignored while it lives, so a write into the freed FIFO fails instead of
// ending the test.
class FifoRescue
{
public:
    explicit FifoRescue(const QString& fifoPath, int graceMs = 5000);
    ~FifoRescue();
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;

    bool fired() const { return m_fired; }

private:
    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    void (*m_oldPipeHandler)(int) = nullptr;
    std::thread m_thread;
};
