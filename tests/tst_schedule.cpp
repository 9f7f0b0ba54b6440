// The "Schedule" box on the Options page against the simulator: loading on connect and by the
// button, the switch, and saving each kind of time cell.
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"

#include <QtTest>

namespace {

QStringList withoutClock(QStringList commands)
{
    commands.removeAll(QStringLiteral("GetTime"));
    return commands;
}

QString iniFor(const QString& port)
{
    return QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=0\n").arg(port);
}

QTableWidget* list()
{
    return frmMain->ui.listSchedule;
}

QStringList rows()
{
    QStringList out;
    for (int r = 0; r < list()->rowCount(); ++r) {
        const QTableWidgetItem* day = list()->item(r, 0);
        const QTableWidgetItem* time = list()->item(r, 1);
        out << (day ? day->text() : QString()) + QLatin1Char('=') + (time ? time->text() : QString());
    }
    return out;
}

// Sends one command to the simulated robot through its other endpoint.
void tellRobot(const SimProcess& sim, const QString& command)
{
    TRobotNeato robot;
    TRobotConnect link;
    link.RobotRef = &robot;
    link.Init();
    link.ConnectTcp(QStringLiteral("127.0.0.1"), sim.tcpPort());
    link.Connected = true;
    link.SendCommand(command);
    link.Disconnect();
}

// The buttons follow their actions once the loop has been idle.
void click(QAbstractButton* button)
{
    ProgramFixture::idle();
    QTest::mouseClick(button, Qt::LeftButton);
    ProgramFixture::idle();
}

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsOnConnectAndByButton();
    void switchSendsOnAndOff();
    void savesEachKindOfCell();
    void fewerThanSevenRowsStopsWithError();
};

void TestSchedule::loadsOnConnectAndByButton()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(program.startOnCommandsPage());
    // Before the first load: one empty row, the box unchecked.
    QCOMPARE(list()->rowCount(), 1);
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Unchecked);

    click(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    QCOMPARE(withoutClock(sim.loggedCommands()).last(), QStringLiteral("GetSchedule"));
    QCOMPARE(rows(),
             (QStringList{"Sun= ", "Mon=08:15", "Tue= ", "Wed=08:15", "Thu= ", "Fri=08:15", "Sat= "}));
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Unchecked);
    QCOMPARE(list()->horizontalHeaderItem(0)->text(), QStringLiteral("Day"));
    QCOMPARE(list()->horizontalHeaderItem(1)->text(), QStringLiteral("Time"));
    // The user edits times, not day names.
    QVERIFY(list()->item(1, 1)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(list()->item(1, 0)->flags() & Qt::ItemIsEditable));

    // Enabled on the robot: the box follows the load without sending anything back.
    tellRobot(sim, QStringLiteral("SetSchedule ON"));
    tellRobot(sim, QStringLiteral("SetSchedule Day 2 Hour 7 Min 5 House"));
    const int before = int(sim.loggedCommands().size());
    click(frmMain->ui.btnLoadSh);
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)), QStringList{QStringLiteral("GetSchedule")});
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Checked);
    QCOMPARE(rows().at(2), QStringLiteral("Tue=07:05"));

    // Disconnected: the button's action is disabled, the list and the box keep what they show.
    click(frmMain->ui.Button5);
    ProgramFixture::idle();
    QVERIFY(!frmMain->ui.btnLoadSh->isEnabled());
    QVERIFY(!frmMain->ui.btnSetSchedule->isEnabled());
    QCOMPARE(rows().size(), 7);
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Checked);
}

void TestSchedule::switchSendsOnAndOff()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(program.startOnCommandsPage());
    QCheckBox* box = frmMain->ui.chEnableSchedule;

    // Disconnected: only the box changes.
    box->setCheckState(Qt::Checked);
    QVERIFY(program.errors.isEmpty());
    QVERIFY(sim.loggedCommands().isEmpty());

    click(frmMain->ui.Button4);
    QCOMPARE(box->checkState(), Qt::Unchecked); // the robot said "Schedule is Disabled"
    int before = int(sim.loggedCommands().size());
    box->setCheckState(Qt::Checked);
    box->setCheckState(Qt::PartiallyChecked);
    box->setCheckState(Qt::Unchecked);
    box->setCheckState(Qt::Checked);
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)),
             (QStringList{"SetSchedule ON", "SetSchedule OFF", "SetSchedule OFF", "SetSchedule ON"}));
    before = int(sim.loggedCommands().size());
    click(frmMain->ui.btnLoadSh);
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)), QStringList{"GetSchedule"});
}

void TestSchedule::savesEachKindOfCell()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(program.startOnCommandsPage());
    click(frmMain->ui.Button4);
    QCOMPARE(list()->rowCount(), 7);

    const QStringList cells = {" ", "9:05", "", "7:5", "10:30:59", "24:00", "soon"};
    for (int r = 0; r < 7; ++r)
        list()->item(r, 1)->setText(cells.at(r));
    const int before = int(sim.loggedCommands().size());
    click(frmMain->ui.btnSetSchedule);
    QVERIFY2(program.errors.isEmpty(), qPrintable(program.errors.join(QLatin1Char('|'))));
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)),
             (QStringList{"SetSchedule Day 1 Hour 9 Min 5 House", "SetSchedule Day 2 Hour 12 Min 00 None",
                          "SetSchedule Day 3 Hour 7 Min 5 House", "SetSchedule Day 4 Hour 10 Min 30 House",
                          "SetSchedule Day 5 Hour 12 Min 00 None", "SetSchedule Day 6 Hour 12 Min 00 None"}));
    // Nothing is read back: the list keeps what was typed.
    QCOMPARE(list()->item(6, 1)->text(), QStringLiteral("soon"));

    // The robot took them: Sunday untouched, Monday moved, Friday cleared.
    click(frmMain->ui.btnLoadSh);
    QCOMPARE(rows(),
             (QStringList{"Sun= ", "Mon=09:05", "Tue= ", "Wed=07:05", "Thu=10:30", "Fri= ", "Sat= "}));
}

void TestSchedule::fewerThanSevenRowsStopsWithError()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(program.startOnCommandsPage());
    click(frmMain->ui.Button4);
    list()->setRowCount(3);
    const int before = int(sim.loggedCommands().size());
    click(frmMain->ui.btnSetSchedule);
    // The days before the missing row were sent, then the save stopped and said why.
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)),
             (QStringList{"SetSchedule Day 1 Hour 8 Min 15 House"}));
    QCOMPARE(program.errors.size(), 1);
    QVERIFY2(program.errors.first().contains(QStringLiteral("seven")), qPrintable(program.errors.first()));
    QVERIFY(RobotConnect->Connected);
}

QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
