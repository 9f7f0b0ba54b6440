#include "uNeatoRobot.h"

#include "uConnectionStream.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

TRobotNeato* Robot = nullptr;
TRobotConnect* RobotConnect = nullptr;

namespace {

// Before the controller has made the connection there is nothing to talk to: the same as a
// closed connection, which answers with an empty reply.
QString sendCommand(const QString& command)
{
    return RobotConnect ? RobotConnect->SendCommand(command) : QString();
}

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
        line.replace(QLatin1Char(','), QLatin1Char('='));
    }
    return lines;
}

} // namespace

void TRobotNeato::SetTestMode(bool Enable)
{
    sendCommand(Enable ? QStringLiteral("TestMode On") : QStringLiteral("TestMode Off"));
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
        if (c == QLatin1Char('\r') && i + 1 < n && reply.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ++i;
        start = i;
    }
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
    static const QRegularExpression timePattern(QStringLiteral("[ ]+(\\d+)[:](\\d+)[:](\\d+)"));
    const QRegularExpressionMatch match = timePattern.match(reply);
    if (!match.hasMatch())
        return -1;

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
    return (hour * 3600000 + minute * 60000 + second * 1000) / double(msPerDay);
}

bool TRobotNeato::toDecimalInt(const QString& text, int* value)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    const int parsed = text.toInt(&ok, 10); // fails on overflow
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
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}
