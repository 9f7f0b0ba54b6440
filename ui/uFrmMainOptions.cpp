// Options page, window side: the connection options button. Connecting, the clock and the
// schedule are the controller's (uDataModuleConnect.cpp, uDataModuleClock.cpp, uDataModuleSchedule.cpp).
#include "Guard.h"
#include "uFrmConnectionOptions.h"
#include "uFrmMain.h"

void TfrmMain::connectOptionsPage()
{
    connect(ui.btnConnectOptions, &QPushButton::clicked, this,
            Guard::wrap([this] { btnConnectOptionsClick(); }));
}

void TfrmMain::btnConnectOptionsClick()
{
    if (frmConnectionOptions)
        frmConnectionOptions->exec();
}
