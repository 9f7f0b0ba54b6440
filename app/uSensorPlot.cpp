/*
 * Gets from a sensor's text to a stored, exportable point: rowValueIn finds the text in a refresh,
 * valueOf reads a number from it, and Trace holds such numbers with their times. Trace keeps its
 * range beside the points, so add, clear and rescan must change both together. Failure is reported
 * by an empty optional or false, not by an exception.
 */
#include "uSensorPlot.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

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
    // The second alternative catches digits glued to a letter or digit, which the lookbehind
    // refuses: "A12" gives 12.
    static const QRegularExpression re(
        QStringLiteral("(?<![0-9A-Za-z.])-?[0-9]+(?:\\.[0-9]+)?|[0-9]+(?:\\.[0-9]+)?"));
    return re;
}

QByteArray numberText(double v)
{
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

QByteArray csvField(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    // Inner quotes are doubled before the outer pair goes on, so a"b becomes "a""b".
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}

} // namespace

std::optional<double> valueOf(const QString& text)
{
    const QString bare = withoutInactiveMark(text.trimmed());
    if (bare == QLatin1String("True"))
        return 1.0;
    if (bare == QLatin1String("False"))
        return 0.0;
    QRegularExpressionMatchIterator it = numberPattern().globalMatch(text);
    QStringView last;
    while (it.hasNext())
        last = it.next().capturedView();
    if (last.isEmpty())
        return std::nullopt;
    // Plain ASCII digits, '.' and '-': QString's own conversion is locale-independent.
    bool ok = false;
    const double v = last.toDouble(&ok);
    // A digit run too long for a double is refused here instead of becoming infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> rowValueIn(const NameValueList& refresh, const QString& name)
{
    // Searching from the end makes the first hit the last line of that name.
    for (int i = refresh.count() - 1; i >= 0; --i) {
        if (refresh.name(i).compare(name, Qt::CaseInsensitive) == 0)
            return refresh.valueAt(i);
    }
    return std::nullopt;
}

bool Trace::add(double seconds, double value)
{
    if (!std::isfinite(seconds) || !std::isfinite(value))
        return false;
    Point p{seconds, value, false};
    if (!m_points.empty()) {
        const double pause = seconds - m_points.back().seconds;
        if (pause < 0)
            return false;
        // A pause of exactly 2.0 s still continues the line; equal times are kept too.
        p.startsSegment = pause > kGapSeconds;
    }
    // Read before the push: the first value must replace the initial 0 range, or a lone 50 would
    // leave the minimum at 0.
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
        // A dropped value strictly inside the range cannot have set either bound, so the full scan
        // is skipped.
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
    // Without points minmax_element returns the end iterator, which must not be dereferenced.
    if (m_points.empty())
        return;
    const auto [lo, hi] = std::minmax_element(
        m_points.begin(), m_points.end(), [](const Point& a, const Point& b) { return a.value < b.value; });
    m_min = lo->value;
    m_max = hi->value;
}

QByteArray Trace::csv(const QString& name) const
{
    QByteArray out;
    out.reserve(qsizetype(m_points.size()) * 20 + 32);
    out += "seconds," + csvField(name) + '\n';
    for (const Point& p : m_points) {
        out += QByteArray::number(p.seconds, 'f', 3);
        out += ',';
        out += numberText(p.value);
        out += '\n';
    }
    return out;
}

} // namespace SensorPlot
