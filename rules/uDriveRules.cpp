/*
 * Turns arrow keys and sensor replies into driving decisions, sending nothing itself. Replies are
 * parsed into SafetyReadings, takePoll folds these into a Watch and returns a reason to stop, and
 * handleKey tests the next key against that same Watch before returning a Step to store and send.
 * Watch, motion and speed belong to the caller, and polls must be handed in as they come, since
 * takePoll counts readings in a row.
 */
#include "rules/uDriveRules.h"

#include "platform/core/VirtualKeys.h"
#include "rules/ustrres.h"

#include <algorithm>

namespace DriveRules {

// Multiplying before dividing keeps whole numbers exact: 50 gives 50 * 1500 / 1000 = 75 mm, 100
// gives 150 mm, and from 300 on it stays at 450 mm. A negative speed gives 0, so callers add the
// direction's sign afterwards.
int travelMm(int speed)
{
    return std::clamp(speed * kTravelMs / 1000, 0, kMaxTravelMm);
}

Travel wheelBoxTravel(int speed)
{
    const int mm = travelMm(speed);
    return Travel{mm, mm, speed};
}

namespace {

// The digital sensors' names of the bumpers, in the order of Bumper.
const char* const kBumperNames[kBumperCount] = {"LSIDEBIT",  "LFRONTBIT", "RSIDEBIT",
                                                "RFRONTBIT", "LLDSBIT",   "RLDSBIT"};

// Only these exact spellings count. Anything else is absent rather than false, so takePoll can
// keep a wheel's last known state.
std::optional<bool> flagOf(const NameValueList& list, const char* name)
{
    const QString v = list.value(QLatin1String(name));
    if (v == QLatin1String("True"))
        return true;
    if (v == QLatin1String("False"))
        return false;
    return std::nullopt;
}

// The number of an analog line; the D-series puts a unit column in front of it ("mm=0").
std::optional<int> numberOf(const NameValueList& list, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString v = list.value(QLatin1String(name));
        // A name that is missing, empty or not a whole number passes the search on to the next
        // one.
        if (v.isEmpty())
            continue;
        bool ok = false;
        // Takes the text after the last "=", or the whole text when there is none, so "mm=45" and
        // "45" both give 45.
        const int n = v.section(QLatin1Char('='), -1).trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// An unreadable load is absent, not 0, because a 0 would reset the count of high loads in
// takePoll.
std::optional<int> loadOf(const TMotorReadings& motors, TMotor wheel)
{
    bool ok = false;
    const int n = motors.value(wheel, QStringLiteral("Load%")).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

bool frontBumper(int b)
{
    return b == int(Bumper::LeftFront) || b == int(Bumper::RightFront) || b == int(Bumper::LeftLds) ||
           b == int(Bumper::RightLds);
}

// The travel stays empty, and refusalOf lets a step without one through, so a stop is never
// refused.
Step stop(int speed)
{
    Step s;
    s.state = Stopped;
    s.speed = speed;
    s.wheelsOff = true;
    return s;
}

// The wheels switched on, then off they go.
Step start(TDriveState state, int speed, Travel travel)
{
    Step s;
    s.state = state;
    s.speed = speed;
    s.wheelsOn = true;
    s.travel = travel;
    return s;
}

Step plainKey(TDriveState state, int speed, int key, int maxSpeed)
{
    // Backing and turning use travels of 150 mm whatever the stored forward speed, which is passed
    // through unchanged.
    const int turn = travelMm(kTurnSpeed);
    switch (key) {
    case VK::Back:
        return stop(speed);
    case VK::Up:
        if (state == Backward)
            return stop(speed);
        if (state == Forward) {
            // One step up, held at the cap: 250 becomes 300 and stays there. A cap below the
            // current speed pulls it down, 200 with a cap of 100 giving 100, and the inner max
            // keeps it from falling under kSpeedStep.
            speed = std::min(speed + kSpeedStep, std::max(maxSpeed, kSpeedStep));
            Step s;
            s.state = Forward;
            s.speed = speed;
            s.travel = Travel{travelMm(speed), travelMm(speed), speed};
            return s;
        }
        // Reached from a standstill or a turn: forward begins at the lowest step, not at the
        // stored speed.
        return start(Forward, kSpeedStep, Travel{travelMm(kSpeedStep), travelMm(kSpeedStep), kSpeedStep});
    case VK::Down:
        // Down starts backing only from a standstill; in any other motion, backing included, it
        // stops.
        if (state == Stopped)
            return start(Backward, speed, Travel{-turn, -turn, kTurnSpeed});
        return stop(speed);
    case VK::Left:
        if (state == TurningRight)
            return stop(speed);
        return start(TurningLeft, speed, Travel{-turn, turn, kTurnSpeed});
    case VK::Right:
        if (state == TurningLeft)
            return stop(speed);
        return start(TurningRight, speed, Travel{turn, -turn, kTurnSpeed});
    default:
        Step s;
        s.state = state;
        s.speed = speed;
        return s;
    }
}

// Why a key that would start or keep a travel may not, from what the polls have seen.
Reason refusalOf(const Step& step, const Watch& watch)
{
    if (!step.travel)
        return {};
    for (int side : {kLeft, kRight}) {
        if (watch.lifted[size_t(side)])
            return {Reason::WheelLifted, side, 0};
    }
    // Backing skips the drop checks so the robot can leave an edge. The unreadable count goes
    // first, since dropped then holds only an old reading.
    if (step.state != Backward) {
        for (int side : {kLeft, kRight}) {
            if (watch.dropUnreadable[size_t(side)] >= kDropUnreadablePolls)
                return {Reason::DropUnreadable, side, 0};
            if (watch.dropped[size_t(side)])
                return {Reason::Drop, side, watch.dropMm[size_t(side)]};
        }
    }
    for (int b = 0; b < kBumperCount; ++b) {
        if (!watch.pressed[size_t(b)])
            continue;
        // A pressed bumper blocks just the motion towards it, so backing and a turn away from a
        // pressed side stay possible.
        const bool refused = (step.state == Forward && frontBumper(b)) ||
                             (step.state == TurningLeft && b == int(Bumper::LeftSide)) ||
                             (step.state == TurningRight && b == int(Bumper::RightSide));
        if (refused)
            return {Reason::BumperPressed, b, 0};
    }
    return {};
}

} // namespace

SafetyReadings digitalReadings(const NameValueList& digital)
{
    SafetyReadings r;
    r.digital = true;
    for (int b = 0; b < kBumperCount; ++b)
        r.bumpers[size_t(b)] = flagOf(digital, kBumperNames[b]);
    r.wheelExtended[kLeft] = flagOf(digital, "SNSR_LEFT_WHEEL_EXTENDED");
    r.wheelExtended[kRight] = flagOf(digital, "SNSR_RIGHT_WHEEL_EXTENDED");
    return r;
}

SafetyReadings analogReadings(const NameValueList& analog)
{
    SafetyReadings r;
    r.analog = true;
    r.dropMm[kLeft] = numberOf(analog, {"LeftDropInMM", "DropSensorLeft"});
    r.dropMm[kRight] = numberOf(analog, {"RightDropInMM", "DropSensorRight"});
    return r;
}

SafetyReadings motorReadings(const TMotorReadings& motors)
{
    SafetyReadings r;
    r.motors = true;
    r.loadPercent[kLeft] = loadOf(motors, TMotor::LeftWheel);
    r.loadPercent[kRight] = loadOf(motors, TMotor::RightWheel);
    return r;
}

SafetyReadings readSafety(const NameValueList& digital, const NameValueList& analog,
                          const TMotorReadings& motors)
{
    SafetyReadings r = digitalReadings(digital);
    const SafetyReadings a = analogReadings(analog);
    const SafetyReadings m = motorReadings(motors);
    // Copies only the fields each reply fills; assigning a whole result would wipe the others.
    r.analog = true;
    r.dropMm = a.dropMm;
    r.motors = true;
    r.loadPercent = m.loadPercent;
    return r;
}

QString reasonText(const Reason& reason)
{
    static const char* const bumperKeys[kBumperCount] = {"drivereasonlsidebit", "drivereasonlfrontbit",
                                                         "drivereasonrsidebit", "drivereasonrfrontbit",
                                                         "drivereasonlldsbit",  "drivereasonrldsbit"};
    const bool left = reason.which == kLeft;
    switch (reason.cause) {
    case Reason::None:
        return QString();
    case Reason::BumperPressed:
        // The clamp keeps an index outside the table from reading past its ends.
        return ustrres::byKey(bumperKeys[std::clamp(reason.which, 0, kBumperCount - 1)]);
    case Reason::WheelLifted:
        return ustrres::byKey(left ? "drivereasonleftlifted" : "drivereasonrightlifted");
    case Reason::Drop:
        return ustrres::byKey(left ? "drivereasonleftdrop" : "drivereasonrightdrop").arg(reason.value);
    case Reason::DropUnreadable:
        return ustrres::byKey(left ? "drivereasonleftdropunread" : "drivereasonrightdropunread");
    case Reason::WheelLoad:
        return ustrres::byKey(left ? "drivereasonleftload" : "drivereasonrightload").arg(reason.value);
    }
    return QString();
}

QString stoppedText(const Reason& reason)
{
    return ustrres::drivestoppedbecause().arg(reasonText(reason));
}

QString refusedText(const Reason& reason)
{
    return ustrres::driverefused().arg(reasonText(reason));
}

Reason takePoll(Watch& watch, const SafetyReadings& readings, Watching watching, TDriveState state)
{
    Reason stopFor;
    // The first reason found wins, so the blocks below rank them: new bumper contact, lifted
    // wheel, drop, wheel load. Later blocks still run to keep the watch up to date.
    const auto firstOf = [&stopFor](Reason r) {
        if (!stopFor)
            stopFor = r;
    };
    const bool everything = watching == Watching::Everything;
    // A digital reply that did not come keeps what the last one said.
    const bool digitalCame = std::any_of(readings.bumpers.begin(), readings.bumpers.end(),
                                         [](const std::optional<bool>& b) { return b.has_value(); });
    if (everything && readings.digital && digitalCame) {
        for (int b = 0; b < kBumperCount; ++b) {
            const bool pressed = readings.bumpers[size_t(b)].value_or(false);
            // Only the change from released to pressed stops the drive. A bumper still held does
            // not, so the robot can be driven off the obstacle while refusalOf blocks the way
            // towards it.
            if (pressed && !watch.pressed[size_t(b)])
                firstOf({Reason::BumperPressed, b, 0});
            watch.pressed[size_t(b)] = pressed;
        }
        for (int side : {kLeft, kRight}) {
            const size_t i = size_t(side);
            if (readings.wheelExtended[i])
                watch.lifted[i] = *readings.wheelExtended[i];
        }
    }
    // Not tied to digitalCame: a wheel last seen lifted stops the drive on each digital poll until
    // a reply reports it down.
    if (everything && readings.digital) {
        for (int side : {kLeft, kRight}) {
            if (watch.lifted[size_t(side)])
                firstOf({Reason::WheelLifted, side, 0});
        }
    }
    if (everything && readings.analog) {
        for (int side : {kLeft, kRight}) {
            const size_t i = size_t(side);
            if (readings.dropMm[i]) {
                watch.dropUnreadable[i] = 0;
                watch.dropMm[i] = *readings.dropMm[i];
                watch.dropped[i] = watch.dropMm[i] >= kDropStopMm;
            } else {
                // dropped keeps its last value meanwhile, so a drop already seen still stops the
                // drive; after a floor reading, the third unreadable poll in a row does.
                ++watch.dropUnreadable[i];
            }
            // Backing is the way away from an edge.
            if (state == Backward)
                continue;
            if (watch.dropUnreadable[i] >= kDropUnreadablePolls)
                firstOf({Reason::DropUnreadable, side, 0});
            else if (watch.dropped[i])
                firstOf({Reason::Drop, side, watch.dropMm[i]});
        }
    }
    if (readings.motors) {
        for (int side : {kLeft, kRight}) {
            const size_t i = size_t(side);
            const std::optional<int> load = readings.loadPercent[i];
            if (load) {
                watch.load[i] = *load;
                // Loads of 70, 40, 65 count 1, 0, 1 and do not stop; 70, 65 count 1, 2 and do. A
                // missing load leaves the count alone, so 70, none, 65 stops too.
                watch.loadHigh[i] = *load >= kLoadStopPercent ? watch.loadHigh[i] + 1 : 0;
            }
            if (watch.loadHigh[i] >= kLoadReadingsInRow)
                firstOf({Reason::WheelLoad, side, watch.load[i]});
        }
    }
    return stopFor;
}

Step handleKey(TDriveState state, int speed, int key, const Watch& watch, int maxSpeed)
{
    Step step = plainKey(state, speed, key, maxSpeed);
    // The planned step is dropped whole, with any new state or raised speed in it.
    if (const Reason why = refusalOf(step, watch)) {
        Step refused;
        refused.state = state;
        refused.speed = speed;
        refused.refused = why;
        return refused;
    }
    return step;
}

int speedCap(int reactionMs)
{
    if (reactionMs <= 0)
        return kMaxSpeed;
    // The speed that covers kReactionMm in reactionMs, rounded down to a step: 900 ms gives 222,
    // then 200. 500 ms gives 400, clamped to 300; 5000 ms gives 40, rounded to 0 and raised to 50.
    const int speed = kReactionMm * 1000 / reactionMs / kSpeedStep * kSpeedStep;
    return std::clamp(speed, kSpeedStep, kMaxSpeed);
}

} // namespace DriveRules
