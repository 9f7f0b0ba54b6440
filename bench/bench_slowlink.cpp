// The whole program against the simulator's paced links, in two kinds of run.
//
// The figures, in the real window on an X display (run under xvfb-run; keys and clicks go through
// the X server by its XTest extension, from a connection of their own, as a keyboard's and a
// mouse's do), each run several times with a fresh program and simulator, median and 90th
// percentile over the runs:
//   typing BAUD     the laser scanner turning and the clock read, a key typed into the first
//                   command box on the Commands page five times a second: from the key sent to the
//                   typed text on the screen (read back from the X server after the box's painting),
//                   and the scans a second against what the 500 ms timer and the wire allow;
//   click BAUD      scanning on the Motors page: clicks on the brush's box, then on "Save report"
//                   on the Options page: from the click to the arrival of its first command at the
//                   simulator, against the rest of the exchange in flight at the click (a scan, or
//                   a shorter read);
//   slowrobot       replies 800 ms late, the Sensors page with "Auto update": the time between two
//                   clock reads and between two sensor refreshes (their first command);
//   lostlink        scanning at 115200 baud, the simulator gone, its error box left open 20 s, then
//                   Connect to a healthy simulator: the scans in each of the first five seconds;
//   fullspeed       a pty at full speed, scanning, the Sensors page with "Auto update": whether the
//                   status bar ever says that reads come slower than asked, and the scheduler's own
//                   cost per request.
// Commands' arrival times come from the simulator's log, watched from a thread of the benchmark.
// Usage: xvfb-run -a -s '-screen 0 1920x1440x24' bench_slowlink FIGURE [BAUD] [runs [seconds]]
//   (default 5 runs; seconds of each run: typing 30, click 40 clicks' worth, slowrobot 60,
//   fullspeed 30); BENCH_DEBUG=1 lists the commands of slowrobot and of each click with their arrival times.
//
// The older figures, offscreen: the Sensors page showing with "Auto update" on and the laser
// scanner rotating; how much of the time the window's thread is free (waiting for events) and how
// long a key press waits for the window's key handling. Key presses are posted from a second thread
// at random moments (150 to 450 ms apart): the delay runs from the post to the window's key
// handler. The free share is what is left of the wall time when every event the thread handles from
// its event loop is counted as busy.
// Usage: QT_QPA_PLATFORM=offscreen bench_slowlink [baud [seconds [reply-delay-ms [phases]]]]
//   default 57600 60 0 after. The soak: bench_slowlink 57600 600 150 after

#include "PageSession.h"
#include "robot/uConnectionStream.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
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

// Keys and clicks through the X server's XTest extension, on a connection of our own. The
// libraries come with xdotool; their few calls are looked up at run time, so nothing of X is
// needed to build.
class XInput
{
public:
    XInput()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        open = reinterpret_cast<void* (*)(const char*)>(dlsym(m_x11, "XOpenDisplay"));
        flush = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XFlush"));
        keycode = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(m_x11, "XKeysymToKeycode"));
        key = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
            dlsym(m_xtst, "XTestFakeKeyEvent"));
        button = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
            dlsym(m_xtst, "XTestFakeButtonEvent"));
        motion = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(
            dlsym(m_xtst, "XTestFakeMotionEvent"));
        if (open && flush && keycode && key && button && motion)
            m_display = open(nullptr);
    }
    bool ok() const { return m_display; }
    // One key (a Latin-1 letter's keysym is its code) pressed and let go.
    void type(char c)
    {
        const unsigned code = keycode(m_display, static_cast<unsigned char>(c));
        key(m_display, code, 1, 0);
        key(m_display, code, 0, 0);
        flush(m_display);
    }
    // A left click at a point of the screen.
    void click(QPoint global)
    {
        motion(m_display, -1, global.x(), global.y(), 0);
        button(m_display, 1, 1, 0);
        button(m_display, 1, 0, 0);
        flush(m_display);
    }

private:
    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    void* m_display = nullptr;
    void* (*open)(const char*) = nullptr;
    int (*flush)(void*) = nullptr;
    unsigned char (*keycode)(void*, unsigned long) = nullptr;
    int (*key)(void*, unsigned, int, unsigned long) = nullptr;
    int (*button)(void*, unsigned, int, unsigned long) = nullptr;
    int (*motion)(void*, int, int, int, unsigned long) = nullptr;
};

// The simulator's log as it grows, each command with the moment it was seen (polled every
// half millisecond from a thread of its own).
class LogWatch
{
public:
    explicit LogWatch(const QString& path) : m_path(path.toLocal8Bit())
    {
        m_thread = std::thread([this] {
            qint64 read = 0;
            QByteArray partial;
            while (!m_stop) {
                struct stat st
                {
                };
                if (::stat(m_path.constData(), &st) == 0 && st.st_size > read) {
                    const qint64 at = g_clock.nsecsElapsed();
                    QFile f(QString::fromLocal8Bit(m_path));
                    if (f.open(QIODevice::ReadOnly) && f.seek(read)) {
                        const QByteArray more = f.readAll();
                        read += more.size();
                        partial += more;
                        std::lock_guard lock(m_mutex);
                        for (qsizetype nl; (nl = partial.indexOf('\n')) >= 0;) {
                            m_lines.push_back({at, QString::fromLatin1(partial.left(nl)).trimmed()});
                            partial.remove(0, nl + 1);
                        }
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    ~LogWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    struct Line
    {
        qint64 ns;
        QString command;
    };
    std::vector<Line> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // The moments (ns) a command arrived, from..to.
    std::vector<qint64> arrivals(const QString& command, qint64 from = 0,
                                 qint64 to = std::numeric_limits<qint64>::max()) const
    {
        std::vector<qint64> out;
        for (const Line& l : lines())
            if (l.command == command && l.ns >= from && l.ns < to)
                out.push_back(l.ns);
        return out;
    }

private:
    QByteArray m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

double msOf(qint64 ns)
{
    return double(ns) / 1e6;
}

// The figures of one kind of run, over the runs: median and 90th percentile of each.
struct Summary
{
    std::map<std::string, std::vector<double>> values;
    std::vector<std::string> order;
    void add(const std::string& name, double v)
    {
        if (!values.count(name))
            order.push_back(name);
        values[name].push_back(v);
    }
    void print() const
    {
        std::printf("over the runs, median / 90th percentile:\n");
        for (const std::string& name : order)
            std::printf("  %-44s %9.2f / %9.2f\n", name.c_str(), percentile(values.at(name), 0.5),
                        percentile(values.at(name), 0.9));
    }
};

// Waits until the action is done or the time is up, the event loop running.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The colour on the screen at a point of a widget, read back from the X server: a round trip
// that returns only after every request sent before it, the window's last flush included.
void readBack(QWidget* w)
{
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(w->width() / 2, w->height() / 2));
    top->screen()->grabWindow(top->winId(), at.x(), at.y(), 1, 1);
}

constexpr int kOptionsPage = 0;
constexpr int kScannerPage = 2;
constexpr int kMotorsPage = 3;
constexpr int kCommandsPage = 5;
// The scan reply's bytes on the wire: the echoed command, 360 rows, the rest, Ctrl-Z.
double scanWireMs(int baud)
{
    return (5313.0 + 11.0) * 10.0 * 1000.0 / baud;
}

bool startScanning()
{
    ModuleMain->TimerGetTime->start();
    if (!frmMain->LdsRotationOn)
        ModuleMain->actScanLDS->execute(); // asks to enable test mode; the fixture answers yes
    ProgramFixture::idle(100);
    return frmMain->LdsRotationOn && ModuleMain->TimerScan->isActive();
}

// Typing into the first command box five times a second while the scanner turns.
struct KeyShown : QObject
{
    QWidget* focus = nullptr;     // takes the key (the combo box hands it to its line edit)
    QWidget* box = nullptr;       // paints the text
    std::optional<qint64> sentNs; // the key on its way
    bool taken = false;
    std::vector<double> delaysMs;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if ((watched != box && watched != focus) || !sentNs)
            return false;
        if (e->type() == QEvent::KeyPress) {
            taken = true;
        } else if (e->type() == QEvent::Paint && taken && watched == box) {
            // Once this painting and the window's flush are done.
            QTimer::singleShot(0, this, [this] {
                if (!sentNs)
                    return;
                readBack(box);
                delaysMs.push_back(msOf(g_clock.nsecsElapsed() - *sentNs));
                sentNs.reset();
                taken = false;
            });
        }
        return false;
    }
};

int typing(int baud, int runs, int seconds)
{
    XInput x;
    if (!x.ok()) {
        std::fprintf(stderr, "no X display with XTest\n");
        return 1;
    }
    const double allowed = std::min(2.0, 1000.0 / scanWireMs(baud));
    std::printf(
        "typing at 5 keys a second, scanning, simulator at %d baud; %d s a run; scans allowed %.2f/s\n", baud,
        seconds, allowed);
    std::printf("run  keys  key p50  key p90  key max  scans/s  of allowed\n");
    Summary sum;
    for (int run = 0; run < runs; ++run) {
        PageSession s;
        if (!s.start(true, kCommandsPage, {QStringLiteral("--baud"), QString::number(baud)}) ||
            !startScanning()) {
            std::fprintf(stderr, "the program did not come up scanning\n");
            return 1;
        }
        LogWatch log(s.sim.logPath());
        QComboBox* box = frmMain->ui.edCmd4;
        box->setFocus();
        ProgramFixture::idle(200);
        KeyShown shown;
        shown.focus = box;
        shown.box = box->lineEdit();
        shown.box->installEventFilter(&shown);
        box->installEventFilter(&shown);
        runFor(2000);
        const qint64 t0 = g_clock.nsecsElapsed();
        int typed = 0;
        QElapsedTimer pace;
        pace.start();
        while (pace.elapsed() < seconds * 1000) {
            const qint64 due = qint64(typed) * 200;
            waitFor([&] { return pace.elapsed() >= due; }, 1000);
            if (shown.sentNs) // still not shown: the next waits for it
                continue;
            if (box->currentText().size() >= 40)
                box->setEditText(QString());
            shown.sentNs = g_clock.nsecsElapsed();
            x.type(char('a' + typed % 26));
            ++typed;
        }
        waitFor([&] { return !shown.sentNs; }, 2000);
        const qint64 t1 = g_clock.nsecsElapsed();
        const double scans =
            double(log.arrivals(QStringLiteral("GetLDSScan"), t0, t1).size()) / msOf(t1 - t0) * 1000;
        std::printf("%3d  %4zu  %7.1f  %7.1f  %7.1f  %7.2f  %9.2f\n", run + 1, shown.delaysMs.size(),
                    percentile(shown.delaysMs, 0.5), percentile(shown.delaysMs, 0.9),
                    percentile(shown.delaysMs, 1.0), scans, scans / allowed);
        std::fflush(stdout);
        sum.add("key to shown p50 (ms)", percentile(shown.delaysMs, 0.5));
        sum.add("key to shown p90 (ms, goal <= 16)", percentile(shown.delaysMs, 0.9));
        sum.add("key to shown max (ms)", percentile(shown.delaysMs, 1.0));
        sum.add("scans a second", scans);
        sum.add("scans / what timer and wire allow (goal >= 0.9)", scans / allowed);
        shown.box->removeEventFilter(&shown);
        box->removeEventFilter(&shown);
        ModuleMain->actScanLDS->execute();
        s.program.stop();
    }
    sum.print();
    return 0;
}

// When the window's thread takes up the release of a click on a widget (the click's handler
// runs from it).
struct ReleaseTaken : QObject
{
    explicit ReleaseTaken(QWidget* w) : target(w) { qApp->installEventFilter(this); }
    ~ReleaseTaken() override { qApp->removeEventFilter(this); }
    QWidget* target;
    qint64 ns = 0;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == target && e->type() == QEvent::MouseButtonRelease && !ns)
            ns = g_clock.nsecsElapsed();
        return false;
    }
};

// Robot-bound clicks while scanning: the brush's box, then "Save report".
int clicks(int baud, int runs, int count)
{
    XInput x;
    if (!x.ok()) {
        std::fprintf(stderr, "no X display with XTest\n");
        return 1;
    }
    const double scanMs = scanWireMs(baud);
    std::printf("robot-bound clicks while scanning, simulator at %d baud (a scan %.0f ms on the wire)\n",
                baud, scanMs);
    std::printf(
        "run  clicks  click to command p50  max  rest of the exchange in flight max  over the rest max\n");
    Summary sum;
    const QStringList periodic{QStringLiteral("GetLDSScan"), QStringLiteral("GetTime"),
                               QStringLiteral("GetMotors")};
    std::mt19937 rnd(31);
    std::uniform_int_distribution<int> gap(700, 1500);
    for (int run = 0; run < runs; ++run) {
        PageSession s;
        if (!s.start(true, kMotorsPage, {QStringLiteral("--baud"), QString::number(baud)}) ||
            !startScanning()) {
            std::fprintf(stderr, "the program did not come up scanning\n");
            return 1;
        }
        // Each read's reply on the wire at this speed (the echoed command, the reply, Ctrl-Z).
        QHash<QString, double> wireMs;
        for (const QString& c : periodic)
            wireMs[c] = double(c.size() + 2 + s.tellRobot(c).toLatin1().size() + 1) * 10.0 * 1000.0 / baud;
        LogWatch log(s.sim.logPath());
        runFor(2000);
        std::vector<double> toCommand, rest, over;
        const auto measure = [&](QWidget* target, const QString& what) {
            runFor(gap(rnd));
            ReleaseTaken taken(target);
            const qint64 at = g_clock.nsecsElapsed();
            x.click(target->mapToGlobal(QPoint(8, target->height() / 2)));
            // Its first command: the first after the click that no timer asks for.
            std::optional<qint64> arrived;
            waitFor(
                [&] {
                    for (const LogWatch::Line& l : log.lines())
                        if (l.ns > at && !periodic.contains(l.command)) {
                            arrived = l.ns;
                            return true;
                        }
                    return false;
                },
                5000);
            if (!arrived) {
                std::fprintf(stderr, "%s: no command came\n", qPrintable(what));
                return;
            }
            // The rest of the exchange in flight at the click: the last command before it, from its
            // arrival for its reply's time on the wire.
            double left = 0;
            for (const LogWatch::Line& l : log.lines())
                if (l.ns <= at)
                    left = std::max(0.0, msOf(l.ns) + wireMs.value(l.command) - msOf(at));
            if (qEnvironmentVariableIsSet("BENCH_DEBUG")) {
                std::fprintf(
                    stderr,
                    "%s: click to command %.1f ms, rest of the exchange in flight %.1f ms, the click "
                    "taken by the window %.1f ms after it; after the click:\n",
                    qPrintable(what), msOf(*arrived - at), left, taken.ns ? msOf(taken.ns - at) : -1.0);
                for (const LogWatch::Line& l : log.lines())
                    if (l.ns > at - 600000000 && l.ns <= *arrived)
                        std::fprintf(stderr, "  %8.1f %s\n", msOf(l.ns - at), qPrintable(l.command));
            }
            toCommand.push_back(msOf(*arrived - at));
            rest.push_back(left);
            over.push_back(msOf(*arrived - at) - left);
        };
        for (int i = 0; i < count; ++i)
            measure(frmMain->ui.chBrush, QStringLiteral("brush"));
        if (frmMain->ui.chBrush->isChecked())
            clickBox(frmMain->ui.chBrush);
        frmMain->ui.PageControl1->setCurrentIndex(kOptionsPage);
        for (int i = 0; i < 3; ++i) {
            s.program.saveFileName =
                QDir(s.program.folder()).filePath(QStringLiteral("report-%1.pdf").arg(i));
            const QString file = s.program.saveFileName;
            waitFor([] { return frmMain->ui.btnSaveReport->isEnabled(); }, 5000);
            measure(frmMain->ui.btnSaveReport, QStringLiteral("report"));
            // The report's steps (each waits for the scan in flight) run to their end, the file
            // written, before the next click.
            if (!waitFor(
                    [&] {
                        return QFile::exists(file) &&
                               !frmMain->findChild<QWidget*>(QStringLiteral("dlgReportProgress"));
                    },
                    120000))
                std::fprintf(stderr, "report %d: not written\n", i);
            runFor(500);
        }
        std::printf("%3d  %6zu  %20.1f  %5.1f  %34.1f  %17.1f\n", run + 1, toCommand.size(),
                    percentile(toCommand, 0.5), percentile(toCommand, 1.0), percentile(rest, 1.0),
                    percentile(over, 1.0));
        std::fflush(stdout);
        sum.add("click to command p50 (ms)", percentile(toCommand, 0.5));
        sum.add("click to command max (ms)", percentile(toCommand, 1.0));
        sum.add("click to command past the exchange in flight, max (ms)", percentile(over, 1.0));
        ModuleMain->actScanLDS->execute();
        s.program.stop();
    }
    sum.print();
    return 0;
}

// The gaps between consecutive moments, in ms.
std::vector<double> gaps(const std::vector<qint64>& at)
{
    std::vector<double> out;
    for (size_t i = 1; i < at.size(); ++i)
        out.push_back(msOf(at[i] - at[i - 1]));
    return out;
}

// The mean gap between the first and the last of the moments, in ms.
double meanGap(const std::vector<qint64>& at)
{
    return at.size() < 2 ? -1 : msOf(at.back() - at.front()) / double(at.size() - 1);
}

// A robot that answers every command 800 ms late, the Sensors page refreshing.
int slowRobot(int runs, int seconds)
{
    std::printf("replies 800 ms late, Sensors page with Auto update, the clock read; %d s a run\n", seconds);
    std::printf("run  clocks  clock gap mean  p90  fair  refreshes  refresh gap mean  p90  fair  refresh "
                "link time\n");
    Summary sum;
    for (int run = 0; run < runs; ++run) {
        PageSession s;
        if (!s.start(true, kSensorsPage, {QStringLiteral("--reply-delay-ms"), QStringLiteral("800")})) {
            std::fprintf(stderr, "the program did not come up connected\n");
            return 1;
        }
        LogWatch log(s.sim.logPath());
        ModuleMain->TimerGetTime->start();
        if (!frmMain->ui.chSensorAuto->isChecked())
            clickBox(frmMain->ui.chSensorAuto);
        const qint64 t0 = g_clock.nsecsElapsed();
        runFor(seconds * 1000);
        const qint64 t1 = g_clock.nsecsElapsed();
        if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
            for (const LogWatch::Line& l : log.lines())
                std::fprintf(stderr, "%8.0f %s\n", msOf(l.ns - t0), qPrintable(l.command));
        const std::vector<qint64> clocks = log.arrivals(QStringLiteral("GetTime"), t0, t1);
        const std::vector<qint64> refreshes = log.arrivals(QStringLiteral("GetDigitalSensors"), t0, t1);
        // What the scheduler makes of them: the fair periods of the shares.
        const TLinkScheduler::ReadStats clock =
            RobotConnect->ReadStats(ModuleMain->ReadOf(ModuleMain->TimerGetTime));
        const TLinkScheduler::ReadStats refresh =
            RobotConnect->ReadStats(ModuleMain->ReadOf(ModuleMain->TimerSensors));
        std::printf("%3d  %6zu  %14.0f  %4.0f  %4.0f  %9zu  %16.0f  %4.0f  %4.0f  %17.0f\n", run + 1,
                    clocks.size(), meanGap(clocks), percentile(gaps(clocks), 0.9), clock.fairPeriodMs,
                    refreshes.size(), meanGap(refreshes), percentile(gaps(refreshes), 0.9),
                    refresh.fairPeriodMs, refresh.linkMs);
        std::fflush(stdout);
        sum.add("clock gap mean (ms)", meanGap(clocks));
        sum.add("clock gap p90 (ms)", percentile(gaps(clocks), 0.9));
        sum.add("clock fair period (ms)", clock.fairPeriodMs);
        sum.add("refresh gap mean (ms)", meanGap(refreshes));
        sum.add("refresh gap p90 (ms)", percentile(gaps(refreshes), 0.9));
        sum.add("refresh fair period (ms)", refresh.fairPeriodMs);
        s.program.stop();
    }
    sum.print();
    return 0;
}

// Scanning, the simulator gone, its error box open 20 s, then a healthy robot.
int lostLink(int runs)
{
    const int baud = 115200;
    std::printf(
        "scanning at %d baud, the robot gone, the error box open 20 s, then Connect to a healthy one\n",
        baud);
    std::printf("run  error  scans in second 1  2  3  4  5  notice\n");
    Summary sum;
    for (int run = 0; run < runs; ++run) {
        PageSession s;
        if (!s.start(true, kScannerPage, {QStringLiteral("--baud"), QString::number(baud)}) ||
            !startScanning()) {
            std::fprintf(stderr, "the program did not come up scanning\n");
            return 1;
        }
        runFor(3000);
        // The error box: open 20 s, its event loop running, as a modal box's does.
        QString error;
        Dialogs::setResponder([&](const Dialogs::Request& r) {
            Dialogs::Reply reply;
            if (r.kind == Dialogs::Kind::Error) {
                error = r.text;
                runFor(20000);
            } else if (r.kind == Dialogs::Kind::YesCancel) {
                reply.answer = Dialogs::Answer::Yes;
            }
            return reply;
        });
        s.sim.stop();
        waitFor([&] { return !error.isEmpty() && !RobotConnect->Connected; }, 30000);
        runFor(500);
        SimProcess healthy;
        if (!healthy.start({QStringLiteral("--baud"), QString::number(baud)})) {
            std::fprintf(stderr, "the second simulator did not start\n");
            return 1;
        }
        LogWatch log(healthy.logPath());
        frmMain->ui.textComPortN->setEditText(healthy.linkPath());
        const qint64 t0 = g_clock.nsecsElapsed();
        QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
        bool notice = false;
        for (int i = 0; i < 50; ++i) {
            runFor(100);
            notice = notice || !ModuleMain->SlowReadsNotice().isEmpty();
        }
        int perSecond[5];
        for (int i = 0; i < 5; ++i) {
            perSecond[i] = int(log.arrivals(QStringLiteral("GetLDSScan"), t0 + qint64(i) * 1000000000,
                                            t0 + qint64(i + 1) * 1000000000)
                                   .size());
            sum.add("scans in second " + std::to_string(i + 1), perSecond[i]);
        }
        std::printf("%3d  %5s  %17d  %d  %d  %d  %d  %s\n", run + 1, error.isEmpty() ? "none" : "shown",
                    perSecond[0], perSecond[1], perSecond[2], perSecond[3], perSecond[4],
                    notice ? "slow-link notice" : "none");
        std::fflush(stdout);
        ModuleMain->actScanLDS->execute();
        s.program.stop();
    }
    sum.print();
    return 0;
}

// A pty at full speed: scanning and the Sensors page refreshing.
int fullSpeed(int runs, int seconds)
{
    std::printf("a pty at full speed, scanning, Sensors page with Auto update, the clock; %d s a run\n",
                seconds);
    std::printf("run  scans  refreshes  slow-link notices  scheduler cost per request (us)\n");
    Summary sum;
    for (int run = 0; run < runs; ++run) {
        PageSession s;
        if (!s.start(true, kSensorsPage) || !startScanning()) {
            std::fprintf(stderr, "the program did not come up scanning\n");
            return 1;
        }
        if (!frmMain->ui.chSensorAuto->isChecked())
            clickBox(frmMain->ui.chSensorAuto);
        s.markLog();
        int notices = 0;
        QString last;
        for (int i = 0; i < seconds * 20; ++i) {
            runFor(50);
            const QString n = ModuleMain->SlowReadsNotice();
            if (!n.isEmpty() && n != last)
                ++notices;
            last = n;
        }
        const QStringList sent = s.sent();
        const double cost = RobotConnect->SchedulerCostUs();
        std::printf("%3d  %5lld  %9lld  %17d  %31.1f\n", run + 1,
                    static_cast<long long>(sent.count(QStringLiteral("GetLDSScan"))),
                    static_cast<long long>(sent.count(QStringLiteral("GetDigitalSensors"))), notices, cost);
        std::fflush(stdout);
        sum.add("slow-link notices (goal 0)", notices);
        sum.add("scheduler cost per request (us, goal < 100)", cost);
        ModuleMain->actScanLDS->execute();
        s.program.stop();
    }
    sum.print();
    return 0;
}

} // namespace

int keysAndFreeShare(MeteredApp& app, int argc, char* argv[])
{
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

int main(int argc, char* argv[])
{
    g_clock.start();
    MeteredApp app(argc, argv);
    const QString figure = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto arg = [&](int i, int fallback) { return argc > i ? std::max(1, atoi(argv[i])) : fallback; };
    if (figure == QLatin1String("typing"))
        return typing(arg(2, 115200), arg(3, 5), arg(4, 30));
    if (figure == QLatin1String("click"))
        return clicks(arg(2, 115200), arg(3, 5), arg(4, 10));
    if (figure == QLatin1String("slowrobot"))
        return slowRobot(arg(2, 5), arg(3, 60));
    if (figure == QLatin1String("lostlink"))
        return lostLink(arg(2, 5));
    if (figure == QLatin1String("fullspeed"))
        return fullSpeed(arg(2, 5), arg(3, 30));
    return keysAndFreeShare(app, argc, argv);
}
