#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QWidget;
class SimProcess;

// Driving the running program's main window (frmMain) as a user does, for the feature tests.

// The item texts of a drop-down box, in order.
QStringList itemsOf(const QComboBox* box);

// Gives w the keyboard focus as a click would; false when it did not take it.
bool focus(QWidget* w);

// Puts command into the slot's box (typed key by key, or set at once) and presses Enter there,
// on the widget that has the focus. False when the box did not take the focus.
bool enterCommand(int slot, const QString& command, bool typed = false);

// The console's lines; the final line break of an answer ends its last line, it opens none.
QStringList consoleLines();

// Ticks or clears a check box with a mouse click, when it is not so already.
void setChecked(QCheckBox* box, bool checked);

// Clicks a button after the loop has been idle, so that it shows its action's enabled state as a
// user would see it, and lets the loop run once more afterwards.
void clickButton(QAbstractButton* button);

// Connects to the simulator's pseudo-terminal through the Connect button; true when the link is
// open and the Run buttons are enabled.
bool connectTo(SimProcess& sim);

// The row of the sensor grid whose name cell reads name, or -1.
int sensorRowOf(const QString& name);
// The sensor grid's row count and the text of one of its cells.
int sensorRowCount();
QString sensorCell(int row, int column);
// Adds rows first..last (both columns) of the sensor grid to its selection.
void selectSensorRows(int first, int last);

// The fields of the reading the scan view keeps for angle a as the robot wrote them (empty
// before one arrives), and those of all 360 angles.
QStringList scanSlot(int a);
QList<QStringList> scanSlots();

// Waits until the periodic reads asked for (a timer's tick, by hand) have run on the link and
// their completions have shown what they read; false when the link did not get through them
// within 30 s.
bool settleReads();
