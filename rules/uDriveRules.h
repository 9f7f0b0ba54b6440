#pragma once

#include "platform/core/NameValueList.h"
#include "robot/uMotorsReply.h"

#include <QString>

#include <array>
#include <optional>

// The motion last commanded by a key while the robot is driven with the arrow keys.
enum TDriveState
{
    Stopped = 0,
    Forward = 1,
    TurningLeft = 2,
    TurningRight = 3,
    Backward = 4
};

// Driving with the arrow keys and the wheel boxes, kept free of widgets. A robot in test mode has
// its own safety off, so the program is its safety: every travel is short and renewed while the
// drive goes on, so that a program, a link or a user gone leaves the robot still within a moment;
// and the safety readings stop it on a bumper, a lifted wheel, a drop or a blocked wheel.
namespace DriveRules {

constexpr int kMaxSpeed = 300;
constexpr int kSpeedStep = 50;
constexpr int kTurnSpeed = 100; // backing and turning
// Each travel asks for this much time at its speed, never for more than kMaxTravelMm, and is sent
// again every kRenewMs while the drive goes on: a robot whose renewals stop halts within it.
constexpr int kTravelMs = 1500;
constexpr int kMaxTravelMm = 450;
constexpr int kRenewMs = 500;
// The safety readings while the wheels turn: at least this often, faster where the link allows.
constexpr int kPollMs = 500;
constexpr int kFastestPollMs = 150;
// The most the robot may cover from a safety reading changing to the stop going out; on a link
// too slow for that the speed is capped.
constexpr int kReactionMm = 200;
// A blocked wheel: its load at or above this on kLoadReadingsInRow readings in a row.
constexpr int kLoadStopPercent = 60;
constexpr int kLoadReadingsInRow = 2;
// A drop sensor reads the distance down to the floor in millimetres; the robot's protocol
// documentation gives 60 mm as what it reads with no floor in reach. The simulator reads 0 on the
// floor and 60 lifted (no capture of a real robot on a floor in test mode is at hand): a reading
// at or above the middle counts as a drop.
constexpr int kDropStopMm = 30;
// A drop sensor that cannot be read this many polls in a row counts as a drop (fail closed).
constexpr int kDropUnreadablePolls = 3;

// A wheel travel: distances in millimetres (negative: backwards), speed in millimetres per second.
struct Travel
{
    int left = 0;
    int right = 0;
    int speed = 0;
    bool operator==(const Travel&) const = default;
};

// The distance of one travel at speed: kTravelMs of it, at most kMaxTravelMm.
int travelMm(int speed);
// A wheel box's travel: both wheels named, as the box's command has always done.
Travel wheelBoxTravel(int speed);

// What the robot reports of what it touches and stands on; the sides are left and right.
enum class Bumper
{
    LeftSide,
    LeftFront,
    RightSide,
    RightFront,
    LeftLds, // the laser turret's bumper, on the families that have one
    RightLds,
};
constexpr int kBumperCount = 6;
constexpr int kLeft = 0;
constexpr int kRight = 1;

// One poll's readings, from the replies it asked for (digital, analog, motors); an absent value
// was not in its reply (or the reply did not come).
struct SafetyReadings
{
    bool digital = false;
    bool analog = false;
    bool motors = false;
    std::array<std::optional<bool>, kBumperCount> bumpers;
    std::array<std::optional<bool>, 2> wheelExtended;
    std::array<std::optional<int>, 2> dropMm;
    std::array<std::optional<int>, 2> loadPercent;
};
// From the replies of GetDigitalSensors, GetAnalogSensors (both families' names) and GetMotors;
// each alone, so that a stop need not wait for the replies after the one that calls for it.
SafetyReadings digitalReadings(const NameValueList& digital);
SafetyReadings analogReadings(const NameValueList& analog);
SafetyReadings motorReadings(const TMotorReadings& motors);
// All three of one poll.
SafetyReadings readSafety(const NameValueList& digital, const NameValueList& analog,
                          const TMotorReadings& motors);

// Why the robot was stopped or a key refused.
struct Reason
{
    enum Cause
    {
        None,
        BumperPressed, // which: a Bumper
        WheelLifted,   // which: kLeft or kRight
        Drop,          // which: the side, value: the reading in mm
        DropUnreadable,
        WheelLoad, // which: the side, value: the load in %
    };
    Cause cause = None;
    int which = 0;
    int value = 0;
    explicit operator bool() const { return cause != None; }
    bool operator==(const Reason&) const = default;
};
// "left front bumper pressed", "right wheel lifted", "left wheel load 85 %", in the language in force.
QString reasonText(const Reason& reason);
// "Stopped: ..." and "Refused: ...".
QString stoppedText(const Reason& reason);
QString refusedText(const Reason& reason);

// What the polls of the drive have seen so far: the basis of "new" contacts, of readings in a
// row, and of the refusals.
struct Watch
{
    std::array<bool, kBumperCount> pressed{};
    std::array<bool, 2> lifted{};
    std::array<int, 2> dropMm{};
    std::array<bool, 2> dropped{};
    std::array<int, 2> dropUnreadable{};
    std::array<int, 2> loadHigh{};
    std::array<int, 2> load{};
};

// Which readings stop a drive: remote control watches all of them; the wheel boxes (robot turned
// over, its wheel drop switches extended and its drop sensors seeing no floor) the wheel load only.
enum class Watching
{
    Everything,
    WheelLoadOnly,
};

// Takes the replies of a poll into the watch; the reason to stop the drive now, if any. state is
// the motion the wheels are making (backing away from a drop is the way out, not a fault).
// Watching the wheel load only, the other readings are neither asked for nor kept.
Reason takePoll(Watch& watch, const SafetyReadings& readings, Watching watching, TDriveState state);

// What one key-down does: the state and speed to store first, then what to tell the robot, in
// this order: both wheels off, or both wheels on followed by a travel, or only a travel. A key
// refused sends nothing and changes nothing; refused says why.
struct Step
{
    TDriveState state = Stopped;
    int speed = 0;
    bool wheelsOff = false;
    bool wheelsOn = false;
    std::optional<Travel> travel;
    Reason refused;
};

// A key against the current motion stops the robot, any other arrow starts its own motion at
// once, Up while going forward speeds up (to maxSpeed at most); Backspace always stops. Other
// keys change nothing. While a front bumper is pressed Up is refused, while a side bumper is the
// turn towards it, while a wheel is lifted every drive key, while a drop is seen every key but Down.
Step handleKey(TDriveState state, int speed, int key, const Watch& watch = Watch{}, int maxSpeed = kMaxSpeed);

// What the drive line adds to the motion: why the robot stopped or the last key was refused
// (until the next drive key), the speed cap of a slow link, and whether the renewals come too
// late to keep the travel going.
struct DriveNote
{
    Reason reason;
    bool refused = false;
    int speedCap = kMaxSpeed;
    bool slowRenewal = false;
    bool operator==(const DriveNote&) const = default;
};

// The highest speed (a multiple of kSpeedStep, at least kSpeedStep) at which the robot covers at
// most kReactionMm while a reading waits its turn: reactionMs from a reading changing to the next
// poll's stop going out.
int speedCap(int reactionMs);

} // namespace DriveRules
