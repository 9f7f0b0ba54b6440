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
#include "ui/scanner/uScanView.h"
#include "ui/sensors/uSensorGrid.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"

void TModuleMain::actConnectExecute()
{
    if (RobotConnect->Connected)
        return;
    EndReplay();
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
    } else if (ConnectText::isTcpAddress(text)) {
        // Typed as a bridge's address, it is one, whatever the hidden auto-detect box says: no
        // serial device has that name.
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
            const auto advice = DeviceAccess::missing(text)        ? ConnectText::OpenAdvice::NoSuchDevice
                                : DeviceAccess::accessDenied(text) ? ConnectText::OpenAdvice::AccessDenied
                                                                   : ConnectText::OpenAdvice::None;
            Dialogs::showMessage(ConnectText::openFailureMessage(text, e, advice));
            return;
        }
    }

    ShowConnected(text);
}

void TModuleMain::ShowConnected(const QString& text)
{
    auto& ui = frmMain->ui;
    RobotConnect->Connected = true;
    ForgetPreviousRobot();

    QString version;
    try {
        DriveGuard->LinkOpened();
        version = Robot->GetVersion();
    } catch (const ELinkLostError& e) {
        // The first replies are the ones that tell whether anything answers on this port at all.
        if (!e.replyWasCut())
            throw;
        throw EQuorvelError(ustrres::errornoanswer().arg(text) + QStringLiteral("\n\n") + e.detail());
    }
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

void TModuleMain::ForgetPreviousRobot()
{
    // What the window shows of a robot belonged to the last connection, which may have been
    // another robot: nothing of it may pass for this one's.
    auto& ui = frmMain->ui;
    ui.textVersion->clear();
    frmMain->ShowVersionFacts(VersionFacts::readVersion(QString()));
    ui.barFuelPercent->reset();
    frmMain->BatteryVoltageOk = false;
    ui.lbWarnLowVoltage->setVisible(false);
    ui.lbRobotTime->setText(ConnectText::kNoClockText);
    frmMain->ShowSchedule({});
    ScanRate.clear();
    ScanClock.invalidate();
    frmMain->lbScanHealth->clear();
    frmMain->lbScanHealth->setToolTip(QString());
    ui.imgScan->Forget();
    ui.listSensors->ClearValues();
    UpdateStatusBar(true);
}

void TModuleMain::actDisconnectExecute()
{
    if (!RobotConnect->Connected)
        return;
    DriveGuard->Leave();
    Robot->SetTestMode(false);
    RobotConnect->Disconnect();
    EndReplay();
}

void TModuleMain::actTestModeEnabledExecute()
{
    // Not known counts as off: the click switches test mode on.
    Robot->SetTestMode(!Robot->TestMode);
    ShowTestMode();
}

void TModuleMain::ShowTestMode()
{
    // Whoever switched it (this box, a motor, the console, a lost link): the box says what is known.
    const TTestMode mode = Robot->TestMode;
    actTestModeEnabled->setCheckState(!mode.known() ? Qt::PartiallyChecked
                                      : mode        ? Qt::Checked
                                                    : Qt::Unchecked);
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
