// Recharge page, controller side: the battery recovery steps.
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

void TModuleMain::actChrCheck(TAction* action)
{
    action->setEnabled(frmMain->BatteryVoltageOk && RobotConnect->Connected);
}

void TModuleMain::actChrSet100PercentBatteryExecute()
{
    Robot->SetFuelGauge(90);
}

void TModuleMain::actChrEnableVaccumExecute()
{
    if (!RobotConnect->Connected)
        return;
    Robot->SetFuelGauge(100);
    Robot->SetTestMode(true);
    Robot->SetMotorVacuum(true);
    // The robot is left in test mode with the motor running until it switches itself off.
    RobotConnect->Disconnect();
}

void TModuleMain::actChrEnableBrushExecute()
{
    if (!RobotConnect->Connected)
        return;
    Robot->SetFuelGauge(100);
    Robot->SetTestMode(true);
    Robot->SetMotorBrush(true);
    Robot->SetMotorBrushRPM(250);
    RobotConnect->Disconnect();
}
