// The readings' timers on a slow link: every exchange blocks the one thread, so on a link where
// the scans (or sensor refreshes, or motor readings) keep it busy more than half the time, their
// timer waits longer after each tick, and the status bar says how often they now come.
#include "rules/uSlowLink.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QElapsedTimer>
#include <QTimer>

void TModuleMain::RunTimed(QTimer* timer, void (TModuleMain::*handler)())
{
    QElapsedTimer clock;
    clock.start();
    // Counted also when the handler leaves by an error (the link then closes, and the next
    // ticks do nothing and bring the timer back to its period).
    struct Count
    {
        qint64& busy;
        QElapsedTimer& clock;
        ~Count() { busy += clock.elapsed(); }
    };
    {
        Count count{m_busyMs, clock};
        (this->*handler)();
    }
    for (SlowTimer& slow : m_slowTimers) {
        if (slow.timer == timer) {
            stretchAfterTick(slow, int(clock.elapsed()));
            break;
        }
    }
}

void TModuleMain::stretchAfterTick(SlowTimer& slow, int ownMs)
{
    const int busy = int(m_busyMs - slow.busyMark);
    slow.busyMark = m_busyMs;
    slow.ownMs = ownMs;
    const int wait = SlowLinkStretching ? SlowLink::nextInterval(slow.period, ownMs, busy) : slow.period;
    // The handler may have stopped its timer (the rotation switched off, the page left).
    if (slow.timer->isActive()) {
        // A stretched wait counts from now, the end of the tick: start() restarts it. A timer at
        // its period is left alone and keeps ticking from its ticks' starts.
        if (SlowLink::stretched(slow.period, wait))
            slow.timer->start(wait);
        else if (slow.timer->interval() != slow.period)
            slow.timer->start(slow.period);
    } else {
        slow.timer->setInterval(slow.period);
    }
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
        if (!slow.timer->isActive() || !SlowLink::stretched(slow.period, slow.timer->interval()) ||
            slow.ownMs < 1)
            continue;
        const int every = SlowLink::tickEvery(slow.timer->interval(), slow.ownMs);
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
