// The Sensors page: one refresh of the grid twice a second while the page shows, and its copy paths.
#include "Guard.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uFrmPlot.h"
#include "uNeatoRobot.h"
#include "uSensors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {
constexpr int kSensorsPage = 1;
}

void TModuleMain::actSensorsExecute()
{
    if (!RobotConnect->Connected || frmMain->ui.PageControl1->currentIndex() != kSensorsPage)
        return;
    // Five exchanges in this order: the four lists, then the fuel gauge's own GetCharger.
    const NameValueList digital = Robot->GetDigitalSensors();
    const NameValueList analog = Robot->GetAnalogSensors();
    const NameValueList buttons = Robot->GetButtons();
    const NameValueList charger = Robot->GetCharger();
    const NameValueList working = Sensors::refreshLines(digital, analog, buttons, charger, Robot->TestMode);
    frmMain->ui.barFuelPercent->setValue(qBound(0, Robot->GetFuelPercent(), 100));
    frmMain->ui.listSensors->ShowSensorLines(working);
    emit SensorsRefreshed(working);

    if (frmMain->RemoteControlOn) {
        // The arrow keys steer only while the page control has the focus.
        if (!frmMain->isActiveWindow())
            frmMain->activateWindow();
        frmMain->ui.PageControl1->setFocus();
    }
}

void TModuleMain::TimerSensorsTimer()
{
    actSensors->execute();
}

void TModuleMain::actCopySensorDataExecute()
{
    if (!RobotConnect->Connected)
        return;
    QGuiApplication::clipboard()->setText(Sensors::copyAllText(frmMain->ui.listSensors->lines().lines()));
}

namespace {
// The selected rows of the sensor grid; false when nothing is selected.
bool sensorSelection(int& top, int& bottom)
{
    frmMain->SensorSelection(top, bottom);
    return top >= 0;
}
} // namespace

void TModuleMain::mnCopyClick()
{
    int top = -1, bottom = -1;
    if (!sensorSelection(top, bottom))
        return;
    QGuiApplication::clipboard()->setText(
        Sensors::copySelectionText(frmMain->ui.listSensors->lines().lines(), top, bottom));
}

void TModuleMain::mnPlotClick()
{
    int top = -1, bottom = -1;
    if (!sensorSelection(top, bottom))
        return;
    // Owned by the main window, so it closes with it; it deletes itself when closed, which
    // also ends its share of the refreshes.
    auto* plot = new TfrmPlot(frmMain->ui.listSensors->lines().name(top), frmMain);
    connect(this, &TModuleMain::SensorsRefreshed, plot,
            [plot](const NameValueList& values) { Guard::guarded([&] { plot->addRefresh(values); }); });
    plot->show();
}
