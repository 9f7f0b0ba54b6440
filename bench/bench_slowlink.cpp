// The whole program (offscreen, its real window and timers) against the simulator paced as a slow
// UART: the Sensors page showing with "Auto update" on and the laser scanner rotating. For each
// phase, how much of the time the window's thread is free (waiting for events) and how long a key
// press waits for the window's key handling. The reads run on the link's worker; every phase runs
// the program as it is (the names of several phases only repeat the measurement).
//
// Key presses are posted from a second thread at random moments (150 to 450 ms apart), as the
// platform's input reaches the window: the delay runs from the post to the window's key handler.
// The free share is what is left of the wall time when every event the thread handles from its
// event loop is counted as busy.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_slowlink [baud [seconds [reply-delay-ms [phases]]]]
//   default 57600 60 0 after. The soak: bench_slowlink 57600 600 150 after

#include "PageSession.h"
#include "robot/uConnectionStream.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kSensorsPage = 1;
QElapsedTimer g_clock;

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Busy time of the thread: every event it handles from the event loop (timer ticks with their
// exchanges, paints, the keys), counted once however deep the handling goes.
struct MeteredApp : QApplication
{
    using QApplication::QApplication;
    qint64 busyNs = 0;
    int depth = 0;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth++ > 0 || QThread::currentThread() != thread()) {
            const bool r = QApplication::notify(receiver, event);
            --depth;
            return r;
        }
        const qint64 t0 = g_clock.nsecsElapsed();
        const bool r = QApplication::notify(receiver, event);
        busyNs += g_clock.nsecsElapsed() - t0;
        --depth;
        return r;
    }
};

// A key press event carrying the moment it was posted; the filter sees it when the window's
// thread takes it up, and lets it go on to the window's key handling as any key does.
constexpr int kProbeKey = Qt::Key_F24;
struct KeyMeter : QObject
{
    std::mutex m;
    std::vector<qint64> posted; // ns, in order of posting
    std::vector<double> delaysMs;
    size_t seen = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == kProbeKey) {
            const qint64 now = g_clock.nsecsElapsed();
            std::lock_guard lock(m);
            if (seen < posted.size())
                delaysMs.push_back(double(now - posted[seen++]) / 1e6);
            return false;
        }
        return false;
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char* argv[])
{
    g_clock.start();
    MeteredApp app(argc, argv);
    const QString baud = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("57600");
    const int seconds = argc > 2 ? std::max(5, atoi(argv[2])) : 60;
    const int lateMs = argc > 3 ? std::max(0, atoi(argv[3])) : 0;
    const QStringList phases =
        (argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("after")).split(QLatin1Char(','));

    QStringList simSwitches{QStringLiteral("--baud"), baud};
    if (lateMs > 0)
        simSwitches << QStringLiteral("--reply-delay-ms") << QString::number(lateMs);
    PageSession s;
    if (!s.start(true, kSensorsPage, simSwitches)) {
        std::fprintf(stderr, "the program did not come up connected to the simulator\n");
        return 1;
    }
    ModuleMain->TimerGetTime->start();
    if (!frmMain->ui.chSensorAuto->isChecked())
        clickBox(frmMain->ui.chSensorAuto);
    ModuleMain->actScanLDS->execute(); // asks to enable test mode; the fixture answers yes
    ProgramFixture::idle();
    if (!frmMain->LdsRotationOn || !ModuleMain->TimerSensors->isActive()) {
        std::fprintf(stderr, "auto update or the scanner's rotation did not start\n");
        return 1;
    }

    KeyMeter keys;
    QInputDevice::primaryKeyboard(); // made here, on the window's thread, before the poster uses it
    app.installEventFilter(&keys);
    std::printf("simulator at %s baud%s, Sensors page with Auto update, scanner rotating, %d s per phase\n",
                qPrintable(baud),
                lateMs ? qPrintable(QStringLiteral(", replies %1 ms late").arg(lateMs)) : "", seconds);
    std::printf("phase   free  key p50  key p90  key max  keys  scans  refreshes  link\n");
    std::fflush(stdout);
    bool lost = false;
    for (const QString& phase : phases) {
        runFor(5000); // settle into the phase's rhythm
        s.markLog();
        {
            std::lock_guard lock(keys.m);
            keys.posted.clear();
            keys.delaysMs.clear();
            keys.seen = 0;
        }
        std::atomic<bool> stop{false};
        std::thread poster([&] {
            std::mt19937 rnd(24);
            std::uniform_int_distribution<int> gap(150, 450);
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(gap(rnd)));
                std::lock_guard lock(keys.m);
                // Only one key waits at a time, as a typing hand does while the window hangs.
                if (keys.seen < keys.posted.size())
                    continue;
                keys.posted.push_back(g_clock.nsecsElapsed());
                QCoreApplication::postEvent(frmMain,
                                            new QKeyEvent(QEvent::KeyPress, kProbeKey, Qt::NoModifier));
            }
        });
        const qint64 busy0 = app.busyNs;
        const qint64 t0 = g_clock.nsecsElapsed();
        for (int left = seconds; left > 0 && !lost; left -= 5) {
            runFor(std::min(left, 5) * 1000);
            lost = !RobotConnect->Connected || !s.program.errors.isEmpty();
        }
        const qint64 wall = g_clock.nsecsElapsed() - t0;
        const qint64 busy = app.busyNs - busy0;
        stop = true;
        poster.join();
        runFor(600); // the last key in flight
        const QStringList sent = s.sent();
        std::lock_guard lock(keys.m);
        std::printf("%-6s %4.0f %%  %7.0f  %7.0f  %7.0f  %4zu  %5lld  %9lld  %s\n", qPrintable(phase),
                    100.0 - 100.0 * double(busy) / double(wall), percentile(keys.delaysMs, 0.5),
                    percentile(keys.delaysMs, 0.9), percentile(keys.delaysMs, 1.0), keys.delaysMs.size(),
                    static_cast<long long>(sent.count(QStringLiteral("GetLDSScan"))),
                    static_cast<long long>(sent.count(QStringLiteral("GetDigitalSensors"))),
                    lost ? "LOST" : "kept");
        std::fflush(stdout);
        if (lost)
            break;
    }
    if (lost)
        std::fprintf(stderr, "the link closed: %s\n",
                     qPrintable(s.program.errors.join(QLatin1String(" | "))));
    ModuleMain->actScanLDS->execute();
    s.program.stop();
    return lost ? 2 : 0;
}
