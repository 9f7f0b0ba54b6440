#pragma once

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

// Driving with the arrow keys, kept free of widgets.
namespace DriveRules {

constexpr int kMaxSpeed = 300;
constexpr int kSpeedStep = 50;

// A wheel travel: distances in millimetres (negative: backwards), speed in millimetres per second.
struct Travel
{
    int left = 0;
    int right = 0;
    int speed = 0;
};

// What one key-down does: the state and speed to store first, then what to tell the robot, in
// this order: both wheels off, or both wheels on followed by a travel, or only a travel.
struct Step
{
    TDriveState state = Stopped;
    int speed = 0;
    bool wheelsOff = false;
    bool wheelsOn = false;
    std::optional<Travel> travel;
};

// A key against the current motion stops the robot, any other arrow starts its own motion at
// once, Up while going forward speeds up; Backspace always stops. Other keys change nothing.
Step handleKey(TDriveState state, int speed, int key);

} // namespace DriveRules
