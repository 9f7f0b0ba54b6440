// Options page, controller side: the robot's clock.
#include "uConnectText.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"

#include <QDateTime>

void TModuleMain::TimerGetTimeTimer()
{
    if (!RobotConnect || !RobotConnect->Connected)
        return;
    const double t = Robot->GetTime();
    if (t == -1)
        return;
    const int ms = int(t * 86400000.0 + 0.5);
    frmMain->ui.lbRobotTime->setText(
        QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("HH:mm:ss")));
}

void TModuleMain::actSetCurrentTimeExecute()
{
    RobotConnect->SendCommand(ConnectText::setTimeCommand(QDateTime::currentDateTime()));
    TimerGetTimeTimer();
}
