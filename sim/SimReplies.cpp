/*
 * Supplies the text of robot replies as lists of lines without line ends. Apart from the life
 * statistics, each function splits one fixed literal, so its lines, blanks and commas come out as
 * written here. The life statistics are put together from two tables and a little arithmetic.
 * Nothing is random and no state is kept between calls, so repeated calls give equal lists.
 */
#include "SimReplies.h"

#include <algorithm>
#include <cmath>

namespace {

// The texts end without LF, because a final one would add an empty last line: "A\nB" gives two
// entries, "A\nB\n" three.
QStringList lines(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char('\n'));
}

} // namespace

namespace SimReplies {

// Commas are the only separator, as names such as "LDS Software" contain blanks. Rows need not
// fill the header's four columns: "MainBoard Boot,16219," has three fields, the last of them
// empty.
QStringList version()
{
    return lines("Component,Major,Minor,Build\n"
                 "ModelID,-1,XV28,\n"
                 "ConfigID,1,,\n"
                 "Serial Number,SIM00000AA,0000000,P\n"
                 "Software,3,4,24079\n"
                 "BatteryType,1,NIMH_12CELL,\n"
                 "BlowerType,1,BLOWER_ORIG,\n"
                 "BrushSpeed,1200,,\n"
                 "BrushMotorType,1,BRUSH_MOTOR_ORIG,\n"
                 "SideBrushType,1,SIDE_BRUSH_NONE,\n"
                 "WheelPodType,1,WHEEL_POD_ORIG,\n"
                 "DropSensorType,1,DROP_SENSOR_ORIG,\n"
                 "MagSensorType,1,MAG_SENSOR_ORIG,\n"
                 "WallSensorType,1,WALL_SENSOR_ORIG,\n"
                 "Locale,1,LOCALE_USA,\n"
                 "LDS Software,V2.6.15295,0000000000,\n"
                 "LDS Serial,SIM00000AA-0000001,,\n"
                 "LDS CPU,F2802x/c001,,\n"
                 "MainBoard Vendor ID,505,,\n"
                 "MainBoard Serial Number,2718281,,\n"
                 "BootLoader Software,18119,P,p\n"
                 "MainBoard Software,23179,1,\n"
                 "MainBoard Boot,16219,\n"
                 "MainBoard Version,4,0,\n"
                 "ChassisRev,2,,\n"
                 "UIPanelRev,1,,");
}

// Three bare values with no header and no labels, so only their order tells them apart.
QStringList warranty()
{
    return lines("000ae7e8\n"
                 "0123\n"
                 "cc2dca46");
}

// Values are padded with blanks to six characters, so a reader has to trim them. The figures agree
// with each other: the root of 0.035² + 0.015² + 1.011² is 1.012, and a pitch of 1.98 degrees fits
// 0.035 over 1.011. Change one and the others must follow.
QStringList accel()
{
    return lines("Label,Value\n"
                 "PitchInDegrees,  1.98\n"
                 "RollInDegrees, -0.85\n"
                 "XInG, 0.035\n"
                 "YInG,-0.015\n"
                 "ZInG, 1.011\n"
                 "SumInG, 1.012");
}

// Min, Mid and Max are not in numeric order: RDropMin is 293 and RDropMax 84. The value column is
// not always a number either, see CleaningTestSurface.
QStringList calInfo()
{
    return lines("Parameter,Value\n"
                 "LDSOffset,0\n"
                 "XAccel,0\n"
                 "YAccel,0\n"
                 "ZAccel,0\n"
                 "RTCOffset,0\n"
                 "LCDContrast,17\n"
                 "RDropMin,293\n"
                 "RDropMid,168\n"
                 "RDropMax,84\n"
                 "LDropMin,295\n"
                 "LDropMid,168\n"
                 "LDropMax,68\n"
                 "WallMin,721\n"
                 "WallMid,265\n"
                 "WallMax,140\n"
                 "QAState,0\n"
                 "CleaningTestSurface,carpet\n"
                 "CleaningTestHardSpeed,200\n"
                 "CleaningTestCarpetSpeed,100\n"
                 "CleaningTestHardDistance,1200\n"
                 "CleaningTestCarpetDistance,1200");
}

// The first line describes the command, later ones an argument each as "Name - text". A line
// without " - ", such as the one starting "(Used only", continues the line above it.
QStringList helpSetMotor()
{
    return lines(
        "SetMotor - Sets the specified motor to run in a direction at a requested speed. (TestMode Only)\n"
        "LWheelDist - Distance in millimeters to drive Left wheel. (Pos = forward, neg = backward)\n"
        "RWheelDist - Distance in millimeters to drive Right wheel. (Pos = forward, neg = backward)\n"
        "Speed - Speed in millimeters/second. (Required only for wheel movements)\n"
        "Accel - Acceleration in millimeters/second. \n"
        "(Used only for wheel movements. Defaults to 'Speed'.)\n"
        "RPM - Next argument is the RPM of the motor.\n"
        "Not used for wheels, but applied to all other motors specified in the command line.\n"
        "Brush - Brush motor forward (Mutually exclusive with wheels and vacuum.)\n"
        "VacuumOn - Vacuum motor on (Mutually exclusive with VacuumOff)\n"
        "VacuumOff - Vacuum motor off (Mutually exclusive with VacuumOn)\n"
        "VacuumSpeed - Vacuum speed in percent (1-100).\n"
        "RWheelDisable - Disable Right Wheel motor\n"
        "LWheelDisable - Disable Left Wheel motor\n"
        "BrushDisable - Disable Brush motor\n"
        "RWheelEnable - Enable Right Wheel motor\n"
        "LWheelEnable - Enable Left Wheel motor\n"
        "BrushEnable - Enable Brush motor\n"
        "SideBrushEnable - Enable Side Brush Motor motor\n"
        "SideBrushDisable - Enable Side Brush Motor motor\n"
        "SideBrushOn - Enable the Side Brush\n"
        "SideBrushOff - Disable the Side Brush\n"
        "SideBrushPower - Side Brush maximum power in milliwatts");
}

// "across the whole screen." occurs twice, and only its position tells whether it belongs to HBars
// or VBars.
QStringList helpSetLcd()
{
    return lines("SetLCD - Sets the LCD to the specified display. (TestMode Only)\n"
                 "BGWhite - Fill LCD background with White\n"
                 "BGBlack - Fill LCD background with Black\n"
                 "HLine - Draw a horizontal line (in foreground color) at the following row.\n"
                 "VLine - Draw a vertical line (in foreground color) at the following column.\n"
                 "HBars - Draw alternating horizontal lines (FG,BG,FG,BG,...),\n"
                 "across the whole screen.\n"
                 "VBars - Draw alternating vertical lines (FG,BG,FG,BG,...),\n"
                 "across the whole screen.\n"
                 "FGWhite - Use White as Foreground (line) color\n"
                 "FGBlack - Use Black as Foreground (line) color\n"
                 "Contrast - Set the following value as the LCD Contrast value into NAND. 0..63");
}

// Days run from Sunday=0 to Saturday=6, while QDate::dayOfWeek() gives Monday=1 to Sunday=7;
// taking that modulo 7 converts it.
QStringList helpSetTime()
{
    return lines("SetTime - Sets the current day, hour, and minute for the scheduler clock.\n"
                 "Day - Day of week value Sunday=0,Monday=1,... (required)\n"
                 "Hour - Hour value 0..23 (required)\n"
                 "Min - Minutes value 0..59 (required)\n"
                 "Sec - Seconds value 0..59 (Optional, defaults to 0)");
}

// Uses the same day numbers as SetTime, but has no seconds argument.
QStringList helpSetSchedule()
{
    return lines("SetSchedule - Modify Cleaning Schedule.\n"
                 "Day - Day of the week to schedule cleaning for. Sunday=0,Monday=1,... (required)\n"
                 "Hour - Hour value 0..23 (required)\n"
                 "Min - Minutes value 0..59 (required)\n"
                 "House - Schedule to Clean whole house (default)\n"
                 "None - Remove Scheduled Cleaning for specified day.\n"
                 "ON - Enable Scheduled cleanings (Mutually exclusive with OFF)\n"
                 "OFF - Disable Scheduled cleanings (Mutually exclusive with ON)");
}

QStringList helpTestMode()
{
    return lines("TestMode - Sets TestMode on or off. Some commands can only be run in TestMode.\n"
                 "On - Turns Testmode on (Mutually exclusive with Off)\n"
                 "Off - Turns Testmode off (Mutually exclusive with On)");
}

QStringList helpSetLdsRotation()
{
    return lines("SetLDSRotation - Sets LDS rotation on or off. Can only be run in TestMode.\n"
                 "On - Turns LDS rotation on. (Mutually exclusive with Off)\n"
                 "Off - Turns LDS rotation off. (Mutually exclusive with On)");
}

// Percent is followed by a value, unlike the bare On and Off words of the two commands above.
QStringList helpSetFuelGauge()
{
    return lines("SetFuelGauge - Set Fuel Gauge Level.\n"
                 "Percent - Fuel Gauge percent from 0 to 100");
}

// Gives a header and 48 rows: four runs, newest first, with twelve channels each. In the newest
// run six channels are copied from the captured table and the other six are computed.
QStringList lifeStatLog()
{
    // Every row: count samples of one A/D channel in one run, their min, max, sum and sum of squares.
    // The first rows of the latest run are the ones a real robot printed; the rest follow their pattern.
    struct Channel
    {
        const char* id;
        int count;
        int mean;
        int min;
        int max;
    };
    // The order here is the order of the rows within every run.
    static const Channel channels[] = {
        {"LS_A2D0", 37, 177, 170, 184},       {"LS_A2D1", 29997, 16310, 16053, 16508},
        {"LS_A2D2", 37, 429, 428, 430},       {"LS_A2D3", 37, 419, 415, 424},
        {"LS_A2D4", 18, 337, -1, 762},        {"LS_A2D5", 18, 336, -1, 759},
        {"LS_A2D6", 37, 1225, 1219, 1231},    {"LS_A2D7", 37, 3330, 3322, 3338},
        {"LS_A2D8", 29997, 412, 12, 1890},    {"LS_A2D9", 37, 30, 29, 31},
        {"LS_A2D10", 29997, 24024, 0, 24107}, {"LS_A2D11", 37, 1008, 1001, 1015},
    };
    // Kept apart from the channel table because exact sums cannot be rebuilt from a rounded mean:
    // 37 * 177 is 6549, but the row for LS_A2D0 holds 0x198c, which is 6540.
    struct Captured
    {
        const char* id;
        int count, min, max;
        // Sums of squares outgrow 32 bits, as LS_A2D1 shows.
        unsigned long long sum, sumSq;
    };
    static const Captured captured[] = {
        {"LS_A2D0", 37, 170, 184, 0x198cULL, 0x11a558ULL},
        {"LS_A2D1", 29997, 16053, 16508, 0x1d3957b9ULL, 0x749df9026f5ULL},
        {"LS_A2D2", 37, 428, 430, 0x3df5ULL, 0x67bf83ULL},
        {"LS_A2D3", 37, 415, 424, 0x3c7cULL, 0x62e0a2ULL},
        {"LS_A2D4", 18, -1, 762, 0x17c9ULL, 0x46cf4bULL},
        {"LS_A2D5", 18, -1, 759, 0x17afULL, 0x462325ULL},
    };

    QStringList out{QStringLiteral("runID,statID,count,Min,Max,Sum,SumV*2")};
    // Each arg() fills the lowest marker left, so the calls must keep the header's column order.
    // Sums are padded to 16 hex digits: 0x198c prints as 0x000000000000198c.
    const auto row = [](int run, const char* id, int count, int min, int max, unsigned long long sum,
                        unsigned long long sumSq) {
        return QStringLiteral("%1,%2,%3,%4,%5,0x%6,0x%7")
            .arg(run)
            .arg(QLatin1String(id))
            .arg(count)
            .arg(min)
            .arg(max)
            .arg(sum, 16, 16, QLatin1Char('0'))
            .arg(sumSq, 16, 16, QLatin1Char('0'));
    };
    for (int run = 819; run >= 816; --run) {
        // Runs from 0 to 3. The 819 here must equal the loop's start, or the captured rows would
        // land in another run or in none.
        const int age = 819 - run;
        for (const Channel& c : channels) {
            if (age == 0) {
                bool done = false;
                for (const Captured& k : captured) {
                    // Compares the text; == would compare the addresses of two separate literals.
                    if (qstrcmp(k.id, c.id) == 0) {
                        out << row(run, k.id, k.count, k.min, k.max, k.sum, k.sumSq);
                        done = true;
                    }
                }
                // Channels without a captured row go on to the arithmetic, where age 0 leaves
                // count and mean as the table has them.
                if (done)
                    continue;
            }
            // Older runs were a little shorter and their readings drift a little.
            const int count = std::max(1, c.count - age * (c.count / 7));
            // LS_A2D0 at age 1: the count is 37 - 37 / 7 = 32 in whole numbers, the mean 177 *
            // 0.996 = 176.292, and the sum rounds to 5641.
            const double mean = c.mean * (1.0 - 0.004 * age);
            // A quarter of the range serves as the standard deviation, 3.5 for LS_A2D0.
            const double spread = (c.max - c.min) / 4.0;
            const unsigned long long sum = static_cast<unsigned long long>(std::llround(count * mean));
            // Count times (mean² + deviation²), so that sumSq / count - (sum / count)² gives back
            // about spread². For LS_A2D0 at age 1 that is 32 * (176.292² + 3.5²), rounded to
            // 994916.
            const unsigned long long sumSq =
                static_cast<unsigned long long>(std::llround(count * (mean * mean + spread * spread)));
            // Min and max come straight from the table for every age; only count and sums change.
            out << row(run, c.id, count, c.min, c.max, sum, sumSq);
        }
    }
    return out;
}

} // namespace SimReplies
