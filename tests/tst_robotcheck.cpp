// The robot check against the simulator over a pty: a healthy robot passes every step, the switch
// steps with the test pressing the simulator's switches; each broken part fails at its own step
// and only there; Cancel switches off what the check switched on and leaves what ran before.
#include "PageSession.h"
#include "WindowHelpers.h"
#include "robot/uNeatoRobot.h"
#include "rules/uRobotCheck.h"
#include "rules/ustrres.h"
#include "ui/check/uCheckRun.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>

using RobotCheck::Verdict;

namespace {

// What the test does at a question: answers it, or works the simulator's switch it asks for.
enum class Act
{
    // Clicks btnCheckYes without working a switch, so at a switch prompt it says done though
    // nothing was pressed.
    Yes,
    // Clicks btnCheckSkip; the simulator is left as it is.
    Skip,
    Work // press and let go (a switch), or just confirm
};

// Looked up at each call and not kept, so it follows whatever ModuleMain points to at that moment.
// A session must have been started before.
TRobotCheck& check()
{
    return ModuleMain->CheckRun();
}

// Opens the window the way a user does, by the button on its page, which has to be in front for
// the click to land. A QVERIFY that fails here leaves only this function: the failure is recorded,
// but the calling test goes on.
void openCheck()
{
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet3);
    ProgramFixture::idle();
    QVERIFY(frmMain->ui.btnCheckRobot->isEnabled());
    QTest::mouseClick(frmMain->ui.btnCheckRobot, Qt::LeftButton);
    QVERIFY(check().window() && check().window()->isVisible());
}

// The simulator's command for a switch prompt: the part worked, then let go.
QStringList switchCommands(const QString& prompt)
{
    // Each key has two commands, the change and the way back. The dust bin runs the other way
    // round from the rest: its resting state is 1, so 0 takes it out and 1 puts it back.
    const std::pair<const char*, QStringList> table[] = {
        {"chkpromptleftbumper", {"SimBump LFRONTBIT 1", "SimBump LFRONTBIT 0"}},
        {"chkpromptrightbumper", {"SimBump RFRONTBIT 1", "SimBump RFRONTBIT 0"}},
        {"chkpromptlift", {"SimLift 1", "SimLift 0"}},
        {"chkpromptdustbin", {"SimDustBin 0", "SimDustBin 1"}},
        {"chkpromptstart", {"SimButton BTN_START 1", "SimButton BTN_START 0"}},
    };
    for (const auto& [key, commands] : table) {
        // Matched by the beginning, so words that follow the keyed text in a prompt do not matter.
        if (prompt.startsWith(ustrres::byKey(key)))
            return commands;
    }
    // An empty list tells runCheck() that the prompt is a question for the buttons and not a
    // switch to work.
    return {};
}

// Starts the check and answers each question with act(prompt) until it ends.
void runCheck(PageSession& s, const std::function<Act(const QString&)>& act)
{
    TfrmRobotCheck* w = check().window();
    QTest::mouseClick(w->btnCheckStart, Qt::LeftButton);
    // The check must be running as soon as the click returns; otherwise the loop below would end
    // at once and the test would judge an empty run.
    QVERIFY(check().running());
    // The prompt answered last. The loop looks every 20 ms and can meet the same prompt again
    // before the check has moved on; without this it would answer twice. It relies on two
    // questions in a row having different texts.
    QString handled;
    QElapsedTimer clock;
    clock.start();
    // The minute is a bound for a check that hangs; the QVERIFY2 after the loop then reports it.
    while (check().running() && clock.elapsed() < 60000) {
        // qWait() runs the event loop, which the check, its window and the link need to get on
        // while the test waits.
        QTest::qWait(20);
        const QString prompt = w->lbCheckPrompt->text();
        // A visible Yes button marks a prompt that waits for an answer; other text in the label is
        // passed over.
        if (!w->btnCheckYes->isVisible() || prompt == handled)
            continue;
        // Noted before the prompt is acted on, since the waiting below runs events and the label
        // may change meanwhile.
        handled = prompt;
        const Act a = act(prompt);
        const QStringList commands = switchCommands(prompt);
        // No button is clicked on this path: the check has to notice by its own polling that the
        // switch changed and came back, and go on by itself.
        if (a == Act::Work && !commands.isEmpty()) {
            // Held long enough for a poll to see it.
            s.tellRobot(commands[0]);
            QTest::qWait(2 * RobotCheck::kSwitchPollMs);
            s.tellRobot(commands[1]);
        } else if (a == Act::Skip) {
            QTest::mouseClick(w->btnCheckSkip, Qt::LeftButton);
        } else if (a == Act::Yes || commands.isEmpty()) {
            // The simulator is put into the state the user is about to confirm, and before the
            // click, so the wheels are already up when the check goes on.
            if (prompt.startsWith(ustrres::byKey("chkaskwheelsup")))
                s.tellRobot(QStringLiteral("SimLift 1"));
            // The counterpart at the end of the wheel steps: the simulated robot stands on the
            // floor again before the user says so.
            if (prompt.startsWith(ustrres::byKey("chkaskwheelsback")))
                s.tellRobot(QStringLiteral("SimLift 0"));
            QTest::mouseClick(w->btnCheckYes, Qt::LeftButton);
        }
    }
    QVERIFY2(!check().running(), "the check did not end within a minute");
}

// Gives a failing QVERIFY2 the whole table, one part to a line. The arg() with four strings fills
// all places in one pass, so a percent sign inside a value is not taken for a place.
QString describe(const QList<RobotCheck::Line>& lines)
{
    QStringList out;
    for (const RobotCheck::Line& l : lines)
        out << QStringLiteral("%1: %2 (%3) %4")
                   .arg(l.part, RobotCheck::verdictText(l.verdict), l.value, l.hint);
    return out.join(QLatin1Char('\n'));
}

// Brings the tab page that holds the control to the front, since a control on a hidden page cannot
// be clicked. isAncestorOf() finds it however deep it is nested; if no page holds it, the current
// page stays.
void showPageOf(QWidget* control)
{
    QTabWidget* pages = frmMain->ui.PageControl1;
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->isAncestorOf(control))
            pages->setCurrentIndex(i);
    }
    ProgramFixture::idle();
}

} // namespace

// Each test starts its own PageSession, and with it a simulator with its own switches and command
// log, so the tests can run in any order. The class has no fields; the window and the check are
// reached through frmMain and ModuleMain while the session lives.
class TestRobotCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void healthyRobotPasses();
    void brokenPartFailsAtItsStep_data();
    void brokenPartFailsAtItsStep();
    void cancelSwitchesOffWhatTheCheckSwitchedOn_data();
    void cancelSwitchesOffWhatTheCheckSwitchedOn();
    void linkClosedStopsAtOnce_data();
    void linkClosedStopsAtOnce();
    void reportCarriesTheCheck();
    void heldWheelsStopOnTheirLoad();
};

void TestRobotCheck::healthyRobotPasses()
{
    PageSession s;
    QVERIFY(s.start(true, 0));
    openCheck();
    // Work suits every prompt here: switches are pressed and let go, and a question that has no
    // switch is confirmed with the Yes button.
    runCheck(s, [](const QString&) { return Act::Work; });
    const QList<RobotCheck::Line> lines = check().lines();
    QStringList parts;
    for (const RobotCheck::Line& l : lines) {
        parts << l.part;
        // The simulated XV28 has no side brush, as its version says.
        const Verdict expected = l.part == QLatin1String("side brush") ? Verdict::Skipped : Verdict::Pass;
        // The message lists every part, so one run shows all that went wrong and not just the
        // first line that differs.
        QVERIFY2(l.verdict == expected, qPrintable(describe(lines)));
    }
    // The order counts as well as the names. There are 17 parts; with the side brush skipped that
    // leaves the 16 passed of the summary below.
    QCOMPARE(parts, (QStringList{"identity", "errors and alerts", "battery", "battery wear", "tilt", "clock",
                                 "laser", "brush", "vacuum", "side brush", "left bumper", "right bumper",
                                 "lift", "dust bin", "Start button", "left wheel", "right wheel"}));
    QCOMPARE(check().summary(), QStringLiteral("16 passed, 1 skipped"));
    QCOMPARE(check().window()->lbCheckSummary->text(), check().summary());
    // The accessible name is what a screen reader speaks, so it has to follow the label's text.
    QCOMPARE(check().window()->lbCheckSummary->accessibleName(), check().summary());
    QCOMPARE(check().window()->listCheck->rowCount(), lines.size());
    QVERIFY(frmMain->StatusNotice().contains(check().summary()));

    // Test mode was off before: it is off again, the laser and every motor off.
    const QStringList sent = s.sentWithReadings();
    QVERIFY(sent.contains(QStringLiteral("GetAccel")));
    // Once for the whole check: test mode is not switched on anew at each motor step.
    QCOMPARE(sent.count(QStringLiteral("TestMode On")), 1);
    QCOMPARE(sent.last(), QStringLiteral("TestMode Off"));
    QVERIFY(!Robot->TestMode);
    for (const auto& [on, off] : {std::pair{"SetLDSRotation on", "SetLDSRotation off"},
                                  std::pair{"SetMotor VacuumOn", "SetMotor VacuumOff"},
                                  std::pair{"SetMotor BrushEnable", "SetMotor BrushDisable"}}) {
        // indexOf() gives -1 for a command that was not sent, so the comparison fails if the off
        // command is missing, and also if both are.
        QVERIFY2(sent.indexOf(QLatin1String(off)) > sent.indexOf(QLatin1String(on)), on);
    }
    // Each wheel asked for short travels, renewed, and was stopped.
    QVERIFY(sent.count(QStringLiteral("SetMotor LWheelDist 150 RWheelDist 0 Speed 100")) >= 2);
    // Two or more of the same command show the renewal: one wheel is told 150 while the other
    // stays at 0, and the travel is asked for again while the step lasts.
    QVERIFY(sent.count(QStringLiteral("SetMotor LWheelDist 0 RWheelDist 150 Speed 100")) >= 2);
    // One stop for each wheel's step, each naming both wheels.
    QVERIFY(sent.count(QStringLiteral("SetMotor LWheelDisable RWheelDisable")) >= 2);

    // Copy: the summary, a title and a line per part.
    QTest::mouseClick(check().window()->btnCheckCopy, Qt::LeftButton);
    const QStringList copied =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With 17 parts that makes 19 lines; empty ones were dropped by the split and do not count.
    QCOMPARE(copied.size(), lines.size() + 2);
    QCOMPARE(copied.first(), check().summary());
    // Index 0 is the summary and 1 the title, so the first part stands at 2, its fields parted by
    // tabs.
    QVERIFY(copied.at(2).startsWith(QStringLiteral("identity\tPASS\tmodel XV28")));
}

void TestRobotCheck::brokenPartFailsAtItsStep_data()
{
    QTest::addColumn<QString>("part");   // the simulator's --break
    QTest::addColumn<QString>("failed"); // the one line that fails
    QTest::addColumn<QString>("run");    // the question answered Run (or the switch worked); others skipped
    QTest::newRow("laser still") << "laser-still"
                                 << "laser"
                                 << "chkasklaser";
    QTest::newRow("laser slow") << "laser-slow"
                                << "laser"
                                << "chkasklaser";
    QTest::newRow("brush stalled") << "brush-stalled"
                                   << "brush"
                                   << "chkaskbrush";
    QTest::newRow("vacuum dead") << "vacuum-dead"
                                 << "vacuum"
                                 << "chkaskvacuum";
    // The line that fails is not the one that is run: the brush question is answered, the battery
    // has to fail, and the brush itself must still pass or be skipped.
    QTest::newRow("weak battery") << "weak-battery"
                                  << "battery"
                                  << "chkaskbrush";
    // With no question named, every prompt but the one for setting the wheels back is skipped, so
    // the failure has to come from a step that reads the robot without asking.
    QTest::newRow("hot battery") << "hot-battery"
                                 << "battery"
                                 << "";
    QTest::newRow("bumper stuck") << "bumper-stuck"
                                  << "left bumper"
                                  << "chkpromptleftbumper";
    // Both wheel steps hang on this one question, so the right wheel is run as well and must not
    // fail with the left.
    QTest::newRow("wheel counter") << "wheel-counter"
                                   << "left wheel"
                                   << "chkaskwheelsup";
    QTest::newRow("pending error word") << "error-word"
                                        << "errors and alerts"
                                        << "";
}

void TestRobotCheck::brokenPartFailsAtItsStep()
{
    QFETCH(QString, part);
    QFETCH(QString, failed);
    QFETCH(QString, run);
    PageSession s;
    // The simulator is started with the broken part, so the fault is there from the first reading
    // on.
    QVERIFY(s.start(true, 0, {QStringLiteral("--break"), part}));
    openCheck();
    // An empty run stays an empty string. Every prompt starts with an empty string, which is why
    // the lambda asks isEmpty() before startsWith().
    const QString runPrompt = run.isEmpty() ? QString() : ustrres::byKey(run.toLatin1().constData());
    runCheck(s, [&](const QString& prompt) {
        // Confirmed in every row, since the wheels were lifted if the wheel question was run and
        // have to come down again.
        if (prompt.startsWith(ustrres::byKey("chkaskwheelsback")))
            return Act::Yes;
        if (runPrompt.isEmpty() || !prompt.startsWith(runPrompt))
            return Act::Skip;
        // The stuck bumper is pressed and let go, and never changes: the user says done.
        return prompt.startsWith(ustrres::byKey("chkpromptleftbumper")) ? Act::Yes : Act::Work;
    });
    const QList<RobotCheck::Line> lines = check().lines();
    // Counted, because the loop alone would be content if the part were missing from the list. The
    // count of 1 also rules out a second line for the same part.
    int failures = 0;
    for (const RobotCheck::Line& l : lines) {
        if (l.part == failed) {
            QVERIFY2(l.verdict == Verdict::Fail, qPrintable(describe(lines)));
            ++failures;
        } else {
            // A warning is not accepted either: the fault may not colour the verdict of another
            // part.
            QVERIFY2(l.verdict == Verdict::Pass || l.verdict == Verdict::Skipped,
                     qPrintable(describe(lines)));
        }
    }
    QCOMPARE(failures, 1);
    // What neither failed nor passed was skipped. If 9 of 17 lines passed, 17 - 1 - 9 gives 1
    // failed, 7 skipped, followed by the name of the failed part.
    QVERIFY2(check().summary().endsWith(
                 QStringLiteral("1 failed, %1 skipped: %2")
                     .arg(lines.size() - 1 -
                          std::count_if(lines.begin(), lines.end(),
                                        [](const RobotCheck::Line& l) { return l.verdict == Verdict::Pass; }))
                     .arg(failed)),
             qPrintable(check().summary()));
}

void TestRobotCheck::cancelSwitchesOffWhatTheCheckSwitchedOn_data()
{
    QTest::addColumn<bool>("vacuumBefore");
    QTest::addColumn<QStringList>("afterCancel");
    // The order is part of the expectation: the motor is stopped first and test mode left after
    // it.
    QTest::newRow("nothing ran before") << false << QStringList{"SetMotor BrushDisable", "TestMode Off"};
    // The vacuum the user runs keeps running, and with it test mode.
    QTest::newRow("the vacuum ran before") << true << QStringList{"SetMotor BrushDisable"};
}

void TestRobotCheck::cancelSwitchesOffWhatTheCheckSwitchedOn()
{
    QFETCH(bool, vacuumBefore);
    QFETCH(QStringList, afterCancel);
    PageSession s;
    QVERIFY(s.start(true, 0));
    if (vacuumBefore) {
        // The vacuum runs only in test mode (a robot out of it refuses, and the box goes back).
        clickBox(frmMain->ui.chTestMode);
        showPageOf(frmMain->ui.chVacuum);
        clickBox(frmMain->ui.chVacuum);
        // Makes sure the box stayed checked, since a refusal would set it back and the row would
        // then test the wrong case.
        QVERIFY(frmMain->ui.chVacuum->isChecked());
        frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet3);
        ProgramFixture::idle();
    }
    openCheck();
    TfrmRobotCheck* w = check().window();
    QTest::mouseClick(w->btnCheckStart, Qt::LeftButton);
    // The laser skipped, the brush run; Cancel while it turns.
    QTRY_VERIFY_WITH_TIMEOUT(w->lbCheckPrompt->text() == ustrres::byKey("chkasklaser"), 10000);
    // Skipped so that the laser was not switched on by the check and needs no off command in the
    // expected list.
    QTest::mouseClick(w->btnCheckSkip, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->lbCheckPrompt->text() == ustrres::byKey("chkaskbrush"), 10000);
    QTest::mouseClick(w->btnCheckYes, Qt::LeftButton);
    // Waits for the command itself and not just for the click, so that Cancel comes when there is
    // a brush to stop.
    QTRY_VERIFY_WITH_TIMEOUT(s.sentWithReadings().contains(QStringLiteral("SetMotor Brush RPM 1200")), 10000);
    // From here the log starts afresh, so the comparison below holds just what Cancel sends and
    // not the steps before it.
    s.markLog();
    QTest::mouseClick(w->btnCheckCancel, Qt::LeftButton);
    // Asked without waiting: the click must have ended the check by the time it returns, and the
    // off commands must already be in the log.
    QVERIFY(!check().running());
    QVERIFY2(s.sentWithReadings() == afterCancel, qPrintable(s.sentWithReadings().join(QLatin1Char(','))));
    // Test mode ends as it was found: on if the user had switched it on for the vacuum, off
    // otherwise.
    QCOMPARE(Robot->TestMode, vacuumBefore);
    QVERIFY(check().summary().startsWith(QStringLiteral("Cancelled: ")));
    // Nothing more is asked after Cancel.
    QTest::qWait(3 * RobotCheck::kSwitchPollMs);
    // The same list after three poll periods: a timer still alive would have added a reading by
    // now.
    QCOMPARE(s.sentWithReadings(), afterCancel);
}

void TestRobotCheck::linkClosedStopsAtOnce_data()
{
    QTest::addColumn<bool>("robotGone"); // else the user's Disconnect
    QTest::addColumn<QString>("summaryStart");
    QTest::addColumn<QString>("notRun");
    // A lost robot is named with the step it was lost at, while the user's own Disconnect counts
    // as a cancel.
    QTest::newRow("robot gone") << true << "The link was lost at brush: "
                                << "not run: the link was lost before this step";
    QTest::newRow("Disconnect") << false << "Cancelled: "
                                << "";
}

void TestRobotCheck::linkClosedStopsAtOnce()
{
    QFETCH(bool, robotGone);
    QFETCH(QString, summaryStart);
    QFETCH(QString, notRun);
    PageSession s;
    QVERIFY(s.start(true, 0));
    openCheck();
    TfrmRobotCheck* w = check().window();
    QTest::mouseClick(w->btnCheckStart, Qt::LeftButton);
    // The way to a turning brush is the same as in the Cancel test, so that the link closes with a
    // motor on.
    QTRY_VERIFY_WITH_TIMEOUT(w->lbCheckPrompt->text() == ustrres::byKey("chkasklaser"), 10000);
    QTest::mouseClick(w->btnCheckSkip, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->lbCheckPrompt->text() == ustrres::byKey("chkaskbrush"), 10000);
    QTest::mouseClick(w->btnCheckYes, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(s.sentWithReadings().contains(QStringLiteral("SetMotor Brush RPM 1200")), 10000);
    // With the brush turning, the robot goes away, or the user disconnects.
    if (robotGone)
        s.sim.stop();
    else
        QTest::mouseClick(frmMain->ui.Button5, Qt::LeftButton);
    // Waited for, since a robot that has gone away is noticed only when the link fails, not at the
    // moment the simulator stops.
    QTRY_VERIFY_WITH_TIMEOUT(!check().running(), 15000);
    QVERIFY2(check().summary().startsWith(summaryStart), qPrintable(check().summary()));
    QCOMPARE(w->lbCheckSummary->text(), check().summary());
    // Without a link there is nothing to check, so Start must not be offered, whichever way the
    // link closed.
    QVERIFY(!w->btnCheckStart->isEnabled());
    if (robotGone) {
        // Said at once: the link's own box, the step, what may still run, the steps not run.
        QVERIFY(!s.program.errors.isEmpty());
        // A robot that cannot be reached cannot be told to stop, so the summary has to end by
        // warning the user of what may still run.
        QVERIFY2(check().summary().endsWith(QStringLiteral(" skipped. ") + ustrres::byKey("chkleftrunning")),
                 qPrintable(check().summary()));
        // The list still goes to its last part: steps that were not reached get lines of their own
        // with the reason, instead of vanishing.
        QCOMPARE(check().lines().last().part, QStringLiteral("right wheel"));
        QCOMPARE(check().lines().last().value, notRun);
        const auto brush =
            std::find_if(check().lines().begin(), check().lines().end(),
                         [](const RobotCheck::Line& l) { return l.part == QLatin1String("brush"); });
        QVERIFY(brush != check().lines().end());
        // The step under way when the link was lost says so, in other words than the steps that
        // had not begun.
        QCOMPARE(brush->value, ustrres::byKey("chklostduring"));
    } else {
        // Disconnect left test mode, which stops the brush; nothing is sent after it.
        QVERIFY(s.program.errors.isEmpty());
        QCOMPARE(s.sentWithReadings().last(), QStringLiteral("TestMode Off"));
    }
}

void TestRobotCheck::reportCarriesTheCheck()
{
    PageSession s;
    QVERIFY(s.start(true, 0));
    openCheck();
    TfrmRobotCheck* w = check().window();
    QTest::mouseClick(w->btnCheckStart, Qt::LeftButton);
    // The laser's question is the first one, so the steps before it have run on their own when
    // Cancel is clicked.
    QTRY_VERIFY_WITH_TIMEOUT(w->lbCheckPrompt->text() == ustrres::byKey("chkasklaser"), 10000);
    QTest::mouseClick(w->btnCheckCancel, Qt::LeftButton);
    const QString summary = check().summary();
    // The six are identity, errors and alerts, battery, battery wear, tilt and clock. Copied here
    // because the same text is looked for in the PDF.
    QVERIFY(summary.startsWith(QStringLiteral("Cancelled: 6 passed")));

    const QString file = s.program.folder() + QStringLiteral("/report.pdf");
    // Set before the click, because the click starts the report that is to go to this file.
    s.program.saveFileName = file;
    QTest::mouseClick(frmMain->ui.btnSaveReport, Qt::LeftButton);
    // The report is gathered from the robot while the event loop runs; reading the file earlier
    // could find none or an unfinished one.
    QTRY_VERIFY_WITH_TIMEOUT(!ModuleMain->ReportRunning(), 30000);
    QProcess p;
    // Needs the pdftotext program on the path; without it waitForFinished() fails. The dash sends
    // the text to standard output, and -layout keeps the columns of the table beside each other.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // At the front: the check's title, its summary and its table, before the report's sections.
    const qsizetype at = text.indexOf(QStringLiteral("Robot check"));
    QVERIFY2(at >= 0, qPrintable(text.left(2000)));
    // The line break tells the heading Robot from Robot check. If that heading is missing,
    // indexOf() gives -1 and the test fails, as at is 0 or more.
    QVERIFY(at < text.indexOf(QStringLiteral("Robot\n")));
    QVERIFY(text.contains(summary));
    QVERIFY(text.contains(QStringLiteral("battery wear")));
}

void TestRobotCheck::heldWheelsStopOnTheirLoad()
{
    PageSession s;
    QVERIFY(s.start(true, 0));
    openCheck();
    // runCheck() calls this before it lifts the robot and clicks Yes, so the wheels are already
    // held when the first travel is asked for.
    runCheck(s, [&](const QString& prompt) {
        if (prompt.startsWith(ustrres::byKey("chkaskwheelsup"))) {
            // Wheels up, and something holds both of them.
            s.tellRobot(QStringLiteral("SimStall 1"));
            return Act::Yes;
        }
        // Everything but the wheel steps is skipped, which keeps the run short.
        return prompt.startsWith(ustrres::byKey("chkaskwheelsback")) ? Act::Yes : Act::Skip;
    });
    const QList<RobotCheck::Line> lines = check().lines();
    for (const char* wheel : {"left wheel", "right wheel"}) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const RobotCheck::Line& l) {
            return l.part == QLatin1String(wheel);
        });
        QVERIFY(it != lines.end());
        // The hint matters as much as the verdict: a held wheel also barely moves, and the user
        // should be told of the load and not of the counter.
        QVERIFY2(it->verdict == Verdict::Fail && it->hint == ustrres::byKey("chkhintwheelload"),
                 qPrintable(describe(lines)));
    }
    // Nothing is left turning.
    QVERIFY(!ModuleMain->DriveGuard->WheelsRunning());
}

// The tests click real widgets, so they need the main that creates a QApplication.
QTEST_MAIN(TestRobotCheck)
#include "tst_robotcheck.moc"
