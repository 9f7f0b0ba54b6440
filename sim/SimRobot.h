#pragma once

#include "SimBreakage.h"
#include "SimRoom.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

// The simulated robot: its command table and all of its state (test mode, laser scanner, motors,
// battery, clock, schedule). Every endpoint talks to the same robot. Time-dependent state (wheels
// turning, battery draining or charging, the clock) is brought up to date lazily, on each command.
class SimReplay;

class SimRobot
{
public:
    explicit SimRobot(double batteryVolts);

    // The whole answer to one received command line (without its line end), framed as the robot
    // frames it: the line echoed as typed, CR LF, the reply lines each ended by CR LF, one Ctrl-Z.
    QByteArray reply(const QByteArray& line);

    QRandomGenerator& random() { return m_rng; }

    // Answer the sensor, charger and motor queries as a D-series robot does: a unit column in the
    // analog rows and that family's own names.
    void setDSeries(bool on) { m_dSeries = on; }
    // Answer the named command (its full name, any letter case) as a robot whose firmware does not
    // know it: "Unknown Cmd: '<line>'", and leave it out of Help.
    void refuse(const QString& command) { m_refused << command.toLower(); }
    // Parts broken from the start (a weak battery starts at its voltage).
    void setBroken(const SimBreakage& broken);
    // Answer every command from a session recording instead (not owned; null: the robot's own
    // answers). With timing, each reply waits as long as the recorded one took.
    void replayFrom(SimReplay* replay, bool timing)
    {
        m_replay = replay;
        m_replayTiming = timing;
    }
    // How long the last reply should wait before its first byte, beyond the fault switches.
    int replyWaitMs() const { return m_replyWaitMs; }

    // Where the robot is now, brought up to date: milliseconds since start, position and heading
    // on the floor, and how far each wheel has turned (mm, signed), for the track log.
    struct Track
    {
        qint64 ms;
        double x, y, headingDegrees;
        double left, right;
    };
    Track track();
    // Milliseconds since start at which the wheels first turned; -1 before.
    qint64 firstDriveMs() const { return m_firstDriveMs; }

private:
    using Handler = QStringList (SimRobot::*)(const QString& line, const QStringList& args);
    struct Command
    {
        const char* name;
        const char* help;
        Handler handler;
        bool testModeOnly;
    };
    static const Command* commands(int* count);
    QStringList run(const QString& line);
    bool refused(const char* name) const { return m_refused.contains(QString::fromLatin1(name).toLower()); }
    QStringList m_refused;
    SimReplay* m_replay = nullptr;
    bool m_replayTiming = false;
    int m_replyWaitMs = 0;

    // Parameters "Keyword [value] ...": keywords match ignoring case; values are decimal integers.
    struct Option
    {
        const char* name;
        bool hasValue;
    };
    struct Args
    {
        QString error; // set: the robot prints this line instead of acting
        QHash<QString, int> given;
        bool has(const char* name) const { return given.contains(QString::fromLatin1(name).toLower()); }
        int value(const char* name) const { return given.value(QString::fromLatin1(name).toLower()); }
    };
    static Args parseArgs(const QString& line, const QStringList& args,
                          std::initializer_list<Option> options);

    // SimRobot.cpp: text commands, clock, schedule, test mode.
    QStringList cmdHelp(const QString& line, const QStringList& args);
    QStringList cmdNothing(const QString& line, const QStringList& args);
    QStringList cmdVersion(const QString& line, const QStringList& args);
    QStringList cmdWarranty(const QString& line, const QStringList& args);
    QStringList cmdAccel(const QString& line, const QStringList& args);
    QStringList cmdCalInfo(const QString& line, const QStringList& args);
    QStringList cmdButtons(const QString& line, const QStringList& args);
    QStringList cmdLifeStatLog(const QString& line, const QStringList& args);
    QStringList cmdGetTime(const QString& line, const QStringList& args);
    QStringList cmdSetTime(const QString& line, const QStringList& args);
    QStringList cmdGetSchedule(const QString& line, const QStringList& args);
    QStringList cmdSetSchedule(const QString& line, const QStringList& args);
    QStringList cmdTestMode(const QString& line, const QStringList& args);
    QStringList cmdGetErr(const QString& line, const QStringList& args);
    // Commands no robot knows, for tests and demonstrations: "SimButton <name> 1|0" holds a
    // button down or lets it go, "SimLift 1|0" lifts the robot off the floor or puts it back,
    // "SimBump <LSIDEBIT|LFRONTBIT|RSIDEBIT|RFRONTBIT|LLDSBIT|RLDSBIT> 1|0" holds a bumper pressed,
    // "SimStall 1|0" holds both wheels fast (they get nowhere and work at a high load), "SimDustBin
    // 1|0" puts the dust bin in or takes it out.
    // They answer with their echo only and are not listed by Help.
    bool simControl(const QStringList& words, QStringList* out);

    // SimRobotMotion.cpp: motors, laser scanner, battery, sensors.
    QStringList cmdSetMotor(const QString& line, const QStringList& args);
    QStringList cmdGetMotors(const QString& line, const QStringList& args);
    QStringList cmdSetLdsRotation(const QString& line, const QStringList& args);
    QStringList cmdGetLdsScan(const QString& line, const QStringList& args);
    QStringList cmdGetCharger(const QString& line, const QStringList& args);
    QStringList cmdSetFuelGauge(const QString& line, const QStringList& args);
    QStringList cmdAnalogSensors(const QString& line, const QStringList& args);
    QStringList cmdDigitalSensors(const QString& line, const QStringList& args);

    void advance();
    void step(double seconds);
    void stopAllMotors();
    bool onDock() const;
    bool anyMotorRunning() const;
    double motorCurrentMa() const;

    struct Wheel
    {
        bool enabled = true;
        double remaining = 0; // millimetres still to go, signed
        double speed = 0;     // millimetres per second asked for, positive
        double position = 0;  // millimetres travelled, signed
        double current = 0;   // signed speed during the last step
    };
    struct Day
    {
        int hour = 0;
        int minute = 0;
        bool house = false;
    };

    SimRoom m_room;
    QRandomGenerator m_rng;
    QElapsedTimer m_clock; // real time since start, drives every time-dependent state
    qint64 m_lastStepMs = 0;

    bool m_testMode = false;
    bool m_ldsRotating = false;
    SimPose m_pose;
    bool m_bumped = false;

    Wheel m_left, m_right;
    bool m_brushEnabled = true;
    int m_brushRpm = 0;
    bool m_vacuumOn = false;
    int m_vacuumPercent = 100;
    bool m_sideBrushEnabled = true;
    bool m_sideBrushOn = false;

    double m_volts;       // what the cells really hold
    double m_fuelPercent; // what the fuel gauge believes; SetFuelGauge moves only this
    double m_chargerMah = 0;
    bool m_charging = false;

    qint64 m_weekSecondsAtMark = 0; // robot clock at m_clockMarkMs, seconds since Sunday 0:00
    qint64 m_clockMarkMs = 0;

    bool m_dSeries = false;
    static constexpr int kButtonCount = 5;
    std::array<bool, kButtonCount> m_pressed{};
    bool m_lifted = false; // both wheels hang out, the drop sensors see no floor
    static constexpr int kBumperCount = 6;
    std::array<bool, kBumperCount> m_bumperHeld{};
    bool m_stalled = false;
    qint64 m_firstDriveMs = -1;
    bool m_dustBinIn = true;
    SimBreakage m_broken;
    // Outside test mode the firmware stops reading the wall, drop and magnet sensors: the queries
    // keep showing what they read last.
    struct Proximity
    {
        int wallMm = 60;
        int leftDropMm = 0;
        int rightDropMm = 0;
        int leftMag = 32768;
        int rightMag = 32768;
    };
    Proximity m_proximity;
    Proximity readProximity();

    bool m_scheduleEnabled = false;
    std::array<Day, 7> m_schedule;
};
