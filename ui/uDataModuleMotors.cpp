// The Motors page and arrow-key driving, controller side: switching remote control, the motor
// boxes' commands, the commands of a driving key, the live readings and Stop all.
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QTimer>

void TModuleMain::actRemoteControlExecute()
{
    TfrmMain& f = *frmMain;
    if (f.ui.chRemoteControl->isChecked()) {
        Robot->SetTestMode(true);
        f.RemoteControlOn = RobotConnect->Connected && Robot->TestMode;
        Robot->SetMotorWheelsDisable();
        if (f.RemoteControlOn) {
            if (!f.isActiveWindow())
                f.activateWindow();
            f.ui.PageControl1->setFocus();
            f.ui.PageControl1->setCurrentIndex(2);
            f.DriveState = Stopped;
            f.DriveSpeed = 0;
        }
    } else {
        // The turning scanner needs test mode: leaving it would stop the scan behind its ticked box.
        if (!f.LdsRotationOn)
            Robot->SetTestMode(false);
        f.RemoteControlOn = false;
    }
    f.ShowDriveState();
}

void TModuleMain::RunLeftWheel(bool on, int speed)
{
    if (on) {
        Robot->SetTestMode(true);
        Robot->SetMotorLeftWheelOnly();
        Robot->SetMotorWheelsDistance(5000, 5000, speed);
    } else {
        Robot->SetMotorLeftWheelDisable();
    }
}

void TModuleMain::RunRightWheel(bool on, int speed)
{
    if (on) {
        Robot->SetTestMode(true);
        Robot->SetMotorRightWheelOnly();
        Robot->SetMotorWheelsDistance(5000, 5000, speed);
    } else {
        Robot->SetMotorRightWheelDisable();
    }
}

void TModuleMain::RunBrush(bool on, int rpm)
{
    if (on) {
        Robot->SetTestMode(true);
        Robot->SetMotorBrush(true);
        Robot->SetMotorBrushRPM(rpm);
    } else {
        Robot->SetMotorBrush(false);
    }
}

void TModuleMain::RunSideBrush(bool on)
{
    if (on)
        Robot->SetTestMode(true);
    Robot->SetMotorSideBrush(on);
}

void TModuleMain::RunVacuum(bool on)
{
    // The vacuum runs outside test mode too.
    Robot->SetMotorVacuum(on);
}

void TModuleMain::Drive(const DriveRules::Step& step)
{
    if (step.wheelsOff)
        Robot->SetMotorWheelsDisable();
    if (step.wheelsOn)
        Robot->SetMotorWheelsEnable();
    if (step.travel)
        Robot->SetMotorWheelsDistance(step.travel->left, step.travel->right, step.travel->speed);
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
    frmMain->ShowMotorReadings(Robot->GetMotors());
}

void TModuleMain::actStopAllExecute()
{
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
