// Options page, controller side: connecting to the robot, leaving it, the test-mode switch.
#include "platform/core/DeviceAccess.h"
#include "platform/core/Errors.h"
#include "platform/widgets/Dialogs.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uConnectText.h"
#include "rules/uVersionFacts.h"
#include "rules/ustrres.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"

void TModuleMain::actConnectExecute()
{
    if (RobotConnect->Connected)
        return;
    auto& ui = frmMain->ui;
    const QString text = ui.textComPortN->currentText();
    // The options as the dialog's last OK left them, for this connection.
    const ConnectionOptions::Options options = frmConnectionOptions->Options();
    RobotConnect->BaudRate = options.baudRate;
    RobotConnect->SerialDeadlineMs = options.serialDeadlineMs;

    if (ConnectText::isWebSocketAddress(text)) {
        try {
            RobotConnect->ConnectWebSocket(ConnectText::webSocketUrl(text));
        } catch (const ETransportError& e) {
            Dialogs::showMessage(ConnectText::openFailureMessage(text, e));
            return;
        }
    } else if (!ui.chAutoDetectPort->isChecked() && ConnectText::isTcpAddress(text)) {
        QString host;
        quint16 port = ConnectText::kDefaultTcpPort;
        ConnectText::splitTcpAddress(text, host, port);
        try {
            RobotConnect->ConnectTcp(host, port);
        } catch (const ETransportError& e) {
            // An address that cannot be reached is reported like a device that cannot be opened.
            Dialogs::showMessage(ConnectText::openFailureMessage(text, e));
            return;
        }
    } else {
        if (text.isEmpty()) {
            Dialogs::showMessage(ui.chAutoDetectPort->isChecked() ? ustrres::errorcomportnotdetect()
                                                                  : ustrres::errorinvalidcomportnumber());
            return;
        }
        try {
            RobotConnect->ConnectSerial(text);
        } catch (const ETransportError& e) {
            Dialogs::showMessage(ConnectText::openFailureMessage(text, e, DeviceAccess::accessDenied(text)));
            return;
        }
    }

    RobotConnect->Connected = true;
    DriveGuard->LinkOpened();

    const QString version = Robot->GetVersion();
    ui.textVersion->setPlainText(ConnectText::versionText(version));
    frmMain->ShowVersionFacts(VersionFacts::readVersion(version));

    ui.barFuelPercent->setValue(qBound(0, Robot->GetFuelPercent(), 100));
    frmMain->BatteryVoltageOk = Robot->GetBatteryVoltage() >= ConnectText::kGoodBatteryVolts;
    ui.lbWarnLowVoltage->setVisible(!frmMain->BatteryVoltageOk);

    actGetSchedule->execute();

    frmMain->ShowPausedRepeats();

    // The scan left ticked goes on: a robot that was unplugged or restarted in between is neither
    // in test mode nor turning its scanner.
    if (frmMain->LdsRotationOn) {
        Robot->SetTestMode(true);
        Robot->SetLDSRotation(true);
    }
}

void TModuleMain::actDisconnectExecute()
{
    if (!RobotConnect->Connected)
        return;
    DriveGuard->Leave();
    Robot->SetTestMode(false);
    RobotConnect->Disconnect();
}

void TModuleMain::actTestModeEnabledExecute()
{
    Robot->SetTestMode(!Robot->TestMode);
    actTestModeEnabled->setChecked(Robot->TestMode);
}

bool TModuleMain::Connected() const
{
    return RobotConnect->Connected;
}

QString TModuleMain::GetPortNames()
{
    return TRobotConnect::GetPortNames();
}

void TModuleMain::FreeTransports()
{
    RobotConnect->FreeTransports();
}
