// The simulator replaying a session recording (--replay, --replay-timing): the recorded replies
// by command, in recorded order, the echo for a setting never recorded, "Unknown Cmd" for the
// rest; the same fixture file the program's reader and writer are tested on.
#include "SimProcess.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

namespace {

QString fixturePath()
{
    return QStringLiteral(QUORVEL_FIXTURES "/recording/session.jsonl");
}

// The reply to one line, up to its Ctrl-Z, or what came within waitMs.
QByteArray ask(QTcpSocket& socket, const QByteArray& line, int waitMs = 5000)
{
    socket.write(line + '\r');
    socket.waitForBytesWritten(1000);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    while (!reply.endsWith('\x1a') && timer.elapsed() < waitMs) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(50))
            reply += socket.readAll();
    }
    return reply;
}

QByteArray scanOf(int base)
{
    QByteArray s = "GetLDSScan\r\nAngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n";
    for (int a = 0; a < 360; ++a)
        s += QByteArray::number(a) + ',' + QByteArray::number(base + a) + ",200,0\r\n";
    return s + "ROTATION_SPEED,5.10\r\n\x1a";
}

} // namespace

class TestSimReplay : public QObject
{
    Q_OBJECT

private slots:
    void answersFromTheRecording();
    void keepsRecordedTimes();
    void refusesWhatIsNoRecording_data();
    void refusesWhatIsNoRecording();
};

void TestSimReplay::answersFromTheRecording()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--replay"), fixturePath()}), qPrintable(sim.errorText()));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), sim.tcpPort());
    QVERIFY(socket.waitForConnected(3000));

    QByteArray withoutCtrlZ;
    for (int b = 0; b < 256; ++b) {
        if (b != 0x1A)
            withoutCtrlZ += char(b);
    }
    const QByteArray version = ask(socket, "getversion");
    QVERIFY(version.startsWith("GetVersion\r\nComponent,Major,Minor,Build\r\nModelID,-1,XV28,\r\n"));
    QVERIFY(version.endsWith("UIPanelRev,1,,\r\n\x1a"));
    QCOMPARE(ask(socket, "GETERR"), "GetErr\r\n" + withoutCtrlZ + "\r\n\x1a");
    // Recorded twice: in order, then the last one for ever.
    QCOMPARE(ask(socket, "GetLDSScan"), scanOf(1000));
    QCOMPARE(ask(socket, "GetLDSScan"), scanOf(2000));
    QCOMPARE(ask(socket, "GetLDSScan"), scanOf(2000));
    // The arguments count, in any case and spacing.
    QCOMPARE(ask(socket, "testmode  ON"), QByteArray("TestMode On\r\n\x1a"));
    QCOMPARE(ask(socket, "SetMotor lwheeldist 100 rwheeldist 100 speed 100"),
             QByteArray("SetMotor LWheelDist 100 RWheelDist 100 Speed 100\r\n\x1a"));
    // Settings never recorded as sent: their echo alone.
    QCOMPARE(ask(socket, "TestMode Off"), QByteArray("TestMode Off\r\n\x1a"));
    QCOMPARE(ask(socket, "SetMotor LWheelDist 250 RWheelDist 250 Speed 100"),
             QByteArray("SetMotor LWheelDist 250 RWheelDist 250 Speed 100\r\n\x1a"));
    QCOMPARE(ask(socket, "SetTime Day 3 Hour 10 Min 0 Sec 0"),
             QByteArray("SetTime Day 3 Hour 10 Min 0 Sec 0\r\n\x1a"));
    // Anything else never recorded, and the cut last line, which the crash left unread.
    QCOMPARE(ask(socket, "GetWarranty"), QByteArray("GetWarranty\r\nUnknown Cmd: 'GetWarranty'\r\n\x1a"));
    QCOMPARE(ask(socket, "GetCharger"), QByteArray("GetCharger\r\nUnknown Cmd: 'GetCharger'\r\n\x1a"));
    // A reply cut when it was recorded is cut again: the link sees the loss it saw.
    QCOMPARE(ask(socket, "GetMotors", 300), QByteArray("GetMotors\r\nParameter,Value\r\n"));
    QCOMPARE(ask(socket, "GetTime"), QByteArray("GetTime\r\nSunday 15:00:07\r\n\x1a"));
}

void TestSimReplay::keepsRecordedTimes()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--replay"), fixturePath(), QStringLiteral("--replay-timing")}),
             qPrintable(sim.errorText()));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), sim.tcpPort());
    QVERIFY(socket.waitForConnected(3000));
    // GetErr took 600 ms when it was recorded.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(ask(socket, "GetErr").endsWith('\x1a'));
    QVERIFY2(timer.elapsed() >= 590, qPrintable(QString::number(timer.elapsed())));
}

void TestSimReplay::refusesWhatIsNoRecording_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("said");
    QTest::newRow("a reply file") << QByteArray("GetVersion\r\nComponent,Major,Minor,Build\r\n") << "line 1";
    QTest::newRow("no first line") << QByteArray("{\"type\":\"exchange\",\"command\":\"GetTime\"}\n")
                                   << "not a session recording";
    QTest::newRow("empty") << QByteArray() << "not a session recording";
}

void TestSimReplay::refusesWhatIsNoRecording()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, said);
    const WorkingFolder folder;
    writeFile(QStringLiteral("bad.jsonl"), contents);
    QProcess sim;
    sim.start(QStringLiteral(QUORVEL_SIM_PATH), {QStringLiteral("--replay"), QStringLiteral("bad.jsonl"),
                                                 QStringLiteral("--tcp"), QStringLiteral("0")});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(sim.readAllStandardError());
    QVERIFY2(error.contains(said), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestSimReplay)
#include "tst_simreplay.moc"
