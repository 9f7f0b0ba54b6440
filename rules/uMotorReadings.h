#pragma once

#include "robot/uMotorsReply.h"
#include "rules/uDriveRules.h"

#include <QColor>
#include <QStringList>

// What the Motors page shows of the robot's motor readings, of its speed bars and of the drive
// state, kept free of widgets.
namespace MotorReadings {

// A reading above its limit is a sign to look closer (a clogged brush or a worn gearbox draws
// more current; a blocked wheel works at a high load), not a verdict.
struct Threshold
{
    TMotor motor;
    const char* quantity; // as the robot names it after the motor's prefix
    int limit;            // a reading above this is shown as a warning
};
inline constexpr Threshold kThresholds[] = {
    {TMotor::Brush, "mA", 800},
    {TMotor::Vacuum, "mA", 1200},
    {TMotor::LeftWheel, "Load%", 80},
    {TMotor::RightWheel, "Load%", 80},
};

// The light red behind a reading above its limit.
QColor warningColour();

// The text beside a motor's box: RPM, current, load and speed in that order, each only when the
// robot sent it ("1168 rpm, 431 mA", "900 rpm, load 40 %, 51 mm/s"); empty when it sent none.
struct BoxText
{
    QString text;
    bool warning = false; // one of its readings is above its threshold
};
BoxText boxText(const TMotorReadings& readings, TMotor motor);

// Every line the boxes do not show (positions, directions, lines of no known motor), as
// "name: value" in the reply's order, motors first.
QStringList otherLines(const TMotorReadings& readings);

// A speed bar's value with its unit: the wheels' in mm/s, the brush's in rpm.
QString wheelSpeedText(int value);
QString brushSpeedText(int value);

// The drive state line while remote control is on: the motion and the speed it was sent with.
QString driveStateText(TDriveState state, int driveSpeed);
// The whole drive line: the motion, or why it stopped or a key was refused, then what a slow link
// does to driving. warning: the line tells of a stop, a refusal or a slow link.
QString driveLine(TDriveState state, int driveSpeed, const DriveRules::DriveNote& note, bool* warning);

} // namespace MotorReadings
