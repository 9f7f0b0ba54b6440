#include "ui/drive/uDriveGuard.h"

#include "platform/core/VirtualKeys.h"
#include "platform/widgets/Guard.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <algorithm>
#include <mutex>

using namespace DriveRules;

namespace {

// How far back the periodic reads count for the speed cap.
constexpr qint64 kReadsWindowMs = 5000;

bool isDriveKey(int key)
{
    return key == VK::Back || key == VK::Up || key == VK::Down || key == VK::Left || key == VK::Right;
}

} // namespace

// What the guard's standing request on the link's worker works from, shared with the GUI thread
// under its mutex. The GUI thread changes the drive before it sends a command of it, so that a
// renewal of the worker never follows a newer command with an older travel.
struct TDriveGuard::Shared
{
    std::mutex mutex;
    std::optional<Drive> drive;
    quint64 generation = 0; // counts the drives started and ended
    TDriveState state = Stopped;
    DriveRules::Watch watch;
    QElapsedTimer sinceRenew; // the drive's travel last sent
    QElapsedTimer sincePoll;
    int pollMs = 0;
    int firstReadMs = 0; // of a poll's replies, the one read first
    int expectedMs = 0;  // the longest periodic read of late: renewals go out before one
};

TDriveGuard::TDriveGuard(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    setObjectName(QStringLiteral("DriveGuard"));
    m_clock.start();
}

TDriveGuard::~TDriveGuard() = default;

bool TDriveGuard::Connected() const
{
    return ModuleMain->Connected();
}

// --- the one place that submits the renewals and the polls: the link's safety class ---

int TDriveGuard::PollIntervalMs(int pollMs)
{
    // As often as the link allows while leaving it room for everything else.
    return std::clamp(2 * pollMs, kFastestPollMs, kPollMs);
}

void TDriveGuard::SubmitSafety()
{
    if (m_standing || !Connected())
        return;
    // Looked at before every read and every kStandingMs: a renewal or a poll that is due goes out
    // on the worker, and a reading that calls for a stop sends it there and then, before the next
    // reply is asked for.
    m_standing = ModuleMain->StartSafety(kStandingMs, [this, shared = m_shared]() -> std::function<void()> {
        Drive drive;
        quint64 generation = 0;
        TDriveState state = Stopped;
        qint64 sinceRenew = 0;
        bool renew = false;
        bool poll = false;
        DriveRules::Watch watch;
        // A drive the GUI thread ends after this look sends its stop after the renewal: the
        // renewal goes out before any request that comes meanwhile, never after the stop.
        ModuleMain->Uninterrupted([&] {
            std::unique_lock lock(shared->mutex);
            if (!shared->drive)
                return;
            drive = *shared->drive;
            generation = shared->generation;
            state = shared->state;
            sinceRenew = shared->sinceRenew.isValid() ? shared->sinceRenew.elapsed() : kRenewMs;
            // A renewal is cheap: it goes out early rather than wait behind a long read.
            renew = sinceRenew >= kRenewMs ||
                    (sinceRenew >= kFastestPollMs && sinceRenew + shared->expectedMs >= kRenewMs);
            poll =
                !shared->sincePoll.isValid() || shared->sincePoll.elapsed() >= PollIntervalMs(shared->pollMs);
            if (renew)
                shared->sinceRenew.start();
            watch = shared->watch;
            lock.unlock();
            if (renew)
                Robot->SetMotorWheelsDistance(drive.travel.left, drive.travel.right, drive.travel.speed);
        });
        if (!renew && !poll)
            return {};
        Reason why;
        QElapsedTimer took;
        took.start();
        int firstMs = 0;
        if (poll) {
            if (drive.watching == Watching::Everything) {
                why = takePoll(watch, digitalReadings(Robot->GetDigitalSensors()), drive.watching, state);
                firstMs = int(took.elapsed());
                if (!why)
                    why = takePoll(watch, analogReadings(Robot->GetAnalogSensors()), drive.watching, state);
            }
            if (!why)
                why = takePoll(watch, motorReadings(Robot->GetMotors()), drive.watching, state);
            if (!firstMs)
                firstMs = int(took.elapsed());
        }
        bool stop = false;
        // Likewise the stop: a drive the GUI thread starts after this look sends its travel after
        // the stop, not before it.
        ModuleMain->Uninterrupted([&] {
            std::unique_lock lock(shared->mutex);
            if (poll) {
                shared->watch = watch;
                shared->pollMs = int(took.elapsed());
                shared->firstReadMs = firstMs;
                shared->sincePoll.start();
            }
            stop = why && shared->generation == generation;
            if (stop) {
                shared->watch.loadHigh = {};
                shared->drive.reset();
                ++shared->generation;
            }
            lock.unlock();
            if (stop)
                Robot->SetMotorWheelsDisable();
        });
        const int gap = renew ? int(std::min<qint64>(sinceRenew, 1 << 20)) : -1;
        return [this, stop, why, generation, gap] {
            if (gap >= 0)
                NoteRenewal(gap);
            // Stopped on the worker already; the rest for the drive that was going.
            if (stop && m_drive && m_generation == generation) {
                m_wheelsMayTurn = false;
                AfterStop(why);
            }
        };
    });
}

void TDriveGuard::StopSubmitting()
{
    if (m_standing)
        ModuleMain->StopSafety(m_standing);
    m_standing = 0;
}

void TDriveGuard::BeforePeriodicRead(int)
{
    // The scheduler puts the guard's standing request before every read.
}

void TDriveGuard::AfterPeriodicRead(int ms)
{
    const qint64 now = m_clock.elapsed();
    m_reads.append(Read{now, ms});
    while (!m_reads.isEmpty() && now - m_reads.first().endedAt > kReadsWindowMs)
        m_reads.removeFirst();
    int longest = 0;
    for (const Read& r : m_reads)
        longest = std::max(longest, r.ms);
    const std::lock_guard lock(m_shared->mutex);
    m_shared->expectedMs = longest;
}

int TDriveGuard::ReactionMs() const
{
    // A reading that changes just after its reply was read waits for the rest of that poll, the
    // longest read that may come next, the standing request's period, and the next poll's first
    // reply.
    int longest = 0;
    for (const Read& r : m_reads)
        longest = std::max(longest, r.ms);
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->pollMs + longest + kStandingMs + m_shared->firstReadMs;
}

void TDriveGuard::NoteRenewal(int gapMs)
{
    // Renewals that come later than the travel lasts cannot keep the robot going: it stops and
    // starts. The drive line says so.
    if (m_drive && m_drive->owner == Owner::Remote) {
        DriveNote note = frmMain->DriveNote;
        note.slowRenewal = gapMs >= kTravelMs;
        ShowNote(note);
    }
}

void TDriveGuard::Poll(Watching watching)
{
    // The user's key waits for it: the readings it decides by are read now.
    QElapsedTimer took;
    took.start();
    const TDriveState state = m_drive && m_drive->owner == Owner::Remote ? frmMain->DriveState : Forward;
    // True when the drive was stopped.
    const auto take = [&](const SafetyReadings& readings) {
        Reason why;
        {
            const std::lock_guard lock(m_shared->mutex);
            why = takePoll(m_shared->watch, readings, watching, state);
        }
        if (!why || !m_drive)
            return false;
        StopFor(why);
        return true;
    };
    bool stop = false;
    int firstMs = 0;
    if (watching == Watching::Everything) {
        stop = take(digitalReadings(Robot->GetDigitalSensors()));
        firstMs = int(took.elapsed());
        if (!stop)
            stop = take(analogReadings(Robot->GetAnalogSensors()));
    }
    if (!stop)
        take(motorReadings(Robot->GetMotors()));
    const std::lock_guard lock(m_shared->mutex);
    m_shared->pollMs = int(took.elapsed());
    m_shared->firstReadMs = firstMs ? firstMs : int(took.elapsed());
    m_shared->sincePoll.start();
}

bool TDriveGuard::ReadingsFresh() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->sincePoll.isValid() && m_shared->sincePoll.elapsed() < PollIntervalMs(m_shared->pollMs);
}

DriveRules::Watch TDriveGuard::Seen() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->watch;
}

void TDriveGuard::ForgetReadings()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->watch = Watch{};
    m_shared->sincePoll.invalidate();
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
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->drive = drive;
        m_generation = ++m_shared->generation;
        m_shared->state = drive.owner == Owner::Remote ? frmMain->DriveState : Forward;
        m_shared->watch.loadHigh = {};
        m_shared->sinceRenew.start();
    }
    SubmitSafety();
}

void TDriveGuard::EndDrive()
{
    m_drive.reset();
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->drive.reset();
        m_generation = ++m_shared->generation;
    }
    StopSubmitting();
}

void TDriveGuard::StopFor(const Reason& reason)
{
    const std::optional<Drive> drive = m_drive;
    EndDrive();
    WheelsOff();
    m_drive = drive; // for AfterStop to know whose drive it was
    AfterStop(reason);
}

void TDriveGuard::AfterStop(const Reason& reason)
{
    const Owner owner = m_drive ? m_drive->owner : Owner::Remote;
    EndDrive();
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->watch.loadHigh = {};
    }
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

QString TDriveGuard::SendTravel(const DriveRules::Travel& travel)
{
    m_wheelsMayTurn = true;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->sinceRenew.start();
    }
    return Robot->SetMotorWheelsDistance(travel.left, travel.right, travel.speed);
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
    ForgetReadings();
    frmMain->DriveState = Stopped;
    frmMain->DriveSpeed = 0;
    ShowNote(DriveNote{});
}

void TDriveGuard::RemoteEnding()
{
    if (m_drive && m_drive->owner == Owner::Remote)
        EndDrive();
    if (frmMain->RemoteControlOn && Connected() && m_wheelsMayTurn)
        WheelsOff();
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
    if (key != VK::Back && Connected() && !ReadingsFresh())
        Poll(Watching::Everything);
    DriveNote note = frmMain->DriveNote;
    note.speedCap = speedCap(ReactionMs());
    const Step step = handleKey(frmMain->DriveState, frmMain->DriveSpeed, key, Seen(), note.speedCap);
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
    // The drive changes before its commands go out (see Shared).
    if (step.travel)
        StartDrive(Drive{*step.travel, Owner::Remote, Watching::Everything});
    else if (step.state == Stopped && m_drive && m_drive->owner == Owner::Remote)
        EndDrive();
    if (step.wheelsOff)
        WheelsOff();
    if (step.wheelsOn) {
        m_wheelsMayTurn = true;
        Robot->SetMotorWheelsEnable();
    }
    if (step.travel)
        SendTravel(*step.travel);
}

// --- the wheel boxes and the wheels of other steps ---

QString TDriveGuard::WheelBox(TMotor wheel, bool on, int speed)
{
    const bool left = wheel == TMotor::LeftWheel;
    const Owner owner = left ? Owner::LeftBox : Owner::RightBox;
    if (!on) {
        if (m_drive && m_drive->owner == owner)
            EndDrive();
        if (left)
            Robot->SetMotorLeftWheelDisable();
        else
            Robot->SetMotorRightWheelDisable();
        return {};
    }
    Robot->SetTestMode(true);
    const DriveRules::Travel travel = wheelBoxTravel(speed);
    StartDrive(Drive{travel, owner, Watching::WheelLoadOnly});
    m_wheelsMayTurn = true;
    const QString refused = left ? Robot->SetMotorLeftWheelOnly() : Robot->SetMotorRightWheelOnly();
    const QString travelRefused = SendTravel(travel);
    return refused.isEmpty() ? travelRefused : refused;
}

void TDriveGuard::RunWheels(const DriveRules::Travel& travel)
{
    StartDrive(Drive{travel, Owner::Run, Watching::WheelLoadOnly});
    m_wheelsMayTurn = true;
    Robot->SetMotorWheelsEnable();
    SendTravel(travel);
}

void TDriveGuard::StopWheels()
{
    if (m_drive && m_drive->owner == Owner::Run)
        EndDrive();
    if (Connected())
        WheelsOff();
}

bool TDriveGuard::WheelsRunning() const
{
    return m_drive && m_drive->owner == Owner::Run;
}

// --- the ways out ---

void TDriveGuard::StopAll()
{
    EndDrive();
    if (Connected())
        WheelsOff();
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
    EndDrive();
    if (Connected() && m_wheelsMayTurn)
        WheelsOff();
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
    StopSubmitting();
    ForgetReadings();
    m_reads.clear();
    if (!m_stopAtNextOpen)
        return;
    m_stopAtNextOpen = false;
    // Whatever the robot answers (a robot out of test mode refuses it) is not shown.
    WheelsOff();
}
