/*
 * Turns the robot's schedule text into a value per day, and a typed time cell into a time.
 * readSchedule keeps the days under the names the robot sent; shownDayName and dayInWords
 * translate them for display only, through the day numbers of dayOfName. In the other direction
 * saveTime hands the cell to parseTimeCell, which moves one position through the text with the
 * help of readNumber and skipBlanks. Nothing is remembered between calls.
 */
#include "rules/uSchedule.h"

#include "rules/ustrres.h"

#include <QRegularExpression>

namespace Schedule {

Reading readSchedule(const QString& reply)
{
    Reading out;
    // "Disable" also matches "Disabled", and is tested second so that it wins when both occur.
    if (reply.contains(QStringLiteral("Schedule is Enabled")))
        out.state = Switch::Enabled;
    if (reply.contains(QStringLiteral("Schedule is Disable")))
        out.state = Switch::Disabled;

    // Not tied to line starts: "Mon 08:15 H" gives Mon, 08, 15 and H wherever it stands, and what
    // follows the fourth capture is ignored. Only blanks may separate the parts, not tabs.
    static const QRegularExpression dayLine(QStringLiteral(R"((\w+)[ ]+(\d+)[:](\d+)[ ]+(\w|[-]))"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::MultilineOption);
    // Each search starts where the previous match ended.
    auto it = dayLine.globalMatch(reply);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Only a capital H is a house cleaning; "h", "-" or any other letter is none.
        const QString value = m.capturedView(4) == QLatin1String("H")
                                  ? m.captured(2) + QLatin1Char(':') + m.captured(3)
                                  : QStringLiteral(" ");
        // The single blank stored for a day without house cleaning is exactly the text for which
        // saveTime gives no value; an empty text would give a null time there.
        out.days.setValue(m.captured(1), value);
    }
    return out;
}

int dayOfName(const QString& robotName)
{
    static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    // "mon" and "MONDAY" both give 1, but "Mond" gives -1: only the first three letters or the
    // whole name count.
    for (int day = 0; day < kDaysInWeek; ++day) {
        const QLatin1String whole(names[day]);
        if (robotName.compare(whole, Qt::CaseInsensitive) == 0 ||
            robotName.compare(whole.left(3), Qt::CaseInsensitive) == 0)
            return day;
    }
    return -1;
}

QString shownDayName(const QString& robotName)
{
    // Must stay in the order of the names in dayOfName, whose result is the index here.
    QString (*const shown[])() = {ustrres::schedulesun, ustrres::schedulemon, ustrres::scheduletue,
                                  ustrres::schedulewed, ustrres::schedulethu, ustrres::schedulefri,
                                  ustrres::schedulesat};
    const int day = dayOfName(robotName);
    return day < 0 ? robotName : shown[day]();
}

QString dayInWords(const QString& robotName, const QString& value)
{
    const QString time = value.trimmed();
    return time.isEmpty() ? ustrres::schedulenocleaning().arg(shownDayName(robotName))
                          : ustrres::schedulecleaningat().arg(shownDayName(robotName), time);
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a run of ASCII digits at pos; false when there is none or it is absurdly long.
bool readNumber(const QString& text, qsizetype& pos, int* value)
{
    const qsizetype start = pos;
    int v = 0;
    while (pos < text.size() && isAsciiDigit(text.at(pos))) {
        // A fifth digit fails the read, leading zeros included, so v stays at 9999 or below and
        // cannot overflow.
        if (pos - start >= 4)
            return false;
        v = v * 10 + (text.at(pos).unicode() - '0');
        ++pos;
    }
    *value = v;
    return pos > start;
}

void skipBlanks(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
}

} // namespace

bool parseTimeCell(const QString& cell, int* hour, int* minute)
{
    qsizetype pos = 0;
    skipBlanks(cell, pos);
    int h = 0, m = 0, s = 0;
    if (!readNumber(cell, pos, &h))
        return false;
    if (pos >= cell.size() || cell.at(pos) != QLatin1Char(':'))
        return false;
    ++pos;
    if (!readNumber(cell, pos, &m))
        return false;
    // Seconds are checked but not handed back: "8:15:30" gives 8 and 15.
    if (pos < cell.size() && cell.at(pos) == QLatin1Char(':')) {
        ++pos;
        if (!readNumber(cell, pos, &s) || s > 59)
            return false;
    }
    skipBlanks(cell, pos);
    const QString rest = cell.mid(pos).trimmed().toUpper();
    if (rest == QLatin1String("AM") || rest == QLatin1String("PM")) {
        // A 12-hour clock: 12 AM is midnight, 12 PM noon.
        if (h < 1 || h > 12)
            return false;
        // The remainder turns 12 into 0 first, so 12 AM gives 0, 12 PM 12 and 3 PM 15.
        h = (h % 12) + (rest == QLatin1String("PM") ? 12 : 0);
    } else if (!rest.isEmpty()) {
        return false;
    }
    // The outputs are written only after this last check; on failure the caller's values are
    // untouched.
    if (h > 23 || m > 59)
        return false;
    *hour = h;
    *minute = m;
    return true;
}

std::optional<QTime> saveTime(const QString& cell)
{
    if (cell == QLatin1String(" "))
        return std::nullopt;
    int hour = 0, minute = 0;
    if (parseTimeCell(cell, &hour, &minute))
        return QTime(hour, minute);
    return QTime();
}

} // namespace Schedule
