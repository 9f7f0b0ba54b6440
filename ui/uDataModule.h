#pragma once

#include "platform/core/NameValueList.h"
#include "platform/widgets/Actions.h"
#include "platform/widgets/ImageList.h"
#include "rules/uDriveRules.h"
#include "rules/uScanMeasure.h"
#include "rules/uSensorSnapshot.h"
#include "rules/uSlowLink.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QMenu;
class TDriveGuard;
class TProgram;
class QAction;
class QTimer;

// The file save dialog of the console log: a filter, a starting folder and the chosen name.
struct TSaveDialog
{
    QString Filter;
    QString InitialDir;
    QString FileName;
    // The log is appended to: choosing an existing file replaces nothing, so nobody is asked.
    bool OverwritePrompt = false;
    // Shows the dialog; true when the user confirmed, FileName then holds the choice.
    bool Execute();
};

// The non-visual hub: the action list through which every user command is issued, the four
// periodic timers, the console's save dialog, the scanner's image list and the sensor list's
// pop-up menu. Its actInitProgram has the program object create Robot and RobotConnect.
class TModuleMain : public QObject
{
    Q_OBJECT
public:
    // Made by the program object once the main window and the options dialog exist.
    explicit TModuleMain(TProgram& program, QObject* parent = nullptr);
    ~TModuleMain() override;

    TActionList* ActionList1 = nullptr;

    TAction* actScan = nullptr;
    TAction* actSensors = nullptr;
    TAction* actConnect = nullptr;
    TAction* actDisconnect = nullptr;
    TAction* actSetSchedule = nullptr;
    TAction* actGetSchedule = nullptr;
    TAction* actSetCurrentTime = nullptr;
    TAction* actScanLDS = nullptr;
    TAction* actRemoteControl = nullptr;
    TAction* actChrSet100PercentBattery = nullptr;
    TAction* actChrEnableVaccum = nullptr;
    TAction* actChrEnableBrush = nullptr;
    TAction* actCopySensorData = nullptr;
    TAction* actGetLifeStatLog = nullptr;
    TAction* actTestModeEnabled = nullptr;
    TAction* actBtnSendCmd = nullptr;
    TAction* actInitProgram = nullptr;
    // Beyond the seventeen: the Motors page's readings refresh and its Stop all button.
    TAction* actMotors = nullptr;
    TAction* actStopAll = nullptr;
    TAction* actSaveReport = nullptr;

    QTimer* TimerRunCmd = nullptr;
    QTimer* TimerGetTime = nullptr;
    QTimer* TimerSensors = nullptr;
    QTimer* TimerScan = nullptr;
    QTimer* TimerMotors = nullptr; // the Motors page's readings, only while it shows and the link is open

    // The robot's safety while its wheels turn: every wheel travel goes through it.
    TDriveGuard* DriveGuard = nullptr;

    TSaveDialog SaveDialogLogFile;
    TImageList ImageListNeato{32, 32, Qt::white};
    QMenu* PopupMenu1 = nullptr;
    QAction* mnCopy = nullptr;
    QAction* mnPlot = nullptr;
    QAction* mnAddToPlot = nullptr;
    QAction* mnSaveSensors = nullptr;
    QMenu* PopupMenuScan = nullptr; // the scan picture's: save what the Scanner page shows
    QAction* mnSavePicture = nullptr;
    QAction* mnSaveWholePicture = nullptr;
    QAction* mnSaveScan = nullptr;

    // The controller's handlers, by page: each group lives in the file named above it.

    // uDataModule.cpp: creation, the action list's update rule.
    // Creation handler: executes actInitProgram through the action's normal path.
    void FormCreate();
    void actInitProgramExecute();
    void ActionList1Update(TAction* action, bool& handled);
    void actConnectUpdate(TAction* sender);

    // uDataModuleConnect.cpp (Options page): connecting, leaving, the test-mode switch.
    void actConnectExecute();
    void actDisconnectExecute();
    void actTestModeEnabledExecute();
    // The link is open.
    bool Connected() const;
    // The serial devices present, for the port box; needs no link (the window asks before the
    // controller exists).
    static QString GetPortNames();
    // The window's close step after leaving the robot: the link's transports go.
    void FreeTransports();

    // uDataModuleClock.cpp (Options page): the robot's clock.
    void TimerGetTimeTimer();
    void actSetCurrentTimeExecute();

    // uDataModuleSchedule.cpp (Options page): the weekly schedule.
    void actSetScheduleExecute();
    void actGetScheduleExecute();
    // The "Schedule enabled" box's change: grayed counts as off.
    void SetScheduleEnabled(bool on);

    // uDataModuleSensors.cpp.
    // One refresh: five exchanges while the Sensors page shows, merged into the grid in place.
    void actSensorsExecute();
    void actCopySensorDataExecute();
    void mnCopyClick();
    // Opens one plot window for the selected rows (at most six lines), fed by each refresh.
    void mnPlotClick();
    // Adds the selected rows to the plot window in front, or opens one when none is open.
    void mnAddToPlotClick();
    // Writes the grid's lines with the time of their refresh to a CSV file the user chooses.
    void mnSaveSensorsClick();
    // When each grid line was last written by a refresh, for the sensor snapshot.
    Sensors::RefreshTimes SensorRefreshTimes;
    void TimerSensorsTimer();

    // uDataModuleScanner.cpp: the laser scanner's rotation and its scans.
    bool EnsureTestMode();
    void actScanLDSExecute();
    void actScanExecute();
    // Draws one scan reply on the picture and repaints the strip, and shows the laser's health
    // from it: everything after the exchange.
    void ShowScan(const QString& reply);
    // What the picture shows (zoomed as it is), and the whole 6 m circle at 20 mm per pixel.
    void mnSavePictureClick();
    void mnSaveWholePictureClick();
    void mnSaveScanClick();
    // The scans received with readings, for the health line's scans per second.
    ScanMeasure::ScanRate ScanRate;
    QElapsedTimer ScanClock;
    void TimerScanTimer();

    // uDataModuleMotors.cpp: motors and the remote control.
    void actRemoteControlExecute();
    // What the Motors page's boxes ask for, in test mode (switched on first) but the vacuum, which
    // runs outside it too. speed: the box's scroll bar (wheel speed, brush RPM).
    void RunLeftWheel(bool on, int speed);
    void RunRightWheel(bool on, int speed);
    void RunBrush(bool on, int rpm);
    void RunSideBrush(bool on);
    void RunVacuum(bool on);
    // One GetMotors, shown beside the boxes.
    void actMotorsExecute();
    void TimerMotorsTimer();
    // Starts or stops TimerMotors by the page shown and the link.
    void UpdateTimerMotors();
    // Wheels off, then clears every ticked motor box (each sends its own stop), the scanner's box,
    // then remote control.
    void actStopAllExecute();

    // uDataModuleRecharge.cpp: battery recovery.
    void actChrCheck(TAction* action);
    void actChrSet100PercentBatteryExecute();
    void actChrEnableVaccumExecute();
    void actChrEnableBrushExecute();

    // uDataModuleCommands.cpp: the command console.
    void RunCommandSlot(int slot);
    void TimerRunCmdTimer();

    // uDataModuleStatus.cpp: what the status bar shows of the link, test mode and the scanner.
    void UpdateStatusBar(bool withReplyAge);

    // uDataModuleLifeStatLog.cpp.
    void actGetLifeStatLogExecute();

    // uDataModuleSlowLink.cpp: the readings' timers on a slow link.
    // Off: every timer keeps its period whatever the link (the benchmark's "before").
    bool SlowLinkStretching = true;
    // How long after the user's last key, click or wheel turn the readings make room for the user
    // (SlowLink::nextIntervalForUser); 0: never (tests of the plain rule).
    int SlowLinkUserActiveMs = SlowLink::userActiveMs;
    // A key, click or wheel turn of the user's (from an application event filter).
    void UserInput();
    // Runs a timer's handler, counting the time the thread spends in it; for TimerScan,
    // TimerSensors and TimerMotors it then picks the timer's next wait (SlowLink::nextInterval).
    void RunTimed(QTimer* timer, void (TModuleMain::*handler)());
    // The notice the status bar shows for a slow link, empty while every reading keeps its period.
    QString SlowLinkNotice() const;
    // uDataModuleReport.cpp (Options page): the diagnostic report, collected one exchange per
    // event-loop turn behind a progress dialog whose Cancel ends it without a file.
    void actSaveReportExecute();
    void actSaveReportUpdate(TAction* sender);
    // A collection is running.
    bool ReportRunning() const { return m_report != nullptr; }

signals:
    // After each refresh has been merged into the grid: the refresh's own lines "Name=Value"
    // (headers included, "OFF: " marking applied), for anything that follows values over time.
    void SensorsRefreshed(const NameValueList& values);

private:
    struct ReportRun;
    struct ReportRunDeleter
    {
        void operator()(ReportRun* run) const;
    };
    void ReportStep();
    void CancelReport();
    void FinishReport();
    std::unique_ptr<ReportRun, ReportRunDeleter> m_report;

    TProgram& m_program;
    // A timer that waits longer on a slow link: its own period, the busy and late counts at the
    // end of its last tick and what they had grown by since the tick before, how long that tick
    // took, when it ended, and the wait chosen after it.
    struct SlowTimer
    {
        QTimer* timer = nullptr;
        int period = 0;
        qint64 busyMark = 0;
        qint64 lateMark = 0;
        int busyMs = 0;
        int lateMs = 0;
        int ownMs = 0;
        QElapsedTimer endedAt;
        int wait = 0;
    };
    QList<SlowTimer> m_slowTimers;
    // Milliseconds the timers' handlers have kept the thread busy since start, and of those the
    // parts past SlowLink::promptMs of each handler (SlowLink::lateMs).
    qint64 m_busyMs = 0;
    qint64 m_lateMs = 0;
    // The user's last key, click or wheel turn.
    QElapsedTimer m_lastUserInput;
    QString m_slowNotice;
    bool UserActive() const;
    // Tells UserInput of every key, click and wheel turn in the application.
    void WatchUserInput();
    // The user has just become active: the readings' next ticks move back to make room at once.
    void MakeRoomForUser();
    void stretchAfterTick(SlowTimer& slow, int ownMs);
    void updateSlowLinkNotice();
    void bindToMainWindow();
    static QImage drawRobotIcon();
};

extern TModuleMain* ModuleMain;
