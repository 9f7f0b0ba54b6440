/*
 * Builds the sensor grid's lines from four groups of readings and holds them in rows that keep
 * their place from one refresh to the next. refreshLines puts each group under its header and
 * marks the values listed as inactive for the mode; SensorLines::merge folds such a list into the
 * rows and reports which ones to update. shadeOf works from the value text alone, so the inactive
 * prefix is what links the marking to the colour from rgbOf. The copy functions turn lines into
 * text.
 */
#include "rules/uSensors.h"

#include "rules/uLifeStatLog.h"

#include <algorithm>

namespace Sensors {

// The "=" at the end makes a header a name with an empty value, so merge gives it a row like any
// sensor. The header names must differ, or two of them would share one row.
const QString kDiscreteHeader = QStringLiteral("____   Discrete:   ____=");
const QString kAnalogHeader = QStringLiteral("____   Analog:   ____=");
const QString kButtonsHeader = QStringLiteral("____   Buttons:   ____=");
const QString kChargerHeader = QStringLiteral("____   Charger:   ____=");
const QString kInactivePrefix = QStringLiteral("OFF: ");

QStringList inactiveAnalogItems()
{
    return {QStringLiteral("WallSensorInMM"), QStringLiteral("LeftDropInMM"), QStringLiteral("RightDropInMM"),
            QStringLiteral("LeftMagSensor"), QStringLiteral("RightMagSensor")};
}

QStringList inactiveChargerItems()
{
    return {QStringLiteral("ChargingActive"), QStringLiteral("ChargingEnabled")};
}

// An empty value is left alone. The prefix is not checked for, so marking a value twice would give
// "OFF: OFF: 63".
void markInactive(NameValueList& list, const QString& name)
{
    const QString value = list.value(name);
    if (!value.isEmpty())
        list.setValue(name, kInactivePrefix + value);
}

namespace {

void appendSection(NameValueList& working, const QString& header, const NameValueList& section)
{
    working.append(header);
    for (const QString& line : section.lines())
        working.append(line);
}

NameValueList marked(NameValueList list, const QStringList& items)
{
    for (const QString& item : items)
        markInactive(list, item);
    return list;
}

} // namespace

NameValueList refreshLines(const NameValueList& digital, const NameValueList& analog,
                           const NameValueList& buttons, const NameValueList& charger, bool testMode)
{
    NameValueList working;
    appendSection(working, kDiscreteHeader, digital);
    // The two lists apply in opposite modes: analog items are marked outside test mode, charger
    // items within it.
    appendSection(working, kAnalogHeader, testMode ? analog : marked(analog, inactiveAnalogItems()));
    appendSection(working, kButtonsHeader, buttons);
    appendSection(working, kChargerHeader, testMode ? marked(charger, inactiveChargerItems()) : charger);
    return working;
}

// Must fold the name the same way as the insert in merge, or known names would be added again.
int SensorLines::rowOf(const QString& name) const
{
    return m_rowByFoldedName.value(name.toCaseFolded(), -1);
}

NameValueList SensorLines::lines() const
{
    QStringList text;
    text.reserve(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i)
        text.append(m_names.at(i) + QLatin1Char('=') + m_values.at(i));
    return NameValueList(std::move(text));
}

// Names and row numbers survive, so the next merge fills the same rows instead of adding new ones.
void SensorLines::clearValues()
{
    for (QString& value : m_values)
        value.clear();
}

QList<SensorLines::Change> SensorLines::merge(const NameValueList& working)
{
    QList<Change> changes;
    // Each line adds at most one row, so this size covers any row reached below: 10 rows and 5
    // lines need no index above 14.
    QList<bool> seen(m_names.size() + working.count(), false);
    for (const QString& line : working.lines()) {
        const QString name = NameValueList::nameOfLine(line);
        const QString value = NameValueList::valueOfLine(line);
        int row = rowOf(name);
        bool added = false;
        // A full grid refuses only new names; known ones still get their values.
        if (row < 0 && m_names.size() >= kMaxGridLines) {
            m_refusedNames = true;
            continue;
        }
        if (row < 0) {
            row = int(m_names.size());
            // Names, values and the index grow together, as a row number is the position in both
            // lists.
            m_names.append(name);
            m_values.append(value);
            m_rowByFoldedName.insert(name.toCaseFolded(), row);
            added = true;
        } else if (m_values.at(row) != value) {
            // Only the value is replaced: the name keeps the spelling it was first shown with.
            m_values[row] = value;
        } else {
            continue;
        }
        // A name that comes twice is reported once, with added as it was at its first change,
        // while the later value stays in the row.
        if (!seen.at(row)) {
            seen[row] = true;
            changes.append({row, added});
        }
    }
    return changes;
}

Shade shadeOf(const QString& value)
{
    // Case counts in all these tests: "true" gets no shade, and "OFF: True" is inactive.
    if (value.contains(QStringLiteral("(only in test mode)")) || value.startsWith(kInactivePrefix))
        return Shade::Inactive;
    if (value == QStringLiteral("False"))
        return Shade::False;
    if (value == QStringLiteral("True"))
        return Shade::True;
    return Shade::None;
}

Rgb rgbOf(Shade shade)
{
    switch (shade) {
    case Shade::False:
        return {255, 191, 191};
    case Shade::True:
        return {192, 240, 208};
    case Shade::Inactive:
        return {128, 128, 128};
    case Shade::None:
        break;
    }
    return {255, 255, 255};
}

QString copyAllText(const NameValueList& lines)
{
    // The same rule as the life statistics log's "copy all".
    return LifeStatLog::copyAllText(lines.lines());
}

QString copySelectionText(const NameValueList& lines, int first, int last)
{
    QString text;
    for (int i = std::max(first, 0); i <= last && i < lines.count(); ++i) {
        text += lines.line(i);
        text += QLatin1String("\r\n");
    }
    return text;
}

QString copyRowsText(const NameValueList& lines, const QList<int>& rows)
{
    QString text;
    // Follows the order of the given list and repeats a row listed twice; the caller sorts if grid
    // order matters.
    for (int row : rows) {
        if (row < 0 || row >= lines.count())
            continue;
        text += lines.line(row);
        text += QLatin1String("\r\n");
    }
    return text;
}

} // namespace Sensors
