#pragma once

#include <QString>
#include <QStringList>

// Broken parts of the simulated robot, each with the symptoms a real one shows on the service
// port, so that every failing verdict of a robot check can be seen without a broken robot.
// Chosen by name with "--break" (names()).
struct SimBreakage
{
    bool laserStill = false;   // the turret never turns: scans all zeros, rotation 0.00
    bool laserSlow = false;    // it turns at 3.2 turns a second
    bool brushStalled = false; // the brush draws a stall current and does not turn
    bool vacuumDead = false;   // the blower does not start: no RPM, no current
    bool weakBattery = false;  // 11.5 V: below an empty pack, above the motors' cutoff
    bool hotBattery = false;   // 61 C and the charger's over-temperature flag
    bool bumperStuck = false;  // the left front bumper reads pressed all the time
    bool wheelCounter = false; // the left wheel turns, its position counter does not move
    bool errorWord = false;    // GetErr reports UI_ERROR_BRUSH_STUCK

    // Every name "--break" takes, with what it breaks.
    static QStringList names();
    // Sets the part of that name; false for an unknown name.
    bool set(const QString& name);

    static constexpr double kWeakBatteryVolts = 11.5;
    static constexpr double kSlowLaserTurns = 3.2;
    static constexpr int kStallCurrentMa = 1450;
    static constexpr int kHotBatteryC = 61;
    static constexpr const char* kPendingWord = "UI_ERROR_BRUSH_STUCK";
};
