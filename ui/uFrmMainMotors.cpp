// The Motors page and arrow-key driving, window side: one box per motor, the key handling and
// the end of remote control when the window loses the focus.
#include "platform/core/VirtualKeys.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventHook.h"
#include "platform/widgets/Guard.h"
#include "rules/uDriveRules.h"
#include "rules/uMotorReadings.h"
#include "rules/ustrres.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>

void TfrmMain::connectMotorsPage()
{
    const std::pair<QCheckBox*, void (TfrmMain::*)()> boxes[] = {
        {ui.chLeftWheel, &TfrmMain::chLeftWheelChange}, {ui.chRightWheel, &TfrmMain::chRightWheelChange},
        {ui.chBrush, &TfrmMain::chBrushChange},         {ui.chSideBrush, &TfrmMain::chSideBrushChange},
        {ui.chVacuum, &TfrmMain::chVacuumChange},
    };
    // Every change of the checked state counts, the program's own included.
    for (const auto& [box, handler] : boxes)
        connect(box, &QCheckBox::toggled, this, Guard::wrap([this, handler] { (this->*handler)(); }));
    hookEvent(this, QEvent::WindowDeactivate, [this](QEvent*) {
        FormDeactivate();
        return false;
    });

    // Each bar tells its value as it moves, beside it and in its tooltip.
    for (QScrollBar* bar : {ui.scrLeftWheel, ui.scrRightWheel, ui.scrBrush})
        connect(bar, &QScrollBar::valueChanged, this, Guard::wrap([this] { ShowMotorsTexts(); }));

    // Over the scan picture, where the driver looks.
    lbDriveState = new QLabel(ui.imgScan);
    lbDriveState->setObjectName(QStringLiteral("lbDriveState"));
    lbDriveState->setAccessibleDescription(QStringLiteral("Drive state"));
    lbDriveState->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 200); padding: 2px;"));
    lbDriveState->move(4, 4);
    lbDriveState->hide();
    ShowMotorsTexts();
}

bool TfrmMain::MotorsPageShowing() const
{
    return ui.PageControl1->currentWidget() == ui.TabSheet1;
}

void TfrmMain::ShowMotorReadings(const TMotorReadings& readings)
{
    const std::pair<QLabel*, TMotor> labels[] = {
        {ui.lbLeftWheelReading, TMotor::LeftWheel}, {ui.lbRightWheelReading, TMotor::RightWheel},
        {ui.lbVacuumReading, TMotor::Vacuum},       {ui.lbBrushReading, TMotor::Brush},
        {ui.lbSideBrushReading, TMotor::SideBrush},
    };
    const QString warning =
        QStringLiteral("background-color: %1;").arg(MotorReadings::warningColour().name());
    for (const auto& [label, motor] : labels) {
        const MotorReadings::BoxText box = MotorReadings::boxText(readings, motor);
        if (label->text() != box.text)
            label->setText(box.text);
        const QString style = box.warning ? warning : QString();
        if (label->styleSheet() != style)
            label->setStyleSheet(style);
    }
    // Updated in place, so that the list does not flicker or lose its scroll position.
    const QStringList lines = MotorReadings::otherLines(readings);
    QListWidget* list = ui.listMotorReadings;
    while (list->count() > lines.size())
        delete list->takeItem(list->count() - 1);
    for (int i = 0; i < lines.size(); ++i) {
        if (i < list->count()) {
            if (list->item(i)->text() != lines[i])
                list->item(i)->setText(lines[i]);
        } else {
            list->addItem(lines[i]);
        }
    }
}

void TfrmMain::ShowMotorsTexts()
{
    const std::pair<QScrollBar*, QLabel*> bars[] = {
        {ui.scrLeftWheel, ui.lbLeftWheelSpeed},
        {ui.scrRightWheel, ui.lbRightWheelSpeed},
        {ui.scrBrush, ui.lbBrushSpeed},
    };
    for (const auto& [bar, label] : bars) {
        const QString text = bar == ui.scrBrush ? MotorReadings::brushSpeedText(bar->value())
                                                : MotorReadings::wheelSpeedText(bar->value());
        label->setText(text);
        bar->setToolTip(text);
    }
    ShowDriveState();
}

void TfrmMain::ShowDriveState()
{
    if (!lbDriveState)
        return;
    bool warning = false;
    const QString text = MotorReadings::driveLine(DriveState, DriveSpeed, DriveNote, &warning);
    lbDriveState->setText(text);
    lbDriveState->setAccessibleName(text);
    const QString ground =
        warning ? MotorReadings::warningColour().name() : QStringLiteral("rgba(255, 255, 255, 200)");
    lbDriveState->setStyleSheet(QStringLiteral("background: %1; padding: 2px;").arg(ground));
    lbDriveState->adjustSize();
    lbDriveState->setVisible(RemoteControlOn);
}

namespace {

// A motor the robot would not switch on: its box goes back (its stop command goes out, and
// whatever the robot says to that is not shown), then the robot's words are shown, once for
// this click.
void refused(QCheckBox* box, const QString& refusal)
{
    if (refusal.isEmpty())
        return;
    box->setChecked(false);
    Dialogs::showMessage(ustrres::motorrefused().arg(box->text(), refusal));
}

} // namespace

void TfrmMain::chLeftWheelChange()
{
    refused(ui.chLeftWheel, ModuleMain->RunLeftWheel(ui.chLeftWheel->isChecked(), ui.scrLeftWheel->value()));
}

void TfrmMain::chRightWheelChange()
{
    refused(ui.chRightWheel,
            ModuleMain->RunRightWheel(ui.chRightWheel->isChecked(), ui.scrRightWheel->value()));
}

void TfrmMain::chBrushChange()
{
    refused(ui.chBrush, ModuleMain->RunBrush(ui.chBrush->isChecked(), ui.scrBrush->value()));
}

void TfrmMain::chSideBrushChange()
{
    refused(ui.chSideBrush, ModuleMain->RunSideBrush(ui.chSideBrush->isChecked()));
}

void TfrmMain::chVacuumChange()
{
    refused(ui.chVacuum, ModuleMain->RunVacuum(ui.chVacuum->isChecked()));
}

void TfrmMain::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (!RemoteControlOn)
        return;
    const int code = key;
    HandleDriveKey(quint16(code));
    // The page control holds the focus while driving; its tab bar would turn Left and Right into
    // page changes and take the scan out of sight. Everywhere else the key goes on as it came.
    const bool sideways = code == VK::Left || code == VK::Right;
    if (sideways && focusWidget() == ui.PageControl1->tabBar())
        key = 0;
}

void TfrmMain::HandleDriveKey(quint16 key)
{
    ModuleMain->DriveGuard->HandleKey(key);
}

void TfrmMain::FormDeactivate()
{
    // A checked box runs the action like a click, which ends remote control.
    ui.chRemoteControl->setChecked(false);
}
