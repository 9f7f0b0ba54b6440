// The Scanner page, window side: the scan view and its strip joined, "Show state" passed on, the
// readout under the mouse shown, the picture blanked on entering the page.
#include "platform/widgets/Guard.h"
#include "ui/scanner/uScanView.h"
#include "ui/scanner/uSpectreStrip.h"
#include "ui/uFrmMain.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

// A screen reader hears the line itself (a label's accessible name is its text); what the line
// is goes in the description.
QLabel* addInfoLine(QBoxLayout* layout, const char* name, const char* description)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setAccessibleDescription(QLatin1String(description));
    label->setTextFormat(Qt::PlainText);
    // A long line is cut at the window's edge rather than widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(label);
    return label;
}

} // namespace

void TfrmMain::connectScannerPage()
{
    auto* info = new QFrame;
    info->setObjectName(QStringLiteral("PanelScanInfo"));
    info->setFixedHeight(kScanInfoHeight);
    auto* lines = new QVBoxLayout(info);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setSpacing(0);
    lbScanHealth = addInfoLine(lines, "lbScanHealth", "Laser health");
    lbScanHealth->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbScanReadout = addInfoLine(lines, "lbScanReadout", "Reading under the mouse");
    ui.layTabScan->addWidget(info);
    resize(width(), height() + kScanInfoHeight);

    ui.imgScan->setStrip(ui.paintSpectre);
    connect(ui.chDrawRadialState, &QCheckBox::toggled, this,
            Guard::wrap([this] { ui.imgScan->setShowState(ui.chDrawRadialState->isChecked()); }));
    const auto showReadout = [this](const QString& text) {
        Guard::guarded([&] { lbScanReadout->setText(text); });
    };
    connect(ui.imgScan, &TScanView::readoutChanged, this, showReadout);
    connect(ui.paintSpectre, &TSpectreStrip::readoutChanged, this, showReadout);
    connect(ui.PageControl1, &QTabWidget::currentChanged, this,
            Guard::wrap([this] { PageControl1Change(); }));
}

void TfrmMain::PageControl1Change()
{
    if (ui.PageControl1->currentWidget() == ui.tabScan)
        ui.imgScan->imgScanResize();
    else if (ui.chRemoteControl->isChecked())
        // The keys drive only where the driver sees the drive: leaving the page ends remote
        // control as losing the focus does.
        FormDeactivate();
}

void TfrmMain::PageControl1Changing() {}
