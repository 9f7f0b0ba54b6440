// Sensors page, window side: the grid over its model, the selection the copy paths take, the auto
// update box.
#include "platform/widgets/Guard.h"
#include "ui/sensors/uSensorGrid.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QItemSelectionModel>
#include <QTimer>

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

void TfrmMain::SensorSelection(int& top, int& bottom) const
{
    top = bottom = -1;
    const QItemSelection ranges = ui.listSensors->selectionModel()->selection();
    for (const QItemSelectionRange& r : ranges) {
        top = top < 0 ? r.top() : std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    const int current = ui.listSensors->currentIndex().row();
    if (top < 0 && current >= 0)
        top = bottom = current;
    bottom = std::min(bottom, ui.listSensors->lines().count() - 1);
    if (bottom < top)
        top = bottom = -1;
}

void TfrmMain::chSensorAutoClick()
{
    if (ui.chSensorAuto->isChecked())
        ModuleMain->TimerSensors->start();
    else
        ModuleMain->TimerSensors->stop();
}
