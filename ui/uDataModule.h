#pragma once

#include "platform/core/NameValueList.h"
#include "platform/widgets/Actions.h"
#include "platform/widgets/ImageList.h"
#include "rules/uConsole.h"
#include "rules/uDriveRules.h"
#include "rules/uReadRates.h"
#include "rules/uScanMeasure.h"
#include "rules/uSensorSnapshot.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QMenu;
class TDriveGuard;
class TProgram;
class TRobotCheck;
class TReplaySimulator;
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
    TAction* actCheckRobot = nullptr;
    // The Options page's session recording and the replay of one.
    TAction* actRecordSession = nullptr;
    TAction* actStopRecording = nullptr;
    TAction* actOpenRecording = nullptr;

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
    // Clears what the window shows of the last connection's robot, at each Connect.
    void ForgetPreviousRobot();
    void actDisconnectExecute();
    void actTestModeEnabledExecute();
    // The test-mode boxes from Robot->TestMode: checked, clear, or partially checked (not known).
    void ShowTestMode();
    // What follows every open of the link: the version, the battery, the schedule, the scan
    // left ticked. text: the address as the user gave it, for the message when nothing answers.
    void ShowConnected(const QString& text);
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
    // Everything after a refresh's exchanges: the grid, the fuel bar, the plots.
    void ShowSensors(const NameValueList& digital, const NameValueList& analog, const NameValueList& buttons,
                     const NameValueList& charger, int fuelPercent);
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
    // The rotation switched off (the last scan stays, marked "laser off") or on.
    void ShowLaserOff(bool off);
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
    // Each gives back the robot's refusal of what switched the motor on (errorLineOf), empty when
    // it took it or when the motor was switched off.
    QString RunLeftWheel(bool on, int speed);
    QString RunRightWheel(bool on, int speed);
    QString RunBrush(bool on, int rpm);
    QString RunSideBrush(bool on);
    QString RunVacuum(bool on);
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
    // A console slot's command: the user's run waits for its reply, a repeat is a read.
    void RunCommandSlot(int slot, bool repeat = false);
    void TimerRunCmdTimer();

    // uDataModuleStatus.cpp: what the status bar shows of the link, test mode and the scanner.
    void UpdateStatusBar(bool withReplyAge);

    // uDataModuleLifeStatLog.cpp.
    void actGetLifeStatLogExecute();

    // uDataModuleReads.cpp: the periodic reads through the link's scheduler.
    // Adds the reads of the timers and console slots to the link (at start-up, once it exists).
    void AddReads();
    // Asks the link for one read of that kind: job runs on the link's worker and returns what
    // shows it on the GUI thread; that runs only while the read is still wanted (no DropRead
    // since, the same link).
    void AskRead(int read, int periodMs, std::function<std::function<void()>()> job);
    // The read is no longer wanted (page left, rotation off): a queued one goes, one running
    // shows nothing.
    void DropRead(int read);
    // The robot's safety (wheel renewals, safety polls): a standing request of the link's safety
    // class, offered the link every periodMs and before every read; job runs on the link's
    // worker, what it returns on the GUI thread. 0 when no link is open.
    quint64 StartSafety(int periodMs, std::function<std::function<void()>()> job);
    void StopSafety(quint64 id);
    // Inside such a job, on the worker: body's commands go out before any request of the user's
    // that waits or comes meanwhile.
    void Uninterrupted(const std::function<void()>& body);
    // The link's read a timer asks for (clock, sensors, scans, motors; -1 for another), and a
    // console slot's repeats.
    int ReadOf(const QTimer* timer) const;
    int ReadOfSlot(int slot) const;
    // The status bar's notice that a page's reads come slower than asked, empty while they keep
    // up; brought up to date after every read and once a second.
    QString SlowReadsNotice() const;
    void UpdateReadsNotice();
    static constexpr int kSensorsPageIndex = 1;
    // uDataModuleReport.cpp (Options page): the diagnostic report, collected one exchange per
    // event-loop turn behind a progress dialog whose Cancel ends it without a file.
    void actSaveReportExecute();
    void actSaveReportUpdate(TAction* sender);
    // A collection is running.
    bool ReportRunning() const { return m_report != nullptr; }
    // uDataModuleCheck.cpp (Options page): "Check robot..." opens the robot check's window.
    void actCheckRobotExecute();
    void actCheckRobotUpdate(TAction* sender);
    TRobotCheck& CheckRun();

    // uDataModuleRecording.cpp (Options page): recording a session to a file, and opening a
    // recording, which the simulator replays on a pseudo-terminal of its own.
    void actRecordSessionExecute();
    void actStopRecordingExecute();
    void actStopRecordingUpdate(TAction* sender);
    void actOpenRecordingExecute();
    // The recording tells the window when it ends by itself (a failed write, its size limit).
    void WatchRecorder();
    // The replay's simulator stops; the link to it is closed first.
    void EndReplay();
    // The replay holds the link now.
    bool Replaying() const;
    // The status bar's recording field, empty while none runs; its link field while the replay
    // holds the link.
    QString RecordingStatus() const;
    QString ReplayStatus() const;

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
    // The link went at the step whose command is at (error: the message to show, empty when
    // whoever noticed the loss showed it): the rest is marked not asked and the user asked
    // whether to save what was collected.
    void ReportLinkLost(const QString& at, const QString& error);
    std::unique_ptr<ReportRun, ReportRunDeleter> m_report;
    std::unique_ptr<TRobotCheck> m_check;
    std::unique_ptr<TReplaySimulator> m_replay;

    TProgram& m_program;
    // The link's numbers of the periodic reads.
    struct Reads
    {
        int clock = -1;
        int sensors = -1;
        int scan = -1;
        int motors = -1;
        std::array<int, Console::kLastSlot + 1> console{};
    };
    Reads m_reads;
    // Per read: counts its DropReads; a completion of an older count shows nothing.
    QList<quint64> m_readGenerations;
    ReadRates::Watch m_scanWatch;
    ReadRates::Watch m_sensorsWatch;
    ReadRates::Watch m_motorsWatch;
    QElapsedTimer m_noticeClock;
    QString m_slowNotice;
    void ShowCommandAnswer(QString answer);
    void bindToMainWindow();
    static QImage drawRobotIcon();
};

extern TModuleMain* ModuleMain;
