// Options page, window side: the connection options button and the schedule box. Connecting, the
// clock and loading and saving the schedule are the controller's (uDataModuleConnect.cpp,
// uDataModuleClock.cpp, uDataModuleSchedule.cpp).
#include "platform/widgets/Guard.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"

#include <QLabel>

void TfrmMain::connectOptionsPage()
{
    // The facts take room from the reply only once there are facts to show.
    ui.lbVersionFacts->setContentsMargins(0, 0, 0, 4);
    ui.lbVersionFacts->hide();
    connect(ui.btnConnectOptions, &QPushButton::clicked, this,
            Guard::wrap([this] { btnConnectOptionsClick(); }));
    // Only a load that finds neither text grays the box (setting that state makes it tristate);
    // the user's click ticks or unticks it. Qt's tristate cycle would gray an unticked box on the
    // first click and send "SetSchedule OFF" for a user who meant to switch the schedule on.
    QCheckBox* box = ui.chEnableSchedule;
    box->setTristate(false);
    connect(box, &QCheckBox::stateChanged, this, Guard::wrap([box] {
                if (box->checkState() != Qt::PartiallyChecked)
                    box->setTristate(false);
            }));
}

void TfrmMain::connectOptionsController()
{
    attachScheduleSwitch(true);
}

void TfrmMain::btnConnectOptionsClick()
{
    frmConnectionOptions->exec();
}

void TfrmMain::ShowVersionFacts(const VersionFacts::Facts& facts)
{
    m_versionFacts = facts;
    ShowVersionFactsTexts();
}

void TfrmMain::ShowVersionFactsTexts()
{
    const QStringList lines = VersionFacts::shownLines(m_versionFacts);
    ui.lbVersionFacts->setText(lines.join(QLatin1Char('\n')));
    ui.lbVersionFacts->setVisible(!lines.isEmpty());
}

// ---- The schedule box ----

void TfrmMain::attachScheduleSwitch(bool attach)
{
    if (!attach) {
        disconnect(m_scheduleSwitch);
        return;
    }
    m_scheduleSwitch = connect(ui.chEnableSchedule, &QCheckBox::stateChanged, this,
                               Guard::wrap([this] { chEnableScheduleChange(); }));
}

void TfrmMain::ShowSchedule(const Schedule::Reading& reading)
{
    // The box shows what the robot said; changing it here must not send that back.
    attachScheduleSwitch(false);
    ui.chEnableSchedule->setCheckState(reading.state == Schedule::Switch::Enabled    ? Qt::Checked
                                       : reading.state == Schedule::Switch::Disabled ? Qt::Unchecked
                                                                                     : Qt::PartiallyChecked);
    attachScheduleSwitch(true);

    QTableWidget* list = ui.listSchedule;
    list->setRowCount(reading.days.count());
    for (int row = 0; row < reading.days.count(); ++row) {
        // The robot's name stays with the row; the page shows it in the language in force.
        auto* day = new QTableWidgetItem(Schedule::shownDayName(reading.days.name(row)));
        day->setData(Qt::UserRole, reading.days.name(row));
        day->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list->setItem(row, 0, day);
        list->setItem(row, 1, new QTableWidgetItem(reading.days.valueAt(row)));
    }
}

void TfrmMain::ShowScheduleTexts()
{
    QTableWidget* list = ui.listSchedule;
    const QString titles[] = {ustrres::scheduleday(), ustrres::scheduletime()};
    for (int column = 0; column < 2; ++column) {
        if (QTableWidgetItem* title = list->horizontalHeaderItem(column))
            title->setText(titles[column]);
    }
    for (int row = 0; row < list->rowCount(); ++row) {
        QTableWidgetItem* day = list->item(row, 0);
        if (day && day->data(Qt::UserRole).isValid())
            day->setText(Schedule::shownDayName(day->data(Qt::UserRole).toString()));
    }
}

void TfrmMain::chEnableScheduleChange()
{
    // Grayed counts as off.
    ModuleMain->SetScheduleEnabled(ui.chEnableSchedule->checkState() == Qt::Checked);
}
