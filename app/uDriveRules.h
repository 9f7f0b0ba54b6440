#pragma once

#include <QStringList>

// The motion last commanded by a key while the robot is driven with the arrow keys.
enum TDriveState
{
    Stopped = 0,
    Forward = 1,
    TurningLeft = 2,
    TurningRight = 3,
    Backward = 4
};

// Driving with the arrow keys, kept free of widgets.
namespace DriveRules {

constexpr int kMaxSpeed = 300;
constexpr int kSpeedStep = 50;

// What one key-down does: the state and speed to store first, then the commands to send in order.
struct Step
{
    TDriveState state = Stopped;
    int speed = 0;
    QStringList commands;
};

// A key against the current motion stops the robot, any other arrow starts its own motion at
// once, Up while going forward speeds up; Backspace always stops. Other keys change nothing.
Step handleKey(TDriveState state, int speed, int key);

} // namespace DriveRules
