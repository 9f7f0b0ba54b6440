// Driving safely, through the real window against the simulator over a real pty: short travels
// renewed while driving, the robot stopped by its bumpers, a lift and a blocked wheel, the keys it
// refuses then, and every way out (the link cut, another page, a lost link, a signal, Disconnect)
// stopping the wheels first. The simulator's track log tells how far the robot went.
#include "PageSession.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QLabel>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const QString kOff = QStringLiteral("SetMotor LWheelDisable RWheelDisable");
const QString kOn = QStringLiteral("SetMotor RWheelEnable LWheelEnable");
QString ahead(int speed)
{
    return QStringLiteral("SetMotor LWheelDist %1 RWheelDist %1 Speed %2").arg(speed * 3 / 2).arg(speed);
}
const QString kBack = QStringLiteral("SetMotor LWheelDist -150 RWheelDist -150 Speed 100");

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

// The commands of the keys and boxes, without the readings and the test's own switches of the
// simulated robot.
QStringList driving(const PageSession& s)
{
    QStringList out = s.sent();
    out.removeAll(QStringLiteral("GetDigitalSensors"));
    out.removeAll(QStringLiteral("GetAnalogSensors"));
    out.removeIf([](const QString& c) { return c.startsWith(QLatin1String("Sim")); });
    return out;
}

QString driveLine()
{
    return frmMain->findChild<QLabel*>(QStringLiteral("lbDriveState"))->text();
}

// The simulator's track log: where the wheels were when, and when each command arrived.
struct Track
{
    struct Pos
    {
        qint64 ms;
        double left;
    };
    QList<Pos> positions;
    QList<std::pair<qint64, QString>> commands;

    static Track read(const QString& path)
    {
        Track t;
        for (const QString& line : QString::fromLatin1(readFile(path)).split(QLatin1Char('\n'))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.size() >= 7 && w[1] == QLatin1String("pos"))
                t.positions.append(Pos{w[0].toLongLong(), w[5].toDouble()});
            else if (w.size() >= 3 && w[1] == QLatin1String("cmd"))
                t.commands.append({w[0].toLongLong(), line.section(QLatin1Char(' '), 2)});
        }
        return t;
    }
    // The left wheel's turned millimetres at ms (the last position logged by then).
    double leftAt(qint64 ms) const
    {
        double at = 0;
        for (const Pos& p : positions) {
            if (p.ms <= ms)
                at = p.left;
        }
        return at;
    }
    double leftNow() const { return positions.isEmpty() ? 0 : positions.last().left; }
};

// Remote control on the Scanner page, driving forward at speed.
bool driveForward(PageSession& s, int speed)
{
    clickBox(frmMain->ui.chRemoteControl);
    if (!frmMain->RemoteControlOn)
        return false;
    s.markLog();
    press(Qt::Key_Up);
    for (int v = 100; v <= speed; v += 50)
        press(Qt::Key_Up, true);
    return frmMain->DriveState == Forward && frmMain->DriveSpeed == speed;
}

} // namespace

class TestDriveSafety : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void renewalsKeepTheTravelGoing();
    void linkCutWhileDriving();
    void bumperStopsAndRefusesUp();
    void liftStopsAndRefusesEveryKey();
    void wheelBoxesRunLiftedAndStopOnLoad();
    void leavingTheScannerPageStops();
    void lostLinkStopsAtTheNextConnect();
    void disconnectStopsEveryMotor();
    void storedRepeatsWaitForTheUser();
    void signalsStopTheWheelsFirst_data();
    void signalsStopTheWheelsFirst();
};

void TestDriveSafety::renewalsKeepTheTravelGoing()
{
    PageSession s;
    const QString trackPath = s.sim.folder() + QStringLiteral("/track.log");
    QVERIFY(s.start(true, 2, {QStringLiteral("--track"), trackPath}));
    QVERIFY(driveForward(s, 100));
    QTest::qWait(2200);
    // Beyond the 150 mm one travel asks for, at a steady speed: renewals alone, never the wheels
    // switched on again.
    const QStringList sent = driving(s);
    QCOMPARE(sent.mid(0, 3), (QStringList{kOn, ahead(50), ahead(100)}));
    QVERIFY2(sent.mid(3).count(ahead(100)) >= 3, qPrintable(sent.join(QLatin1Char('|'))));
    QVERIFY(!sent.mid(3).contains(kOn));
    const Track t = Track::read(trackPath);
    const qint64 end = t.positions.last().ms;
    const double lastSecond = t.leftAt(end) - t.leftAt(end - 1000);
    QVERIFY2(lastSecond > 85 && lastSecond < 115, QByteArray::number(lastSecond).constData());
    press(Qt::Key_Backspace);
    QCOMPARE(driving(s).last(), kOff);
    // Stopped: nothing renews.
    s.markLog();
    QTest::qWait(700);
    QCOMPARE(driving(s), QStringList{});
}

void TestDriveSafety::linkCutWhileDriving()
{
    PageSession s;
    const QString trackPath = s.sim.folder() + QStringLiteral("/track.log");
    QVERIFY(s.start(true, 2, {QStringLiteral("--track"), trackPath}));
    QVERIFY(driveForward(s, 300));
    QTest::qWait(800);
    // The program gone: its link closes without a word.
    RobotConnect->Disconnect();
    const qint64 cutAt = Track::read(trackPath).commands.last().first;
    QTest::qWait(2000);
    const Track t = Track::read(trackPath);
    QCOMPARE(t.commands.last().first, cutAt);
    const double after = t.leftNow() - t.leftAt(cutAt);
    QVERIFY2(after > 100 && after <= 500, QByteArray::number(after).constData());
    // The next update pass sees the link gone: remote control ends.
    ProgramFixture::idle();
    QVERIFY(!frmMain->RemoteControlOn);
}

void TestDriveSafety::bumperStopsAndRefusesUp()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    QVERIFY(driveForward(s, 150));
    s.tellRobot(QStringLiteral("SimBump LFRONTBIT 1"));
    QTRY_COMPARE_WITH_TIMEOUT(frmMain->DriveState, Stopped, 2000);
    QCOMPARE(driving(s).last(), kOff);
    QCOMPARE(driveLine(), QStringLiteral("Stopped: left front bumper pressed"));
    QCOMPARE(frmMain->StatusNotice(), driveLine());
    // Up would push on: refused, nothing sent.
    s.markLog();
    press(Qt::Key_Up);
    QCOMPARE(driving(s), QStringList{});
    QCOMPARE(driveLine(), QStringLiteral("Refused: left front bumper pressed"));
    // Backing out is allowed, and the message goes with the next key.
    press(Qt::Key_Down);
    QCOMPARE(driving(s), (QStringList{kOn, kBack}));
    QCOMPARE(driveLine(), QStringLiteral("Backward, 100 mm/s"));
    QCOMPARE(frmMain->StatusNotice(), QString());
    s.tellRobot(QStringLiteral("SimBump LFRONTBIT 0"));
    press(Qt::Key_Backspace);
    QTest::qWait(600); // readings grow old: the next key reads them again
    s.markLog();
    press(Qt::Key_Up);
    QCOMPARE(driving(s), (QStringList{kOn, ahead(50)}));
    press(Qt::Key_Backspace);
}

void TestDriveSafety::liftStopsAndRefusesEveryKey()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    QVERIFY(driveForward(s, 100));
    s.tellRobot(QStringLiteral("SimLift 1"));
    QTRY_COMPARE_WITH_TIMEOUT(frmMain->DriveState, Stopped, 2000);
    QCOMPARE(driving(s).last(), kOff);
    QCOMPARE(driveLine(), QStringLiteral("Stopped: left wheel lifted"));
    s.markLog();
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        press(key);
        QCOMPARE(frmMain->DriveState, Stopped);
    }
    QCOMPARE(driving(s), QStringList{});
    QCOMPARE(driveLine(), QStringLiteral("Refused: left wheel lifted"));
    // Put down again, it drives.
    s.tellRobot(QStringLiteral("SimLift 0"));
    QTest::qWait(600);
    press(Qt::Key_Up);
    QCOMPARE(driving(s), (QStringList{kOn, ahead(50)}));
    press(Qt::Key_Backspace);
}

void TestDriveSafety::wheelBoxesRunLiftedAndStopOnLoad()
{
    PageSession s;
    QVERIFY(s.start(true, 3));
    auto& ui = frmMain->ui;
    // Turned over, as the page's warning asks: wheels extended, no floor under the drop sensors.
    s.tellRobot(QStringLiteral("SimLift 1"));
    ui.scrLeftWheel->setValue(200);
    clickBox(ui.chLeftWheel);
    QTest::qWait(1700);
    QVERIFY(ui.chLeftWheel->isChecked());
    const QStringList sent = driving(s);
    QCOMPARE(sent.mid(0, 3), (QStringList{"TestMode On", "SetMotor RWheelDisable LWheelEnable",
                                          "SetMotor LWheelDist 300 RWheelDist 300 Speed 200"}));
    QVERIFY2(sent.mid(3).count(sent[2]) >= 2, qPrintable(sent.join(QLatin1Char('|'))));
    const TMotorReadings running = MotorsReply::parse(s.tellRobot(QStringLiteral("GetMotors")));
    QCOMPARE(running.value(TMotor::LeftWheel, QStringLiteral("Speed")), QStringLiteral("200"));

    // Held fast: the wheel load stops it, the box clears and says why.
    s.markLog();
    s.tellRobot(QStringLiteral("SimStall 1"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui.chLeftWheel->isChecked(), 3000);
    // Renewals until the load is read twice, then the stop, then the box's own disable.
    const QStringList stopped = driving(s);
    const qsizetype off = stopped.indexOf(kOff);
    QVERIFY2(off >= 0, qPrintable(stopped.join(QLatin1Char('|'))));
    QCOMPARE(stopped.mid(off), (QStringList{kOff, "SetMotor LWheelDisable"}));
    QVERIFY2(frmMain->StatusNotice().startsWith(QLatin1String("Stopped: left wheel load ")),
             qPrintable(frmMain->StatusNotice()));
    s.markLog();
    QTest::qWait(700);
    QVERIFY(!driving(s).join(QLatin1Char('|')).contains(QLatin1String("Dist")));
}

void TestDriveSafety::leavingTheScannerPageStops()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    QVERIFY(driveForward(s, 100));
    s.markLog();
    frmMain->ui.PageControl1->setCurrentIndex(4);
    QCOMPARE(driving(s), (QStringList{kOff, "TestMode Off"}));
    QVERIFY(!frmMain->RemoteControlOn);
    QVERIFY(!frmMain->ui.chRemoteControl->isChecked());
    // Arrow keys on another page drive nothing, and nothing renews.
    press(Qt::Key_Up);
    QTest::qWait(700);
    QCOMPARE(driving(s), (QStringList{kOff, "TestMode Off"}));
}

void TestDriveSafety::lostLinkStopsAtTheNextConnect()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    auto& ui = frmMain->ui;
    QVERIFY(driveForward(s, 100));
    // The link goes away under the program (a cable pulled, a bridge restarted).
    RobotConnect->Disconnect();
    ProgramFixture::idle();
    QVERIFY(!frmMain->RemoteControlOn);
    QVERIFY(!ui.chRemoteControl->isChecked());
    s.markLog();
    ui.PageControl1->setCurrentIndex(0);
    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    QVERIFY(RobotConnect->Connected);
    // Before anything else, the wheels that were driving stop.
    QCOMPARE(driving(s).mid(0, 2), (QStringList{kOff, "GetVersion"}));
    QVERIFY(s.program.messages.isEmpty());
    // A second connect after a clean end sends no stop.
    ProgramFixture::idle();
    QTest::mouseClick(ui.Button5, Qt::LeftButton);
    ProgramFixture::idle();
    s.markLog();
    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    QCOMPARE(driving(s).value(0), QStringLiteral("GetVersion"));
}

void TestDriveSafety::disconnectStopsEveryMotor()
{
    PageSession s;
    QVERIFY(s.start(true, 3));
    auto& ui = frmMain->ui;
    for (QCheckBox* box : {ui.chRightWheel, ui.chBrush, ui.chSideBrush, ui.chVacuum})
        clickBox(box);
    s.markLog();
    ModuleMain->actDisconnect->execute();
    QCOMPARE(driving(s), (QStringList{kOff, "SetMotor RWheelDisable", "SetMotor BrushDisable",
                                      "SetMotor SideBrushOff", "SetMotor VacuumOff", "TestMode Off"}));
    for (QCheckBox* box : {ui.chRightWheel, ui.chBrush, ui.chSideBrush, ui.chVacuum})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
}

void TestDriveSafety::storedRepeatsWaitForTheUser()
{
    PageSession s;
    writeFile(s.program.iniPath(),
              "[MainForm]\nedCmd4_Text=TestMode On\nedCmd5_Text=SetMotor LWheelEnable RWheelEnable\n"
              "edCmd6_Text=SetMotor LWheelDist 5000 RWheelDist 5000 Speed 300\ncbRepeatTime4_Text=1\n"
              "cbRepeatTime5_Text=1\ncbRepeatTime6_Text=1\n");
    QVERIFY(s.start(true, 0));
    auto& ui = frmMain->ui;
    // Shown as stored, paused, and named after Connect.
    QCOMPARE(ui.cbRepeatTime6->currentText(), QStringLiteral("1"));
    QVERIFY(ui.cbRepeatTime6->toolTip().startsWith(QLatin1String("Paused")));
    QCOMPARE(frmMain->StatusNotice(), QStringLiteral("Repeats from the last session are paused: F4, F5, F6"));
    for (int tick = 0; tick < 4; ++tick) {
        ModuleMain->TimerRunCmdTimer();
        QVERIFY(RobotConnect->WaitForReads());
    }
    QCOMPARE(s.sent(), QStringList{});
    // The user starts one: its F key runs it and lets it repeat; the others still wait.
    ModuleMain->TimerRunCmd->stop();
    int f4 = 115;
    frmMain->FormKeyUp(f4, Qt::NoModifier);
    for (int tick = 0; tick < 3; ++tick) {
        ModuleMain->TimerRunCmdTimer();
        QVERIFY(RobotConnect->WaitForReads());
    }
    QCOMPARE(s.sent(), (QStringList{"TestMode On", "TestMode On"}));
    QCOMPARE(ui.cbRepeatTime4->toolTip(), QStringLiteral("in seconds"));
    QVERIFY(frmMain->RepeatPaused[6]);
}

void TestDriveSafety::signalsStopTheWheelsFirst_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestDriveSafety::signalsStopTheWheelsFirst()
{
    QFETCH(int, signalNumber);
    PageSession s;
    QVERIFY(s.start(true, 2));
    frmMain->ui.chBrush->setChecked(true);
    QVERIFY(driveForward(s, 100));
    s.markLog();
    QCOMPARE(::kill(::getpid(), signalNumber), 0);
    QTRY_VERIFY(!frmMain->isVisible());
    QCOMPARE(driving(s), (QStringList{kOff, "SetMotor BrushDisable", "TestMode Off"}));
}

QTEST_MAIN(TestDriveSafety)
#include "tst_drivesafety.moc"
