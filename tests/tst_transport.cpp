// The blocking transports on their own, on the simulator's pseudo-terminal and TCP port:
// the behaviours of QSerialPort and QTcpSocket they must work around.

#include "SimProcess.h"
#include "platform/core/BlockSerial.h"
#include "platform/core/Errors.h"
#include "platform/core/TcpBlockSocket.h"
#include "platform/core/WsBlockSocket.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaEnum>
#include <QSerialPort>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

QString serialErrorName(int code)
{
    return QString::fromLatin1(QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(code));
}

QString socketErrorName(int code)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(code));
}

void openRobotPort(BlockSerial& serial, const SimProcess& sim)
{
    serial.connectDevice(sim.linkPath());
    // A pty refuses the modem-line ioctls; that must not count as a failure.
    serial.config(57600, 8, 'N', 1, false, false);
    QCOMPARE(serial.lastError(), 0);
}

// Reads until Ctrl-Z, each read waiting at most waitMs; counts the reads that came back empty.
QByteArray readReply(BlockSerial& serial, int waitMs, int* misses)
{
    QByteArray reply;
    *misses = 0;
    for (int reads = 0; reads < 20000; ++reads) {
        const int byte = serial.recvByte(waitMs);
        if (byte < 0) {
            ++*misses;
            if (*misses > 20)
                break;
            continue;
        }
        if (byte == 0x1A)
            break;
        reply += char(byte);
    }
    return reply;
}

} // namespace

class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void devicePath_data();
    void devicePath();
    void openFailureRaisesOrRecords();
    void bufferedBytesNeedNoWait();
    void timeOutIsRecordedNotGone();
    void hungUpDeviceIsGone();
    void tcpBytesBeforePeerCloseAreRead();
    void linkTimeOutReturnsNothingLossRaises_data();
    void linkTimeOutReturnsNothingLossRaises();

private:
    SimProcess m_sim;
};

void TestTransport::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorText()));
}

void TestTransport::devicePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    QTest::newRow("COM1 is the first ttyS") << "COM1"
                                            << "/dev/ttyS0";
    QTest::newRow("COM12") << "COM12"
                           << "/dev/ttyS11";
    QTest::newRow("a path as it is") << "/dev/ttyACM0"
                                     << "/dev/ttyACM0";
    QTest::newRow("COM0 is no COM number") << "COM0"
                                           << "COM0";
    QTest::newRow("lower case is no COM word") << "com1"
                                               << "com1";
    QTest::newRow("COM with more after it") << "COM1x"
                                            << "COM1x";
}

void TestTransport::devicePath()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(BlockSerial::devicePath(name), path);
}

void TestTransport::openFailureRaisesOrRecords()
{
    BlockSerial serial;
    // A name of this process's own: opening a device takes its serial lock file, and a test
    // running beside this one opening the same missing name would find the lock taken.
    const QString missing =
        QStringLiteral("/dev/quorvel-no-such-device-%1").arg(QCoreApplication::applicationPid());
    try {
        serial.connectDevice(missing);
        QFAIL("no error raised");
    } catch (const ETransportError& error) {
        QCOMPARE(serialErrorName(error.code()), QStringLiteral("DeviceNotFoundError"));
        QVERIFY(!error.description().isEmpty());
    }
    serial.setRaiseErrors(false);
    serial.connectDevice(missing);
    QCOMPARE(serialErrorName(serial.lastError()), QStringLiteral("DeviceNotFoundError"));
    QVERIFY(!serial.isOpen());
}

// waitForReadyRead() waits for new bytes only: a reader that calls it while bytes are still
// buffered runs into time-outs in the middle of a reply that has long arrived.
void TestTransport::bufferedBytesNeedNoWait()
{
    BlockSerial serial;
    openRobotPort(serial, m_sim);
    const qsizetype logged = m_sim.loggedCommands().size();
    serial.sendString("GetLDSScan\r");
    QCOMPARE(serial.lastError(), 0);
    // The simulator writes the reply as soon as it has the command; give it time to arrive.
    QCOMPARE(m_sim.waitForLoggedCommands(int(logged) + 1).value(logged), QStringLiteral("GetLDSScan"));
    QTest::qSleep(300);
    serial.setRaiseErrors(false);
    int misses = 0;
    const QByteArray reply = readReply(serial, 100, &misses);
    QCOMPARE(misses, 0);
    QVERIFY(reply.startsWith("GetLDSScan\r\n"));
    QVERIFY2(reply.endsWith("\r\n") && reply.count('\n') >= 362, reply.right(80).constData());
}

void TestTransport::timeOutIsRecordedNotGone()
{
    BlockSerial serial;
    openRobotPort(serial, m_sim);
    serial.setRaiseErrors(false);
    QCOMPARE(serial.recvByte(50), -1);
    QCOMPARE(serialErrorName(serial.lastError()), QStringLiteral("TimeoutError"));
    QVERIFY(!serial.deviceGone());

    serial.setRaiseErrors(true);
    QVERIFY_THROWS_EXCEPTION(ETransportError, serial.recvByte(50));

    TcpBlockSocket tcp;
    tcp.connectToHost(QStringLiteral("127.0.0.1"), QString::number(m_sim.tcpPort()));
    QCOMPARE(tcp.recvByte(50), -1);
    QCOMPARE(socketErrorName(tcp.lastError()), QStringLiteral("SocketTimeoutError"));
    QVERIFY(!tcp.peerClosed());
}

// A device that went away shows as a read error while the port still counts as open, and a
// write after it fails: both mean the device is gone.
void TestTransport::hungUpDeviceIsGone()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--hangup-after"), QStringLiteral("1")}), qPrintable(sim.errorText()));
    BlockSerial serial;
    openRobotPort(serial, sim);
    serial.sendString("GetVersion\r");
    serial.setRaiseErrors(false);
    int misses = 0;
    QVERIFY(readReply(serial, 1000, &misses).startsWith("GetVersion\r\n"));

    QCOMPARE(serial.recvByte(1000), -1);
    QVERIFY2(serial.deviceGone(), qPrintable(serialErrorName(serial.lastError())));
    QVERIFY(serial.isOpen());

    serial.setRaiseErrors(true);
    try {
        serial.sendString("GetVersion\r");
        QFAIL("no error raised");
    } catch (const ETransportError& error) {
        QVERIFY2(serial.deviceGone(), qPrintable(serialErrorName(error.code())));
    }
}

void TestTransport::tcpBytesBeforePeerCloseAreRead()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--hangup-after"), QStringLiteral("1")}), qPrintable(sim.errorText()));
    TcpBlockSocket tcp;
    tcp.connectToHost(QStringLiteral("127.0.0.1"), QString::number(sim.tcpPort()));
    tcp.sendString("GetVersion\r");
    // Reply sent and connection closed before the first byte is read.
    const QDeadlineTimer deadline(5000);
    while (!sim.output().contains(QLatin1String("tcp hung up")) && !deadline.hasExpired())
        QTest::qSleep(10);
    QVERIFY2(sim.output().contains(QLatin1String("tcp hung up")), qPrintable(sim.output()));
    QByteArray reply;
    for (int byte = tcp.recvByte(1000); byte >= 0 && byte != 0x1A; byte = tcp.recvByte(1000))
        reply += char(byte);
    QVERIFY2(reply.startsWith("GetVersion\r\n") && reply.endsWith("\r\n"), reply.constData());
    QCOMPARE(tcp.recvByte(1000), -1);
    QVERIFY2(tcp.peerClosed(), qPrintable(socketErrorName(tcp.lastError())));
}

void TestTransport::linkTimeOutReturnsNothingLossRaises_data()
{
    QTest::addColumn<QString>("transport");
    QTest::newRow("serial") << "serial";
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("websocket") << "websocket";
}

// The one interface every transport gives the link: a read that waits in vain returns nothing
// and raises nothing; the reply that came before a hang-up is read whole, and then the read
// raises, with the link gone.
void TestTransport::linkTimeOutReturnsNothingLossRaises()
{
    QFETCH(QString, transport);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--hangup-after"), QStringLiteral("1")}), qPrintable(sim.errorText()));
    std::unique_ptr<BlockLink> link;
    if (transport == QLatin1String("serial")) {
        auto serial = std::make_unique<BlockSerial>();
        openRobotPort(*serial, sim);
        link = std::move(serial);
    } else if (transport == QLatin1String("tcp")) {
        auto tcp = std::make_unique<TcpBlockSocket>();
        tcp->connectToHost(QStringLiteral("127.0.0.1"), QString::number(sim.tcpPort()));
        link = std::move(tcp);
    } else {
        auto ws = std::make_unique<WsBlockSocket>();
        ws->connectToUrl(QUrl(sim.wsUrl()));
        link = std::move(ws);
    }

    QCOMPARE(link->readUpTo(50, 0x1A), QByteArray());
    QVERIFY(!link->gone());
    link->send("GetVersion\r");
    QByteArray reply;
    const QDeadlineTimer deadline(10000);
    while (!reply.endsWith('\x1a') && !deadline.hasExpired())
        reply += link->readUpTo(1000, 0x1A);
    QVERIFY2(reply.startsWith("GetVersion\r\n") && reply.endsWith("\r\n\x1a"), reply.constData());
    // The robot hangs up after its first reply.
    bool raised = false;
    for (int i = 0; i < 20 && !raised; ++i) {
        try {
            QCOMPARE(link->readUpTo(500, 0x1A), QByteArray());
        } catch (const ETransportError&) {
            raised = true;
        }
    }
    QVERIFY(raised);
    QVERIFY(link->gone());
}

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
