// The LifeStatLog page: fetching the robot's life statistics log.
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uLifeStatLog.h"

void TModuleMain::actGetLifeStatLogExecute()
{
    const QString reply = RobotConnect->SendCommand(QStringLiteral("GetLifeStatLog"));
    frmMain->ShowLifeStatLog(LifeStatLog::itemsOfReply(reply));
}
