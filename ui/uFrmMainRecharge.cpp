// Recharge page, window side: dismissing the low-voltage warning.
#include "platform/widgets/EventHook.h"
#include "ui/uFrmMain.h"

#include <QMouseEvent>

void TfrmMain::connectRechargePage()
{
    hookEvent(ui.lbWarnLowVoltage, QEvent::MouseButtonRelease, [this](QEvent* event) {
        auto* me = static_cast<QMouseEvent*>(event);
        lbWarnLowVoltageMouseUp(me->button(), me->modifiers());
        return false;
    });
}

void TfrmMain::lbWarnLowVoltageMouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift)
{
    // Both Ctrl and Alt must be held as the button is released; which button it was does not
    // matter. Otherwise the warning stays and BatteryVoltageOk keeps its value.
    if ((shift & Qt::ControlModifier) && (shift & Qt::AltModifier)) {
        ui.lbWarnLowVoltage->setVisible(false);
        BatteryVoltageOk = true;
    }
}
