#pragma once

#include "robot/uLinkScheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

// The thread the robot's link runs on, and the one scheduler in front of it. Whatever touches
// the transports runs here, one request at a time, in the order TLinkScheduler chooses:
// - a blocking call (the user's handlers: a command, connecting, closing): the calling thread
//   waits on a condition until its request has run, never on an event loop;
// - a read, a safety request: its job runs here, and what the job returns runs afterwards on the
//   thread that made the worker (the GUI thread), from its event loop.
// Owned by the link (TRobotConnect). Everything the threads share goes through m_mutex (a
// standard mutex and condition, which the thread sanitizer follows); the worker wakes the GUI
// thread for completions through an eventfd that thread watches, so no object made here crosses
// to the GUI thread through Qt's event queue.
class TLinkWorker : public QThread
{
public:
    // What a read's job hands back to the GUI thread: shown there once the read is done.
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    TLinkWorker();
    ~TLinkWorker() override;

    // Runs body here as a user request and returns once it has run; what it raised is raised
    // again on the calling thread. On the worker itself body runs at once.
    void call(const std::function<void()>& body);
    // Asks for one read: job runs here when its turn comes, its completion on the GUI thread.
    // A read of the same kind still queued takes this job instead.
    void read(int read, int periodMs, Job job);
    // The read is no longer wanted: its queued request goes.
    void withdraw(int read);
    // Every queued read goes.
    void dropReads();
    // A one-off safety request, and one that falls due every periodMs until stopped.
    TLinkScheduler::Id safety(Job job);
    TLinkScheduler::Id startStanding(int periodMs, Job job);
    void stopStanding(TLinkScheduler::Id id);

    int addRead(const QString& name, int periodMs);
    // A new link: the scheduler's history goes.
    void resetHistory();
    // No read queued or running (completions may still wait for the event loop), within
    // timeoutMs.
    bool waitForReads(int timeoutMs);
    TLinkScheduler::ReadStats stats(int read);
    // The scheduler's own time per request it picked, in microseconds (its picking and
    // bookkeeping, not the request's run).
    double costPerRequestUs();

    // On the worker, inside a job: runs the user and safety requests that wait, so that they wait
    // at most for the exchange in flight, not for the rest of a read of several commands.
    void serveUrgent();
    // On the worker, inside a job: body's exchanges go out with nothing served before or between
    // them, so that a command the job decided on under its own lock reaches the robot before any
    // request made after that decision (a stop the user sent after ending a drive follows its
    // renewal, never precedes it).
    void withoutUrgent(const std::function<void()>& body);
    // On the worker: the link's own time of the exchange just done, counted to the request that
    // runs.
    void addLinkTime(qint64 ns)
    {
        m_linkNs += ns;
        ++m_exchanges;
    }
    bool onWorker() const { return QThread::currentThread() == this; }

    // Runs each completion on the GUI thread (the link brings its state up to date first, and
    // guards it).
    std::function<void(const Completion&)> runCompletion;
    // GUI thread: runs the completions of the reads that have ended (the event loop does this by
    // itself; tests and benchmarks that wait without one call it).
    void deliverCompletions();

protected:
    void run() override;

private:
    struct Pending
    {
        Job job;
        std::function<void()> body; // a blocking call's
        bool standing = false;
    };
    qint64 now() const { return m_clock.elapsed(); }
    // With lock held: runs one request picked (unlocked while it runs).
    void runPicked(std::unique_lock<std::mutex>& lock, const TLinkScheduler::Pick& picked);

    std::mutex m_mutex;
    std::condition_variable m_work; // something to do, or stop
    std::condition_variable m_done; // a blocking call or a read has ended
    TLinkScheduler m_scheduler;
    QHash<TLinkScheduler::Id, Pending> m_pending;
    QHash<TLinkScheduler::Id, std::exception_ptr> m_results; // of the blocking calls that ran
    QElapsedTimer m_clock;
    bool m_stop = false;
    // Worker only: the running request's link time so far and its exchanges.
    qint64 m_linkNs = 0;
    int m_exchanges = 0;
    int m_urgentHeld = 0; // withoutUrgent's depth
    qint64 m_costNs = 0;
    qint64 m_picks = 0;
    QList<Completion> m_completions;                 // ended reads', for the GUI thread
    int m_wakeFd = -1;                               // eventfd: completions wait
    std::unique_ptr<QSocketNotifier> m_wakeNotifier; // GUI thread's
};
