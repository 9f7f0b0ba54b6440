// CPU time of one Motors page readings refresh outside the robot's own time, on the real window
// (offscreen): GetMotors replies of the simulator (brush, vacuum and wheels running, so every
// value moves) are captured once, then each run reads one and shows it beside the boxes and in
// the list of other lines; then the same with the changed labels and the list painted (what the
// next paint does), and, for comparison, with the whole page repainted. Two replies alternate, so
// every run changes texts.
// Figures: median and 90th percentile in ms. Usage: QT_QPA_PLATFORM=offscreen bench_motors [runs]

#include "ProgramFixture.h"
#include "SimProcess.h"
#include "robot/uConnectionStream.h"
#include "robot/uMotorsReply.h"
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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, atoi(argv[1])) : 1000;

    SimProcess sim;
    if (!sim.start({QStringLiteral("--d-series")})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorText()));
        return 1;
    }
    ProgramFixture program(
        QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=0\n").arg(sim.linkPath()));
    program.start();
    ModuleMain->TimerGetTime->stop();
    ModuleMain->actConnectExecute();
    if (!RobotConnect->Connected) {
        std::fprintf(stderr, "not connected\n");
        return 1;
    }
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet1);
    for (const char* command : {"TestMode On", "SetMotor BrushEnable", "SetMotor Brush RPM 900",
                                "SetMotor VacuumOn", "SetMotor LWheelDist 5000 RWheelDist 5000 Speed 200"})
        RobotConnect->SendCommand(QString::fromLatin1(command));
    const QString replies[2] = {RobotConnect->SendCommand(QStringLiteral("GetMotors")),
                                RobotConnect->SendCommand(QStringLiteral("GetMotors"))};
    ModuleMain->TimerMotors->stop();
    QApplication::processEvents();

    auto& ui = frmMain->ui;
    // What the next paint covers: the readings' labels and the list, in one pass as the backing
    // store paints its dirty region.
    QRegion changed;
    for (QWidget* w :
         {static_cast<QWidget*>(ui.lbLeftWheelReading), static_cast<QWidget*>(ui.lbRightWheelReading),
          static_cast<QWidget*>(ui.lbVacuumReading), static_cast<QWidget*>(ui.lbBrushReading),
          static_cast<QWidget*>(ui.lbSideBrushReading), static_cast<QWidget*>(ui.listMotorReadings)})
        changed += w->geometry();
    const auto measure = [&](const char* what, int paint) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            const double start = threadCpuMs();
            frmMain->ShowMotorReadings(MotorsReply::parse(replies[i % 2]));
            if (paint == 1) {
                ui.ScrollBox3Contents->repaint(changed);
            } else if (paint == 2) {
                ui.TabSheet1->repaint();
            }
            ms.push_back(threadCpuMs() - start);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%s (%d runs): median %.3f ms, p90 %.3f ms\n", what, runs, ms[ms.size() / 2],
                    ms[ms.size() * 9 / 10]);
    };
    measure("readings refresh, parse + show", 0);
    measure("readings refresh, parse + show + changed controls painted in one pass", 1);
    measure("readings refresh, parse + show + whole page repainted", 2);
    ModuleMain->actDisconnectExecute();
    return 0;
}
