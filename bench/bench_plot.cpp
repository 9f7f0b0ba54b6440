// What the sensor plots cost the program, offscreen, against the simulator on a pty:
//
// 1. One Sensors refresh (actSensorsExecute: five exchanges, the grid merged, the plots fed),
//    GUI thread CPU time, with four plot windows of six lines each open (opened through the
//    grid's menu: "Plot over time" and "Add to plot") and, interleaved run by run, with their
//    feed cut (the refresh signal blocked), so that drift of the machine hits both alike. Then
//    the event loop's work right after the refresh (the grid's and the four windows' repaint).
//    Once with the windows just opened, once with them full (14,400 points a line).
// 2. One repaint of a 720 x 420 window holding one line, and six lines, of 14,400 points each
//    (about twenty to a pixel column): a noisy discharge with pauses, and a value swinging over
//    the whole axis in every column.
//
// Figures: median and 90th percentile over the runs.
// Usage: bench_plot [runs]   (default 200)

#include "PageSession.h"
#include "robot/uConnectionStream.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"
#include "ui/uFrmPlot.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

struct Stats
{
    double median, p90;
};

Stats statsOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10]};
}

constexpr int kWindows = 4;
int rowOf(const QString& name)
{
    for (int r = 0; r < frmMain->ui.listSensors->lines().count(); ++r) {
        if (frmMain->ui.listSensors->lines().name(r) == name)
            return r;
    }
    return -1;
}

void refreshRuns(int runs, const char* what)
{
    std::vector<double> fed, cut, after;
    for (int i = 0; i < runs; ++i) {
        for (bool feed : {i % 2 == 0, i % 2 != 0}) {
            ModuleMain->blockSignals(!feed);
            const double t = threadCpuMs();
            ModuleMain->actSensorsExecute();
            (feed ? fed : cut).push_back(threadCpuMs() - t);
            ModuleMain->blockSignals(false);
            const double u = threadCpuMs();
            QCoreApplication::processEvents();
            if (feed)
                after.push_back(threadCpuMs() - u);
        }
    }
    const Stats f = statsOf(fed), c = statsOf(cut), a = statsOf(after);
    std::printf("%s: one refresh with four plots fed: median %.3f ms, p90 %.3f ms; with their feed cut: "
                "median %.3f ms, p90 %.3f ms; difference of medians %.3f ms; repaint after a fed refresh: "
                "median %.2f ms, p90 %.2f ms\n",
                what, f.median, f.p90, c.median, c.p90, f.median - c.median, a.median, a.p90);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(10, atoi(argv[1])) : 200;

    {
        PageSession s;
        if (!s.start(true, 1)) {
            std::fprintf(stderr, "program or simulator did not start: %s\n", qPrintable(s.sim.errorText()));
            return 1;
        }
        ModuleMain->TimerSensors->stop();
        ModuleMain->actSensorsExecute();
        // Rows with a number, mixed units as they come in the grid: six for each window.
        QStringList plotted;
        const Sensors::SensorLines& lines = frmMain->ui.listSensors->lines();
        for (int r = 0; r < lines.count() && plotted.size() < kWindows * SensorPlot::kMaxLines; ++r) {
            if (SensorPlot::valueOf(lines.value(r)) && !lines.name(r).startsWith(QStringLiteral("____")))
                plotted << lines.name(r);
        }
        if (plotted.size() < kWindows * SensorPlot::kMaxLines) {
            std::fprintf(stderr, "only %d rows with a number\n", int(plotted.size()));
            return 1;
        }
        auto openFour = [&plotted] {
            for (int w = 0; w < kWindows; ++w) {
                for (int l = 0; l < SensorPlot::kMaxLines; ++l) {
                    const int row = rowOf(plotted.at(w * SensorPlot::kMaxLines + l));
                    frmMain->ui.listSensors->clearSelection();
                    const QAbstractItemModel* model = frmMain->ui.listSensors->model();
                    frmMain->ui.listSensors->selectionModel()->select(
                        QItemSelection(model->index(row, 0), model->index(row, 1)),
                        QItemSelectionModel::Select);
                    (l == 0 ? ModuleMain->mnPlot : ModuleMain->mnAddToPlot)->trigger();
                }
            }
            const QList<TfrmPlot*> plots = frmMain->findChildren<TfrmPlot*>();
            for (TfrmPlot* p : plots)
                p->resize(720, 420);
            QCoreApplication::processEvents();
            return plots;
        };
        QList<TfrmPlot*> plots = openFour();
        if (plots.size() != kWindows || std::any_of(plots.begin(), plots.end(), [](TfrmPlot* p) {
                return p->lineCount() != SensorPlot::kMaxLines;
            })) {
            std::fprintf(stderr, "expected four plot windows of six lines, got %d\n", int(plots.size()));
            return 1;
        }
        refreshRuns(runs, "plots just opened");
        qDeleteAll(plots);

        // Full: four new windows given two hours of points before the ones to come.
        plots = openFour();
        for (TfrmPlot* p : plots) {
            const double start = -SensorPlot::kMaxPoints * 0.5;
            for (int i = 0; i < SensorPlot::kMaxPoints; ++i) {
                for (int l = 0; l < p->lineCount(); ++l)
                    p->addValueAt(l, start + i * 0.5, QString::number(16000 + l * 100 + (i * 37) % 400));
            }
        }
        QCoreApplication::processEvents();
        refreshRuns(runs, "plots full (14,400 points a line)");
        std::printf("points per plot now: %d\n", plots.first()->trace().size());
        s.program.stop();
    }

    // Six names of three units: two value axes on the right.
    const QStringList six = {QStringLiteral("BatteryVoltageInmV"),   QStringLiteral("CurrentInmA"),
                             QStringLiteral("VoltageReferenceInmV"), QStringLiteral("VacuumCurrentInmA"),
                             QStringLiteral("FuelPercent"),          QStringLiteral("ChargeVoltInmV")};
    auto repaintOf = [&](int lineCount, const char* what, auto valueAt) {
        TfrmPlot plot(six.mid(0, lineCount));
        plot.resize(720, 420);
        plot.show();
        double s = 0;
        for (int i = 0; i < SensorPlot::kMaxPoints; ++i) {
            s += (i % 1500 == 1499) ? 5 : 0.5;
            for (int l = 0; l < lineCount; ++l)
                plot.addValueAt(l, s, QString::number(valueAt(i) + l * 50));
        }
        QCoreApplication::processEvents();
        std::vector<double> cpu, wall;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const double t = threadCpuMs();
            plot.chartView()->viewport()->repaint();
            cpu.push_back(threadCpuMs() - t);
            wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const Stats c = statsOf(cpu), w = statsOf(wall);
        std::printf("repaint of one 720x420 window holding %d line(s) of %d points, %s: CPU median %.2f ms, "
                    "p90 %.2f ms; wall median %.2f ms, p90 %.2f ms\n",
                    plot.lineCount(), plot.trace().size(), what, c.median, c.p90, w.median, w.p90);
    };
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 25);
    for (int lineCount : {1, SensorPlot::kMaxLines}) {
        repaintOf(lineCount, "noisy discharge with pauses",
                  [&](int i) { return std::lround(16348 - i * 0.2 + noise(rng)); });
        repaintOf(lineCount, "full swing in every column", [](int i) { return i % 2 ? 16348 : 12000; });
    }
    return 0;
}
