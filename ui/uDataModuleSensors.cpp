// The Sensors page: one refresh of the grid twice a second while the page shows, and its copy paths.
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uSensors.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"
#include "ui/uFrmPlot.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace {
constexpr int kSensorsPage = 1;

// The readings are wanted while the page shows them, and while a plot draws them whatever page
// shows: a motor started on the Motors page leaves no gap in the plot.
bool sensorsWanted()
{
    return frmMain->ui.PageControl1->currentIndex() == kSensorsPage ||
           !frmMain->findChildren<TfrmPlot*>().isEmpty();
}
} // namespace

void TModuleMain::actSensorsExecute()
{
    if (!RobotConnect->Connected || !sensorsWanted()) {
        DropRead(ReadOf(TimerSensors));
        return;
    }
    // One read of five exchanges in this order: the four lists, then the fuel gauge's own
    // GetCharger.
    AskRead(ReadOf(TimerSensors), TimerSensors->interval(), [] {
        const NameValueList digital = Robot->GetDigitalSensors();
        const NameValueList analog = Robot->GetAnalogSensors();
        const NameValueList buttons = Robot->GetButtons();
        const NameValueList charger = Robot->GetCharger();
        const int fuel = Robot->GetFuelPercent();
        return [digital, analog, buttons, charger, fuel] {
            ModuleMain->ShowSensors(digital, analog, buttons, charger, fuel);
        };
    });
}

void TModuleMain::ShowSensors(const NameValueList& digital, const NameValueList& analog,
                              const NameValueList& buttons, const NameValueList& charger, int fuelPercent)
{
    // The page left (and no plot open) while it was read: the grid keeps what it showed.
    if (!sensorsWanted())
        return;
    const NameValueList working =
        Sensors::refreshLines(digital, analog, buttons, charger, bool(Robot->TestMode));
    frmMain->ui.barFuelPercent->setValue(qBound(0, fuelPercent, 100));
    const bool wasFull = frmMain->ui.listSensors->lines().refusedNames();
    frmMain->ui.listSensors->ShowSensorLines(working);
    // Said once a run: a robot whose names keep changing would otherwise say it twice a second.
    if (!wasFull && frmMain->ui.listSensors->lines().refusedNames())
        frmMain->ShowStatusNotice(ustrres::sensorgridfull().arg(Sensors::kMaxGridLines));
    SensorRefreshTimes.note(working, QDateTime::currentDateTime());
    emit SensorsRefreshed(working);
    // Remote control ends when the Scanner page is left, so a refresh has no focus to give back.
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

void TModuleMain::mnCopyClick()
{
    const QList<int> rows = frmMain->SensorRows();
    if (rows.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(
        Sensors::copyRowsText(frmMain->ui.listSensors->lines().lines(), rows));
}

namespace {

// The grid's lines for the whole run.
const Sensors::SensorLines& gridLines()
{
    return frmMain->ui.listSensors->lines();
}

// The rows of the selection worth a line: the section headers carry no value.
QStringList plottableNames(const QList<int>& rows)
{
    const QStringList headers{NameValueList::nameOfLine(Sensors::kDiscreteHeader),
                              NameValueList::nameOfLine(Sensors::kAnalogHeader),
                              NameValueList::nameOfLine(Sensors::kButtonsHeader),
                              NameValueList::nameOfLine(Sensors::kChargerHeader)};
    QStringList names;
    for (int row : rows) {
        if (!headers.contains(gridLines().name(row)))
            names << gridLines().name(row);
    }
    // A header alone opens its (empty) plot, as any single row does.
    if (names.isEmpty())
        names << gridLines().name(rows.first());
    return names;
}

// Adds names to plot; tells the user when the plot had no room for all of them.
void addLines(TfrmPlot* plot, const QStringList& names)
{
    bool full = false;
    for (const QString& name : names) {
        if (!plot->sensorNames().contains(name, Qt::CaseInsensitive) && !plot->addSensor(name))
            full = true;
    }
    if (full)
        Dialogs::showMessage(ustrres::plotfull());
}

} // namespace

void TModuleMain::mnPlotClick()
{
    const QList<int> rows = frmMain->SensorRows();
    if (rows.isEmpty())
        return;
    const QStringList names = plottableNames(rows);
    const int open = int(frmMain->findChildren<TfrmPlot*>().size());
    // Owned by the main window, so it closes with it; it deletes itself when closed, which
    // also ends its share of the refreshes.
    auto* plot = new TfrmPlot(names.mid(0, SensorPlot::kMaxLines), frmMain);
    connect(this, &TModuleMain::SensorsRefreshed, plot,
            [plot](const NameValueList& values) { Guard::guarded([&] { plot->addRefresh(values); }); });
    plot->placeBeside(frmMain, open);
    plot->show();
    if (names.size() > SensorPlot::kMaxLines)
        Dialogs::showMessage(ustrres::plotfull());
}

void TModuleMain::mnAddToPlotClick()
{
    TfrmPlot* plot = TfrmPlot::front();
    if (!plot) {
        mnPlotClick();
        return;
    }
    const QList<int> rows = frmMain->SensorRows();
    if (rows.isEmpty())
        return;
    addLines(plot, plottableNames(rows));
}

void TModuleMain::mnSaveSensorsClick()
{
    if (!frmMain)
        return;
    QString fileName = QStringLiteral("sensors.csv");
    if (!Dialogs::saveFile(QStringLiteral("CSV|*.csv|ALL|*.*"), QStringLiteral("."), fileName))
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".csv");
    Sensors::writeSnapshot(fileName, Sensors::snapshotCsv(gridLines().lines(), SensorRefreshTimes));
}
