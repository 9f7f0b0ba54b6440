// The moving parts of the simulated robot: wheels, brushes, vacuum, laser scanner, and the battery
// they drain.
#include "SimRobot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
// Turns the difference between the two wheel ways into an angle in radians: on the spot, a quarter
// turn takes a difference of 240 * pi / 2, about 377 mm.
constexpr double wheelBase = 240;          // mm between the wheels
constexpr double wheelCircumference = 242; // mm per wheel turn
// Limits the speed in cmdSetMotor(). At this speed a wheel moves at most 7 mm in a 20 ms step,
// which bounds how far the robot can go between two checks for obstacles.
constexpr double maxWheelSpeed = 350;      // mm/s
constexpr double idleCurrentMa = 40;
// These two voltages span the gauge's 0 to 100 percent. The constructor in SimRobot.cpp uses the
// same scale with its own numbers, so a change here has to be made there too.
constexpr double emptyVolts = 12.0;
constexpr double fullVolts = 16.4;
constexpr double cutoffVolts = 10.8; // below this the motors get no more power
// Faster than a real robot, so that a drain shows within seconds: about ten minutes from full to
// empty with the vacuum running.
constexpr double voltsPerAmpSecond = 0.01;
// At this rate the 4.4 V from empty to full take 1100 seconds.
constexpr double chargeVoltsPerSecond = 0.004;
// Counts only towards the charger's mAh total; the voltage rises by the rate above.
constexpr double chargeCurrentMa = 1200;

// Spreads a value by up to 3 percent either way, so 1200 reads between 1164 and 1236. Zero stays
// zero, so a motor at rest reads as exactly still, and no random number is used up for it.
int jitter(QRandomGenerator& rng, double value)
{
    if (value == 0)
        return 0;
    return int(std::lround(value * (0.97 + 0.06 * rng.generateDouble())));
}

} // namespace

// On the dock means less than 60 mm from its place and less than 20 degrees off its heading.
// Comparing cosines avoids trouble where angles wrap: headings just either side of 180 degrees
// count as close, though their numbers differ by nearly 360.
bool SimRobot::onDock() const
{
    const SimPose dock = SimRoom::dockPose();
    return std::hypot(m_pose.x - dock.x, m_pose.y - dock.y) < 60 &&
           std::cos(m_pose.heading - dock.heading) > std::cos(20 * pi / 180);
}

bool SimRobot::anyMotorRunning() const
{
    const auto turning = [](const Wheel& w) { return w.enabled && w.remaining != 0; };
    return turning(m_left) || turning(m_right) || m_brushRpm > 0 || m_vacuumOn || m_sideBrushOn ||
           m_ldsRotating;
}

// Adds up what the motors draw from what they were told to do, so a wheel held fast or pushing
// against a wall costs the same as a free one. Both wheels at 200 mm/s draw 2 * (100 + 160) = 520
// mA, the vacuum at 100 percent 700 mA. The idle current is not included, so 0 means that nothing
// runs, which step() relies on for charging.
double SimRobot::motorCurrentMa() const
{
    double ma = 0;
    for (const Wheel* w : {&m_left, &m_right}) {
        if (w->enabled && w->remaining != 0)
            ma += 100 + 0.8 * w->speed;
    }
    if (m_brushRpm > 0)
        ma += 150 + m_brushRpm / 4.0;
    if (m_vacuumOn)
        ma += 300 + 4.0 * m_vacuumPercent;
    if (m_sideBrushOn)
        ma += 120;
    if (m_ldsRotating)
        ma += 80;
    return ma;
}

// Drops the way still to go, so a stopped drive does not resume later. Enabled flags, wheel
// counters and the vacuum setting survive. The laser keeps turning unless the caller clears
// m_ldsRotating as well.
void SimRobot::stopAllMotors()
{
    m_left.remaining = m_right.remaining = 0;
    m_left.current = m_right.current = 0;
    m_brushRpm = 0;
    m_vacuumOn = false;
    m_sideBrushOn = false;
}

// Replays the time since the last step. Less than 20 ms is left for the next call, so no time is
// lost. With 1250 ms to catch up and the wheels at rest, it takes steps of 1000 and 240 ms and
// leaves 10.
void SimRobot::advance()
{
    const qint64 now = m_clock.elapsed();
    // Small steps while the wheels turn, so that the robot stops at a wall instead of jumping
    // through it; big ones while it stands, when only the battery changes.
    while (now - m_lastStepMs >= 20) {
        // Asked anew before each step, because a drive can end in the middle of the time to catch
        // up; the rest then goes in big steps.
        const bool turning =
            (m_left.enabled && m_left.remaining != 0) || (m_right.enabled && m_right.remaining != 0);
        const qint64 ms = turning ? 20 : std::min<qint64>(1000, (now - m_lastStepMs) / 20 * 20);
        step(ms / 1000.0);
        // Moves on only after the step, so that inside step() this still holds the time at which
        // the step begins, which m_firstDriveMs records.
        m_lastStepMs += ms;
    }
}

// The order matters: first the wheels, then the position from what they moved, then the battery
// from the motors still running. seconds must be above zero, because the wheel speed divides by
// it.
void SimRobot::step(double seconds)
{
    double moved[2] = {0, 0};
    Wheel* wheels[2] = {&m_left, &m_right};
    for (int i = 0; i < 2; ++i) {
        Wheel& w = *wheels[i];
        if (!w.enabled || w.remaining == 0) {
            w.current = 0;
            continue;
        }
        // Recorded once and never moved again, so later drives keep the first start time.
        if (m_firstDriveMs < 0)
            m_firstDriveMs = m_lastStepMs;
        // Held fast, a wheel strains and gets nowhere.
        if (m_stalled) {
            w.current = 0;
            continue;
        }
        // The last step is cut to what is left, so a wheel does not overshoot: with 5 mm to go at
        // 350 mm/s it moves 5 mm, not 7.
        const double len = std::min(std::abs(w.remaining), w.speed * seconds);
        const double move = w.remaining > 0 ? len : -len;
        w.remaining -= move;
        // Subtracting fractions can leave a tiny rest. Since a wheel counts as turning while
        // remaining is not 0, that rest would keep it drawing current, so it is set to exactly
        // zero.
        if (std::abs(w.remaining) < 1e-6)
            w.remaining = 0;
        // A broken encoder: the wheel turns, its counter stays.
        if (!(m_broken.wheelCounter && &w == &m_left))
            w.position += move;
        w.current = move / seconds;
        moved[i] = move;
    }
    // Lifted, the wheels turn in the air and the robot stays where it is.
    if (!m_lifted && (moved[0] != 0 || moved[1] != 0)) {
        // The middle of the robot moves by the mean of both ways and turns by their difference
        // over the wheel base. With -10 mm left and 10 mm right it stays in place and turns by 20
        // / 240, about 0.083 rad, towards larger angles.
        const double forward = (moved[0] + moved[1]) / 2;
        const double turn = (moved[1] - moved[0]) / wheelBase;
        // The heading halfway through the turn comes closer to the direction of a short arc than
        // the heading at its start or end.
        const double mid = m_pose.heading + turn / 2;
        const double nx = m_pose.x + forward * std::cos(mid);
        const double ny = m_pose.y + forward * std::sin(mid);
        // Keeps the heading between -pi and pi. The turn counts even when the new place is
        // blocked, so a robot at a wall can still turn away from it.
        m_pose.heading = std::remainder(m_pose.heading + turn, 2 * pi);
        if (m_room.isFree(nx, ny)) {
            m_pose.x = nx;
            m_pose.y = ny;
            m_bumped = false;
        } else {
            // The wheels slip against the obstacle; the front bumper is pressed.
            m_bumped = forward > 0;
        }
    }

    // Taken after the wheels have moved, so a drive that ended in this step no longer counts as
    // load.
    const double motorMa = motorCurrentMa();
    const bool docked = onDock();
    // In test mode the firmware leaves the charger off.
    if (docked && motorMa == 0 && !m_testMode) {
        // The two pairs of limits keep the charger from switching back and forth. It starts below
        // 90 percent or 15.5 V and ends only at 100 percent with at least 16.3 V; in between, at
        // 95 percent and 16 V for example, it goes on as it was.
        if (m_fuelPercent < 90 || m_volts < 15.5)
            m_charging = true;
        if (m_fuelPercent >= 100 && m_volts >= 16.3)
            m_charging = false;
    } else {
        m_charging = false;
    }
    if (m_charging) {
        // The voltage may rise to 16.6 V, a little above the gauge's full mark, while the
        // percentage stops at 100.
        m_volts = std::min(m_volts + chargeVoltsPerSecond * seconds, fullVolts + 0.2);
        m_fuelPercent =
            std::min(m_fuelPercent + chargeVoltsPerSecond * seconds / (fullVolts - emptyVolts) * 100, 100.0);
        m_chargerMah += chargeCurrentMa * seconds / 3600;
    } else if (motorMa > 0 || !docked) {
        // A docked robot with nothing running gets here too but loses nothing, as neither
        // condition holds. Off the dock with the vacuum at 100 percent, 740 mA cost 0.0074 V each
        // second, about 0.17 percent on the gauge. The voltage stops falling at 10 V.
        const double drop = voltsPerAmpSecond * (motorMa + idleCurrentMa) / 1000 * seconds;
        m_volts = std::max(m_volts - drop, 10.0);
        m_fuelPercent = std::max(m_fuelPercent - drop / (fullVolts - emptyVolts) * 100, 0.0);
    }
    // Goes by the voltage, not by the gauge, so a gauge set to 0 stops nothing. The laser is
    // switched off separately here.
    if (m_volts <= cutoffVolts && motorMa > 0) {
        stopAllMotors();
        m_ldsRotating = false;
    }
}

// Applies one line that may set several motors. Conflicts and the vacuum's range are checked
// before anything changes, so a rejected line has no effect. Accel and SideBrushPower are accepted
// but do not influence the motion.
QStringList SimRobot::cmdSetMotor(const QString& line, const QStringList& args)
{
    const Args a = parseArgs(line, args,
                             {{"LWheelDist", true},
                              {"RWheelDist", true},
                              {"Speed", true},
                              {"Accel", true},
                              {"RPM", true},
                              {"Brush", false},
                              {"VacuumOn", false},
                              {"VacuumOff", false},
                              {"VacuumSpeed", true},
                              {"RWheelDisable", false},
                              {"LWheelDisable", false},
                              {"BrushDisable", false},
                              {"RWheelEnable", false},
                              {"LWheelEnable", false},
                              {"BrushEnable", false},
                              {"SideBrushEnable", false},
                              {"SideBrushDisable", false},
                              {"SideBrushOn", false},
                              {"SideBrushOff", false},
                              {"SideBrushPower", true}});
    if (!a.error.isEmpty())
        return {a.error};
    if ((a.has("VacuumOn") && a.has("VacuumOff")) || (a.has("SideBrushOn") && a.has("SideBrushOff")))
        return {QStringLiteral("Invalid Command: '%1'").arg(line)};
    if (a.has("VacuumSpeed") && (a.value("VacuumSpeed") < 1 || a.value("VacuumSpeed") > 100))
        return {QStringLiteral("Invalid Command: '%1'").arg(line)};

    // Tells a line that did something from one whose keywords have no effect by themselves.
    // "SetMotor Speed 100" parses well but ends with "No recognizable parameters".
    bool acted = false;
    const auto flag = [&](const char* name, auto apply) {
        if (a.has(name)) {
            apply();
            acted = true;
        }
    };
    // Enabling comes before disabling, so a line with both leaves the part disabled. Both come
    // before the distances, so a wheel enabled in this line can drive in it as well.
    flag("LWheelEnable", [this] { m_left.enabled = true; });
    flag("RWheelEnable", [this] { m_right.enabled = true; });
    // Only the counter survives. The way left is dropped, so enabling the wheel again does not
    // continue the old drive.
    flag("LWheelDisable", [this] { m_left = Wheel{false, 0, 0, m_left.position, 0}; });
    flag("RWheelDisable", [this] { m_right = Wheel{false, 0, 0, m_right.position, 0}; });
    flag("BrushEnable", [this] { m_brushEnabled = true; });
    flag("BrushDisable", [this] {
        m_brushEnabled = false;
        m_brushRpm = 0;
    });
    flag("SideBrushEnable", [this] { m_sideBrushEnabled = true; });
    flag("SideBrushDisable", [this] {
        m_sideBrushEnabled = false;
        m_sideBrushOn = false;
    });

    QStringList out;
    // Distances without a speed are ignored. With a speed, a wheel whose distance is missing gets
    // 0 and stops, and new distances replace what was left of the old ones.
    if ((a.has("LWheelDist") || a.has("RWheelDist")) && a.has("Speed")) {
        const double l = a.value("LWheelDist"), r = a.value("RWheelDist");
        // The sign of the speed is dropped: the direction comes from the distances alone.
        const double speed = std::min(std::abs(double(a.value("Speed"))), maxWheelSpeed);
        const double longest = std::max(std::abs(l), std::abs(r));
        // Both wheels arrive together: the one with the shorter way turns slower.
        for (auto [w, d] : {std::pair{&m_left, l}, std::pair{&m_right, r}}) {
            if (!w->enabled)
                continue;
            // Left 400 and right 200 mm at speed 300 give 300 and 150 mm/s, so both take 1.33
            // seconds. Speed 0 or two zero distances stop the wheels; a way left at speed 0 would
            // never end, and a longest of 0 must not be divided by.
            w->remaining = (speed > 0 && longest > 0) ? d : 0;
            w->speed = longest > 0 ? speed * std::abs(d) / longest : 0;
        }
        acted = true;
    }
    if (a.has("Brush")) {
        // Without RPM the brush runs at 1200. A disabled brush stays off but is still answered
        // with the speed asked for.
        const int rpm = std::clamp(a.has("RPM") ? a.value("RPM") : 1200, 0, 10000);
        if (m_brushEnabled)
            m_brushRpm = rpm;
        out << QStringLiteral("Run Brush Motor @ %1 RPM").arg(rpm);
        acted = true;
    }
    // The percentage is kept, so a later VacuumOn without VacuumSpeed uses the last one.
    // VacuumSpeed without VacuumOn is range-checked but not stored.
    flag("VacuumOn", [this, &a] {
        if (a.has("VacuumSpeed"))
            m_vacuumPercent = a.value("VacuumSpeed");
        m_vacuumOn = true;
    });
    flag("VacuumOff", [this] { m_vacuumOn = false; });
    flag("SideBrushOn", [this] { m_sideBrushOn = m_sideBrushEnabled; });
    flag("SideBrushOff", [this] { m_sideBrushOn = false; });
    // Comes after the settings above, so that it also cancels what this line has just started; the
    // reply stays the same.
    if (m_volts <= cutoffVolts)
        stopAllMotors();
    if (!acted)
        return {QStringLiteral("No recognizable parameters")};
    return out;
}

QStringList SimRobot::cmdGetMotors(const QString&, const QStringList&)
{
    // The XV and the D-series lines, as real robots of both families print them; the D-series adds
    // each wheel's direction and the laser's rotation speed and drops the charger's line.
    QStringList out{QStringLiteral("Parameter,Value")};
    const auto add = [&out](const QString& name, qint64 value) {
        out << QStringLiteral("%1,%2").arg(name).arg(value);
    };
    // A broken brush or vacuum is still switched on as far as the robot's state goes, and
    // motorCurrentMa() still counts it; only the reported readings show the fault.
    const bool brushTurns = m_brushRpm > 0 && !m_broken.brushStalled;
    const bool vacuumTurns = m_vacuumOn && !m_broken.vacuumDead;
    add(QStringLiteral("Brush_RPM"), brushTurns ? jitter(m_rng, m_brushRpm) : 0);
    // A stalled brush reports no turns but its stall current. A healthy one at 1200 RPM shows
    // about 150 + 300 = 450 mA, by the same formula that drains the battery.
    add(QStringLiteral("Brush_mA"),
        m_brushRpm > 0 ? jitter(m_rng, brushTurns ? 150 + m_brushRpm / 4.0 : SimBreakage::kStallCurrentMa)
                       : 0);
    add(QStringLiteral("Vacuum_RPM"), vacuumTurns ? jitter(m_rng, 105.0 * m_vacuumPercent) : 0);
    add(QStringLiteral("Vacuum_mA"), vacuumTurns ? jitter(m_rng, 300 + 4.0 * m_vacuumPercent) : 0);
    for (const auto& [prefix, w] : {std::pair{QStringLiteral("LeftWheel"), &m_left},
                                    std::pair{QStringLiteral("RightWheel"), &m_right}}) {
        const bool turning = w->enabled && w->remaining != 0;
        // This is the speed asked for, signed by the direction, not the way really made: a wheel
        // held fast still reports it. At 242 mm/s the wheel turns once a second, so 60 RPM is
        // printed.
        const double speed = turning ? (w->remaining > 0 ? w->speed : -w->speed) : 0;
        // A wheel that pushes against a wall works hard and gets nowhere.
        const double load = !turning ? 0 : (m_bumped || m_stalled) ? 85 : 10 + std::abs(speed) / 10;
        add(prefix + QStringLiteral("_RPM"), std::lround(speed * 60 / wheelCircumference));
        // A free wheel at 200 mm/s shows a load of about 30. The cap comes after the random
        // spread, so the result cannot pass 100.
        add(prefix + QStringLiteral("_Load%"), turning ? std::min(jitter(m_rng, load), 100) : 0);
        add(prefix + QStringLiteral("_PositionInMM"), std::lround(w->position));
        add(prefix + QStringLiteral("_Speed"), std::lround(speed));
        // 0 while going forward or standing, as the driving capture shows; 1 backwards.
        if (m_dSeries)
            add(prefix + QStringLiteral("_direction"), speed < 0 ? 1 : 0);
    }
    if (m_dSeries) {
        const double rotation = m_ldsRotating ? 4.95 + 0.15 * m_rng.generateDouble() : 0;
        out << QStringLiteral("ROTATION_SPEED,%1").arg(rotation, 0, 'f', 2);
    } else {
        // This row has a blank after the comma, so it is written out here instead of going through
        // add().
        out << QStringLiteral("Charger_mAH, %1").arg(std::lround(m_chargerMah));
    }
    add(QStringLiteral("SideBrush_mA"), m_sideBrushOn ? jitter(m_rng, 120) : 0);
    return out;
}

QStringList SimRobot::cmdSetLdsRotation(const QString& line, const QStringList& args)
{
    const Args a = parseArgs(line, args, {{"On", false}, {"Off", false}});
    if (!a.error.isEmpty())
        return {a.error};
    if (a.has("On") == a.has("Off"))
        return {QStringLiteral("No recognizable parameters")};
    // A low battery or a laser that is broken still gives no error text; the command is accepted
    // and the laser simply does not turn.
    m_ldsRotating = a.has("On") && m_volts > cutoffVolts && !m_broken.laserStill;
    return {};
}

QStringList SimRobot::cmdGetLdsScan(const QString&, const QStringList&)
{
    QStringList rows = m_room.scan(m_pose, m_ldsRotating, m_rng);
    // The last row is replaced, which relies on scan() putting the rotation speed there. A laser
    // at rest keeps the row it has.
    if (m_broken.laserSlow && m_ldsRotating)
        rows.last() = QStringLiteral("ROTATION_SPEED,%1").arg(SimBreakage::kSlowLaserTurns, 0, 'f', 2);
    return QStringList{QStringLiteral("AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX")} + rows;
}

QStringList SimRobot::cmdGetCharger(const QString&, const QStringList&)
{
    // Rounded down, so the flags below follow the number shown: 10.9 percent prints 10 and counts
    // as reserve, 0.9 prints 0 and counts as empty.
    const int fuel = int(std::floor(m_fuelPercent));
    const bool docked = onDock();
    QStringList out{QStringLiteral("Label,Value")};
    const auto add = [&out](const char* name, const QString& value) {
        out << QStringLiteral("%1,%2").arg(QLatin1String(name), value);
    };
    const auto num = [](double v) { return QString::number(v); };
    add("FuelPercent", num(fuel));
    add("BatteryOverTemp", num(m_broken.hotBattery ? 1 : 0));
    add("ChargingActive", num(m_charging ? 1 : 0));
    // Matches step(), which leaves the charger off in test mode, even on the dock.
    add("ChargingEnabled", num(m_testMode ? 0 : 1));
    add("ConfidentOnFuel", num(0));
    add("OnReservedFuel", num(fuel <= 10 ? 1 : 0));
    add("EmptyFuel", num(fuel == 0 ? 1 : 0));
    add("BatteryFailure", num(0));
    add("ExtPwrPresent", num(docked ? 1 : 0));
    if (m_dSeries) {
        add("ThermistorPresent", num(1));
        add("BattTempCAvg", num(m_broken.hotBattery ? SimBreakage::kHotBatteryC : m_charging ? 25 : 23));
    } else {
        add("ThermistorPresent[0]", num(1));
        add("ThermistorPresent[1]", num(1));
        add("BattTempCAvg[0]", num(m_broken.hotBattery ? SimBreakage::kHotBatteryC : m_charging ? 32 : 30));
        add("BattTempCAvg[1]", num(m_broken.hotBattery ? SimBreakage::kHotBatteryC - 2
                                   : m_charging        ? 30
                                                       : 28));
    }
    // Printed with two fixed decimals; num() would drop trailing zeros and show 16.4 instead of
    // 16.40.
    add("VBattV", QString::number(m_volts, 'f', 2));
    add("VExtV", QString::number(docked ? (m_dSeries ? 18.92 : 24.03) : 0.0, 'f', 2));
    add("Charger_mAH", num(std::lround(m_chargerMah)));
    if (m_dSeries)
        add("Discharge_mAH", num(0));
    return out;
}

QStringList SimRobot::cmdSetFuelGauge(const QString& line, const QStringList& args)
{
    // The robot's own form is "SetFuelGauge Percent n"; a bare number is taken as well.
    int percent = -1;
    bool ok = false;
    // A single word that is a number skips the keyword parser and goes straight to the range
    // check. "Percent" alone is no number, so parseArgs() reports its missing value.
    if (args.size() == 1)
        percent = args.first().toInt(&ok);
    if (!ok) {
        const Args a = parseArgs(line, args, {{"Percent", true}});
        if (!a.error.isEmpty())
            return {a.error};
        if (!a.has("Percent"))
            return {QStringLiteral("No recognizable parameters")};
        percent = a.value("Percent");
    }
    if (percent < 0 || percent > 100)
        return {QStringLiteral("Invalid Command: '%1'").arg(line)};
    // The voltage stays as it is, so neither the motor cutoff nor VBattV follows. Charging does:
    // on the dock outside test mode with nothing running, a gauge set to 50 starts the charger at
    // the next step, even at full voltage.
    m_fuelPercent = percent;
    return {};
}

SimRobot::Proximity SimRobot::readProximity()
{
    // Returns the values of the last query made in test mode, not those at the moment it was left.
    // Before the first such query these are the defaults from the header.
    if (!m_testMode)
        return m_proximity;
    // The wall sensor looks out of the robot's right side; lifted, it and the drop sensors see
    // nothing near.
    const SimRoom::Hit wall = m_room.cast(m_pose.x, m_pose.y, m_pose.heading - pi / 2);
    // The cast measures from the robot's middle, so its radius is taken off to get the gap at its
    // side. A wall farther away than 100 mm reads 100, the same as when lifted.
    m_proximity.wallMm =
        m_lifted ? 100 : std::clamp(int(std::lround(wall.distance - SimRoom::robotRadius)), 0, 100);
    m_proximity.leftDropMm = m_lifted ? 60 : 0;
    m_proximity.rightDropMm = m_lifted ? 60 : 0;
    return m_proximity;
}

QStringList SimRobot::cmdAnalogSensors(const QString&, const QStringList&)
{
    const Proximity near = readProximity();
    const double motorMa = motorCurrentMa();
    const bool docked = onDock();
    // These readings are drawn before the two formats part, so both use up the same random numbers
    // in the same order.
    const int vacuumMa = m_vacuumOn ? jitter(m_rng, 300 + 4.0 * m_vacuumPercent) : 0;
    const int sideBrushMa = m_sideBrushOn ? jitter(m_rng, 120) : 0;
    const int currentMa = jitter(m_rng, idleCurrentMa + motorMa);
    if (m_dSeries) {
        QStringList out{QStringLiteral("SensorName,Unit,Value")};
        const auto add = [&out](const char* name, const char* unit, qint64 value) {
            out << QStringLiteral("%1,%2,%3,").arg(QLatin1String(name), QLatin1String(unit)).arg(value);
        };
        add("BatteryVoltage", "mV", std::lround(m_volts * 1000));
        // The D-series row carries a sign, positive while charging and negative while draining.
        // The XV row below prints the current drawn, without a sign and without regard to
        // charging.
        add("BatteryCurrent", "mA", m_charging ? 1200 : -currentMa);
        add("BatteryTemperature", "mC", m_charging ? 25400 : 23100);
        add("ExternalVoltage", "mV", docked ? 18920 : 0);
        add("AccelerometerX", "mG", 36);
        add("AccelerometerY", "mG", -16);
        add("AccelerometerZ", "mG", 1008);
        add("VacuumCurrent", "mA", vacuumMa);
        add("SideBrushCurrent", "mA", sideBrushMa);
        // The D-series shows 0 where the stored reading is still 32768; the XV rows print the
        // stored number itself.
        add("MagSensorLeft", "VAL", near.leftMag == 32768 ? 0 : near.leftMag);
        add("MagSensorRight", "VAL", near.rightMag == 32768 ? 0 : near.rightMag);
        add("WallSensor", "mm", near.wallMm);
        add("DropSensorLeft", "mm", near.leftDropMm);
        add("DropSensorRight", "mm", near.rightDropMm);
        return out;
    }
    // The buttons share one input through a resistor ladder; the lowest pressed one wins.
    static constexpr int buttonMv[kButtonCount] = {2480, 1980, 1490, 990, 500};
    // The reading with no button pressed. With BTN_START and BTN_BACK held, the smaller of 1490
    // and 990 is shown, so only BTN_BACK can be told from it.
    int uiButtonMv = 3330;
    for (int i = 0; i < kButtonCount; ++i) {
        if (m_pressed[size_t(i)])
            uiButtonMv = std::min(uiButtonMv, buttonMv[i]);
    }
    QStringList out{QStringLiteral("SensorName,Value")};
    const auto add = [&out](const char* name, qint64 value) {
        out << QStringLiteral("%1,%2,").arg(QLatin1String(name)).arg(value);
    };
    add("WallSensorInMM", near.wallMm);
    add("BatteryVoltageInmV", std::lround(m_volts * 1000));
    add("LeftDropInMM", near.leftDropMm);
    add("RightDropInMM", near.rightDropMm);
    add("LeftMagSensor", near.leftMag);
    add("RightMagSensor", near.rightMag);
    add("UIButtonInmV", uiButtonMv);
    add("VacuumCurrentInmA", vacuumMa);
    add("ChargeVoltInmV", docked ? 24024 : 0);
    add("BatteryTemp0InC", m_charging ? 32 : 30);
    add("BatteryTemp1InC", m_charging ? 30 : 28);
    add("CurrentInmA", currentMa);
    add("SideBrushCurrentInmA", sideBrushMa);
    add("VoltageReferenceInmV", 1225);
    add("AccelXInmG", 36);
    add("AccelYInmG", -16);
    add("AccelZInmG", 1008);
    return out;
}

QStringList SimRobot::cmdDigitalSensors(const QString&, const QStringList&)
{
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // LSIDEBIT, LFRONTBIT, RSIDEBIT, RFRONTBIT, LLDSBIT, RLDSBIT: held by SimBump, the front ones
    // also by a wall ahead.
    const auto bumper = [&](int i) {
        // The causes are joined, so releasing a bumper with SimBump does not clear it while a wall
        // or the stuck bumper fault still holds it.
        return bit(m_bumperHeld[size_t(i)] || ((i == 1 || i == 3) && m_bumped) ||
                   (i == 1 && m_broken.bumperStuck));
    };
    const QString lifted = bit(m_lifted);
    QStringList out{QStringLiteral("Digital Sensor Name, Value")};
    // The dock's contacts are not the DC jack: a docked robot still says 0 here.
    out << (m_dSeries ? QStringLiteral("SNSR_DC_JACK_IS_IN,0") : QStringLiteral("SNSR_DC_JACK_CONNECT,0"));
    out << QStringLiteral("SNSR_DUSTBIN_IS_IN,") + bit(m_dustBinIn)
        << QStringLiteral("SNSR_LEFT_WHEEL_EXTENDED,") + lifted
        << QStringLiteral("SNSR_RIGHT_WHEEL_EXTENDED,") + lifted << QStringLiteral("LSIDEBIT,") + bumper(0)
        << QStringLiteral("LFRONTBIT,") + bumper(1);
    // The two LDS bumpers appear only in the D-series list, each between its neighbours. SimBump
    // accepts them on an XV as well, but no row shows them there.
    if (m_dSeries)
        out << QStringLiteral("LLDSBIT,") + bumper(4);
    out << QStringLiteral("RSIDEBIT,") + bumper(2) << QStringLiteral("RFRONTBIT,") + bumper(3);
    if (m_dSeries)
        out << QStringLiteral("RLDSBIT,") + bumper(5);
    return out;
}

// Runs the simulation forward first, just as a command does. The time returned is that of the last
// finished step, so it fits the position exactly and may lie up to 20 ms behind the clock. The
// heading is between -180 and 180 degrees.
SimRobot::Track SimRobot::track()
{
    advance();
    constexpr double degreesPerRadian = 180 / pi;
    return Track{m_lastStepMs,    m_pose.x,        m_pose.y, m_pose.heading * degreesPerRadian,
                 m_left.position, m_right.position};
}
