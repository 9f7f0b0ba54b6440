// Connecting to the robot and leaving it.
#include "Dialogs.h"
#include "Errors.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"
#include "ustrres.h"

namespace {

// A "TCP:" address: host up to the next ":", port after it (21 when missing or not an integer),
// of which only the low 16 bits count.
void parseTcpAddress(const QString& text, QString& host, quint16& port)
{
    // The search starts at index 4, past the colon of "TCP:" itself.
    const qsizetype colon = text.indexOf(QLatin1Char(':'), 4);
    port = 21;
    if (colon < 0) {
        host = text.mid(4, 1000);
        return;
    }
    host = text.mid(4, colon - 4);
    bool ok = false;
    const qint32 value = text.mid(colon + 1, 100).toInt(&ok);
    // For "TCP:robot:70000" the host is "robot" and the port 70000 - 65536 = 4464.
    port = quint16(ok ? quint32(value) & 0xFFFFu : 21u);
}

QString openFailureMessage(const QString& portText, const ETransportError& e)
{
    return ustrres::errorcantopenportcom() + portText + QStringLiteral("\rError: ") + e.description() +
           QStringLiteral(" \rError Code: ") + QString::number(e.code());
}

} // namespace

void TModuleMain::actConnectExecute()
{
    if (RobotConnect->Connected)
        return;
    auto& ui = frmMain->ui;
    const QString text = ui.textComPortN->currentText();

    // With automatic detection ticked, even a "TCP:" text takes the serial branch.
    if (!ui.chAutoDetectPort->isChecked() && text.left(4).toUpper() == QLatin1String("TCP:")) {
        QString host;
        quint16 port = 21;
        parseTcpAddress(text, host, port);
        try {
            RobotConnect->ConnectTcp(host, port);
        } catch (const ETransportError& e) {
            // An address that cannot be reached is reported like a device that cannot be opened.
            Dialogs::showMessage(openFailureMessage(text, e));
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
            Dialogs::showMessage(openFailureMessage(text, e));
            return;
        }
    }

    // Reached only after a successful open, since each failure above returns. The robot actions,
    // among them actGetSchedule executed below, are enabled only once this is set.
    RobotConnect->Connected = true;

    QString version = RobotConnect->SendCommand(QStringLiteral("GetVersion"));
    // The pairs go first; replacing single "\r" first would turn each "\r\n" into two line breaks.
    version.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    version.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (version.endsWith(QLatin1Char('\n')))
        version.chop(1);
    ui.textVersion->setPlainText(version);

    // The clamp keeps an out-of-range reading, such as a negative one, within the bar's 0 to 100.
    ui.barFuelPercent->setValue(qBound(0, Robot->GetFuelPercent(), 100));
    frmMain->BatteryVoltageOk = Robot->GetBatteryVoltage() >= 12.0;
    ui.lbWarnLowVoltage->setVisible(!frmMain->BatteryVoltageOk);

    actGetSchedule->execute();
}

void TModuleMain::actDisconnectExecute()
{
    if (!RobotConnect->Connected)
        return;
    // Test mode has to be switched off while the link is still open to carry the command.
    Robot->SetTestMode(false);
    RobotConnect->Disconnect();
}
