// The Motors page and arrow-key driving, window side: one box per motor, the key handling and
// the end of remote control when the window loses the focus.
#include "EventHook.h"
#include "Guard.h"
#include "VirtualKeys.h"
#include "uDataModule.h"
#include "uDriveRules.h"
#include "uFrmMain.h"

#include <QEvent>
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
}

void TfrmMain::chLeftWheelChange()
{
    ModuleMain->RunLeftWheel(ui.chLeftWheel->isChecked(), ui.scrLeftWheel->value());
}

void TfrmMain::chRightWheelChange()
{
    ModuleMain->RunRightWheel(ui.chRightWheel->isChecked(), ui.scrRightWheel->value());
}

void TfrmMain::chBrushChange()
{
    ModuleMain->RunBrush(ui.chBrush->isChecked(), ui.scrBrush->value());
}

void TfrmMain::chSideBrushChange()
{
    ModuleMain->RunSideBrush(ui.chSideBrush->isChecked());
}

void TfrmMain::chVacuumChange()
{
    ModuleMain->RunVacuum(ui.chVacuum->isChecked());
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
    ModuleMain->Drive(step);
}

void TfrmMain::FormDeactivate()
{
    // A checked box runs the action like a click, which ends remote control.
    ui.chRemoteControl->setChecked(false);
}
