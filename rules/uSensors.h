#pragma once

#include "platform/core/NameValueList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The Sensors page's rules, kept free of widgets: what one refresh shows, how it is merged into
// the lines the grid keeps for the whole run, how a row is coloured and what the copy paths put
// on the clipboard.
namespace Sensors {

// One header line in front of each query's lines (a name with an empty value).
extern const QString kDiscreteHeader;
extern const QString kAnalogHeader;
extern const QString kButtonsHeader;
extern const QString kChargerHeader;

// What "OFF: " marks: analog items outside test mode, charger items in test mode.
extern const QString kInactivePrefix;
QStringList inactiveAnalogItems();  // with TestMode false
QStringList inactiveChargerItems(); // with TestMode true

// Puts "OFF: " in front of the item's value, keeping the spelling given here for the name;
// an absent item or an empty value is left alone.
void markInactive(NameValueList& list, const QString& name);

// The working list of one refresh: each query's lines behind its header, in the order the
// queries run (digital, analog, buttons, charger), with the marking the test mode asks for.
NameValueList refreshLines(const NameValueList& digital, const NameValueList& analog,
                           const NameValueList& buttons, const NameValueList& charger, bool testMode);

// The most lines the grid keeps: far above any robot's (about 70), and the bound on what a robot
// whose names change on every refresh can make the grid hold.
constexpr int kMaxGridLines = 1000;

// The grid's lines for the whole run. A refresh only rewrites values and appends new names;
// nothing is ever deleted or reordered. Names are compared ignoring letter case, first match.
// Once kMaxGridLines lines are kept, new names are refused; the kept ones still change value.
class SensorLines
{
public:
    struct Change
    {
        int row;    // 0-based line index (the grid's row is one more, below the title)
        bool added; // a new line was appended
    };

    int count() const { return int(m_names.size()); }
    const QString& name(int i) const { return m_names.at(i); }
    const QString& value(int i) const { return m_values.at(i); }
    // The lines as text "Name=Value", in row order.
    NameValueList lines() const;

    // Writes every name/value of working into the lines, in order. Returns the lines whose text
    // changed or which were appended, each once, in the order first touched.
    QList<Change> merge(const NameValueList& working);
    // Every value emptied, the names kept in their rows (the values were another robot's).
    void clearValues();
    // A new name has been refused for want of room, in this run.
    bool refusedNames() const { return m_refusedNames; }

private:
    int rowOf(const QString& name) const;
    QStringList m_names;
    QStringList m_values;
    QHash<QString, int> m_rowByFoldedName;
    bool m_refusedNames = false;
};

// Colour of a row, from its value: Inactive wins over the True/False colours.
enum class Shade
{
    None,
    False,
    True,
    Inactive
};
Shade shadeOf(const QString& value);
struct Rgb
{
    int r, g, b;
};
// The fill of a shade other than None: light red, light green, grey.
Rgb rgbOf(Shade shade);

// "copy all": every line "Name=Value" followed by LF, the last one too.
QString copyAllText(const NameValueList& lines);
// "Copy" from the popup menu: the lines first..last (0-based, inclusive) each followed by CR LF.
QString copySelectionText(const NameValueList& lines, int first, int last);
// The same for the rows given (grid order is the caller's); rows outside the lines are skipped.
QString copyRowsText(const NameValueList& lines, const QList<int>& rows);

} // namespace Sensors
