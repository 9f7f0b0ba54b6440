// How fast the robot link is, measured against the simulator and a pty of our own:
//
// 1. A laser scan (5.3 KB, the longest reply the program reads often: twice a second while the
//    scanner page runs) at full pty speed. Each round runs three exchanges on the same device,
//    in a rotating order: a plain read() loop (the floor), SendCommand, and, when python3 with
//    pyserial is present, a pyserial loop that takes each chunk as it arrives (a peer). The
//    figures are paired per round: SendCommand minus read() is the link's time past the last
//    byte; SendCommand over pyserial is the ratio to the peer.
// 2. One long line (1 MB and 4 MB, then Ctrl-Z) at full pty speed, against the 1000 ms serial
//    deadline: a reader that is not linear in the reply's length shows here.
// 3. The scan with the simulator pacing its bytes as 57600 baud would, against the reply's
//    wire time (10 bits a byte).
//
// Goals: SendCommand at par with the pyserial loop from the peer that answers at once (median of
// the paired ratios; from the simulator every reader also waits for the simulator, whose own time
// a busy machine stretches, so that ratio is shown without a goal), at most 0.5 ms past the last
// byte (median), and 4 MB in at most 0.3 x the serial deadline. The machine's load average is
// printed at the start and the end: the figures are only worth as much as the load they had.
// Usage: bench_link [rounds [command]]   (default 31 rounds of GetLDSScan)

#include "PtyPeer.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "platform/core/Errors.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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

struct Spread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spread(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One exchange with nothing of ours in between: write, then read() until the Ctrl-Z.
// Returns the milliseconds from before the write to the read that brought the Ctrl-Z, or -1.
double rawExchange(const QString& device, const QByteArray& commandLine)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);

    double result = -1;
    QElapsedTimer timer;
    timer.start();
    if (::write(fd, commandLine.constData(), size_t(commandLine.size())) == commandLine.size()) {
        char chunk[4096];
        pollfd wait{fd, POLLIN, 0};
        while (poll(&wait, 1, 3000) > 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            if (memchr(chunk, 0x1a, size_t(n))) {
                result = msSince(timer);
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

// The peer: a pyserial loop kept running for the whole benchmark; each line on its input runs
// one exchange (port opened, command written, chunks read as they arrive until the Ctrl-Z,
// port closed) and answers with the milliseconds from the write to the Ctrl-Z.
const char* const pyserialPeer = R"(
import sys, time, serial
device, command = sys.argv[1], sys.argv[2].encode() + b'\r'
for _ in sys.stdin:
    port = serial.Serial(device, 57600, timeout=3)
    start = time.perf_counter()
    port.write(command)
    while True:
        chunk = port.read(port.in_waiting or 1)
        if not chunk or b'\x1a' in chunk:
            break
    elapsed = (time.perf_counter() - start) * 1000 if chunk else -1
    port.close()
    print(elapsed, flush=True)
)";

class PyserialPeer
{
public:
    bool start(const QString& device, const QString& command)
    {
        for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            const QString path = QStandardPaths::findExecutable(python);
            if (path.isEmpty() && !QFile::exists(python))
                continue;
            QProcess probe;
            probe.start(path.isEmpty() ? python : path,
                        {QStringLiteral("-c"), QStringLiteral("import serial")});
            if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
                probe.exitCode() != 0)
                continue;
            endsWithThisProcess(m_process);
            m_process.start(path.isEmpty() ? python : path,
                            {QStringLiteral("-c"), QString::fromLatin1(pyserialPeer), device, command});
            if (m_process.waitForStarted(10000)) {
                m_python = m_process.program();
                return true;
            }
        }
        return false;
    }
    ~PyserialPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    double exchange()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten(1000);
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(5000))
                return -1;
        }
        return m_process.readLine().trimmed().toDouble();
    }
    QString python() const { return m_python; }

private:
    QProcess m_process;
    QString m_python;
};

struct Paired
{
    std::vector<double> raw, link, peer, pastLastByte, peerRatio;
    qsizetype replyBytes = 0;
    QString python;
};

// Rounds of the three readers on one device, each round in a rotating order.
Paired pairedRounds(TRobotConnect& link, const QString& device, const QString& command, int rounds)
{
    Paired p;
    PyserialPeer peer;
    const bool havePeer = peer.start(device, command);
    p.python = peer.python();
    for (int i = 0; i < rounds; ++i) {
        double raw = -1, viaLink = -1, viaPeer = -1;
        for (int step = 0; step < 3; ++step) {
            switch ((i + step) % 3) {
            case 0:
                raw = rawExchange(device, command.toLatin1() + '\r');
                break;
            case 1: {
                link.ConnectSerial(device);
                link.Connected = true;
                QElapsedTimer timer;
                timer.start();
                const QString reply = link.SendCommand(command);
                viaLink = link.Connected ? msSince(timer) : -1;
                p.replyBytes = reply.size() + 1; // and its Ctrl-Z
                link.Disconnect();
                break;
            }
            default:
                if (havePeer)
                    viaPeer = peer.exchange();
            }
        }
        if (raw < 0 || viaLink < 0)
            continue;
        p.raw.push_back(raw);
        p.link.push_back(viaLink);
        p.pastLastByte.push_back(viaLink - raw);
        if (viaPeer > 0) {
            p.peer.push_back(viaPeer);
            p.peerRatio.push_back(viaLink / viaPeer);
        }
    }
    return p;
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

// The machine's load average over 1, 5 and 15 minutes, as the kernel gives it.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

int run(int rounds, const QString& scan)
{
    QTextStream out(stdout);
    const QString startLoad = loadAverage();

    TRobotNeato robot;
    TRobotConnect link;
    link.Init();
    link.RobotRef = &robot;

    // 1. The scan at full pty speed, three readers paired per round: from the simulator (its
    //    own answer time included), then the same bytes from a peer that answers at once.
    Paired fromSim;
    QByteArray scanBytes;
    {
        SimProcess sim;
        if (!startSim(sim, {}))
            return 1;
        if (!openRotating(link, sim))
            return 1;
        scanBytes = link.SendCommand(scan).toLatin1() + '\x1a'; // the laser is turning from here on
        link.Disconnect();
        fromSim = pairedRounds(link, sim.linkPath(), scan, rounds);
    }
    if (fromSim.link.empty()) {
        std::fprintf(stderr, "no complete reply at full speed\n");
        return 1;
    }
    Paired fromPeer;
    {
        // Answers every command at once: no robot's own time in the figures.
        PtyPeer peer({scanBytes}, PtyPeer::RepeatLast);
        fromPeer = pairedRounds(link, peer.slavePath(), scan, rounds);
    }

    // 2. Long lines at full pty speed.
    struct LongRun
    {
        int megabytes;
        Spread ms;
        int missed;
    };
    std::vector<LongRun> longRuns;
    for (const int megabytes : {1, 4}) {
        const QByteArray line = QByteArray(qsizetype(megabytes) * 1024 * 1024, 'x') + "\r\n\x1a";
        PtyPeer peer({line}, PtyPeer::RepeatLast);
        std::vector<double> times;
        int missed = 0;
        for (int i = 0; i < 7; ++i) {
            link.ConnectSerial(peer.slavePath());
            link.Connected = true;
            QElapsedTimer timer;
            timer.start();
            const QString reply = link.SendCommand(QStringLiteral("GetVersion"));
            const double elapsed = msSince(timer);
            if (link.Connected && reply.size() + 1 == line.size())
                times.push_back(elapsed);
            else
                ++missed;
            link.Disconnect();
        }
        longRuns.push_back({megabytes, spread(times), missed});
    }

    // 3. Paced as 57600 baud: the whole exchange against its wire time.
    std::vector<double> pacedTimes;
    int missed = 0;
    qsizetype pacedBytes = 0;
    const int pacedRounds = std::min(rounds, 15);
    {
        SimProcess sim;
        if (!startSim(sim, {QStringLiteral("--baud"), QStringLiteral("57600")}))
            return 1;
        if (!openRotating(link, sim))
            return 1;
        for (int i = 0; i < pacedRounds; ++i) {
            if (!link.Connected) {
                link.ConnectSerial(sim.linkPath());
                link.Connected = true;
            }
            QElapsedTimer timer;
            timer.start();
            const QString reply = link.SendCommand(scan);
            const double elapsed = msSince(timer);
            if (link.Connected) {
                pacedTimes.push_back(elapsed);
                pacedBytes = reply.size() + 1;
            } else {
                ++missed; // deadline passed: the link closed itself
            }
        }
        link.Disconnect();
    }

    const auto figure = [](const Spread& s, int decimals) {
        return QStringLiteral("%1 (%2 to %3)")
            .arg(s.median, 0, 'f', decimals)
            .arg(s.low, 0, 'f', decimals)
            .arg(s.high, 0, 'f', decimals);
    };
    out << QStringLiteral("%1 reply: %2 bytes; wire time at 57600 baud: %3 ms\n")
               .arg(scan)
               .arg(fromSim.replyBytes)
               .arg(wireMs(fromSim.replyBytes), 0, 'f', 1);
    const auto report = [&](const Paired& p, const QString& title, bool ratioGoal) {
        const Spread past = spread(p.pastLastByte);
        out << QStringLiteral("%1, %2 paired rounds, median (min to max) in ms:\n")
                   .arg(title)
                   .arg(p.link.size());
        out << QStringLiteral("  plain read() loop     %1\n").arg(figure(spread(p.raw), 3));
        out << QStringLiteral("  SendCommand           %1\n").arg(figure(spread(p.link), 3));
        out << QStringLiteral("  past the last byte    %1   goal: median <= 0.5 ms %2\n")
                   .arg(figure(past, 3),
                        past.median <= 0.5 ? QStringLiteral("met") : QStringLiteral("NOT MET"));
        if (p.peer.empty()) {
            out << QStringLiteral("  pyserial loop         not run (no python3 with pyserial)\n");
            return;
        }
        const Spread ratio = spread(p.peerRatio);
        out << QStringLiteral("  pyserial loop         %1   (%2)\n").arg(figure(spread(p.peer), 3), p.python);
        if (!ratioGoal) {
            out << QStringLiteral("  SendCommand/pyserial  %1   (no goal: both wait for the simulator)\n")
                       .arg(figure(ratio, 2));
            return;
        }
        // At par, not below it: a call from the window's thread is handed to the link's thread and
        // woken back, about 0.01 ms that a pyserial loop in one thread does not pay.
        out << QStringLiteral("  SendCommand/pyserial  %1   goal: median <= 1.0 %2\n")
                   .arg(figure(ratio, 2),
                        ratio.median <= 1.0 ? QStringLiteral("met") : QStringLiteral("NOT MET"));
    };
    out << QStringLiteral("load average at the start: %1\n").arg(startLoad);
    report(fromSim, QStringLiteral("from the simulator at full pty speed"), false);
    report(fromPeer, QStringLiteral("the same reply from a pty peer that answers at once"), true);
    for (const LongRun& r : longRuns) {
        const double ratio = r.ms.median / TRobotConnect::serialDeadlineMs;
        out << QStringLiteral("one %1 MB line at full pty speed, 7 runs: %2 ms = %3 x the serial deadline; "
                              "missed %4")
                   .arg(r.megabytes)
                   .arg(figure(r.ms, 1))
                   .arg(ratio, 0, 'f', 3)
                   .arg(r.missed);
        if (r.megabytes == 4)
            out << QStringLiteral("   goal: <= 0.3 %1")
                       .arg(r.missed == 0 && r.ms.high <= 0.3 * TRobotConnect::serialDeadlineMs
                                ? QStringLiteral("met")
                                : QStringLiteral("NOT MET"));
        out << '\n';
    }
    if (pacedTimes.empty()) {
        out << QStringLiteral("paced at 57600 baud: every one of %1 scans missed the 1000 ms deadline\n")
                   .arg(pacedRounds);
    } else {
        const double pacedWire = wireMs(pacedBytes);
        const Spread paced = spread(pacedTimes);
        out << QStringLiteral("paced at 57600 baud, %1 scans: whole exchange %2 ms = %3 x wire time "
                              "(%4 ms); deadline missed %5 of %6\n")
                   .arg(pacedTimes.size())
                   .arg(figure(paced, 1))
                   .arg(paced.median / pacedWire, 0, 'f', 3)
                   .arg(pacedWire, 0, 'f', 1)
                   .arg(missed)
                   .arg(pacedRounds);
    }
    out << QStringLiteral("load average at the end: %1\n").arg(loadAverage());
    link.FreeTransports();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 31;
    try {
        return run(rounds, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("GetLDSScan"));
    } catch (const ETransportError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
