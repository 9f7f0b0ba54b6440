/*
 * Runs the robot check as a chain of short turns on a single-shot timer and gathers the result
 * lines for the window, the clipboard and the status notice. start() builds the list of steps;
 * tick() calls the current one, which returns kDone or the milliseconds until its next turn and
 * keeps its place in m_phase. Questions go through waitForAnswer(), and answer() stores the reply
 * and takes the next turn at once. What the check itself switched on is held in flags, so that
 * stopWhatRuns() and restoreTestMode() undo that and leave the user's own motors alone. A run ends
 * in finish(), after the last step, a cancel or a closed link.
 */
#include "ui/check/uCheckRun.h"

#include "platform/core/Errors.h"
#include "platform/widgets/Guard.h"
#include "robot/uNeatoRobot.h"
#include "rules/uScanRules.h"
#include "rules/ustrres.h"
#include "ui/check/uFrmRobotCheck.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>

using namespace RobotCheck;

namespace {

// How often a question's answer is looked for; the answer itself restarts the turn at once.
constexpr int kAnswerPollMs = 100;
// A laser that has just been switched on sends empty scans until it turns: asked again after
// this pause, at most this many times (the report's spin-up wait).
constexpr int kScanRetryMs = 500;
// The tenth empty scan is the last, so there are nine pauses between them: 4.5 seconds, plus the
// time the reads take.
constexpr int kScanTries = 10;
// Readings while a wheel turns.
constexpr int kWheelReadMs = 500;

QString text(const char* key)
{
    return ustrres::byKey(key);
}

// One row with a distance or an error code is enough, since an empty scan has neither. A reply
// without rows counts as not turning.
bool scanTurning(const QString& reply)
{
    for (const ScanRules::Row& row : ScanRules::readScan(reply)) {
        if (row.distance > 0 || row.error)
            return true;
    }
    return false;
}

} // namespace

// connected is asked before and after a step's turn; lostByItself only once the link is found
// closed, to tell a lost link from a disconnect by the user.
TRobotCheck::TRobotCheck(std::function<bool()> connected, std::function<bool()> lostByItself,
                         QWidget* windowParent)
    : m_connected(std::move(connected)), m_lostByItself(std::move(lostByItself)), m_windowParent(windowParent)
{
    // Each turn starts the next one when it is through, so a slow reply cannot make turns pile up.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, Guard::wrap([this] { tick(); }));
}

TRobotCheck::~TRobotCheck()
{
    delete m_window;
}

// The window is built at the first call and kept for later ones. Lines and summary live in this
// object, so a newly built window can be filled from a run already made.
void TRobotCheck::open()
{
    if (!m_window) {
        m_window = new TfrmRobotCheck(m_windowParent);
        connect(m_window, &TfrmRobotCheck::startClicked, this, Guard::wrap([this] { start(); }));
        connect(m_window, &TfrmRobotCheck::cancelClicked, this, Guard::wrap([this] { cancel(); }));
        connect(m_window, &TfrmRobotCheck::answered, this,
                [this](bool yes) { Guard::guarded([&] { answer(yes); }); });
        connect(m_window, &TfrmRobotCheck::copyClicked, this, Guard::wrap([this] { copy(); }));
        // The clock's button is the Options page's own.
        ModuleMain->actSetCurrentTime->bind(m_window->btnCheckSetTime);
        setConnected(m_connected());
        if (!m_lines.isEmpty()) {
            m_window->setLines(m_lines);
            m_window->setSummary(m_summary);
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// The start button needs both a link and no run in progress. finish() therefore clears m_running
// before it calls this.
void TRobotCheck::setConnected(bool connected)
{
    if (m_window)
        m_window->btnCheckStart->setEnabled(connected && !m_running);
}

void TRobotCheck::start()
{
    if (m_running || !m_connected())
        return;
    // The order matters: the identity step fills m_version, which the battery, brush and side
    // brush steps use, and the wheels-up question must come before the two wheels. A step without
    // a part key only asks something and gets no result line of its own.
    m_steps = {
        {"chkpartidentity", &TRobotCheck::stepIdentity}, {"chkparterrors", &TRobotCheck::stepErrors},
        {"chkpartbattery", &TRobotCheck::stepBattery},   {"chkpartwear", &TRobotCheck::stepWear},
        {"chkparttilt", &TRobotCheck::stepTilt},         {"chkpartclock", &TRobotCheck::stepClock},
        {"chkpartlaser", &TRobotCheck::stepLaser},       {"chkpartbrush", &TRobotCheck::stepBrush},
        {"chkpartvacuum", &TRobotCheck::stepVacuum},     {"chkpartsidebrush", &TRobotCheck::stepSideBrush}};
    static const char* const switchParts[] = {"chkpartleftbumper", "chkpartrightbumper", "chkpartlift",
                                              "chkpartdustbin", "chkpartstart"};
    // The same index names the part and picks the switch, so switchParts must keep the order of
    // kSwitches and be at least as long.
    for (int i = 0; i < int(std::size(kSwitches)); ++i)
        m_steps.append({switchParts[i], &TRobotCheck::stepSwitch, i});
    m_steps.append({nullptr, &TRobotCheck::stepWheelsUp});
    m_steps.append({"chkpartleftwheel", &TRobotCheck::stepWheel, 0});
    m_steps.append({"chkpartrightwheel", &TRobotCheck::stepWheel, 1});
    m_steps.append({nullptr, &TRobotCheck::stepWheelsBack});

    m_running = true;
    m_stepIndex = 0;
    m_phase = 0;
    m_answer = Answer::None;
    m_asking = false;
    m_skipRequested = false;
    m_userWaitMs = 0;
    m_runMs = 0;
    m_lines.clear();
    m_version.clear();
    m_wheelsUp = false;
    m_taken = QDateTime::currentDateTime();
    m_summary = text("chkrunning");
    m_runClock.start();
    if (m_window) {
        m_window->setLines(m_lines);
        m_window->setSummary(m_summary);
        m_window->setRunning(true);
        m_window->showRunning(text("chkchecking").arg(partName(m_steps.first().partKey)));
    }
    // The first step goes out from the click itself, before a due periodic read can take the link.
    tick();
}

// A yes without an open question is ignored. With one open, the answer is stored and the turn
// taken now; tick() then restarts the same timer, so the poll that was pending does not come as an
// extra turn.
void TRobotCheck::answer(bool yes)
{
    if (!m_running)
        return;
    if (!m_asking) {
        // Skip while a step runs on its own: it ends at its next turn, its motors off.
        if (!yes)
            m_skipRequested = true;
        return;
    }
    m_answer = yes ? Answer::Yes : Answer::Skip;
    tick();
}

// Takes one turn: link check, end check, then the current step. After the last step the index
// equals the size of the list, and it is the following turn that calls finish().
void TRobotCheck::tick()
{
    if (!m_running)
        return;
    if (!m_connected()) {
        linkClosed();
        return;
    }
    if (m_stepIndex >= m_steps.size()) {
        finish();
        return;
    }
    const Step step = m_steps[m_stepIndex];
    int wait = kDone;
    try {
        // The step's method is not called again. wait stays kDone, so the code below moves on as
        // if the step had ended by itself. Stopping the motors belongs inside the try, because
        // those commands use the link too.
        if (m_skipRequested && !m_asking) {
            stopWhatRuns();
            if (step.partKey)
                addSkipped(step.partKey, text("chkskippedbyuser"));
        } else {
            wait = (this->*step.run)();
        }
    } catch (const EQuorvelError&) {
        // The link went away mid-step: the check says so and stops; the guard shows the error.
        linkLost();
        // linkLost() has already ended the run at this point, so the error leaves no timer going
        // and no step half open.
        throw;
    }
    // The run may have ended while the step was under way; starting the timer again would then
    // bring it back to life.
    if (!m_running)
        return;
    if (!m_connected()) {
        linkClosed();
        return;
    }
    // Steps rely on finding m_phase at 0 and no old answer. The question may still be open here,
    // since a switch step passes as soon as it sees the switch, without waiting for a click.
    if (wait == kDone) {
        ++m_stepIndex;
        m_phase = 0;
        m_answer = Answer::None;
        m_skipRequested = false;
        if (m_asking)
            endQuestion();
        if (m_window && m_stepIndex < m_steps.size())
            m_window->showRunning(m_steps[m_stepIndex].partKey
                                      ? text("chkchecking").arg(partName(m_steps[m_stepIndex].partKey))
                                      : QString());
        // Even with no pause the next step goes through the event loop, so a click on cancel or
        // skip can be handled in between.
        wait = 0;
    }
    m_timer.start(wait);
}

// Meant to be called on every turn with the phase unchanged until it returns true. The first call
// puts the question and returns false; later ones return true once there is an answer or
// kAnswerWaitMs has passed. The caller then reads m_answer, which is still None if the time ran
// out. A further call after true would ask anew.
bool TRobotCheck::waitForAnswer(const QString& question, const char* yesKey)
{
    if (!m_asking) {
        m_asking = true;
        m_answer = Answer::None;
        m_waitClock.start();
        if (m_window)
            m_window->ask(question, text(yesKey));
        return false;
    }
    if (m_answer == Answer::None && m_waitClock.elapsed() < kAnswerWaitMs)
        return false;
    endQuestion();
    return true;
}

// Adds the time the question stood open to m_userWaitMs, once only, because a second call finds
// m_asking false. m_answer is left as it is for the step that still has to read it.
void TRobotCheck::endQuestion()
{
    if (!m_asking)
        return;
    m_asking = false;
    m_userWaitMs += m_waitClock.elapsed();
    if (m_window)
        m_window->showRunning(QString());
}

// Tells a click on skip from a question that ran out of time. It has meaning only after
// waitForAnswer() returned true with an answer other than Yes.
QString TRobotCheck::notConfirmed() const
{
    return m_answer == Answer::Skip ? text("chkskippedbyuser") : text("chknoanswer");
}

void TRobotCheck::add(const Line& line)
{
    m_lines << line;
    if (m_window)
        m_window->setLines(m_lines);
}

void TRobotCheck::addSkipped(const char* partKey, const QString& reason)
{
    add(skipped(partName(partKey), reason));
}

// Remembers the switch only when the check made it: test mode that was on before stays on after
// the run.
void TRobotCheck::ensureTestMode()
{
    if (Robot->TestMode)
        return;
    Robot->SetTestMode(true);
    m_testModeSwitched = true;
    ModuleMain->actTestModeEnabled->setChecked(bool(Robot->TestMode));
}

void TRobotCheck::restoreTestMode()
{
    if (!m_testModeSwitched)
        return;
    // Dropped even if test mode is then kept on for something else. A later run finds it on and
    // does not claim it.
    m_testModeSwitched = false;
    // The scanner and remote control keep test mode on for themselves; and leaving test mode
    // stops every motor, so a motor the user runs from the Motors page keeps it on too.
    const auto& ui = frmMain->ui;
    const bool userMotors = ui.chBrush->isChecked() || ui.chVacuum->isChecked() ||
                            ui.chSideBrush->isChecked() || ui.chLeftWheel->isChecked() ||
                            ui.chRightWheel->isChecked();
    if (Robot->TestMode && !frmMain->LdsRotationOn && !frmMain->RemoteControlOn && !userMotors) {
        Robot->SetTestMode(false);
        ModuleMain->actTestModeEnabled->setChecked(bool(Robot->TestMode));
    }
}

// Undoes only what the flags say the check began, so a motor the user runs is not touched and a
// second call sends nothing.
void TRobotCheck::stopWhatRuns()
{
    // Each flag is cleared before its command, so that a link that fails here is not asked again.
    if (m_wheelOn) {
        m_wheelOn = false;
        ModuleMain->DriveGuard->StopWheels();
    }
    if (m_brushOn) {
        m_brushOn = false;
        Robot->SetMotorBrush(false);
    }
    if (m_vacuumOn) {
        m_vacuumOn = false;
        Robot->SetMotorVacuum(false);
    }
    if (m_sideBrushOn) {
        m_sideBrushOn = false;
        Robot->SetMotorSideBrush(false);
    }
    if (m_rotationSwitched) {
        m_rotationSwitched = false;
        // If the scanner has asked for rotation in the meantime, the laser goes on turning for it.
        if (!frmMain->LdsRotationOn)
            Robot->SetLDSRotation(false);
    }
}

void TRobotCheck::finish(const QString& summaryOverride)
{
    m_timer.stop();
    // Runs on every way out, including a stop command below that throws: the run is always closed,
    // the window goes idle and finished() is emitted.
    const auto done = qScopeGuard([this, summaryOverride] {
        m_running = false;
        m_runMs = m_runClock.elapsed();
        m_summary = summaryOverride.isEmpty() ? RobotCheck::summary(m_lines) : summaryOverride;
        if (m_window) {
            m_window->setSummary(m_summary);
            m_window->showIdle();
            m_window->setRunning(false);
            setConnected(m_connected());
        }
        frmMain->ShowStatusNotice(text("chkstatus").arg(m_summary));
        emit finished();
    });
    // Motors and laser are stopped one by one first, test mode comes last. Over a closed link
    // neither is tried.
    if (m_connected()) {
        stopWhatRuns();
        restoreTestMode();
    }
}

// The summary covers the lines gathered so far. Steps not reached get no line, unlike after a lost
// link, where each part is listed.
void TRobotCheck::cancel()
{
    if (!m_running)
        return;
    if (m_asking)
        endQuestion();
    finish(text("chkcancelled").arg(RobotCheck::summary(m_lines)));
}

void TRobotCheck::linkClosed()
{
    if (m_lostByItself()) {
        linkLost();
        return;
    }
    // Disconnect: nothing more can be sent, and leaving test mode stopped what ran.
    m_testModeSwitched = m_rotationSwitched = m_brushOn = m_vacuumOn = m_sideBrushOn = m_wheelOn = false;
    if (m_asking)
        endQuestion();
    finish(text("chkcancelled").arg(RobotCheck::summary(m_lines)));
}

// Reached from the error path of tick() and from linkClosed(); the test of m_running keeps the
// remaining parts from being listed twice.
void TRobotCheck::linkLost()
{
    if (!m_running)
        return;
    m_timer.stop();
    const QString at = m_stepIndex < m_steps.size() && m_steps[m_stepIndex].partKey
                           ? partName(m_steps[m_stepIndex].partKey)
                           : QString();
    // Must be read before the flags are cleared below, as the warning in the summary depends on
    // it.
    const bool leftOn =
        m_testModeSwitched || m_rotationSwitched || m_brushOn || m_vacuumOn || m_sideBrushOn || m_wheelOn;
    // Nothing can be switched off over a closed link: the robot may still do what the check began.
    m_testModeSwitched = m_rotationSwitched = m_brushOn = m_vacuumOn = m_sideBrushOn = m_wheelOn = false;
    // As the report says it: the step it was lost at, and the ones never run.
    for (int i = m_stepIndex; i < m_steps.size(); ++i) {
        // If the link goes at the laser, index 6, the laser gets "chklostduring" and the parts
        // from the brush on get "chklinklost". Steps that only ask are passed over.
        if (m_steps[i].partKey)
            addSkipped(m_steps[i].partKey, text(i == m_stepIndex ? "chklostduring" : "chklinklost"));
    }
    QString summary = text("chklostat").arg(at, RobotCheck::summary(m_lines));
    if (leftOn)
        // The count ends its sentence before the warning starts its own.
        summary += QStringLiteral(". ") + text("chkleftrunning");
    finish(summary);
}

void TRobotCheck::copy()
{
    QGuiApplication::clipboard()->setText(m_summary + QLatin1Char('\n') + RobotCheck::tableText(m_lines));
}

// --- the steps ---

int TRobotCheck::stepIdentity()
{
    // Kept for the whole run: later steps take the brush speed and the presence of a side brush
    // from it.
    m_version = Robot->GetVersion();
    add(identity(m_version));
    return kDone;
}

int TRobotCheck::stepErrors()
{
    for (const Line& l : errors(Robot->GetErr()))
        add(l);
    return kDone;
}

int TRobotCheck::stepBattery()
{
    add(battery(Robot->GetCharger(), m_version));
    return kDone;
}

int TRobotCheck::stepWear()
{
    add(wear(Robot->GetWarranty()));
    return kDone;
}

int TRobotCheck::stepTilt()
{
    add(tilt(Robot->GetAccel()));
    return kDone;
}

int TRobotCheck::stepClock()
{
    const double robot = Robot->GetTime();
    // The computer's time is taken after the robot's reply has come, so the wait for the reply
    // before it does not count as a difference between the clocks.
    add(clock(robot, QTime::currentTime()));
    return kDone;
}

// Phase 0 asks, 1 switches the laser on, 2 repeats the scan until it shows readings, and 3
// collects up to kLaserScans. A laser already turning for the scanner goes from 0 straight to 2;
// m_rotationSwitched then stays false and the laser is left on at the end.
int TRobotCheck::stepLaser()
{
    switch (m_phase) {
    case 0:
        if (frmMain->LdsRotationOn) {
            m_phase = 2; // it already turns: nothing to switch on
        } else {
            if (!waitForAnswer(text("chkasklaser"), "chkbtnrun"))
                return kAnswerPollMs;
            if (m_answer != Answer::Yes) {
                addSkipped("chkpartlaser", notConfirmed());
                return kDone;
            }
            m_phase = 1;
        }
        m_scans.clear();
        m_scanTries = 0;
        return 0;
    case 1:
        ensureTestMode();
        // Set before the command goes out: if the link fails during it, linkLost() still counts
        // the laser as possibly left on. The motor steps do the same with their flags.
        m_rotationSwitched = true;
        Robot->SetLDSRotation(true);
        m_phase = 2;
        return 0;
    case 2: {
        const QString reply = Robot->GetLDSScan();
        if (scanTurning(reply)) {
            // The scan that proved the laser turns is also the first of those judged.
            m_scans << reply;
            m_phase = 3;
            return 0;
        }
        if (++m_scanTries < kScanTries)
            return kScanRetryMs;
        // Never turned: judged on what it gave.
        m_scans = {reply};
        break;
    }
    default:
        m_scans << Robot->GetLDSScan();
        if (m_scans.size() < kLaserScans)
            return 0;
        break;
    }
    stopWhatRuns();
    add(laser(m_scans));
    return kDone;
}

// Shared course of the brush, vacuum and side brush steps. With the switch-on as time 0, the first
// reading is due at kMotorSpinUpMs and the second at kMotorRunMs, since the second wait is the
// difference of the two. The second is the one judged; the first stands in only when the second
// comes back empty.
int TRobotCheck::runMotor(const char* partKey, const char* questionKey, bool alreadyOn,
                          const std::function<void()>& switchOn,
                          const std::function<Line(const TMotorReadings&)>& judge)
{
    switch (m_phase) {
    case 0:
        // A motor the user runs from the Motors page is measured as it runs and left running.
        if (!alreadyOn) {
            if (!waitForAnswer(text(questionKey), "chkbtnrun"))
                return kAnswerPollMs;
            if (m_answer != Answer::Yes) {
                addSkipped(partKey, notConfirmed());
                return kDone;
            }
            ensureTestMode();
            switchOn();
        }
        m_phase = 1;
        return kMotorSpinUpMs;
    case 1:
        m_before = Robot->GetMotors();
        m_phase = 2;
        return kMotorRunMs - kMotorSpinUpMs;
    default: {
        TMotorReadings running = Robot->GetMotors();
        if (running.isEmpty())
            running = m_before;
        stopWhatRuns();
        add(judge(running));
        return kDone;
    }
    }
}

int TRobotCheck::stepBrush()
{
    // The same speed is sent to the motor and used as the yardstick for its reading, so the two
    // cannot drift apart.
    const int rpm = brushRpmOf(m_version);
    return runMotor(
        "chkpartbrush", "chkaskbrush", frmMain->ui.chBrush->isChecked(),
        [this, rpm] {
            m_brushOn = true;
            Robot->SetMotorBrush(true);
            Robot->SetMotorBrushRPM(rpm);
        },
        [rpm](const TMotorReadings& r) { return brush(r, rpm); });
}

int TRobotCheck::stepVacuum()
{
    return runMotor(
        "chkpartvacuum", "chkaskvacuum", frmMain->ui.chVacuum->isChecked(),
        [this] {
            m_vacuumOn = true;
            Robot->SetMotorVacuum(true);
        },
        [](const TMotorReadings& r) { return vacuum(r); });
}

int TRobotCheck::stepSideBrush()
{
    // Without a side brush the result is a line saying so, and the user is not asked to run it.
    if (m_phase == 0 && !hasSideBrush(m_version)) {
        add(noSideBrush());
        return kDone;
    }
    return runMotor(
        "chkpartsidebrush", "chkasksidebrush", frmMain->ui.chSideBrush->isChecked(),
        [this] {
            m_sideBrushOn = true;
            Robot->SetMotorSideBrush(true);
        },
        [](const TMotorReadings& r) { return sideBrush(r); });
}

// Watches the switch while the question stays open, a sample every kSwitchPollMs. Seeing it work
// ends the step at once; otherwise a click or the end of kAnswerWaitMs does.
int TRobotCheck::stepSwitch()
{
    const Switch which = kSwitches[m_steps[m_stepIndex].index];
    if (m_phase == 0) {
        m_samples.clear();
        // The return value is of no use here: the call only opens the question and starts
        // m_waitClock, which the time limit below reads.
        waitForAnswer(switchPrompt(which) + QLatin1Char('\n') + text("chkpromptswitchnote"), "chkbtndone");
        m_phase = 1;
    }
    // Sampled before the answer is looked at, so a switch still held when the user clicks is
    // counted, and a pass wins over a skip in the same turn.
    m_samples << switchState(which, readsButtons(which) ? Robot->GetButtons() : Robot->GetDigitalSensors());
    const Line watching = switchStep(which, m_samples, Ending::Watching);
    if (watching.verdict == Verdict::Pass) {
        add(watching);
        return kDone;
    }
    const bool answered = m_answer != Answer::None;
    if (!answered && m_waitClock.elapsed() < kAnswerWaitMs)
        return kSwitchPollMs;
    if (m_answer == Answer::Skip)
        add(skipped(switchPart(which), text("chkskippedbyuser")));
    else
        add(switchStep(which, m_samples, answered ? Ending::Confirmed : Ending::NoAnswer));
    return kDone;
}

int TRobotCheck::stepWheelsUp()
{
    if (!waitForAnswer(text("chkaskwheelsup"), "chkbtnrun"))
        return kAnswerPollMs;
    m_wheelsUp = m_answer == Answer::Yes;
    // The reason is kept because tick() clears the answer before the wheel steps run, and each of
    // them needs it for its skipped line.
    m_wheelsSkipped = notConfirmed();
    return kDone;
}

// Phase 0 takes a reading before the wheel is started, 1 starts it, and later turns read the
// motors until the time is up or a load stops the wheel. Both wheels are skipped unless the user
// confirmed that they are off the floor.
int TRobotCheck::stepWheel()
{
    const int index = m_steps[m_stepIndex].index;
    const TMotor which = index == 0 ? TMotor::LeftWheel : TMotor::RightWheel;
    switch (m_phase) {
    case 0:
        if (!m_wheelsUp) {
            addSkipped(m_steps[m_stepIndex].partKey, m_wheelsSkipped);
            return kDone;
        }
        ensureTestMode();
        m_before = Robot->GetMotors();
        m_during.clear();
        m_phase = 1;
        return 0;
    case 1: {
        // The drive guard's short travel for this wheel alone, renewed while it turns and stopped
        // on a wheel load.
        const int mm = DriveRules::travelMm(kWheelSpeedMmS);
        m_wheelOn = true;
        ModuleMain->DriveGuard->RunWheels(which == TMotor::LeftWheel
                                              ? DriveRules::Travel{mm, 0, kWheelSpeedMmS}
                                              : DriveRules::Travel{0, mm, kWheelSpeedMmS});
        // Times the wheel here, not the user: no question is open, so endQuestion() does not add
        // this to the waiting time.
        m_waitClock.start();
        m_phase = 2;
        return kWheelReadMs;
    }
    default: {
        m_during << Robot->GetMotors();
        // Asked before stopWhatRuns(), which stops the wheels itself and would make every run look
        // stopped by a load.
        const bool stoppedOnLoad = !ModuleMain->DriveGuard->WheelsRunning();
        // Half an interval is added so that the run ends at the reading nearest to kWheelRunMs. A
        // reading at 1740 ms is followed by another only if kWheelRunMs is above 1990.
        if (!stoppedOnLoad && !wheelLoadStop(which, m_during) &&
            m_waitClock.elapsed() + kWheelReadMs / 2 < kWheelRunMs)
            return kWheelReadMs;
        stopWhatRuns();
        add(wheel(which, m_before, m_during, stoppedOnLoad));
        return kDone;
    }
    }
}

int TRobotCheck::stepWheelsBack()
{
    if (!m_wheelsUp)
        return kDone;
    // A confirmation only: the check goes on whatever the answer.
    if (!waitForAnswer(text("chkaskwheelsback"), "chkbtndone"))
        return kAnswerPollMs;
    return kDone;
}
