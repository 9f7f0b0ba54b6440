// CPU time of one Sensors page refresh outside the robot's own time: the four replies the
// simulator gives (sixty-odd rows) are captured once, then each run reads them, builds the
// refresh's lines and merges them into the lines the grid keeps.
//
// Figures: median and 90th percentile of the thread's CPU time per refresh, over the runs. The
// replies alternate between the test mode's two answers so that every run changes values.
// Usage: bench_sensors [runs]   (default 2000)

#include "SimProcess.h"
#include "uConnectionStream.h"
#include "uNeatoRobot.h"
#include "uSensors.h"

#include <QCoreApplication>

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    SimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorText()));
        return 1;
    }
    TRobotNeato robot;
    TRobotConnect link;
    link.RobotRef = &robot;
    link.Init();
    link.ConnectSerial(sim.linkPath());
    link.Connected = true;
    std::vector<Replies> sets;
    for (bool testMode : {false, true}) {
        link.SendCommand(testMode ? QStringLiteral("TestMode On") : QStringLiteral("TestMode Off"));
        sets.push_back({link.SendCommand(QStringLiteral("GetDigitalSensors")),
                        link.SendCommand(QStringLiteral("GetAnalogSensors")),
                        link.SendCommand(QStringLiteral("GetButtons")),
                        link.SendCommand(QStringLiteral("GetCharger")),
                        link.SendCommand(QStringLiteral("GetCharger")), testMode});
    }
    link.SendCommand(QStringLiteral("TestMode Off"));
    link.Disconnect();

    Sensors::SensorLines grid;
    std::vector<double> ms;
    ms.reserve(size_t(runs));
    int sink = 0; // keeps the results alive
    for (int i = 0; i < runs; ++i) {
        const Replies& r = sets[size_t(i % 2)];
        const double start = threadCpuMs();
        const NameValueList working = Sensors::refreshLines(
            TRobotNeato::parseBooleanList(r.digital), TRobotNeato::parseValueList(r.analog),
            TRobotNeato::parseBooleanList(r.buttons), TRobotNeato::parseChargerList(r.charger), r.testMode);
        const int fuel = TRobotNeato::fuelPercentOf(TRobotNeato::parseChargerList(r.fuel));
        const auto changes = grid.merge(working);
        ms.push_back(threadCpuMs() - start);
        sink += fuel + int(changes.size());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("sensor refresh, parse + merge (%d rows, %d runs): median %.4f ms, p90 %.4f ms (%d)\n",
                grid.count(), runs, ms[ms.size() / 2], ms[ms.size() * 9 / 10], sink % 2);
    return 0;
}
