/*
 * Turns a key press and the current motion into the next motion and the robot commands for it.
 * Nothing is stored or sent here: the caller keeps the returned state and speed, passes them in
 * with the next key, and sends the commands in list order.
 */
#include "uDriveRules.h"

#include "VirtualKeys.h"

namespace DriveRules {

namespace {
const QString wheelsOff = QStringLiteral("SetMotor LWheelDisable RWheelDisable");
const QString wheelsOn = QStringLiteral("SetMotor RWheelEnable LWheelEnable");

QString forward(int speed)
{
    return QStringLiteral("SetMotor LWheelDist 5000 RWheelDist 5000 Speed %1").arg(speed);
}

Step stop(int speed)
{
    return Step{Stopped, speed, {wheelsOff}};
}
} // namespace

Step handleKey(TDriveState state, int speed, int key)
{
    switch (key) {
    case VK::Back:
        return stop(speed);
    case VK::Up:
        if (state == Backward)
            return stop(speed);
        if (state == Forward) {
            // From 50, five more presses reach 300; after that Up repeats the command at 300.
            if (speed < kMaxSpeed)
                speed += kSpeedStep;
            return Step{Forward, speed, {forward(speed)}};
        }
        // Starting forward ignores the stored speed and begins at 50 again.
        return Step{Forward, kSpeedStep, {wheelsOn, forward(kSpeedStep)}};
    case VK::Down:
        // Down reverses only from standstill; during any motion, reversing included, it stops the
        // robot.
        if (state == Stopped)
            return Step{Backward, speed,
                        {wheelsOn, QStringLiteral("SetMotor LWheelDist -5000 RWheelDist -5000 Speed 100")}};
        return stop(speed);
    case VK::Left:
        if (state == TurningRight)
            return stop(speed);
        return Step{TurningLeft, speed,
                    {wheelsOn, QStringLiteral("SetMotor LWheelDist -2500 RWheelDist 2500 Speed 100")}};
    case VK::Right:
        if (state == TurningLeft)
            return stop(speed);
        return Step{TurningRight, speed,
                    {wheelsOn, QStringLiteral("SetMotor LWheelDist 2500 RWheelDist -2500 Speed 100")}};
    default:
        return Step{state, speed, {}};
    }
}

} // namespace DriveRules
