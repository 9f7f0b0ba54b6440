#include "rules/uRobotCheck.h"

#include "robot/uNeatoRobot.h"
#include "rules/uScanMeasure.h"
#include "rules/uScanRules.h"
#include "rules/uVersionFacts.h"
#include "rules/ustrres.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace RobotCheck {
namespace {

QString text(const char* key)
{
    return ustrres::byKey(key);
}

QString num(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

Line line(const char* partKey, Verdict verdict, const QString& value, const QString& range,
          const QString& hint = QString())
{
    return Line{partName(partKey), verdict, value, range, verdict == Verdict::Pass ? QString() : hint};
}

// The reply's lines after the robot's echo of the command (the echo is the first line when it
// names the command; a capture without it starts with the title).
QStringList bodyOf(const QString& reply, const QString& command)
{
    QStringList lines = TRobotNeato::splitReplyLines(reply);
    if (!lines.isEmpty() && lines.first().trimmed().compare(command, Qt::CaseInsensitive) == 0)
        lines.removeFirst();
    return lines;
}

// "Name,value" rows of a reply, names trimmed; the first value of each name.
QHash<QString, QStringList> rowsOf(const QString& reply, const QString& command)
{
    QHash<QString, QStringList> rows;
    for (const QString& l : bodyOf(reply, command)) {
        QStringList fields = l.split(QLatin1Char(','));
        const QString name = fields.takeFirst().trimmed().toLower();
        if (name.isEmpty() || rows.contains(name))
            continue;
        for (QString& f : fields)
            f = f.trimmed();
        rows.insert(name, fields);
    }
    return rows;
}

QString field(const QHash<QString, QStringList>& rows, const char* name, int index)
{
    const QStringList f = rows.value(QString::fromLatin1(name).toLower());
    return index < f.size() ? f.at(index) : QString();
}

std::optional<double> number(const QString& value)
{
    double v = 0;
    if (!TRobotNeato::toDecimalDouble(value.trimmed(), &v))
        return std::nullopt;
    return v;
}

} // namespace

QString partName(const char* key)
{
    return text(key);
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass:
        return text("chkpass");
    case Verdict::Warn:
        return text("chkwarn");
    case Verdict::Fail:
        return text("chkfail");
    case Verdict::Skipped:
        break;
    }
    return text("chkskipped");
}

Line skipped(const QString& part, const QString& reason)
{
    return Line{part, Verdict::Skipped, reason, QString(), QString()};
}

// --- identity ---

namespace {
// The model as the facts give it, or as the D-series names its row ("Model,BotVacD7Connected,...").
QString modelOf(const VersionFacts::Facts& facts)
{
    return facts.model.isEmpty() ? facts.field(u"Model", 0) : facts.model;
}
} // namespace

Line identity(const QString& versionReply)
{
    const VersionFacts::Facts facts = VersionFacts::readVersion(versionReply);
    if (facts.isEmpty())
        return line("chkpartidentity", Verdict::Fail, text("chknoreply"), QString(), text("chkhintnoreply"));
    const auto shown = [](const QString& v) { return v.isEmpty() ? QStringLiteral("?") : v; };
    const QString value = text("chkidvalue")
                              .arg(shown(modelOf(facts)), shown(facts.serialNumber), shown(facts.software),
                                   shown(facts.laserFirmware));
    QStringList problems;
    for (const QString& type : facts.illegalTypes)
        problems << text("chkidillegal").arg(type);
    if (!facts.missing.isEmpty())
        problems << text("chkidmissing").arg(facts.missing.join(QStringLiteral(", ")));
    if (problems.isEmpty())
        return line("chkpartidentity", Verdict::Pass, value, text("chkidrange"));
    return line("chkpartidentity", Verdict::Warn,
                value + QStringLiteral("; ") + problems.join(QStringLiteral("; ")), text("chkidrange"),
                text("chkhintidentity"));
}

// --- errors and alerts ---

namespace {
// The alert and error words of the robot's user-interface manager, as the robot's programmer's
// manual and the D-series service-port documentation list them (UI_ALERT_... informs, UI_ERROR_...
// asks for action). Their numbers shifted between firmware versions, so words are matched by name.
struct Word
{
    const char* word;
    const char* key;
};
constexpr Word kWords[] = {
    {"UI_ERROR_DUST_BIN_MISSING", "chkw_binmissing"},
    {"UI_ERROR_DUST_BIN_FULL", "chkw_binfull"},
    {"UI_ERROR_DUST_BIN_EMPTIED", "chkw_binemptied"},
    {"UI_ERROR_BATTERY_OVERTEMP", "chkw_batteryovertemp"},
    {"UI_ERROR_BATTERY_CRITICAL", "chkw_batterycritical"},
    {"UI_ERROR_CHECK_BATTERY_SWITCH", "chkw_batteryswitch"},
    {"UI_ERROR_BUMPER_STUCK", "chkw_bumperstuck"},
    {"UI_ERROR_PICKED_UP", "chkw_pickedup"},
    {"UI_ERROR_LWHEEL_STUCK", "chkw_lwheelstuck"},
    {"UI_ERROR_RWHEEL_STUCK", "chkw_rwheelstuck"},
    {"UI_ERROR_LDS_JAMMED", "chkw_ldsjammed"},
    {"UI_ERROR_LDS_DISCONNECTED", "chkw_ldsdisconnected"},
    {"UI_ERROR_LDS_MISSED_PACKETS", "chkw_ldspackets"},
    {"UI_ERROR_LDS_BAD_PACKETS", "chkw_ldspackets"},
    {"UI_ERROR_LDS_LASER_OVER_POWER", "chkw_ldspower"},
    {"UI_ERROR_LDS_LASER_UNDER_POWER", "chkw_ldspower"},
    {"UI_ERROR_BRUSH_STUCK", "chkw_brushstuck"},
    {"UI_ERROR_BRUSH_OVERLOAD", "chkw_brushoverload"},
    {"UI_ERROR_VACUUM_STUCK", "chkw_vacuumstuck"},
    {"UI_ERROR_VACUUM_SLIP", "chkw_vacuumslip"},
    {"UI_ERROR_HARDWARE_FAILURE", "chkw_hardware"},
    {"UI_ERROR_DECK_DEBRIS", "chkw_deckdebris"},
    {"UI_ERROR_RDROP_STUCK", "chkw_rdropstuck"},
    {"UI_ERROR_LDROP_STUCK", "chkw_ldropstuck"},
    {"UI_ERROR_UNABLE_TO_SEE", "chkw_unabletosee"},
    {"UI_ERROR_NAVIGATION_FALLING", "chkw_falling"},
    {"UI_ERROR_TIME_NOT_SET", "chkw_timenotset"},
    {"UI_ALERT_TIME_NOT_SET", "chkw_timenotset"},
    {"UI_ALERT_DUST_BIN_FULL", "chkw_alertbinfull"},
    {"UI_ALERT_BRUSH_CHANGE", "chkw_brushchange"},
    {"UI_ALERT_FILTER_CHANGE", "chkw_filterchange"},
    {"UI_ALERT_RECOVERING_LOCATION", "chkw_recovering"},
    {"UI_ALERT_BUSY_CHARGING", "chkw_busycharging"},
    {"UI_ALERT_RETURN_TO_BASE", "chkw_returntobase"},
};
// "No alert": what the robot reports when nothing is pending.
constexpr const char* kNoAlert = "UI_ALERT_INVALID";
} // namespace

QString wordText(const QString& word)
{
    for (const Word& w : kWords) {
        if (word.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0)
            return text(w.key);
    }
    return {};
}

QStringList knownWords()
{
    QStringList out;
    for (const Word& w : kWords)
        out << QLatin1String(w.word);
    return out;
}

QList<Line> errors(const QString& errReply)
{
    static const QRegularExpression words(QStringLiteral("\\bUI_(ERROR|ALERT)_\\w+"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<Line> out;
    QStringList seen;
    for (const QString& l : bodyOf(errReply, QStringLiteral("GetErr"))) {
        const QString shown = l.trimmed();
        if (shown.isEmpty())
            continue;
        bool any = false;
        for (auto it = words.globalMatch(shown); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            any = true;
            const QString word = m.captured(0);
            if (word.compare(QLatin1String(kNoAlert), Qt::CaseInsensitive) == 0 ||
                seen.contains(word, Qt::CaseInsensitive))
                continue;
            seen << word;
            const bool error = m.captured(1).compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0;
            const QString plain = wordText(word);
            // The word as the robot printed it; its plain words with what to check beside it.
            out << line("chkparterrors", error ? Verdict::Fail : Verdict::Warn, word, text("chkerrrange"),
                        plain.isEmpty() ? text("chkhintunknownword") : plain);
        }
        // A line without a word is shown as printed: the robot meant something by it.
        if (!any)
            out << line("chkparterrors", Verdict::Warn, shown, text("chkerrrange"),
                        text("chkhintunknownword"));
    }
    if (out.isEmpty())
        out << line("chkparterrors", Verdict::Pass, text("chkerrnone"), text("chkerrrange"));
    return out;
}

// --- battery ---

const Chemistry& chemistryOf(const QString& versionReply)
{
    const VersionFacts::Facts facts = VersionFacts::readVersion(versionReply);
    const QString type = facts.field(u"BatteryType", 1);
    if (type.contains(QLatin1String("NIMH"), Qt::CaseInsensitive))
        return kNiMH12;
    if (type.contains(QLatin1String("LI"), Qt::CaseInsensitive))
        return kLiIon4;
    // No battery type: the XV family's packs are NiMH, the later families' lithium-ion.
    const QString model = modelOf(facts);
    return model.isEmpty() || model.startsWith(QLatin1String("XV"), Qt::CaseInsensitive) ? kNiMH12 : kLiIon4;
}

Line battery(const NameValueList& charger, const QString& versionReply)
{
    const Chemistry& chem = chemistryOf(versionReply);
    const QString range = text("chkbatrange")
                              .arg(text(chem.key), num(chem.emptyVolts, 1), num(chem.fullVolts, 1))
                              .arg(kBatteryTempWarnC);
    const std::optional<double> volts = number(charger.value(QStringLiteral("VBattV")));
    if (!volts)
        return line("chkpartbattery", Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    // The hottest of the pack's thermistors ("BattTempCAvg" or "BattTempCAvg[0]", "[1]").
    std::optional<double> temp;
    for (int i = 0; i < charger.count(); ++i) {
        if (!charger.name(i).startsWith(QLatin1String("BattTempCAvg"), Qt::CaseInsensitive))
            continue;
        if (const auto t = number(charger.valueAt(i)); t && (!temp || *t > *temp))
            temp = t;
    }
    const auto flag = [&charger](const char* name) {
        return charger.value(QLatin1String(name)).trimmed() == QLatin1String("1");
    };
    const auto has = [&charger](const char* name) { return charger.indexOfName(QLatin1String(name)) >= 0; };
    bool thermistor = !has("ThermistorPresent") || flag("ThermistorPresent");
    if (has("ThermistorPresent[0]"))
        thermistor = flag("ThermistorPresent[0]") || flag("ThermistorPresent[1]");

    QString value = text("chkbatvalue")
                        .arg(charger.value(QStringLiteral("FuelPercent")).trimmed(), num(*volts, 2),
                             temp ? num(*temp, 0) : QStringLiteral("?"),
                             flag("ChargingActive")  ? text("chkbatcharging")
                             : flag("ExtPwrPresent") ? text("chkbatonpower")
                                                     : text("chkbatnotcharging"));
    Verdict verdict = Verdict::Pass;
    QStringList hints;
    const auto judge = [&](Verdict v, const char* hintKey) {
        verdict = (v == Verdict::Fail || verdict == Verdict::Fail) ? Verdict::Fail : Verdict::Warn;
        hints << text(hintKey);
    };
    if (flag("BatteryFailure"))
        judge(Verdict::Fail, "chkhintbatfailure");
    if (flag("BatteryOverTemp") || (temp && *temp > kBatteryTempFailC))
        judge(Verdict::Fail, "chkhintbathot");
    else if (temp && (*temp > kBatteryTempWarnC || *temp < kBatteryTempLowC))
        judge(Verdict::Warn, "chkhintbatwarm");
    if (*volts < chem.emptyVolts)
        judge(Verdict::Fail, "chkhintbatweak");
    else if (*volts < chem.lowVolts || flag("EmptyFuel"))
        judge(Verdict::Warn, "chkhintbatlow");
    else if (*volts > chem.fullVolts)
        judge(Verdict::Warn, "chkhintbathigh");
    if (!thermistor)
        judge(Verdict::Warn, "chkhintbatthermistor");
    return line("chkpartbattery", verdict, value, range, hints.join(QLatin1Char(' ')));
}

Warranty warrantyOf(const QString& warrantyReply)
{
    Warranty out;
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    QList<QString> unlabelled;
    for (const QString& l : bodyOf(warrantyReply, QStringLiteral("GetWarranty"))) {
        QStringList fields = l.split(QRegularExpression(QStringLiteral("[,:=\\s]+")), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        const QString value = fields.last();
        const auto hexValue = [&value]() -> std::optional<qint64> {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok, 16);
            return ok ? std::optional<qint64>(v) : std::nullopt;
        };
        if (fields.size() >= 2) {
            const QString label = fields.first();
            if (label.compare(QLatin1String("CumulativeCleaningTimeInSecs"), Qt::CaseInsensitive) == 0)
                out.cleaningSeconds = hexValue();
            else if (label.compare(QLatin1String("CumulativeBatteryCycles"), Qt::CaseInsensitive) == 0)
                out.cycles = hexValue();
            else if (label.compare(QLatin1String("ValidationCode"), Qt::CaseInsensitive) == 0)
                out.validationCode = value;
            continue;
        }
        if (hex.match(value).hasMatch())
            unlabelled << value;
    }
    // Three unlabelled values come as cleaning time, cycles, validation code.
    if (unlabelled.size() == 3) {
        out.cleaningSeconds = unlabelled.at(0).toLongLong(nullptr, 16);
        out.cycles = unlabelled.at(1).toLongLong(nullptr, 16);
        out.validationCode = unlabelled.at(2);
    }
    return out;
}

Line wear(const QString& warrantyReply)
{
    const Warranty w = warrantyOf(warrantyReply);
    const QString range = text("chkwearrange").arg(kWornBatteryCycles);
    if (!w.cleaningSeconds && !w.cycles)
        return skipped(partName("chkpartwear"), text("chknoreply"));
    const QString value =
        text("chkwearvalue")
            .arg(w.cleaningSeconds ? num(double(*w.cleaningSeconds) / 3600, 1) : QStringLiteral("?"),
                 w.cycles ? QString::number(*w.cycles) : QStringLiteral("?"),
                 w.validationCode.isEmpty() ? QStringLiteral("?") : w.validationCode);
    if (w.cycles && *w.cycles > kWornBatteryCycles)
        return line("chkpartwear", Verdict::Warn, value, range, text("chkhintworn"));
    return line("chkpartwear", Verdict::Pass, value, range);
}

// --- tilt and clock ---

Line tilt(const QString& accelReply)
{
    const auto rows = rowsOf(accelReply, QStringLiteral("GetAccel"));
    const QString range =
        text("chktiltrange").arg(num(kGravityLowG, 1), num(kGravityHighG, 1)).arg(kLevelDegrees);
    std::optional<double> sum = number(field(rows, "SumInG", 0));
    if (!sum) {
        const auto x = number(field(rows, "XInG", 0)), y = number(field(rows, "YInG", 0)),
                   z = number(field(rows, "ZInG", 0));
        if (x && y && z)
            sum = std::sqrt(*x * *x + *y * *y + *z * *z);
    }
    if (!sum)
        return line("chkparttilt", Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    const double pitch = number(field(rows, "PitchInDegrees", 0)).value_or(0);
    const double roll = number(field(rows, "RollInDegrees", 0)).value_or(0);
    const QString value = text("chktiltvalue").arg(num(*sum, 3), num(pitch, 1), num(roll, 1));
    if (*sum < kGravityLowG || *sum > kGravityHighG)
        return line("chkparttilt", Verdict::Fail, value, range, text("chkhintaccel"));
    if (std::abs(pitch) > kLevelDegrees || std::abs(roll) > kLevelDegrees)
        return line("chkparttilt", Verdict::Warn, value, range, text("chkhintlevel"));
    return line("chkparttilt", Verdict::Pass, value, range);
}

Line clock(double robotDayFraction, const QTime& computer)
{
    const QString range = text("chkclockrange").arg(kClockWarnSeconds);
    if (robotDayFraction < 0 || !computer.isValid())
        return line("chkpartclock", Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    constexpr int day = 86400;
    const int robot = int(std::llround(robotDayFraction * day)) % day;
    // Across midnight the short way.
    int diff = (robot - computer.msecsSinceStartOfDay() / 1000) % day;
    if (diff > day / 2)
        diff -= day;
    else if (diff <= -day / 2)
        diff += day;
    const QString value =
        text("chkclockvalue")
            .arg(QTime::fromMSecsSinceStartOfDay(robot * 1000).toString(QStringLiteral("H:mm:ss")))
            .arg(diff);
    if (std::abs(diff) > kClockWarnSeconds)
        return line("chkpartclock", Verdict::Warn, value, range, text("chkhintclock"));
    return line("chkpartclock", Verdict::Pass, value, range);
}

// --- laser ---

Line laser(const QStringList& scanReplies)
{
    const QString range = text("chklaserrange")
                              .arg(num(ScanMeasure::kSpeedLow, 1), num(ScanMeasure::kSpeedHigh, 1))
                              .arg(int(kLaserMinValidShare * 100));
    if (scanReplies.isEmpty())
        return line("chkpartlaser", Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    double speedSum = 0;
    int speeds = 0, valid = 0, angles = 0;
    QHash<QString, int> codes;
    for (const QString& reply : scanReplies) {
        const ScanMeasure::Health h = ScanMeasure::healthOf(reply, ScanRules::readScan(reply));
        if (h.turnsPerSecond) {
            speedSum += *h.turnsPerSecond;
            ++speeds;
        }
        valid += h.valid;
        angles += h.angles;
        for (const auto& [code, count] : h.errors)
            codes[code] += count;
    }
    // Zero when no scan had a speed line: judged as a laser that does not turn.
    const double speed = speeds ? speedSum / speeds : 0;
    const double share = angles ? double(valid) / angles : 0;
    QList<QPair<QString, int>> byCount;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        byCount << qMakePair(it.key(), it.value());
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList shownCodes;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, byCount.size()); ++i)
        shownCodes << QStringLiteral("%1 x%2").arg(byCount[i].first).arg(byCount[i].second);
    QString value =
        text("chklaservalue")
            .arg(speeds ? num(speed, 2) : QStringLiteral("?"))
            .arg(int(std::lround(share * 100)))
            .arg(shownCodes.isEmpty() ? text("chklasernocodes") : shownCodes.join(QStringLiteral(", ")));
    if (speed <= 0 || (valid == 0 && codes.isEmpty()))
        return line("chkpartlaser", Verdict::Fail, value, range, text("chkhintlasernotturning"));
    if (!ScanMeasure::speedInRange(speed))
        return line("chkpartlaser", Verdict::Fail, value, range, text("chkhintlaserspeed"));
    if (valid == 0)
        return line("chkpartlaser", Verdict::Fail, value, range, text("chkhintlaserblind"));
    if (share < kLaserMinValidShare)
        return line("chkpartlaser", Verdict::Warn, value, range, text("chkhintlaserfew"));
    return line("chkpartlaser", Verdict::Pass, value, range);
}

// --- brush, vacuum, side brush ---

int brushRpmOf(const QString& versionReply)
{
    int rpm = 0;
    if (TRobotNeato::toDecimalInt(VersionFacts::readVersion(versionReply).field(u"BrushSpeed", 0), &rpm) &&
        rpm > 0 && rpm <= 10000)
        return rpm;
    return kDefaultBrushRpm;
}

bool hasSideBrush(const QString& versionReply)
{
    // A robot that does not say: try it, the current tells.
    return !VersionFacts::readVersion(versionReply)
                .field(u"SideBrushType", 1)
                .contains(QLatin1String("NONE"), Qt::CaseInsensitive);
}

namespace {
std::optional<int> reading(const TMotorReadings& r, TMotor motor, const char* quantity)
{
    int v = 0;
    if (!TRobotNeato::toDecimalInt(r.value(motor, QLatin1String(quantity)), &v))
        return std::nullopt;
    return v;
}
} // namespace

Line brush(const TMotorReadings& running, int askedRpm)
{
    const int stallRpm = int(askedRpm * kBrushStallShare);
    const QString range = text("chkbrushrange").arg(stallRpm).arg(kBrushFreeRunMa).arg(kBrushHighMa);
    const auto rpm = reading(running, TMotor::Brush, "RPM");
    const auto ma = reading(running, TMotor::Brush, "mA");
    if (!rpm || !ma)
        return line("chkpartbrush", Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    const QString value = text("chkmotorvalue").arg(*rpm).arg(*ma);
    if (*rpm < stallRpm)
        return line("chkpartbrush", Verdict::Fail, value, range, text("chkhintbrushstalled"));
    if (*ma < kBrushFreeRunMa)
        return line("chkpartbrush", Verdict::Fail, value, range, text("chkhintbrushfree"));
    if (*ma > kBrushHighMa)
        return line("chkpartbrush", Verdict::Warn, value, range, text("chkhintbrushhigh"));
    return line("chkpartbrush", Verdict::Pass, value, range);
}

Line vacuum(const TMotorReadings& running)
{
    const QString range = text("chkvacuumrange").arg(kVacuumMinRpm).arg(kVacuumFreeRunMa).arg(kVacuumHighMa);
    const auto rpm = reading(running, TMotor::Vacuum, "RPM");
    const auto ma = reading(running, TMotor::Vacuum, "mA");
    if (!rpm || !ma)
        return line("chkpartvacuum", Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    const QString value = text("chkmotorvalue").arg(*rpm).arg(*ma);
    if (*rpm < kVacuumMinRpm)
        return line("chkpartvacuum", Verdict::Fail, value, range, text("chkhintvacuumstalled"));
    if (*ma < kVacuumFreeRunMa)
        return line("chkpartvacuum", Verdict::Fail, value, range, text("chkhintvacuumfree"));
    if (*ma > kVacuumHighMa)
        return line("chkpartvacuum", Verdict::Warn, value, range, text("chkhintvacuumhigh"));
    return line("chkpartvacuum", Verdict::Pass, value, range);
}

Line sideBrush(const TMotorReadings& running)
{
    const QString range = text("chksidebrushrange").arg(kSideBrushMinMa).arg(kSideBrushHighMa);
    const auto ma = reading(running, TMotor::SideBrush, "mA");
    if (!ma)
        return line("chkpartsidebrush", Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    const QString value = text("chksidebrushvalue").arg(*ma);
    if (*ma < kSideBrushMinMa)
        return line("chkpartsidebrush", Verdict::Fail, value, range, text("chkhintsidebrushoff"));
    if (*ma > kSideBrushHighMa)
        return line("chkpartsidebrush", Verdict::Warn, value, range, text("chkhintsidebrushhigh"));
    return line("chkpartsidebrush", Verdict::Pass, value, range);
}

Line noSideBrush()
{
    return skipped(partName("chkpartsidebrush"), text("chknosidebrush"));
}

// --- switches ---

namespace {
struct SwitchInfo
{
    const char* partKey;
    const char* promptKey;
    bool buttons;
    std::initializer_list<const char*> names; // any of these reading active
    bool activeWhenZero;                      // the dust bin: "IS_IN" 0 when out
};
// The D-series adds the laser turret's bumpers (LLDSBIT, RLDSBIT) to each side.
const SwitchInfo& info(Switch which)
{
    static const SwitchInfo table[] = {
        {"chkpartleftbumper", "chkpromptleftbumper", false, {"LSIDEBIT", "LFRONTBIT", "LLDSBIT"}, false},
        {"chkpartrightbumper", "chkpromptrightbumper", false, {"RSIDEBIT", "RFRONTBIT", "RLDSBIT"}, false},
        {"chkpartlift",
         "chkpromptlift",
         false,
         {"SNSR_LEFT_WHEEL_EXTENDED", "SNSR_RIGHT_WHEEL_EXTENDED"},
         false},
        {"chkpartdustbin", "chkpromptdustbin", false, {"SNSR_DUSTBIN_IS_IN"}, true},
        {"chkpartstart", "chkpromptstart", true, {"BTN_START"}, false},
    };
    return table[int(which)];
}
} // namespace

QString switchPart(Switch which)
{
    return partName(info(which).partKey);
}

QString switchPrompt(Switch which)
{
    return text(info(which).promptKey);
}

bool readsButtons(Switch which)
{
    return info(which).buttons;
}

std::optional<bool> switchState(Switch which, const NameValueList& reading)
{
    const SwitchInfo& s = info(which);
    std::optional<bool> active;
    for (const char* name : s.names) {
        const QString v = reading.value(QLatin1String(name));
        if (v != QLatin1String("True") && v != QLatin1String("False"))
            continue;
        const bool on = (v == QLatin1String("True")) != s.activeWhenZero;
        active = active.value_or(false) || on;
    }
    return active;
}

Line switchStep(Switch which, const QList<std::optional<bool>>& samples, Ending ending)
{
    const SwitchInfo& s = info(which);
    const QString range = text("chkswitchrange").arg(kAnswerWaitMs / 1000);
    std::optional<bool> first;
    bool changed = false, back = false, read = false;
    for (const std::optional<bool>& sample : samples) {
        if (!sample)
            continue;
        read = true;
        if (!first)
            first = sample;
        else if (*sample != *first)
            changed = true;
        else if (changed)
            back = true;
    }
    if (changed && back)
        return line(s.partKey, Verdict::Pass, text("chkswitchchanged"), range);
    if (ending == Ending::Watching)
        return skipped(partName(s.partKey), text("chkwaiting"));
    if (!read)
        return ending == Ending::NoAnswer
                   ? skipped(partName(s.partKey), text("chknoanswer"))
                   : line(s.partKey, Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    if (ending == Ending::NoAnswer && !changed)
        return skipped(partName(s.partKey), text("chknoanswer"));
    if (changed)
        return line(s.partKey, Verdict::Fail, text("chkswitchstuck"), range, text("chkhintswitchstuck"));
    return line(s.partKey, Verdict::Fail, *first ? text("chkswitchalwayson") : text("chkswitchnever"), range,
                text("chkhintswitch"));
}

// --- wheels ---

bool wheelLoadStop(TMotor which, const QList<TMotorReadings>& during)
{
    if (during.size() < 2)
        return false;
    for (qsizetype i = during.size() - 2; i < during.size(); ++i) {
        const auto load = reading(during[i], which, "Load%");
        if (!load || *load < kWheelLoadStopPercent)
            return false;
    }
    return true;
}

Line wheel(TMotor which, const TMotorReadings& before, const QList<TMotorReadings>& during,
           bool stoppedOnLoad)
{
    const char* part = which == TMotor::LeftWheel ? "chkpartleftwheel" : "chkpartrightwheel";
    const QString range = text("chkwheelrange").arg(kWheelMinMoveMm).arg(kWheelLoadStopPercent);
    const auto start = reading(before, which, "PositionInMM");
    if (!start || during.isEmpty())
        return line(part, Verdict::Fail, text("chknoreply"), range, text("chkhintnoreply"));
    int rpm = 0, load = 0;
    int moved = 0;
    for (const TMotorReadings& r : during) {
        rpm = std::max(rpm, std::abs(reading(r, which, "RPM").value_or(0)));
        load = std::max(load, reading(r, which, "Load%").value_or(0));
        if (const auto pos = reading(r, which, "PositionInMM"))
            moved = std::max(moved, std::abs(*pos - *start));
    }
    const QString value = text("chkwheelvalue").arg(rpm).arg(load).arg(moved);
    if (stoppedOnLoad || wheelLoadStop(which, during))
        return line(part, Verdict::Fail, value, range, text("chkhintwheelload"));
    if (moved < kWheelMinMoveMm)
        return line(part, Verdict::Fail, value, range,
                    rpm == 0 ? text("chkhintwheelstill") : text("chkhintwheelcounter"));
    if (rpm == 0 || load == 0)
        return line(part, Verdict::Warn, value, range, text("chkhintwheelreadings"));
    return line(part, Verdict::Pass, value, range);
}

// --- summary and text ---

QString summary(const QList<Line>& lines)
{
    int passed = 0, warned = 0, failed = 0, skips = 0;
    QStringList failedParts, warnedParts;
    for (const Line& l : lines) {
        switch (l.verdict) {
        case Verdict::Pass:
            ++passed;
            break;
        case Verdict::Warn:
            ++warned;
            if (!warnedParts.contains(l.part))
                warnedParts << l.part;
            break;
        case Verdict::Fail:
            ++failed;
            if (!failedParts.contains(l.part))
                failedParts << l.part;
            break;
        case Verdict::Skipped:
            ++skips;
            break;
        }
    }
    QStringList parts{text("chksumpassed").arg(passed)};
    if (warned)
        parts << text(warned == 1 ? "chksumwarning" : "chksumwarnings").arg(warned);
    if (failed)
        parts << text("chksumfailed").arg(failed);
    if (skips)
        parts << text("chksumskipped").arg(skips);
    QString out = parts.join(QStringLiteral(", "));
    const QStringList named = failed ? failedParts : warnedParts;
    if (!named.isEmpty())
        out += QStringLiteral(": ") + named.join(QStringLiteral(", "));
    return out;
}

QString tableText(const QList<Line>& lines)
{
    QStringList out{QStringList{text("chkcolpart"), text("chkcolverdict"), text("chkcolvalue"),
                                text("chkcolrange"), text("chkcolhint")}
                        .join(QLatin1Char('\t'))};
    for (const Line& l : lines)
        out << QStringList{l.part, verdictText(l.verdict), l.value, l.range, l.hint}.join(QLatin1Char('\t'));
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace RobotCheck
