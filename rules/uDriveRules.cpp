/*
 * Turns a pressed key and the current motion into the next Step without keeping state itself, so
 * the caller must store the returned state and speed and pass them back with the next key.
 */
#include "rules/uDriveRules.h"

#include "platform/core/VirtualKeys.h"

namespace DriveRules {

namespace {
Step stop(int speed)
{
    return Step{Stopped, speed, true, false, std::nullopt};
}
// The wheels switched on, then off they go.
Step start(TDriveState state, int speed, Travel travel)
{
    return Step{state, speed, false, true, travel};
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
            // From 100 one more Up sends 150; at 300 the same travel is sent again, with no new
            // command to switch the wheels on.
            if (speed < kMaxSpeed)
                speed += kSpeedStep;
            return Step{Forward, speed, false, false, Travel{5000, 5000, speed}};
        }
        return start(Forward, kSpeedStep, Travel{5000, 5000, kSpeedStep});
    case VK::Down:
        // Down starts a motion only from Stopped; in every other state it stops.
        if (state == Stopped)
            return start(Backward, speed, Travel{-5000, -5000, 100});
        return stop(speed);
    case VK::Left:
        if (state == TurningRight)
            return stop(speed);
        return start(TurningLeft, speed, Travel{-2500, 2500, 100});
    case VK::Right:
        if (state == TurningLeft)
            return stop(speed);
        return start(TurningRight, speed, Travel{2500, -2500, 100});
    default:
        return Step{state, speed, false, false, std::nullopt};
    }
}

} // namespace DriveRules
