// The readings' timers on a slow link: every exchange blocks the one thread, so on a link where
// the scans (or sensor refreshes, or motor readings) keep it busy more than half the time, their
// timer waits longer after each tick, and the status bar says how often they now come. While the
// user types or clicks they wait longer still, so that a key seldom waits for a long exchange.
#include "rules/uSlowLink.h"
#include "rules/ustrres.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

namespace {

// Sees every event of the application and passes on the user's keys, clicks and wheel turns.
class UserInputFilter : public QObject
{
public:
    explicit UserInputFilter(TModuleMain* module) : QObject(module), m_module(module)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            m_module->UserInput();
            break;
        default:
            break;
        }
        return false;
    }

private:
    TModuleMain* m_module;
};

} // namespace

void TModuleMain::WatchUserInput()
{
    if (QCoreApplication::instance())
        new UserInputFilter(this);
}

bool TModuleMain::UserActive() const
{
    return m_lastUserInput.isValid() && m_lastUserInput.elapsed() < SlowLinkUserActiveMs;
}

void TModuleMain::UserInput()
{
    // One event reaches the filter once per widget it propagates to: only the first after a quiet
    // spell moves the timers.
    const bool wasActive = UserActive();
    m_lastUserInput.start();
    if (!wasActive && UserActive())
        MakeRoomForUser();
}

void TModuleMain::MakeRoomForUser()
{
    if (!SlowLinkStretching)
        return;
    for (SlowTimer& slow : m_slowTimers) {
        if (!slow.timer->isActive() || !slow.endedAt.isValid())
            continue;
        const int wait = SlowLink::nextIntervalForUser(slow.period, slow.ownMs, slow.busyMs, slow.lateMs);
        if (wait <= slow.wait)
            continue;
        // The wait counts from the end of the last tick, as stretchAfterTick's does.
        const int left = std::max(0, wait - int(slow.endedAt.elapsed()));
        slow.wait = wait;
        if (left > slow.timer->remainingTime())
            slow.timer->start(left);
    }
    updateSlowLinkNotice();
}

void TModuleMain::RunTimed(QTimer* timer, void (TModuleMain::*handler)())
{
    int expectedMs = 0;
    for (const SlowTimer& slow : m_slowTimers) {
        if (slow.timer == timer)
            expectedMs = slow.ownMs;
    }
    // The robot's safety goes first: an exchange in flight cannot be cut into.
    DriveGuard->BeforePeriodicRead(expectedMs);
    QElapsedTimer clock;
    clock.start();
    // Counted also when the handler leaves by an error (the link then closes, and the next
    // ticks do nothing and bring the timer back to its period).
    struct Count
    {
        TModuleMain& module;
        QElapsedTimer& clock;
        ~Count()
        {
            const qint64 ms = clock.elapsed();
            module.m_busyMs += ms;
            module.m_lateMs += SlowLink::lateMs(int(std::min<qint64>(ms, 1 << 30)));
        }
    };
    {
        Count count{*this, clock};
        (this->*handler)();
    }
    DriveGuard->AfterPeriodicRead(int(std::min<qint64>(clock.elapsed(), 1 << 20)));
    for (SlowTimer& slow : m_slowTimers) {
        if (slow.timer == timer) {
            stretchAfterTick(slow, int(clock.elapsed()));
            break;
        }
    }
}

void TModuleMain::stretchAfterTick(SlowTimer& slow, int ownMs)
{
    slow.busyMs = int(m_busyMs - slow.busyMark);
    slow.lateMs = int(m_lateMs - slow.lateMark);
    slow.busyMark = m_busyMs;
    slow.lateMark = m_lateMs;
    slow.ownMs = ownMs;
    slow.endedAt.start();
    int wait = slow.period;
    if (SlowLinkStretching)
        wait = UserActive() ? SlowLink::nextIntervalForUser(slow.period, ownMs, slow.busyMs, slow.lateMs)
                            : SlowLink::nextInterval(slow.period, ownMs, slow.busyMs);
    // The handler may have stopped its timer (the rotation switched off, the page left).
    if (slow.timer->isActive()) {
        // A stretched wait counts from now, the end of the tick: start() restarts it. A timer at
        // its period is left alone and keeps ticking from its ticks' starts.
        if (SlowLink::stretched(slow.period, wait))
            slow.timer->start(wait);
        else if (slow.timer->interval() != slow.period)
            slow.timer->start(slow.period);
    } else {
        wait = slow.period;
        slow.timer->setInterval(slow.period);
    }
    slow.wait = wait;
    updateSlowLinkNotice();
}

QString TModuleMain::SlowLinkNotice() const
{
    return m_slowNotice;
}

void TModuleMain::updateSlowLinkNotice()
{
    // One notice: the scans' if they are slow, else the sensors', else the motors'. A tick that
    // did nothing (another page, no link) says nothing about the link.
    QString text;
    for (const SlowTimer& slow : m_slowTimers) {
        if (!slow.timer->isActive() || !SlowLink::stretched(slow.period, slow.wait) || slow.ownMs < 1)
            continue;
        const int every = SlowLink::tickEvery(slow.wait, slow.ownMs);
        if (slow.timer == TimerScan)
            text = ustrres::slowlinkscans().arg(every);
        else if (slow.timer == TimerSensors)
            text = ustrres::slowlinksensors().arg(every);
        else
            text = ustrres::slowlinkmotors().arg(every);
        break;
    }
    if (text == m_slowNotice)
        return;
    // Another notice shown since ours stays; ours goes when the link is fast again.
    if (!text.isEmpty())
        frmMain->ShowStatusNotice(text);
    else if (frmMain->StatusNotice() == m_slowNotice)
        frmMain->ShowStatusNotice(QString());
    m_slowNotice = text;
}
