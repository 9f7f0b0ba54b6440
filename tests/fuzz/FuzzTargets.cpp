#include "FuzzTargets.h"

#include "IniPropStorage.h"
#include "PoFile.h"
#include "TextHelpers.h"
#include "uArrayAsPHP.h"
#include "uConnectionStream.h"
#include "uLifeStatLog.h"
#include "uNeatoRobot.h"
#include "uScanRules.h"
#include "uSchedule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// A broken promise of a reader: report it the way a sanitizer would, and stop.
void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A reply as SendCommand hands it on: one character per byte.
QString reply(const uint8_t* data, size_t size)
{
    return QString::fromLatin1(bytes(data, size));
}

void replyParsers(const uint8_t* data, size_t size)
{
    const QString text = reply(data, size);
    const QString finished = TRobotConnect::finishReply(text);
    check(finished.isEmpty() || finished.endsWith(QLatin1Char('\n')), "a finished reply ends in LF");
    const QString trimmed = Text::trimControl(text);
    check(trimmed.isEmpty() || (trimmed.front().unicode() > 0x20 && trimmed.back().unicode() > 0x20),
          "nothing up to blank is left at either end");

    const QStringList lines = TRobotNeato::splitReplyLines(text);
    for (const QString& line : lines) {
        check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), "lines hold no line break");
        int i = 0;
        double d = 0;
        TRobotNeato::toDecimalInt(line, &i);
        if (TRobotNeato::toDecimalDouble(line, &d))
            check(qIsFinite(d), "a decimal number is finite");
    }
    TRobotNeato::parseBooleanList(text);
    TRobotNeato::parseValueList(text);
    const NameValueList charger = TRobotNeato::parseChargerList(text);
    TRobotNeato::fuelPercentOf(charger);
    TRobotNeato::batteryVoltageOf(charger);
    const double time = TRobotNeato::timeOfReply(text);
    check(time == -1 || (time >= 0 && time < 1), "a time of day is a fraction of a day, or -1");
}

// The first line is the delimiter, the rest the text; the first byte's low bit the flag.
void explode(const uint8_t* data, size_t size)
{
    const QString all = reply(data, size);
    const qsizetype cut = all.indexOf(QLatin1Char('\n'));
    const QString delimiter = cut < 0 ? QString() : all.left(cut);
    const QString text = cut < 0 ? all : all.mid(cut + 1);
    const bool emptyIfNone = size > 0 && (data[0] & 1);
    const ArrOfStr pieces = Explode(delimiter, text, emptyIfNone);
    const bool found = !delimiter.isEmpty() && text.contains(delimiter);
    if (!found) {
        check(emptyIfNone ? pieces.isEmpty() : pieces == QStringList{text}, "no delimiter: empty or the text");
        return;
    }
    check(pieces.join(delimiter) == text, "the pieces joined give the text back");
    check(pieces.size() == text.count(delimiter) + 1 || delimiter.size() > 1, "N delimiters give N + 1 pieces");
}

void iniStore(const uint8_t* data, size_t size)
{
    TIniPropStorage store;
    store.loadText(bytes(data, size));
    store.readString(QStringLiteral("textComPortN_Text"));
    store.readInteger(QStringLiteral("Top"), 7);
    store.readBoolean(QStringLiteral("chAutoDetectPort_Checked"), true);
    const QStringList history = store.readStrings(QStringLiteral("edCmd4"));
    check(history.size() <= TIniPropStorage::MaxStrings, "a damaged Count builds no more lines than allowed");

    // What we write must be what is read back: the editor finds the line the reader reads.
    const QString port = QStringLiteral("TCP:192.168.1.5:3000");
    store.writeString(QStringLiteral("textComPortN_Text"), port);
    check(store.readString(QStringLiteral("textComPortN_Text")) == port, "a written value reads back");
    const QStringList lines{QStringLiteral("GetVersion"), QString(), QStringLiteral("SetMotor LWheelDist 100")};
    store.writeStrings(QStringLiteral("edCmd4"), lines);
    check(store.readStrings(QStringLiteral("edCmd4")) == lines, "written lines read back");
    check(store.readString(QStringLiteral("textComPortN_Text")) == port, "a list leaves other values alone");
}

// Every line of a "GetLDSScan" reply through the scanner page's reader and what it paints.
void scanLines(const uint8_t* data, size_t size)
{
    for (const QString& line : TRobotNeato::splitReplyLines(reply(data, size))) {
        const std::optional<ScanRules::Row> row = ScanRules::readLine(line);
        if (!row)
            continue;
        check(row->angle >= 0 && row->angle < ScanRules::kAngles, "a reading's angle is 0 to 359");
        ScanRules::dotOf(300, 252, row->angle, row->distance);
        ScanRules::cellsOf(row->fields);
    }
}

void schedule(const uint8_t* data, size_t size)
{
    const QString text = reply(data, size);
    const Schedule::Reading reading = Schedule::readSchedule(text);
    int day = 0;
    for (const QString& line : reading.days.lines()) {
        const QString cell = line.section(QLatin1Char('='), 1);
        int hour = -1;
        int minute = -1;
        if (Schedule::parseTimeCell(cell, &hour, &minute))
            check(hour >= 0 && hour < 24 && minute >= 0 && minute < 60, "a time cell is a time of day");
        const int weekday = day++ % Schedule::kDaysInWeek;
        if (const auto time = Schedule::saveTime(cell))
            TRobotNeato::scheduleDayCommand(weekday, *time);
    }
    // The reply's own lines as typed cells.
    for (const QString& line : TRobotNeato::splitReplyLines(text)) {
        if (const auto time = Schedule::saveTime(line))
            TRobotNeato::scheduleDayCommand(0, *time);
    }
}

void lifeStatLog(const uint8_t* data, size_t size)
{
    LifeStatLog::copyAllText(LifeStatLog::itemsOfReply(reply(data, size)));
}

void poFile(const uint8_t* data, size_t size)
{
    const std::optional<TPoFile> po = TPoFile::parse(bytes(data, size));
    if (!po)
        return;
    for (const TPoFile::Entry& entry : po->entries()) {
        po->byIdentifier(entry.identifier);
        po->byMsgid(entry.msgid);
    }
    po->byIdentifier(QStringLiteral("tfrmmain.button4.caption"));
}

} // namespace

const FuzzTarget fuzzTargets[] = {
    {"replies", replyParsers, "fixtures/robot-replies"},
    {"explode", explode, "fixtures/robot-replies"},
    {"inistore", iniStore, "fixtures/settings"},
    {"pofile", poFile, "../languages"},
    {"scanlines", scanLines, "fixtures/robot-replies"},
    {"schedule", schedule, "fixtures/robot-replies"},
    {"lifestatlog", lifeStatLog, "fixtures/robot-replies"},
    {nullptr, nullptr, nullptr},
};
