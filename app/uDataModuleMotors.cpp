// The Motors page and arrow-key driving, controller side: switching remote control, the motor
// boxes' commands and the commands of a driving key.
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"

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
