// The Motors page and arrow-key driving, controller side: switching remote control, the motor
// boxes' commands, the commands of a driving key, the live readings and Stop all.
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QTimer>

void TModuleMain::actRemoteControlExecute()
{
    TfrmMain& f = *frmMain;
    if (f.ui.chRemoteControl->isChecked()) {
        Robot->SetTestMode(true);
        f.RemoteControlOn = RobotConnect->Connected && Robot->TestMode;
        DriveGuard->WheelsOff();
        if (f.RemoteControlOn) {
            if (!f.isActiveWindow())
                f.activateWindow();
            f.ui.PageControl1->setFocus();
            f.ui.PageControl1->setCurrentIndex(2);
            DriveGuard->RemoteStarted();
        }
    } else {
        // The wheels stop before anything else, so that nothing renews them afterwards.
        DriveGuard->RemoteEnding();
        // The turning scanner needs test mode: leaving it would stop the scan behind its ticked box.
        if (!f.LdsRotationOn)
            Robot->SetTestMode(false);
        f.RemoteControlOn = false;
    }
    f.ShowDriveState();
}

QString TModuleMain::RunLeftWheel(bool on, int speed)
{
    return DriveGuard->WheelBox(TMotor::LeftWheel, on, speed);
}

QString TModuleMain::RunRightWheel(bool on, int speed)
{
    return DriveGuard->WheelBox(TMotor::RightWheel, on, speed);
}

// Stop commands are never refused in words: whatever the robot says, the box is off.
QString TModuleMain::RunBrush(bool on, int rpm)
{
    if (!on) {
        Robot->SetMotorBrush(false);
        return {};
    }
    Robot->SetTestMode(true);
    const QString refused = Robot->SetMotorBrush(true);
    const QString rpmRefused = Robot->SetMotorBrushRPM(rpm);
    return refused.isEmpty() ? rpmRefused : refused;
}

QString TModuleMain::RunSideBrush(bool on)
{
    if (!on) {
        Robot->SetMotorSideBrush(false);
        return {};
    }
    Robot->SetTestMode(true);
    return Robot->SetMotorSideBrush(true);
}

QString TModuleMain::RunVacuum(bool on)
{
    // Test mode is not touched: a robot out of it refuses, and the box says so.
    const QString refused = Robot->SetMotorVacuum(on);
    return on ? refused : QString();
}

void TModuleMain::UpdateTimerMotors()
{
    const bool run = Connected() && frmMain->MotorsPageShowing();
    if (run == TimerMotors->isActive())
        return;
    if (run) {
        TimerMotors->start();
    } else {
        TimerMotors->stop();
        DropRead(ReadOf(TimerMotors));
        // Readings of a closed link would go on telling what is no longer known.
        if (!Connected())
            frmMain->ShowMotorReadings(TMotorReadings{});
    }
}

void TModuleMain::TimerMotorsTimer()
{
    actMotors->execute();
}

void TModuleMain::actMotorsExecute()
{
    if (!Connected() || !frmMain->MotorsPageShowing())
        return;
    AskRead(ReadOf(TimerMotors), TimerMotors->interval(), [] {
        const TMotorReadings readings = Robot->GetMotors();
        return [readings] {
            if (frmMain->MotorsPageShowing())
                frmMain->ShowMotorReadings(readings);
        };
    });
}

void TModuleMain::actStopAllExecute()
{
    // Whatever the boxes and remote control show, the wheels stop first.
    DriveGuard->StopAll();
    auto& ui = frmMain->ui;
    // Each box's own change handler sends its stop command.
    for (QCheckBox* box : {ui.chLeftWheel, ui.chRightWheel, ui.chBrush, ui.chSideBrush, ui.chVacuum}) {
        if (box->isChecked())
            box->setChecked(false);
    }
    // The scanner's motor too; before remote control, so that leaving it leaves test mode.
    if (frmMain->LdsRotationOn)
        actScanLDS->execute();
    if (ui.chRemoteControl->isChecked())
        ui.chRemoteControl->setChecked(false);
}
