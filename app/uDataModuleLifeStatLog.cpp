// The LifeStatLog page: fetching the robot's life statistics log.
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uLifeStatLog.h"
#include "uNeatoRobot.h"

void TModuleMain::actGetLifeStatLogExecute()
{
    const QString reply = Robot->GetLifeStatLog();
    frmMain->ShowLifeStatLog(LifeStatLog::itemsOfReply(reply));
}
