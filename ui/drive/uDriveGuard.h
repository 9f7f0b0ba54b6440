#pragma once

#include "robot/uMotorsReply.h"
#include "rules/uDriveRules.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

// The robot's safety while its wheels turn in test mode, where the robot's own is off: every
// wheel travel the program sends goes through here. A travel asks for a short way only and is
// renewed while the drive goes on; the safety readings are polled ahead of every periodic read
// and stop the wheels on a bumper, a lifted wheel, a drop or a blocked wheel; and every way out
// (a key, Stop all, Disconnect, closing, a signal, the focus or the page lost, the link lost)
// sends the stop first. Owned by the controller; the arrow keys, the wheel boxes and the steps of
// other capabilities that turn the wheels call it in one line.
class TDriveGuard : public QObject
{
    Q_OBJECT
public:
    explicit TDriveGuard(QObject* parent = nullptr);
    ~TDriveGuard() override;

    // Remote control: switched on (the robot told wheels off, the state machine at Stopped with
    // speed 0), ending by any path (wheels off first when they may turn; the caller then leaves
    // test mode), and one key-down while it is on.
    void RemoteStarted();
    void RemoteEnding();
    void HandleKey(quint16 key);

    // A wheel box of the Motors page checked (test mode on, its wheel alone enabled, its short
    // travel renewed while ticked, stopped on a wheel load) or cleared (its disable). Checked, the
    // robot's refusal of its first commands, if any (renewals and the disable are never told).
    QString WheelBox(TMotor wheel, bool on, int speed);

    // For a step of another capability that turns the wheels with the robot in the air: both
    // wheels on and the travel, renewed, stopped on a wheel load (then stopped() is emitted).
    void RunWheels(const DriveRules::Travel& travel);
    void StopWheels();
    bool WheelsRunning() const;

    // "SetMotor LWheelDisable RWheelDisable", as every stop sends it.
    void WheelsOff();
    // Stop all: wheels off whatever the boxes and remote control show.
    void StopAll();
    // Leaving the robot (Disconnect, closing, a signal): wheels off when they may turn, remote
    // control ended, every motor box the program ticked cleared (each sends its off command).
    // The caller then leaves test mode.
    void Leave();
    // Called on every update pass: a link that closed by itself ends remote control and clears
    // the wheel boxes; the next LinkOpened then stops wheels that were driving.
    void FollowLink(bool connected);
    // Right after a link opens, before anything else is sent.
    void LinkOpened();

    // The periodic reads (scans, sensors, motor readings, the clock, repeats) ask first: a renewal
    // or a poll that would fall due during a read of expectedMs goes out before it; afterwards
    // they tell how long they kept the link, for the speed cap.
    void BeforePeriodicRead(int expectedMs);
    void AfterPeriodicRead(int ms);

    // The travel being renewed, if any.
    std::optional<DriveRules::Travel> Travel() const;
    // From a safety reading changing to the stop going out, at most this long on this link.
    int ReactionMs() const;

signals:
    // The wheels were stopped for reason (a safety reading): for whoever started them.
    void stopped(const DriveRules::Reason& reason);

private:
    enum class Owner
    {
        Remote,
        LeftBox,
        RightBox,
        Run,
    };
    struct Drive
    {
        DriveRules::Travel travel;
        Owner owner = Owner::Remote;
        DriveRules::Watching watching = DriveRules::Watching::Everything;
    };
    struct Shared;

    // How often the scheduler offers the guard's standing safety request the link (and always
    // before a read when that long has passed).
    static constexpr int kStandingMs = 50;

    // The one place where the renewals and the polls are submitted: a standing request of the
    // link's safety class while a drive goes on.
    void SubmitSafety();
    void StopSubmitting();
    void NoteRenewal(int gapMs);
    // A poll the user's key waits for, on the GUI thread.
    void Poll(DriveRules::Watching watching);
    bool ReadingsFresh() const;
    DriveRules::Watch Seen() const;
    void ForgetReadings();
    static int PollIntervalMs(int pollMs);
    void StartDrive(const Drive& drive);
    void EndDrive();
    void StopFor(const DriveRules::Reason& reason);
    // What follows a stop sent: the drive ended, the state, the boxes and the message.
    void AfterStop(const DriveRules::Reason& reason);
    // The robot's refusal, if any.
    QString SendTravel(const DriveRules::Travel& travel);
    void EndRemote();
    void ClearWheelBoxes();
    void ShowNote(const DriveRules::DriveNote& note);
    bool Connected() const;

    std::optional<Drive> m_drive;
    quint64 m_generation = 0; // the shared generation of m_drive
    std::shared_ptr<Shared> m_shared;
    quint64 m_standing = 0;
    // The periodic reads of the last few seconds: when each ended and how long it took.
    struct Read
    {
        qint64 endedAt;
        int ms;
    };
    QList<Read> m_reads;
    QElapsedTimer m_clock;
    // The robot's wheels may be turning: something enabled or moved them since the last wheels off.
    bool m_wheelsMayTurn = false;
    // The link closed by itself while they might: the next open stops them first.
    bool m_stopAtNextOpen = false;
    QString m_notice;
};
