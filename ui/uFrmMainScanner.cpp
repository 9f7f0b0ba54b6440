// The Scanner page, window side: the scan view and its strip joined, "Show state" passed on, the
// picture blanked on entering the page.
#include "Guard.h"
#include "scanner/uScanView.h"
#include "scanner/uSpectreStrip.h"
#include "uFrmMain.h"

void TfrmMain::connectScannerPage()
{
    ui.imgScan->setStrip(ui.paintSpectre);
    connect(ui.chDrawRadialState, &QCheckBox::toggled, this,
            Guard::wrap([this] { ui.imgScan->setShowState(ui.chDrawRadialState->isChecked()); }));
    connect(ui.PageControl1, &QTabWidget::currentChanged, this,
            Guard::wrap([this] { PageControl1Change(); }));
}

void TfrmMain::PageControl1Change()
{
    if (ui.PageControl1->currentWidget() &&
        ui.PageControl1->currentWidget()->objectName() == QLatin1String("tabScan"))
        ui.imgScan->imgScanResize();
}

void TfrmMain::PageControl1Changing() {}
