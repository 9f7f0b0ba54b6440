// The periodic reads: each timer's tick asks the link's scheduler for one read of its kind; the
// read runs on the link's worker when its turn comes and its completion here, on the GUI thread,
// shows what it read unless it is no longer wanted. The status bar says so when a page's reads
// come slower than asked.
#include "platform/widgets/Guard.h"
#include "robot/uConnectionStream.h"
#include "rules/uConsole.h"
#include "rules/ustrres.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QElapsedTimer>
#include <QTimer>

#include <exception>

void TModuleMain::AddReads()
{
    m_reads.clock = RobotConnect->AddRead(QStringLiteral("clock"), TimerGetTime->interval());
    m_reads.sensors = RobotConnect->AddRead(QStringLiteral("sensors"), TimerSensors->interval());
    m_reads.scan = RobotConnect->AddRead(QStringLiteral("scan"), TimerScan->interval());
    m_reads.motors = RobotConnect->AddRead(QStringLiteral("motors"), TimerMotors->interval());
    for (int slot = Console::kFirstSlot; slot <= Console::kLastSlot; ++slot)
        m_reads.console[slot] =
            RobotConnect->AddRead(QStringLiteral("console %1").arg(slot), TimerRunCmd->interval());
    // The reads are numbered in the order they were added: the last slot's is the highest.
    m_readGenerations = QList<quint64>(m_reads.console[Console::kLastSlot] + 1, 0);
    // A completion's error reaches the standard error dialog as any handler's does.
    RobotConnect->CompletionGuard = [](const std::function<void()>& completion) {
        Guard::guarded(completion);
    };
}

void TModuleMain::AskRead(int read, int periodMs, std::function<std::function<void()>()> job)
{
    // The robot's safety goes first: what would fall due during the read goes out before it.
    DriveGuard->BeforePeriodicRead(int(RobotConnect->ReadStats(read).linkMs));
    const quint64 generation = m_readGenerations.value(read);
    RobotConnect->Read(read, periodMs,
                       [this, read, generation, job = std::move(job)]() -> std::function<void()> {
                           std::function<void()> show = job();
                           if (!show)
                               return {};
                           // Left, switched off or asked afresh since: what it read is no longer wanted.
                           return [this, read, generation, show = std::move(show)] {
                               DriveGuard->AfterPeriodicRead(int(RobotConnect->ReadStats(read).linkMs));
                               if (m_readGenerations.value(read) == generation)
                                   show();
                               UpdateReadsNotice();
                           };
                       });
}

quint64 TModuleMain::StartSafety(int periodMs, std::function<std::function<void()>()> job)
{
    return RobotConnect->StartSafety(periodMs, std::move(job));
}

void TModuleMain::StopSafety(quint64 id)
{
    RobotConnect->StopSafety(id);
}

void TModuleMain::Uninterrupted(const std::function<void()>& body)
{
    RobotConnect->Uninterrupted(body);
}

void TModuleMain::DropRead(int read)
{
    if (read < 0 || read >= m_readGenerations.size())
        return;
    ++m_readGenerations[read];
    RobotConnect->Withdraw(read);
}

int TModuleMain::ReadOf(const QTimer* timer) const
{
    if (timer == TimerGetTime)
        return m_reads.clock;
    if (timer == TimerSensors)
        return m_reads.sensors;
    if (timer == TimerScan)
        return m_reads.scan;
    if (timer == TimerMotors)
        return m_reads.motors;
    return -1;
}

int TModuleMain::ReadOfSlot(int slot) const
{
    return slot >= Console::kFirstSlot && slot <= Console::kLastSlot ? m_reads.console[slot] : -1;
}

QString TModuleMain::SlowReadsNotice() const
{
    return m_slowNotice;
}

void TModuleMain::UpdateReadsNotice()
{
    if (!m_noticeClock.isValid())
        m_noticeClock.start();
    const qint64 now = m_noticeClock.elapsed();
    const bool connected = RobotConnect->Connected;
    // The page reads whose pace the user sees: the scans, the sensor grid, the motor readings.
    struct Watched
    {
        int read;
        ReadRates::Watch& watch;
        bool wanted;
        QString (*text)();
    };
    const Watched watched[] = {
        {m_reads.scan, m_scanWatch, connected && TimerScan->isActive() && frmMain->LdsRotationOn,
         &ustrres::slowlinkscans},
        {m_reads.sensors, m_sensorsWatch,
         connected && TimerSensors->isActive() &&
             frmMain->ui.PageControl1->currentIndex() == kSensorsPageIndex,
         &ustrres::slowlinksensors},
        {m_reads.motors, m_motorsWatch, connected && TimerMotors->isActive(), &ustrres::slowlinkmotors},
    };
    QString text;
    for (const Watched& w : watched) {
        if (!w.wanted) {
            w.watch.reset();
            continue;
        }
        const TLinkScheduler::ReadStats stats = RobotConnect->ReadStats(w.read);
        if (w.watch.update(now, stats.measuredPeriodMs, stats.periodMs) && text.isEmpty())
            text = w.text().arg(ReadRates::secondsText(stats.measuredPeriodMs));
    }
    if (text == m_slowNotice)
        return;
    // Another notice shown since ours stays; ours goes when the reads keep up again.
    if (!text.isEmpty())
        frmMain->ShowStatusNotice(text);
    else if (frmMain->StatusNotice() == m_slowNotice)
        frmMain->ShowStatusNotice(QString());
    m_slowNotice = text;
}
