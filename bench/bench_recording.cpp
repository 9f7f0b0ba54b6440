// What recording a session costs, and how big its file grows:
//
// 1. Exchanges per second through TRobotConnect::SendCommand over a pty of our own that answers
//    at full speed, without and with a recording running, in rounds that alternate the order;
//    for a laser scan (the simulator's, 5.3 KB, the longest reply read often) and a clock reading
//    (a short one). The cost per exchange is the median of the paired differences of the rounds.
// 2. The recorded line of one scan and of one clock reading, measured in the file; from them the
//    size of ten minutes of scanning on the Scanner page (a scan every 500 ms, the clock read
//    once a second), computed, not measured over ten minutes.
// Usage: bench_recording [rounds [exchanges]]   (default 15 rounds of 300 exchanges)

#include "PtyPeer.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "robot/uSessionRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The whole reply to command as the simulator frames it, and the size of its recorded line.
QByteArray simulatorReply(SimProcess& sim, const QString& command, const QString& recording,
                          qint64* lineBytes)
{
    TRobotNeato robot;
    TRobotConnect link;
    link.RobotRef = &robot;
    link.Init();
    link.ConnectSerial(sim.linkPath());
    link.Connected = true;
    link.SendCommand(QStringLiteral("TestMode On"));
    link.SendCommand(QStringLiteral("SetLDSRotation on"));
    link.SendCommand(command); // the scanner turns: the second scan is a full one
    TSessionRecorder recorder;
    QString error;
    recorder.start(recording, QStringLiteral("0"), &error);
    const qint64 before = recorder.status().bytes;
    link.Recorder = &recorder;
    const QString reply = link.SendCommand(command);
    *lineBytes = recorder.status().bytes - before;
    recorder.stop();
    link.SendCommand(QStringLiteral("SetLDSRotation off"));
    link.SendCommand(QStringLiteral("TestMode Off"));
    link.Disconnect();
    // finishReply took the Ctrl-Z; the wire had the echo, the lines and one Ctrl-Z.
    return reply.toLatin1() + '\x1a';
}

struct Rate
{
    double offPerSecond;
    double onPerSecond;
    double costUs; // per exchange, median of the rounds' paired differences
};

Rate measure(const QByteArray& answer, const QString& command, int rounds, int exchanges,
             const QString& folder)
{
    PtyPeer peer({answer}, ScriptedPeer::RepeatLast);
    TRobotNeato robot;
    TRobotConnect link;
    link.RobotRef = &robot;
    link.Init();
    link.ConnectSerial(peer.slavePath());
    link.Connected = true;
    TSessionRecorder recorder;
    link.Recorder = &recorder;
    for (int i = 0; i < 50; ++i) // warm up
        link.SendCommand(command);
    std::vector<double> off, on, diff;
    for (int r = 0; r < rounds; ++r) {
        double perExchange[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const bool recording = (r + k) % 2 == 1;
            QString error;
            if (recording &&
                !recorder.start(folder + QStringLiteral("/bench.jsonl"), QStringLiteral("0"), &error)) {
                std::fprintf(stderr, "cannot record: %s\n", qPrintable(error));
                std::exit(1);
            }
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < exchanges; ++i)
                link.SendCommand(command);
            const double us = double(timer.nsecsElapsed()) / 1e3 / exchanges;
            if (recording)
                recorder.stop();
            perExchange[recording ? 1 : 0] = us;
        }
        off.push_back(1e6 / perExchange[0]);
        on.push_back(1e6 / perExchange[1]);
        diff.push_back(perExchange[1] - perExchange[0]);
    }
    link.Disconnect();
    return {median(off), median(on), median(diff)};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const int exchanges = argc > 2 ? std::max(1, atoi(argv[2])) : 300;
    QTemporaryDir dir;

    SimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorText()));
        return 1;
    }
    qint64 scanLine = 0, timeLine = 0;
    const QByteArray scan = simulatorReply(sim, QStringLiteral("GetLDSScan"),
                                           dir.filePath(QStringLiteral("scan.jsonl")), &scanLine);
    const QByteArray clock =
        simulatorReply(sim, QStringLiteral("GetTime"), dir.filePath(QStringLiteral("time.jsonl")), &timeLine);
    sim.stop();

    std::printf("recording cost, %d rounds of %d exchanges each way, pty at full speed\n", rounds, exchanges);
    std::printf("%-12s %8s %14s %14s %12s\n", "reply", "bytes", "off (ex/s)", "on (ex/s)", "cost (us)");
    for (const auto& [name, answer, command] : {std::tuple{"GetLDSScan", scan, QStringLiteral("GetLDSScan")},
                                                std::tuple{"GetTime", clock, QStringLiteral("GetTime")}}) {
        const Rate rate = measure(answer, command, rounds, exchanges, dir.path());
        std::printf("%-12s %8lld %14.0f %14.0f %12.1f\n", name, qlonglong(answer.size()), rate.offPerSecond,
                    rate.onPerSecond, rate.costUs);
    }

    // The Scanner page: a scan every 500 ms, and the clock read once a second on every page.
    const qint64 tenMinutes = 600LL * 2 * scanLine + 600LL * timeLine;
    std::printf("\nrecorded line: GetLDSScan %lld bytes (reply %lld), GetTime %lld bytes (measured)\n",
                qlonglong(scanLine), qlonglong(scan.size()), qlonglong(timeLine));
    std::printf(
        "ten minutes of scanning (1200 scans, 600 clock readings): %.1f MB (computed from the lines)\n",
        double(tenMinutes) / 1e6);
    std::printf("the 200 MB limit: %.1f hours of scanning\n", 200e6 / double(tenMinutes) / 6.0);
    return 0;
}
