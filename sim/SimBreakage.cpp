/*
 * One table ties each breakage name to its flag and description, and both the listing and the
 * lookup read it, so a new row reaches both.
 */
#include "SimBreakage.h"

namespace {
struct Part
{
    const char* name;
    // Pointer to member: the row picks a field without an object, and set() applies it to its own
    // instance.
    bool SimBreakage::*flag;
    const char* what;
};
constexpr Part kParts[] = {
    {"laser-still", &SimBreakage::laserStill, "the laser does not turn"},
    {"laser-slow", &SimBreakage::laserSlow, "the laser turns at 3.2 turns/s"},
    {"brush-stalled", &SimBreakage::brushStalled, "the brush is stalled"},
    {"vacuum-dead", &SimBreakage::vacuumDead, "the vacuum does not start"},
    {"weak-battery", &SimBreakage::weakBattery, "a weak battery at 11.5 V, above the motors' cutoff"},
    {"hot-battery", &SimBreakage::hotBattery, "a hot battery: 61 C and the over-temperature flag"},
    {"bumper-stuck", &SimBreakage::bumperStuck, "the left front bumper stuck pressed"},
    {"wheel-counter", &SimBreakage::wheelCounter, "the left wheel's position counter does not move"},
    {"error-word", &SimBreakage::errorWord, "GetErr reports UI_ERROR_BRUSH_STUCK"},
};
} // namespace

QStringList SimBreakage::names()
{
    QStringList out;
    // Gives "laser-still (the laser does not turn)"; set() matches only the part before the
    // parenthesis, case included.
    for (const Part& p : kParts)
        out << QStringLiteral("%1 (%2)").arg(QLatin1String(p.name), QLatin1String(p.what));
    return out;
}

bool SimBreakage::set(const QString& name)
{
    for (const Part& p : kParts) {
        if (name == QLatin1String(p.name)) {
            // Flags from earlier calls stay on, so breakages add up.
            this->*p.flag = true;
            return true;
        }
    }
    return false;
}
