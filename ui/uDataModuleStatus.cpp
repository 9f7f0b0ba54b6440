// The status bar's fields from what the controller knows: the link, test mode, the scanner and
// the robot's last reply. The bar itself is the window's (ui/uStatusBar.cpp).
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uStatusText.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QTimer>

void TModuleMain::UpdateStatusBar(bool withReplyAge)
{
    if (!frmMain)
        return;
    const TRobotConnect* link = RobotConnect;
    const bool connected = link && link->Connected;
    const TTestMode testMode = Robot ? Robot->TestMode : TTestMode();
    // Scans are asked for while the timer runs and the link is open.
    const bool emptyScans = connected && TimerScan->isActive() && !testMode;
    // Lost, the robot may have stopped or restarted: what was asked of it no longer says anything.
    const bool lost = !connected && link && link->LinkLostAt.isValid();
    // A replay's link is the simulator's pty in a folder of its own: the bar names the recording.
    const QString replay = connected ? ReplayStatus() : QString();
    // No reply on the lost link: the greeting went unanswered and the last robot's values are gone.
    const bool answered = link && link->SinceLastReply.isValid();
    frmMain->ShowStatus(!replay.isEmpty() ? replay
                                          : StatusText::linkText(connected, link ? link->Endpoint : QString(),
                                                                 link ? link->LinkLostAt : QTime(), answered),
                        StatusText::testModeText(testMode),
                        StatusText::scannerText(frmMain->LdsRotationOn, emptyScans, !lost), emptyScans);
    frmMain->ShowRecordingStatus(RecordingStatus());
    if (withReplyAge)
        UpdateReadsNotice();
    if (withReplyAge)
        frmMain->ShowReplyAge(StatusText::lastReplyText(
            link && link->SinceLastReply.isValid() ? link->SinceLastReply.elapsed() : -1));
}
