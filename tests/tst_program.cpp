// The program as started by main(): start-up, action enabling, timers, test mode, closing.
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"

#include <QtTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Whether the process has a handler of its own for the signal (its SigCgt mask says so).
bool catches(qint64 pid, int signalNumber)
{
    // A process that has already gone has no status file, so the open fails and the answer is
    // false. A caller that waits on this function therefore needs a second condition for a program
    // that ended early.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report a size of zero, so the text is read in one go and split afterwards
    // instead of being looped over until an end computed from the size.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The label takes seven characters and the rest is a hexadecimal mask in which signal n
        // has bit n - 1. SIGTERM is 15, so a mask of 4000 shifted right by 14 leaves 1, which
        // means caught; SIGHUP is 1 and is read from the lowest bit.
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}

} // namespace

// Runs the program's start-up, its actions and its ending against a simulated robot. Apart from
// programBinaryClosesOnSignal, which starts the built program as a child process, each test
// creates its own ProgramFixture, calls one of its start methods and then works through the
// globals frmMain, ModuleMain, Robot and RobotConnect. A slot whose name ends in _data fills the
// table of the test it is named after, and QtTest runs that test once per row.
class TestProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actionList_data();
    void actionList();
    void startSendsNothingAndEnablesOnlyConnect();
    void openLinkEnablesRobotActionsAtNextIdle();
    void timersExecuteNothingWhileDisconnected();
    void closing_data();
    void closing();
    void programBinaryClosesOnSignal_data();
    void programBinaryClosesOnSignal();
    void testModeActionTogglesBothBoxes();
    void testModeBoxFollowsTheRobot_data();
    void testModeBoxFollowsTheRobot();
    void minimumSize_data();
    void minimumSize();
    void guardShowsOneDialogAndGoesOn();
    void optionsDialogIsModalAndChangesNothing();

private:
    // Picks by the category text, so the "robor_chr", "testmode", "gui" and "system" actions stay
    // out even where they concern the robot.
    static QList<TAction*> robotActions();
    // Opens the link the way the connect procedure does, without its greeting commands.
    static void openLinkTo(const SimProcess& sim);
};

void TestProgram::openLinkTo(const SimProcess& sim)
{
    // Stopped before the link opens, so that no tick of it can put a command between those that a
    // test compares with the simulator's log.
    ModuleMain->TimerGetTime->stop();
    RobotConnect->ConnectSerial(sim.linkPath());
    // The flag is set by hand once the port is open, because the connect procedure that would
    // normally do so is bypassed here.
    RobotConnect->Connected = true;
    // Actions take up the new state at the next idle turn. Without it the buttons would still be
    // disabled, and Qt ignores a mouse click on a disabled widget.
    ProgramFixture::idle();
}

QList<TAction*> TestProgram::robotActions()
{
    QList<TAction*> list;
    for (TAction* a : ModuleMain->ActionList1->actions()) {
        // The comparison is exact. With the present list it gives eleven actions, the number
        // startSendsNothingAndEnablesOnlyConnect() counts on.
        if (a->category() == QLatin1String("robot"))
            list << a;
    }
    return list;
}

// A row's name is also the expected object name of its action, and its place in this function is
// the expected place in the list. A row put in the middle therefore shifts the index of those
// after it, just as an action put in the middle of the list does.
void TestProgram::actionList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<QStringList>("controls");
    int index = 0;
    // In the order of the list.
    auto row = [&index](const char* name, const char* category, const char* caption,
                        const QStringList& controls, const char* hint = "", bool autoCheck = false) {
        // The counter is captured by reference and goes up by one per row, from 0 for actScan to
        // 23 for actOpenRecording.
        QTest::newRow(name) << index++ << category << caption << hint << autoCheck << controls;
    };
    row("actScan", "robot", "", {});
    row("actSensors", "robot", "", {});
    row("actConnect", "gui", "Connect", {"Button4"});
    row("actDisconnect", "robot", "Disconnect", {"Button5"});
    row("actSetSchedule", "robot", "Save Schedule", {"btnSetSchedule"});
    row("actGetSchedule", "robot", "Load schedule", {"btnLoadSh"}, "Load schedule");
    row("actSetCurrentTime", "robot", "Set time to Neato from computer", {"btnTimeUpdate"});
    row("actScanLDS", "testmode", "Scan LDS", {"chkScanLDS", "chLidar"});
    row("actRemoteControl", "testmode", "Remote Control (push arrows)", {"chRemoteControl"});
    row("actChrSet100PercentBattery", "robor_chr", "Set 100% Battery", {"btnSet100PercentBattery"});
    row("actChrEnableVaccum", "robor_chr", "Enable Vaccum Motor and Disconnect", {"btnEnableVaccum"});
    row("actChrEnableBrush", "robor_chr", "Enable Brush Motor and Disconnect", {"btnEnableBrush"});
    row("actCopySensorData", "gui", "copy all", {"Button6"});
    row("actGetLifeStatLog", "robot", "Get Log", {"BitBtn1"});
    // The one row with auto-check set: its two boxes sit on different pages and share the checked
    // state of this action.
    row("actTestModeEnabled", "robot", "Test mode enabled", {"chTestMode", "chButtonTest"}, "", true);
    // One action serves six buttons, so enabling and caption are decided in one place; the order
    // of the names counts as well.
    row("actBtnSendCmd", "robot", "Run", {"btnCmd4", "btnCmd5", "btnCmd6", "btnCmd7", "btnCmd8", "btnCmd9"});
    row("actInitProgram", "system", "", {});
    // The Motors page's own, after the seventeen.
    row("actMotors", "robot", "", {});
    row("actStopAll", "robot", "Stop all", {"btnStopAll"});
    // The report's, enabled by its own rule (while connected and no report is being collected).
    row("actSaveReport", "gui", "Save report...", {"btnSaveReport"});
    // The robot check's window opens while connected.
    row("actCheckRobot", "gui", "Check robot...", {"btnCheckRobot"});
    // The session recording's: always enabled but Stop, which follows the recording.
    row("actRecordSession", "gui", "Record session...", {"btnRecordSession"});
    row("actStopRecording", "gui", "Stop recording", {"btnStopRecording"});
    row("actOpenRecording", "gui", "Open recording...", {"btnOpenRecording"});
}

// The list as built from its table: order, category, texts and the controls bound to each action.
void TestProgram::actionList()
{
    QFETCH(int, index);
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, autoCheck);
    QFETCH(QStringList, controls);
    ProgramFixture program;
    program.start();

    const QList<TAction*>& actions = ModuleMain->ActionList1->actions();
    // Checked before the index is used, so a shorter list fails here instead of being read past
    // its end. It also catches an action added at the end of the list without a row above.
    QCOMPARE(actions.size(), 24);
    TAction* a = actions.at(index);
    // The tag of the current row is the expected name, so a pair of swapped actions fails even if
    // their captions and categories are alike.
    QCOMPARE(a->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(a->category(), category);
    QCOMPARE(a->caption(), caption);
    QCOMPARE(a->hint(), hint);
    QCOMPARE(a->autoCheck(), autoCheck);
    QStringList bound;
    for (QAbstractButton* b : a->boundControls()) {
        bound << b->objectName();
        if (!caption.isEmpty())
            QCOMPARE(b->text(), caption);
    }
    // Compares the sequence of the bound controls, not just the set of them; a control bound twice
    // or in another order fails.
    QCOMPARE(bound, controls);
}

void TestProgram::startSendsNothingAndEnablesOnlyConnect()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // The settings file already names a working port. The test thereby shows that a known port is
    // no reason for the program to connect or to send something by itself.
    ProgramFixture program(QStringLiteral("[MainForm]\ntextComPortN_Text=%1\n").arg(sim.linkPath()));
    program.start();
    ProgramFixture::idle(100);

    QCOMPARE(ModuleMain->ActionList1->actions().size(), 24);
    QCOMPARE(robotActions().size(), 11);
    QVERIFY(!frmMain->ui.btnStopAll->isEnabled());
    QVERIFY(!frmMain->ui.btnSaveReport->isEnabled());
    QVERIFY(!frmMain->ui.btnCheckRobot->isEnabled());
    // Beside Connect, a recording may be started or opened without a robot.
    QVERIFY(frmMain->ui.btnRecordSession->isEnabled());
    QVERIFY(frmMain->ui.btnOpenRecording->isEnabled());
    QVERIFY(!frmMain->ui.btnStopRecording->isEnabled());
    // The loop names the action in its message, since a bare failure would not tell which of the
    // eleven was enabled too early.
    for (TAction* a : robotActions())
        QVERIFY2(!a->enabled(), qPrintable(a->objectName()));
    QVERIFY(ModuleMain->actConnect->enabled());
    QVERIFY(frmMain->ui.Button4->isEnabled());
    QVERIFY(!frmMain->ui.Button5->isEnabled());
    QVERIFY(!frmMain->ui.btnCmd4->isEnabled());
    QVERIFY(!frmMain->ui.chTestMode->isEnabled());
    QVERIFY(!frmMain->ui.btnSet100PercentBattery->isEnabled());
    QCOMPARE(frmMain->ui.PageControl1->currentIndex(), 0);
    // isHidden() asks whether the box itself was hidden. Testing for "not visible" would also pass
    // if just the page around it were not showing.
    QVERIFY(frmMain->ui.chAutoDetectPort->isHidden());
    QCOMPARE(frmMain->ui.textComPortN->currentText(), sim.linkPath());
    // The simulator's log is the evidence that nothing was sent: the port above is its own, so a
    // command written at start-up would turn up here.
    QVERIFY(sim.loggedCommands().isEmpty());
}

void TestProgram::openLinkEnablesRobotActionsAtNextIdle()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program;
    program.start();

    // Opens the link without openLinkTo(), so that the state before and after the idle turn is the
    // subject of the test and not a hidden part of its preparation.
    RobotConnect->ConnectSerial(sim.linkPath());
    RobotConnect->Connected = true;
    ProgramFixture::idle();

    for (TAction* a : robotActions())
        QVERIFY2(a->enabled(), qPrintable(a->objectName()));
    // Connect and the robot actions exclude each other: the same idle turn that enables the robot
    // group takes Connect away, and the one after Disconnect() reverses both.
    QVERIFY(!ModuleMain->actConnect->enabled());
    // The six buttons share actBtnSendCmd, so they have to come on together and carry its caption.
    for (QPushButton* b : {frmMain->ui.btnCmd4, frmMain->ui.btnCmd5, frmMain->ui.btnCmd6, frmMain->ui.btnCmd7,
                           frmMain->ui.btnCmd8, frmMain->ui.btnCmd9}) {
        QVERIFY(b->isEnabled());
        QCOMPARE(b->text(), QStringLiteral("Run"));
    }
    QVERIFY(frmMain->ui.chTestMode->isEnabled());
    QVERIFY(frmMain->ui.chButtonTest->isEnabled());
    QVERIFY(frmMain->ui.Button5->isEnabled());
    // The recovery buttons also need a good battery.
    QVERIFY(!frmMain->ui.btnEnableVaccum->isEnabled());

    // The link is dropped from the code and not by the button, which shows that the actions follow
    // the connection state rather than the click that changed it.
    RobotConnect->Disconnect();
    ProgramFixture::idle();
    for (TAction* a : robotActions())
        QVERIFY2(!a->enabled(), qPrintable(a->objectName()));
    QVERIFY(ModuleMain->actConnect->enabled());
}

void TestProgram::timersExecuteNothingWhileDisconnected()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program;
    program.start();

    int sensors = 0;
    int scans = 0;
    // The real handlers are replaced by counters, so the test sees whether a tick executes the
    // action without depending on what the handler would send.
    ModuleMain->actSensors->onExecute = [&] { ++sensors; };
    ModuleMain->actScan->onExecute = [&] { ++scans; };
    // The tick is called directly instead of waiting for the interval, and the counts are read
    // after settleReads(), so an execution that comes a little later than the tick is still
    // counted.
    ModuleMain->TimerSensorsTimer();
    settleReads();
    ModuleMain->TimerScanTimer();
    settleReads();
    QCOMPARE(sensors, 0);
    QCOMPARE(scans, 0);

    RobotConnect->ConnectSerial(sim.linkPath());
    RobotConnect->Connected = true;
    // With the link open the same two calls must execute each action exactly once; the counters
    // still stand at 0 from the first half.
    ModuleMain->TimerSensorsTimer();
    settleReads();
    ModuleMain->TimerScanTimer();
    settleReads();
    QCOMPARE(sensors, 1);
    QCOMPARE(scans, 1);
    // The two timers differ after their tick: the sensor timer is running, while the scan timer is
    // stopped.
    QVERIFY(ModuleMain->TimerSensors->isActive());
    QVERIFY(!ModuleMain->TimerScan->isActive());
    QCOMPARE(ModuleMain->TimerRunCmd->interval(), 1000);
    QCOMPARE(ModuleMain->TimerGetTime->interval(), 1000);
    QCOMPARE(ModuleMain->TimerSensors->interval(), 500);
    QCOMPARE(ModuleMain->TimerScan->interval(), 500);
}

void TestProgram::closing_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("signalNumber"); // 0: the window's close
    QTest::newRow("connected") << true << 0;
    QTest::newRow("not connected") << false << 0;
    QTest::newRow("SIGTERM, connected") << true << int(SIGTERM);
    QTest::newRow("SIGHUP, connected") << true << int(SIGHUP);
    QTest::newRow("SIGTERM, not connected") << false << int(SIGTERM);
}

void TestProgram::closing()
{
    QFETCH(bool, connected);
    QFETCH(int, signalNumber);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program;
    program.start();
    // The connected rows expect a single logged command, so the timer must not get a chance to add
    // one before the end.
    ModuleMain->TimerGetTime->stop();
    if (connected) {
        RobotConnect->ConnectSerial(sim.linkPath());
        RobotConnect->Connected = true;
    }
    // Entered after start-up, so the text can reach the settings file only if the settings are
    // written when the program closes.
    frmMain->ui.edCmd6->setEditText(QStringLiteral("typed before the end"));
    // The signal goes to the test's own process. It works only because the started program has its
    // handler in place; the default action of SIGTERM or SIGHUP would end the whole test run.
    if (signalNumber) {
        // A session ending or a service stop: the same close, from the event loop.
        QCOMPARE(::kill(::getpid(), signalNumber), 0);
        // The handler leaves the closing to the event loop, so the window is still open when
        // kill() returns and has to be waited for. The direct close() below has done its work on
        // return.
        QTRY_VERIFY(!frmMain->isVisible());
    } else {
        frmMain->close();
    }
    // The line breaks on both sides make this a match of a whole line, so a longer key or a longer
    // value would not pass.
    QVERIFY(program.readIni().contains(QLatin1String("\nedCmd6_Text=typed before the end\n")));
    QVERIFY(!RobotConnect->Connected);
    // Both transports have to be gone, whichever was in use: closing releases the port besides
    // clearing the flag.
    QVERIFY(RobotConnect->Serial == nullptr && RobotConnect->Tcp == nullptr);
    // With a link, closing takes the robot out of test mode before the port goes, even though no
    // test switched it on. The simulator is a separate process and may log the command a moment
    // later, hence the waiting call; without a link there is nothing to wait for.
    if (connected)
        QCOMPARE(sim.waitForLoggedCommands(1), QStringList{QStringLiteral("TestMode Off")});
    else
        QCOMPARE(sim.loggedCommands(), QStringList());
}

void TestProgram::programBinaryClosesOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The installed program, stopped by its session or service manager, saves its settings and ends
// normally; here from a settings file whose size once kept it from starting at all.
void TestProgram::programBinaryClosesOnSignal()
{
    QFETCH(int, signalNumber);
    // The settings file lies in the temporary directory that becomes the program's working
    // directory, so the run neither reads nor changes a real user's settings.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Quorvel.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Both sizes are the largest 32-bit integer. The comment line on top and the unrelated
    // edCmd5_Text must survive the rewriting, while the two sizes are replaced.
    file.write("; mine\n[MainForm]\nfrmMain_Width=2147483647\nfrmMain_Height=2147483647\nedCmd5_Text=kept\n");
    file.close();

    QProcess program;
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the program open its window on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_PROGRAM_PATH), {});
    QVERIFY(program.waitForStarted());
    // Sent before the handler is in place, the signal would end the program the default way.
    QTRY_VERIFY_WITH_TIMEOUT(
        catches(program.processId(), signalNumber) || program.state() == QProcess::NotRunning, 30000);
    // The wait above also ends when the program has stopped by itself, so this line tells the two
    // outcomes apart before a signal is sent to the process id.
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(30000));
    // Death by the signal itself would be reported as a crash exit. A normal exit with code 0
    // shows that the handler led the program through its regular end.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The design size: the pages', the scanner page's lines and the status bar's.
    const QByteArray expected =
        "; mine\n[MainForm]\nfrmMain_Width=604\nfrmMain_Height=" +
        QByteArray::number(580 + TfrmMain::kStatusBarHeight + TfrmMain::kScanInfoHeight) +
        "\nedCmd5_Text=kept\n";
    // Compared as a beginning, since the program may write further settings after these. On
    // failure the message shows the file as it was saved.
    QVERIFY2(saved.startsWith(expected), saved.constData());
}

void TestProgram::testModeActionTogglesBothBoxes()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program;
    program.start();
    openLinkTo(sim);

    // A real mouse click needs a visible, enabled box, which openLinkTo() has prepared. The second
    // box is clicked through its method because a widget on a hidden page gets no mouse events.
    QTest::mouseClick(frmMain->ui.chTestMode, Qt::LeftButton);
    QVERIFY(Robot->TestMode);
    QVERIFY(frmMain->ui.chTestMode->isChecked());
    QVERIFY(frmMain->ui.chButtonTest->isChecked());
    QVERIFY(ModuleMain->actTestModeEnabled->checked());

    frmMain->ui.chButtonTest->click(); // its page is not showing
    QVERIFY(!Robot->TestMode);
    QVERIFY(!frmMain->ui.chTestMode->isChecked());
    QVERIFY(!frmMain->ui.chButtonTest->isChecked());
    // Two clicks, two commands: when one box is set to follow the other, that must not execute the
    // action again and send the command twice.
    QCOMPARE(sim.loggedCommands(),
             (QStringList{QStringLiteral("TestMode On"), QStringLiteral("TestMode Off")}));

    // Switched on again, then Disconnect: the robot leaves test mode, and the boxes say so.
    QTest::mouseClick(frmMain->ui.chTestMode, Qt::LeftButton);
    ProgramFixture::idle();
    QTest::mouseClick(frmMain->ui.Button5, Qt::LeftButton);
    ProgramFixture::idle();
    QVERIFY(!RobotConnect->Connected);
    // Compares the whole state, not just its truth value. A mode that is not known also reads as
    // false, but after an orderly Disconnect it has to be known to be off.
    QCOMPARE(Robot->TestMode, TTestMode(TTestMode::Off));
    QVERIFY(!frmMain->ui.chTestMode->isChecked());
    QVERIFY(!frmMain->ui.chButtonTest->isChecked());
    QCOMPARE(sim.loggedCommands().last(), QStringLiteral("TestMode Off"));
}

// A row gives the steps to play, the state both boxes must then show and the commands that must
// come first in the log. The step words are those the test's own if-chain understands; a misspelt
// one would be passed over silently.
void TestProgram::testModeBoxFollowsTheRobot_data()
{
    QTest::addColumn<QStringList>("steps"); // after Connect
    QTest::addColumn<int>("state");         // both boxes' check state afterwards
    QTest::addColumn<QStringList>("sent");  // the first commands after the greeting

    const QStringList none;
    const QString on = QStringLiteral("TestMode On");
    const QString off = QStringLiteral("TestMode Off");
    QTest::newRow("a fresh connection: not known") << none << int(Qt::PartiallyChecked) << none;
    QTest::newRow("a click while not known switches it on")
        << QStringList{QStringLiteral("click")} << int(Qt::Checked) << QStringList{on};
    QTest::newRow("a second click switches it off")
        << QStringList{QStringLiteral("click"), QStringLiteral("click")} << int(Qt::Unchecked)
        << QStringList{on, off};
    // The console sends the line as typed, in small letters, and the boxes still follow: the
    // program recognises the command whatever its letter case.
    QTest::newRow("the console switches it on")
        << QStringList{QStringLiteral("console testmode on")} << int(Qt::Checked)
        << QStringList{QStringLiteral("testmode on")};
    QTest::newRow("the console switches it off")
        << QStringList{QStringLiteral("click"), QStringLiteral("console TestMode Off")} << int(Qt::Unchecked)
        << QStringList{on, off};
    // Switching the brush on sends TestMode On first, then enables the brush and sets its speed.
    // Stop all ends the motors but leaves the mode, so the boxes remain checked.
    QTest::newRow("Brush, then Stop all: still in test mode")
        << QStringList{QStringLiteral("brush"), QStringLiteral("stop all")} << int(Qt::Checked)
        << QStringList{on, QStringLiteral("SetMotor BrushEnable"), QStringLiteral("SetMotor Brush RPM 500")};
    QTest::newRow("the link lost: not known again")
        << QStringList{QStringLiteral("click"), QStringLiteral("hang up")} << int(Qt::PartiallyChecked)
        << QStringList{on};
}

// The boxes show the robot's test mode as known, whoever switched it; not known (partially
// checked) on a fresh connection and after a lost one.
void TestProgram::testModeBoxFollowsTheRobot()
{
    QFETCH(QStringList, steps);
    QFETCH(int, state);
    QFETCH(QStringList, sent);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    auto& ui = frmMain->ui;
    // Switched on by the last robot: that says nothing about this one.
    Robot->TestMode = true;
    frmMain->ui.textComPortN->setEditText(sim.linkPath());
    // Connects through the button, greeting included, unlike the tests that use openLinkTo(): what
    // connecting does to the old test mode value is part of what is tested.
    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    ProgramFixture::idle();
    QVERIFY(RobotConnect->Connected);
    // The number of commands logged so far serves as an offset, so the expected lists need not
    // know what the greeting consists of.
    const qsizetype greeting = sim.loggedCommands().size();

    for (const QString& step : std::as_const(steps)) {
        if (step == QLatin1String("click")) {
            QTest::mouseClick(ui.chTestMode, Qt::LeftButton);
        } else if (step.startsWith(QLatin1String("console "))) {
            // Drops the word "console" and its blank, eight characters: "console testmode on" puts
            // "testmode on" into the edit box.
            ui.edCmd4->setEditText(step.mid(8));
            QTest::mouseClick(ui.btnCmd4, Qt::LeftButton);
        } else if (step == QLatin1String("brush")) {
            ui.chBrush->setChecked(true);
        } else if (step == QLatin1String("stop all")) {
            ModuleMain->actStopAll->execute();
        } else if (step == QLatin1String("hang up")) {
            // Its log ends here: what the program then says is for nobody.
            const QStringList logged = sim.loggedCommands();
            // SIGKILL cannot be handled, so the simulator goes without a last answer, as when a
            // cable is pulled.
            QCOMPARE(::kill(pid_t(sim.processId()), SIGKILL), 0);
            QTRY_VERIFY(!sim.isRunning());
            // The loss shows when the link is next used: this command fails, which clears the flag
            // and reports one error.
            ui.edCmd4->setEditText(QStringLiteral("GetVersion"));
            QTest::mouseClick(ui.btnCmd4, Qt::LeftButton);
            QVERIFY(!RobotConnect->Connected);
            QCOMPARE(program.errors.size(), 1);
            // Checked against the copy taken before the kill, because the simulator can no longer
            // be asked; the comparison after the loop leaves this row out for the same reason.
            QCOMPARE(logged.mid(greeting, sent.size()), sent);
        }
        ProgramFixture::idle();
    }
    QCOMPARE(int(ui.chTestMode->checkState()), state);
    QCOMPARE(int(ui.chButtonTest->checkState()), state);
    // Known and on are two separate facts. Partially checked stands for not known, and in that
    // case the mode must also read as false.
    QCOMPARE(Robot->TestMode.known(), state != Qt::PartiallyChecked);
    QCOMPARE(bool(Robot->TestMode), state == Qt::Checked);
    // What the steps sent first (Stop all's stop commands are its own business).
    if (!steps.contains(QStringLiteral("hang up")))
        QCOMPARE(sim.loggedCommands().mid(greeting, sent.size()), sent);
}

void TestProgram::minimumSize_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QSize>("size");
    // The design size, the scanner page's lines and the status bar under the pages.
    QTest::newRow("first start") << QString()
                                 << QSize(604, 580 + TfrmMain::kStatusBarHeight + TfrmMain::kScanInfoHeight);
    // A height that is too small becomes 400, which is not the smallest one accepted: 250 turns
    // into 400, while 350 and 300 in the next rows are kept. A width of 500 becomes 600.
    QTest::newRow("too small") << "[MainForm]\nfrmMain_Width=500\nfrmMain_Height=250\n" << QSize(600, 400);
    QTest::newRow("kept") << "[MainForm]\nfrmMain_Width=700\nfrmMain_Height=350\n" << QSize(700, 350);
    QTest::newRow("height 300 stays") << "[MainForm]\nfrmMain_Width=650\nfrmMain_Height=300\n"
                                      << QSize(650, 300);
    // Width and height are judged separately: the unreadable width falls back to 600 and the
    // height of 450 beside it is kept.
    QTest::newRow("letters as width") << "[MainForm]\nfrmMain_Width=abc\nfrmMain_Height=450\n"
                                      << QSize(600, 450);
}

void TestProgram::minimumSize()
{
    QFETCH(QString, ini);
    QFETCH(QSize, size);
    ProgramFixture program(ini);
    program.start();
    QCOMPARE(frmMain->size(), size);
}

void TestProgram::guardShowsOneDialogAndGoesOn()
{
    ProgramFixture program;
    program.start();
    // Stands in for a handler that fails. An exception that left a Qt event handler would normally
    // end the program, so something above the handler has to catch it.
    ModuleMain->actCopySensorData->onExecute = [] { throw std::runtime_error("broken handler"); };
    QTest::mouseClick(frmMain->ui.Button6, Qt::LeftButton);
    // The fixture collects the error texts, so the list shows that there was exactly one dialog
    // and that it carried the exception's own text.
    QCOMPARE(program.errors, QStringList{QStringLiteral("broken handler")});

    // The program goes on: the console still answers (Enter: the Run buttons need a robot).
    frmMain->ui.edCmd4->setEditText(QStringLiteral("!test"));
    QTest::keyClick(frmMain->ui.edCmd4, Qt::Key_Return);
    QVERIFY(frmMain->ui.memoConsole->toPlainText().startsWith(QStringLiteral("TEST1\nTEST2\nTEST3\n")));
    // Still one: the console command after the failure added no error of its own.
    QCOMPARE(program.errors.size(), 1);
}

void TestProgram::optionsDialogIsModalAndChangesNothing()
{
    ProgramFixture program;
    program.start();
    QVERIFY(frmConnectionOptions && frmConnectionOptions->isHidden());
    bool wasModal = false;
    // Armed before the click, because the click does not return until the dialog is closed. The
    // timer fires inside the dialog's own event loop, notes its state and closes it.
    QTimer::singleShot(50, frmConnectionOptions, [&] {
        wasModal = frmConnectionOptions->isModal() && frmConnectionOptions->isVisible();
        frmConnectionOptions->ui.BitBtn2->click();
    });
    const QString before = frmMain->ui.textComPortN->currentText();
    QTest::mouseClick(frmMain->ui.btnConnectOptions, Qt::LeftButton);
    // If the dialog did not block, the click would return before the 50 ms had passed and this
    // would still be false.
    QVERIFY(wasModal);
    QVERIFY(frmConnectionOptions->isHidden());
    QCOMPARE(frmMain->ui.textComPortN->currentText(), before);
    QVERIFY(!RobotConnect->Connected);
}

// This main creates an application object with windows and widgets, which the forms under test
// need.
QTEST_MAIN(TestProgram)
#include "tst_program.moc"
