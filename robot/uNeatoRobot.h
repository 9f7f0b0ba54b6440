#pragma once

#include "platform/core/NameValueList.h"
#include "robot/uMotorsReply.h"

#include <QString>
#include <QStringList>

class QDateTime;
class QTime;

// What the program knows of the robot's test mode: on or off as the program last switched it, or
// not known (a connection just opened or lost, until the program sends "TestMode On" or
// "TestMode Off"). Read as a Boolean it says "on"; every rule but the test-mode box treats not
// known as off that way.
class TTestMode
{
public:
    enum State
    {
        NotKnown,
        Off,
        On
    };
    constexpr TTestMode(State state = NotKnown) : m_state(state) {}
    constexpr TTestMode(bool on) : m_state(on ? On : Off) {}
    constexpr explicit operator bool() const { return m_state == On; }
    constexpr State state() const { return m_state; }
    constexpr bool known() const { return m_state != NotKnown; }
    friend constexpr bool operator==(TTestMode a, TTestMode b) = default;

private:
    State m_state;
};

// The program's model of the robot: whether it is in test mode, every command the program sends
// (only the console's typed lines go out as they were typed), and the queries that turn the
// robot's replies into name/value lists and numbers. Every command goes through the one
// RobotConnect; the model keeps no reference of its own to the link. Replies to setting
// commands are discarded; the raw replies the pages read themselves are handed back as they came.
class TRobotNeato
{
public:
    // Believed to be in test mode. Kept in step by TRobotConnect: switched by the commands it
    // sends, not known again when a connection opens or is lost; never written here.
    TTestMode TestMode;

    // Sends "TestMode On" or "TestMode Off"; the reply is discarded.
    void SetTestMode(bool Enable);

    // Replies read by the pages, as SendCommand gives them.
    QString GetVersion();
    QString GetLDSScan();
    QString GetSchedule();
    QString GetLifeStatLog();
    QString GetWarranty();
    QString GetErr();
    QString GetAccel();

    // "SetLDSRotation on" / "SetLDSRotation off".
    void SetLDSRotation(bool on);
    // "SetTime Day <d> Hour <h> Min <m> Sec <s>" of the given local time; day 0 is Sunday.
    void SetTime(const QDateTime& now);
    static QString setTimeCommand(const QDateTime& now);
    // "SetFuelGauge <percent>".
    void SetFuelGauge(int percent);

    // "SetSchedule ON" / "SetSchedule OFF".
    void SetScheduleEnabled(bool on);
    // One day of the week (0 = Sunday): cleaning at the hour and minute of time ("House"), or,
    // for a null time, no cleaning ("Hour 12 Min 00 None").
    void SetScheduleDay(int day, const QTime& time);
    static QString scheduleDayCommand(int day, const QTime& time);

    // The motors: each sends one "SetMotor" command, named after what it says, and gives back the
    // robot's refusal of it (errorLineOf), empty when it took it.
    QString SetMotorLeftWheelOnly();  // "SetMotor RWheelDisable LWheelEnable"
    QString SetMotorRightWheelOnly(); // "SetMotor RWheelEnable LWheelDisable"
    QString SetMotorLeftWheelDisable();
    QString SetMotorRightWheelDisable();
    QString SetMotorWheelsEnable();  // "SetMotor RWheelEnable LWheelEnable"
    QString SetMotorWheelsDisable(); // "SetMotor LWheelDisable RWheelDisable"
    // Distances in millimetres (negative: backwards), speed in millimetres per second.
    QString SetMotorWheelsDistance(int left, int right, int speed);
    static QString wheelsDistanceCommand(int left, int right, int speed);
    QString SetMotorBrush(bool enable); // "SetMotor BrushEnable" / "SetMotor BrushDisable"
    QString SetMotorBrushRPM(int rpm);  // "SetMotor Brush RPM <rpm>"
    QString SetMotorSideBrush(bool on); // "SetMotor SideBrushOn" / "SetMotor SideBrushOff"
    QString SetMotorVacuum(bool on);    // "SetMotor VacuumOn" / "SetMotor VacuumOff"

    NameValueList GetButtons();
    NameValueList GetDigitalSensors();
    NameValueList GetAnalogSensors();
    NameValueList GetCharger();
    int GetFuelPercent();
    double GetBatteryVoltage();
    // Time of day as a fraction of a day (0 = midnight), or -1.
    double GetTime();
    // "GetMotors": the readings per motor (MotorsReply::parse); empty when nothing came back.
    TMotorReadings GetMotors();

    // Reading of the replies, kept apart from the exchange so that reply texts can be checked
    // directly. None of these ever fails: unreadable input gives the fixed defaults.

    // Lines of a reply, cut at CR LF, lone CR and lone LF. An empty reply has no lines and a
    // break at the very end adds no empty line; empty lines between breaks are kept.
    static QStringList splitReplyLines(const QString& reply);
    // The robot's line refusing a command it does not know ("Unknown Cmd: 'GetWarranty'", as an
    // older firmware answers a newer command), found as the first line after the echo; empty when
    // the reply is no refusal.
    static QString refusalOf(const QString& reply);
    // The robot's error line in the reply to a command it would not carry out, found as the first
    // line after the echo: "TestMode must be on to use this command.", "Unknown Cmd...",
    // "Ambiguous Cmd...", "Invalid Command...", "No recognizable parameters", "Value required...".
    // Empty for any other reply (a setting command's echo alone, "Run Brush Motor @ 750 RPM").
    static QString errorLineOf(const QString& reply);
    // GetButtons / GetDigitalSensors: "name,1" -> "name=True", "name,0" -> "name=False";
    // the first two lines (echo and title) are dropped.
    static NameValueList parseBooleanList(const QString& reply);
    // GetAnalogSensors: one final comma dropped, every other comma -> "="; first two lines dropped.
    static NameValueList parseValueList(const QString& reply);
    // GetCharger: as parseValueList, but the first line is dropped only while more than one is
    // left, so a short reply still gives something.
    static NameValueList parseChargerList(const QString& reply);
    // "FuelPercent" of a charger list: 0 for an empty list, 100 when missing or not an integer.
    static int fuelPercentOf(const NameValueList& charger);
    // "VBattV" of a charger list in volts ("." decimal separator, any locale); 0 when unreadable.
    static double batteryVoltageOf(const NameValueList& charger);
    // Time of day of a GetTime reply as a fraction of a day, or -1.
    static constexpr int msPerDay = 86400000;
    static double timeOfReply(const QString& reply);

    // Strict decimal integer: optional "+" or "-", then ASCII digits, nothing else, within int.
    static bool toDecimalInt(const QString& text, int* value);
    // Strict decimal number with "." as separator: optional sign, digits with an optional
    // fraction, optional exponent; no blanks, no group separators, finite.
    static bool toDecimalDouble(const QString& text, double* value);
};

// The one robot model, created and owned by the program object (ui/uProgram) at start-up.
extern TRobotNeato* Robot;
