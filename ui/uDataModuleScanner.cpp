// The Scanner page, controller side: switching the laser scanner's rotation, fetching one scan per
// tick and handing its rows to the scan view with the laser's health beside, and saving the picture
// and the scan.
#include "platform/core/Errors.h"
#include "platform/widgets/Dialogs.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uScanRules.h"
#include "rules/ustrres.h"
#include "ui/scanner/uScanView.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

#include <optional>

bool TModuleMain::EnsureTestMode()
{
    if (Robot->TestMode)
        return true;
    if (!Dialogs::askYesCancel(ustrres::asktestmode()))
        return false;
    const bool wasOpen = RobotConnect->Connected;
    actTestModeEnabled->execute();
    // Every link failure closes the link. One during "TestMode On" (already shown by the action)
    // ends the switch here: the rotation would go out over a closed link and show a scan that
    // never comes.
    return !wasOpen || RobotConnect->Connected;
}

void TModuleMain::actScanLDSExecute()
{
    if (!EnsureTestMode()) {
        // The box the user clicked has ticked itself: it goes back to what the action says.
        actScanLDS->setChecked(actScanLDS->checked());
        return;
    }
    if (!frmMain->LdsRotationOn) {
        actScanLDS->setChecked(true);
        Robot->SetLDSRotation(true);
        frmMain->LdsRotationOn = true;
        ShowLaserOff(false);
        TimerScan->start();
    } else {
        actScanLDS->setChecked(false);
        Robot->SetLDSRotation(false);
        frmMain->LdsRotationOn = false;
        TimerScan->stop();
        DropRead(ReadOf(TimerScan));
        ShowLaserOff(true);
    }
}

void TModuleMain::ShowLaserOff(bool off)
{
    // What the page shows is the last scan, however the rotation was switched off (its box, Stop
    // all): the picture, the strip and the health line say so.
    frmMain->ui.imgScan->setLaserOff(off ? ustrres::scanlaseroff() : QString());
    ScanRate.clear();
    ScanClock.invalidate();
    QLabel* health = frmMain->lbScanHealth;
    if (off && !health->text().isEmpty()) {
        const QString text = ustrres::scanlaseroffhealth().arg(health->text());
        health->setText(text);
        health->setToolTip(text);
    }
}

void TModuleMain::TimerScanTimer()
{
    actScan->execute();
}

void TModuleMain::actScanExecute()
{
    if (!RobotConnect->Connected)
        return;
    AskRead(ReadOf(TimerScan), TimerScan->interval(), [] {
        const QString reply = Robot->GetLDSScan();
        return [reply] {
            // Switched off while it was read: the picture stays as the switch left it.
            if (frmMain->LdsRotationOn)
                ModuleMain->ShowScan(reply);
        };
    });
}

void TModuleMain::ShowScan(const QString& reply)
{
    const QList<ScanRules::Row> rows = ScanRules::readScan(reply);
    if (!rows.isEmpty()) {
        if (!ScanClock.isValid())
            ScanClock.start();
        ScanRate.add(ScanClock.elapsed());
    }
    const QString health = ScanMeasure::healthText(ScanMeasure::healthOf(reply, rows), ScanRate.perSecond());
    frmMain->lbScanHealth->setText(health);
    // The whole line also where a narrow window or a long translation cuts it.
    frmMain->lbScanHealth->setToolTip(health);
    frmMain->ui.imgScan->ShowScan(rows);
}

void TModuleMain::mnSavePictureClick()
{
    QString name = QStringLiteral("scan.png");
    if (!Dialogs::saveFile(QStringLiteral("PNG|*.png|ALL|*.*"), QStringLiteral("."), name))
        return;
    if (!frmMain->ui.imgScan->shownPicture().save(name, "PNG"))
        throw EQuorvelError(ustrres::errorwritepicture().arg(name));
}

void TModuleMain::mnSaveWholePictureClick()
{
    QString name = QStringLiteral("scan-whole.png");
    if (!Dialogs::saveFile(QStringLiteral("PNG|*.png|ALL|*.*"), QStringLiteral("."), name))
        return;
    if (!frmMain->ui.imgScan->wholeScanPicture().save(name, "PNG"))
        throw EQuorvelError(ustrres::errorwritepicture().arg(name));
}

void TModuleMain::mnSaveScanClick()
{
    QString name = QStringLiteral("scan.csv");
    if (!Dialogs::saveFile(QStringLiteral("CSV|*.csv|ALL|*.*"), QStringLiteral("."), name))
        return;
    QFile file(name);
    const QByteArray bytes = ScanRules::csvOf(frmMain->ui.imgScan->ScanByAngle()).toLatin1();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw EQuorvelError(ustrres::errorwritescan().arg(name, file.errorString()));
}
