#include "rules/uReport.h"

#include "platform/core/SaveTarget.h"
#include "robot/uNeatoRobot.h"
#include "rules/uConnectText.h"
#include "rules/uMotorReadings.h"
#include "rules/uScanMeasure.h"
#include "rules/uScanRules.h"
#include "rules/uSchedule.h"
#include "rules/uSensors.h"
#include "rules/ustrres.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cmath>
#include <optional>

namespace Report {

QStringList Reply::body() const
{
    QStringList lines = TRobotNeato::splitReplyLines(text);
    // The first line goes only when it equals the command apart from case and outer spaces, so a
    // reply that came without an echo keeps all its lines.
    if (!lines.isEmpty() && lines.first().trimmed().compare(command, Qt::CaseInsensitive) == 0)
        lines.removeFirst();
    return lines;
}

QString Reply::unavailableText() const
{
    return notAsked ? ustrres::reportnotasked() : ustrres::reportnotavailable().arg(failure);
}

// Emptiness is tested first, so silence is told apart from a refusal. The result suits
// Reply::failure, where an empty text means the reply is available.
QString failureOf(const QString& reply)
{
    if (reply.isEmpty())
        return ustrres::reportnoreply();
    if (!TRobotNeato::refusalOf(reply).isEmpty())
        return ustrres::reportunknowncommand();
    return {};
}

QString scanPictureName()
{
    return QStringLiteral("report-scan.png");
}

std::optional<int> clockDifference(const QString& reply, const QTime& computer)
{
    const double fraction = TRobotNeato::timeOfReply(reply);
    // A negative fraction counts as no time in the reply; without two valid times there is no
    // difference to give.
    if (fraction < 0 || !computer.isValid())
        return std::nullopt;
    constexpr int day = 86400;
    const long long robot = std::llround(fraction * day);
    long long diff = (robot - computer.msecsSinceStartOfDay() / 1000) % day;
    // Brings the difference into the range from -43199 to 43200. With the robot at 00:01:00 (60)
    // and the computer at 23:59:00 (86340), the raw -86280 becomes 120: the robot is two minutes
    // ahead, not almost a day behind.
    if (diff > day / 2)
        diff -= day;
    else if (diff <= -day / 2)
        diff += day;
    return int(diff);
}

namespace {

// The helpers that build markup call this on the text they get, so their callers must pass plain
// text; text escaped beforehand would show its entities on the page.
QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

QString heading(int number, const QString& title)
{
    return QStringLiteral("<h2>%1. %2</h2>\n").arg(number).arg(esc(title));
}

QString paragraph(const QString& text)
{
    return QStringLiteral("<p>%1</p>\n").arg(esc(text));
}

QString unavailable(const Reply& reply)
{
    return QStringLiteral("<p class=\"na\">%1</p>\n").arg(esc(reply.unavailableText()));
}

// Lines as the robot sent them, in a fixed-width face so that its columns stay columns.
QString preformatted(const QStringList& lines)
{
    return QStringLiteral("<pre>%1</pre>\n").arg(esc(lines.join(QLatin1Char('\n'))));
}

// Comma-separated lines as a table, a trailing comma being no column of its own.
QString commaTable(const QStringList& lines)
{
    QString out = QStringLiteral("<table class=\"grid\" cellspacing=\"0\" cellpadding=\"1\">\n");
    bool first = true;
    // Each line is copied because the trailing comma is chopped off it.
    for (QString line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // One comma goes, no more: "A,1," gives two cells, while "A,1,," keeps an empty third one.
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        // The first line that is not blank becomes the header row; blank lines ahead of it do not
        // use that up.
        const QString cell = first ? QStringLiteral("th") : QStringLiteral("td");
        out += QStringLiteral("<tr>");
        for (const QString& field : line.split(QLatin1Char(',')))
            out += QStringLiteral("<%1>%2</%1>").arg(cell, esc(field));
        out += QStringLiteral("</tr>\n");
        first = false;
    }
    return out + QStringLiteral("</table>\n");
}

QString colourOf(Sensors::Shade shade)
{
    if (shade == Sensors::Shade::None)
        return {};
    const Sensors::Rgb rgb = Sensors::rgbOf(shade);
    // The leading space lets the result follow a tag name directly. Each part is padded to two hex
    // digits, so 255, 200, 5 gives "#ffc805"; without the padding the 5 would leave the colour a
    // digit short.
    return QStringLiteral(" bgcolor=\"#%1%2%3\"")
        .arg(rgb.r, 2, 16, QLatin1Char('0'))
        .arg(rgb.g, 2, 16, QLatin1Char('0'))
        .arg(rgb.b, 2, 16, QLatin1Char('0'));
}

// The sensor grid's lines in three columns side by side, each row in the page's colour.
QString sensorGrid(const NameValueList& lines)
{
    constexpr int columns = 2;
    // Rounds up, so the first column takes the odd line: 7 lines give 4 per column, rows 0 to 3 on
    // the left and 4 to 6 on the right. The 50% cell width below goes with two columns and must
    // change with their number.
    const int perColumn = (lines.count() + columns - 1) / columns;
    QString out = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"><tr>\n");
    for (int c = 0; c < columns; ++c) {
        out += QStringLiteral("<td width=\"50%\" valign=\"top\">"
                              "<table class=\"grid\" cellspacing=\"0\" cellpadding=\"1\" width=\"98%\">\n");
        for (int i = c * perColumn; i < qMin(lines.count(), (c + 1) * perColumn); ++i) {
            const QString value = lines.valueAt(i);
            const QString bg = colourOf(Sensors::shadeOf(value));
            // A line without a value serves as a group title across both cells, with the
            // underscores taken out of its name.
            if (value.isEmpty())
                out += QStringLiteral("<tr><th colspan=\"2\">%1</th></tr>\n")
                           .arg(esc(lines.name(i).remove(QLatin1Char('_')).trimmed()));
            else
                out += QStringLiteral("<tr><td%1>%2</td><td%1>%3</td></tr>\n")
                           .arg(bg, esc(lines.name(i)), esc(value));
        }
        out += QStringLiteral("</table></td>\n");
    }
    return out + QStringLiteral("</tr></table>\n");
}

QString yesNo(bool yes)
{
    return yes ? ustrres::reportyes() : ustrres::reportno();
}

QString number(double v, int decimals)
{
    // Fixed notation with a decimal point in any locale: 14.5 with two decimals gives "14.50".
    return QString::number(v, 'f', decimals);
}

QString robotSection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionrobot());
    if (d.version.available())
        out += commaTable(d.version.body());
    else
        out += unavailable(d.version);
    out += QStringLiteral("<h3>%1</h3>\n").arg(esc(ustrres::reportwarranty()));
    if (d.warranty.available())
        out += preformatted(d.warranty.body());
    else
        out += unavailable(d.warranty);
    return out;
}

QString batterySection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionbattery());
    if (!d.charger.available())
        return out + unavailable(d.charger);
    const NameValueList charger = TRobotNeato::parseChargerList(d.charger.text);
    const double volts = TRobotNeato::batteryVoltageOf(charger);
    out += paragraph(ustrres::reportcharge().arg(TRobotNeato::fuelPercentOf(charger)));
    out += paragraph(ustrres::reportvoltage().arg(number(volts, 2)));
    out += paragraph(ustrres::reportlowvoltage().arg(yesNo(volts < ConnectText::kGoodBatteryVolts)));
    out += sensorGrid(charger);
    return out;
}

QString clockSection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionclock());
    if (!d.clock.available())
        return out + unavailable(d.clock);
    const double fraction = TRobotNeato::timeOfReply(d.clock.text);
    const std::optional<int> diff = clockDifference(d.clock.text, d.clockRead.time());
    out += paragraph(ustrres::reportrobotclock().arg(d.clock.body().join(QLatin1Char(' ')).trimmed()));
    out +=
        paragraph(ustrres::reportcomputerclock().arg(d.clockRead.toString(QStringLiteral("dddd HH:mm:ss"))));
    if (fraction >= 0 && diff)
        out += paragraph(ustrres::reportclockdifference().arg(*diff));
    else
        out += QStringLiteral("<p class=\"na\">%1</p>\n")
                   .arg(esc(ustrres::reportnotavailable().arg(ustrres::reportnotime())));
    return out;
}

QString errorsSection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionerrors());
    if (!d.errors.available())
        return out + unavailable(d.errors);
    QStringList lines = d.errors.body();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return out + paragraph(ustrres::reportnoerror());
    return out + preformatted(lines);
}

QString sensorsSection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionsensors());
    for (const Reply* r : {&d.digital, &d.analog, &d.buttons}) {
        if (!r->available())
            out += QStringLiteral("<p class=\"na\">%1: %2</p>\n")
                       .arg(esc(r->command), esc(r->unavailableText()));
    }
    auto listOf = [](const Reply& r, NameValueList (*parse)(const QString&)) {
        return r.available() ? parse(r.text) : NameValueList();
    };
    const NameValueList lines = Sensors::refreshLines(
        listOf(d.digital, &TRobotNeato::parseBooleanList), listOf(d.analog, &TRobotNeato::parseValueList),
        listOf(d.buttons, &TRobotNeato::parseBooleanList), listOf(d.charger, &TRobotNeato::parseChargerList),
        d.testMode);
    return out + sensorGrid(lines);
}

QString scannerSection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionscanner());
    if (!d.scan.available())
        return out + unavailable(d.scan);
    if (!d.scanPicture.isNull())
        out += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>\n")
                   .arg(scanPictureName())
                   .arg(d.scanPicture.width() * 3 / 5)
                   .arg(d.scanPicture.height() * 3 / 5);
    // The Scanner page's health line of the same scan (no scan rate: the report takes one).
    out += paragraph(ScanMeasure::healthText(
        ScanMeasure::healthOf(d.scan.text, ScanRules::readScan(d.scan.text)), std::nullopt));
    return out;
}

QString motorsSection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionmotors());
    if (!d.motors.available())
        return out + unavailable(d.motors);
    const TMotorReadings readings = MotorsReply::parse(d.motors.text);
    out += QStringLiteral("<table class=\"grid\" cellspacing=\"0\" cellpadding=\"1\">\n");
    for (int m = 0; m < kMotorCount; ++m) {
        const TMotor motor = TMotor(m);
        const MotorReadings::BoxText box = MotorReadings::boxText(readings, motor);
        if (box.text.isEmpty())
            continue;
        const QString bg = box.warning
                               ? QStringLiteral(" bgcolor=\"%1\"").arg(MotorReadings::warningColour().name())
                               : QString();
        out += QStringLiteral("<tr><td%1>%2</td><td%1>%3</td></tr>\n")
                   .arg(bg, esc(MotorsReply::prefixOf(motor)), esc(box.text));
    }
    out += QStringLiteral("</table>\n");
    const QStringList others = MotorReadings::otherLines(readings);
    if (!others.isEmpty())
        out += preformatted(others);
    return out;
}

QString scheduleSection(const Data& d, int section)
{
    QString out = heading(section, ustrres::reportsectionschedule());
    if (!d.schedule.available()) {
        out += unavailable(d.schedule);
    } else {
        const Schedule::Reading reading = Schedule::readSchedule(d.schedule.text);
        const QString state = reading.state == Schedule::Switch::Enabled    ? ustrres::reportyes()
                              : reading.state == Schedule::Switch::Disabled ? ustrres::reportno()
                                                                            : QStringLiteral("?");
        out += paragraph(ustrres::reportscheduleenabled().arg(state));
        // In words, day by day as the page shows them, not the robot's shorthand.
        for (int day = 0; day < reading.days.count(); ++day)
            out += paragraph(Schedule::dayInWords(reading.days.name(day), reading.days.valueAt(day)));
    }
    out += QStringLiteral("<h3>%1</h3>\n").arg(esc(ustrres::reportsectionlog()));
    if (!d.lifeStatLog.available())
        return out + unavailable(d.lifeStatLog);
    QStringList lines = d.lifeStatLog.body();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() > kMaxLogLines) {
        out += paragraph(ustrres::reportlogcapped().arg(lines.size()).arg(kMaxLogLines));
        lines = lines.mid(0, kMaxLogLines);
    }
    return out + QStringLiteral("<pre class=\"small\">%1</pre>\n").arg(esc(lines.join(QLatin1Char('\n'))));
}

QString appendix(const Data& d)
{
    QString out = QStringLiteral("<h2>%1</h2>\n").arg(esc(ustrres::reportsectionappendix()));
    out +=
        QStringLiteral(
            "<table class=\"grid\" cellspacing=\"0\" cellpadding=\"1\">\n<tr><th>%1</th><th>%2</th></tr>\n")
            .arg(esc(ustrres::reportcommand()), esc(ustrres::reportreplysize()));
    for (const Exchange& e : d.exchanges)
        out += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>\n")
                   .arg(esc(e.command))
                   .arg(e.replyBytes);
    return out + QStringLiteral("</table>\n");
}

// Goes in front of a section, which then starts on a new page.
const QString kPageBreak = QStringLiteral("<div style=\"page-break-before: always\"></div>\n");

} // namespace

namespace {
QString checkSection(const Data& d)
{
    if (d.check.isEmpty())
        return {};
    QString out = QStringLiteral("<h2>%1</h2>\n").arg(esc(ustrres::byKey("chkreporttitle")));
    out += paragraph(ustrres::byKey("chkreporttaken")
                         .arg(d.checkTaken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), d.checkSummary));
    out += QStringLiteral("<table class=\"grid\" cellspacing=\"0\" cellpadding=\"1\">\n<tr>");
    for (const char* key : {"chkcolpart", "chkcolverdict", "chkcolvalue", "chkcolrange", "chkcolhint"})
        out += QStringLiteral("<th>%1</th>").arg(esc(ustrres::byKey(key)));
    out += QStringLiteral("</tr>\n");
    for (const RobotCheck::Line& l : d.check) {
        out += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                   .arg(esc(l.part), esc(RobotCheck::verdictText(l.verdict)), esc(l.value), esc(l.range),
                        esc(l.hint));
    }
    return out + QStringLiteral("</table>\n");
}
} // namespace

QString html(const Data& d)
{
    QString out =
        QStringLiteral("<html><head><style>\n"
                       "body { font-size: 9pt; }\n"
                       "h1 { font-size: 16pt; margin-bottom: 2pt; }\n"
                       "h2 { font-size: 12pt; margin-top: 10pt; margin-bottom: 4pt; color: #1f3a5f; }\n"
                       "h3 { font-size: 10pt; margin-top: 6pt; margin-bottom: 2pt; }\n"
                       "p { margin-top: 1pt; margin-bottom: 1pt; }\n"
                       "pre { font-size: 8pt; margin-top: 2pt; }\n"
                       "pre.small { font-size: 7pt; }\n"
                       "table.grid { border-collapse: collapse; }\n"
                       "table.grid td, table.grid th { border: 0.5px solid #999999; font-size: 7.5pt; }\n"
                       "th { background-color: #e8e8e8; text-align: left; }\n"
                       ".na { color: #a00000; }\n"
                       "</style></head><body>\n");
    out += QStringLiteral("<h1>%1</h1>\n").arg(esc(ustrres::reporttitle()));
    out += paragraph(ustrres::reporttaken().arg(d.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                d.programVersion, d.port));
    // Cut short by a lost link: said before anything else, with what the robot may still be doing.
    if (!d.lostAt.isEmpty()) {
        out += QStringLiteral("<p class=\"na\"><b>%1</b></p>\n")
                   .arg(esc(ustrres::reportincomplete().arg(d.lostAt)));
        if (d.leftOn)
            out += QStringLiteral("<p class=\"na\"><b>%1</b></p>\n").arg(esc(ustrres::reportleftonpage()));
    }
    if (!d.check.isEmpty())
        out += checkSection(d) + kPageBreak;
    // Sections numbered from 1 in the order they come.
    int section = 0;
    out += robotSection(d, ++section);
    out += batterySection(d, ++section);
    out += clockSection(d, ++section);
    out += kPageBreak + errorsSection(d, ++section);
    out += sensorsSection(d, ++section);
    out += kPageBreak + scannerSection(d, ++section);
    out += motorsSection(d, ++section);
    out += kPageBreak + scheduleSection(d, ++section);
    out += kPageBreak + appendix(d);
    return out + QStringLiteral("</body></html>\n");
}

bool writePdf(const Data& data, const QString& fileName, QString* error)
{
    // Made whole in memory first, so that the file is written in checked writes of our own: the
    // PDF writer does not look at what its writes return.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(ustrres::reporttitle());
        writer.setCreator(QStringLiteral("Quorvel ") + data.programVersion);

        QTextDocument doc;
        // After setHtml, which would drop it.
        doc.setHtml(html(data));
        if (!data.scanPicture.isNull())
            doc.addResource(QTextDocument::ImageResource, QUrl(scanPictureName()), data.scanPicture);
        doc.print(&writer);
    }
    return SaveTarget::writeFile(fileName, pdf, error);
}

} // namespace Report
