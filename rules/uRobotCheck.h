#pragma once

#include "platform/core/NameValueList.h"
#include "robot/uMotorsReply.h"
#include "rules/uDriveRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The robot check's verdicts, kept free of widgets: each step is a rule over the replies it
// gathered, giving one line per part (the part, its verdict, the value measured, the range it was
// judged against and, for WARN and FAIL, what to look at). Texts are in the language in force.
// Every range is a named constant here, with where it comes from.
namespace RobotCheck {

enum class Verdict
{
    Pass,
    Warn,
    Fail,
    Skipped
};

struct Line
{
    QString part;
    Verdict verdict = Verdict::Skipped;
    QString value;
    QString range;
    QString hint; // for WARN and FAIL: what to look at
};

// --- Ranges ---

// Battery, per chemistry. XV robots carry a 12-cell NiMH pack, the D-series a 4-cell
// lithium-ion pack (the robots' "BatteryType" line of GetVersion: NIMH_12CELL, LIION_4CELL...).
// NiMH: 1.2 V a cell nominal, 1.0 V a cell at the end of discharge, about 1.45 V a cell at the
// end of a charge (the NiMH cell makers' technical handbooks); a pack below 1.1 V a cell is
// nearly empty. Lithium-ion: 3.6-3.7 V nominal, 3.0 V a cell discharge cut-off, 4.2 V a cell
// charged (the lithium-ion cell makers' data sheets); below 3.4 V a cell little charge is left.
// Both chemistries: charging between 0 and 45 C (the same sources); above 55 C a cell ages fast
// and the robot's charger stops (its BatteryOverTemp flag).
struct Chemistry
{
    const char* key; // the chemistry's name in the resource strings
    double emptyVolts;
    double lowVolts;
    double fullVolts;
};
inline constexpr Chemistry kNiMH12{"chkchemnimh", 12 * 1.0, 12 * 1.1, 12 * 1.45};
inline constexpr Chemistry kLiIon4{"chkchemliion", 4 * 3.0, 4 * 3.4, 4 * 4.2};
constexpr int kBatteryTempLowC = 0;
constexpr int kBatteryTempWarnC = 45;
constexpr int kBatteryTempFailC = 55;
// Both chemistries are rated for about 500 full cycles before their capacity falls to 80 % (the
// cell makers' data sheets); past it a short run time is the battery, not the robot.
constexpr int kWornBatteryCycles = 500;

// Tilt: a level robot's accelerometer reads 1 g (the capture of an XV28 standing on its dock:
// SumInG 1.012, pitch 1.98, roll -0.85 degrees). Beyond 0.1 g off it is not measuring gravity;
// beyond 5 degrees the robot does not stand level (a wheel stuck out, the floor, or the sensor).
constexpr double kGravityLowG = 0.9;
constexpr double kGravityHighG = 1.1;
constexpr double kLevelDegrees = 5;

// The robot's clock: more than two minutes off the computer's is worth setting (the schedule
// starts at whole minutes).
constexpr int kClockWarnSeconds = 120;

// Laser: five scans once it turns; its speed against the scanner page's health range
// (ScanMeasure::kSpeedLow..kSpeedHigh, 4.5 to 5.5 turns a second). How many angles give a
// distance depends on the room: the Botvac capture on a desk had under a third valid, most others
// 8035, nothing within range; the simulator's closed room has all. Under a quarter is a
// dirty window or a failing laser; none at all while it turns is a blind laser.
constexpr int kLaserScans = 5;
constexpr double kLaserMinValidShare = 0.25;

// Brush: run at the robot's own brush speed ("BrushSpeed" of GetVersion, 1200 rpm on the XV28
// capture). A D7 turning its brush at 1168 rpm drew 431 mA (the D7 capture while driving); a
// brush under half its asked speed is stalled, one under 200 mA turns without a brush or belt;
// above 800 mA it works too hard (the Motors page's warning limit).
constexpr int kDefaultBrushRpm = 1200;
constexpr double kBrushStallShare = 0.5;
constexpr int kBrushFreeRunMa = 200;
constexpr int kBrushHighMa = 800;
// Vacuum: the D7 capture's blower at 4200 rpm drew 378 mA; a blower under 1000 rpm does not turn,
// one under 150 mA has lost its impeller; above 1200 mA it works too hard (the Motors page's limit).
constexpr int kVacuumMinRpm = 1000;
constexpr int kVacuumFreeRunMa = 150;
constexpr int kVacuumHighMa = 1200;
// Side brush: no RPM is reported, only its current (47 mA on the D7 capture); under 20 mA it is
// not turning, above 300 mA it is held.
constexpr int kSideBrushMinMa = 20;
constexpr int kSideBrushHighMa = 300;
// Motors run for about two seconds and are read once they are up to speed.
constexpr int kMotorRunMs = 2000;
constexpr int kMotorSpinUpMs = 1000;

// Wheels, the robot lying wheels up: each turns at this speed for about two seconds through the
// drive guard (its short travel, renewed, and its wheel-load stop), is read while it turns, and
// must show RPM, load and a position counter that moved at least kWheelMinMoveMm. A load of
// DriveRules::kLoadStopPercent or more on two readings in a row stops it at once.
constexpr int kWheelSpeedMmS = 100;
constexpr int kWheelRunMs = 2000;
constexpr int kWheelMinMoveMm = 10;
constexpr int kWheelLoadStopPercent = DriveRules::kLoadStopPercent;

// Steps that wait for the user: the switches are read this often, and a step nobody answers
// within the wait is SKIPPED.
constexpr int kSwitchPollMs = 300;
constexpr int kAnswerWaitMs = 15000;

// --- Steps ---

// identity: model, serial, software and laser firmware of "GetVersion" as VersionFacts reads them;
// WARN for a part type the robot reports as illegal, a board's serial or version blank or zero.
Line identity(const QString& versionReply);

// errors and alerts of "GetErr": one line per word (UI_ERROR_... FAIL, UI_ALERT_... WARN), the
// word as printed with its plain words and what to check as the hint; a word the program does
// not know, or a line without a word, is shown as the robot printed it. Nothing pending: one PASS
// line.
QList<Line> errors(const QString& errReply);
// The plain words and what to check for one word (matched ignoring letter case); empty when the
// program does not know it.
QString wordText(const QString& word);
// Every word the program knows, as the robot's documentation spells them.
QStringList knownWords();

// battery: charge, voltage, temperature, charging state and failure flags of "GetCharger" (as the
// robot model reads it), against the chemistry of "GetVersion" (its BatteryType; by the model
// where it has none).
const Chemistry& chemistryOf(const QString& versionReply);
Line battery(const NameValueList& charger, const QString& versionReply);

// battery wear of "GetWarranty": cleaning hours, charge cycles and the validation code.
struct Warranty
{
    std::optional<qint64> cleaningSeconds;
    std::optional<qint64> cycles;
    QString validationCode;
};
Warranty warrantyOf(const QString& warrantyReply);
Line wear(const QString& warrantyReply);

// tilt of "GetAccel", the robot on its wheels.
Line tilt(const QString& accelReply);
// clock: the robot's time of day (TRobotNeato::GetTime, a fraction of a day, -1 for none) against
// the computer's when the reply came.
Line clock(double robotDayFraction, const QTime& computer);

// laser over the scans taken once it turned (a laser that never turned: the scans it gave).
Line laser(const QStringList& scanReplies);

// brush and vacuum from "GetMotors" while each ran; the side brush by its current only, SKIPPED
// where the robot has none.
int brushRpmOf(const QString& versionReply);
bool hasSideBrush(const QString& versionReply);
Line brush(const TMotorReadings& running, int askedRpm);
Line vacuum(const TMotorReadings& running);
Line sideBrush(const TMotorReadings& running);
Line noSideBrush();

// The switches the user works, each with the reply it is read from and whether it reads active.
enum class Switch
{
    LeftBumper,
    RightBumper,
    Lift,
    DustBin,
    StartButton
};
inline constexpr Switch kSwitches[] = {Switch::LeftBumper, Switch::RightBumper, Switch::Lift, Switch::DustBin,
                                       Switch::StartButton};
QString switchPart(Switch which);
QString switchPrompt(Switch which);
// true when it reads "GetButtons", false "GetDigitalSensors".
bool readsButtons(Switch which);
// Active (pressed, lifted, bin out) in that reading of the robot model ("LFRONTBIT=True");
// nothing when it does not report the switch.
std::optional<bool> switchState(Switch which, const NameValueList& reading);
// How the wait ended.
enum class Ending
{
    Watching,  // still waiting: the verdict so far
    Confirmed, // the user says they did it
    NoAnswer   // the wait passed without an answer
};
// PASS once it changed and changed back; FAIL when confirmed and it never changed (or never came
// back); SKIPPED when nobody answered; Skipped with Watching while the change is still awaited.
Line switchStep(Switch which, const QList<std::optional<bool>>& samples, Ending ending);

// One wheel, wheels up: the readings before it turned and while it turned; stoppedOnLoad when the
// drive guard stopped it on a wheel load.
Line wheel(TMotor which, const TMotorReadings& before, const QList<TMotorReadings>& during,
           bool stoppedOnLoad = false);
// The wheel-load stop: true when the last two readings of that wheel are at or above the limit.
bool wheelLoadStop(TMotor which, const QList<TMotorReadings>& during);

// A step the user skipped, whose wait passed, or that could not run (the reason as value).
Line skipped(const QString& part, const QString& reason);

// The parts' names, in the language in force.
QString partName(const char* key);

// "9 passed, 1 warning, 1 failed: brush"
QString summary(const QList<Line>& lines);
QString verdictText(Verdict verdict);
// The table as text: a title line, then one line per part, columns separated by tabs.
QString tableText(const QList<Line>& lines);

} // namespace RobotCheck
