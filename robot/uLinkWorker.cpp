/*
 * Runs requests for the robot's link one at a time on a thread of its own. Each request is
 * registered in the scheduler and in m_pending under m_mutex, so a picked id finds its work there.
 * The loop picks an id, runs its body or job with the mutex released, then files the outcome: a
 * result that wakes the caller blocked in call, or a completion queued for the GUI thread, which
 * an eventfd wakes.
 */
#include "robot/uLinkWorker.h"

#include <QScopeGuard>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

namespace {
// The scheduler's own time, added to the worker's count.
class CostClock
{
public:
    explicit CostClock(qint64& total) : m_total(total) { m_clock.start(); }
    ~CostClock() { m_total += m_clock.nsecsElapsed(); }
    CostClock(const CostClock&) = delete;
    CostClock& operator=(const CostClock&) = delete;

private:
    // A reference to a shared count: the object must end while m_mutex is still held.
    qint64& m_total;
    QElapsedTimer m_clock;
};
} // namespace

TLinkWorker::TLinkWorker()
{
    setObjectName(QStringLiteral("RobotLink"));
    m_clock.start();
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd >= 0) {
        m_wakeNotifier = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
        QObject::connect(m_wakeNotifier.get(), &QSocketNotifier::activated, m_wakeNotifier.get(),
                         [this] { deliverCompletions(); });
    }
    // Started last, because the new thread uses the wake descriptor set up above.
    start();
}

TLinkWorker::~TLinkWorker()
{
    {
        // Set under the lock, so the worker cannot miss it between testing m_stop and going to
        // sleep.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    wait();
    // The notifier goes before the descriptor it watches is closed.
    m_wakeNotifier.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void TLinkWorker::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        TLinkScheduler::Pick picked;
        {
            const CostClock cost(m_costNs);
            picked = m_scheduler.pick(now());
        }
        if (!picked.id) {
            // With wakeAt 1200 at time 1150 it sleeps 50 ms at most; a new request ends the sleep
            // early, and the next round picks afresh.
            if (picked.wakeAt >= 0)
                m_work.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(0, picked.wakeAt - now())));
            else
                m_work.wait(lock);
            continue;
        }
        runPicked(lock, picked);
    }
}

void TLinkWorker::runPicked(std::unique_lock<std::mutex>& lock, const TLinkScheduler::Pick& picked)
{
    ++m_picks;
    const TLinkScheduler::Id id = *picked.id;
    // A copy, so withdrawing or stopping the request during its run does not destroy the job being
    // run.
    Pending pending = m_pending.value(id);
    if (!pending.standing)
        m_pending.remove(id);
    // serveUrgent can run a request inside another's job. The outer counts are set aside, so an
    // inner exchange of 15 ms is not charged to the outer request.
    const qint64 outerLinkNs = m_linkNs;
    const int outerExchanges = m_exchanges;
    m_linkNs = 0;
    m_exchanges = 0;
    const qint64 startedAt = now();
    // Released so that others can queue meanwhile, and because serveUrgent locks this mutex again
    // from the same thread.
    lock.unlock();

    std::exception_ptr failure;
    Completion completion;
    try {
        if (pending.body)
            pending.body();
        else if (pending.job)
            completion = pending.job();
    } catch (...) {
        failure = std::current_exception();
    }
    // A job has no caller waiting, so its error travels as a completion that raises it again where
    // completions run.
    if (failure && !pending.body)
        completion = [failure] { std::rethrow_exception(failure); };

    lock.lock();
    {
        const CostClock cost(m_costNs);
        // 12,500,000 ns is reported as 12.5 ms; without an exchange no time is given, and the
        // scheduler's average stays as it was.
        m_scheduler.finished(picked, startedAt,
                             m_exchanges > 0 ? std::optional<double>(double(m_linkNs) / 1e6) : std::nullopt);
    }
    m_linkNs = outerLinkNs;
    m_exchanges = outerExchanges;
    if (pending.body) {
        // Inserted even when failure is null: call waits for the entry itself, not for an error.
        m_results.insert(id, failure);
    } else if (completion) {
        m_completions.append(std::move(completion));
        if (m_wakeFd >= 0) {
            const quint64 one = 1;
            // Only a counter that is full would refuse, and then the GUI thread is woken anyway.
            [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        }
    }
    // Wakes callers in call and waitForReads alike; each tests its own condition.
    m_done.notify_all();
}

void TLinkWorker::deliverCompletions()
{
    // The counter is cleared before the queue is emptied. A completion added later writes again,
    // so its wake-up is not lost.
    if (m_wakeFd >= 0) {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
    }
    for (;;) {
        Completion completion;
        {
            // Held only to take one completion, which then runs unlocked and may queue new
            // requests.
            const std::lock_guard lock(m_mutex);
            if (m_completions.isEmpty())
                return;
            completion = m_completions.takeFirst();
        }
        if (runCompletion)
            runCompletion(completion);
        else
            completion();
    }
}

void TLinkWorker::call(const std::function<void()>& body)
{
    // Queuing from the worker would make it wait for itself forever.
    if (onWorker()) {
        body();
        return;
    }
    std::unique_lock lock(m_mutex);
    TLinkScheduler::Id id;
    {
        const CostClock cost(m_costNs);
        id = m_scheduler.submit(TLinkScheduler::Class::User, now());
    }
    Pending pending;
    pending.body = body;
    m_pending.insert(id, pending);
    m_work.notify_all();
    m_done.wait(lock, [&] { return m_results.contains(id); });
    const std::exception_ptr failure = m_results.take(id);
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

void TLinkWorker::read(int read, int periodMs, Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        TLinkScheduler::Id id;
        {
            const CostClock cost(m_costNs);
            id = m_scheduler.submitRead(read, periodMs, now());
        }
        Pending pending;
        pending.job = std::move(job);
        // While a request of this read is still queued the scheduler returns the same id, so this
        // replaces the older job.
        m_pending.insert(id, pending);
    }
    m_work.notify_all();
}

void TLinkWorker::withdraw(int read)
{
    const std::lock_guard lock(m_mutex);
    if (const std::optional<TLinkScheduler::Id> id = m_scheduler.withdraw(read))
        m_pending.remove(*id);
}

void TLinkWorker::dropReads()
{
    const std::lock_guard lock(m_mutex);
    for (TLinkScheduler::Id id : m_scheduler.dropReads())
        m_pending.remove(id);
}

TLinkScheduler::Id TLinkWorker::safety(Job job)
{
    TLinkScheduler::Id id;
    {
        const std::lock_guard lock(m_mutex);
        id = m_scheduler.submit(TLinkScheduler::Class::Safety, now());
        Pending pending;
        pending.job = std::move(job);
        m_pending.insert(id, pending);
    }
    m_work.notify_all();
    return id;
}

TLinkScheduler::Id TLinkWorker::startStanding(int periodMs, Job job)
{
    TLinkScheduler::Id id;
    {
        const std::lock_guard lock(m_mutex);
        id = m_scheduler.addStanding(periodMs, now());
        Pending pending;
        pending.job = std::move(job);
        // Keeps the entry in m_pending after each run, for the next time it falls due.
        pending.standing = true;
        m_pending.insert(id, pending);
    }
    m_work.notify_all();
    return id;
}

void TLinkWorker::stopStanding(TLinkScheduler::Id id)
{
    const std::lock_guard lock(m_mutex);
    m_scheduler.removeStanding(id);
    m_pending.remove(id);
}

int TLinkWorker::addRead(const QString& name, int periodMs)
{
    const std::lock_guard lock(m_mutex);
    return m_scheduler.addRead(name, periodMs);
}

void TLinkWorker::resetHistory()
{
    const std::lock_guard lock(m_mutex);
    m_scheduler.reset();
}

bool TLinkWorker::waitForReads(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_scheduler.readsIdle(); });
}

TLinkScheduler::ReadStats TLinkWorker::stats(int read)
{
    const std::lock_guard lock(m_mutex);
    return m_scheduler.stats(read, now());
}

double TLinkWorker::costPerRequestUs()
{
    const std::lock_guard lock(m_mutex);
    // The count also holds the time of submissions and of picks that found nothing: 3,000,000 ns
    // over 200 requests gives 15.
    return m_picks > 0 ? double(m_costNs) / 1000.0 / double(m_picks) : 0.0;
}

void TLinkWorker::withoutUrgent(const std::function<void()>& body)
{
    // A counter rather than a flag, so nested calls hold until the outermost ends; the guard
    // lowers it even when body throws.
    ++m_urgentHeld;
    const auto release = qScopeGuard([this] { --m_urgentHeld; });
    body();
}

void TLinkWorker::serveUrgent()
{
    if (m_urgentHeld > 0)
        return;
    std::unique_lock lock(m_mutex);
    for (;;) {
        TLinkScheduler::Pick picked;
        {
            const CostClock cost(m_costNs);
            picked = m_scheduler.pick(now(), true);
        }
        if (!picked.id)
            return;
        // Returns with the lock held again, as the next pick needs.
        runPicked(lock, picked);
    }
}
