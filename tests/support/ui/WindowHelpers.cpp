/*
 * Drives the main window through focus, keys and clicks, so that its own handlers run, and reads
 * back what its widgets and models hold. The functions keep no state and use frmMain unchecked, so
 * the program must be running.
 */
#include "WindowHelpers.h"

#include "ProgramFixture.h"
#include "SimProcess.h"
#include "robot/uConnectionStream.h"
#include "ui/uFrmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

bool focus(QWidget* w)
{
    // Fails when the window is not active, since no widget of it then has the application's focus.
    w->setFocus(Qt::MouseFocusReason);
    return QApplication::focusWidget() == w;
}

bool enterCommand(int slot, const QString& command, bool typed)
{
    QComboBox* box = frmMain->CmdBoxes[slot];
    if (!focus(box))
        return false;
    if (typed) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), command);
    } else {
        // Sets the text in one step without key events; Return is still pressed below.
        box->setEditText(command);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
}

QStringList consoleLines()
{
    QString text = frmMain->ui.memoConsole->toPlainText();
    // Only one line end is dropped, so a blank last line survives. Empty text needs its own case
    // because split() would return one empty entry.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void setChecked(QCheckBox* box, bool checked)
{
    // A click toggles the box, so one already in the wanted state is left alone.
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton);
}

void clickButton(QAbstractButton* button)
{
    // Idle-time updates decide whether the button is enabled, and a disabled one ignores the
    // click.
    ProgramFixture::idle();
    QTest::mouseClick(button, Qt::LeftButton);
    ProgramFixture::idle();
}

bool connectTo(SimProcess& sim)
{
    frmMain->ui.textComPortN->setEditText(sim.linkPath());
    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    // The button's enabled state read next is only up to date after an idle pass.
    ProgramFixture::idle();
    return RobotConnect->Connected && frmMain->ui.btnCmd4->isEnabled();
}

int sensorRowOf(const QString& name)
{
    for (int r = 0; r < sensorRowCount(); ++r) {
        if (sensorCell(r, 0) == name)
            return r;
    }
    return -1;
}

int sensorRowCount()
{
    return frmMain->ui.listSensors->model()->rowCount();
}

QString sensorCell(int row, int column)
{
    return frmMain->ui.listSensors->model()->index(row, column).data().toString();
}

QStringList scanSlot(int a)
{
    const std::optional<ScanRules::Row>& reading = frmMain->ui.imgScan->ScanByAngle()[size_t(a)];
    return reading ? reading->fields : QStringList();
}

QList<QStringList> scanSlots()
{
    QList<QStringList> all;
    // Angles without a reading add an empty list, so an entry's index is its angle.
    for (int a = 0; a < ScanRules::kAngles; ++a)
        all << scanSlot(a);
    return all;
}

void selectSensorRows(int first, int last)
{
    const QAbstractItemModel* model = frmMain->ui.listSensors->model();
    // Both ends are included, and Select adds to the rows already selected instead of replacing
    // them.
    frmMain->ui.listSensors->selectionModel()->select(
        QItemSelection(model->index(first, 0), model->index(last, 1)), QItemSelectionModel::Select);
}

bool settleReads()
{
    return RobotConnect->WaitForReads();
}
