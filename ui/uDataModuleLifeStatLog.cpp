// The LifeStatLog page: fetching the robot's life statistics log.
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"
#include "rules/uLifeStatLog.h"
#include "robot/uNeatoRobot.h"

void TModuleMain::actGetLifeStatLogExecute()
{
    const QString reply = Robot->GetLifeStatLog();
    frmMain->ShowLifeStatLog(LifeStatLog::itemsOfReply(reply));
}
