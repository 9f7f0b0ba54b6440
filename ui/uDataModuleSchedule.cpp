// The weekly cleaning schedule in the Options page's "Schedule" box: load and save.
#include "platform/core/Errors.h"
#include "robot/uNeatoRobot.h"
#include "rules/uSchedule.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

void TModuleMain::actGetScheduleExecute()
{
    const QString reply = Robot->GetSchedule();
    frmMain->ShowSchedule(Schedule::readSchedule(reply));
}

void TModuleMain::actSetScheduleExecute()
{
    const QTableWidget* list = frmMain->ui.listSchedule;
    // Row i is day number i, whatever its name says; every command is sent before the next row is read.
    for (int day = 0; day < Schedule::kDaysInWeek; ++day) {
        if (day >= list->rowCount())
            throw EQuorvelError(ustrres::errorschedulenotsevendays());
        const QTableWidgetItem* cell = list->item(day, 1);
        if (const auto time = Schedule::saveTime(cell ? cell->text() : QString()))
            Robot->SetScheduleDay(day, *time);
    }
}

void TModuleMain::SetScheduleEnabled(bool on)
{
    Robot->SetScheduleEnabled(on);
}
