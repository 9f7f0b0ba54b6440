// Connecting from the Options page, over a pseudo-terminal, TCP and WebSocket (the simulator's
// and a bridge of another make), and every way it can fail;
// the battery warning, the robot clock and the recovery buttons that follow from it.
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "WsBridge.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uSchedule.h"
#include "rules/ustrres.h"
#include "ui/scanner/uScanView.h"
#include "ui/sensors/uSensorGrid.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"

#include <QLabel>
#include <QStatusBar>
#include <QTcpServer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Builds the settings text a ProgramFixture starts from: the port box's text and the auto-detect
// box as 1 or 0. Both values go in through one arg call, so a percent sign inside a port name is
// not taken for the second placeholder. For "COM1" and true the lines are textComPortN_Text=COM1
// and chAutoDetectPort_Checked=1.
QString iniFor(const QString& port, bool autoDetect)
{
    return QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=%2\n")
        .arg(port, autoDetect ? QStringLiteral("1") : QStringLiteral("0"));
}

// Connecting reads the version, the battery twice and, last, the cleaning schedule.
const QStringList kGreeting = {QStringLiteral("GetVersion"), QStringLiteral("GetCharger"),
                               QStringLiteral("GetCharger"), QStringLiteral("GetSchedule")};

// The speed the serial device was set to, as its line settings say; 0 when they cannot be read.
speed_t deviceSpeed(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    termios t{};
    const speed_t speed = ::tcgetattr(fd, &t) == 0 ? cfgetospeed(&t) : 0;
    ::close(fd);
    return speed;
}

} // namespace

class TestConnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connects_data();
    void connects();
    void failures_data();
    void failures();
    void connectForgetsThePreviousRobot_data();
    void connectForgetsThePreviousRobot();
    void connectTwiceAndDisconnectTwice();
    void throughWsBridge();
    void batteryWarning_data();
    void batteryWarning();
    void dismissWarning_data();
    void dismissWarning();
    void recoverySteps_data();
    void recoverySteps();
    void clockTicksAndSets_data();
    void clockTicksAndSets();
    void connectionOptions_data();
    void connectionOptions();
};

void TestConnect::connects_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("switches");
    QTest::newRow("pty") << "pty" << QStringList{};
    QTest::newRow("tcp") << "tcp" << QStringList{};
    QTest::newRow("tcp lower-case prefix") << "tcp-lower" << QStringList{};
    QTest::newRow("tcp, auto detect on") << "tcp-auto" << QStringList{};
    // Replies ended by Ctrl-Z, CR LF, Ctrl-Z: each of the greeting's replies still reaches its
    // own command (one command late, the fuel gauge would read an empty reply).
    QTest::newRow("pty, Ctrl-Z tail") << "pty" << QStringList{QStringLiteral("--ctrlz-tail")};
    QTest::newRow("tcp, Ctrl-Z tail") << "tcp" << QStringList{QStringLiteral("--ctrlz-tail")};
    // A WebSocket address is one whatever the auto-detect box says.
    QTest::newRow("ws, auto detect on") << "ws" << QStringList{};
    QTest::newRow("ws upper-case, auto detect off") << "ws-upper" << QStringList{};
    QTest::newRow("ws, Ctrl-Z tail") << "ws" << QStringList{QStringLiteral("--ctrlz-tail")};
}

void TestConnect::connects()
{
    QFETCH(QString, how);
    QFETCH(QStringList, switches);
    SimProcess sim;
    QVERIFY2(sim.start(switches), qPrintable(sim.errorText()));
    QString port = sim.linkPath();
    if (how == QLatin1String("tcp") || how == QLatin1String("tcp-auto"))
        port = QStringLiteral("TCP:127.0.0.1:%1").arg(sim.tcpPort());
    else if (how == QLatin1String("tcp-lower"))
        port = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort());
    else if (how == QLatin1String("ws"))
        port = sim.wsUrl();
    else if (how == QLatin1String("ws-upper"))
        port = QStringLiteral("WS://127.0.0.1:%1").arg(sim.wsPort());
    ProgramFixture program(iniFor(port, how == QLatin1String("pty") || how == QLatin1String("ws") ||
                                            how == QLatin1String("tcp-auto")));
    program.start();
    ModuleMain->TimerGetTime->stop();

    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    QVERIFY2(program.messages.isEmpty(), qPrintable(program.messages.join(QLatin1Char('|'))));
    QVERIFY(RobotConnect->Connected);
    QCOMPARE(RobotConnect->TcpMode, how.startsWith(QLatin1String("tcp")));
    QCOMPARE(RobotConnect->WsMode, how.startsWith(QLatin1String("ws")));
    QCOMPARE(frmMain->ui.textComPortN->currentText(), port); // kept as typed
    QCOMPARE(withoutClock(sim.loggedCommands()).mid(0, kGreeting.size()), kGreeting);

    const QStringList version = frmMain->ui.textVersion->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(version.first(), QStringLiteral("GetVersion"));
    QVERIFY(version.contains(QStringLiteral("Component,Major,Minor,Build")));
    // Above the reply, what a repairer reads first, whatever carried it.
    QVERIFY(frmMain->ui.lbVersionFacts->isVisible());
    QCOMPARE(frmMain->ui.lbVersionFacts->text(),
             QStringLiteral(
                 "Model: XV28\nSerial number: SIM00000AA\nSoftware: 3.4.24079\nLaser firmware: V2.6.15295"));
    QVERIFY(frmMain->ui.barFuelPercent->value() > 0);
    // The next reply is the next command's own (its echo first), and the simulator's gauge
    // stands still: it gives what the bar shows.
    const QString charger = RobotConnect->SendCommand(QStringLiteral("GetCharger"));
    QVERIFY2(charger.startsWith(QStringLiteral("GetCharger\r\n")), qPrintable(charger.left(40)));
    QCOMPARE(frmMain->ui.barFuelPercent->value(),
             TRobotNeato::fuelPercentOf(TRobotNeato::parseChargerList(charger)));
    QVERIFY(frmMain->BatteryVoltageOk);
    QVERIFY(frmMain->ui.lbWarnLowVoltage->isHidden());

    ProgramFixture::idle();
    QVERIFY(!frmMain->ui.Button4->isEnabled());
    QVERIFY(frmMain->ui.Button5->isEnabled());
    QVERIFY(frmMain->ui.btnSet100PercentBattery->isEnabled());

    QTest::mouseClick(frmMain->ui.Button5, Qt::LeftButton);
    QVERIFY(!RobotConnect->Connected);
    QCOMPARE(withoutClock(sim.loggedCommands()).last(), QStringLiteral("TestMode Off"));
    // What was shown stays after disconnecting.
    QVERIFY(frmMain->ui.textVersion->toPlainText().startsWith(QStringLiteral("GetVersion")));
}

void TestConnect::failures_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("autoDetect");
    QTest::addColumn<QString>("message"); // exact, or a prefix when it ends with "*"
    QTest::newRow("empty, auto detect") << "" << true << "COM port not detect";
    QTest::newRow("empty, no auto detect") << "" << false << "invalid COM port number";
    // A name of this process's own: opening a device takes its serial lock file, and a test
    // running beside this one opening the same missing name would find the lock taken.
    const QString missing =
        QStringLiteral("/dev/quorvel-no-such-device-%1").arg(QCoreApplication::applicationPid());
    // The plain words first; the transport's after an empty line.
    const QString noDevice = QStringLiteral("\nThere is no device of this name: is the robot plugged in? A "
                                            "bridge is typed as TCP:host:port or ws://host:port.");
    QTest::newRow("no such device")
        << missing << true << QStringLiteral("Can't open port: %1%2\n\nError: *").arg(missing, noDevice);
    QTest::newRow("device refusing its line settings")
        << "/dev/null" << false << "Can't open port: /dev/null\n\nError: *";
    QTest::newRow("blanks before TCP: make a device name")
        << " TCP:127.0.0.1:21" << false
        << QStringLiteral("Can't open port:  TCP:127.0.0.1:21%1\n\nError: *").arg(noDevice);
    // A typed bridge address is one whatever the hidden auto-detect box says.
    QTest::newRow("TCP refused, auto detect on")
        << "TCP:127.0.0.1:CLOSED" << true
        << "Can't open port: TCP:127.0.0.1:CLOSED\n\nError: Connection refused*";
    QTest::newRow("TCP refused") << "TCP:127.0.0.1:CLOSED" << false
                                 << "Can't open port: TCP:127.0.0.1:CLOSED\n\nError: *";
    QTest::newRow("TCP unknown host") << "TCP:no-such-host.invalid:2167" << false
                                      << "Can't open port: TCP:no-such-host.invalid:2167\n\nError: *";
    QTest::newRow("WebSocket refused")
        << "ws://127.0.0.1:CLOSED" << true << "Can't open port: ws://127.0.0.1:CLOSED\n\nError: *";
    QTest::newRow("WebSocket unknown host, no port")
        << "ws://no-such-host.invalid" << false << "Can't open port: ws://no-such-host.invalid\n\nError: *";
}

void TestConnect::failures()
{
    QFETCH(QString, port);
    QFETCH(bool, autoDetect);
    QFETCH(QString, message);
    if (port.contains(QLatin1String("CLOSED"))) {
        // A port that was free a moment ago: nothing listens there now.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString free = QString::number(probe.serverPort());
        probe.close();
        port.replace(QLatin1String("CLOSED"), free);
        message.replace(QLatin1String("CLOSED"), free);
    }
    ProgramFixture program(iniFor(QStringLiteral("COM1"), autoDetect));
    program.start();
    // Typed, not restored: the settings file trims what it stores.
    frmMain->ui.textComPortN->setEditText(port);

    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    QCOMPARE(program.messages.size(), 1);
    const QString shown = program.messages.first();
    if (message.endsWith(QLatin1Char('*'))) {
        QVERIFY2(shown.startsWith(message.chopped(1)), qPrintable(shown));
        QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("\\S\\nError Code: -?\\d+$"))),
                 qPrintable(shown));
        QVERIFY(!shown.contains(QLatin1Char('\r')));
    } else {
        QCOMPARE(shown, message);
    }
    QVERIFY(!RobotConnect->Connected);
    ProgramFixture::idle();
    QVERIFY(frmMain->ui.Button4->isEnabled());
    QVERIFY(!frmMain->ui.Button5->isEnabled());
}

void TestConnect::connectForgetsThePreviousRobot_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("detail"); // of the no-answer box; empty: the robot answers
    QTest::newRow("a robot that answers") << QStringList{} << QString();
    QTest::newRow("a silent robot") << QStringList{QStringLiteral("--silent")} << "No reply within ";
    QTest::newRow("a reply later than the deadline")
        << QStringList{QStringLiteral("--reply-delay-ms"), QStringLiteral("1500")} << "No reply within ";
    // The version reply loses its end: what came is not the robot's answer.
    QTest::newRow("a reply without its Ctrl-Z")
        << QStringList{QStringLiteral("--cut-after"), QStringLiteral("120")}
        << "The reply stopped short after ";
}

// Whatever the robot on the port does, nothing the window showed of the last connection's robot
// stays; one that does not answer the greeting is told in words, and nothing more is sent to it.
void TestConnect::connectForgetsThePreviousRobot()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, detail);
    const bool answers = detail.isEmpty();
    SimProcess sim;
    QVERIFY2(sim.start(switches), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath(), true));
    program.start();
    ModuleMain->TimerGetTime->stop();
    auto& ui = frmMain->ui;

    // What the last robot left on screen, handed over as its replies were.
    ui.textVersion->setPlainText(QStringLiteral("GetVersion\nSerial Number,the last robot's"));
    ui.barFuelPercent->setValue(77);
    frmMain->BatteryVoltageOk = false;
    ui.lbWarnLowVoltage->setVisible(true);
    ui.lbRobotTime->setText(QStringLiteral("12:34:56"));
    ModuleMain->SetScheduleEnabled(false); // not connected: sends nothing
    frmMain->ShowSchedule(
        Schedule::readSchedule(fixtureReply(QStringLiteral("GetSchedule.xv28-brannonvann.txt"))));
    ModuleMain->ShowScan(fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt")));
    ui.listSensors->ShowSensorLines(
        TRobotNeato::parseValueList(fixtureReply(QStringLiteral("GetAnalogSensors.xv28-brannonvann.txt"))));
    Robot->TestMode = true;
    RobotConnect->SinceLastReply.start();
    ModuleMain->UpdateStatusBar(true);
    auto* age = frmMain->StatusBar1->findChild<QLabel*>(QStringLiteral("lbStatusReply"));
    QVERIFY(age && !age->text().isEmpty());
    QVERIFY(!scanSlot(10).isEmpty());
    QVERIFY(!frmMain->lbScanHealth->text().isEmpty());
    QCOMPARE(ui.listSchedule->rowCount(), 7);

    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    ProgramFixture::idle();
    QCOMPARE(RobotConnect->Connected, answers);
    if (answers) {
        QVERIFY2(program.errors.isEmpty(), qPrintable(program.errors.join(QLatin1Char('|'))));
        QCOMPARE(withoutClock(sim.loggedCommands()), kGreeting);
        QVERIFY(ui.textVersion->toPlainText().startsWith(QStringLiteral("GetVersion\n")));
        QVERIFY(ui.barFuelPercent->value() > 0);
        QCOMPARE(ui.listSchedule->rowCount(), 7);
    } else {
        QCOMPARE(program.errors.size(), 1);
        const QString lead =
            QStringLiteral("No answer from the robot on %1: is it switched on, and is this its port?\n\n")
                .arg(sim.linkPath());
        QVERIFY2(program.errors.constFirst().startsWith(lead + detail),
                 qPrintable(program.errors.constFirst()));
        // Nothing after the greeting nobody answered.
        QCOMPARE(sim.loggedCommands(), QStringList{QStringLiteral("GetVersion")});
        QCOMPARE(ui.textVersion->toPlainText(), QString());
        QCOMPARE(ui.barFuelPercent->value(), ui.barFuelPercent->minimum() - 1); // no value shown
        QCOMPARE(ui.listSchedule->rowCount(), 0);
    }
    QVERIFY(!ui.textVersion->toPlainText().contains(QStringLiteral("the last robot's")));
    QCOMPARE(ui.lbWarnLowVoltage->isHidden(), true);
    QCOMPARE(ui.lbRobotTime->text(), QStringLiteral("--:--:--"));
    QCOMPARE(ui.chTestMode->checkState(), Qt::PartiallyChecked);
    QVERIFY(!Robot->TestMode.known());
    QCOMPARE(frmMain->lbScanHealth->text(), QString());
    QCOMPARE(scanSlots(), QList<QStringList>(ScanRules::kAngles));
    for (int row = 0; row < sensorRowCount(); ++row)
        QCOMPARE(sensorCell(row, 1), QString());
    // The last robot's reply is no reply of this one, and nothing shown is from before.
    if (!answers) {
        QCOMPARE(age->text(), QString());
        const QString link = frmMain->StatusBar1->findChild<QLabel*>(QStringLiteral("lbStatusLink"))->text();
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^link lost at \\d\\d:\\d\\d:\\d\\d: no answer from the robot$"))
                     .match(link)
                     .hasMatch(),
                 qPrintable(link));
    }
}

// Calls the actions directly, since the buttons are disabled in the states tried here. A
// disconnect without a connection sends nothing, a second connect does not repeat the greeting,
// and a second disconnect does not repeat TestMode Off: the whole log is four greeting commands
// and one goodbye.
void TestConnect::connectTwiceAndDisconnectTwice()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath(), true));
    program.start();
    ModuleMain->TimerGetTime->stop();

    ModuleMain->actDisconnectExecute();
    QVERIFY(sim.loggedCommands().isEmpty());
    ModuleMain->actConnectExecute();
    ModuleMain->actConnectExecute();
    QCOMPARE(withoutClock(sim.loggedCommands()), kGreeting);
    ModuleMain->actDisconnectExecute();
    ModuleMain->actDisconnectExecute();
    QCOMPARE(withoutClock(sim.loggedCommands()), kGreeting + QStringList{QStringLiteral("TestMode Off")});
}

// A WiFi bridge of another make in front of the robot's serial port: the greeting and every
// page's first exchange go through it; when it dies in the middle of a reply, one dialog, and
// Connect works again once a bridge is back.
void TestConnect::throughWsBridge()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--baud"), QStringLiteral("115200")}), qPrintable(sim.errorText()));
    auto bridge = std::make_unique<WsBridge>();
    QVERIFY2(bridge->start(sim.ptyDevice()), qPrintable(bridge->errorText()));
    ProgramFixture program(iniFor(bridge->url(), true));
    program.start();
    ModuleMain->TimerGetTime->stop();

    clickButton(frmMain->ui.Button4);
    QVERIFY2(program.messages.isEmpty(), qPrintable(program.messages.join(QLatin1Char('|'))));
    QVERIFY(RobotConnect->Connected);
    QVERIFY(RobotConnect->WsMode);
    QCOMPARE(withoutClock(sim.loggedCommands()).mid(0, kGreeting.size()), kGreeting);
    QVERIFY(frmMain->ui.textVersion->toPlainText().startsWith(QStringLiteral("GetVersion")));
    QVERIFY(frmMain->ui.barFuelPercent->value() > 0);

    // The first exchange of each page, as its handler asks it.
    const QString sensors = RobotConnect->SendCommand(QStringLiteral("GetAnalogSensors"));
    QVERIFY2(sensors.startsWith(QStringLiteral("GetAnalogSensors\r\n")), qPrintable(sensors.left(40)));
    QVERIFY(
        RobotConnect->SendCommand(QStringLiteral("TestMode On")).startsWith(QStringLiteral("TestMode On")));
    const QString scan = RobotConnect->SendCommand(QStringLiteral("GetLDSScan"));
    QVERIFY2(scan.count(QLatin1Char('\n')) >= 362, qPrintable(scan.left(80)));
    QVERIFY(
        RobotConnect->SendCommand(QStringLiteral("GetMotors")).startsWith(QStringLiteral("GetMotors\r\n")));
    QVERIFY(RobotConnect->SendCommand(QStringLiteral("GetLifeStatLog"))
                .startsWith(QStringLiteral("GetLifeStatLog\r\n")));
    QVERIFY(RobotConnect->SendCommand(QStringLiteral("GetTime")).startsWith(QStringLiteral("GetTime\r\n")));
    QVERIFY(RobotConnect->Connected);

    // The bridge dies while the console's scan is on its way (5 KB at 115200 baud: 0.45 s).
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet6);
    const qint64 pid = bridge->processId();
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ::kill(pid_t(pid), SIGKILL);
    });
    const bool entered = enterCommand(4, QStringLiteral("GetLDSScan"));
    killer.join();
    QVERIFY(entered);
    QCOMPARE(program.errors.size(), 1);
    QVERIFY2(program.errors.first().startsWith(ustrres::errorlinklost() +
                                               QStringLiteral("\n\nCommunication error ")),
             qPrintable(program.errors.first()));
    QVERIFY(!RobotConnect->Connected);
    ProgramFixture::idle();
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(frmMain->ui.Button4->isEnabled());
    QVERIFY(!frmMain->ui.Button5->isEnabled());

    // A bridge again (a new port, as after a restart of the module): Connect goes through.
    bridge = std::make_unique<WsBridge>();
    QVERIFY2(bridge->start(sim.ptyDevice()), qPrintable(bridge->errorText()));
    frmMain->ui.textComPortN->setEditText(bridge->url());
    frmMain->ui.PageControl1->setCurrentIndex(0);
    clickButton(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    QCOMPARE(program.errors.size(), 1);
    QVERIFY(
        RobotConnect->SendCommand(QStringLiteral("GetVersion")).startsWith(QStringLiteral("GetVersion\r\n")));
}

// The two rows sit on either side of the limit, which itself counts as good: 12.00 passes and
// 11.99 does not.
void TestConnect::batteryWarning_data()
{
    QTest::addColumn<QString>("volts");
    QTest::addColumn<bool>("good");
    QTest::newRow("12.00 is good") << "12.0" << true;
    QTest::newRow("11.99 is low") << "11.99" << false;
}

void TestConnect::batteryWarning()
{
    QFETCH(QString, volts);
    QFETCH(bool, good);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--battery-volts"), volts}), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath(), true));
    program.start();
    ModuleMain->TimerGetTime->stop();
    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    ProgramFixture::idle();

    QCOMPARE(frmMain->BatteryVoltageOk, good);
    // isHidden() looks at the label's own state, so it works while the label's page is not the one
    // in front; isVisible() would be false there either way.
    QCOMPARE(frmMain->ui.lbWarnLowVoltage->isHidden(), good);
    for (QPushButton* b :
         {frmMain->ui.btnSet100PercentBattery, frmMain->ui.btnEnableVaccum, frmMain->ui.btnEnableBrush})
        QCOMPARE(b->isEnabled(), good);
}

// Both Ctrl and Alt are needed and an extra Shift does no harm. The modifiers travel as int and
// are turned back into flags when the click is sent.
void TestConnect::dismissWarning_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("dismissed");
    QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("Ctrl+Alt+Shift") << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl only") << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt only") << int(Qt::AltModifier) << false;
}

// Connects at 11.2 V, below the 12 V limit, and tries to click the warning away. Dismissing it
// sets BatteryVoltageOk and unlocks the brush button although the simulated voltage has not
// changed.
void TestConnect::dismissWarning()
{
    QFETCH(int, modifiers);
    QFETCH(bool, dismissed);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--battery-volts"), QStringLiteral("11.2")}),
             qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath(), true));
    program.start();
    ModuleMain->TimerGetTime->stop();
    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    // The page has to be in front here, since this test asks isVisible(), which also depends on
    // the parents being shown.
    frmMain->ui.PageControl1->setCurrentIndex(4);
    ProgramFixture::idle();
    QVERIFY(frmMain->ui.lbWarnLowVoltage->isVisible());

    // Only the release is sent, so the label has to react to that alone, without a press before
    // it.
    QTest::mouseRelease(frmMain->ui.lbWarnLowVoltage, Qt::RightButton, Qt::KeyboardModifiers(modifiers));
    ProgramFixture::idle();
    QCOMPARE(frmMain->ui.lbWarnLowVoltage->isVisible(), !dismissed);
    QCOMPARE(frmMain->BatteryVoltageOk, dismissed);
    QCOMPARE(frmMain->ui.btnEnableBrush->isEnabled(), dismissed);
}

void TestConnect::recoverySteps_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("staysConnected");
    QTest::newRow("step 2") << "btnSet100PercentBattery" << QStringList{"SetFuelGauge 90"} << true;
    // The list is compared in full, so it also states that nothing follows the motor command: the
    // link closes without TestMode Off, and the motor is left running.
    QTest::newRow("step 3") << "btnEnableVaccum"
                            << QStringList{"SetFuelGauge 100", "TestMode On", "SetMotor VacuumOn"} << false;
    QTest::newRow("step 4") << "btnEnableBrush"
                            << QStringList{"SetFuelGauge 100", "TestMode On", "SetMotor BrushEnable",
                                           "SetMotor Brush RPM 250"}
                            << false;
}

void TestConnect::recoverySteps()
{
    QFETCH(QString, button);
    QFETCH(QStringList, commands);
    QFETCH(bool, staysConnected);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath(), true));
    program.start();
    ModuleMain->TimerGetTime->stop();
    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    ProgramFixture::idle();

    auto* b = frmMain->findChild<QPushButton*>(button);
    QVERIFY(b && b->isEnabled());
    b->click();
    QCOMPARE(withoutClock(sim.loggedCommands()).mid(kGreeting.size()), commands);
    QCOMPARE(RobotConnect->Connected, staysConnected);
    if (!staysConnected) {
        // Left running in test mode, and the test-mode box says so.
        QVERIFY(Robot->TestMode);
        ProgramFixture::idle();
        QCOMPARE(frmMain->ui.chTestMode->checkState(), Qt::Checked);
        QVERIFY(!b->isEnabled());
        QVERIFY(frmMain->ui.Button4->isEnabled());
    }
}

void TestConnect::clockTicksAndSets_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::newRow("plain replies") << QStringList{};
    // After the greeting and SetTime, a reply one command late would leave the label empty.
    QTest::newRow("Ctrl-Z tail") << QStringList{QStringLiteral("--ctrlz-tail")};
}

void TestConnect::clockTicksAndSets()
{
    QFETCH(QStringList, switches);
    SimProcess sim;
    QVERIFY2(sim.start(switches), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath(), true));
    program.start();
    ModuleMain->TimerGetTime->stop();
    ModuleMain->TimerGetTimeTimer();
    settleReads(); // not connected: nothing sent, nothing shown
    QCOMPARE(frmMain->ui.lbRobotTime->text(), QStringLiteral("00:00:00"));
    QVERIFY(sim.loggedCommands().isEmpty());

    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    ProgramFixture::idle();
    QTest::mouseClick(frmMain->ui.btnTimeUpdate, Qt::LeftButton);
    const QStringList sent = sim.loggedCommands().mid(kGreeting.size());
    QCOMPARE(sent.size(), 2);
    QVERIFY2(sent.at(0).contains(QRegularExpression(QStringLiteral(
                 "^SetTime Day [0-6] Hour ([0-9]|1[0-9]|2[0-3]) Min [1-5]?[0-9] Sec [1-5]?[0-9]$"))),
             qPrintable(sent.at(0)));
    QCOMPARE(sent.at(1), QStringLiteral("GetTime"));
    // The robot's clock now follows the computer's: the label shows the local time.
    const QTime shown = QTime::fromString(frmMain->ui.lbRobotTime->text(), QStringLiteral("HH:mm:ss"));
    QVERIFY(shown.isValid());
    QVERIFY(qAbs(shown.secsTo(QTime::currentTime())) <= 2 ||
            qAbs(shown.secsTo(QTime::currentTime())) >= 86398);

    // The timer reads the clock while connected; after a disconnect the label keeps its text.
    ModuleMain->TimerGetTime->start();
    QTRY_VERIFY_WITH_TIMEOUT(sim.loggedCommands().count(QStringLiteral("GetTime")) >= 2, 10000);
    QTest::mouseClick(frmMain->ui.Button5, Qt::LeftButton);
    const QString last = frmMain->ui.lbRobotTime->text();
    ProgramFixture::idle(1200);
    QCOMPARE(frmMain->ui.lbRobotTime->text(), last);
}

void TestConnect::connectionOptions_data()
{
    QTest::addColumn<QString>("iniExtra"); // appended to the settings file
    QTest::addColumn<QString>("dialog");   // "", or "OK"/"Cancel" after choosing 115200 and 2000 ms
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<int>("speed"); // termios speed of the device once connected
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("iniAfter"); // a line the file holds afterwards; "" none of the keys

    QTest::newRow("file of an older version") << ""
                                              << "" << 0 << int(B57600) << 1000 << true << "";
    QTest::newRow("older defaults: a reply 1050 ms late misses the deadline")
        << ""
        << "" << 1050 << 0 << 1000 << false << "";
    QTest::newRow("from the file") << "[ConnectionOptions]\nSerialBaudRate=115200\nSerialDeadlineMs=2000\n"
                                   << "" << 0 << int(B115200) << 2000 << true << "SerialBaudRate=115200";
    QTest::newRow("damaged values are the defaults")
        << "[ConnectionOptions]\nSerialBaudRate=12345\nSerialDeadlineMs=abc\n"
        << "" << 0 << int(B57600) << 1000 << true << "SerialBaudRate=12345";
    // The whole greeting 1050 ms late each, within the longer deadline.
    QTest::newRow("OK applies to the next Connect and is saved")
        << ""
        << "OK" << 1050 << int(B115200) << 2000 << true << "SerialDeadlineMs=2000";
    QTest::newRow("Cancel changes nothing") << ""
                                            << "Cancel" << 0 << int(B57600) << 1000 << true << "";
}

void TestConnect::connectionOptions()
{
    QFETCH(QString, iniExtra);
    QFETCH(QString, dialog);
    QFETCH(int, replyDelayMs);
    QFETCH(int, speed);
    QFETCH(int, deadlineMs);
    QFETCH(bool, connected);
    QFETCH(QString, iniAfter);
    SimProcess sim;
    QStringList switches;
    if (replyDelayMs > 0)
        switches << QStringLiteral("--reply-delay-ms") << QString::number(replyDelayMs);
    QVERIFY2(sim.start(switches), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath(), true) + iniExtra);
    program.start();
    ModuleMain->TimerGetTime->stop();

    if (!dialog.isEmpty()) {
        bool shownInForce = false;
        QTimer::singleShot(50, frmConnectionOptions, [&] {
            auto& ui = frmConnectionOptions->ui;
            shownInForce = ui.cbBaudRate->currentText() == QLatin1String("57600") &&
                           ui.edSerialDeadline->value() == 1000;
            ui.cbBaudRate->setCurrentText(QStringLiteral("115200"));
            ui.edSerialDeadline->setValue(2000);
            (dialog == QLatin1String("OK") ? ui.BitBtn2 : ui.BitBtn1)->click();
        });
        QTest::mouseClick(frmMain->ui.btnConnectOptions, Qt::LeftButton);
        QVERIFY(shownInForce);
        QVERIFY(frmConnectionOptions->isHidden());
    }

    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    QCOMPARE(RobotConnect->Connected, connected);
    QCOMPARE(RobotConnect->SerialDeadlineMs, deadlineMs);
    if (connected) {
        QCOMPARE(int(deviceSpeed(sim.linkPath())), speed);
        QVERIFY(frmMain->ui.textVersion->toPlainText().startsWith(QStringLiteral("GetVersion")));
    }
    const QString ini = program.readIni();
    if (iniAfter.isEmpty())
        QVERIFY2(!ini.contains(QLatin1String("SerialBaudRate")) &&
                     !ini.contains(QLatin1String("SerialDeadline")),
                 qPrintable(ini));
    else
        QVERIFY2(ini.contains(iniAfter), qPrintable(ini));
    // The main window's own values stay where they were.
    QVERIFY(ini.contains(QStringLiteral("textComPortN_Text=") + sim.linkPath()));
}

// The tests need real widgets, so this main creates the GUI application object; it lives for the
// whole run while each test builds its own program.
QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
