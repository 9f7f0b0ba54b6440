/*
 * Turns sensor texts into plot lines, then labels and exports them. rowValueIn finds a row's text,
 * valueOf reads a number from it, and Trace::add stores such a number with its time. Times are
 * seconds since the moment passed as opened, and clockTimeOf converts them for tick labels, CSV
 * rows and the readout. A trace keeps its points in time order, which the binary search in valueAt
 * and the merge in csv depend on. plotGeometry stands apart and only places windows.
 */
#include "rules/uSensorPlot.h"

#include "rules/ustrres.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SensorPlot {

namespace {

QString withoutInactiveMark(const QString& text)
{
    static const QString mark = QStringLiteral("OFF: ");
    return text.startsWith(mark) ? text.mid(mark.size()) : text;
}

// A number with an optional minus directly in front and an optional "." fraction. A minus
// counts only where it cannot be a separator between two numbers ("12-34" ends in 34).
const QRegularExpression& numberPattern()
{
    // The second alternative catches digits stuck to a letter, which the lookbehind refuses: "A12"
    // gives 12. In "12-34" the minus follows a digit, so matching resumes at 34 without it.
    static const QRegularExpression re(
        QStringLiteral("(?<![0-9A-Za-z.])-?[0-9]+(?:\\.[0-9]+)?|[0-9]+(?:\\.[0-9]+)?"));
    return re;
}

// Gives the shortest text that reads back as the same double, so 0.1 stays "0.1".
QByteArray numberText(double v)
{
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QByteArray csvField(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}

std::optional<double> valueOf(const QString& text)
{
    const QString bare = withoutInactiveMark(text.trimmed());
    if (bare == QLatin1String("True"))
        return 1.0;
    if (bare == QLatin1String("False"))
        return 0.0;
    // The last number in the text wins: "3 of 5" gives 5.
    QRegularExpressionMatchIterator it = numberPattern().globalMatch(text);
    QStringView last;
    while (it.hasNext())
        last = it.next().capturedView();
    if (last.isEmpty())
        return std::nullopt;
    // Plain ASCII digits, '.' and '-': QString's own conversion is locale-independent.
    bool ok = false;
    const double v = last.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> rowValueIn(const NameValueList& refresh, const QString& name)
{
    // Searched from the end, so that the last of several rows with one name wins. No value means
    // no such row, unlike a row with empty text.
    for (int i = refresh.count() - 1; i >= 0; --i) {
        if (refresh.name(i).compare(name, Qt::CaseInsensitive) == 0)
            return refresh.valueAt(i);
    }
    return std::nullopt;
}

// Refuses non-finite input and times before the last point, which keeps the points sorted. An
// equal time is accepted.
bool Trace::add(double seconds, double value)
{
    if (!std::isfinite(seconds) || !std::isfinite(value))
        return false;
    Point p{seconds, value, false};
    if (!m_points.empty()) {
        const double pause = seconds - m_points.back().seconds;
        if (pause < 0)
            return false;
        // Marks a break in the line before this point, which valueAt does not bridge.
        p.startsSegment = pause > kGapSeconds;
    }
    const bool first = m_points.empty();
    m_points.push_back(p);
    if (first) {
        m_min = m_max = value;
    } else {
        m_min = std::min(m_min, value);
        m_max = std::max(m_max, value);
    }
    if (int(m_points.size()) > kMaxPoints) {
        const double dropped = m_points.front().value;
        m_points.pop_front();
        // Only losing an extreme can narrow the range, so the full pass over the points is skipped
        // for other values.
        if (dropped <= m_min || dropped >= m_max)
            rescan();
    }
    return true;
}

void Trace::clear()
{
    m_points.clear();
    m_min = m_max = 0;
}

void Trace::rescan()
{
    if (m_points.empty())
        return;
    const auto [lo, hi] = std::minmax_element(
        m_points.begin(), m_points.end(), [](const Point& a, const Point& b) { return a.value < b.value; });
    m_min = lo->value;
    m_max = hi->value;
}

std::optional<double> Trace::valueAt(double seconds) const
{
    if (m_points.empty() || !std::isfinite(seconds))
        return std::nullopt;
    const auto after = std::lower_bound(m_points.begin(), m_points.end(), seconds,
                                        [](const Point& p, double s) { return p.seconds < s; });
    const bool hasAfter = after != m_points.end();
    const bool hasBefore = after != m_points.begin();
    const Point* before = hasBefore ? &*std::prev(after) : nullptr;
    // Inside an unbroken stretch the nearer neighbour counts, and a tie goes to the earlier one:
    // at 11, between points at 10 and 12, it is the point at 10.
    if (hasBefore && hasAfter && !after->startsSegment)
        return seconds - before->seconds <= after->seconds - seconds ? before->value : after->value;
    // At an end of the line or in a break: only a point close by counts.
    const double reach = kGapSeconds / 2;
    std::optional<double> best;
    double bestDistance = reach;
    if (hasBefore && seconds - before->seconds <= bestDistance) {
        best = before->value;
        bestDistance = seconds - before->seconds;
    }
    // The later point replaces the earlier one only when strictly nearer.
    if (hasAfter && after->seconds - seconds <= bestDistance &&
        (!best || after->seconds - seconds < bestDistance))
        best = after->value;
    return best;
}

namespace {

struct SuffixUnit
{
    const char* suffix;
    const char* unit;
};

// Suffixes as the robots' firmware spells them; letter case ignored.
const SuffixUnit kSuffixUnits[] = {
    {"InmV", "mV"},          {"InmA", "mA"},   {"InMM", "mm"},  {"InmG", "mG"}, {"InC", "\u00b0C"},
    {"TempCAvg", "\u00b0C"}, {"Percent", "%"}, {"_mAH", "mAh"}, {"%", "%"},
};

} // namespace

QString unitOf(const QString& name)
{
    static const QRegularExpression index(QStringLiteral("\\[[0-9]+\\]$"));
    QString bare = name.trimmed();
    // An array index would hide the suffix: "TempInC[2]" is looked up as "TempInC".
    bare.remove(index);
    for (const SuffixUnit& s : kSuffixUnits) {
        if (bare.endsWith(QLatin1String(s.suffix), Qt::CaseInsensitive) &&
            bare.size() > qsizetype(qstrlen(s.suffix)))
            return QString::fromUtf8(s.unit);
    }
    // "VBattV", "VExtV": volts written as a capital V behind a lower-case word.
    if (bare.size() > 1 && bare.endsWith(u'V') && bare.at(bare.size() - 2).isLower())
        return QStringLiteral("V");
    return QString();
}

QList<int> axesOf(const QStringList& units)
{
    QList<int> axes;
    QHash<QString, int> axisOfUnit;
    for (const QString& unit : units) {
        const auto it = axisOfUnit.constFind(unit);
        if (it != axisOfUnit.constEnd()) {
            axes << *it;
        } else {
            // The size before inserting is the next free number, so mV, %, mV gives 0, 1, 0. Lines
            // without a unit share one axis, since the empty text is a key too.
            const int axis = int(axisOfUnit.size());
            axisOfUnit.insert(unit, axis);
            axes << axis;
        }
    }
    return axes;
}

QString axisTitle(const QString& unit)
{
    return unit.isEmpty() ? ustrres::plotvalueaxis() : unit;
}

QString lineTitle(const QString& name, const QString& unit)
{
    return unit.isEmpty() ? name : name + QStringLiteral(" (") + unit + u')';
}

QDateTime clockTimeOf(const QDateTime& opened, double seconds)
{
    // Rounded, because a product such as 1.005 * 1000 can come out just below the whole
    // millisecond and would be cut to 1004.
    return opened.addMSecs(std::llround(seconds * 1000));
}

QString isoTime(const QDateTime& at)
{
    const int offset = at.offsetFromUtc();
    // The sign is written apart, so the parts come from the absolute offset: -12600 seconds is 210
    // minutes, written -03:30.
    const int minutes = std::abs(offset) / 60;
    // The format pattern is read in the C locale: ASCII digits whatever the user's language.
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

double timeStep(double atLeast)
{
    // Must stay ascending, as the first step large enough is taken: 45 gives 60. Beyond the last
    // one the answer stays 14400.
    static const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400};
    for (double s : steps) {
        if (s >= atLeast)
            return s;
    }
    return steps[std::size(steps) - 1];
}

QList<Tick> clockTicks(const QDateTime& opened, double lo, double hi, double step)
{
    QList<Tick> ticks;
    // The negated tests also refuse NaN, and the cap of 1000 steps bounds the loop and the list.
    if (!(step > 0) || !(hi >= lo) || (hi - lo) / step > 1000)
        return ticks;
    // Milliseconds on the local clock, so that the labels fall on whole minutes of the wall clock.
    const qint64 origin = opened.toMSecsSinceEpoch() + qint64(opened.offsetFromUtc()) * 1000;
    const qint64 stepMs = std::llround(step * 1000);
    const qint64 first = origin + std::llround(lo * 1000), last = origin + std::llround(hi * 1000);
    const QString format = step < 60 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    // The first whole step at or after the axis's start (division rounding towards minus infinity).
    qint64 k = (first / stepMs + (first % stepMs > 0 ? 1 : 0)) * stepMs;
    // With opened at 10:00:07, lo 0 and a step of 60, k starts at 10:01:00, which is 53 seconds on
    // the axis.
    for (; k <= last; k += stepMs) {
        const double seconds = double(k - origin) / 1000;
        ticks.append({seconds, clockTimeOf(opened, seconds).toString(format)});
    }
    return ticks;
}

QByteArray csv(const QDateTime& opened, const QList<Column>& columns)
{
    QByteArray out = "time,seconds";
    qsizetype points = 0;
    for (const Column& c : columns) {
        out += ',' + csvField(c.name);
        points = std::max(points, qsizetype(c.trace ? c.trace->size() : 0));
    }
    out += '\n';
    out.reserve(out.size() + points * (40 + 12 * columns.size()));

    std::vector<std::deque<Point>::const_iterator> at, end;
    for (const Column& c : columns) {
        // Static, so that the iterators of a column without a trace stay valid after this loop.
        static const std::deque<Point> none;
        const std::deque<Point>& p = c.trace ? c.trace->points() : none;
        at.push_back(p.begin());
        end.push_back(p.end());
    }
    // Merges the sorted traces: a pass writes one row and moves at least one iterator on, which
    // ends the loop.
    for (;;) {
        // The next moment: the earliest point not yet written of any line.
        std::optional<double> next;
        for (size_t i = 0; i < at.size(); ++i) {
            if (at[i] != end[i] && (!next || at[i]->seconds < *next))
                next = at[i]->seconds;
        }
        if (!next)
            break;
        out += isoTime(clockTimeOf(opened, *next)).toLatin1();
        out += ',';
        out += QByteArray::number(*next, 'f', 3);
        for (size_t i = 0; i < at.size(); ++i) {
            out += ',';
            // Exact comparison works because next was copied from one of these points. A trace
            // with no point at this moment leaves its field empty; a second point with the same
            // time goes into another row.
            if (at[i] != end[i] && at[i]->seconds == *next) {
                out += numberText(at[i]->value);
                ++at[i];
            }
        }
        out += '\n';
    }
    return out;
}

QString readoutText(const QDateTime& opened, double seconds, const QList<ReadoutLine>& lines)
{
    QDateTime at = clockTimeOf(opened, seconds);
    const int ms = at.time().msec();
    // Rounds to the tenth shown by moving the whole time, so that it carries: 960 ms becomes the
    // next second's .0, where rounding the digit alone would give 10.
    at = at.addMSecs((ms + 50) / 100 * 100 - ms);
    QString text = at.toString(QStringLiteral("HH:mm:ss")) + u'.' + QString::number(at.time().msec() / 100);
    for (const ReadoutLine& l : lines) {
        text += u'\n' + lineTitle(l.name, l.unit) + QStringLiteral(": ") +
                (l.value ? QString::fromLatin1(numberText(*l.value)) : QStringLiteral("-"));
    }
    return text;
}

QRect plotGeometry(const QRect& mainFrame, const QRect& available, const QSize& frameSize, int cascade)
{
    // One cascade step: about a title bar, so that each window's title stays in sight.
    constexpr int kStep = 32;
    // Narrower than this a plot is better over the main window than beside it.
    constexpr int kMinWidth = 480;
    int w = std::min(frameSize.width(), available.width());
    const int h = std::min(frameSize.height(), available.height());
    // QRect::right() is the last pixel inside, so these differences count free pixels and the
    // first one beside the frame is right() + 1.
    const int roomRight = available.right() - mainFrame.right();
    const int roomLeft = mainFrame.left() - available.left();
    int x;
    if (roomRight >= w) {
        x = mainFrame.right() + 1;
    } else if (roomLeft >= w) {
        x = mainFrame.left() - w;
    } else if (std::max(roomRight, roomLeft) >= std::min(w, kMinWidth)) {
        // Beside it, narrowed to the wider side's room.
        w = std::max(roomRight, roomLeft);
        // On a screen from 0 to 1919 with the main frame at 100 to 1099, a width of 900 exceeds
        // the 820 free on the right; 820 is at least 480, so the plot becomes 820 wide at x =
        // 1100.
        x = roomRight >= roomLeft ? mainFrame.right() + 1 : available.left();
    } else {
        x = available.right() + 1 - w;
    }
    QRect r(x, mainFrame.top(), w, h);
    // Matters when the main frame is partly off the screen. w and h are at most the available
    // size, which keeps the clamp bounds in order.
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - w));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - h));
    // Down and right; left at the screen's right edge, up at its bottom. The cascade starts
    // over where the next step would leave the screen.
    const int right = available.right() - r.right(), left = r.left() - available.left();
    const int down = available.bottom() - r.bottom(), up = r.top() - available.top();
    // Turns back only where a step does not fit and the other side has more room.
    const int dx = right >= kStep || right >= left ? kStep : -kStep;
    const int dy = down >= kStep || down >= up ? kStep : -kStep;
    const int room = std::min(dx > 0 ? right : left, dy > 0 ? down : up);
    // room / kStep steps fit, plus the unshifted place: a room of 100 gives 4 places, so cascade 5
    // uses the second. Negative counts act as 0.
    const int k = std::max(cascade, 0) % (room / kStep + 1);
    r.translate(k * dx, k * dy);
    return r;
}

} // namespace SensorPlot
