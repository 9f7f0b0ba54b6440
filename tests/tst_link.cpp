// The robot link against the simulator: over a real pseudo-terminal, over TCP, over WebSocket,
// through a ser2net bridge from TCP to the simulator's pseudo-terminal, and through a WebSocket
// bridge of another make (python3-websockets) in front of that pseudo-terminal.

#include "PtyPeer.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "WsBridge.h"
#include "WsPeer.h"
#include "platform/core/BlockSerial.h"
#include "platform/core/Errors.h"
#include "platform/core/WsBlockSocket.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <dirent.h>
#include <fnmatch.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

enum class Via
{
    Pty,
    Tcp,
    Ws
};

QString socketErrorName(int code)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(code));
}

QString serialErrorName(int code)
{
    return QString::fromLatin1(QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(code));
}

// The link as the controller holds it, with the robot model whose test mode it tracks.
struct Link
{
    TRobotNeato robot;
    TRobotConnect connect;

    Link()
    {
        connect.Init();
        connect.RobotRef = &robot;
    }

    // Opens the link and marks it open, as the connect procedure does once a call returns.
    void open(const SimProcess& sim, Via via)
    {
        if (via == Via::Pty)
            connect.ConnectSerial(sim.linkPath());
        else if (via == Via::Ws)
            connect.ConnectWebSocket(sim.wsUrl());
        else
            connect.ConnectTcp(QStringLiteral("127.0.0.1"), sim.tcpPort());
        connect.Connected = true;
    }

    // Sends a command; the error text when one was raised.
    std::optional<QString> sendCatchingError(const QString& command)
    {
        try {
            connect.SendCommand(command);
        } catch (const ELinkLostError& error) {
            return error.message();
        }
        return std::nullopt;
    }

    // Sends a command expecting the link to give up on its reply: the error, or nothing when the
    // command returned (its reply then in reply).
    std::optional<ELinkLostError> sendExpectingCut(const QString& command, QString* reply = nullptr)
    {
        try {
            const QString r = connect.SendCommand(command);
            if (reply)
                *reply = r;
        } catch (const ELinkLostError& error) {
            return error;
        }
        return std::nullopt;
    }
};

// Heap the process holds in use, in bytes.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The resident set's high-water mark (VmHWM), in kB, and its reset to the set in use now.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// count copies of line, then Ctrl-Z.
QByteArray repeated(const QByteArray& line, qsizetype count)
{
    QByteArray bytes;
    bytes.reserve(line.size() * count + 1);
    for (qsizetype i = 0; i < count; ++i)
        bytes += line;
    return bytes + '\x1a';
}

// Timed checks: the lower bound is the behaviour's own (a deadline, a wait); the upper bound
// allows a loaded machine this much on top of the time the behaviour takes, since a test run
// beside a build has been seen to lose 6 s over a 10 s deadline. What a smaller bound would
// catch (a hang-up not noticed, a deadline not kept) the other checks of each test catch.
constexpr int kLoadAllowanceMs = 8000;

// A free loopback port: bound, noted and given up again.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// The names of folder in the order readdir gives them.
QStringList listingOrder(const QString& folder)
{
    QStringList names;
    if (DIR* dir = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = readdir(dir))
            names << QFile::decodeName(entry->d_name);
        closedir(dir);
    }
    return names;
}

// ser2net bridging a free loopback port to the simulator's pty, for as long as it lives.
struct Ser2net
{
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    QString error;

    ~Ser2net()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(1000);
        }
    }

    bool start(const SimProcess& sim)
    {
        QString ser2net = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
        if (ser2net.isEmpty())
            ser2net = QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                                     {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (ser2net.isEmpty()) {
            error = QStringLiteral("ser2net is not installed (scripts/install-deps installs it)");
            return false;
        }
        port = freePort();
        const QString configPath = dir.filePath(QStringLiteral("ser2net.yaml"));
        QFile config(configPath);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral("%YAML 1.1\n---\n"
                                    "connection: &robot\n"
                                    "    accepter: tcp,127.0.0.1,%1\n"
                                    "    connector: serialdev,%2,57600n81,local\n"
                                    "    options:\n"
                                    "      kickolduser: true\n")
                         .arg(port)
                         .arg(sim.ptyDevice())
                         .toUtf8());
        config.close();
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(dir.filePath(QStringLiteral("ser2net.out")));
        endsWithThisProcess(process);
        process.start(ser2net,
                      {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"),
                       dir.filePath(QStringLiteral("ser2net.pid")), QStringLiteral("-c"), configPath});
        if (!process.waitForStarted()) {
            error = process.errorString();
            return false;
        }
        return true;
    }

    // Connects once the bridge listens (it takes a moment to come up).
    bool connect(TRobotConnect& link)
    {
        QElapsedTimer waiting;
        waiting.start();
        for (;;) {
            try {
                link.ConnectTcp(QStringLiteral("127.0.0.1"), port);
                return true;
            } catch (const ETransportError& e) {
                if (waiting.elapsed() > 5000 || process.state() != QProcess::Running) {
                    error = e.message();
                    return false;
                }
                QTest::qSleep(50);
            }
        }
    }
};

} // namespace

class TestLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void testModeTracking_data();
    void testModeTracking();
    void nothingSentUnlessConnected_data();
    void nothingSentUnlessConnected();
    void exchange_data();
    void exchange();
    void exchangeThroughSer2net();
    void ser2netKilledMidReply();
    void exchangeThroughWsBridge();
    void wsBridgeKilledMidReply();
    void wsOneClientByteForByte();
    void wsBytesKept_data();
    void wsBytesKept();
    void wsAddressRefused_data();
    void wsAddressRefused();
    void wsMessageBound_data();
    void wsMessageBound();
    void blankCommandSendsLoneCr();
    void framing_data();
    void framing();
    void garbageKeepsCompleteLines_data();
    void garbageKeepsCompleteLines();
    void finishReply_data();
    void finishReply();
    void replyExpired_data();
    void replyExpired();
    void serialDeadline_data();
    void serialDeadline();
    void hangUpClosesOnce_data();
    void hangUpClosesOnce();
    void connectFailuresRaise_data();
    void connectFailuresRaise();
    void tcpCutReplyClosesAfterDeadline_data();
    void tcpCutReplyClosesAfterDeadline();
    void bridgeThatDropsTheCtrlZ();
    void replyBounds_data();
    void replyBounds();
    void portNames_data();
    void portNames();

private:
    std::unique_ptr<SimProcess> m_sim; // a well-behaved robot shared by the quick cases
    QString m_scanReply;               // its GetLDSScan reply, not rotating, over the pty
};

void TestLink::initTestCase()
{
    m_sim = std::make_unique<SimProcess>();
    QVERIFY2(m_sim->start(), qPrintable(m_sim->errorText()));
    Link link;
    link.open(*m_sim, Via::Pty);
    m_scanReply = link.connect.SendCommand(QStringLiteral("GetLDSScan"));
    QVERIFY(link.connect.Connected);
    QVERIFY(m_scanReply.count(QLatin1Char('\n')) >= 362);
}

void TestLink::cleanupTestCase()
{
    m_sim.reset();
}

void TestLink::testModeTracking_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("after");

    QTest::newRow("as written") << "TestMode On" << false << true << false << true;
    QTest::newRow("lower case") << "testmode on" << false << true << false << true;
    QTest::newRow("blanks and controls around")
        << QStringLiteral(" \t\x01TESTMODE ON\r\n ") << false << true << false << true;
    QTest::newRow("off") << "TestMode Off" << true << true << false << false;
    QTest::newRow("off, mixed case, padded") << "  tEsTmOdE oFf\t" << true << true << false << false;
    QTest::newRow("two blanks between") << "TestMode  On" << false << true << false << false;
    QTest::newRow("a further word") << "TestMode On now" << false << true << false << false;
    QTest::newRow("no blank") << "TestModeOn" << false << true << false << false;
    QTest::newRow("off with a further word") << "TestMode Off x" << true << true << false << true;
    QTest::newRow("other command") << "GetVersion" << true << true << false << true;
    QTest::newRow("not connected: not sent, not tracked")
        << "TestMode On" << false << false << false << false;
    QTest::newRow("busy: not sent, not tracked") << "TestMode Off" << true << true << true << true;
}

void TestLink::testModeTracking()
{
    QFETCH(QString, command);
    QFETCH(bool, before);
    QFETCH(bool, connected);
    QFETCH(bool, busy);
    QFETCH(bool, after);

    Link link;
    link.open(*m_sim, Via::Pty);
    link.connect.Connected = connected;
    link.connect.Busy = busy;
    link.robot.TestMode = before;
    const QString reply = link.connect.SendCommand(command);
    QCOMPARE(link.robot.TestMode, after);
    QCOMPARE(link.connect.Busy, busy);
    QCOMPARE(reply.isEmpty(), !connected || busy);
}

void TestLink::nothingSentUnlessConnected_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("pty") << Via::Pty;
    QTest::newRow("tcp") << Via::Tcp;
    QTest::newRow("ws") << Via::Ws;
}

void TestLink::nothingSentUnlessConnected()
{
    QFETCH(Via, via);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Link link;
    link.open(sim, via);

    link.connect.Connected = false;
    QCOMPARE(link.connect.SendCommand(QStringLiteral("GetVersion")), QString());
    link.connect.Busy = true;
    link.connect.Connected = true;
    QCOMPARE(link.connect.SendCommand(QStringLiteral("GetVersion")), QString());
    link.connect.Busy = false;

    // Had anything gone out before, its echo would be read here and it would be in the log.
    QCOMPARE(link.connect.SendCommand(QStringLiteral("TestMode On")), QStringLiteral("TestMode On\r\n"));
    QCOMPARE(sim.waitForLoggedCommands(1), QStringList{QStringLiteral("TestMode On")});
}

void TestLink::exchange_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<QStringList>("switches");
    QTest::newRow("pty") << Via::Pty << QStringList{};
    QTest::newRow("tcp") << Via::Tcp << QStringList{};
    // Each reply still belongs to its own command when the robot adds CR LF, Ctrl-Z to its end.
    QTest::newRow("pty, Ctrl-Z tail") << Via::Pty << QStringList{QStringLiteral("--ctrlz-tail")};
    QTest::newRow("tcp, Ctrl-Z tail") << Via::Tcp << QStringList{QStringLiteral("--ctrlz-tail")};
    // The bridge cuts the scan into messages of 1460 bytes: one reply all the same.
    QTest::newRow("ws") << Via::Ws << QStringList{};
    QTest::newRow("ws, Ctrl-Z tail") << Via::Ws << QStringList{QStringLiteral("--ctrlz-tail")};
    QTest::newRow("ws, paced as 57600 baud")
        << Via::Ws << QStringList{QStringLiteral("--baud"), QStringLiteral("57600")};
}

// The replies the program reads, framed as the robot frames them, on both transports.
void TestLink::exchange()
{
    QFETCH(Via, via);
    QFETCH(QStringList, switches);
    SimProcess sim;
    QVERIFY2(sim.start(switches), qPrintable(sim.errorText()));
    Link link;
    link.open(sim, via);

    // A setting command answers with its echo only: one line, CR LF kept, Ctrl-Z gone.
    QCOMPARE(link.connect.SendCommand(QStringLiteral("  TestMode On\t")), QStringLiteral("TestMode On\r\n"));
    QVERIFY(link.robot.TestMode);

    const QString version = link.connect.SendCommand(QStringLiteral("GetVersion"));
    QVERIFY2(version.startsWith(QStringLiteral("GetVersion\r\n")), qPrintable(version));
    QVERIFY(version.endsWith(QStringLiteral("\r\n")));
    QVERIFY(!version.contains(QChar(0x1A)));
    QCOMPARE(version.count(QLatin1Char('\n')), version.count(QStringLiteral("\r\n")));

    // The longest reply, 360 rows and more, complete within the serial deadline.
    const QString scan = link.connect.SendCommand(QStringLiteral("GetLDSScan"));
    QCOMPARE(scan, m_scanReply);
    QVERIFY(scan.count(QLatin1Char('\n')) >= 362);

    // Prefix matching and letter case are the robot's: what we send is what was typed.
    const QString fuel = link.connect.SendCommand(QStringLiteral("getchar"));
    QVERIFY2(fuel.contains(QStringLiteral("FuelPercent")), qPrintable(fuel));

    QVERIFY(link.connect.Connected);
    QCOMPARE(sim.waitForLoggedCommands(4),
             (QStringList{QStringLiteral("TestMode On"), QStringLiteral("GetVersion"),
                          QStringLiteral("GetLDSScan"), QStringLiteral("getchar")}));
}

// A serial-to-network bridge in between: ser2net from a TCP port to the simulator's pty.
void TestLink::exchangeThroughSer2net()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Ser2net bridge;
    QVERIFY2(bridge.start(sim), qPrintable(bridge.error));
    Link link;
    QVERIFY2(bridge.connect(link.connect), qPrintable(bridge.error));
    link.connect.Connected = true;

    QCOMPARE(link.connect.SendCommand(QStringLiteral("testmode on")), QStringLiteral("testmode on\r\n"));
    QVERIFY(link.robot.TestMode);
    QCOMPARE(link.connect.SendCommand(QStringLiteral("GetLDSScan")), m_scanReply);
    QVERIFY(link.connect.Connected);
    QCOMPARE(sim.waitForLoggedCommands(2),
             (QStringList{QStringLiteral("testmode on"), QStringLiteral("GetLDSScan")}));
}

// The bridge dies while a scan is on its way (paced as 57600 baud): the link sees its peer
// close, closes once with the error, and then refuses quietly; nothing waits for the deadline.
void TestLink::ser2netKilledMidReply()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--baud"), QStringLiteral("57600")}), qPrintable(sim.errorText()));
    Ser2net bridge;
    QVERIFY2(bridge.start(sim), qPrintable(bridge.error));
    Link link;
    QVERIFY2(bridge.connect(link.connect), qPrintable(bridge.error));
    link.connect.Connected = true;

    const qint64 pid = bridge.process.processId();
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid_t(pid), SIGKILL);
    });
    QElapsedTimer timer;
    timer.start();
    const std::optional<QString> error = link.sendCatchingError(QStringLiteral("GetLDSScan"));
    const qint64 elapsed = timer.elapsed();
    killer.join();
    QVERIFY2(error, "no error raised");
    QVERIFY(!link.connect.Connected);
    QVERIFY(!link.connect.Busy);
    // Not after the 10 s deadline: the peer's going is noticed at once.
    QVERIFY2(elapsed >= 250 && elapsed < 300 + kLoadAllowanceMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(link.sendCatchingError(QStringLiteral("GetVersion")), std::nullopt);
    QCOMPARE(link.connect.SendCommand(QStringLiteral("GetVersion")), QString());
}

// A WiFi bridge of another make in front of the robot's serial port.
void TestLink::exchangeThroughWsBridge()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    WsBridge bridge;
    QVERIFY2(bridge.start(sim.ptyDevice()), qPrintable(bridge.errorText()));
    Link link;
    link.connect.ConnectWebSocket(bridge.url());
    link.connect.Connected = true;

    QCOMPARE(link.connect.SendCommand(QStringLiteral("testmode on")), QStringLiteral("testmode on\r\n"));
    QVERIFY(link.robot.TestMode);
    QCOMPARE(link.connect.SendCommand(QStringLiteral("GetLDSScan")), m_scanReply);
    QVERIFY(
        link.connect.SendCommand(QStringLiteral("GetVersion")).startsWith(QStringLiteral("GetVersion\r\n")));
    QVERIFY(link.connect.Connected);
    QCOMPARE(sim.waitForLoggedCommands(3),
             (QStringList{QStringLiteral("testmode on"), QStringLiteral("GetLDSScan"),
                          QStringLiteral("GetVersion")}));
    // The bridge takes the robot out of test mode when its client goes.
    link.connect.Disconnect();
    QCOMPARE(sim.waitForLoggedCommands(4).value(3), QStringLiteral("TestMode Off"));
}

// The bridge dies while a scan is on its way (paced as 57600 baud): the link closes once with
// the error, then refuses quietly; nothing waits for the deadline.
void TestLink::wsBridgeKilledMidReply()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--baud"), QStringLiteral("57600")}), qPrintable(sim.errorText()));
    WsBridge bridge;
    QVERIFY2(bridge.start(sim.ptyDevice()), qPrintable(bridge.errorText()));
    Link link;
    link.connect.ConnectWebSocket(bridge.url());
    link.connect.Connected = true;

    const qint64 pid = bridge.processId();
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid_t(pid), SIGKILL);
    });
    QElapsedTimer timer;
    timer.start();
    const std::optional<QString> error = link.sendCatchingError(QStringLiteral("GetLDSScan"));
    const qint64 elapsed = timer.elapsed();
    killer.join();
    QVERIFY2(error, "no error raised");
    QVERIFY(!link.connect.Connected);
    QVERIFY(!link.connect.Busy);
    // Below the 10 s deadline it would otherwise sit out.
    QVERIFY2(elapsed >= 250 && elapsed < 300 + kLoadAllowanceMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(link.sendCatchingError(QStringLiteral("GetVersion")), std::nullopt);

    // A new bridge, a new connection.
    WsBridge again;
    QVERIFY2(again.start(sim.ptyDevice()), qPrintable(again.errorText()));
    link.connect.ConnectWebSocket(again.url());
    link.connect.Connected = true;
    QVERIFY(
        link.connect.SendCommand(QStringLiteral("GetVersion")).startsWith(QStringLiteral("GetVersion\r\n")));
}

// What the simulator's bridge does as the real ones do: a second client takes the robot from the
// first; the bytes go through as they are.
void TestLink::wsOneClientByteForByte()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Link first;
    first.open(sim, Via::Ws);
    QCOMPARE(first.connect.SendCommand(QStringLiteral("TestMode On")), QStringLiteral("TestMode On\r\n"));
    // One character per byte in the message, both ways: the robot's echo is the command's bytes.
    QVERIFY(
        first.connect.SendCommand(QStringLiteral("Get\u00e9")).startsWith(QStringLiteral("Get\u00e9\r\n")));

    Link second;
    second.open(sim, Via::Ws);
    QVERIFY(second.connect.SendCommand(QStringLiteral("GetVersion"))
                .startsWith(QStringLiteral("GetVersion\r\n")));
    QCOMPARE(sim.waitForLoggedCommands(4).value(2), QStringLiteral("TestMode Off"));

    // The first one finds its link gone: one error, then quiet.
    QVERIFY(first.sendCatchingError(QStringLiteral("GetVersion")));
    QVERIFY(!first.connect.Connected);
    QCOMPARE(first.sendCatchingError(QStringLiteral("GetVersion")), std::nullopt);
    QVERIFY(second.connect.Connected);
}

void TestLink::wsBytesKept_data()
{
    QTest::addColumn<QString>("bridge"); // "text", "binary": a scripted bridge; "sim": the simulator's
    QTest::newRow("each byte a character of a text frame") << "text";
    QTest::newRow("the bytes in a binary frame") << "binary";
    QTest::newRow("the simulator's bridge") << "sim";
}

// Bytes 0x80 to 0xFF in a reply arrive as serial and TCP deliver them, one character each.
void TestLink::wsBytesKept()
{
    QFETCH(QString, bridge);
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += char(b);
    const QByteArray command = "Get" + high;
    const QByteArray answer = command + "\r\nvalue," + high + "\r\n\x1a";
    Link link;
    std::unique_ptr<WsPeer> peer;
    SimProcess sim;
    if (bridge == QLatin1String("sim")) {
        QVERIFY2(sim.start(), qPrintable(sim.errorText()));
        link.open(sim, Via::Ws);
    } else {
        peer = std::make_unique<WsPeer>(
            QByteArrayList{bridge == QLatin1String("text")
                               ? WsPeer::frame(WsPeer::Text, QString::fromLatin1(answer).toUtf8())
                               : WsPeer::frame(WsPeer::Binary, answer)});
        QVERIFY(peer->port() != 0);
        link.connect.ConnectWebSocket(QStringLiteral("ws://127.0.0.1:%1").arg(peer->port()));
        link.connect.Connected = true;
    }
    const QString reply = link.connect.SendCommand(QString::fromLatin1(command));
    // The simulator answers an unknown command in its own words after the echo.
    const QString expected =
        QString::fromLatin1(bridge == QLatin1String("sim") ? command + "\r\n" : answer.chopped(1));
    QVERIFY2(reply.startsWith(expected), reply.left(8).toUtf8().toHex().constData());
}

void TestLink::wsAddressRefused_data()
{
    QTest::addColumn<QString>("address"); // PORT: a port that listens
    QTest::newRow("wss") << "wss://127.0.0.1:PORT";
    QTest::newRow("http") << "http://127.0.0.1:PORT";
    QTest::newRow("no host") << "ws://:PORT";
    QTest::newRow("no host, a path") << "ws:///bridge";
    QTest::newRow("no scheme") << "127.0.0.1:PORT";
}

// An address the link cannot take is refused at once, and nothing is asked of any server.
void TestLink::wsAddressRefused()
{
    QFETCH(QString, address);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    address.replace(QLatin1String("PORT"), QString::number(server.serverPort()));
    Link link;
    QElapsedTimer timer;
    timer.start();
    std::optional<QString> error;
    try {
        link.connect.ConnectWebSocket(address);
    } catch (const ETransportError& e) {
        error = e.message();
    }
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(error);
    QVERIFY2(error->contains(QStringLiteral("Invalid WebSocket address")), qPrintable(*error));
    QVERIFY(!link.connect.WsMode);
    QVERIFY(!link.connect.Ws->isConnected());
    QVERIFY(!server.waitForNewConnection(200));
}

void TestLink::wsMessageBound_data()
{
    QTest::addColumn<QByteArrayList>("answers"); // whole frames
    QTest::addColumn<QByteArray>("flood");       // written after them until the link goes
    QTest::addColumn<qsizetype>("lines");        // of the reply; -1: too long

    const qsizetype maxBytes = TRobotConnect::replyMaxBytes;
    const QByteArray boundLine = QByteArray(maxBytes - 2, 'x') + "\r\n";
    QTest::newRow("a text message as long as the bound")
        << QByteArrayList{WsPeer::frame(WsPeer::Text, boundLine + '\x1a')} << QByteArray() << qsizetype(1);
    QTest::newRow("a text frame that says 512 MB, refused by its header")
        << QByteArrayList{WsPeer::header(WsPeer::Text, 512ull * 1024 * 1024)} << QByteArray(64 * 1024, 'x')
        << qsizetype(-1);
    QTest::newRow("a binary frame a kilobyte past the bound")
        << QByteArrayList{WsPeer::frame(WsPeer::Binary, QByteArray(maxBytes + 1024, 'x') + '\x1a')}
        << QByteArray() << qsizetype(-1);
    // Frames of 1 MB, none of them too long, that make one endless message.
    const QByteArray piece(1024 * 1024, 'y');
    QTest::newRow("a message of endless frames")
        << QByteArrayList{WsPeer::frame(WsPeer::Binary, piece, false)}
        << WsPeer::frame(WsPeer::Continuation, piece, false) << qsizetype(-1);
}

// A message from the bridge past the reply bound is refused as it arrives, before it is kept:
// the link closes with the same error as a reply too long over serial, and the bridge could not
// hand over much more than the bound.
void TestLink::wsMessageBound()
{
    QFETCH(QByteArrayList, answers);
    QFETCH(QByteArray, flood);
    QFETCH(qsizetype, lines);
    WsPeer peer(answers, flood);
    answers.clear(); // the peer has its own copy
    QVERIFY(peer.port() != 0);
    Link link;
    link.connect.ConnectWebSocket(QStringLiteral("ws://127.0.0.1:%1").arg(peer.port()));
    link.connect.Connected = true;

    QString reply;
    std::optional<QString> error;
    QElapsedTimer timer;
    timer.start();
    try {
        reply = link.connect.SendCommand(QStringLiteral("GetLifeStatLog"));
    } catch (const EReplyTooLong& e) {
        error = e.message();
    }
    QVERIFY(!link.connect.Busy);
    if (lines >= 0) {
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QVERIFY(link.connect.Connected);
        QCOMPARE(reply.count(QLatin1Char('\n')), lines);
        return;
    }
    QVERIFY2(error, qPrintable(QStringLiteral("no error; %1 lines after %2 ms")
                                   .arg(reply.count(QLatin1Char('\n')))
                                   .arg(timer.elapsed())));
    QCOMPARE(*error, EReplyTooLong(TRobotConnect::replyMaxBytes, TRobotConnect::replyMaxLines).message());
    QVERIFY(!link.connect.Connected);
    QVERIFY(link.connect.LinkLostAt.isValid());
    QCOMPARE(link.sendCatchingError(QStringLiteral("GetVersion")), std::nullopt);
    QVERIFY2(peer.written() < 3 * TRobotConnect::replyMaxBytes,
             qPrintable(QStringLiteral("the bridge wrote %1 bytes").arg(peer.written())));
}

void TestLink::blankCommandSendsLoneCr()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Link link;
    link.open(sim, Via::Pty);
    link.connect.SendCommand(QString());
    link.connect.SendCommand(QStringLiteral(" \t \x01 "));
    QVERIFY(link.connect.Connected);
    QCOMPARE(sim.waitForLoggedCommands(2), (QStringList{QString(), QString()}));
}

void TestLink::framing_data()
{
    QTest::addColumn<QByteArrayList>("answers"); // what the robot sends after each command
    QTest::addColumn<QStringList>("replies");    // what consecutive commands return

    QTest::newRow("one line") << QByteArrayList{"A\r\n\x1a"} << QStringList{QStringLiteral("A\r\n")};
    QTest::newRow("only Ctrl-Z") << QByteArrayList{"\x1a"} << QStringList{QString()};
    QTest::newRow("text after the last line end dropped")
        << QByteArrayList{"A\r\nB\r\npartial\x1a"} << QStringList{QStringLiteral("A\r\nB\r\n")};
    QTest::newRow("bare LF ends a line") << QByteArrayList{"A\nB\x1a"} << QStringList{QStringLiteral("A\n")};
    QTest::newRow("NUL and high bytes kept, one character each")
        << QByteArrayList{QByteArray("x\0\xe9\xff\r\n\x1a", 7)}
        << QStringList{QString::fromLatin1(QByteArray("x\0\xe9\xff\r\n", 6))};
    // Waiting bytes belong to no command: they are dropped before the next one goes out.
    QTest::newRow("bytes after a Ctrl-Z dropped before the next command")
        << QByteArrayList{"A\r\n\x1a"
                          "B\r\n\x1a",
                          "C\r\n\x1a"}
        << QStringList{QStringLiteral("A\r\n"), QStringLiteral("C\r\n")};
    QTest::newRow("replies ended by Ctrl-Z, CR LF, Ctrl-Z")
        << QByteArrayList{"A\r\n\x1a\r\n\x1a", "B\r\n\x1a\r\n\x1a", "C\r\n\x1a\r\n\x1a"}
        << QStringList{QStringLiteral("A\r\n"), QStringLiteral("B\r\n"), QStringLiteral("C\r\n")};
    // A line of NULs is a line like any other; NULs without any end are no reply at all.
    QTest::newRow("NUL bytes only, then Ctrl-Z") << QByteArrayList{QByteArray(64, '\0') + '\x1a', "B\r\n\x1a"}
                                                 << QStringList{QString(), QStringLiteral("B\r\n")};
    QTest::newRow("NUL bytes only, never ended")
        << QByteArrayList{QByteArray(4096, '\0')} << QStringList{QString()};
    // At full pty speed, well inside the deadline, as long as a reader looks at each byte once:
    // one that searches the unfinished line again for every piece misses it at 4 MB.
    for (const int megabytes : {1, 4}) {
        const QByteArray longLine = QByteArray(megabytes * 1024 * 1024, 'x') + "\r\n";
        QTest::addRow("one line of %d MB", megabytes)
            << QByteArrayList{longLine + '\x1a', "B\r\n\x1a"}
            << QStringList{QString::fromLatin1(longLine), QStringLiteral("B\r\n")};
    }
}

void TestLink::framing()
{
    QFETCH(QByteArrayList, answers);
    QFETCH(QStringList, replies);
    // A reply that never ends runs into the deadline and closes the link.
    const bool endless =
        QLatin1String(QTest::currentDataTag()) == QLatin1String("NUL bytes only, never ended");
    // The long lines must fit the 1 s deadline at full pty speed, which takes a thousand 4 KB hops
    // through the kernel's pty worker: on cores a build also runs on, that worker waits for time
    // slices and the machine, not the reader, can miss the deadline. A long line gets three tries;
    // a reader that is not linear in the line's length misses every one of them.
    const bool longLine = QByteArrayView(QTest::currentDataTag()).startsWith("one line of");
    for (int attempt = 1;; ++attempt) {
        PtyPeer peer(answers);
        QVERIFY(!peer.slavePath().isEmpty());
        Link link;
        link.connect.ConnectSerial(peer.slavePath());
        link.connect.Connected = true;
        QByteArray sent;
        bool again = false;
        for (const QString& expected : replies) {
            QString reply;
            const std::optional<ELinkLostError> cut =
                link.sendExpectingCut(QStringLiteral("GetVersion"), &reply);
            // A reply that never ends is cut: none is returned.
            QCOMPARE(bool(cut), !link.connect.Connected);
            if (longLine && !link.connect.Connected && attempt < 3) {
                qInfo("attempt %d missed the deadline", attempt);
                again = true;
                break;
            }
            QCOMPARE(link.connect.Connected, !endless);
            QCOMPARE(reply.size(), expected.size());
            QCOMPARE(reply, expected);
            sent += "GetVersion\r";
        }
        if (again)
            continue;
        QCOMPARE(peer.received(int(replies.size())), sent);
        break;
    }
}

void TestLink::garbageKeepsCompleteLines_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("pty") << Via::Pty;
    QTest::newRow("tcp") << Via::Tcp;
    QTest::newRow("ws") << Via::Ws;
}

// Noise, NULs and a last line without its LF mixed in: the real lines all come through, the
// unended one does not.
void TestLink::garbageKeepsCompleteLines()
{
    QFETCH(Via, via);
    Link clean;
    clean.open(*m_sim, Via::Pty);
    const QStringList cleanLines =
        clean.connect.SendCommand(QStringLiteral("GetVersion")).split(QStringLiteral("\r\n"));

    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--garbage")}), qPrintable(sim.errorText()));
    Link link;
    link.open(sim, via);
    const QString reply = link.connect.SendCommand(QStringLiteral("GetVersion"));
    QVERIFY(link.connect.Connected);
    QVERIFY(reply.endsWith(QStringLiteral("\r\n")));
    QVERIFY(reply.contains(QChar(0)));
    QStringList lines = reply.split(QStringLiteral("\r\n"));
    for (QString& line : lines)
        line.remove(QChar(0));
    // The last line is the robot's own last line: the unended noise before the Ctrl-Z is gone.
    QCOMPARE(lines.size(), cleanLines.size() + 1); // one line of noise after the echo
    QCOMPARE(lines.constLast(), QString());
    QCOMPARE(lines.at(lines.size() - 2), cleanLines.at(cleanLines.size() - 2));
}

void TestLink::finishReply_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("finished");

    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("only Ctrl-Z") << QStringLiteral("\x1a") << QString();
    QTest::newRow("line end kept") << QStringLiteral("A\r\n") << QStringLiteral("A\r\n");
    QTest::newRow("bare LF kept") << QStringLiteral("A\n") << QStringLiteral("A\n");
    QTest::newRow("Ctrl-Z after a line") << QStringLiteral("A\r\n\x1a") << QStringLiteral("A\r\n");
    QTest::newRow("single word gets CR LF") << QStringLiteral("OK") << QStringLiteral("OK\r\n");
    QTest::newRow("word and Ctrl-Z") << QStringLiteral("OK\x1a") << QStringLiteral("OK\r\n");
    QTest::newRow("only the last Ctrl-Z goes")
        << QStringLiteral("A\r\n\x1a\x1a") << QStringLiteral("A\r\n\x1a\r\n");
}

void TestLink::finishReply()
{
    QFETCH(QString, raw);
    QFETCH(QString, finished);
    QCOMPARE(TRobotConnect::finishReply(raw), finished);
}

void TestLink::replyExpired_data()
{
    QTest::addColumn<int>("now");         // ms after the send
    QTest::addColumn<int>("lastBytesAt"); // -1: nothing came yet
    QTest::addColumn<bool>("serial");     // the serial waits, else the bridges'
    QTest::addColumn<bool>("expired");
    // Serial: deadline 1000, streaming cap 10000, a pause of at most 100 between bytes.
    QTest::newRow("before the deadline, nothing yet") << 999 << -1 << true << false;
    QTest::newRow("at the deadline") << 1000 << -1 << true << false;
    QTest::newRow("past the deadline, nothing came") << 1001 << -1 << true << true;
    QTest::newRow("past the deadline, still streaming") << 5000 << 4950 << true << false;
    QTest::newRow("past the deadline, paused as long as allowed") << 5000 << 4900 << true << false;
    QTest::newRow("past the deadline, paused longer") << 5000 << 4899 << true << true;
    QTest::newRow("at the cap, still streaming") << 10000 << 9990 << true << false;
    QTest::newRow("just past the cap, still streaming") << 10001 << 10000 << true << true;
    QTest::newRow("a second past the cap, still streaming") << 11000 << 10999 << true << true;
    // The bridges: deadline and cap both 10000.
    QTest::newRow("bridge, before its deadline, paused") << 9999 << 100 << false << false;
    QTest::newRow("bridge, past its deadline, still streaming") << 10001 << 10000 << false << true;
}

// The rule of a reply's time: the deadline, and past it only a streaming reply up to the cap.
void TestLink::replyExpired()
{
    QFETCH(int, now);
    QFETCH(int, lastBytesAt);
    QFETCH(bool, serial);
    QFETCH(bool, expired);
    const int deadline = serial ? TRobotConnect::serialDeadlineMs : TRobotConnect::tcpDeadlineMs;
    const int cap = serial ? TRobotConnect::serialStreamingCapMs : TRobotConnect::tcpDeadlineMs;
    const int pause = serial ? TRobotConnect::serialByteWaitMs : TRobotConnect::tcpTimeoutMs;
    QCOMPARE(TRobotConnect::replyExpired(now, lastBytesAt, deadline, cap, pause), expired);
}

void TestLink::serialDeadline_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("stillConnected");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");

    // A pause before the reply, well inside the deadline, is only a pause.
    QTest::newRow("slow start inside the deadline")
        << QStringList{QStringLiteral("--reply-delay-ms"), QStringLiteral("400")} << "GetLDSScan" << true
        << 300 << TRobotConnect::serialDeadlineMs + kLoadAllowanceMs;
    // The first byte waits up to 5 s, but then the deadline has long passed.
    QTest::newRow("first byte after the deadline")
        << QStringList{QStringLiteral("--reply-delay-ms"), QStringLiteral("1500")} << "GetVersion" << false
        << 1400 << 1500 + kLoadAllowanceMs;
    // The 3.9 KB scan (not rotating) at 19200 baud takes 2.0 s: the deadline falls in the middle
    // of it, but the bytes keep coming, so the reply goes on to its end.
    QTest::newRow("still arriving at the deadline")
        << QStringList{QStringLiteral("--baud"), QStringLiteral("19200")} << "GetLDSScan" << true << 1800
        << 9000;
    // A UART at 57600 baud behind a bridge that starts 400 ms late: 1.08 s for the scan.
    QTest::newRow("57600 baud, late start")
        << QStringList{QStringLiteral("--baud"), QStringLiteral("57600"), QStringLiteral("--reply-delay-ms"),
                       QStringLiteral("400")}
        << "GetLDSScan" << true << 1000 << 9000;
    // At 2400 baud it takes 16 s: still streaming at the hard cap of 10 s, closed there.
    QTest::newRow("still arriving at the cap")
        << QStringList{QStringLiteral("--baud"), QStringLiteral("2400")} << "GetLDSScan" << false << 10000
        << 18000;
    QTest::newRow("silent robot") << QStringList{QStringLiteral("--silent")} << "GetVersion" << false << 4900
                                  << TRobotConnect::serialFirstByteWaitMs + kLoadAllowanceMs;
}

void TestLink::serialDeadline()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, command);
    QFETCH(bool, stillConnected);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);

    SimProcess sim;
    QVERIFY2(sim.start(switches), qPrintable(sim.errorText()));
    Link link;
    link.open(sim, Via::Pty);
    QElapsedTimer timer;
    timer.start();
    QString reply;
    const std::optional<ELinkLostError> cut = link.sendExpectingCut(command, &reply);
    const qint64 elapsed = timer.elapsed();

    QCOMPARE(link.connect.Connected, stillConnected);
    QVERIFY(!link.connect.Busy);
    QVERIFY2(elapsed >= minMs && elapsed <= maxMs, qPrintable(QString::number(elapsed)));
    if (stillConnected) {
        QVERIFY2(!cut, qPrintable(cut ? cut->message() : QString()));
        QCOMPARE(reply, m_scanReply);
    } else {
        // Never handed on as the robot's answer: the error says what came.
        QVERIFY(cut);
        QVERIFY(cut->replyWasCut());
        QVERIFY2(cut->message().startsWith(QStringLiteral(
                     "The robot's link is gone: check the cable or the bridge, then press Connect.\n\n")),
                 qPrintable(cut->message()));
        QVERIFY2(cut->detail().startsWith(command == QLatin1String("GetLDSScan")
                                              ? QStringLiteral("The reply stopped short after ")
                                              : QStringLiteral("No reply within ")),
                 qPrintable(cut->detail()));
    }
    if (!stillConnected) {
        // A closed link sends nothing more.
        QCOMPARE(link.connect.SendCommand(QStringLiteral("GetVersion")), QString());
        QCOMPARE(sim.loggedCommands().size(), 1);
    }
}

void TestLink::hangUpClosesOnce_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("pty") << Via::Pty;
    QTest::newRow("tcp") << Via::Tcp;
    QTest::newRow("ws") << Via::Ws;
}

// The device goes away mid-session: one error, the link closed, then quiet refusals.
void TestLink::hangUpClosesOnce()
{
    QFETCH(Via, via);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--hangup-after"), QStringLiteral("2")}), qPrintable(sim.errorText()));
    Link link;
    link.open(sim, via);
    QCOMPARE(link.connect.SendCommand(QStringLiteral("TestMode On")), QStringLiteral("TestMode On\r\n"));
    link.connect.SendCommand(QStringLiteral("GetVersion"));

    int errors = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> error = link.sendCatchingError(QStringLiteral("GetCharger"));
        if (error) {
            ++errors;
            QVERIFY2(!link.connect.Connected, qPrintable(*error));
        }
        QVERIFY(!link.connect.Busy);
    }
    QCOMPARE(errors, 1);
    QVERIFY(!link.connect.Connected);
    // Noticed at once, not after a wait for the TCP deadline (the error count tells for the pty).
    QVERIFY2(timer.elapsed() < kLoadAllowanceMs, qPrintable(QString::number(timer.elapsed())));
}

void TestLink::connectFailuresRaise_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("errorName");

    // A name of this process's own: opening a device takes its serial lock file, and a test
    // running beside this one opening the same missing name would find the lock taken.
    QTest::newRow("serial device missing")
        << QStringLiteral("/dev/quorvel-no-such-device-%1").arg(QCoreApplication::applicationPid())
        << "DeviceNotFoundError";
    // A device that opens but is no serial port: it refuses the line settings.
    QTest::newRow("device refusing its line settings") << "/dev/null"
                                                       << "UnsupportedOperationError";
    QTest::newRow("tcp refused") << "127.0.0.1:"
                                 << "ConnectionRefusedError";
    QTest::newRow("tcp unknown host") << "no-such-host.invalid:21"
                                      << "HostNotFoundError";
    QTest::newRow("ws refused") << "ws://127.0.0.1:"
                                << "ConnectionRefusedError";
    QTest::newRow("ws unknown host") << "ws://no-such-host.invalid:81"
                                     << "HostNotFoundError";
    // Something listens, but it is no WebSocket server: the handshake never completes.
    QTest::newRow("ws to a port that never answers the handshake") << "ws://127.0.0.1:SILENT"
                                                                   << "SocketTimeoutError";
}

void TestLink::connectFailuresRaise()
{
    QFETCH(QString, target);
    QFETCH(QString, errorName);

    Link link;
    QString name;
    QTcpServer silent; // accepts, never answers
    if (target.endsWith(QLatin1String("SILENT"))) {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        target.replace(QLatin1String("SILENT"), QString::number(silent.serverPort()));
    }
    link.connect.Ws->setConnectTimeout(1000);
    try {
        if (target.startsWith(QLatin1Char('/'))) {
            link.connect.ConnectSerial(target);
        } else if (target.startsWith(QLatin1String("ws://"))) {
            link.connect.ConnectWebSocket(
                target.endsWith(QLatin1Char(':')) ? target + QString::number(freePort()) : target);
        } else {
            const QString host = target.section(QLatin1Char(':'), 0, 0);
            const QString port = target.section(QLatin1Char(':'), 1);
            link.connect.ConnectTcp(host, port.isEmpty() ? freePort() : port.toUShort());
        }
        QFAIL("no error raised");
    } catch (const ETransportError& error) {
        name = target.startsWith(QLatin1Char('/')) ? serialErrorName(error.code())
                                                   : socketErrorName(error.code());
        QVERIFY(!error.description().isEmpty());
        QVERIFY(error.message().contains(error.description()));
    }
    QCOMPARE(name, errorName);
    QVERIFY(!link.connect.Connected);
    QVERIFY(!link.connect.TcpMode);
    QVERIFY(!link.connect.WsMode);
    QVERIFY(!link.connect.Serial->isOpen()); // nor left open (and locked) behind our back
    QVERIFY(!link.connect.Ws->isConnected());
}

void TestLink::tcpCutReplyClosesAfterDeadline_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("tcp") << Via::Tcp;
    QTest::newRow("ws") << Via::Ws;
}

// A TCP (or WebSocket) reply that stops before its Ctrl-Z, on a link whose replies have come with
// it: read up to the 10 s deadline, then closed, and not returned.
void TestLink::tcpCutReplyClosesAfterDeadline()
{
    QFETCH(Via, via);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--cut-after"), QStringLiteral("1000")}), qPrintable(sim.errorText()));
    Link link;
    link.open(sim, via);
    // Short enough to come whole: its Ctrl-Z says the bridge passes the robot's end on.
    QVERIFY(link.connect.SendCommand(QStringLiteral("GetTime")).startsWith(QStringLiteral("GetTime\r\n")));
    QElapsedTimer timer;
    timer.start();
    const std::optional<ELinkLostError> cut = link.sendExpectingCut(QStringLiteral("GetLDSScan"));
    const qint64 elapsed = timer.elapsed();

    QVERIFY2(elapsed >= TRobotConnect::tcpDeadlineMs &&
                 elapsed <= TRobotConnect::tcpDeadlineMs + kLoadAllowanceMs,
             qPrintable(QString::number(elapsed)));
    QVERIFY(!link.connect.Connected);
    QVERIFY(!link.connect.Busy);
    QVERIFY(cut && cut->replyWasCut());
    QVERIFY2(cut->detail().endsWith(QStringLiteral("(bytes received: 1000).")), qPrintable(cut->detail()));
}

// A bridge that drops the robot's Ctrl-Z: before any reply of the link has come with one, a reply
// that stopped at a line end has ended there; it is returned at the deadline, and the link stays.
void TestLink::bridgeThatDropsTheCtrlZ()
{
    TcpPeer peer({QByteArray("GetVersion\r\nComponent,Major,Minor,Build\r\n")});
    QVERIFY(peer.port() != 0);
    Link link;
    link.connect.ConnectTcp(QStringLiteral("127.0.0.1"), peer.port());
    link.connect.Connected = true;
    QString reply;
    const std::optional<ELinkLostError> cut = link.sendExpectingCut(QStringLiteral("GetVersion"), &reply);
    QVERIFY2(!cut, qPrintable(cut ? cut->message() : QString()));
    QCOMPARE(reply, QStringLiteral("GetVersion\r\nComponent,Major,Minor,Build\r\n"));
    QVERIFY(link.connect.Connected);
}

void TestLink::replyBounds_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("flood");      // the answer written again and again, without end
    QTest::addColumn<qsizetype>("lines"); // of the reply; -1: too long

    const qsizetype maxBytes = TRobotConnect::replyMaxBytes;
    const qsizetype maxLines = TRobotConnect::replyMaxLines;
    // A peer that never ends its reply: without a bound, memory grows until the deadline.
    QTest::newRow("endless short lines, pty")
        << Via::Pty << QByteArray("0123456789\r\n") << true << qsizetype(-1);
    QTest::newRow("endless short lines, tcp")
        << Via::Tcp << QByteArray("0123456789\r\n") << true << qsizetype(-1);
    QTest::newRow("endless line without a line end, tcp")
        << Via::Tcp << QByteArray(64 * 1024, 'x') << true << qsizetype(-1);
    QTest::newRow("endless NUL bytes, tcp") << Via::Tcp << QByteArray(4096, '\0') << true << qsizetype(-1);
    // A finished reply of 9 MB in short lines.
    QTest::newRow("3,000,000 short lines, then Ctrl-Z, pty")
        << Via::Pty << repeated("ab\r\n", 3000000) << false << qsizetype(-1);
    // The bounds themselves are still replies.
    QTest::newRow("as many lines as the bound, pty")
        << Via::Pty << repeated("a\r\n", maxLines) << false << maxLines;
    QTest::newRow("one line more than the bound, pty")
        << Via::Pty << repeated("a\r\n", maxLines + 1) << false << qsizetype(-1);
    QTest::newRow("as many bytes as the bound, tcp")
        << Via::Tcp << repeated(QByteArray(maxBytes - 2, 'x') + "\r\n", 1) << false << qsizetype(1);
    QTest::newRow("one byte more than the bound, tcp")
        << Via::Tcp << repeated(QByteArray(maxBytes - 1, 'x') + "\r\n", 1) << false << qsizetype(-1);
}

// One reply is bounded in bytes and lines: past a bound the exchange fails, the link closes with
// one error, and what it had collected is given back.
void TestLink::replyBounds()
{
    QFETCH(Via, via);
    QFETCH(QByteArray, answer);
    QFETCH(bool, flood);
    QFETCH(qsizetype, lines);

    const ScriptedPeer::AfterLastAnswer after = flood ? ScriptedPeer::Flood : ScriptedPeer::Silent;
    std::unique_ptr<PtyPeer> pty;
    std::unique_ptr<TcpPeer> tcp;
    Link link;
    if (via == Via::Pty) {
        pty = std::make_unique<PtyPeer>(QByteArrayList{answer}, after);
        link.connect.ConnectSerial(pty->slavePath());
    } else {
        tcp = std::make_unique<TcpPeer>(QByteArrayList{answer}, after);
        QVERIFY(tcp->port() != 0);
        link.connect.ConnectTcp(QStringLiteral("127.0.0.1"), tcp->port());
    }
    link.connect.Connected = true;
    answer.clear(); // the peer has its own copy

    const qint64 heapBefore = heapInUse();
    resetPeakResident();
    const qint64 peakBefore = peakResidentKb();
    QString reply;
    std::optional<QString> error;
    try {
        reply = link.connect.SendCommand(QStringLiteral("GetLifeStatLog"));
    } catch (const EReplyTooLong& e) {
        error = e.message();
    }
    const qint64 peakGrowthKb = peakResidentKb() - peakBefore;

    QVERIFY(!link.connect.Busy);
    if (lines >= 0) {
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QVERIFY(link.connect.Connected);
        QCOMPARE(reply.count(QLatin1Char('\n')), lines);
        return;
    }
    QVERIFY2(error, qPrintable(QStringLiteral("no error; %1 lines").arg(reply.count(QLatin1Char('\n')))));
    QCOMPARE(*error, EReplyTooLong(TRobotConnect::replyMaxBytes, TRobotConnect::replyMaxLines).message());
    QVERIFY(error->contains(QStringLiteral("too long")));
    QVERIFY(!link.connect.Connected);
    // One error: the closed link refuses quietly.
    QCOMPARE(link.sendCatchingError(QStringLiteral("GetVersion")), std::nullopt);
#ifndef __SANITIZE_ADDRESS__ // its allocator keeps what is freed in quarantine
    // Nothing of the reply is kept, and it never took more than a few times the bound.
    QVERIFY2(heapInUse() - heapBefore < 1024 * 1024,
             qPrintable(QStringLiteral("%1 bytes kept").arg(heapInUse() - heapBefore)));
    QVERIFY2(peakGrowthKb < 4 * TRobotConnect::replyMaxBytes / 1024,
             qPrintable(QStringLiteral("peak grew by %1 kB").arg(peakGrowthKb)));
#else
    Q_UNUSED(heapBefore);
    Q_UNUSED(peakGrowthKb);
#endif
}

void TestLink::portNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("patterns"); // the groups expected, in their order

    QTest::newRow("none") << QStringList{QStringLiteral("tty0"), QStringLiteral("console")} << QStringList{};
    QTest::newRow("two ttyS, one ACM")
        << QStringList{QStringLiteral("ttyACM0"), QStringLiteral("ttyS1"), QStringLiteral("tty0"),
                       QStringLiteral("ttyS0"), QStringLiteral("ttys9")}
        << QStringList{QStringLiteral("ttyS*"), QStringLiteral("ttyACM*")};
    QTest::newRow("every group") << QStringList{QStringLiteral("ttyAMA0"), QStringLiteral("ttyACM1"),
                                                QStringLiteral("ttyUSB0"), QStringLiteral("ttyS4"),
                                                QStringLiteral("ttyUSB1"), QStringLiteral("ttyACM0")}
                                 << QStringList{QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"),
                                                QStringLiteral("ttyACM*"), QStringLiteral("ttyAM*")};
}

void TestLink::portNames()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, patterns);

    QTemporaryDir dir;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Each group in the order the directory lists its entries, not sorted.
    QStringList expected;
    const QStringList listing = listingOrder(dir.path());
    for (const QString& pattern : patterns) {
        for (const QString& name : listing) {
            if (fnmatch(QFile::encodeName(pattern).constData(), QFile::encodeName(name).constData(), 0) == 0)
                expected << dir.path() + QLatin1Char('/') + name;
        }
    }
    QCOMPARE(TRobotConnect::portNamesIn(dir.path()), expected.join(QLatin1Char(',')));
}

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
