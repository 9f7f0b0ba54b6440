#pragma once

#include "Actions.h"
#include "ImageList.h"

#include <QObject>
#include <QString>

class QMenu;
class QAction;
class QTimer;

// The file save dialog of the console log: a filter, a starting folder and the chosen name.
struct TSaveDialog
{
    QString Filter;
    QString InitialDir;
    QString FileName;
    // Shows the dialog; true when the user confirmed, FileName then holds the choice.
    bool Execute();
};

// The non-visual hub: the action list through which every user command is issued, the four
// periodic timers, the console's save dialog, the scanner's image list and the sensor list's
// pop-up menu. It creates and keeps Robot and RobotConnect.
class TModuleMain : public QObject
{
    Q_OBJECT
public:
    explicit TModuleMain(QObject* parent = nullptr);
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

    QTimer* TimerRunCmd = nullptr;
    QTimer* TimerGetTime = nullptr;
    QTimer* TimerSensors = nullptr;
    QTimer* TimerScan = nullptr;

    TSaveDialog SaveDialogLogFile;
    TImageList ImageListNeato{32, 32, Qt::white};
    QMenu* PopupMenu1 = nullptr;
    QAction* mnCopy = nullptr;

    // Creation handler: executes actInitProgram through the action's normal path.
    void FormCreate();

    void actInitProgramExecute();
    void ActionList1Update(TAction* action, bool& handled);
    void actConnectUpdate();

    // Connection (Options page).
    void actConnectExecute();
    void actDisconnectExecute();

    // Test mode switch.
    void actTestModeEnabledExecute();

    // Robot clock.
    void TimerGetTimeTimer();
    void actSetCurrentTimeExecute();

    // Battery recovery.
    void actChrCheck(TAction* action);
    void actChrSet100PercentBatteryExecute();
    void actChrEnableVaccumExecute();
    void actChrEnableBrushExecute();

    // Command console.
    void RunCommandSlot(int slot);
    void TimerRunCmdTimer();

    // Pages whose behaviour arrives later: the actions exist and enable as they must.
    void actScanExecute();
    void actSensorsExecute();
    void actSetScheduleExecute();
    void actGetScheduleExecute();
    void actScanLDSExecute();
    void actRemoteControlExecute();
    void actCopySensorDataExecute();
    void actGetLifeStatLogExecute();
    void mnCopyClick();
    void TimerSensorsTimer();
    void TimerScanTimer();

private:
    TAction* makeAction(const QString& name, const QString& category, const QString& caption,
                        void (TModuleMain::*execute)());
    void bindToMainWindow();
    static QImage drawRobotIcon();
};

extern TModuleMain* ModuleMain;
