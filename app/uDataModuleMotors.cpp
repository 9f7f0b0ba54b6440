// The Motors page and arrow-key driving, controller side: switching remote control.
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"

void TModuleMain::actRemoteControlExecute()
{
    TfrmMain& f = *frmMain;
    if (f.ui.chRemoteControl->isChecked()) {
        Robot->SetTestMode(true);
        f.RemoteControlOn = RobotConnect->Connected && Robot->TestMode;
        RobotConnect->SendCommand(QStringLiteral("SetMotor LWheelDisable RWheelDisable"));
        if (f.RemoteControlOn) {
            if (!f.isActiveWindow())
                f.activateWindow();
            f.ui.PageControl1->setFocus();
            f.ui.PageControl1->setCurrentIndex(2);
            f.DriveState = Stopped;
            f.DriveSpeed = 0;
        }
    } else {
        // The turning scanner needs test mode: leaving it would stop the scan behind its ticked box.
        if (!f.LdsRotationOn)
            Robot->SetTestMode(false);
        f.RemoteControlOn = false;
    }
}
