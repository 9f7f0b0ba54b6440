// Sensors page, window side: the grid over its model, the selection the copy paths take, the auto
// update box.
#include "platform/widgets/Guard.h"
#include "ui/sensors/uSensorGrid.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QItemSelectionModel>
#include <QTimer>
#include <algorithm>

void TfrmMain::connectSensorsPage()
{
    // 181 + 411 is the grid's inner width at the window's first-start size; beside the vertical
    // scroll bar a fixed 411 would only add a sideways scroll bar over blank space. So the value
    // column takes whatever the name column leaves (the last section stretches).
    ui.listSensors->setColumnWidth(0, 181);
}

void TfrmMain::connectSensorsController()
{
    connect(ui.chSensorAuto, &QCheckBox::toggled, this, Guard::wrap([this] { chSensorAutoClick(); }));
}

QList<int> TfrmMain::SensorRows() const
{
    // Ctrl+click picks rows one by one, Shift+click a range: the rows need not be adjacent.
    QList<int> rows;
    for (const QModelIndex& index : ui.listSensors->selectionModel()->selectedRows())
        rows << index.row();
    const int current = ui.listSensors->currentIndex().row();
    if (rows.isEmpty() && current >= 0)
        rows << current;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int count = ui.listSensors->lines().count();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }),
               rows.end());
    return rows;
}

void TfrmMain::chSensorAutoClick()
{
    if (ui.chSensorAuto->isChecked())
        ModuleMain->TimerSensors->start();
    else
        ModuleMain->TimerSensors->stop();
}
