// The weekly cleaning schedule in the Options page's "Schedule" box: load and save.
#include "Errors.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uSchedule.h"
#include "ustrres.h"

void TModuleMain::actGetScheduleExecute()
{
    const QString reply = RobotConnect->SendCommand(QStringLiteral("GetSchedule"));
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
        if (const auto command = Schedule::saveCommand(day, cell ? cell->text() : QString()))
            RobotConnect->SendCommand(*command);
    }
}
