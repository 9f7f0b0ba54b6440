// Options page, controller side: the robot's clock.
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uConnectText.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QDateTime>

// Shows the robot's clock on the options page while the link is open, and sets it from the
// computer's local time, reading it back at once.
void TModuleMain::TimerGetTimeTimer()
{
    if (!RobotConnect->Connected)
        return;
    const QString text = ConnectText::clockText(Robot->GetTime());
    if (!text.isEmpty())
        frmMain->ui.lbRobotTime->setText(text);
}

void TModuleMain::actSetCurrentTimeExecute()
{
    Robot->SetTime(QDateTime::currentDateTime());
    TimerGetTimeTimer();
}
