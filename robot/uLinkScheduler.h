#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Which request gets the robot's one link next. The robot answers one command at a time, so
// everything that wants the link queues here: what the user is waiting for first, then safety
// (never shared down), then the periodic reads, earliest due first. When the link cannot serve
// every periodic read at its period, each gets the same share k of its wanted rate:
// k = min(1, 1 / sum(rate x measured link time)), fair period = period / k, and no read waits more
// than three fair periods. Only the link's own time is measured (from a command's write to the end
// of its reply), never time spent elsewhere.
//
// Pure bookkeeping on a clock the caller gives (milliseconds): no threads, no I/O. The link's
// worker holds it under its lock.
class TLinkScheduler
{
public:
    enum class Class
    {
        User,     // a handler the user started waits for it
        Safety,   // wheel renewals and safety polls: before every read, at their own period
        Periodic, // a read that a timer asks for again and again
    };
    using Id = quint64;

    struct Pick
    {
        std::optional<Id> id; // the request to run now
        Class cls = Class::User;
        int read = -1;      // the periodic read it serves, or -1
        qint64 wakeAt = -1; // nothing to run now: when a standing safety request falls due (-1: none)
    };

    // What the scheduler knows of one periodic read.
    struct ReadStats
    {
        QString name;
        int periodMs = 0;        // the wanted period
        double linkMs = 0;       // its measured link time per request (0: not measured yet)
        double fairPeriodMs = 0; // period / k
        double k = 1;            // the share every read gets now
        // The time between its starts over the last few seconds, or the time since its last start
        // when that is longer; 0 before it was first wanted.
        double measuredPeriodMs = 0;
        qint64 served = 0; // requests run since the last reset
        bool wanted = false;
    };

    // A kind of periodic read (a timer's reading); its number, in the order of registration.
    int addRead(const QString& name, int periodMs);
    int readCount() const { return int(m_reads.size()); }

    // A one-off request of the user or of safety.
    Id submit(Class cls, qint64 now);
    // A periodic read asked for again; a request of the same read still queued is that one (the
    // caller's newer job replaces its job). periodMs: its wanted period now.
    Id submitRead(int read, int periodMs, qint64 now);
    // A safety request that falls due every periodMs from its last start, until removed.
    Id addStanding(int periodMs, qint64 now);
    void removeStanding(Id id);
    // The read is no longer wanted (page left, rotation off): its queued request goes, and it
    // stops counting in the shares. Returns the request dropped, if any.
    std::optional<Id> withdraw(int read);
    // Every queued periodic read goes (the link closed); standing safety requests stay.
    QList<Id> dropReads();

    // Takes the next request out of the queue (urgentOnly: user and safety requests only).
    Pick pick(qint64 now, bool urgentOnly = false);
    // The request picked has ended; linkMs: the link's own time it took, none when it sent
    // nothing (the link closed, the page left): that says nothing about the link.
    void finished(const Pick& picked, qint64 startedAt, std::optional<double> linkMs);

    // A new link: no history of link times or rates (the queue stays as it is).
    void reset();

    bool readsIdle() const;
    ReadStats stats(int read, qint64 now) const;

    // A read waits at most this many fair periods.
    static constexpr int maxWaitFairPeriods = 3;
    // Starts kept for the measured rate, and how far back they count.
    static constexpr int rateStarts = 8;
    static constexpr qint64 rateWindowMs = 5000;

private:
    struct Read
    {
        QString name;
        int periodMs = 0;
        std::optional<Id> queued;
        bool inFlight = false;
        qint64 queuedAt = -1;
        qint64 lastStart = -1;
        qint64 lastSubmit = -1;
        qint64 wantedSince = -1;
        double linkMs = 0;
        bool measured = false;
        qint64 served = 0;
        QList<qint64> starts;
    };
    struct Standing
    {
        Id id;
        int periodMs;
        qint64 lastStart;
        bool inFlight = false;
    };
    struct OneOff
    {
        Id id;
        Class cls;
    };

    bool wanted(const Read& read, qint64 now) const;
    double share(qint64 now) const;
    double fairPeriod(const Read& read, double k) const;

    QList<Read> m_reads;
    QList<OneOff> m_oneOffs; // user and safety, in the order they came
    QList<Standing> m_standing;
    Id m_nextId = 1;
};
