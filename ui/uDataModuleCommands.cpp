// Commands page, controller side: running a command slot and the repeat timer.
#include "platform/core/TextHelpers.h"
#include "platform/widgets/Guard.h"
#include "robot/uConnectionStream.h"
#include "rules/uConsole.h"
#include "ui/commands/uConsoleView.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QTime>

#include <algorithm>
#include <exception>

void TModuleMain::RunCommandSlot(int slot, bool repeat)
{
    if (slot < Console::kFirstSlot || slot > Console::kLastSlot)
        return;
    const QString command = Text::trimControl(frmMain->CmdBoxes[slot]->currentText());
    if (command.isEmpty())
        return;

    QStringList history = frmMain->CommandHistory();
    Console::pushHistory(history, command);
    frmMain->ShareCommandHistory(history, Console::kFirstSlot);

    QString answer = Console::ownAnswer(command, QTime::currentTime());
    if (answer.isNull() && RobotConnect->Connected) {
        if (repeat) {
            // A repeat is a read like the pages': it waits for its turn on the link.
            const int period = 1000 * std::max(1, frmMain->RepeatPeriods[slot]);
            AskRead(ReadOfSlot(slot), period, [command] {
                const QString reply = RobotConnect->SendCommand(command);
                return [reply] { ModuleMain->ShowCommandAnswer(reply); };
            });
            return;
        }
        answer = RobotConnect->SendCommand(command);
    }
    ShowCommandAnswer(answer);
}

void TModuleMain::ShowCommandAnswer(QString answer)
{
    auto& ui = frmMain->ui;
    if (answer.isEmpty())
        return;
    if (ui.chSeparateCmd->isChecked())
        answer += Console::separatorLine();

    // A log file that cannot be written must not cost the user what the robot said:
    // the answer still reaches the console, then the failure is reported.
    std::exception_ptr logFailure;
    if (ui.chSaveLogToFile->isChecked()) {
        try {
            AppendToFile(ui.edLogFileName->currentText(), answer);
        } catch (...) {
            logFailure = std::current_exception();
        }
    }

    ui.memoConsole->appendAnswer(answer);

    if (logFailure)
        std::rethrow_exception(logFailure);
}

void TModuleMain::TimerRunCmdTimer()
{
    for (int slot = Console::kFirstSlot; slot <= Console::kLastSlot; ++slot) {
        // A repeat from the last session waits until the user starts it in this run.
        if (frmMain->RepeatPaused[slot])
            continue;
        // Each slot reports its own failure; the slots after it still get their tick.
        if (Console::repeatTick(frmMain->RepeatPeriods[slot], frmMain->RepeatCounters[slot]))
            Guard::guarded([this, slot] { RunCommandSlot(slot, true); });
    }
}
