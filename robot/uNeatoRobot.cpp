/*
 * Words the robot's commands, sends them over the one link and reads what comes back. Most setting
 * commands discard the reply, while the motor ones pass it to errorLineOf and hand back the
 * robot's objection. Queries return the raw reply or parse it: the list parsers cut it up with
 * splitReplyLines and drop its leading lines, and fuelPercentOf and batteryVoltageOf then pick a
 * number from the list through the strict toDecimal checks. RobotConnect has to point to a link
 * before the first command goes out.
 */
#include "robot/uNeatoRobot.h"

#include "robot/uConnectionStream.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

TRobotNeato* Robot = nullptr;
TRobotConnect* RobotConnect = nullptr;

namespace {

QString sendCommand(const QString& command)
{
    return RobotConnect->SendCommand(command);
}

// Takes up to two lines off the front, testing the size before each, so that a short reply is not
// cut below keepAtLeast. With keepAtLeast 1, three lines and two lines both leave one, and a
// single line stays; with 0 the single line goes too.
void dropFirstLines(QStringList& lines, int keepAtLeast)
{
    for (int pass = 0; pass < 2; ++pass) {
        if (lines.size() > keepAtLeast)
            lines.removeFirst();
    }
}

QStringList commasToPairs(const QString& reply)
{
    QStringList lines = TRobotNeato::splitReplyLines(reply);
    for (QString& line : lines) {
        // Analog rows end with a comma; without this the value would end in "=".
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        // Every comma left is replaced, not just the first: "Name,mV,5," loses its last comma
        // above and becomes "Name=mV=5".
        line.replace(QLatin1Char(','), QLatin1Char('='));
    }
    return lines;
}

} // namespace

void TRobotNeato::SetTestMode(bool Enable)
{
    sendCommand(Enable ? QStringLiteral("TestMode On") : QStringLiteral("TestMode Off"));
}

QString TRobotNeato::GetVersion()
{
    return sendCommand(QStringLiteral("GetVersion"));
}

QString TRobotNeato::GetLDSScan()
{
    return sendCommand(QStringLiteral("GetLDSScan"));
}

QString TRobotNeato::GetSchedule()
{
    return sendCommand(QStringLiteral("GetSchedule"));
}

QString TRobotNeato::GetLifeStatLog()
{
    return sendCommand(QStringLiteral("GetLifeStatLog"));
}

QString TRobotNeato::GetWarranty()
{
    return sendCommand(QStringLiteral("GetWarranty"));
}

QString TRobotNeato::GetErr()
{
    return sendCommand(QStringLiteral("GetErr"));
}

QString TRobotNeato::GetAccel()
{
    return sendCommand(QStringLiteral("GetAccel"));
}

QString TRobotNeato::refusalOf(const QString& reply)
{
    const QStringList lines = splitReplyLines(reply);
    // An echo alone holds no answer, and at(1) below needs a second line to exist.
    if (lines.size() < 2)
        return {};
    const QString line = lines.at(1).trimmed();
    for (const QLatin1String prefix : {QLatin1String("Unknown Cmd"), QLatin1String("Ambiguous Cmd")}) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line;
    }
    return {};
}

QString TRobotNeato::errorLineOf(const QString& reply)
{
    const QStringList lines = splitReplyLines(reply);
    if (lines.size() < 2)
        return {};
    const QString line = lines.at(1).trimmed();
    // These take in both of refusalOf's prefixes and add further error texts. Only the start of
    // the line has to match, and the whole line is returned, so "Unknown Cmd: 'X'" keeps its
    // detail.
    static const QLatin1String kErrorWords[] = {
        QLatin1String("TestMode must be on"),
        QLatin1String("Unknown Cmd"),
        QLatin1String("Ambiguous Cmd"),
        QLatin1String("Invalid Command"),
        QLatin1String("No recognizable parameters"),
        QLatin1String("Value required"),
    };
    for (const QLatin1String words : kErrorWords) {
        if (line.startsWith(words, Qt::CaseInsensitive))
            return line;
    }
    return {};
}

void TRobotNeato::SetLDSRotation(bool on)
{
    sendCommand(on ? QStringLiteral("SetLDSRotation on") : QStringLiteral("SetLDSRotation off"));
}

void TRobotNeato::SetTime(const QDateTime& now)
{
    sendCommand(setTimeCommand(now));
}

QString TRobotNeato::setTimeCommand(const QDateTime& now)
{
    const QTime t = now.time();
    // Qt counts from Monday as 1 to Sunday as 7, while the command wants Sunday as 0: 7 % 7 gives
    // 0, and 1 to 6 stay as they are. Numbers go out unpadded, so 07:05:09 becomes "Hour 7 Min 5
    // Sec 9".
    return QStringLiteral("SetTime Day %1 Hour %2 Min %3 Sec %4")
        .arg(now.date().dayOfWeek() % 7)
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

void TRobotNeato::SetFuelGauge(int percent)
{
    sendCommand(QStringLiteral("SetFuelGauge %1").arg(percent));
}

void TRobotNeato::SetScheduleEnabled(bool on)
{
    sendCommand(on ? QStringLiteral("SetSchedule ON") : QStringLiteral("SetSchedule OFF"));
}

void TRobotNeato::SetScheduleDay(int day, const QTime& time)
{
    sendCommand(scheduleDayCommand(day, time));
}

QString TRobotNeato::scheduleDayCommand(int day, const QTime& time)
{
    // Midnight is not a null time: it gives "Hour 0 Min 0 House". To clear a day the caller passes
    // QTime(), not 00:00.
    if (time.isNull())
        return QStringLiteral("SetSchedule Day %1 Hour 12 Min 00 None").arg(day);
    return QStringLiteral("SetSchedule Day %1 Hour %2 Min %3 House")
        .arg(day)
        .arg(time.hour())
        .arg(time.minute());
}

QString TRobotNeato::SetMotorLeftWheelOnly()
{
    return errorLineOf(sendCommand(QStringLiteral("SetMotor RWheelDisable LWheelEnable")));
}

QString TRobotNeato::SetMotorRightWheelOnly()
{
    return errorLineOf(sendCommand(QStringLiteral("SetMotor RWheelEnable LWheelDisable")));
}

QString TRobotNeato::SetMotorLeftWheelDisable()
{
    return errorLineOf(sendCommand(QStringLiteral("SetMotor LWheelDisable")));
}

QString TRobotNeato::SetMotorRightWheelDisable()
{
    return errorLineOf(sendCommand(QStringLiteral("SetMotor RWheelDisable")));
}

QString TRobotNeato::SetMotorWheelsEnable()
{
    return errorLineOf(sendCommand(QStringLiteral("SetMotor RWheelEnable LWheelEnable")));
}

QString TRobotNeato::SetMotorWheelsDisable()
{
    return errorLineOf(sendCommand(QStringLiteral("SetMotor LWheelDisable RWheelDisable")));
}

QString TRobotNeato::SetMotorWheelsDistance(int left, int right, int speed)
{
    return errorLineOf(sendCommand(wheelsDistanceCommand(left, right, speed)));
}

QString TRobotNeato::wheelsDistanceCommand(int left, int right, int speed)
{
    // Each wheel has its own sign: 100, -100 and 50 give "SetMotor LWheelDist 100 RWheelDist -100
    // Speed 50".
    return QStringLiteral("SetMotor LWheelDist %1 RWheelDist %2 Speed %3").arg(left).arg(right).arg(speed);
}

QString TRobotNeato::SetMotorBrush(bool enable)
{
    return errorLineOf(sendCommand(enable ? QStringLiteral("SetMotor BrushEnable")
                                          : QStringLiteral("SetMotor BrushDisable")));
}

QString TRobotNeato::SetMotorBrushRPM(int rpm)
{
    return errorLineOf(sendCommand(QStringLiteral("SetMotor Brush RPM %1").arg(rpm)));
}

QString TRobotNeato::SetMotorSideBrush(bool on)
{
    return errorLineOf(
        sendCommand(on ? QStringLiteral("SetMotor SideBrushOn") : QStringLiteral("SetMotor SideBrushOff")));
}

QString TRobotNeato::SetMotorVacuum(bool on)
{
    return errorLineOf(
        sendCommand(on ? QStringLiteral("SetMotor VacuumOn") : QStringLiteral("SetMotor VacuumOff")));
}

NameValueList TRobotNeato::GetButtons()
{
    return parseBooleanList(sendCommand(QStringLiteral("GetButtons")));
}

NameValueList TRobotNeato::GetDigitalSensors()
{
    return parseBooleanList(sendCommand(QStringLiteral("GetDigitalSensors")));
}

NameValueList TRobotNeato::GetAnalogSensors()
{
    return parseValueList(sendCommand(QStringLiteral("GetAnalogSensors")));
}

NameValueList TRobotNeato::GetCharger()
{
    return parseChargerList(sendCommand(QStringLiteral("GetCharger")));
}

int TRobotNeato::GetFuelPercent()
{
    // Each call costs an exchange of its own. A caller that wants both charge and voltage can
    // fetch GetCharger once and hand the list to fuelPercentOf and batteryVoltageOf, so that both
    // come from the same reply.
    return fuelPercentOf(GetCharger());
}

double TRobotNeato::GetBatteryVoltage()
{
    return batteryVoltageOf(GetCharger());
}

double TRobotNeato::GetTime()
{
    return timeOfReply(sendCommand(QStringLiteral("GetTime")));
}

TMotorReadings TRobotNeato::GetMotors()
{
    return MotorsReply::parse(sendCommand(QStringLiteral("GetMotors")));
}

QStringList TRobotNeato::splitReplyLines(const QString& reply)
{
    QStringList lines;
    const qsizetype n = reply.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = reply.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        lines.append(reply.mid(start, i - start));
        // CR LF is one break, so its LF is stepped over here. Otherwise an empty line would follow
        // the echo, and errorLineOf would find that at index 1 instead of the robot's answer. LF
        // CR, the other way round, counts as two breaks.
        if (c == QLatin1Char('\r') && i + 1 < n && reply.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ++i;
        start = i;
    }
    // Text after the last break is a line too. When the reply ends in a break, start equals n and
    // nothing is added.
    if (start < n)
        lines.append(reply.mid(start));
    return lines;
}

NameValueList TRobotNeato::parseBooleanList(const QString& reply)
{
    QStringList lines = splitReplyLines(reply);
    for (QString& line : lines) {
        line.replace(QStringLiteral(",1"), QStringLiteral("=True"));
        line.replace(QStringLiteral(",0"), QStringLiteral("=False"));
    }
    dropFirstLines(lines, 0); // echo and title
    return NameValueList(std::move(lines));
}

NameValueList TRobotNeato::parseValueList(const QString& reply)
{
    QStringList lines = commasToPairs(reply);
    dropFirstLines(lines, 0); // echo and title
    return NameValueList(std::move(lines));
}

NameValueList TRobotNeato::parseChargerList(const QString& reply)
{
    QStringList lines = commasToPairs(reply);
    // Keeping one line tells a short reply from none at all: fuelPercentOf gives 0 for an empty
    // list, but 100 when there are lines without a readable FuelPercent.
    dropFirstLines(lines, 1);
    return NameValueList(std::move(lines));
}

int TRobotNeato::fuelPercentOf(const NameValueList& charger)
{
    if (charger.isEmpty())
        return 0;
    int percent = 0;
    return toDecimalInt(charger.value(QStringLiteral("FuelPercent")), &percent) ? percent : 100;
}

double TRobotNeato::batteryVoltageOf(const NameValueList& charger)
{
    double volts = 0;
    return toDecimalDouble(charger.value(QStringLiteral("VBattV")), &volts) ? volts : 0.0;
}

double TRobotNeato::timeOfReply(const QString& reply)
{
    // The hour needs a blank before it, and the first match in the reply counts, so text in front
    // of the time, such as a day name, is passed over.
    static const QRegularExpression timePattern(QStringLiteral("[ ]+(\\d+)[:](\\d+)[:](\\d+)"));
    const QRegularExpressionMatch match = timePattern.match(reply);
    if (!match.hasMatch())
        return -1;

    // Reads one captured group. 99 lies outside the hour, minute and second ranges alike, so a
    // field too long for an int makes the whole time -1 in the check below.
    const auto field = [&match](int group) {
        int value = 0;
        // The runs are digits only, so the one way to fail is a run too long for an int.
        if (!toDecimalInt(match.captured(group), &value))
            value = 99;
        return value & 0xFFFF;
    };
    const int hour = field(1);
    const int minute = field(2);
    const int second = field(3);
    if (hour >= 24 || minute >= 60 || second >= 60)
        return -1;
    // The sum is at most 86399000 and fits an int. The cast keeps the division out of integers,
    // where every time would come out as 0. 13:30:00 gives 48600000 / 86400000 = 0.5625.
    return (hour * 3600000 + minute * 60000 + second * 1000) / double(msPerDay);
}

bool TRobotNeato::toDecimalInt(const QString& text, int* value)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    // The pattern decides the form, toInt only the range: " 12" and "12.0" stop here, while
    // "2147483648" passes and fails below.
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    const int parsed = text.toInt(&ok, 10); // fails on overflow
    // On failure *value stays as it was, and each caller picks its own default: 100 in
    // fuelPercentOf, 99 in timeOfReply.
    if (ok)
        *value = parsed;
    return ok;
}

bool TRobotNeato::toDecimalDouble(const QString& text, double* value)
{
    // QLocale alone would also take blanks around the number, group separators and "inf".
    static const QRegularExpression pattern(
        QStringLiteral("\\A[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)([eE][+-]?[0-9]+)?\\z"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    const double parsed = QLocale::c().toDouble(text, &ok);
    // "1e999" has the right form but no finite double, so it is turned down here and *value stays
    // untouched.
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}
