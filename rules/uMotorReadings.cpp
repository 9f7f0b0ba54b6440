/*
 * Turns motor readings and the drive's state into display text and warning flags. Each reading
 * goes one of two ways: boxText takes the quantities listed in kShown for one motor, and
 * otherLines takes what is left, so kShown alone decides the split. driveLine builds on the
 * motion, reasons and notes of DriveRules.
 */
#include "rules/uMotorReadings.h"

#include "robot/uNeatoRobot.h"
#include "rules/ustrres.h"

namespace MotorReadings {

namespace {

// The speed the drive table sends with backing and turning; forward goes at the drive speed.
using DriveRules::kTurnSpeed;

bool aboveLimit(TMotor motor, const QString& quantity, const QString& value)
{
    int number = 0;
    if (!TRobotNeato::toDecimalInt(value, &number))
        return false;
    // The first row for this motor and quantity decides, and a value equal to the limit is not
    // above it. Text that is no whole number never warns.
    for (const Threshold& t : kThresholds) {
        if (t.motor == motor && quantity.compare(QLatin1String(t.quantity), Qt::CaseInsensitive) == 0)
            return number > t.limit;
    }
    return false;
}

struct Shown
{
    const char* quantity;
    QString (*format)();
};
// The row order is the order of the parts in a box. Holding functions instead of texts means each
// text is fetched when it is used.
const Shown kShown[] = {
    {"RPM", &ustrres::motorrpm},
    {"mA", &ustrres::motorma},
    {"Load%", &ustrres::motorload},
    {"Speed", &ustrres::motorspeed},
};

bool shownInBox(const QString& quantity)
{
    for (const Shown& s : kShown) {
        if (quantity.compare(QLatin1String(s.quantity), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QColor warningColour()
{
    return QColor(255, 200, 200);
}

BoxText boxText(const TMotorReadings& readings, TMotor motor)
{
    BoxText box;
    QStringList parts;
    for (const Shown& s : kShown) {
        const QString quantity = QLatin1String(s.quantity);
        const QString value = readings.value(motor, quantity);
        if (value.isEmpty())
            continue;
        parts << s.format().arg(value);
        // One value above its limit marks the whole box, and later values cannot clear it.
        box.warning = box.warning || aboveLimit(motor, quantity, value);
    }
    box.text = parts.join(QLatin1String(", "));
    return box;
}

QStringList otherLines(const TMotorReadings& readings)
{
    QStringList lines;
    const auto add = [&lines](const TMotorReading& r) {
        // The two-argument arg fills both places in one pass, so a "%2" inside a name is left as
        // it is.
        lines << (r.value.isEmpty() ? r.name : QStringLiteral("%1: %2").arg(r.name, r.value));
    };
    for (const auto& motor : readings.motors) {
        for (const TMotorReading& r : motor) {
            if (!shownInBox(r.quantity))
                add(r);
        }
    }
    for (const TMotorReading& r : readings.others)
        add(r);
    return lines;
}

QString wheelSpeedText(int value)
{
    return ustrres::motorspeed().arg(value);
}

QString brushSpeedText(int value)
{
    return ustrres::motorrpm().arg(value);
}

QString driveStateText(TDriveState state, int driveSpeed)
{
    switch (state) {
    case Stopped:
        return ustrres::drivestopped();
    case Forward:
        return ustrres::driveforward().arg(driveSpeed);
    case Backward:
        // Shows the speed really sent, since driveSpeed holds the stored forward speed even while
        // backing or turning.
        return ustrres::drivebackward().arg(kTurnSpeed);
    case TurningLeft:
        return ustrres::driveturningleft().arg(kTurnSpeed);
    case TurningRight:
        return ustrres::driveturningright().arg(kTurnSpeed);
    }
    return QString();
}

QString driveLine(TDriveState state, int driveSpeed, const DriveRules::DriveNote& note, bool* warning)
{
    QString line;
    // A reason replaces the motion text, while the notes below are added to either. Going forward
    // with a cap of 200 gives the motion, "; " and the cap, and sets the warning.
    if (note.reason)
        line = note.refused ? DriveRules::refusedText(note.reason) : DriveRules::stoppedText(note.reason);
    else
        line = driveStateText(state, driveSpeed);
    if (note.speedCap < DriveRules::kMaxSpeed)
        line += QStringLiteral("; ") + ustrres::drivespeedcap().arg(note.speedCap);
    if (note.slowRenewal)
        line += QStringLiteral("; ") + ustrres::driveslowrenewal();
    // warning may be null when the caller needs only the text.
    if (warning)
        *warning = bool(note.reason) || note.speedCap < DriveRules::kMaxSpeed || note.slowRenewal;
    return line;
}

} // namespace MotorReadings
