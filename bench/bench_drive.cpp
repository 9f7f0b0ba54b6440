// How far the simulated robot goes when driving stops being safe, through the real window
// (offscreen) against the simulator's pty, read from the simulator's track log:
// - the link cut while driving forward at 300 mm/s (the program gone: its link closes without a
//   word), over a plain pty and one paced as a 115200 baud UART: the distance after the cut;
// - the reaction to a bumper pressed at a random moment (on the simulator's clock, so in the
//   middle of a scan too) while driving as fast as the link allows with the laser scanner on: the
//   distance from the bumper's press to the stop's arrival, over a plain pty and at 115200 and
//   57600 baud.
// Figures: each run, the median of the cut distances, the worst and median reaction distance and
// the speed driven. Usage: QT_QPA_PLATFORM=offscreen bench_drive [runs]   (default 5)

#include "PageSession.h"
#include "TestSupport.h"
#include "robot/uConnectionStream.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kOff = QStringLiteral("SetMotor LWheelDisable RWheelDisable");

void press(int qtKey, bool autoRepeat = false)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frmMain;
    QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &down);
    if (!autoRepeat) {
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
}

struct Track
{
    QList<std::pair<qint64, double>> positions; // ms, left wheel mm
    QList<std::pair<qint64, QString>> commands;

    static Track read(const QString& path)
    {
        Track t;
        for (const QString& line : QString::fromLatin1(readFile(path)).split(QLatin1Char('\n'))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.size() >= 7 && w[1] == QLatin1String("pos"))
                t.positions.append({w[0].toLongLong(), w[5].toDouble()});
            else if (w.size() >= 3 && w[1] == QLatin1String("cmd"))
                t.commands.append({w[0].toLongLong(), line.section(QLatin1Char(' '), 2)});
        }
        return t;
    }
    // The left wheel at ms, between the two positions around it.
    double leftAt(qint64 ms) const
    {
        for (qsizetype i = 1; i < positions.size(); ++i) {
            if (positions[i].first >= ms) {
                const auto [t0, p0] = positions[i - 1];
                const auto [t1, p1] = positions[i];
                return t1 == t0 ? p1 : p0 + (p1 - p0) * double(ms - t0) / double(t1 - t0);
            }
        }
        return positions.isEmpty() ? 0 : positions.last().second;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Remote control on, Up held until speed (or the link's cap).
void driveForward(int speed)
{
    if (!frmMain->RemoteControlOn)
        QTest::mouseClick(frmMain->ui.chRemoteControl, Qt::LeftButton, {},
                          QPoint(8, frmMain->ui.chRemoteControl->height() / 2));
    press(Qt::Key_Up);
    for (int v = 100; v <= speed; v += 50)
        press(Qt::Key_Up, true);
}

QStringList linkSwitches(int baud)
{
    return baud ? QStringList{QStringLiteral("--baud"), QString::number(baud)} : QStringList{};
}

QString linkName(int baud)
{
    return baud ? QStringLiteral("pty at %1 baud").arg(baud) : QStringLiteral("pty");
}

void cutWhileDriving(int baud, int runs)
{
    std::vector<double> after;
    for (int run = 0; run < runs; ++run) {
        PageSession s;
        const QString path = s.sim.folder() + QStringLiteral("/track.log");
        if (!s.start(true, 2, QStringList{QStringLiteral("--track"), path} + linkSwitches(baud))) {
            std::fprintf(stderr, "no session\n");
            return;
        }
        driveForward(300);
        QTest::qWait(1000 + QRandomGenerator::global()->bounded(500));
        RobotConnect->Disconnect();
        const qint64 cutAt = Track::read(path).commands.last().first;
        QTest::qWait(2500);
        const Track t = Track::read(path);
        after.push_back(t.positions.last().second - t.leftAt(cutAt));
        std::printf("cut, %s, run %d: %.0f mm after the cut\n", qPrintable(linkName(baud)), run + 1,
                    after.back());
    }
    std::printf("cut, %s: median %.0f mm of %d runs\n\n", qPrintable(linkName(baud)), median(after), runs);
}

void bumperWhileScanning(int baud, int runs)
{
    std::vector<double> reaction;
    int speed = 0;
    for (int run = 0; run < runs; ++run) {
        // A fresh robot at its dock each time, with the room ahead of it.
        PageSession s;
        const QString path = s.sim.folder() + QStringLiteral("/track.log");
        // The bumper is pressed on the simulator's own clock, whatever the link is doing then (in
        // the middle of a scan too), at a random moment of the drive.
        const int bumpAfter = 1500 + QRandomGenerator::global()->bounded(1000);
        const QStringList switches = {QStringLiteral("--track"), path, QStringLiteral("--at-drive"),
                                      QStringLiteral("%1:SimBump LFRONTBIT 1").arg(bumpAfter)};
        if (!s.start(true, 2, switches + linkSwitches(baud))) {
            std::fprintf(stderr, "no session\n");
            return;
        }
        QTest::mouseClick(frmMain->ui.chkScanLDS, Qt::LeftButton, {},
                          QPoint(8, frmMain->ui.chkScanLDS->height() / 2));
        QTest::qWait(1500); // a few scans: the link's time is known
        driveForward(300);
        speed = frmMain->DriveSpeed;
        QTRY_COMPARE_WITH_TIMEOUT(frmMain->DriveState, Stopped, 8000);
        QTest::qWait(200);
        const Track t = Track::read(path);
        qint64 bumpAt = -1, offAt = -1;
        for (const QString& line : QString::fromLatin1(readFile(path)).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1String(" sim SimBump LFRONTBIT 1")))
                bumpAt = line.section(QLatin1Char(' '), 0, 0).toLongLong();
        }
        for (const auto& [ms, line] : t.commands) {
            if (bumpAt >= 0 && ms >= bumpAt && offAt < 0 && line == kOff)
                offAt = ms;
        }
        reaction.push_back(t.leftAt(offAt) - t.leftAt(bumpAt));
        std::printf("bumper, %s, scanning, %d mm/s, run %d: %.0f mm in %lld ms\n", qPrintable(linkName(baud)),
                    speed, run + 1, reaction.back(), offAt - bumpAt);
    }
    std::printf("bumper, %s, scanning, %d mm/s: worst %.0f mm, median %.0f mm of %d runs\n\n",
                qPrintable(linkName(baud)), speed, *std::max_element(reaction.begin(), reaction.end()),
                median(reaction), runs);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    for (int baud : {0, 115200})
        cutWhileDriving(baud, runs);
    for (int baud : {0, 115200, 57600})
        bumperWhileScanning(baud, 4 * runs);
    return 0;
}
