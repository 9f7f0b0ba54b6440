#include "robot/uLinkScheduler.h"

#include <algorithm>
#include <limits>

namespace {
// A new measurement weighs this much against the history: a link that slows down shows within a
// few requests, one odd exchange does not move the shares much.
constexpr double kLinkTimeWeight = 0.5;
} // namespace

int TLinkScheduler::addRead(const QString& name, int periodMs)
{
    Read read;
    read.name = name;
    read.periodMs = std::max(1, periodMs);
    m_reads.append(read);
    return int(m_reads.size()) - 1;
}

TLinkScheduler::Id TLinkScheduler::submit(Class cls, qint64)
{
    const Id id = m_nextId++;
    m_oneOffs.append({id, cls});
    return id;
}

TLinkScheduler::Id TLinkScheduler::submitRead(int read, int periodMs, qint64 now)
{
    Read& r = m_reads[read];
    r.periodMs = std::max(1, periodMs);
    if (!wanted(r, now)) {
        // Wanted again after a pause: its rate is measured afresh.
        r.wantedSince = now;
        r.starts.clear();
    }
    r.lastSubmit = now;
    if (r.queued)
        return *r.queued;
    r.queued = m_nextId++;
    r.queuedAt = now;
    return *r.queued;
}

TLinkScheduler::Id TLinkScheduler::addStanding(int periodMs, qint64 now)
{
    const Id id = m_nextId++;
    // Due at once: a renewal is wanted from the moment it is asked for.
    m_standing.append({id, std::max(1, periodMs), now - std::max(1, periodMs)});
    return id;
}

void TLinkScheduler::removeStanding(Id id)
{
    m_standing.removeIf([id](const Standing& s) { return s.id == id; });
}

std::optional<TLinkScheduler::Id> TLinkScheduler::withdraw(int read)
{
    Read& r = m_reads[read];
    const std::optional<Id> dropped = r.queued;
    r.queued.reset();
    r.lastSubmit = -1;
    r.wantedSince = -1;
    r.starts.clear();
    return dropped;
}

QList<TLinkScheduler::Id> TLinkScheduler::dropReads()
{
    QList<Id> dropped;
    for (int i = 0; i < m_reads.size(); ++i) {
        if (std::optional<Id> id = withdraw(i))
            dropped << *id;
    }
    return dropped;
}

bool TLinkScheduler::wanted(const Read& r, qint64 now) const
{
    if (r.queued || r.inFlight)
        return true;
    // A read served on time waits for its timer's next tick: still wanted for a while after.
    return r.lastSubmit >= 0 && now - r.lastSubmit <= 2 * qint64(r.periodMs) + qint64(r.linkMs);
}

double TLinkScheduler::share(qint64 now) const
{
    double load = 0; // the share of the link's time the reads would take at their periods
    for (const Read& r : m_reads) {
        if (wanted(r, now))
            load += r.linkMs / r.periodMs;
    }
    return load > 1 ? 1 / load : 1;
}

double TLinkScheduler::fairPeriod(const Read& r, double k) const
{
    return r.periodMs / k;
}

TLinkScheduler::Pick TLinkScheduler::pick(qint64 now, bool urgentOnly)
{
    Pick p;
    // The user's requests, then safety's one-offs, in the order they came.
    for (Class cls : {Class::User, Class::Safety}) {
        for (qsizetype i = 0; i < m_oneOffs.size(); ++i) {
            if (m_oneOffs[i].cls == cls) {
                p.id = m_oneOffs[i].id;
                p.cls = cls;
                m_oneOffs.removeAt(i);
                return p;
            }
        }
    }
    // Standing safety requests, earliest due first.
    Standing* due = nullptr;
    for (Standing& s : m_standing) {
        if (s.inFlight)
            continue;
        const qint64 at = s.lastStart + s.periodMs;
        if (at <= now && (!due || at < due->lastStart + due->periodMs))
            due = &s;
        else if (at > now && (p.wakeAt < 0 || at < p.wakeAt))
            p.wakeAt = at;
    }
    if (due) {
        due->inFlight = true;
        p.id = due->id;
        p.cls = Class::Safety;
        p.wakeAt = -1;
        return p;
    }
    if (urgentOnly)
        return p;

    // The periodic reads: one that has waited three fair periods first, else the earliest due.
    const double k = share(now);
    int best = -1;
    bool bestLate = false;
    double bestDue = std::numeric_limits<double>::max();
    for (int i = 0; i < m_reads.size(); ++i) {
        const Read& r = m_reads[i];
        if (!r.queued)
            continue;
        const double fair = fairPeriod(r, k);
        // A read never served is due from when it was asked for.
        const double dueAt = r.lastStart < 0 ? double(r.queuedAt) : r.lastStart + fair;
        const bool late = r.lastStart >= 0 && now - r.lastStart >= maxWaitFairPeriods * fair;
        const bool better = late != bestLate ? late : dueAt < bestDue;
        if (best < 0 || better) {
            best = i;
            bestLate = late;
            bestDue = dueAt;
        }
    }
    if (best >= 0) {
        Read& r = m_reads[best];
        p.id = r.queued;
        p.cls = Class::Periodic;
        p.read = best;
        r.queued.reset();
        r.inFlight = true;
        r.lastStart = now;
        r.starts.append(now);
        while (r.starts.size() > rateStarts)
            r.starts.removeFirst();
        p.wakeAt = -1;
    }
    return p;
}

void TLinkScheduler::finished(const Pick& picked, qint64 startedAt, std::optional<double> linkMs)
{
    if (!picked.id)
        return;
    if (picked.cls == Class::Safety) {
        for (Standing& s : m_standing) {
            if (s.id == *picked.id) {
                s.inFlight = false;
                s.lastStart = startedAt;
            }
        }
        return;
    }
    if (picked.cls != Class::Periodic || picked.read < 0 || picked.read >= m_reads.size())
        return;
    Read& r = m_reads[picked.read];
    r.inFlight = false;
    ++r.served;
    if (!linkMs)
        return;
    r.linkMs = r.measured ? (1 - kLinkTimeWeight) * r.linkMs + kLinkTimeWeight * *linkMs : *linkMs;
    r.measured = true;
}

void TLinkScheduler::reset()
{
    for (Read& r : m_reads) {
        r.lastStart = -1;
        r.linkMs = 0;
        r.measured = false;
        r.served = 0;
        r.starts.clear();
        if (r.wantedSince >= 0 || r.queued)
            r.wantedSince = r.queued ? r.queuedAt : r.lastSubmit;
    }
    for (Standing& s : m_standing)
        s.lastStart = std::numeric_limits<qint64>::min() / 2;
}

bool TLinkScheduler::readsIdle() const
{
    return std::none_of(m_reads.begin(), m_reads.end(), [](const Read& r) { return r.queued || r.inFlight; });
}

TLinkScheduler::ReadStats TLinkScheduler::stats(int read, qint64 now) const
{
    const Read& r = m_reads[read];
    ReadStats s;
    s.name = r.name;
    s.periodMs = r.periodMs;
    s.linkMs = r.linkMs;
    s.k = share(now);
    s.fairPeriodMs = fairPeriod(r, s.k);
    s.served = r.served;
    s.wanted = wanted(r, now);
    if (!s.wanted || r.wantedSince < 0)
        return s;
    QList<qint64> recent;
    for (qint64 at : r.starts) {
        if (now - at <= rateWindowMs)
            recent << at;
    }
    double period = 0;
    if (recent.size() >= 2)
        period = double(recent.last() - recent.first()) / double(recent.size() - 1);
    // A read that stopped coming is as slow as the time since it last came.
    const qint64 since = r.starts.isEmpty() ? r.wantedSince : r.starts.last();
    s.measuredPeriodMs = std::max(period, double(now - since));
    return s;
}
