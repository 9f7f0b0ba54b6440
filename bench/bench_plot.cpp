// What the sensor plots cost the program, offscreen:
//
// 1. Per refresh: four plot windows each taking their row's value from one refresh's lines
//    (the lookup by name and the new point), CPU time of the GUI thread, with the windows empty
//    and with the windows full (14,400 points, the oldest dropping off).
// 2. The repaint those four windows then need, handled by the event loop after the refresh.
// 3. One repaint of a 720 x 420 window holding 14,400 points (about twenty to a pixel column):
//    a noisy discharge with pauses, and a value swinging over the whole axis in every column.
//
// Figures: median and 90th percentile over the runs.
// Usage: bench_plot [runs]   (default 200)

#include "NameValueList.h"
#include "uFrmPlot.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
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

const QStringList kPlotted = {QStringLiteral("BatteryVoltageInmV"), QStringLiteral("CurrentInmA"),
                              QStringLiteral("VBattV"), QStringLiteral("FuelPercent")};

// Sixty-odd lines like one refresh's, the plotted ones among them.
NameValueList refreshLines(int i)
{
    NameValueList lines;
    for (int k = 0; k < 56; ++k)
        lines.setValue(QStringLiteral("Sensor%1").arg(k), QString::number((i + k) % 2 ? 1 : 0));
    lines.setValue(kPlotted[0], QString::number(16348 - i % 400));
    lines.setValue(kPlotted[1], QString::number(-238 - i % 17));
    lines.setValue(kPlotted[2], QString::number(16.34 - (i % 400) / 1000.0, 'f', 2));
    lines.setValue(kPlotted[3], QStringLiteral("OFF: %1").arg(93 - i % 50));
    return lines;
}

void feed(const std::vector<std::unique_ptr<TfrmPlot>>& plots, const NameValueList& lines, double seconds)
{
    for (const auto& plot : plots)
        plot->addValueAt(seconds, lines.value(plot->sensorName()));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(10, atoi(argv[1])) : 200;

    std::vector<std::unique_ptr<TfrmPlot>> plots;
    for (const QString& name : kPlotted) {
        plots.push_back(std::make_unique<TfrmPlot>(name));
        plots.back()->resize(720, 420);
        plots.back()->show();
    }
    QCoreApplication::processEvents();

    std::vector<NameValueList> sample;
    for (int i = 0; i < 64; ++i)
        sample.push_back(refreshLines(i));

    double seconds = 0;
    auto measure = [&](const char* what) {
        std::vector<double> add, paint;
        for (int i = 0; i < runs; ++i) {
            const NameValueList& lines = sample[size_t(i) % sample.size()];
            seconds += 0.5;
            double t = threadCpuMs();
            feed(plots, lines, seconds);
            add.push_back(threadCpuMs() - t);
            t = threadCpuMs();
            QCoreApplication::processEvents();
            paint.push_back(threadCpuMs() - t);
        }
        const Stats a = statsOf(add), p = statsOf(paint);
        std::printf("%s: four windows take a refresh's values: median %.4f ms, p90 %.4f ms; "
                    "their repaint after it: median %.2f ms, p90 %.2f ms\n",
                    what, a.median, a.p90, p.median, p.p90);
    };
    measure("empty plots");
    for (int i = 0; i < SensorPlot::kMaxPoints; ++i) {
        seconds += 0.5;
        feed(plots, sample[size_t(i) % sample.size()], seconds);
    }
    QCoreApplication::processEvents();
    measure("full plots (14,400 points)");

    // One repaint, for two kinds of full window: a noisy discharge with pauses, and a value that
    // swings over the whole axis within every pixel column (the worst case for the line).
    auto repaintOf = [&](const char* what, auto valueAt) {
        TfrmPlot plot(QStringLiteral("BatteryVoltageInmV"));
        plot.resize(720, 420);
        plot.show();
        double s = 0;
        for (int i = 0; i < SensorPlot::kMaxPoints; ++i) {
            s += (i % 1500 == 1499) ? 5 : 0.5;
            plot.addValueAt(s, QString::number(valueAt(i)));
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
        std::printf("repaint of one 720x420 window holding %d points, %s: CPU median %.2f ms, p90 %.2f ms; "
                    "wall median %.2f ms, p90 %.2f ms\n",
                    plot.trace().size(), what, c.median, c.p90, w.median, w.p90);
    };
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 25);
    repaintOf("noisy discharge with pauses",
              [&](int i) { return std::lround(16348 - i * 0.2 + noise(rng)); });
    repaintOf("full swing in every column", [](int i) { return i % 2 ? 16348 : 12000; });
    return 0;
}
