// The whole program (offscreen, its real window and timers) connected to the simulator over a pty:
//
// 1. idle: connected on the Sensors page with nothing ticked, only the one-second clock reading
//    running; the process's CPU time over the period, as a share of one core;
// 2. soak: "Auto update" on the Sensors page (a refresh every 500 ms) and the laser scanner's
//    rotation on (a scan every 500 ms), for the given minutes; the resident set size is sampled
//    once a minute, with the number of refreshes and scans the simulator answered.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_soak [soak-minutes [idle-seconds]]   (default 10 and 60)
// A shorter run under valgrind: valgrind --leak-check=full bench_soak 1 5

#include "PageSession.h"
#include "robot/uConnectionStream.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kSensorsPage = 1;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status in kB, e.g. "VmRSS" or "VmHWM".
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Runs the event loop for ms, as the program's own loop would.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;

    PageSession s;
    if (!s.start(true, kSensorsPage)) {
        std::fprintf(stderr, "the program did not come up connected to the simulator\n");
        return 1;
    }
    ModuleMain->TimerGetTime->start();

    // 1. Idle while connected.
    runFor(2000);
    double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(idleSeconds * 1000);
    const double idleShare = (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0);
    std::printf("idle, connected, clock reading once a second: %.2f %% of one core over %d s\n",
                idleShare * 100.0, idleSeconds);
    std::fflush(stdout);

    // 2. Sensors and scanner together.
    s.markLog();
    if (frmMain->ui.chSensorAuto->isChecked()) // ticked in an earlier session: untick first
        clickBox(frmMain->ui.chSensorAuto);
    clickBox(frmMain->ui.chSensorAuto);
    ProgramFixture::idle();
    ModuleMain->actScanLDS->execute(); // asks to enable test mode; the fixture answers yes
    ProgramFixture::idle();
    if (!frmMain->LdsRotationOn || !ModuleMain->TimerSensors->isActive()) {
        std::fprintf(stderr, "auto update (%d) or the scanner's rotation (%d) did not start\n",
                     int(ModuleMain->TimerSensors->isActive()), int(frmMain->LdsRotationOn));
        return 1;
    }
    std::printf("soak: sensors every 500 ms and a scan every 500 ms for %d min\n", minutes);
    std::printf("minute  RSS (kB)  refreshes  scans  CPU of one core\n");
    const long startRss = statusKb("VmRSS");
    std::printf("%6d  %8ld  %9d  %5d\n", 0, startRss, 0, 0);
    std::fflush(stdout);
    long firstMinuteRss = 0;
    long lastRss = 0;
    cpu0 = cpuSeconds();
    wall.restart();
    double cpuMark = cpu0;
    qint64 wallMark = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        runFor(60000);
        const QStringList sent = s.sent();
        lastRss = statusKb("VmRSS");
        if (minute == 1)
            firstMinuteRss = lastRss;
        const double cpuNow = cpuSeconds();
        const qint64 wallNow = wall.elapsed();
        std::printf("%6d  %8ld  %9lld  %5lld  %.1f %%\n", minute, lastRss,
                    static_cast<long long>(sent.count(QStringLiteral("GetDigitalSensors"))),
                    static_cast<long long>(sent.count(QStringLiteral("GetLDSScan"))),
                    (cpuNow - cpuMark) / (double(wallNow - wallMark) / 1000.0) * 100.0);
        std::fflush(stdout);
        cpuMark = cpuNow;
        wallMark = wallNow;
        if (!RobotConnect->Connected) {
            std::fprintf(stderr, "the link closed during the soak\n");
            return 1;
        }
    }
    std::printf("RSS after the first minute %ld kB, at the end %ld kB: %+ld kB; peak %ld kB; "
                "errors shown %lld\n",
                firstMinuteRss, lastRss, lastRss - firstMinuteRss, statusKb("VmHWM"),
                static_cast<long long>(s.program.errors.size()));
    ModuleMain->actScanLDS->execute();
    clickBox(frmMain->ui.chSensorAuto);
    s.program.stop();
    return 0;
}
