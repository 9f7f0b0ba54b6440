// CPU time of one Sensors page refresh outside the robot's own time, on the real window
// (offscreen): the replies the simulator gives are captured once, then each run reads the four
// lists and the fuel gauge's reply, builds the refresh's lines, merges them into the grid and
// repaints the grid's whole visible area (more than a refresh needs: only changed cells are
// repainted in use). The two test modes' replies alternate, so every run changes values.
//
// Also, for comparison, the thread's CPU time of whole refreshes against the simulator over its
// pseudo-terminal (the link's own work included, the waits for the robot not).
// Figures: median and 90th percentile in ms. Usage: QT_QPA_PLATFORM=offscreen bench_sensors [runs]

#include "ProgramFixture.h"
#include "SimProcess.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uSensors.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

struct Replies
{
    QString digital, analog, buttons, charger, fuel;
    bool testMode = false;
};

// What a refresh does with its five replies once they are in.
void showReplies(const Replies& r)
{
    const NameValueList working = Sensors::refreshLines(
        TRobotNeato::parseBooleanList(r.digital), TRobotNeato::parseValueList(r.analog),
        TRobotNeato::parseBooleanList(r.buttons), TRobotNeato::parseChargerList(r.charger), r.testMode);
    frmMain->ui.barFuelPercent->setValue(TRobotNeato::fuelPercentOf(TRobotNeato::parseChargerList(r.fuel)));
    frmMain->ui.listSensors->ShowSensorLines(working);
}

void report(const char* what, std::vector<double> ms, int rows)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%s (%d rows, %zu runs): median %.3f ms, p90 %.3f ms\n", what, rows, ms.size(),
                ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, atoi(argv[1])) : 1000;

    SimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorText()));
        return 1;
    }
    ProgramFixture program(
        QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=0\n").arg(sim.linkPath()));
    program.start();
    ModuleMain->TimerSensors->stop();
    ModuleMain->TimerGetTime->stop();
    ModuleMain->actConnectExecute();
    if (!RobotConnect->Connected) {
        std::fprintf(stderr, "not connected\n");
        return 1;
    }
    std::vector<Replies> sets;
    for (bool testMode : {false, true}) {
        Robot->SetTestMode(testMode);
        sets.push_back({RobotConnect->SendCommand(QStringLiteral("GetDigitalSensors")),
                        RobotConnect->SendCommand(QStringLiteral("GetAnalogSensors")),
                        RobotConnect->SendCommand(QStringLiteral("GetButtons")),
                        RobotConnect->SendCommand(QStringLiteral("GetCharger")),
                        RobotConnect->SendCommand(QStringLiteral("GetCharger")), testMode});
    }
    Robot->SetTestMode(false);
    frmMain->ui.PageControl1->setCurrentIndex(1);
    ProgramFixture::idle(100);

    QWidget* viewport = frmMain->ui.listSensors->viewport();
    std::vector<double> shown;
    for (int i = 0; i < runs; ++i) {
        const Replies& r = sets[size_t(i % 2)];
        const double start = threadCpuMs();
        showReplies(r);
        viewport->repaint();
        shown.push_back(threadCpuMs() - start);
    }
    report("sensor refresh outside I/O: parse + merge + repaint", shown,
           frmMain->ui.listSensors->model()->rowCount());

    // As in use: only the cells whose text changed are repainted (Qt repaints exactly those).
    TSensorGrid* grid = frmMain->ui.listSensors;
    const TSensorModel* lines = grid->sensorModel();
    std::vector<double> dirty;
    int changedCells = 0;
    for (int i = 0; i < runs; ++i) {
        const Replies& r = sets[size_t(i % 2)];
        QStringList before;
        for (int row = 0; row < lines->rowCount(); ++row)
            before << lines->lines().value(row);
        double start = threadCpuMs();
        showReplies(r);
        double spent = threadCpuMs() - start;
        QRegion region;
        for (int row = 0; row < lines->rowCount(); ++row) {
            if (row >= before.size() || before.at(row) != lines->lines().value(row)) {
                region += grid->visualRect(lines->index(row, 0)) | grid->visualRect(lines->index(row, 1));
                ++changedCells;
            }
        }
        start = threadCpuMs();
        viewport->repaint(region);
        spent += threadCpuMs() - start;
        dirty.push_back(spent);
    }
    report("sensor refresh outside I/O: parse + merge + repaint of the changed rows", dirty,
           lines->rowCount());
    std::printf("  (%.1f rows changed per refresh)\n", double(changedCells) / runs);
    std::vector<double> paintOnly;
    for (int i = 0; i < runs; ++i) {
        const double start = threadCpuMs();
        viewport->repaint();
        paintOnly.push_back(threadCpuMs() - start);
    }
    report("repaint of the whole visible grid alone", paintOnly,
           frmMain->ui.listSensors->model()->rowCount());

    std::vector<double> whole;
    for (int i = 0; i < std::max(2, runs / 20); ++i) {
        const double start = threadCpuMs();
        ModuleMain->actSensorsExecute();
        viewport->repaint();
        whole.push_back(threadCpuMs() - start);
    }
    report("whole refresh against the simulator (link CPU included, waits not)", whole,
           frmMain->ui.listSensors->model()->rowCount());
    return 0;
}
