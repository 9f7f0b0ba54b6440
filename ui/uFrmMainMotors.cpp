// The Motors page and arrow-key driving, window side: one box per motor, the key handling and
// the end of remote control when the window loses the focus.
#include "EventHook.h"
#include "Guard.h"
#include "VirtualKeys.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uDriveRules.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"

#include <QEvent>
#include <QTabBar>

namespace {
void send(const QString& command)
{
    RobotConnect->SendCommand(command);
}
QString wheelsDistance(int speed)
{
    return QStringLiteral("SetMotor LWheelDist 5000 RWheelDist 5000 Speed %1").arg(speed);
}
} // namespace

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
}

void TfrmMain::chLeftWheelChange()
{
    if (ui.chLeftWheel->isChecked()) {
        Robot->SetTestMode(true);
        send(QStringLiteral("SetMotor RWheelDisable LWheelEnable"));
        send(wheelsDistance(ui.scrLeftWheel->value()));
    } else {
        send(QStringLiteral("SetMotor LWheelDisable"));
    }
}

void TfrmMain::chRightWheelChange()
{
    if (ui.chRightWheel->isChecked()) {
        Robot->SetTestMode(true);
        send(QStringLiteral("SetMotor RWheelEnable LWheelDisable"));
        send(wheelsDistance(ui.scrRightWheel->value()));
    } else {
        send(QStringLiteral("SetMotor RWheelDisable"));
    }
}

void TfrmMain::chBrushChange()
{
    if (ui.chBrush->isChecked()) {
        Robot->SetTestMode(true);
        send(QStringLiteral("SetMotor BrushEnable"));
        send(QStringLiteral("SetMotor Brush RPM %1").arg(ui.scrBrush->value()));
    } else {
        send(QStringLiteral("SetMotor BrushDisable"));
    }
}

void TfrmMain::chSideBrushChange()
{
    if (ui.chSideBrush->isChecked()) {
        Robot->SetTestMode(true);
        send(QStringLiteral("SetMotor SideBrushOn"));
    } else {
        send(QStringLiteral("SetMotor SideBrushOff"));
    }
}

void TfrmMain::chVacuumChange()
{
    // The vacuum runs outside test mode too.
    send(ui.chVacuum->isChecked() ? QStringLiteral("SetMotor VacuumOn") : QStringLiteral("SetMotor VacuumOff"));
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
    const DriveRules::Step step = DriveRules::handleKey(DriveState, DriveSpeed, key);
    DriveState = step.state;
    DriveSpeed = step.speed;
    for (const QString& command : step.commands)
        send(command);
}

void TfrmMain::FormDeactivate()
{
    // A checked box runs the action like a click, which ends remote control.
    ui.chRemoteControl->setChecked(false);
}
