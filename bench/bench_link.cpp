// How long the robot link takes over a laser scan, the longest reply the program reads often
// (twice a second while the scanner page runs), measured against the simulator on a pty:
//
// 1. What SendCommand adds beyond the last byte of the 5.1 KB scan reply: the simulator answers
//    at full pty speed; the same exchange done by a plain read() loop on the same device is the
//    baseline, and the difference is the link's own cost.
// 2. The whole exchange with the simulator pacing its bytes as 57600 baud would, against the
//    reply's wire time (10 bits a byte). The serial deadline is 1000 ms from the send.
//
// Figures are medians over the runs, printed also as a ratio to the scan's wire time at 57600.
// Usage: bench_link [runs]   (default 15)

#include "Errors.h"
#include "SimProcess.h"
#include "uConnectionStream.h"
#include "uNeatoRobot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr double wireBaud = 57600.0;

double wireMs(qsizetype bytes)
{
    return bytes * 10.0 * 1000.0 / wireBaud;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One exchange with nothing of ours in between: write, then read() until the Ctrl-Z.
// Returns the milliseconds from the end of the write to the Ctrl-Z, or -1.
double rawExchange(const QString& device, const QByteArray& commandLine, qsizetype* bytes)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);

    double result = -1;
    if (::write(fd, commandLine.constData(), size_t(commandLine.size())) == commandLine.size()) {
        tcdrain(fd);
        QElapsedTimer timer;
        timer.start();
        QByteArray reply;
        char chunk[4096];
        pollfd wait{fd, POLLIN, 0};
        while (poll(&wait, 1, 3000) > 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            reply.append(chunk, n);
            if (reply.contains('\x1a')) {
                result = double(timer.nsecsElapsed()) / 1e6;
                break;
            }
        }
        *bytes = reply.size();
    }
    ::close(fd);
    return result;
}

bool startSim(SimProcess& sim, const QStringList& switches)
{
    if (sim.start(switches))
        return true;
    std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorText()));
    return false;
}

// Connects, runs the setting commands that make the laser turn, and leaves the link open.
bool openRotating(TRobotConnect& link, const SimProcess& sim)
{
    link.ConnectSerial(sim.linkPath());
    link.Connected = true;
    link.SendCommand(QStringLiteral("TestMode On"));
    link.SendCommand(QStringLiteral("SetLDSRotation On"));
    return link.Connected;
}

int run(int runs)
{
    const QString scan = QStringLiteral("GetLDSScan");
    QTextStream out(stdout);

    TRobotNeato robot;
    TRobotConnect link;
    link.Init();
    link.RobotRef = &robot;

    // 1. Full pty speed: the link's own cost beyond the last byte.
    std::vector<double> rawTimes;
    std::vector<double> linkTimes;
    qsizetype replyBytes = 0;
    {
        SimProcess sim;
        if (!startSim(sim, {}))
            return 1;
        if (!openRotating(link, sim))
            return 1;
        link.SendCommand(scan); // the laser is turning from here on
        link.Disconnect();
        for (int i = 0; i < runs; ++i) {
            qsizetype bytes = 0;
            const double raw = rawExchange(sim.linkPath(), scan.toLatin1() + '\r', &bytes);
            if (raw >= 0)
                rawTimes.push_back(raw);

            link.ConnectSerial(sim.linkPath());
            link.Connected = true;
            QElapsedTimer timer;
            timer.start();
            const QString reply = link.SendCommand(scan);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            if (link.Connected) {
                linkTimes.push_back(elapsed);
                replyBytes = reply.size() + 1; // and its Ctrl-Z
            }
            link.Disconnect();
        }
    }
    if (rawTimes.empty() || linkTimes.empty()) {
        std::fprintf(stderr, "no complete scan at full speed\n");
        return 1;
    }
    const double wire = wireMs(replyBytes);
    const double added = median(linkTimes) - median(rawTimes);

    // 2. Paced as 57600 baud: the whole exchange against its wire time.
    std::vector<double> pacedTimes;
    int missed = 0;
    qsizetype pacedBytes = 0;
    {
        SimProcess sim;
        if (!startSim(sim, {QStringLiteral("--baud"), QStringLiteral("57600")}))
            return 1;
        if (!openRotating(link, sim))
            return 1;
        for (int i = 0; i < runs; ++i) {
            if (!link.Connected) {
                link.ConnectSerial(sim.linkPath());
                link.Connected = true;
            }
            QElapsedTimer timer;
            timer.start();
            const QString reply = link.SendCommand(scan);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            if (link.Connected) {
                pacedTimes.push_back(elapsed);
                pacedBytes = reply.size() + 1;
            } else {
                ++missed; // deadline passed: the link closed itself
            }
        }
        link.Disconnect();
    }

    out << QStringLiteral("scan reply: %1 bytes; wire time at 57600 baud: %2 ms\n")
               .arg(replyBytes)
               .arg(wire, 0, 'f', 1);
    out << QStringLiteral("full speed, median of %1: plain read() %2 ms, SendCommand %3 ms\n")
               .arg(runs)
               .arg(median(rawTimes), 0, 'f', 2)
               .arg(median(linkTimes), 0, 'f', 2);
    out << QStringLiteral("  SendCommand beyond the last byte: %1 ms = %2 x wire time\n")
               .arg(added, 0, 'f', 2)
               .arg(added / wire, 0, 'f', 4);
    if (pacedTimes.empty()) {
        out << QStringLiteral("paced at 57600 baud: every one of %1 scans missed the 1000 ms "
                              "deadline\n")
                   .arg(runs);
    } else {
        const double pacedWire = wireMs(pacedBytes);
        out << QStringLiteral("paced at 57600 baud, median of %1: whole exchange %2 ms = %3 x "
                              "wire time (%4 ms); deadline missed %5 of %6\n")
                   .arg(pacedTimes.size())
                   .arg(median(pacedTimes), 0, 'f', 1)
                   .arg(median(pacedTimes) / pacedWire, 0, 'f', 3)
                   .arg(pacedWire, 0, 'f', 1)
                   .arg(missed)
                   .arg(runs);
    }
    link.FreeTransports();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    try {
        return run(runs);
    } catch (const ETransportError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
