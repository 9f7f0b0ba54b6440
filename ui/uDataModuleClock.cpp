// Options page, controller side: the robot's clock.
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uConnectText.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QDateTime>
#include <QTimer>

namespace {
void showRobotTime(double time)
{
    const QString text = ConnectText::clockText(time);
    if (!text.isEmpty())
        frmMain->ui.lbRobotTime->setText(text);
}
} // namespace

void TModuleMain::TimerGetTimeTimer()
{
    if (!RobotConnect->Connected)
        return;
    AskRead(ReadOf(TimerGetTime), TimerGetTime->interval(), [] {
        const double time = Robot->GetTime();
        return [time] { showRobotTime(time); };
    });
}

void TModuleMain::actSetCurrentTimeExecute()
{
    Robot->SetTime(QDateTime::currentDateTime());
    // Read back as part of the click: the user sees the clock it set.
    showRobotTime(Robot->GetTime());
}
