#pragma once

#include "platform/core/NameValueList.h"

#include <QString>
#include <QTime>

#include <optional>

// The weekly cleaning schedule's rules, kept free of widgets: reading the robot's "GetSchedule"
// reply and what saving one day tells the robot.
namespace Schedule {

// State of the "Schedule enabled" box after a load.
enum class Switch
{
    Neither,
    Enabled,
    Disabled
};

struct Reading
{
    Switch state = Switch::Neither;
    // One line per day name "Name=Value" in first-seen order; the value is the time "h:mm" as
    // the robot wrote it for a house cleaning, otherwise one blank.
    NameValueList days;
};

// Reads a whole "GetSchedule" reply. Never fails: text without a schedule gives no days.
Reading readSchedule(const QString& reply);

// A time cell as the user typed it: hours ":" minutes, optionally ":" seconds and an AM/PM marker,
// leading blanks skipped. Hours 0-23, minutes 0-59; false for anything else.
bool parseTimeCell(const QString& cell, int* hour, int* minute);

// What saving a day's time cell tells the robot: nothing (no value) for a cell of exactly one
// blank, a cleaning time for a valid time, and a null time (no cleaning that day) for anything else.
std::optional<QTime> saveTime(const QString& cell);

// The robot's day names as the page shows them: "Sun" ... "Sat" (or the whole English name, in
// any letter case) in the language in force; any other name as the robot wrote it.
QString shownDayName(const QString& robotName);
// Day number 0 (Sunday) to 6 of a robot's day name as above; -1 for any other name.
int dayOfName(const QString& robotName);
// One day of a reading in words, as the page shows it: "Mon: 08:15" or "Tue: no cleaning".
QString dayInWords(const QString& robotName, const QString& value);

// Days a save writes, rows 0 to 6.
constexpr int kDaysInWeek = 7;

} // namespace Schedule
