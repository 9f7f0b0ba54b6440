// The robot simulator's wire behaviour, seen from a client on its pseudo-terminal and its TCP port.
#include "SimProcess.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

// One simulator process and the endpoints it announced.
class Sim
{
public:
    // A running simulator gets the polite stop first and is killed only if it is still there after
    // 3 seconds. If start() failed early and the process is not running, nothing is sent.
    ~Sim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
        }
    }

    // Returns true only when the simulator has announced both endpoints and the link in m_dir
    // points at the announced terminal. Callers must check it, because m_slave and m_port are
    // filled only after both lines were found. The extra switches are appended after the fixed
    // ones.
    bool start(const QStringList& faults)
    {
        m_link = m_dir.filePath(QStringLiteral("ttySim"));
        m_log = m_dir.filePath(QStringLiteral("commands.log"));
        endsWithThisProcess(m_process);
        // TCP port 0 lets the system pick a free port, so several simulators can run side by side.
        // The real number is read back from the output below.
        m_process.start(QStringLiteral(QUORVEL_SIM_PATH),
                        QStringList{QStringLiteral("--pty"), m_link, QStringLiteral("--tcp"),
                                    QStringLiteral("0"), QStringLiteral("--log"), m_log} +
                            faults);
        QByteArray out;
        const QDeadlineTimer deadline(10000);
        // A busy machine may take a while to start it: wait up to the deadline, not one read.
        while (out.count('\n') < 2 && !deadline.hasExpired()) {
            // A false return means either 100 ms without output or a finished process. Only the
            // second ends the loop, and the short slices let the deadline be checked between them.
            if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning)
                break;
            out += m_process.readAllStandardOutput();
        }
        // MultilineOption lets ^ and $ match at each line, so the two announcements are found in
        // whichever order they were printed.
        const QRegularExpressionMatch pty =
            QRegularExpression(QStringLiteral("^pty (/dev/pts/\\d+)$"), QRegularExpression::MultilineOption)
                .match(QString::fromLatin1(out));
        const QRegularExpressionMatch tcp = QRegularExpression(QStringLiteral("^tcp 127\\.0\\.0\\.1:(\\d+)$"),
                                                               QRegularExpression::MultilineOption)
                                                .match(QString::fromLatin1(out));
        if (!pty.hasMatch() || !tcp.hasMatch()) {
            qWarning() << "simulator said" << out << m_process.readAllStandardError();
            return false;
        }
        m_slave = pty.captured(1);
        m_port = quint16(tcp.captured(1).toUInt());
        // The link must already exist and lead to the announced device, since connect() opens the
        // link and not the device itself.
        return QFileInfo(m_link).symLinkTarget() == m_slave;
    }

    // Opens a new client connection, which the caller owns, and returns null when it can't be
    // made. "tcp" gives a QTcpSocket and any other name gives a QSerialPort; exchange() and
    // faults() cast on the strength of that.
    std::unique_ptr<QIODevice> connect(const QString& transport) const
    {
        if (transport == QLatin1String("tcp")) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
            if (!socket->waitForConnected(3000))
                return nullptr;
            return socket;
        }
        auto port = std::make_unique<QSerialPort>(m_link);
        port->setBaudRate(57600);
        if (!port->open(QIODevice::ReadWrite))
            return nullptr;
        return port;
    }

    // Reads the whole file anew at each call, so the list covers everything logged since the
    // simulator started. Empty lines in the file are left out, and a file that can't be opened
    // gives an empty list.
    QStringList log() const
    {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString link() const { return m_link; }
    QProcess& process() { return m_process; }

private:
    // Declared before m_process and so destroyed after it: the directory with the link and the log
    // outlives the process that uses them.
    QTemporaryDir m_dir;
    QProcess m_process;
    // The link path that clients open, the command log, and the terminal device the link leads to.
    QString m_link, m_log, m_slave;
    quint16 m_port = 0;
};

// Reads until `replies` Ctrl-Z bytes have come or the wait runs out.
QByteArray readReplies(QIODevice& dev, int replies, int waitMs = 10000)
{
    // Takes what is already buffered, since waitForReadyRead() reports only new data. A timeout is
    // not signalled: the caller gets what came so far and finds the shortage by comparing. Bytes
    // that arrive together with the last end mark are returned too.
    QByteArray got = dev.readAll();
    const QDeadlineTimer deadline(waitMs);
    while (got.count('\x1a') < replies && !deadline.hasExpired()) {
        // The time can run out between the loop test and this call, hence the floor of 1 ms.
        if (dev.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            got += dev.readAll();
    }
    return got;
}

// Reads until at least `bytes` bytes have come or the wait runs out.
QByteArray readBytes(QIODevice& dev, qsizetype bytes, int waitMs = 10000)
{
    // Counts bytes and not end marks, for replies that are cut before their Ctrl-Z or carry more
    // than one. Like readReplies(), it returns a short result when the time runs out.
    QByteArray got = dev.readAll();
    const QDeadlineTimer deadline(waitMs);
    while (got.size() < bytes && !deadline.hasExpired()) {
        if (dev.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            got += dev.readAll();
    }
    return got;
}

// Sends the bytes as given, so the caller supplies the line end, then collects the answer. With
// several commands in one write, `replies` must be their number, or the rest of the answer stays
// unread.
QByteArray exchange(QIODevice& dev, const QByteArray& line, int replies = 1)
{
    dev.write(line);
    // The device must come from Sim::connect(): what is not a socket is taken to be a serial port
    // without a check.
    if (auto* socket = qobject_cast<QAbstractSocket*>(&dev))
        socket->flush();
    else
        static_cast<QSerialPort&>(dev).waitForBytesWritten(1000);
    return readReplies(dev, replies);
}

} // namespace

// Qt Test runs the private slots in the order declared here, after initTestCase(). The order
// matters for the functions that share m_sim: logRecordsEveryLine() looks for a command that
// framing() sent earlier.
class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framing_data();
    void framing();
    void scanNeedsTestModeAndRotation();
    void stateIsSharedByBothEndpoints();
    void sensorsFollowState();
    void dSeriesSensorLayout();
    void motorReadingsFollowMotors_data();
    void motorReadingsFollowMotors();
    void lifeStatLogInRealLayout();
    void ptyReopenDropsUnreadReply();
    void faults_data();
    void faults();
    void logRecordsEveryLine();
    void wsEndpointAsABridge();
    void simulatorEndsWithItsTest();

private:
    // Shared by the tests that can live with each other's leftovers. Those that need special
    // switches, a fresh state or the end of the process start a simulator of their own.
    Sim m_sim;
};

void TestSimulator::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so they may rely on m_sim running.
    QVERIFY(m_sim.start({}));
}

// Builds each case twice, once per transport, so that ten commands make twenty rows. The `replies`
// column is the number of Ctrl-Z bytes to wait for.
void TestSimulator::framing_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("replies");
    QTest::addColumn<QString>("expected"); // regular expression for everything received

    // One whole line that holds no CR, LF or Ctrl-Z inside. The group lets a following + or *
    // repeat complete lines, and because it can't swallow a Ctrl-Z, an end mark in the middle of a
    // reply fails the match.
    const QString lines = QStringLiteral("(?:[^\r\n\x1a]*\r\n)");
    for (const QString& t : {QStringLiteral("pty"), QStringLiteral("tcp")}) {
        const auto row = [&](const char* name, const QByteArray& sent, int replies, const QString& expected) {
            QTest::addRow("%s %s", qPrintable(t), name) << t << sent << replies << expected;
        };
        row("version", "GetVersion\r", 1,
            QStringLiteral("GetVersion\r\nComponent,Major,Minor,Build\r\nModelID,-1,XV28,\r\n") + lines +
                QStringLiteral("+\x1a"));
        // The echo repeats what was typed, in its own spelling, while the body is the one the
        // completed command gives.
        row("prefix lower case", "getchar\r", 1,
            QStringLiteral("getchar\r\nLabel,Value\r\nFuelPercent,\\d+\r\n") + lines +
                QStringLiteral("*VBattV,\\d+\\.\\d\\d\r\n") + lines + QStringLiteral("*\x1a"));
        row("setting: echo only", "TestMode Off\r", 1, QStringLiteral("TestMode Off\r\n\x1a"));
        // Even a line without a command gets its echo and end mark, so a client that counts Ctrl-Z
        // bytes stays in step.
        row("empty line", "\r", 1, QStringLiteral("\r\n\x1a"));
        row("LF ends a line", "GetTime\n", 1,
            QStringLiteral(
                "GetTime\r\n(Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day \\d?\\d:\\d\\d:\\d\\d\r\n\x1a"));
        // If the LF were taken as a line of its own, an additional "\r\n\x1a" would follow the
        // first reply. The count of two would then be reached too early and the pattern would not
        // match.
        row("CR LF is one line end", "GetErr\r\nGetErr\r", 2, QStringLiteral("GetErr\r\n\x1aGetErr\r\n\x1a"));
        // The blank is not trimmed: it makes the command unknown and shows again inside the quotes
        // of the message.
        row("leading blank", " GetVersion\r", 1,
            QStringLiteral(" GetVersion\r\nUnknown Cmd: ' GetVersion'\r\n\x1a"));
        row("ambiguous", "Get\r", 1, QStringLiteral("Get\r\nAmbiguous Cmd: 'Get'\r\n\x1a"));
        row("unknown", "Frobnicate 3\r", 1,
            QStringLiteral("Frobnicate 3\r\nUnknown Cmd: 'Frobnicate 3'\r\n\x1a"));
        // Holds only while the shared simulator is out of test mode, so a test that switches it on
        // in m_sim has to switch it off again.
        row("test mode only", "SetMotor VacuumOn\r", 1,
            QStringLiteral("SetMotor VacuumOn\r\nTestMode must be on to use this command.\r\n\x1a"));
    }
}

void TestSimulator::framing()
{
    QFETCH(QString, transport);
    QFETCH(QByteArray, sent);
    QFETCH(int, replies);
    QFETCH(QString, expected);

    const auto dev = m_sim.connect(transport);
    QVERIFY(dev);
    const QByteArray got = exchange(*dev, sent, replies);
    // \A and \z tie the pattern to everything received. A $ at the end would let one more newline
    // through.
    const QRegularExpression re(QStringLiteral("\\A") + expected + QStringLiteral("\\z"));
    // Percent encoding makes the control bytes of a failed reply readable: CR, LF and Ctrl-Z print
    // as %0D, %0A and %1A.
    QVERIFY2(re.match(QString::fromLatin1(got)).hasMatch(), got.toPercentEncoding(" ,:'").constData());
}

// Goes through the scan in three states: at rest, rotating, and at rest again after test mode
// ends. It leaves m_sim out of test mode for the functions that follow.
void TestSimulator::scanNeedsTestModeAndRotation()
{
    const auto dev = m_sim.connect(QStringLiteral("tcp"));
    QVERIFY(dev);
    QCOMPARE(exchange(*dev, "SetLDSRotation On\r"),
             QByteArray("SetLDSRotation On\r\nTestMode must be on to use this command.\r\n\x1a"));

    // A scan without rotation is no error: it has all its 360 rows, with zeros behind the angle.
    const QByteArray still = exchange(*dev, "GetLDSScan\r");
    QVERIFY(still.startsWith("GetLDSScan\r\nAngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n"));
    QVERIFY(still.endsWith("\r\nROTATION_SPEED,0.00\r\n\x1a"));
    const QList<QStringList> zeros = scanRows(still);
    QCOMPARE(zeros.size(), 360);
    for (int a = 0; a < 360; ++a)
        QCOMPARE(zeros[a].join(QLatin1Char(',')), QStringLiteral("%1,0,0,0").arg(a));

    // The order is needed: the same rotation command was refused above, before test mode was on.
    QCOMPARE(exchange(*dev, "TestMode On\r"), QByteArray("TestMode On\r\n\x1a"));
    QCOMPARE(exchange(*dev, "SetLDSRotation On\r"), QByteArray("SetLDSRotation On\r\n\x1a"));
    const QByteArray scan = exchange(*dev, "GetLDSScan\r");
    // An all-zero scan comes to 3932 bytes with echo, header and speed line, so the lower bound
    // already tells a measured scan from an idle one.
    QVERIFY2(scan.size() > 4500 && scan.size() < 6000, QByteArray::number(scan.size()).constData());
    // Accepts speeds from 4.00 to 5.99, with the speed line as the last one before the end mark.
    QVERIFY(QRegularExpression(QStringLiteral("\r\nROTATION_SPEED,[45]\\.\\d\\d\r\n\x1a\\z"))
                .match(QString::fromLatin1(scan))
                .hasMatch());
    const QList<QStringList> rows = scanRows(scan);
    QCOMPARE(rows.size(), 360);
    int measured = 0;
    for (int a = 0; a < 360; ++a) {
        QCOMPARE(rows[a][0].toInt(), a);
        bool ok = false;
        // The error column is hexadecimal and must parse in each row, also in those that carry no
        // distance.
        rows[a][3].toInt(&ok, 16);
        QVERIFY(ok);
        // Bit 0x4000 is cleared before the range test, so that a value of 17884 (16384 + 1500)
        // counts as 1500.
        const int dist = rows[a][1].toInt() & ~0x4000;
        if (rows[a][3] == QLatin1String("0") && dist > 100 && dist < 5000)
            ++measured;
    }
    // A room of a few metres: most angles see a wall or furniture.
    QVERIFY2(measured > 250, QByteArray::number(measured).constData());

    QCOMPARE(exchange(*dev, "TestMode Off\r"), QByteArray("TestMode Off\r\n\x1a"));
    // The rotation was never switched off by command, so the zero speed shows that leaving test
    // mode stopped it.
    QVERIFY(exchange(*dev, "GetLDSScan\r").endsWith("\r\nROTATION_SPEED,0.00\r\n\x1a"));
}

// Each setting is made through one endpoint and read through the other, in both directions, with
// both clients connected at once.
void TestSimulator::stateIsSharedByBothEndpoints()
{
    const auto pty = m_sim.connect(QStringLiteral("pty"));
    const auto tcp = m_sim.connect(QStringLiteral("tcp"));
    QVERIFY(pty && tcp);

    exchange(*pty, "SetTime Day 4 Hour 13 Min 57 Sec 9\r");
    // Only the tens of the minutes are compared. Set to 13:57:09, the clock may run on for 2
    // minutes and 50 seconds before this fails.
    QVERIFY(exchange(*tcp, "GetTime\r").startsWith("GetTime\r\nThursday 13:5"));

    // Day 1 comes back as Mon and day 3 as Wed, and minute 5 is printed as 05. The None entry
    // returns as 00:00, whatever hour was sent with it.
    exchange(*tcp, "SetSchedule Day 1 Hour 9 Min 5 House\r");
    exchange(*tcp, "SetSchedule Day 3 Hour 12 Min 00 None\r");
    exchange(*tcp, "SetSchedule ON\r");
    const QByteArray schedule = exchange(*pty, "GetSchedule\r");
    QVERIFY2(schedule.contains("\r\nSchedule is Enabled\r\n") && schedule.contains("\r\nMon 09:05 H\r\n") &&
                 schedule.contains("\r\nWed 00:00 - None -\r\n"),
             schedule.constData());
    exchange(*pty, "SetSchedule OFF\r");
    QVERIFY(exchange(*tcp, "GetSchedule\r").contains("\r\nSchedule is Disabled\r\n"));
}

namespace {

// "Name,value[,]" rows of a sensor reply as name -> value (the unit column kept when there is one).
QHash<QString, QString> sensorValues(const QByteArray& reply)
{
    QHash<QString, QString> values;
    for (QString line : QString::fromLatin1(reply).split(QStringLiteral("\r\n"))) {
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma > 0)
            values.insert(line.left(comma), line.mid(comma + 1));
    }
    return values;
}

} // namespace

void TestSimulator::sensorsFollowState()
{
    // A simulator of its own, because the first readings below are those of a robot that nobody
    // has touched yet.
    Sim sim;
    QVERIFY(sim.start({}));
    const auto dev = sim.connect(QStringLiteral("tcp"));
    QVERIFY(dev);
    // Each call sends the command again, so a value taken from it is current, while a stored
    // result such as `analog` stays a snapshot.
    const auto ask = [&](const char* command) {
        return sensorValues(exchange(*dev, QByteArray(command) + '\r'));
    };

    // Docked, outside test mode, nothing pressed: as the real robot on its dock.
    auto analog = ask("GetAnalogSensors");
    QCOMPARE(analog.value("WallSensorInMM"), QStringLiteral("60"));
    QCOMPARE(analog.value("ChargeVoltInmV"), QStringLiteral("24024"));
    QCOMPARE(analog.value("UIButtonInmV"), QStringLiteral("3330"));
    QCOMPARE(ask("GetCharger").value("ChargingEnabled"), QStringLiteral("1"));
    QCOMPARE(ask("GetCharger").value("ExtPwrPresent"), QStringLiteral("1"));
    QCOMPARE(ask("GetButtons").value("BTN_START"), QStringLiteral("0"));

    // A held button shows in GetButtons and on the buttons' analog input.
    QCOMPARE(exchange(*dev, "SimButton BTN_START 1\r"), QByteArray("SimButton BTN_START 1\r\n\x1a"));
    QCOMPARE(ask("GetButtons").value("BTN_START"), QStringLiteral("1"));
    QCOMPARE(ask("GetButtons").value("BTN_BACK"), QStringLiteral("0"));
    // Released, the same input read 3330 above. Only a clear drop is asked for, not an exact
    // voltage.
    QVERIFY(ask("GetAnalogSensors").value("UIButtonInmV").toInt() < 3000);
    exchange(*dev, "SimButton BTN_START 0\r");
    QCOMPARE(ask("GetButtons").value("BTN_START"), QStringLiteral("0"));

    // The dust bin taken out shows in the digital sensors, beside a bumper held.
    exchange(*dev, "SimBump RFRONTBIT 1\r");
    exchange(*dev, "SimDustBin 0\r");
    auto digital = ask("GetDigitalSensors");
    QCOMPARE(digital.value("RFRONTBIT"), QStringLiteral("1"));
    QCOMPARE(digital.value("LFRONTBIT"), QStringLiteral("0"));
    QCOMPARE(digital.value("SNSR_DUSTBIN_IS_IN"), QStringLiteral("0"));
    exchange(*dev, "SimBump RFRONTBIT 0\r");
    exchange(*dev, "SimDustBin 1\r");
    digital = ask("GetDigitalSensors");
    QCOMPARE(digital.value("RFRONTBIT"), QStringLiteral("0"));
    QCOMPARE(digital.value("SNSR_DUSTBIN_IS_IN"), QStringLiteral("1"));

    // Lifted: the wheels drop out at once; the drop sensors are read only in test mode.
    exchange(*dev, "SimLift 1\r");
    QCOMPARE(ask("GetDigitalSensors").value("SNSR_LEFT_WHEEL_EXTENDED"), QStringLiteral("1"));
    // Still 0 although the robot is already lifted, because test mode is off. The same sensor
    // reads 60 once it is on.
    QCOMPARE(ask("GetAnalogSensors").value("LeftDropInMM"), QStringLiteral("0"));
    exchange(*dev, "TestMode On\r");
    analog = ask("GetAnalogSensors");
    QCOMPARE(analog.value("LeftDropInMM"), QStringLiteral("60"));
    QCOMPARE(analog.value("WallSensorInMM"), QStringLiteral("100"));
    // In test mode the charger is switched off.
    QCOMPARE(ask("GetCharger").value("ChargingEnabled"), QStringLiteral("0"));

    // Motors running draw current.
    const int idle = ask("GetAnalogSensors").value("CurrentInmA").toInt();
    // Works only because test mode is still on from the lift check. The idle current was read just
    // before, so the rise of the total can be put down to the vacuum.
    exchange(*dev, "SetMotor VacuumOn\r");
    analog = ask("GetAnalogSensors");
    QVERIFY(analog.value("VacuumCurrentInmA").toInt() > 300);
    QVERIFY(analog.value("CurrentInmA").toInt() > idle + 300);

    // Leaving test mode keeps the last proximity readings.
    exchange(*dev, "TestMode Off\r");
    // The lift ends after test mode does. The wheel switch follows at once, while LeftDropInMM
    // stays at 60, which shows that it is kept and not read again.
    exchange(*dev, "SimLift 0\r");
    QCOMPARE(ask("GetDigitalSensors").value("SNSR_LEFT_WHEEL_EXTENDED"), QStringLiteral("0"));
    QCOMPARE(ask("GetAnalogSensors").value("LeftDropInMM"), QStringLiteral("60"));
    QCOMPARE(ask("GetAnalogSensors").value("VacuumCurrentInmA"), QStringLiteral("0"));
    QCOMPARE(ask("GetCharger").value("ChargingEnabled"), QStringLiteral("1"));
    QCOMPARE(exchange(*dev, "SimButton BTN_NONE 1\r"),
             QByteArray("SimButton BTN_NONE 1\r\nUnknown button\r\n\x1a"));
}

// With --d-series the unit has a column of its own and is no longer part of the name, so the
// values here read "mm,60", and WallSensorInMM must be gone.
void TestSimulator::dSeriesSensorLayout()
{
    Sim sim;
    QVERIFY(sim.start({QStringLiteral("--d-series")}));
    const auto dev = sim.connect(QStringLiteral("tcp"));
    QVERIFY(dev);
    const QByteArray analog = exchange(*dev, "GetAnalogSensors\r");
    QVERIFY2(analog.startsWith("GetAnalogSensors\r\nSensorName,Unit,Value\r\nBatteryVoltage,mV,16340,\r\n"),
             analog.constData());
    const auto values = sensorValues(analog);
    QCOMPARE(values.value("MagSensorLeft"), QStringLiteral("VAL,0"));
    QCOMPARE(values.value("WallSensor"), QStringLiteral("mm,60"));
    QVERIFY(!values.contains("WallSensorInMM"));
    const auto digital = sensorValues(exchange(*dev, "GetDigitalSensors\r"));
    QVERIFY(digital.contains("SNSR_DC_JACK_IS_IN") && digital.contains("LLDSBIT"));
    const auto charger = sensorValues(exchange(*dev, "GetCharger\r"));
    QVERIFY(charger.contains("Discharge_mAH") && charger.contains("ThermistorPresent"));
}

void TestSimulator::motorReadingsFollowMotors_data()
{
    // The switches go to the simulator; the capture and the echo together select the recorded
    // reply it is measured against.
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QString>("echo");
    QTest::newRow("XV") << QStringList{} << "GetMotors.xv28-brannonvann.txt"
                        << "GetMotors";
    QTest::newRow("D-series") << QStringList{"--d-series"} << "GetMotors.d7-openneato-issue26-driving.txt"
                              << "";
}

void TestSimulator::motorReadingsFollowMotors()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, capture);
    QFETCH(QString, echo);
    Sim sim;
    QVERIFY(sim.start(switches));
    const auto dev = sim.connect(QStringLiteral("tcp"));
    QVERIFY(dev);
    // Keeps the first column only, in the order of the lines, so that two replies can be compared
    // by their rows whatever the values are.
    const auto names = [](const QString& reply) {
        QStringList out;
        for (const QString& line : reply.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.section(QLatin1Char(','), 0, 0);
        return out;
    };
    const auto ask = [&] { return sensorValues(exchange(*dev, "GetMotors\r")); };

    // The lines of the real robot of that family, in its order.
    const QByteArray idle = exchange(*dev, "GetMotors\r");
    QVERIFY(idle.endsWith("\r\n\x1a"));
    // The end mark is cut off first, or it would count as one more name at the end of the list.
    QCOMPARE(names(QString::fromLatin1(idle.chopped(1))), names(fixtureReply(capture, echo)));
    // Comparing with the text "0" also proves that the row exists, as a missing one would give an
    // empty string.
    for (const char* name : {"Brush_RPM", "Brush_mA", "Vacuum_mA", "LeftWheel_Load%", "SideBrush_mA"})
        QCOMPARE(sensorValues(idle).value(QLatin1String(name)), QStringLiteral("0"));

    // RPM near the speed set, current rising with it, zero again when off.
    exchange(*dev, "TestMode On\r");
    exchange(*dev, "SetMotor BrushEnable\r");
    exchange(*dev, "SetMotor Brush RPM 400\r");
    auto now = ask();
    // The reading may stray by 5 percent: 20 at 400 RPM here, 60 at 1200 RPM below.
    QVERIFY(qAbs(now.value("Brush_RPM").toInt() - 400) <= 20);
    const int slowMa = now.value("Brush_mA").toInt();
    QVERIFY(slowMa > 0);
    exchange(*dev, "SetMotor Brush RPM 1200\r");
    now = ask();
    QVERIFY(qAbs(now.value("Brush_RPM").toInt() - 1200) <= 60);
    QVERIFY2(now.value("Brush_mA").toInt() > slowMa, qPrintable(now.value("Brush_mA")));
    exchange(*dev, "SetMotor BrushDisable\r");
    QCOMPARE(ask().value("Brush_mA"), QStringLiteral("0"));

    // The speed is sent without a sign. The negative distance alone turns the reading into -200.
    exchange(*dev, "SetMotor LWheelDist -5000 RWheelDist -5000 Speed 200\r");
    now = ask();
    QCOMPARE(now.value("LeftWheel_Speed"), QStringLiteral("-200"));
    QVERIFY(now.value("RightWheel_Load%").toInt() > 0);
    // Only the D-series run, the one with a switch, has this row checked.
    if (!switches.isEmpty())
        QCOMPARE(now.value("LeftWheel_direction"), QStringLiteral("1"));
    exchange(*dev, "SetMotor VacuumOn\r");
    QVERIFY(ask().value("Vacuum_mA").toInt() > 300);
    // Leaving test mode stops every motor.
    exchange(*dev, "TestMode Off\r");
    // Brush, wheels and vacuum were started by separate commands, and only the brush was switched
    // off by one, so the zeros come from the end of test mode.
    now = ask();
    for (const char* name : {"Vacuum_mA", "LeftWheel_Speed", "RightWheel_Load%"})
        QCOMPARE(now.value(QLatin1String(name)), QStringLiteral("0"));
}

void TestSimulator::lifeStatLogInRealLayout()
{
    const auto dev = m_sim.connect(QStringLiteral("tcp"));
    QVERIFY(dev);
    // The last row ends in CR LF too, so the split leaves the end mark as an element of its own at
    // the end.
    const QStringList lines =
        QString::fromLatin1(exchange(*dev, "GetLifeStatLog\r")).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.size() > 40, qPrintable(QString::number(lines.size())));
    QCOMPARE(lines.at(0), QStringLiteral("GetLifeStatLog"));
    QCOMPARE(lines.at(1), QStringLiteral("runID,statID,count,Min,Max,Sum,SumV*2"));
    // The first rows are those a real robot printed.
    QCOMPARE(lines.at(2), QStringLiteral("819,LS_A2D0,37,170,184,0x000000000000198c,0x000000000011a558"));
    // Rows begin at index 2, after the echo and the header, so index 7 is the sixth row. It also
    // shows that Min can be negative.
    QCOMPARE(lines.at(7), QStringLiteral("819,LS_A2D5,18,-1,759,0x00000000000017af,0x0000000000462325"));
    const QRegularExpression row(
        QStringLiteral("^\\d+,LS_A2D\\d+,\\d+,-?\\d+,-?\\d+,0x[0-9a-f]{16},0x[0-9a-f]{16}$"));
    // Stops one short of the end, where the Ctrl-Z stands.
    for (qsizetype i = 2; i + 1 < lines.size(); ++i)
        QVERIFY2(row.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
    QCOMPARE(lines.last(), QStringLiteral("\x1a"));
}

void TestSimulator::ptyReopenDropsUnreadReply()
{
    // A slow link, so that the client can close the port in the middle of a reply.
    Sim slow;
    // At 10 bits a byte, 9600 baud passes about 960 bytes a second, so a reply of over 2 KB is
    // under way for about two seconds.
    QVERIFY(slow.start({QStringLiteral("--baud"), QStringLiteral("9600")}));
    {
        // The block ends the life of this port and so closes it, before the second one is opened.
        const auto port = slow.connect(QStringLiteral("pty"));
        QVERIFY(port);
        port->write("GetLifeStatLog\r");
        // Waits for the first bytes, so that the close falls into a reply that has begun.
        QVERIFY(port->waitForReadyRead(2000));
    }
    const auto port = slow.connect(QStringLiteral("pty"));
    QVERIFY(port);
    // Anything left of the long reply would stand ahead of this echo, and the exact comparison
    // below would fail.
    const QByteArray got = exchange(*port, "GetErr\r");
    QCOMPARE(got, QByteArray("GetErr\r\n\x1a"));
}

// The first entry of `faults` is the switch that faults() branches on; a second one is its
// argument.
void TestSimulator::faults_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("silent") << QStringLiteral("tcp") << QStringList{QStringLiteral("--silent")};
    QTest::newRow("cut-after") << QStringLiteral("pty")
                               << QStringList{QStringLiteral("--cut-after"), QStringLiteral("20")};
    QTest::newRow("garbage") << QStringLiteral("pty") << QStringList{QStringLiteral("--garbage")};
    QTest::newRow("ctrlz-tail") << QStringLiteral("tcp") << QStringList{QStringLiteral("--ctrlz-tail")};
    QTest::newRow("hangup-after pty")
        << QStringLiteral("pty") << QStringList{QStringLiteral("--hangup-after"), QStringLiteral("1")};
    QTest::newRow("hangup-after tcp")
        << QStringLiteral("tcp") << QStringList{QStringLiteral("--hangup-after"), QStringLiteral("1")};
}

void TestSimulator::faults()
{
    QFETCH(QString, transport);
    QFETCH(QStringList, faults);

    // The faults are given on the command line, so each row needs a process of its own.
    Sim sim;
    QVERIFY(sim.start(faults));
    auto dev = sim.connect(transport);
    QVERIFY(dev);
    const QString fault = faults.first();

    if (fault == QLatin1String("--silent")) {
        dev->write("GetVersion\r");
        // This wait must run out in full for the row to pass, hence 700 ms in place of the usual
        // 10 seconds.
        QVERIFY(readReplies(*dev, 1, 700).isEmpty());
        // The line is logged although no answer comes. Another process writes the log, so the
        // comparison is repeated until it holds or times out.
        QTRY_COMPARE(sim.log(), QStringList{QStringLiteral("GetVersion")});
    } else if (fault == QLatin1String("--cut-after")) {
        // The echo with its CR LF takes 12 bytes and "Componen" 8, which makes the limit of 20. No
        // end mark comes, so the read goes by bytes.
        dev->write("GetVersion\r");
        // Whatever came beyond the limit would show here or ahead of the next reply.
        QCOMPARE(readBytes(*dev, 20), QByteArray("GetVersion\r\nComponen"));
        // A reply no longer than the limit goes out whole.
        QCOMPARE(exchange(*dev, "GetErr\r"), QByteArray("GetErr\r\n\x1a"));
    } else if (fault == QLatin1String("--garbage")) {
        const QByteArray got = exchange(*dev, "GetTime\r");
        QVERIFY(got.startsWith("GetTime\r\n"));
        QVERIFY(got.endsWith('\x1a'));
        // The garbage must not contain an end mark, or a client would take the reply as finished
        // too early.
        QCOMPARE(got.count('\x1a'), 1);
        QVERIFY(got.contains('\0'));
        QVERIFY(!got.endsWith("\n\x1a")); // a line without its LF just before the end mark
    } else if (fault == QLatin1String("--ctrlz-tail")) {
        // The answer is read by length, 9 bytes for the reply and 3 for the tail. exchange() would
        // stop at the first Ctrl-Z and could miss the rest.
        dev->write("GetErr\r");
        QCOMPARE(readBytes(*dev, 12), QByteArray("GetErr\r\n\x1a\r\n\x1a"));
    } else {
        // The one reply allowed still arrives whole; the hang-up comes after it.
        QCOMPARE(exchange(*dev, "GetErr\r"), QByteArray("GetErr\r\n\x1a"));
        if (transport == QLatin1String("tcp")) {
            auto* socket = static_cast<QTcpSocket*>(dev.get());
            // waitForDisconnected() returns false on a socket that is already closed, so the state
            // is looked at first.
            QVERIFY(socket->state() == QAbstractSocket::UnconnectedState ||
                    socket->waitForDisconnected(3000));
            // Not just this connection is gone: the port takes no new one either.
            QVERIFY(!sim.connect(transport));
        } else {
            // exists() follows the link and is false for one that leads nowhere, so isSymLink() is
            // needed to prove that the link itself was removed.
            QTRY_VERIFY(!QFileInfo::exists(sim.link()) && !QFileInfo(sim.link()).isSymLink());
        }
        // The client lets go of its end before the other endpoint is tried.
        dev.reset();
        // Nothing left to serve once the other endpoint goes as well.
        auto other =
            sim.connect(transport == QLatin1String("tcp") ? QStringLiteral("pty") : QStringLiteral("tcp"));
        QVERIFY(other);
        QCOMPARE(exchange(*other, "GetErr\r"), QByteArray("GetErr\r\n\x1a"));
        QVERIFY(sim.process().waitForFinished(3000));
        QCOMPARE(sim.process().exitCode(), 0);
    }
}

void TestSimulator::logRecordsEveryLine()
{
    const auto dev = m_sim.connect(QStringLiteral("pty"));
    QVERIFY(dev);
    // Both commands go out in one write. The blank before the second must reach the log as it was
    // sent.
    exchange(*dev, "GetErr\r\n GetWarranty\r", 2);
    const QStringList log = m_sim.log();
    QVERIFY(log.size() >= 2);
    // Only the tail is compared, as the shared log also holds the commands of the earlier tests.
    QCOMPARE(log.mid(log.size() - 2),
             (QStringList{QStringLiteral("GetErr"), QStringLiteral(" GetWarranty")}));
    // Sent by framing(), so this function depends on that one having run before it in the same
    // process. The log keeps the line as typed, not the completed command.
    QVERIFY(log.contains(QStringLiteral("getchar")));
}

// The WebSocket endpoint behaves as the WiFi bridges do: packets of at most 1460 bytes, byte for
// byte, one client (the newest), and test mode switched off when a client goes.
void TestSimulator::wsEndpointAsABridge()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QWebSocket first;
    // The spies are set up before open(), so that no message or disconnect can slip past them.
    QSignalSpy firstMessages(&first, &QWebSocket::textMessageReceived);
    QSignalSpy firstGone(&first, &QWebSocket::disconnected);
    first.open(QUrl(sim.wsUrl()));
    QTRY_COMPARE_WITH_TIMEOUT(first.state(), QAbstractSocket::ConnectedState, 10000);

    // Joins the messages received so far into one text, since a reply may be spread over several
    // of them, and lists the size of each in UTF-8 bytes.
    const auto reply = [](QSignalSpy& spy) {
        QString text;
        QList<qsizetype> sizes;
        for (const QList<QVariant>& message : std::as_const(spy)) {
            text += message.at(0).toString();
            sizes << message.at(0).toString().toUtf8().size();
        }
        return std::make_pair(text, sizes);
    };
    // Three commands in one message, so three end marks are awaited.
    first.sendTextMessage(QStringLiteral("TestMode On\rSetLDSRotation On\rGetLDSScan\r"));
    QTRY_VERIFY_WITH_TIMEOUT(reply(firstMessages).first.count(QChar(0x1A)) == 3, 10000);
    const auto [scanText, sizes] = reply(firstMessages);
    // The scan alone has 363 line ends: echo, header, 360 rows and the speed line.
    QVERIFY2(scanText.count(QLatin1Char('\n')) > 362, qPrintable(scanText.left(200)));
    // Three packets of 1460 bytes hold 4380, too few for the scan, so there must be a fourth.
    QVERIFY(sizes.size() >= 4); // the scan alone is over 5 KB
    for (const qsizetype size : sizes)
        QVERIFY2(size <= 1460, qPrintable(QString::number(size)));

    // Byte for byte both ways, each byte the character of its number: 0x80 to 0xFF come back
    // in the robot's echo as they went.
    firstMessages.clear();
    // Begins like a known command and goes on with the 128 characters above ASCII. None of them is
    // 0x1A, so the wait below can't end on the echo itself.
    QString high = QStringLiteral("Get");
    for (char16_t c = 0x80; c <= 0xFF; ++c)
        high += QChar(c);
    first.sendTextMessage(high + QLatin1Char('\r'));
    QTRY_VERIFY_WITH_TIMEOUT(reply(firstMessages).first.contains(QChar(0x1A)), 10000);
    const QString echo = reply(firstMessages).first;
    QVERIFY2(echo.startsWith(high + QStringLiteral("\r\n")), echo.left(8).toUtf8().toHex().constData());

    // A second client takes the robot; the first is dropped, and the robot left test mode.
    QWebSocket second;
    QSignalSpy secondMessages(&second, &QWebSocket::textMessageReceived);
    second.open(QUrl(sim.wsUrl()));
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QAbstractSocket::ConnectedState, 10000);
    // The second client sends nothing until the first one's disconnect has been seen.
    QTRY_COMPARE_WITH_TIMEOUT(firstGone.size(), 1, 10000);
    second.sendTextMessage(QStringLiteral("SetLDSRotation On\r"));
    QTRY_VERIFY_WITH_TIMEOUT(reply(secondMessages).first.contains(QChar(0x1A)), 10000);
    // The echo of the command does not hold this word, so it must come from the refusal.
    QVERIFY2(reply(secondMessages).first.contains(QStringLiteral("TestMode")),
             qPrintable(reply(secondMessages).first));
    // The first client sent four commands, which take places 0 to 3. Place 4 is a TestMode Off
    // that neither client sent, and it must be logged ahead of the second client's command.
    QCOMPARE(sim.waitForLoggedCommands(6).mid(4),
             (QStringList{QStringLiteral("TestMode Off"), QStringLiteral("SetLDSRotation On")}));

    // And once more when the last client goes.
    second.close();
    // The seventh entry. value() gives an empty string if it never came, which fails the
    // comparison without reading past the list.
    QCOMPARE(sim.waitForLoggedCommands(7).value(6), QStringLiteral("TestMode Off"));
}

namespace {

// Alive and not a zombie (a parent that is gone may leave it unreaped).
bool processAlive(qint64 pid)
{
    // Signal 0 sends nothing and only asks whether the process exists. Zero and negative numbers
    // are turned away first, because kill() takes them as process groups.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The name in brackets may hold blanks and brackets itself, so the search starts from the last
    // one: in "12 (a b) S 1" the state letter stands two places after it. Without a bracket the
    // sum is -1 + 2 = 1, which the test below rejects.
    const qsizetype state = stat.lastIndexOf(')') + 2;
    return state > 1 && state < stat.size() && stat.at(state) != 'Z' && stat.at(state) != 'X';
}

// The child's part of simulatorEndsWithItsTest: start a simulator as a test does, tell its
// process id through pidFile, then wait to be killed.
int holdSimulator(const QString& pidFile)
{
    SimProcess sim;
    if (!sim.start())
        return 1;
    // Written under another name and then renamed, so that the waiting parent, which looks for
    // pidFile, finds it only when the number is complete.
    writeFile(pidFile + QStringLiteral(".part"), QByteArray::number(sim.processId()));
    QFile::rename(pidFile + QStringLiteral(".part"), pidFile);
    // Longer than the 30 seconds the parent waits for the file, yet limited, so that a child that
    // is never killed still ends.
    QThread::sleep(120);
    return 0;
}

} // namespace

// A test that dies without cleaning up (a crash, SIGKILL) takes its simulator with it.
void TestSimulator::simulatorEndsWithItsTest()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("sim.pid"));
    QProcess test;
    // Runs this same program again; main() sends it to holdSimulator() because of the switch.
    test.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-simulator"), pidFile});
    QVERIFY(test.waitForStarted());
    // Each failed check below returns from the function at once, and this still ends the child.
    const auto killTest = qScopeGuard([&test] {
        test.kill();
        test.waitForFinished(3000);
    });
    QDeadlineTimer started(30000);
    while (!QFileInfo::exists(pidFile) && !started.hasExpired() && test.state() == QProcess::Running)
        QTest::qSleep(20);
    // Text that is not a number gives 0, which processAlive() reports as not alive.
    const qint64 simPid = readFile(pidFile).toLongLong();
    QVERIFY2(processAlive(simPid), qPrintable(QString::fromLocal8Bit(test.readAllStandardError())));

    ::kill(pid_t(test.processId()), SIGKILL);
    // SIGKILL runs no destructors in the child, so its SimProcess had no chance to stop the
    // simulator in the ordinary way.
    QVERIFY(test.waitForFinished(5000));
    // The simulator ends on its own a little after its parent, so it is polled for up to 10
    // seconds.
    QDeadlineTimer gone(10000);
    while (processAlive(simPid) && !gone.hasExpired())
        QTest::qSleep(20);
    // The result is kept before the leftover is killed, so that a failed test reports it and still
    // leaves no process behind.
    const bool left = processAlive(simPid);
    if (left)
        ::kill(pid_t(simPid), SIGKILL);
    QVERIFY2(!left, "the simulator outlived its test");
}

// Written by hand because the program has two roles. The switch is looked at before qExec(), which
// would reject it as an unknown option, and the application object comes first because both roles
// need it.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold-simulator") == 0)
        return holdSimulator(QString::fromLocal8Bit(argv[2]));
    TestSimulator test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_simulator.moc"
