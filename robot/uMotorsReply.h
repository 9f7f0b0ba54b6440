#pragma once

#include <QList>
#include <QString>

#include <array>

// The motors a GetMotors reply reports, each under the name prefix the robot gives its lines
// ("Brush_RPM", "LeftWheel_Load%").
enum class TMotor
{
    LeftWheel,
    RightWheel,
    Vacuum,
    Brush,
    SideBrush
};
constexpr int kMotorCount = 5;

// One line of the reply: its name as the robot wrote it, the part after the motor's prefix
// ("RPM", "mA", "Load%"; the whole name for a line of no known motor) and the value, trimmed.
struct TMotorReading
{
    QString name;
    QString quantity;
    QString value;
};

// The readings of one GetMotors reply, per motor in the reply's order. Families differ in their
// lines (the D-series adds "..._direction" and "ROTATION_SPEED", the XV "Charger_mAH"): a line
// of no known motor is kept in others, so nothing the robot reports is lost.
struct TMotorReadings
{
    std::array<QList<TMotorReading>, kMotorCount> motors;
    QList<TMotorReading> others;

    const QList<TMotorReading>& of(TMotor motor) const { return motors[size_t(motor)]; }
    // The value of the motor's first reading of that quantity (ignoring letter case); empty when
    // the robot did not send it.
    QString value(TMotor motor, const QString& quantity) const;
    bool isEmpty() const;
};

namespace MotorsReply {

// The name prefix of a motor's lines: "LeftWheel", "RightWheel", "Vacuum", "Brush", "SideBrush".
QString prefixOf(TMotor motor);

// The echo and the title line ("Parameter,Value") are the first two lines and are dropped, as
// for the other list queries. Every other line is "name,value"; the motor is the name up to its
// first "_", matched ignoring letter case. Empty lines are skipped; a line without a comma is
// kept in others with an empty value.
TMotorReadings parse(const QString& reply);

} // namespace MotorsReply
