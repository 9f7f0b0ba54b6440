// The LifeStatLog page: fetching the robot's life statistics log.
#include "robot/uNeatoRobot.h"
#include "rules/uLifeStatLog.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

void TModuleMain::actGetLifeStatLogExecute()
{
    const QString reply = Robot->GetLifeStatLog();
    frmMain->ShowLifeStatLog(LifeStatLog::itemsOfReply(reply));
}
