// Options page, controller side: the robot's clock.
#include "uConnectText.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"

#include <QDateTime>

void TModuleMain::TimerGetTimeTimer()
{
    if (!RobotConnect->Connected)
        return;
    const QString text = ConnectText::clockText(Robot->GetTime());
    // An empty text leaves the last time on the label.
    if (!text.isEmpty())
        frmMain->ui.lbRobotTime->setText(text);
}

void TModuleMain::actSetCurrentTimeExecute()
{
    Robot->SetTime(QDateTime::currentDateTime());
    // Reads the clock back at once instead of waiting for the next tick.
    TimerGetTimeTimer();
}
