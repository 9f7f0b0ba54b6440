// The Motors page and arrow-key driving through the real window against the simulator: each
// motor box's commands, remote control on and off, held keys, and the end of driving when the
// window loses the focus (which leaves test mode on while the scanner turns); the scan follows
// the simulated robot as it is driven.
#include "PageSession.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uMotorReadings.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const QString kOff = QStringLiteral("SetMotor LWheelDisable RWheelDisable");
const QString kOn = QStringLiteral("SetMotor RWheelEnable LWheelEnable");
// About 1.5 s of travel at the speed.
QString ahead(int speed)
{
    return QStringLiteral("SetMotor LWheelDist %1 RWheelDist %1 Speed %2").arg(speed * 3 / 2).arg(speed);
}
const QString kLeft = QStringLiteral("SetMotor LWheelDist -150 RWheelDist 150 Speed 100");

// The commands of the keys and boxes, without the safety readings.
QStringList driving(const PageSession& s)
{
    QStringList out = s.sent();
    out.removeAll(QStringLiteral("GetDigitalSensors"));
    out.removeAll(QStringLiteral("GetAnalogSensors"));
    return out;
}

// One key-down as the platform delivers it to the focused control, held keys repeating.
void press(int qtKey, bool autoRepeat = false)
{
    // Without a focused control the event goes to the main window, so a press is never sent to a
    // null target.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frmMain;
    QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &down);
    // A first press is followed at once by its release, while a repeat comes without one.
    // sendEvent delivers before it returns, so a caller can look at the state straight after
    // press().
    if (!autoRepeat) {
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
}

// The number before a unit in a reading text: "503 rpm, 276 mA" and "mA" give 276; -1 when absent.
int numberBefore(const QString& text, const QString& unit)
{
    // The unit is escaped so that it is taken literally, and the number must stand one blank
    // before it. In "503 rpm, 276 mA" the search for "mA" passes over 503, because "rpm" follows
    // it.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(-?\\d+) ") + QRegularExpression::escape(unit)).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

namespace {

// The colour most of a picture has: a label's background.
QColor dominantColour(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return QColor(best);
}

// The contrast ratio of two colours, as the accessibility guidelines measure it (1 to 21).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestMotors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void motorBoxes_data();
    void motorBoxes();
    void refusedBoxGoesBack_data();
    void refusedBoxGoesBack();
    void scrollBarReadWhenChecked();
    void remoteControlDrives();
    void remoteControlWhileDisconnected();
    void deactivationEndsRemoteControl();
    void endingRemoteControlWhileScanning_data();
    void endingRemoteControlWhileScanning();
    void drivingMovesTheScan();
    void readingsWhileThePageShows();
    void readingsWarnAboveThreshold();
    void barsShowTheirValues();
    void stopAll();
    void driveStateLine();
};

void TestMotors::motorBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("checking");
    QTest::addColumn<QStringList>("clearing");
    QTest::newRow("left wheel") << "chLeftWheel"
                                << QStringList{"TestMode On", "SetMotor RWheelDisable LWheelEnable",
                                               "SetMotor LWheelDist 180 RWheelDist 180 Speed 120"}
                                << QStringList{"SetMotor LWheelDisable"};
    QTest::newRow("right wheel") << "chRightWheel"
                                 << QStringList{"TestMode On", "SetMotor RWheelEnable LWheelDisable",
                                                "SetMotor LWheelDist 405 RWheelDist 405 Speed 270"}
                                 << QStringList{"SetMotor RWheelDisable"};
    QTest::newRow("brush") << "chBrush"
                           << QStringList{"TestMode On", "SetMotor BrushEnable", "SetMotor Brush RPM 900"}
                           << QStringList{"SetMotor BrushDisable"};
    QTest::newRow("side brush") << "chSideBrush" << QStringList{"TestMode On", "SetMotor SideBrushOn"}
                                << QStringList{"SetMotor SideBrushOff"};
    // The robot in test mode already (the console): the box alone switches nothing.
    QTest::newRow("vacuum, test mode untouched")
        << "chVacuum" << QStringList{"SetMotor VacuumOn"} << QStringList{"SetMotor VacuumOff"};
}

void TestMotors::motorBoxes()
{
    QFETCH(QString, box);
    QFETCH(QStringList, checking);
    QFETCH(QStringList, clearing);
    PageSession s;
    QVERIFY(s.start(true, 3));
    frmMain->ui.scrLeftWheel->setValue(120);
    frmMain->ui.scrRightWheel->setValue(270);
    frmMain->ui.scrBrush->setValue(900);
    auto* check = frmMain->findChild<QCheckBox*>(box);
    QVERIFY(check);
    if (box == QLatin1String("chVacuum")) {
        QVERIFY(enterCommand(4, QStringLiteral("TestMode On")));
        s.markLog();
    }

    clickBox(check);
    QVERIFY(check->isChecked());
    QCOMPARE(driving(s), checking);
    QVERIFY(s.program.messages.isEmpty());
    // Each check sends test mode again, without a question.
    s.markLog();
    clickBox(check);
    QCOMPARE(driving(s), clearing);
    s.markLog();
    clickBox(check);
    QCOMPARE(driving(s), checking);
    QVERIFY(s.program.questions.isEmpty());

    // A change made by the program counts as well.
    s.markLog();
    check->setChecked(false);
    QCOMPARE(driving(s), clearing);
}

void TestMotors::refusedBoxGoesBack_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("switches"); // the simulator's
    QTest::addColumn<QString>("refusal");      // the robot's line shown; empty: none, the box stays
    QTest::addColumn<QStringList>("sent");     // the first commands of the click

    QTest::newRow("vacuum out of test mode")
        << "chVacuum" << QStringList{} << "TestMode must be on to use this command."
        << QStringList{"SetMotor VacuumOn", "SetMotor VacuumOff"};
    // Test mode first, so the robot takes it; its answer is no refusal.
    QTest::newRow("brush, answered with its speed")
        << "chBrush" << QStringList{} << QString()
        << QStringList{"TestMode On", "SetMotor BrushEnable", "SetMotor Brush RPM 500"};
    QTest::newRow("side brush, firmware without SetMotor")
        << "chSideBrush" << QStringList{"--refuse", "SetMotor"} << "Unknown Cmd: 'SetMotor SideBrushOn'"
        << QStringList{"TestMode On", "SetMotor SideBrushOn", "SetMotor SideBrushOff"};
    // Two commands refused, one message; the travel is not renewed after the box went back.
    QTest::newRow("left wheel, firmware without SetMotor")
        << "chLeftWheel" << QStringList{"--refuse", "SetMotor"}
        << "Unknown Cmd: 'SetMotor RWheelDisable LWheelEnable'"
        << QStringList{"TestMode On", "SetMotor RWheelDisable LWheelEnable",
                       "SetMotor LWheelDist 225 RWheelDist 225 Speed 150", "SetMotor LWheelDisable"};
}

// A motor the robot would not run: its box goes back, and the robot's words are shown once for
// the click (the stop command's own refusal is not); the next click tells it again.
void TestMotors::refusedBoxGoesBack()
{
    QFETCH(QString, box);
    QFETCH(QStringList, switches);
    QFETCH(QString, refusal);
    QFETCH(QStringList, sent);
    PageSession s;
    QVERIFY(s.start(true, 3, switches));
    auto* check = frmMain->findChild<QCheckBox*>(box);
    QVERIFY(check);

    clickBox(check);
    ProgramFixture::idle(700); // a renewal's time
    QCOMPARE(driving(s).mid(0, sent.size()), sent);
    QCOMPARE(check->isChecked(), refusal.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY(s.program.messages.isEmpty());
        return;
    }
    const QString message = QStringLiteral("The robot would not run \"%1\": %2").arg(check->text(), refusal);
    QCOMPARE(s.program.messages, QStringList{message});
    QVERIFY(s.program.errors.isEmpty());
    QCOMPARE(driving(s).size(), sent.size());

    clickBox(check);
    QVERIFY(!check->isChecked());
    QCOMPARE(s.program.messages, (QStringList{message, message}));
}

void TestMotors::scrollBarReadWhenChecked()
{
    PageSession s;
    QVERIFY(s.start(true, 3));
    auto& ui = frmMain->ui;
    QCOMPARE(ui.scrLeftWheel->value(), 150);
    QCOMPARE(ui.scrBrush->value(), 500);
    clickBox(ui.chLeftWheel);
    QCOMPARE(driving(s).last(), ahead(150));
    // Checking one wheel stops the other on the robot; its box keeps its mark.
    clickBox(ui.chRightWheel);
    QVERIFY(ui.chLeftWheel->isChecked());
    s.markLog();
    QTest::keyClick(ui.scrLeftWheel, Qt::Key_End);
    QCOMPARE(ui.scrLeftWheel->value(), 300);
    ProgramFixture::idle();
    QCOMPARE(driving(s), QStringList{});
    clickBox(ui.chLeftWheel);
    clickBox(ui.chLeftWheel);
    QCOMPARE(driving(s), (QStringList{"SetMotor LWheelDisable", "TestMode On",
                                      "SetMotor RWheelDisable LWheelEnable", ahead(300)}));
    // Leaving test mode clears no box.
    clickBox(ui.chTestMode);
    QVERIFY(!Robot->TestMode);
    QVERIFY(ui.chLeftWheel->isChecked() && ui.chRightWheel->isChecked());
}

void TestMotors::remoteControlDrives()
{
    PageSession s;
    QVERIFY(s.start(true, 3));
    auto& ui = frmMain->ui;
    ui.PageControl1->setCurrentWidget(ui.tabScan);
    clickBox(ui.chRemoteControl);
    QCOMPARE(driving(s), (QStringList{"TestMode On", kOff}));
    QVERIFY(frmMain->RemoteControlOn);
    QCOMPARE(ui.PageControl1->currentIndex(), 2);
    QCOMPARE(frmMain->DriveState, Stopped);
    QCOMPARE(frmMain->DriveSpeed, 0);
    QVERIFY(ui.PageControl1->hasFocus() || ui.PageControl1->isAncestorOf(QApplication::focusWidget()));

    // Holding Up: the first press starts, each repeat speeds up by 50, up to 300.
    s.markLog();
    press(Qt::Key_Up);
    for (int i = 0; i < 7; ++i)
        press(Qt::Key_Up, true);
    QCOMPARE(driving(s), (QStringList{kOn, ahead(50), ahead(100), ahead(150), ahead(200), ahead(250),
                                      ahead(300), ahead(300), ahead(300)}));
    QCOMPARE(frmMain->DriveState, Forward);

    // Left while going forward turns at once; the page stays where it is.
    s.markLog();
    press(Qt::Key_Left);
    QCOMPARE(driving(s), (QStringList{kOn, kLeft}));
    QCOMPARE(frmMain->DriveState, TurningLeft);
    QCOMPARE(ui.PageControl1->currentIndex(), 2);

    // Down during any motion stops; held from a stop it alternates.
    s.markLog();
    press(Qt::Key_Down);
    press(Qt::Key_Down, true);
    press(Qt::Key_Down, true);
    QCOMPARE(
        driving(s),
        (QStringList{kOff, kOn, QStringLiteral("SetMotor LWheelDist -150 RWheelDist -150 Speed 100"), kOff}));

    // Backspace stops even a stopped robot; other keys send nothing.
    s.markLog();
    press(Qt::Key_Backspace);
    press(Qt::Key_A);
    press(Qt::Key_Return);
    QCOMPARE(driving(s), QStringList{kOff});

    // Off by the box: test mode ends, no stop command, the keys no longer drive.
    s.markLog();
    clickBox(ui.chRemoteControl);
    QVERIFY(!frmMain->RemoteControlOn);
    press(Qt::Key_Up);
    QCOMPARE(driving(s), QStringList{"TestMode Off"});
    QCOMPARE(frmMain->DriveState, Stopped);

    // Off while going forward and on again: the wheels were disabled, so the first Up starts
    // from a stop (wheels enabled, lowest speed) instead of speeding up a robot that cannot move.
    clickBox(ui.chRemoteControl);
    press(Qt::Key_Up);
    press(Qt::Key_Up, true);
    clickBox(ui.chRemoteControl);
    s.markLog();
    clickBox(ui.chRemoteControl);
    press(Qt::Key_Up);
    QCOMPARE(driving(s), (QStringList{"TestMode On", kOff, kOn, ahead(50)}));
}

void TestMotors::remoteControlWhileDisconnected()
{
    PageSession s;
    QVERIFY(s.start(false, 3));
    auto& ui = frmMain->ui;
    clickBox(ui.chRemoteControl);
    QVERIFY(ui.chRemoteControl->isChecked());
    // The box and the state part ways without a link: the mark stays, but remote control does not
    // begin, the page does not change and Up does nothing.
    QVERIFY(!frmMain->RemoteControlOn);
    QCOMPARE(ui.PageControl1->currentIndex(), 3);
    press(Qt::Key_Up);
    QCOMPARE(frmMain->DriveState, Stopped);
    // The motor boxes still take their marks; nothing reaches the robot.
    clickBox(ui.chVacuum);
    QVERIFY(ui.chVacuum->isChecked());
    // The simulator's own log is read here, so this covers all that reached it since it started,
    // not only what came after a mark.
    QCOMPARE(s.sim.loggedCommands(), QStringList{});
}

void TestMotors::deactivationEndsRemoteControl()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    auto& ui = frmMain->ui;
    clickBox(ui.chRemoteControl);
    QVERIFY(frmMain->RemoteControlOn);
    press(Qt::Key_Up);
    s.markLog();

    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!ui.chRemoteControl->isChecked());
    QVERIFY(!frmMain->RemoteControlOn);
    // The wheels stop first, then test mode ends.
    QCOMPARE(driving(s), (QStringList{kOff, "TestMode Off"}));
    // Keys reaching the window now drive nothing.
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    s.markLog();
    press(Qt::Key_Up);
    QCOMPARE(driving(s), QStringList{});
}

// The rows cross both ways of ending with both states of the scanner. Only the scanner decides: if
// it turns, nothing is sent, otherwise test mode is left.
void TestMotors::endingRemoteControlWhileScanning_data()
{
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<bool>("byDeactivation"); // else by the box
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("scanning, by the box: test mode stays") << true << false << QStringList{};
    QTest::newRow("scanning, window deactivated: test mode stays") << true << true << QStringList{};
    QTest::newRow("not scanning, by the box") << false << false << QStringList{"TestMode Off"};
    QTest::newRow("not scanning, window deactivated") << false << true << QStringList{"TestMode Off"};
}

void TestMotors::endingRemoteControlWhileScanning()
{
    QFETCH(bool, scanning);
    QFETCH(bool, byDeactivation);
    QFETCH(QStringList, commands);
    PageSession s;
    QVERIFY(s.start(true, 2));
    auto& ui = frmMain->ui;
    if (scanning) {
        clickBox(ui.chkScanLDS);
        QVERIFY(frmMain->LdsRotationOn);
        ModuleMain->TimerScan->stop(); // ticks by hand
    }
    clickBox(ui.chRemoteControl);
    QVERIFY(frmMain->RemoteControlOn);
    s.markLog();

    QWidget other;
    if (byDeactivation) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!ui.chRemoteControl->isChecked());
    } else {
        clickBox(ui.chRemoteControl);
    }
    QVERIFY(!frmMain->RemoteControlOn);
    QCOMPARE(driving(s), commands);
    QCOMPARE(Robot->TestMode, scanning);
    if (!scanning)
        return;
    // The scanner still turns: the next scan measures the room.
    QVERIFY(ui.chkScanLDS->isChecked());
    ModuleMain->TimerScanTimer();
    settleReads();
    int measured = 0;
    for (const ArrOfStr& slot : scanSlots())
        measured += slot.size() == 4 && slot[3] == QLatin1String("0") && slot[1].toInt() > 0;
    QVERIFY2(measured > 250, QByteArray::number(measured).constData());
}

void TestMotors::drivingMovesTheScan()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    auto& ui = frmMain->ui;
    clickBox(ui.chkScanLDS);
    ModuleMain->TimerScan->stop();
    const auto aheadMm = [] {
        ModuleMain->TimerScanTimer();
        settleReads();
        QList<int> good;
        for (int a : {358, 359, 0, 1, 2}) {
            const ArrOfStr& slot = scanSlot(a);
            if (slot.size() == 4 && slot[3] == QLatin1String("0") && slot[1].toInt() > 0 &&
                slot[1].toInt() < 0x4000)
                good << slot[1].toInt();
        }
        std::sort(good.begin(), good.end());
        return good.isEmpty() ? -1 : good[good.size() / 2];
    };
    const int before = aheadMm();
    QVERIFY2(before > 3500, QByteArray::number(before).constData());

    clickBox(ui.chRemoteControl);
    QVERIFY(frmMain->RemoteControlOn);
    press(Qt::Key_Up);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Up, true);
    int now = before;
    QDeadlineTimer deadline(10000);
    while (now > before - 500 && !deadline.hasExpired()) {
        QTest::qWait(100);
        now = aheadMm();
    }
    QVERIFY2(now <= before - 500, QByteArray::number(now).constData());
    press(Qt::Key_Backspace);
}

void TestMotors::readingsWhileThePageShows()
{
    PageSession s;
    QVERIFY(s.start(true, 3));
    auto& ui = frmMain->ui;
    ProgramFixture::idle();
    QVERIFY(ModuleMain->TimerMotors->isActive());
    QCOMPARE(ModuleMain->TimerMotors->interval(), 500);
    // The timer's own ticks reach the robot, and their replies the page (the simulator logs a
    // command before the reply's completion runs here).
    QTRY_VERIFY(s.sentWithReadings().contains(QStringLiteral("GetMotors")));
    QTRY_COMPARE(ui.lbBrushReading->text(), QStringLiteral("0 rpm, 0 mA"));
    QCOMPARE(ui.lbLeftWheelReading->text(), QStringLiteral("0 rpm, load 0 %, 0 mm/s"));
    QCOMPARE(ui.lbSideBrushReading->text(), QStringLiteral("0 mA"));
    QCOMPARE(ui.listMotorReadings->item(0)->text(), QStringLiteral("LeftWheel_PositionInMM: 0"));
    QVERIFY(ui.listMotorReadings->item(2)->text().startsWith(QLatin1String("Charger_mAH: ")));

    // The brush on: its RPM near the bar's value, its current up.
    clickBox(ui.chBrush);
    // A read the timer asked for before the click is on its way: it is not this tick's.
    settleReads();
    s.markLog();
    ModuleMain->TimerMotorsTimer();
    settleReads();
    QCOMPARE(s.sentWithReadings(), QStringList{"GetMotors"});
    const QString brush = ui.lbBrushReading->text();
    QVERIFY2(qAbs(numberBefore(brush, QStringLiteral("rpm")) - 500) <= 25, qPrintable(brush));
    QVERIFY2(numberBefore(brush, QStringLiteral("mA")) > 200, qPrintable(brush));

    // Another page: the timer stops, and a late tick asks nothing.
    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    ProgramFixture::idle();
    QVERIFY(!ModuleMain->TimerMotors->isActive());
    s.markLog();
    ModuleMain->TimerMotorsTimer();
    settleReads();
    QCOMPARE(s.sentWithReadings(), QStringList{});
    ui.PageControl1->setCurrentWidget(ui.TabSheet1);
    ProgramFixture::idle();
    QVERIFY(ModuleMain->TimerMotors->isActive());

    // Disconnected: stopped, and the readings of the closed link are gone.
    QTest::mouseClick(ui.Button5, Qt::LeftButton);
    ProgramFixture::idle();
    QVERIFY(!RobotConnect->Connected);
    QVERIFY(!ModuleMain->TimerMotors->isActive());
    QCOMPARE(ui.lbBrushReading->text(), QString());
    QCOMPARE(ui.listMotorReadings->count(), 0);
}

void TestMotors::readingsWarnAboveThreshold()
{
    PageSession s;
    QVERIFY(s.start(false, 3));
    auto& ui = frmMain->ui;
    const auto show = [](const QStringList& lines) {
        frmMain->ShowMotorReadings(
            MotorsReply::parse(crlfLines(QStringList{"GetMotors", "Parameter,Value"} + lines)));
    };
    show({"Brush_RPM,1200", "Brush_mA,950", "Vacuum_mA,400", "RightWheel_Load%,90", "Fan_RPM,3"});
    const QString red = MotorReadings::warningColour().name();
    QVERIFY(ui.lbBrushReading->styleSheet().contains(red));
    QVERIFY(ui.lbRightWheelReading->styleSheet().contains(red));
    QVERIFY(!ui.lbVacuumReading->styleSheet().contains(red));
    // A motor the robot does not report leaves its place empty.
    QCOMPARE(ui.lbLeftWheelReading->text(), QString());
    QCOMPARE(ui.listMotorReadings->count(), 1);
    QCOMPARE(ui.listMotorReadings->item(0)->text(), QStringLiteral("Fan_RPM: 3"));
    // As a user sees them: the warning stands out from a normal reading, and its text stays
    // readable on it.
    const QColor normal = dominantColour(ui.lbVacuumReading->grab().toImage());
    const QColor warned = dominantColour(ui.lbBrushReading->grab().toImage());
    const int apart =
        std::max({std::abs(normal.red() - warned.red()), std::abs(normal.green() - warned.green()),
                  std::abs(normal.blue() - warned.blue())});
    QVERIFY2(apart >= 30, qPrintable(QStringLiteral("%1 beside %2").arg(warned.name(), normal.name())));
    const QColor text = ui.lbBrushReading->palette().color(QPalette::WindowText);
    QVERIFY2(contrast(text, warned) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), warned.name())));
    show({"Brush_RPM,1200", "Brush_mA,400"});
    QVERIFY(ui.lbBrushReading->styleSheet().isEmpty());
    QVERIFY(ui.lbRightWheelReading->styleSheet().isEmpty());
    QCOMPARE(ui.listMotorReadings->count(), 0);
}

void TestMotors::barsShowTheirValues()
{
    PageSession s;
    QVERIFY(s.start(false, 3));
    auto& ui = frmMain->ui;
    QCOMPARE(ui.lbLeftWheelSpeed->text(), QStringLiteral("150 mm/s"));
    QCOMPARE(ui.lbRightWheelSpeed->text(), QStringLiteral("150 mm/s"));
    QCOMPARE(ui.lbBrushSpeed->text(), QStringLiteral("500 rpm"));
    QCOMPARE(ui.scrBrush->toolTip(), QStringLiteral("500 rpm"));
    // Five clicks on an arrow: five steps, each shown.
    for (int i = 0; i < 5; ++i)
        ui.scrLeftWheel->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A single step is 1, so five of them lead from 150 to 155.
    QCOMPARE(ui.scrLeftWheel->value(), 155);
    QCOMPARE(ui.lbLeftWheelSpeed->text(), QStringLiteral("155 mm/s"));
    QCOMPARE(ui.scrLeftWheel->toolTip(), QStringLiteral("155 mm/s"));
    QTest::keyClick(ui.scrBrush, Qt::Key_End);
    QCOMPARE(ui.lbBrushSpeed->text(), QStringLiteral("1200 rpm"));
    // The labels sit beside their bars, on the page, below them.
    for (const auto& [bar, label] :
         {std::pair{ui.scrLeftWheel, ui.lbLeftWheelSpeed}, std::pair{ui.scrRightWheel, ui.lbRightWheelSpeed},
          std::pair{ui.scrBrush, ui.lbBrushSpeed}}) {
        // The left edges must agree, and the label must begin below the bar's last row of pixels.
        QCOMPARE(label->x(), bar->x());
        QVERIFY(label->y() > bar->geometry().bottom());
    }
    QVERIFY(s.sent().isEmpty());
}

void TestMotors::stopAll()
{
    PageSession s;
    QVERIFY(s.start(true, 3));
    auto& ui = frmMain->ui;
    ProgramFixture::idle();
    QVERIFY(ui.btnStopAll->isEnabled());
    for (QCheckBox* box : {ui.chLeftWheel, ui.chBrush, ui.chSideBrush, ui.chVacuum, ui.chLidar})
        clickBox(box);
    QVERIFY(frmMain->LdsRotationOn);
    ui.PageControl1->setCurrentWidget(ui.tabScan);
    clickBox(ui.chRemoteControl);
    QVERIFY(frmMain->RemoteControlOn);
    press(Qt::Key_Up);
    press(Qt::Key_Up, true);
    const TMotorReadings running = MotorsReply::parse(s.tellRobot(QStringLiteral("GetMotors")));
    QVERIFY(running.value(TMotor::Brush, QStringLiteral("RPM")).toInt() > 0);
    QVERIFY(running.value(TMotor::LeftWheel, QStringLiteral("Speed")).toInt() > 0);

    // From the Scanner page, where remote control goes on (the button's action is the same).
    s.markLog();
    ModuleMain->actStopAll->execute();
    // The wheels first, then each box's own stop, the scanner's, then remote control ends (which
    // leaves test mode).
    QCOMPARE(driving(s),
             (QStringList{kOff, "SetMotor LWheelDisable", "SetMotor BrushDisable", "SetMotor SideBrushOff",
                          "SetMotor VacuumOff", "SetLDSRotation off", "TestMode Off"}));
    for (QCheckBox* box : {ui.chLeftWheel, ui.chRightWheel, ui.chBrush, ui.chSideBrush, ui.chVacuum,
                           ui.chLidar, ui.chkScanLDS, ui.chRemoteControl})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QVERIFY(!frmMain->RemoteControlOn);
    QVERIFY(!frmMain->LdsRotationOn);

    // No motor runs on the robot.
    const TMotorReadings after = MotorsReply::parse(s.tellRobot(QStringLiteral("GetMotors")));
    for (int m = 0; m < kMotorCount; ++m) {
        for (const TMotorReading& r : after.of(TMotor(m))) {
            if (r.quantity != QLatin1String("PositionInMM"))
                QVERIFY2(r.value == QLatin1String("0"), qPrintable(r.name + QLatin1Char('=') + r.value));
        }
    }

    // Nothing shown running: Stop all still stops the wheels, whatever else moved them.
    s.markLog();
    QTest::mouseClick(ui.btnStopAll, Qt::LeftButton);
    QCOMPARE(driving(s), QStringList{kOff});
}

void TestMotors::driveStateLine()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    auto& ui = frmMain->ui;
    QLabel* line = frmMain->findChild<QLabel*>(QStringLiteral("lbDriveState"));
    QVERIFY(line);
    QVERIFY(!line->isVisible());
    clickBox(ui.chRemoteControl);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Stopped"));
    // The rows form one drive, each starting from the state the row before left, so their order
    // matters. Right during a left turn only stops; it takes a second Right to turn the other way.
    const QList<std::pair<int, QString>> keys = {
        {Qt::Key_Up, "Forward, 50 mm/s"},           {Qt::Key_Up, "Forward, 100 mm/s"},
        {Qt::Key_Left, "Turning left, 100 mm/s"},   {Qt::Key_Right, "Stopped"},
        {Qt::Key_Right, "Turning right, 100 mm/s"}, {Qt::Key_Down, "Stopped"},
        {Qt::Key_Down, "Backward, 100 mm/s"},       {Qt::Key_Backspace, "Stopped"},
    };
    for (const auto& [key, text] : keys) {
        press(key);
        QCOMPARE(line->text(), text);
    }
    clickBox(ui.chRemoteControl);
    QVERIFY(!line->isVisible());
}

// Real windows, focus and key events need a full QApplication, so the variant without a GUI will
// not do here.
QTEST_MAIN(TestMotors)
#include "tst_motors.moc"
