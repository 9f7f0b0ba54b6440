// One scan from its reply to its pixels on the screen, in the real window on an X display (run it
// under xvfb-run), against the simulator over a pty at full speed with the laser turning:
//
// 1. "reply to screen": the reply of a scan exchange in hand, the page's handling of it (the lines
//    read, the health line, the picture drawn, the strip repainted), then the event loop's painting
//    of the window and its flush to the X server, up to a one-pixel read back from the screen that
//    returns the new picture's colour there. Odd runs show the simulator's reply just received,
//    even runs a real robot's scan, so that each run changes what is on screen and the read back
//    proves that it arrived. Wall time and the window thread's CPU time, and the read back alone.
// 2. "tick to screen": the page as it runs, TimerScan ticking every 500 ms (and the clock every
//    second), from the scan tick to the read back after the window's next painting: the exchange
//    and its hand-over included.
//
// Each at the window as it opens (wedges off) and with the picture at 1600 x 1200, the "Show state"
// wedges on and zoomed fourfold about the robot. Median and 90th percentile in ms.
// Usage: xvfb-run -a -s '-screen 0 1920x1440x24' bench_scanshown [runs]   (default 100)

#include "PageSession.h"
#include "TestSupport.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/scanner/uScanView.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr int kScannerPage = 2;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figures
{
    std::vector<double> wall, cpu;
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Grows or shrinks the window until the picture has the given size.
bool sizePicture(QSize size)
{
    TScanView* view = frmMain->ui.imgScan;
    for (int i = 0; i < 5 && view->size() != size; ++i) {
        frmMain->resize(frmMain->size() + size - view->size());
        ProgramFixture::idle(100);
    }
    return view->size() == size;
}

// The colour on the screen at a pixel of the picture, read back from the X server: a round trip
// that comes back only after every request sent before it, the last flush included.
QRgb onScreen(QPoint pixel)
{
    TScanView* view = frmMain->ui.imgScan;
    const QPoint at = view->mapTo(frmMain, pixel);
    const QImage grab = frmMain->screen()->grabWindow(frmMain->winId(), at.x(), at.y(), 1, 1).toImage();
    return grab.isNull() ? 0 : grab.pixel(0, 0) & 0xFFFFFFu;
}

// Counts the view's paintings.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The pixel where the two pictures differ nearest to the picture's centre, when they differ.
std::optional<QPoint> differingPixel(const QImage& a, const QImage& b)
{
    std::optional<QPoint> best;
    const QPoint c(a.width() / 2, a.height() / 2);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu) &&
                (!best || (QPoint(x, y) - c).manhattanLength() < (*best - c).manhattanLength()))
                best = QPoint(x, y);
    return best;
}

struct ReplyRun
{
    Figures shown;
    std::vector<double> readBack;
    int late = 0; // read backs that did not find the new picture's colour
};

ReplyRun replyToScreen(int runs, const QString& realScan, PaintCounter& counter)
{
    ReplyRun r;
    TScanView* view = frmMain->ui.imgScan;
    // Both pictures once, to find a pixel that tells them apart.
    ModuleMain->ShowScan(Robot->GetLDSScan());
    const QImage fromSim = view->shownPicture().copy();
    ModuleMain->ShowScan(realScan);
    const QImage fromReal = view->shownPicture().copy();
    const std::optional<QPoint> check = differingPixel(fromSim, fromReal);
    if (!check) {
        std::fprintf(stderr, "the two scans draw the same picture\n");
        return r;
    }
    ProgramFixture::idle(50);
    for (int i = 0; i < runs + 5; ++i) {
        const QString received = Robot->GetLDSScan();
        const QString& reply = i % 2 == 0 ? received : realScan;
        const int before = counter.paints;
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        ModuleMain->ShowScan(reply);
        // The window's painting comes from the event loop, as after every handler.
        while (counter.paints == before && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QRgb seen = onScreen(*check);
        const double wall = t.nsecsElapsed() / 1e6, cpu = threadCpuMs() - cpu0;
        QElapsedTimer g;
        g.start();
        onScreen(*check);
        const double readBack = g.nsecsElapsed() / 1e6;
        if (i < 5) // the first runs warm caches and allocate the bitmaps
            continue;
        r.shown.wall.push_back(wall);
        r.shown.cpu.push_back(cpu);
        r.readBack.push_back(readBack);
        // What the view painted there this time (the simulator's scans differ a little from one to the next).
        if (seen != (view->shownPicture().pixel(*check) & 0xFFFFFFu))
            ++r.late;
    }
    return r;
}

// From each TimerScan tick to the read back after the view's next painting.
struct TickWatch : QObject
{
    int scanTimerId = 0;
    std::optional<QElapsedTimer> since;
    double cpu0 = 0;
    Figures figures;
    QPoint check;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched == ModuleMain->TimerScan &&
            static_cast<QTimerEvent*>(event)->timerId() == scanTimerId && !since) {
            since.emplace();
            since->start();
            cpu0 = threadCpuMs();
        } else if (event->type() == QEvent::Paint && watched == frmMain->ui.imgScan && since) {
            // Once this painting and its flush are done.
            QTimer::singleShot(0, this, [this] {
                if (!since)
                    return;
                onScreen(check);
                figures.wall.push_back(since->nsecsElapsed() / 1e6);
                figures.cpu.push_back(threadCpuMs() - cpu0);
                since.reset();
            });
        }
        return false;
    }
};

Figures tickToScreen(int runs)
{
    TickWatch watch;
    watch.check = QPoint(frmMain->ui.imgScan->width() / 2, frmMain->ui.imgScan->height() / 2);
    watch.scanTimerId = ModuleMain->TimerScan->timerId();
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    while (int(watch.figures.wall.size()) < runs + 2 && t.elapsed() < (runs + 10) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    qApp->removeEventFilter(&watch);
    Figures f = watch.figures;
    if (f.wall.size() > 2) { // the first ticks after a resize or a zoom
        f.wall.erase(f.wall.begin(), f.wall.begin() + 2);
        f.cpu.erase(f.cpu.begin(), f.cpu.begin() + 2);
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        std::fprintf(stderr, "platform %s: run on an X display (xvfb-run) for the real window\n",
                     qPrintable(QGuiApplication::platformName()));
    const QString realScan = fixtureReply(
        QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"), QStringLiteral("GetLDSScan"));
    PageSession s;
    if (!s.start(true, kScannerPage)) {
        std::fprintf(stderr, "no window or no link: %s\n", qPrintable(s.sim.errorText()));
        return 1;
    }
    clickBox(frmMain->ui.chkScanLDS); // test mode asked for and granted, the laser turning
    ProgramFixture::idle(200);
    if (!ModuleMain->TimerScan->isActive()) {
        std::fprintf(stderr, "the scanner did not start\n");
        return 1;
    }
    TScanView* view = frmMain->ui.imgScan;
    PaintCounter counter;
    view->installEventFilter(&counter);

    std::printf("one scan shown in the real window (%s), %d runs; median / 90th percentile in ms\n",
                qPrintable(QGuiApplication::platformName()), runs);
    struct Config
    {
        const char* name;
        QSize picture; // empty: as the window opens
        bool wedges;
        double zoom;
    };
    const Config configs[] = {{"window as opened, wedges off", QSize(), false, 1.0},
                              {"wedges on, 4 x zoom", QSize(1600, 1200), true, 4.0}};
    for (const Config& c : configs) {
        if (c.picture.isValid() && !sizePicture(c.picture)) {
            std::fprintf(stderr, "picture stays %dx%d\n", view->width(), view->height());
            return 1;
        }
        frmMain->ui.chDrawRadialState->setChecked(c.wedges);
        view->resetView();
        if (c.zoom != 1.0)
            view->zoomAbout(view->view().origin(), c.zoom);
        ModuleMain->TimerScan->stop();
        ModuleMain->TimerGetTime->stop();
        const ReplyRun r = replyToScreen(runs, realScan, counter);
        std::printf("  %d x %d, %s\n", view->width(), view->height(), c.name);
        std::printf("    reply to screen: wall %6.2f / %6.2f, window thread CPU %6.2f / %6.2f; "
                    "read back alone %5.2f; new picture not yet read back %d of %d\n",
                    quantile(r.shown.wall, 0.5), quantile(r.shown.wall, 0.9), quantile(r.shown.cpu, 0.5),
                    quantile(r.shown.cpu, 0.9), quantile(r.readBack, 0.5), r.late, int(r.shown.wall.size()));
        ModuleMain->TimerGetTime->start();
        ModuleMain->TimerScan->start();
        const int ticks = std::max(5, runs / 2);
        const Figures t = tickToScreen(ticks);
        std::printf("    tick to screen:  wall %6.2f / %6.2f, window thread CPU %6.2f / %6.2f (%d ticks)\n",
                    quantile(t.wall, 0.5), quantile(t.wall, 0.9), quantile(t.cpu, 0.5), quantile(t.cpu, 0.9),
                    int(t.wall.size()));
    }
    std::fflush(stdout);
    s.program.stop();
    return 0;
}
