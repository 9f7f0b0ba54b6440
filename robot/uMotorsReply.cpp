/*
 * Turns a GetMotors reply into readings grouped by motor. parse cuts each line at its first comma
 * and compares the name's part before the first underscore with prefixOf for the motors in turn;
 * value later searches one motor's list by quantity.
 */
#include "robot/uMotorsReply.h"

#include "robot/uNeatoRobot.h"

namespace MotorsReply {

QString prefixOf(TMotor motor)
{
    switch (motor) {
    case TMotor::LeftWheel:
        return QStringLiteral("LeftWheel");
    case TMotor::RightWheel:
        return QStringLiteral("RightWheel");
    case TMotor::Vacuum:
        return QStringLiteral("Vacuum");
    case TMotor::Brush:
        return QStringLiteral("Brush");
    case TMotor::SideBrush:
        return QStringLiteral("SideBrush");
    }
    return QString();
}

TMotorReadings parse(const QString& reply)
{
    TMotorReadings readings;
    const QStringList lines = TRobotNeato::splitReplyLines(reply);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        TMotorReading reading;
        reading.name = (comma < 0 ? line : line.left(comma)).trimmed();
        reading.value = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
        reading.quantity = reading.name;
        const qsizetype underscore = reading.name.indexOf(QLatin1Char('_'));
        bool known = false;
        // An underscore at 0 leaves no prefix to compare, so such a line goes to others under its
        // whole name.
        if (comma >= 0 && underscore > 0) {
            const QString prefix = reading.name.left(underscore);
            // The cast needs TMotor to count up from 0 without gaps and kMotorCount to match it,
            // as m also indexes motors.
            for (int m = 0; m < kMotorCount; ++m) {
                if (prefix.compare(prefixOf(TMotor(m)), Qt::CaseInsensitive) == 0) {
                    // Only the first underscore cuts: "Brush_RPM" gives "RPM", "Brush_a_b" gives
                    // "a_b".
                    reading.quantity = reading.name.mid(underscore + 1);
                    readings.motors[size_t(m)].append(reading);
                    known = true;
                    break;
                }
            }
        }
        if (!known)
            readings.others.append(reading);
    }
    return readings;
}

} // namespace MotorsReply

QString TMotorReadings::value(TMotor motor, const QString& quantity) const
{
    for (const TMotorReading& r : of(motor)) {
        if (r.quantity.compare(quantity, Qt::CaseInsensitive) == 0)
            return r.value;
    }
    // A reading with nothing after its comma also gives an empty text, so empty alone does not
    // prove the line absent.
    return QString();
}

bool TMotorReadings::isEmpty() const
{
    for (const auto& list : motors) {
        if (!list.isEmpty())
            return false;
    }
    return others.isEmpty();
}
