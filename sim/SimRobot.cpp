/*
 * Answers typed command lines as a robot's text console would, from state that is simulated
 * between commands. reply() frames the answer, and either a session recording or run() supplies
 * its content. run() tries the Sim... controls first, then finds the command by full name or
 * unique beginning, brings the state up to date with advance() and calls the handler through the
 * table's member pointer. Handlers with parameters go through parseArgs(), which yields either an
 * error line to print or the given values. Clock and schedule share one day numbering, 0 for
 * Sunday.
 */
#include "SimRobot.h"

#include "SimReplay.h"
#include "SimReplies.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

// The index is the day number that SetTime takes and that cmdGetTime() gets by dividing the
// seconds since Sunday 0:00 by 86400, so Sunday has to stay first.
const char* const dayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const dayShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// 604800 seconds. cmdGetTime() wraps at this value, so Saturday 23:59:59 is followed by Sunday
// 0:00:00.
constexpr qint64 weekSeconds = 7 * 86400;

// In the order GetButtons lists them.
const char* const buttonNames[] = {"BTN_SOFT_KEY", "BTN_SCROLL_UP", "BTN_START", "BTN_BACK",
                                   "BTN_SCROLL_DOWN"};
// As GetDigitalSensors names them.
const char* const bumperNames[] = {"LSIDEBIT", "LFRONTBIT", "RSIDEBIT", "RFRONTBIT", "LLDSBIT", "RLDSBIT"};

// Both texts go in with a single arg() call, so a percent sign and digit in the typed line is not
// taken for a placeholder. For the line "Foo 1" the result is "Unknown Cmd: 'Foo 1'".
QString quoted(const char* prefix, const QString& line)
{
    return QStringLiteral("%1: '%2'").arg(QLatin1String(prefix), line);
}

} // namespace

// The table is static, so pointers into it stay valid between calls. The order decides the Help
// listing only, not the lookup, but a new name can make an abbreviation ambiguous: "SetL" already
// fits SetLED, SetLCD, SetLDSRotation. A line break inside a help text becomes a separate reply
// line in cmdHelp(). The last field makes run() turn the command away outside test mode, so
// handlers need not check that themselves.
const SimRobot::Command* SimRobot::commands(int* count)
{
    // In the order the robot's Help lists them.
    static const Command table[] = {
        {"Help",
         "Help - Without any argument, this prints a list of all possible cmds.\n"
         "With a command name, it prints the help for that particular command",
         &SimRobot::cmdHelp, false},
        {"Clean", "Clean - Starts a cleaning by simulating press of start button.", &SimRobot::cmdNothing,
         false},
        {"DiagTest",
         "DiagTest - Executes different test modes. Once set, press Start button to engage. (Test modes are "
         "mutually exclusive.)",
         &SimRobot::cmdNothing, false},
        {"GetAccel", "GetAccel - Get the Accelerometer readings.", &SimRobot::cmdAccel, false},
        {"GetAnalogSensors", "GetAnalogSensors - Get the A2D readings for the analog sensors.",
         &SimRobot::cmdAnalogSensors, false},
        {"GetButtons", "GetButtons - Get the state of the UI Buttons.", &SimRobot::cmdButtons, false},
        {"GetCalInfo", "GetCalInfo - Prints out the cal info from the System Control Block.",
         &SimRobot::cmdCalInfo, false},
        {"GetCharger", "GetCharger - Get the diagnostic data for the charging system.",
         &SimRobot::cmdGetCharger, false},
        {"GetDigitalSensors", "GetDigitalSensors - Get the state of the digital sensors.",
         &SimRobot::cmdDigitalSensors, false},
        {"GetErr", "GetErr - Get Error Message.", &SimRobot::cmdGetErr, false},
        {"GetLDSScan", "GetLDSScan - Get scan packet from LDS.", &SimRobot::cmdGetLdsScan, false},
        {"GetLifeStatLog", "GetLifeStatLog - Get All Life Stat Logs.", &SimRobot::cmdLifeStatLog, false},
        {"GetMotors", "GetMotors - Get the diagnostic data for the motors.", &SimRobot::cmdGetMotors, false},
        {"GetSchedule", "GetSchedule - Get the Cleaning Schedule. (24 hour clock format)",
         &SimRobot::cmdGetSchedule, false},
        {"GetTime", "GetTime - Get Current Scheduler Time.", &SimRobot::cmdGetTime, false},
        {"GetVersion", "GetVersion - Get the version information for the system software and hardware.",
         &SimRobot::cmdVersion, false},
        {"GetWarranty", "GetWarranty - Get the warranty validation codes.", &SimRobot::cmdWarranty, false},
        {"PlaySound", "PlaySound - Play the specified sound in the robot.", &SimRobot::cmdNothing, false},
        {"RestoreDefaults", "RestoreDefaults - Restore user settings to default.", &SimRobot::cmdNothing,
         false},
        {"SetFuelGauge", "SetFuelGauge - Set Fuel Gauge Level.", &SimRobot::cmdSetFuelGauge, false},
        {"SetMotor",
         "SetMotor - Sets the specified motor to run in a direction at a requested speed. (TestMode Only)",
         &SimRobot::cmdSetMotor, true},
        {"SetTime", "SetTime - Sets the current day, hour, and minute for the scheduler clock.",
         &SimRobot::cmdSetTime, false},
        {"SetLED", "SetLED - Sets the specified LED to on,off,blink, or dim. (TestMode Only)",
         &SimRobot::cmdNothing, true},
        {"SetLCD", "SetLCD - Sets the LCD to the specified display. (TestMode Only)", &SimRobot::cmdNothing,
         true},
        {"SetLDSRotation", "SetLDSRotation - Sets LDS rotation on or off. Can only be run in TestMode.",
         &SimRobot::cmdSetLdsRotation, true},
        {"SetSchedule", "SetSchedule - Modify Cleaning Schedule.", &SimRobot::cmdSetSchedule, false},
        {"SetSystemMode", "SetSystemMode - Set the operation mode of the robot. (TestMode Only)",
         &SimRobot::cmdNothing, true},
        {"TestMode", "TestMode - Sets TestMode on or off. Some commands can only be run in TestMode.",
         &SimRobot::cmdTestMode, false},
        {"Upload", "Upload - Uploads new program to the robot.", &SimRobot::cmdNothing, false},
    };
    *count = int(std::size(table));
    return table;
}

// The random generator has a fixed seed, so the same sequence of draws gives the same readings in
// each run. A battery of 14.2 V starts the gauge at 2.2 / 4.4 = 50 percent. A voltage outside the
// scale is kept as it is; only the percentage is clamped.
SimRobot::SimRobot(double batteryVolts) : m_rng(20161028u), m_pose(SimRoom::dockPose()), m_volts(batteryVolts)
{
    // The gauge starts where the voltage puts it: 12.0 V empty, 16.4 V full.
    m_fuelPercent = std::clamp((batteryVolts - 12.0) / 4.4 * 100.0, 0.0, 100.0);
    // m_lastStepMs and m_clockMarkMs start at 0, which means this moment, so the timer has to run
    // before a command asks for elapsed time.
    m_clock.start();

    // The robot's clock starts at the computer's local time, as if it had been set recently.
    const QDateTime now = QDateTime::currentDateTime();
    // Qt numbers Monday 1 to Sunday 7; the remainder by 7 turns Sunday into 0 and leaves the
    // others. Wednesday 10:00:00 gives 3 * 86400 + 36000 = 295200.
    m_weekSecondsAtMark =
        qint64(now.date().dayOfWeek() % 7) * 86400 + now.time().msecsSinceStartOfDay() / 1000;

    // The schedule a robot came with: Monday, Wednesday and Friday at 8:15, switched off.
    for (int d : {1, 3, 5})
        m_schedule[d] = Day{8, 15, true};
}

QByteArray SimRobot::reply(const QByteArray& line)
{
    // A recording answers with its own bytes, so no echo or end mark is added here, and neither
    // run() nor advance() is reached: the simulated state stands still for this command.
    if (m_replay) {
        int ms = 0;
        QByteArray out = m_replay->reply(line, &ms);
        m_replyWaitMs = m_replayTiming ? ms : 0;
        return out;
    }
    // The echo is built from the received bytes, before any conversion to QString, so it repeats
    // them exactly.
    QByteArray out = line;
    out += "\r\n";
    for (const QString& l : run(QString::fromLatin1(line))) {
        out += l.toLatin1();
        out += "\r\n";
    }
    // The end mark follows even when run() returns no lines. An accepted SetTime is thus answered
    // by its echo, CR LF and this one byte.
    out += '\x1a';
    return out;
}

QStringList SimRobot::run(const QString& line)
{
    // An empty line is no error: the answer is just the empty echo and the end mark.
    if (line.isEmpty())
        return {};
    // The firmware's parser splits at blanks; a line that starts with one has no command word.
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    // " GetErr" splits into an empty word and "GetErr", which is how the leading blank is noticed
    // below. A blank at the end leaves an empty last word, which is removed before the handler is
    // called.
    const QStringList words = line.split(blanks);
    const QString word = words.first();
    if (word.isEmpty())
        return {quoted("Unknown Cmd", line)};
    // The Sim... controls come before the table, so they work in any mode and neither refuse() nor
    // an ambiguous abbreviation can touch them.
    if (QStringList out; simControl(words, &out))
        return out;

    int count = 0;
    const Command* table = commands(&count);
    const Command* found = nullptr;
    int matches = 0;
    for (int i = 0; i < count; ++i) {
        const QString name = QLatin1String(table[i].name);
        // A full name settles the search at once and resets the count to 1, so it stays usable
        // even if entries before it matched as abbreviations.
        if (name.compare(word, Qt::CaseInsensitive) == 0) {
            found = &table[i];
            matches = 1;
            break;
        }
        // "getv" fits GetVersion alone and runs it; "GetC" fits GetCalInfo and GetCharger and is
        // ambiguous. found then holds the last fit, which is used only when the count is 1.
        if (name.startsWith(word, Qt::CaseInsensitive)) {
            found = &table[i];
            ++matches;
        }
    }
    if (matches == 0)
        return {quoted("Unknown Cmd", line)};
    if (matches > 1)
        return {quoted("Ambiguous Cmd", line)};
    // Tested on the command found, not on the typed word, so an abbreviation of a refused command
    // is unknown as well. A refused command still counts when abbreviations are compared.
    if (refused(found->name))
        return {quoted("Unknown Cmd", line)};

    // The time since the last step has to be worked off before the handler changes anything.
    // Otherwise a SetMotor after five idle seconds would be treated as if the wheels had been
    // turning for those five seconds.
    advance();
    if (found->testModeOnly && !m_testMode)
        return {QStringLiteral("TestMode must be on to use this command.")};
    QStringList args = words.mid(1);
    args.removeAll(QString());
    // The handler gets the line as typed besides the words, because the error replies quote it
    // whole.
    return (this->*found->handler)(line, args);
}

// Reads keywords in any order. The caller must look at error first: after a failure, given may
// already hold the keywords before the faulty one. A keyword given twice keeps its last value.
SimRobot::Args SimRobot::parseArgs(const QString& line, const QStringList& args,
                                   std::initializer_list<Option> options)
{
    Args out;
    for (int i = 0; i < args.size(); ++i) {
        const Option* opt = nullptr;
        for (const Option& o : options) {
            // Unlike command names, keywords have to be written out in full; only letter case is
            // ignored.
            if (args[i].compare(QLatin1String(o.name), Qt::CaseInsensitive) == 0)
                opt = &o;
        }
        if (!opt) {
            out.error = quoted("Invalid Command", line);
            return out;
        }
        // has() and value() look up lower-case keys, so the key must be stored that way. value()
        // yields 0 for a missing keyword, so callers ask has() wherever 0 would be a valid value.
        const QString key = QString::fromLatin1(opt->name).toLower();
        if (!opt->hasValue) {
            out.given.insert(key, 0);
            continue;
        }
        if (i + 1 >= args.size()) {
            out.error = QStringLiteral("Value required for option %1").arg(QLatin1String(opt->name));
            return out;
        }
        bool ok = false;
        // Stepping i here consumes the value, so it is not read as a keyword in the next round.
        // "-1" is a valid integer and passes; ranges are the handler's task. "8x" fails.
        const int v = args[++i].toInt(&ok);
        if (!ok) {
            out.error = quoted("Invalid Command", line);
            return out;
        }
        out.given.insert(key, v);
    }
    return out;
}

QStringList SimRobot::cmdHelp(const QString& line, const QStringList& args)
{
    int count = 0;
    const Command* table = commands(&count);
    if (args.isEmpty()) {
        QStringList body;
        for (int i = 0; i < count; ++i) {
            if (!refused(table[i].name))
                body << QString::fromLatin1(table[i].help).split(QLatin1Char('\n'));
        }
        // Each line counts with 2 more characters for the CR LF that reply() adds, so a line of 20
        // characters counts 22. The "Help Strlen" line itself is not included.
        qsizetype length = 0;
        for (const QString& l : body)
            length += l.size() + 2;
        return QStringList{QStringLiteral("Help Strlen = %1").arg(length)} + body;
    }
    const Command* found = nullptr;
    int matches = 0;
    for (int i = 0; i < count; ++i) {
        const QString name = QLatin1String(table[i].name);
        // The same rule as in run(): a full name wins, otherwise the abbreviation must fit one
        // command only. Words after the first are ignored.
        if (name.compare(args.first(), Qt::CaseInsensitive) == 0) {
            found = &table[i];
            matches = 1;
            break;
        }
        if (name.startsWith(args.first(), Qt::CaseInsensitive)) {
            found = &table[i];
            ++matches;
        }
    }
    // With no match found is null; the test of the count comes first and keeps it from being used.
    if (matches != 1 || refused(found->name))
        return {quoted(matches > 1 ? "Ambiguous Cmd" : "Unknown Cmd", line)};
    // As a QByteArray the name is compared by its text; comparing the plain pointers with the
    // literals would compare addresses.
    const QByteArray name = found->name;
    if (name == "SetMotor")
        return SimReplies::helpSetMotor();
    if (name == "SetLCD")
        return SimReplies::helpSetLcd();
    if (name == "SetTime")
        return SimReplies::helpSetTime();
    if (name == "SetSchedule")
        return SimReplies::helpSetSchedule();
    if (name == "TestMode")
        return SimReplies::helpTestMode();
    if (name == "SetLDSRotation")
        return SimReplies::helpSetLdsRotation();
    if (name == "SetFuelGauge")
        return SimReplies::helpSetFuelGauge();
    return QString::fromLatin1(found->help).split(QLatin1Char('\n'));
}

// Accepts any parameters without checking them and changes nothing. The table's test mode flag
// still applies, so SetLED answers with its echo alone only while test mode is on.
QStringList SimRobot::cmdNothing(const QString&, const QStringList&)
{
    return {};
}

QStringList SimRobot::cmdGetErr(const QString&, const QStringList&)
{
    if (m_broken.errorWord)
        return {QLatin1String(SimBreakage::kPendingWord)};
    return {};
}

// Replaces the whole set of faults. A weak battery overrides the voltage given to the constructor,
// and voltage and gauge are set together so that they agree. A later call without that fault does
// not restore the charge.
void SimRobot::setBroken(const SimBreakage& broken)
{
    m_broken = broken;
    if (broken.weakBattery) {
        m_volts = SimBreakage::kWeakBatteryVolts;
        m_fuelPercent = 0;
    }
}

QStringList SimRobot::cmdVersion(const QString&, const QStringList&)
{
    return SimReplies::version();
}

QStringList SimRobot::cmdWarranty(const QString&, const QStringList&)
{
    return SimReplies::warranty();
}

QStringList SimRobot::cmdAccel(const QString&, const QStringList&)
{
    return SimReplies::accel();
}

QStringList SimRobot::cmdCalInfo(const QString&, const QStringList&)
{
    return SimReplies::calInfo();
}

QStringList SimRobot::cmdButtons(const QString&, const QStringList&)
{
    QStringList out{QStringLiteral("Button Name,Pressed")};
    // Names, m_pressed and the voltages in cmdAnalogSensors() share this index, so a button added
    // or moved has to change in all three.
    for (int i = 0; i < kButtonCount; ++i)
        out << QStringLiteral("%1,%2").arg(QLatin1String(buttonNames[i])).arg(m_pressed[size_t(i)] ? 1 : 0);
    return out;
}

// Returns whether the first word was one of these controls, not whether its value was good. A
// missing or wrong value still returns true, with the message in out, so that run() does not go on
// to report an unknown command.
bool SimRobot::simControl(const QStringList& words, QStringList* out)
{
    const QString& word = words.first();
    // Only the exact words "1" and "0" change the state; anything else leaves it as it was and
    // sets the message.
    const auto flag = [&](int index, bool* value) {
        if (words.size() > index &&
            (words[index] == QLatin1String("1") || words[index] == QLatin1String("0"))) {
            *value = words[index] == QLatin1String("1");
            return true;
        }
        *out = {QStringLiteral("Value required: 1 or 0")};
        return false;
    };
    if (word.compare(QLatin1String("SimButton"), Qt::CaseInsensitive) == 0) {
        for (int i = 0; i < kButtonCount; ++i) {
            if (words.size() > 1 &&
                words[1].compare(QLatin1String(buttonNames[i]), Qt::CaseInsensitive) == 0) {
                flag(2, &m_pressed[size_t(i)]);
                return true;
            }
        }
        *out = {QStringLiteral("Unknown button")};
        return true;
    }
    if (word.compare(QLatin1String("SimLift"), Qt::CaseInsensitive) == 0) {
        // The time up to now still belongs to the old state: a robot driving until this moment has
        // to cover that way on the floor before it counts as lifted.
        advance();
        flag(1, &m_lifted);
        return true;
    }
    if (word.compare(QLatin1String("SimBump"), Qt::CaseInsensitive) == 0) {
        for (int i = 0; i < kBumperCount; ++i) {
            if (words.size() > 1 &&
                words[1].compare(QLatin1String(bumperNames[i]), Qt::CaseInsensitive) == 0) {
                advance();
                flag(2, &m_bumperHeld[size_t(i)]);
                return true;
            }
        }
        *out = {QStringLiteral("Unknown bumper")};
        return true;
    }
    if (word.compare(QLatin1String("SimStall"), Qt::CaseInsensitive) == 0) {
        // As with lifting, the wheels first get the way they turned before they were held.
        advance();
        flag(1, &m_stalled);
        return true;
    }
    if (word.compare(QLatin1String("SimDustBin"), Qt::CaseInsensitive) == 0) {
        flag(1, &m_dustBinIn);
        return true;
    }
    return false;
}

QStringList SimRobot::cmdLifeStatLog(const QString&, const QStringList&)
{
    static const QStringList log = SimReplies::lifeStatLog();
    return log;
}

QStringList SimRobot::cmdGetTime(const QString&, const QStringList&)
{
    // The time shown is the marked time plus the seconds since the mark. Marked at Saturday
    // 23:59:50 (604790), 15 seconds later the sum 604805 wraps to 5, which prints "Sunday
    // 0:00:05".
    const qint64 elapsed = (m_clock.elapsed() - m_clockMarkMs) / 1000;
    const qint64 now = (m_weekSecondsAtMark + elapsed) % weekSeconds;
    const int day = int(now / 86400);
    const int secs = int(now % 86400);
    return {QStringLiteral("%1 %2:%3:%4")
                .arg(QLatin1String(dayNames[day]))
                .arg(secs / 3600)
                .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(secs % 60, 2, 10, QLatin1Char('0'))};
}

QStringList SimRobot::cmdSetTime(const QString& line, const QStringList& args)
{
    const Args a = parseArgs(line, args, {{"Day", true}, {"Hour", true}, {"Min", true}, {"Sec", true}});
    if (!a.error.isEmpty())
        return {a.error};
    if (a.given.isEmpty())
        return {QStringLiteral("No recognizable parameters")};
    const int day = a.value("Day"), hour = a.value("Hour"), min = a.value("Min"), sec = a.value("Sec");
    // Day, hour and minute are required; seconds may be left out and then count as 0.
    if (!a.has("Day") || !a.has("Hour") || !a.has("Min") || day < 0 || day > 6 || hour < 0 || hour > 23 ||
        min < 0 || min > 59 || sec < 0 || sec > 59)
        return {quoted("Invalid Command", line)};
    // The time and the moment it applies to are a pair and must change together. Day 1, Hour 8,
    // Min 15 gives 86400 + 28800 + 900 = 116100.
    m_weekSecondsAtMark = qint64(day) * 86400 + hour * 3600 + min * 60 + sec;
    m_clockMarkMs = m_clock.elapsed();
    return {};
}

QStringList SimRobot::cmdGetSchedule(const QString&, const QStringList&)
{
    QStringList out{m_scheduleEnabled ? QStringLiteral("Schedule is Enabled")
                                      : QStringLiteral("Schedule is Disabled")};
    for (int d = 0; d < 7; ++d) {
        const Day& day = m_schedule[size_t(d)];
        // Only house decides whether a day has a cleaning, so one at midnight is still listed, as
        // "00:00 H". Monday's starting entry prints "Mon 08:15 H".
        if (day.house)
            out << QStringLiteral("%1 %2:%3 H")
                       .arg(QLatin1String(dayShort[d]))
                       .arg(day.hour, 2, 10, QLatin1Char('0'))
                       .arg(day.minute, 2, 10, QLatin1Char('0'));
        else
            out << QStringLiteral("%1 00:00 - None -").arg(QLatin1String(dayShort[d]));
    }
    return out;
}

// One line may change a day and switch the schedule on or off. All checks come before the first
// assignment, so a rejected line changes nothing.
QStringList SimRobot::cmdSetSchedule(const QString& line, const QStringList& args)
{
    const Args a = parseArgs(line, args,
                             {{"Day", true},
                              {"Hour", true},
                              {"Min", true},
                              {"House", false},
                              {"None", false},
                              {"ON", false},
                              {"OFF", false}});
    if (!a.error.isEmpty())
        return {a.error};
    if (a.given.isEmpty())
        return {QStringLiteral("No recognizable parameters")};
    if (a.has("ON") && a.has("OFF"))
        return {quoted("Invalid Command", line)};
    // Decides whether the day checks apply at all: "SetSchedule ON" needs no day, while an hour
    // alone counts as a change and fails for lack of one.
    const bool changesDay = a.has("Day") || a.has("Hour") || a.has("Min") || a.has("House") || a.has("None");
    if (changesDay) {
        const int day = a.value("Day"), hour = a.value("Hour"), min = a.value("Min");
        const bool none = a.has("None");
        if (!a.has("Day") || day < 0 || day > 6 || (a.has("House") && none))
            return {quoted("Invalid Command", line)};
        // With None the hour and minute are neither needed nor checked. House may be left out,
        // since a valid time without None means a house cleaning anyway.
        if (!none && (!a.has("Hour") || !a.has("Min") || hour < 0 || hour > 23 || min < 0 || min > 59))
            return {quoted("Invalid Command", line)};
        m_schedule[size_t(day)] = none ? Day{} : Day{hour, min, true};
    }
    if (a.has("ON"))
        m_scheduleEnabled = true;
    if (a.has("OFF"))
        m_scheduleEnabled = false;
    return {};
}

QStringList SimRobot::cmdTestMode(const QString& line, const QStringList& args)
{
    const Args a = parseArgs(line, args, {{"On", false}, {"Off", false}});
    if (!a.error.isEmpty())
        return {a.error};
    // Equal answers mean that both keywords or neither were given, so exactly one gets past this
    // line.
    if (a.has("On") == a.has("Off"))
        return {QStringLiteral("No recognizable parameters")};
    m_testMode = a.has("On");
    if (!m_testMode) {
        // Leaving test mode hands the motors back to the firmware, which stops them.
        stopAllMotors();
        // The laser is not among the motors that stopAllMotors() stops, so it needs its own line.
        m_ldsRotating = false;
    }
    return {};
}
