// The Scanner page, controller side: switching the laser scanner's rotation, fetching and drawing
// one scan per tick, and saving the picture and the scan.
#include "Dialogs.h"
#include "Errors.h"
#include "uArrayAsPHP.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"
#include "uScanRules.h"
#include "ustrres.h"

#include <QFile>
#include <QPainter>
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
        TimerScan->start();
    } else {
        actScanLDS->setChecked(false);
        Robot->SetLDSRotation(false);
        frmMain->LdsRotationOn = false;
        TimerScan->stop();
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
    ShowScan(Robot->GetLDSScan());
}

void TModuleMain::ShowScan(const QString& reply)
{
    TfrmMain& f = *frmMain;
    const int W = f.ui.imgScan->width();
    const int H = f.ui.imgScan->height();
    if (f.ScanPicture.size() != QSize(W, H))
        f.imgScanResize();
    // A picture of no size (the window at its smallest) draws nothing; the readings still count,
    // for the strip and for saving.
    std::optional<QPainter> canvas;
    if (!f.ScanPicture.isNull()) {
        canvas.emplace(&f.ScanPicture);
        canvas->setPen(f.ScanPenColour);
        canvas->fillRect(0, 0, W, H, Qt::white);
        f.DrawScanGrid(*canvas, W / 2, H / 2, W, H, Qt::black);
        // 10 px to the left but 16 up: the icon's centre sits 6 px right of the picture's centre.
        ImageListNeato.draw(*canvas, W / 2 - 10, H / 2 - 16, 0);
        f.DrawPoint(*canvas, W / 2, H / 2, QColor(255, 0, 0), ScanRules::kDotRadius);
    }
    for (const QString& line : Explode(QStringLiteral("\r\n"), reply, false)) {
        const std::optional<ScanRules::Row> row = ScanRules::readLine(line);
        if (!row)
            continue;
        if (canvas) {
            if (const auto dot = ScanRules::dotOf(W / 2, H / 2, row->angle, row->distance))
                f.DrawPoint(*canvas, dot->x(), dot->y(),
                            row->weak ? ScanRules::kWeakDotColour : ScanRules::kDotColour, ScanRules::kDotRadius);
        }
        f.ScanByAngle[size_t(row->angle)] = row->fields;
    }
    if (canvas) {
        f.ScanPenColour = canvas->pen().color();
        canvas.reset();
    }
    f.ui.imgScan->update();
    // At once, so that the state wedges cover the dots before the next scan.
    f.ui.paintSpectre->repaint();
}

void TModuleMain::mnSavePictureClick()
{
    QString name = QStringLiteral("scan.png");
    if (!Dialogs::saveFile(QStringLiteral("PNG|*.png|ALL|*.*"), QStringLiteral("."), name))
        return;
    if (!frmMain->ScanPicture.save(name, "PNG"))
        throw EQuorvelError(ustrres::errorwritepicture().arg(name));
}

void TModuleMain::mnSaveScanClick()
{
    QString name = QStringLiteral("scan.csv");
    if (!Dialogs::saveFile(QStringLiteral("CSV|*.csv|ALL|*.*"), QStringLiteral("."), name))
        return;
    QFile file(name);
    const QByteArray bytes = ScanRules::csvOf(frmMain->ScanByAngle).toLatin1();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw EQuorvelError(ustrres::errorwritescan().arg(name, file.errorString()));
}
