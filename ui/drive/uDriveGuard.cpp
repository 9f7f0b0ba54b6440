#include "ui/drive/uDriveGuard.h"

#include "platform/core/VirtualKeys.h"
#include "platform/widgets/Guard.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <algorithm>

using namespace DriveRules;

namespace {

// How often the guard looks whether a renewal or a poll is due.
constexpr int kTickMs = 50;
// How far back the periodic reads count for the speed cap.
constexpr qint64 kReadsWindowMs = 5000;

bool isDriveKey(int key)
{
    return key == VK::Back || key == VK::Up || key == VK::Down || key == VK::Left || key == VK::Right;
}

} // namespace

TDriveGuard::TDriveGuard(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DriveGuard"));
    m_clock.start();
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, Guard::wrap([this] { SubmitSafety(); }));
}

bool TDriveGuard::Connected() const
{
    return ModuleMain->Connected();
}

// --- the one place that submits the next renewal and the next poll ---

void TDriveGuard::SubmitSafety()
{
    if (!m_drive)
        return;
    if (!Connected()) {
        FollowLink(false);
        return;
    }
    if (m_sinceRenew.isValid() && m_sinceRenew.elapsed() >= kRenewMs)
        Renew();
    if (m_drive && (!m_sincePoll.isValid() || m_sincePoll.elapsed() >= PollIntervalMs()))
        Poll(m_drive->watching);
}

void TDriveGuard::BeforePeriodicRead(int expectedMs)
{
    if (!m_drive || !Connected())
        return;
    // The read cannot be cut into: what would fall due during it goes out first.
    if (m_sinceRenew.isValid() && m_sinceRenew.elapsed() + expectedMs >= kRenewMs)
        Renew();
    if (m_drive && (!m_sincePoll.isValid() || m_sincePoll.elapsed() + expectedMs >= PollIntervalMs()))
        Poll(m_drive->watching);
}

void TDriveGuard::AfterPeriodicRead(int ms)
{
    const qint64 now = m_clock.elapsed();
    m_reads.append(Read{now, ms});
    while (!m_reads.isEmpty() && now - m_reads.first().endedAt > kReadsWindowMs)
        m_reads.removeFirst();
}

int TDriveGuard::PollIntervalMs() const
{
    // As often as the link allows while leaving it room for everything else.
    return std::clamp(2 * m_pollMs, kFastestPollMs, kPollMs);
}

int TDriveGuard::ReactionMs() const
{
    // A reading that changes just after its reply was read waits for the rest of that poll, the
    // longest read that may come next, a tick, and the next poll's first reply.
    int longest = 0;
    for (const Read& r : m_reads)
        longest = std::max(longest, r.ms);
    return m_pollMs + longest + kTickMs + m_firstReadMs;
}

void TDriveGuard::Renew()
{
    if (!m_drive)
        return;
    const qint64 gap = m_sinceRenew.elapsed();
    m_renewGapMs = int(std::min<qint64>(gap, 1 << 20));
    SendTravel(m_drive->travel);
    // Renewals that come later than the travel lasts cannot keep the robot going: it stops and
    // starts. The drive line says so.
    if (m_drive && m_drive->owner == Owner::Remote) {
        DriveNote note = frmMain->DriveNote;
        note.slowRenewal = m_renewGapMs >= kTravelMs;
        ShowNote(note);
    }
}

void TDriveGuard::Poll(Watching watching)
{
    QElapsedTimer took;
    took.start();
    const TDriveState state = m_drive && m_drive->owner == Owner::Remote ? frmMain->DriveState : Forward;
    // True when the drive was stopped.
    const auto take = [&](const SafetyReadings& readings) {
        const Reason why = takePoll(m_watch, readings, watching, state);
        if (!why || !m_drive)
            return false;
        StopFor(why);
        return true;
    };
    // The bumpers and wheel drops first: the most urgent reading stops the wheels before the next
    // reply is asked for.
    bool stop = false;
    if (watching == Watching::Everything) {
        stop = take(digitalReadings(Robot->GetDigitalSensors()));
        m_firstReadMs = int(took.elapsed());
        if (!stop)
            stop = take(analogReadings(Robot->GetAnalogSensors()));
    }
    if (!stop)
        take(motorReadings(Robot->GetMotors()));
    if (watching != Watching::Everything)
        m_firstReadMs = int(took.elapsed());
    m_pollMs = int(took.elapsed());
    m_sincePoll.start();
}

// --- drives ---

void TDriveGuard::StartDrive(const Drive& drive)
{
    // A drive of another owner gives way: the robot does the last thing it was told.
    if (m_drive && m_drive->owner == Owner::Remote && drive.owner != Owner::Remote &&
        frmMain->DriveState != Stopped) {
        frmMain->DriveState = Stopped;
        frmMain->ShowDriveState();
    }
    m_drive = drive;
    m_watch.loadHigh = {};
    m_sinceRenew.start();
    if (!m_tick.isActive())
        m_tick.start();
}

void TDriveGuard::EndDrive()
{
    m_drive.reset();
    m_tick.stop();
    m_sinceRenew.invalidate();
}

void TDriveGuard::StopFor(const Reason& reason)
{
    const Owner owner = m_drive ? m_drive->owner : Owner::Remote;
    WheelsOff();
    EndDrive();
    m_watch.loadHigh = {};
    const QString text = stoppedText(reason);
    if (owner == Owner::Remote) {
        frmMain->DriveState = Stopped;
        DriveNote note = frmMain->DriveNote;
        note.reason = reason;
        note.refused = false;
        ShowNote(note);
    } else if (owner == Owner::LeftBox || owner == Owner::RightBox) {
        ClearWheelBoxes();
    }
    m_notice = text;
    frmMain->ShowStatusWarning(text);
    emit stopped(reason);
}

void TDriveGuard::WheelsOff()
{
    Robot->SetMotorWheelsDisable();
    m_wheelsMayTurn = false;
}

void TDriveGuard::SendTravel(const DriveRules::Travel& travel)
{
    m_wheelsMayTurn = true;
    Robot->SetMotorWheelsDistance(travel.left, travel.right, travel.speed);
    m_sinceRenew.start();
}

std::optional<DriveRules::Travel> TDriveGuard::Travel() const
{
    if (!m_drive)
        return std::nullopt;
    return m_drive->travel;
}

void TDriveGuard::ShowNote(const DriveNote& note)
{
    if (frmMain->DriveNote == note)
        return;
    frmMain->DriveNote = note;
    frmMain->ShowDriveState();
}

// --- remote control ---

void TDriveGuard::RemoteStarted()
{
    if (m_drive && m_drive->owner == Owner::Remote)
        EndDrive();
    m_watch = Watch{};
    m_sincePoll.invalidate();
    frmMain->DriveState = Stopped;
    frmMain->DriveSpeed = 0;
    ShowNote(DriveNote{});
}

void TDriveGuard::RemoteEnding()
{
    if (frmMain->RemoteControlOn && Connected() && m_wheelsMayTurn)
        WheelsOff();
    if (m_drive && m_drive->owner == Owner::Remote)
        EndDrive();
    frmMain->DriveState = Stopped;
    ShowNote(DriveNote{});
}

void TDriveGuard::HandleKey(quint16 key)
{
    if (!isDriveKey(key)) {
        // Other keys do nothing, as the table says.
        return;
    }
    // What the refusals go by must be true now: readings older than a poll's interval are read
    // again first (remote control just switched on, or the robot has stood still since).
    if (key != VK::Back && Connected() &&
        (!m_sincePoll.isValid() || m_sincePoll.elapsed() >= PollIntervalMs()))
        Poll(Watching::Everything);
    DriveNote note = frmMain->DriveNote;
    note.speedCap = speedCap(ReactionMs());
    const Step step = handleKey(frmMain->DriveState, frmMain->DriveSpeed, key, m_watch, note.speedCap);
    if (step.refused) {
        note.reason = step.refused;
        note.refused = true;
        ShowNote(note);
        m_notice = refusedText(step.refused);
        frmMain->ShowStatusWarning(m_notice);
        return;
    }
    note.reason = Reason{};
    note.refused = false;
    if (!m_notice.isEmpty() && frmMain->StatusNotice() == m_notice)
        frmMain->ShowStatusNotice(QString());
    m_notice.clear();
    frmMain->DriveState = step.state;
    frmMain->DriveSpeed = step.speed;
    ShowNote(note);
    frmMain->ShowDriveState();
    if (step.wheelsOff)
        WheelsOff();
    if (step.wheelsOn) {
        m_wheelsMayTurn = true;
        Robot->SetMotorWheelsEnable();
    }
    if (step.travel) {
        SendTravel(*step.travel);
        StartDrive(Drive{*step.travel, Owner::Remote, Watching::Everything});
    } else if (step.state == Stopped && m_drive && m_drive->owner == Owner::Remote) {
        EndDrive();
    }
}

// --- the wheel boxes and the wheels of other steps ---

void TDriveGuard::WheelBox(TMotor wheel, bool on, int speed)
{
    const bool left = wheel == TMotor::LeftWheel;
    const Owner owner = left ? Owner::LeftBox : Owner::RightBox;
    if (!on) {
        if (left)
            Robot->SetMotorLeftWheelDisable();
        else
            Robot->SetMotorRightWheelDisable();
        if (m_drive && m_drive->owner == owner)
            EndDrive();
        return;
    }
    Robot->SetTestMode(true);
    m_wheelsMayTurn = true;
    if (left)
        Robot->SetMotorLeftWheelOnly();
    else
        Robot->SetMotorRightWheelOnly();
    const DriveRules::Travel travel = wheelBoxTravel(speed);
    SendTravel(travel);
    StartDrive(Drive{travel, owner, Watching::WheelLoadOnly});
}

void TDriveGuard::RunWheels(const DriveRules::Travel& travel)
{
    m_wheelsMayTurn = true;
    Robot->SetMotorWheelsEnable();
    SendTravel(travel);
    StartDrive(Drive{travel, Owner::Run, Watching::WheelLoadOnly});
}

void TDriveGuard::StopWheels()
{
    if (Connected())
        WheelsOff();
    if (m_drive && m_drive->owner == Owner::Run)
        EndDrive();
}

bool TDriveGuard::WheelsRunning() const
{
    return m_drive && m_drive->owner == Owner::Run;
}

// --- the ways out ---

void TDriveGuard::StopAll()
{
    if (Connected())
        WheelsOff();
    EndDrive();
    if (frmMain->DriveState != Stopped) {
        frmMain->DriveState = Stopped;
        frmMain->ShowDriveState();
    }
}

void TDriveGuard::EndRemote()
{
    frmMain->RemoteControlOn = false;
    frmMain->DriveState = Stopped;
    // Pushed by the action itself: the box follows without running the action again.
    ModuleMain->actRemoteControl->setChecked(false);
    frmMain->ShowDriveState();
}

void TDriveGuard::ClearWheelBoxes()
{
    for (QCheckBox* box : {frmMain->ui.chLeftWheel, frmMain->ui.chRightWheel}) {
        if (box->isChecked())
            box->setChecked(false);
    }
}

void TDriveGuard::Leave()
{
    if (Connected() && m_wheelsMayTurn)
        WheelsOff();
    EndDrive();
    if (frmMain->RemoteControlOn || frmMain->DriveState != Stopped)
        EndRemote();
    // Each box's own change handler sends its off command.
    auto& ui = frmMain->ui;
    ClearWheelBoxes();
    for (QCheckBox* box : {ui.chBrush, ui.chSideBrush, ui.chVacuum}) {
        if (box->isChecked())
            box->setChecked(false);
    }
}

void TDriveGuard::FollowLink(bool connected)
{
    if (connected)
        return;
    const bool boxes = frmMain->ui.chLeftWheel->isChecked() || frmMain->ui.chRightWheel->isChecked();
    if (!m_drive && !frmMain->RemoteControlOn && !boxes)
        return;
    if (m_wheelsMayTurn)
        m_stopAtNextOpen = true;
    EndDrive();
    if (frmMain->RemoteControlOn)
        EndRemote();
    ClearWheelBoxes();
}

void TDriveGuard::LinkOpened()
{
    m_watch = Watch{};
    m_sincePoll.invalidate();
    m_reads.clear();
    if (!m_stopAtNextOpen)
        return;
    m_stopAtNextOpen = false;
    // Whatever the robot answers (a robot out of test mode refuses it) is not shown.
    WheelsOff();
}
