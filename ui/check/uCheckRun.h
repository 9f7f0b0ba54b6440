#pragma once

#include "robot/uMotorsReply.h"
#include "rules/uRobotCheck.h"
#include "ui/check/uFrmRobotCheck.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// The robot check: its steps run one after another as user requests, one exchange (or a few) per
// event-loop turn from a single-shot timer, with no nested event loop. Each step reads the robot
// through the robot model and judges the replies with the rules of RobotCheck. A step that waits
// for the user asks in the window; no answer within RobotCheck::kAnswerWaitMs is SKIPPED, and a
// motor whose confirmation timed out does not run. Cancel stops between two turns and switches off
// only what the check switched on; test mode goes back to what it was. Owned by the controller.
class TRobotCheck : public QObject
{
    Q_OBJECT
public:
    // connected: whether the link is open (the check asks before every turn); lostByItself:
    // whether a link that is not open closed by itself (rather than by Disconnect).
    TRobotCheck(std::function<bool()> connected, std::function<bool()> lostByItself, QWidget* windowParent);
    ~TRobotCheck() override;

    // Shows the window (made on first use) and brings it to the front.
    void open();
    TfrmRobotCheck* window() const { return m_window; }

    void start();
    void cancel();
    // The answer to the question the window asks: yes (Run, Done) or Skip.
    void answer(bool yes);
    bool running() const { return m_running; }
    // Start needs an open link.
    void setConnected(bool connected);

    // The last check's lines (also those of one still running), its summary and when it started.
    const QList<RobotCheck::Line>& lines() const { return m_lines; }
    QString summary() const { return m_summary; }
    QDateTime taken() const { return m_taken; }
    // The last run's length and the part of it spent waiting for the user.
    qint64 lastRunMs() const { return m_runMs; }
    qint64 lastUserWaitMs() const { return m_userWaitMs; }

signals:
    void finished();

private:
    enum class Answer
    {
        None,
        Yes,
        Skip
    };
    // A step runs in phases, one per turn; it returns kDone when it is done, else the wait in
    // milliseconds before its next turn.
    static constexpr int kDone = -1;
    struct Step
    {
        const char* partKey;
        int (TRobotCheck::*run)();
        int index = 0; // which switch or wheel
    };

    void tick();
    void finish(const QString& summaryOverride = QString());
    void linkLost();
    // The link closed: lost, or the user's Disconnect (which left test mode, stopping every motor).
    void linkClosed();
    void add(const RobotCheck::Line& line);
    void addSkipped(const char* partKey, const QString& reason);
    // Waits for the answer to the question shown: true once it came (m_answer says which) or the
    // wait passed (m_answer None).
    bool waitForAnswer(const QString& question, const char* yesKey);
    void endQuestion();
    // The reason a step the user did not confirm was skipped.
    QString notConfirmed() const;
    void stopWhatRuns();
    void ensureTestMode();
    void restoreTestMode();
    void copy();

    int stepIdentity();
    int stepErrors();
    int stepBattery();
    int stepWear();
    int stepTilt();
    int stepClock();
    int stepLaser();
    int stepBrush();
    int stepVacuum();
    int stepSideBrush();
    int stepSwitch();
    int stepWheelsUp();
    int stepWheel();
    int stepWheelsBack();
    // The brush, vacuum and side brush steps: ask, run for a while, read, switch off.
    int runMotor(const char* partKey, const char* questionKey, bool alreadyOn,
                 const std::function<void()>& switchOn,
                 const std::function<RobotCheck::Line(const TMotorReadings&)>& judge);

    std::function<bool()> m_connected;
    std::function<bool()> m_lostByItself;
    QPointer<QWidget> m_windowParent;
    QPointer<TfrmRobotCheck> m_window;
    QTimer m_timer;

    bool m_running = false;
    QList<Step> m_steps;
    int m_stepIndex = 0;
    int m_phase = 0;
    Answer m_answer = Answer::None;
    bool m_asking = false;
    bool m_skipRequested = false;
    QElapsedTimer m_waitClock; // the current question's wait, or a motor's run
    QElapsedTimer m_runClock;
    qint64 m_userWaitMs = 0;
    qint64 m_runMs = 0;
    QDateTime m_taken;
    QList<RobotCheck::Line> m_lines;
    QString m_summary;

    // What the replies of earlier steps said.
    QString m_version;
    // The laser's scans, tries while it spins up.
    QStringList m_scans;
    int m_scanTries = 0;
    // The switch and wheel steps: which one, its samples, the readings.
    QList<std::optional<bool>> m_samples;
    bool m_wheelsUp = false;
    QString m_wheelsSkipped; // why the wheels were not turned
    TMotorReadings m_before;
    QList<TMotorReadings> m_during;

    // What the check switched on, to be switched off again.
    bool m_testModeSwitched = false;
    bool m_rotationSwitched = false;
    bool m_brushOn = false;
    bool m_vacuumOn = false;
    bool m_sideBrushOn = false;
    bool m_wheelOn = false;
};
