// How long one scan takes to show once its reply is in: reading the 360 lines, drawing the
// picture (frame, rings, axes, icon, dots), repainting the strip, and the view's painting of the
// picture (with the "Show state" wedges over it when on), as the scanner page does twice a second. Measured
// on the real window (offscreen), with a real robot's scan reply, at the picture's design size 600 x 504 and
// at 1600 x 1200, with and without the "Show state" wedges. Figures are medians over the runs, in ms and as a
// share of the 500 ms scan tick. Then one scan at 4 x zoom at 1600 x 1200 with the wedges (budget 16 ms) and
// the readout's nearest-dot lookup (budget 0.1 ms); the exit status is 2 when either is over its budget.
// Usage: QT_QPA_PLATFORM=offscreen bench_scan [runs [zoomed]]   (default 200; "zoomed" runs only the
// zoomed scan, for a profiler: valgrind --tool=callgrind bench_scan 20 zoomed)

#include "ProgramFixture.h"
#include "ui/scanner/uScanView.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double tickMs = 500.0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString realScan()
{
    QFile f(QStringLiteral(QUORVEL_FIXTURES
                           "/robot-replies/GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    f.readLine(); // provenance
    // As SendCommand returns it: the echoed command first.
    return QStringLiteral("GetLDSScan\r\n") + QString::fromLatin1(f.readAll());
}

// Grows or shrinks the window until the picture has the given size.
bool sizePicture(const QSize& size)
{
    for (int i = 0; i < 5 && frmMain->ui.imgScan->size() != size; ++i) {
        frmMain->resize(frmMain->size() + size - frmMain->ui.imgScan->size());
        ProgramFixture::idle(50);
    }
    return frmMain->ui.imgScan->size() == size;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const bool zoomedOnly = argc > 2 && QByteArray(argv[2]) == "zoomed";
    const QString reply = realScan();
    if (reply.isEmpty()) {
        std::fprintf(stderr, "scan fixture missing\n");
        return 1;
    }
    ProgramFixture program;
    program.start();
    ModuleMain->TimerGetTime->stop();
    ModuleMain->TimerRunCmd->stop();
    ModuleMain->TimerSensors->stop();
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.tabScan);
    ProgramFixture::idle(50);

    std::printf("one scan shown (parse + picture + strip), median of %d runs\n", runs);
    for (const QSize size : {QSize(600, 504), QSize(1600, 1200)}) {
        if (zoomedOnly && size.width() < 1600)
            continue;
        if (!sizePicture(size)) {
            std::fprintf(stderr, "picture stays %dx%d\n", frmMain->ui.imgScan->width(),
                         frmMain->ui.imgScan->height());
            return 1;
        }
        for (const bool wedges : {false, true}) {
            if (zoomedOnly)
                break;
            frmMain->ui.chDrawRadialState->setChecked(wedges);
            std::vector<double> ms;
            for (int i = 0; i < runs + 5; ++i) {
                QElapsedTimer t;
                t.start();
                ModuleMain->ShowScan(reply);
                // The view paints the picture and, when shown, the wedges over it.
                frmMain->ui.imgScan->repaint();
                const double elapsed = t.nsecsElapsed() / 1e6;
                if (i >= 5) // the first runs warm caches and allocate the picture
                    ms.push_back(elapsed);
            }
            const double m = median(ms);
            std::printf(
                "  %4d x %-4d strip %4d px, state wedges %-3s: %7.3f ms = %5.2f %% of the %g ms tick\n",
                size.width(), size.height(), frmMain->ui.paintSpectre->width(), wedges ? "on" : "off", m,
                100.0 * m / tickMs, tickMs);
        }
    }

    // Zoomed in fourfold (5 mm per pixel) about the robot, at the large size, wedges on: the
    // rings and wedges reach far beyond the picture and are clipped.
    frmMain->ui.chDrawRadialState->setChecked(true);
    TScanView* view = frmMain->ui.imgScan;
    view->resetView();
    view->zoomAbout(view->view().origin(), 4.0);
    std::vector<double> zoomed;
    for (int i = 0; i < runs + 5; ++i) {
        QElapsedTimer t;
        t.start();
        ModuleMain->ShowScan(reply);
        view->repaint();
        const double elapsed = t.nsecsElapsed() / 1e6;
        if (i >= 5)
            zoomed.push_back(elapsed);
    }
    const double zm = median(zoomed);
    std::printf("  %4d x %-4d at %g mm/px (4 x zoom), state wedges on: %7.3f ms (budget 16 ms)\n",
                view->width(), view->height(), view->view().mmPerPixel(), zm);

    // The readout under the mouse: the nearest of the scan's dots to a pixel, as each mouse move
    // asks, over pointer positions near dots and elsewhere.
    std::vector<double> lookups;
    const QList<ScanRules::Row> rows = ScanRules::readScan(reply);
    int found = 0;
    for (int i = 0; i < runs * 10; ++i) {
        // Every other position a few pixels off one of the dots, the rest on a grid over the picture.
        const std::optional<QPoint> dot =
            view->view().dotOf(rows[i % rows.size()].angle, rows[i % rows.size()].distance);
        const QPointF at = i % 2 == 0 && dot ? QPointF(*dot + QPoint(i % 5 - 2, i % 3 - 1))
                                             : QPointF((i * 41) % view->width(), (i * 29) % view->height());
        QElapsedTimer t;
        t.start();
        found += view->readoutAt(at).isEmpty() ? 0 : 1;
        lookups.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("  readout lookup (%d of %d pointer positions near a dot): %7.4f ms (budget 0.1 ms)\n", found,
                int(lookups.size()), median(lookups));
    program.stop();
    const bool ok = zm <= 16.0 && median(lookups) <= 0.1;
    if (!ok)
        std::fprintf(stderr, "over budget\n");
    return ok ? 0 : 2;
}
