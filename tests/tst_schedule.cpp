// The "Schedule" box on the Options page against the simulator: loading on connect and by the
// button, the switch, and saving each kind of time cell.
#include "PageSession.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QtTest>

namespace {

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

// Connects over the pty as a user does, from the Options page.
void connectRobot(PageSession& s)
{
    QVERIFY(connectTo(s.sim));
    s.markLog();
}

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsOnConnectAndByButton();
    void switchSendsOnAndOff();
    void clickTicksAndUnticks();
    void savesEachKindOfCell();
    void fewerThanSevenRowsStopsWithError();
};

void TestSchedule::loadsOnConnectAndByButton()
{
    PageSession s;
    QVERIFY(s.start(false, 0));
    // Before the first load: one empty row, the box unchecked.
    QCOMPARE(list()->rowCount(), 1);
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Unchecked);

    frmMain->ui.textComPortN->setEditText(s.sim.linkPath());
    clickButton(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    QCOMPARE(s.sent().last(), QStringLiteral("GetSchedule"));
    QCOMPARE(rows(),
             (QStringList{"Sun= ", "Mon=08:15", "Tue= ", "Wed=08:15", "Thu= ", "Fri=08:15", "Sat= "}));
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Unchecked);
    QCOMPARE(list()->horizontalHeaderItem(0)->text(), QStringLiteral("Day"));
    QCOMPARE(list()->horizontalHeaderItem(1)->text(), QStringLiteral("Time"));
    // The user edits times, not day names.
    QVERIFY(list()->item(1, 1)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(list()->item(1, 0)->flags() & Qt::ItemIsEditable));

    // Enabled on the robot: the box follows the load without sending anything back.
    s.tellRobot(QStringLiteral("SetSchedule ON"));
    s.tellRobot(QStringLiteral("SetSchedule Day 2 Hour 7 Min 5 House"));
    s.markLog();
    clickButton(frmMain->ui.btnLoadSh);
    QCOMPARE(s.sent(), QStringList{QStringLiteral("GetSchedule")});
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Checked);
    QCOMPARE(rows().at(2), QStringLiteral("Tue=07:05"));

    // Disconnected: the button's action is disabled, the list and the box keep what they show.
    clickButton(frmMain->ui.Button5);
    QVERIFY(!frmMain->ui.btnLoadSh->isEnabled());
    QVERIFY(!frmMain->ui.btnSetSchedule->isEnabled());
    QCOMPARE(rows().size(), 7);
    QCOMPARE(frmMain->ui.chEnableSchedule->checkState(), Qt::Checked);
}

void TestSchedule::switchSendsOnAndOff()
{
    PageSession s;
    QVERIFY(s.start(false, 0));
    QCheckBox* box = frmMain->ui.chEnableSchedule;

    // Disconnected: only the box changes.
    box->setCheckState(Qt::Checked);
    QVERIFY(s.program.errors.isEmpty());
    QVERIFY(s.sim.loggedCommands().isEmpty());

    connectRobot(s);
    QCOMPARE(box->checkState(), Qt::Unchecked); // the robot said "Schedule is Disabled"
    box->setCheckState(Qt::Checked);
    box->setCheckState(Qt::PartiallyChecked);
    box->setCheckState(Qt::Unchecked);
    box->setCheckState(Qt::Checked);
    QCOMPARE(s.sent(),
             (QStringList{"SetSchedule ON", "SetSchedule OFF", "SetSchedule OFF", "SetSchedule ON"}));
    s.markLog();
    clickButton(frmMain->ui.btnLoadSh);
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(s.sent(), QStringList{"GetSchedule"});
}

void TestSchedule::clickTicksAndUnticks()
{
    PageSession s;
    QVERIFY(s.start(false, 0));
    connectRobot(s);
    QCheckBox* box = frmMain->ui.chEnableSchedule;
    QCOMPARE(box->checkState(), Qt::Unchecked); // the robot said "Schedule is Disabled"

    // A click on the unticked box switches the schedule on, the next one off again; only a
    // reply that says neither grays the box, and a click on a grayed box ticks it.
    box->click();
    QCOMPARE(box->checkState(), Qt::Checked);
    box->click();
    QCOMPARE(box->checkState(), Qt::Unchecked);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(box->checkState(), Qt::Checked);
    box->setCheckState(Qt::PartiallyChecked);
    box->click();
    QCOMPARE(box->checkState(), Qt::Checked);
    box->click();
    QCOMPARE(box->checkState(), Qt::Unchecked);
    QCOMPARE(s.sent(), (QStringList{"SetSchedule ON", "SetSchedule OFF", "SetSchedule ON", "SetSchedule OFF",
                                    "SetSchedule ON", "SetSchedule OFF"}));
}

void TestSchedule::savesEachKindOfCell()
{
    PageSession s;
    QVERIFY(s.start(false, 0));
    connectRobot(s);
    QCOMPARE(list()->rowCount(), 7);

    const QStringList cells = {" ", "9:05", "", "7:5", "10:30:59", "24:00", "soon"};
    for (int r = 0; r < 7; ++r)
        list()->item(r, 1)->setText(cells.at(r));
    clickButton(frmMain->ui.btnSetSchedule);
    QVERIFY2(s.program.errors.isEmpty(), qPrintable(s.program.errors.join(QLatin1Char('|'))));
    QCOMPARE(s.sent(),
             (QStringList{"SetSchedule Day 1 Hour 9 Min 5 House", "SetSchedule Day 2 Hour 12 Min 00 None",
                          "SetSchedule Day 3 Hour 7 Min 5 House", "SetSchedule Day 4 Hour 10 Min 30 House",
                          "SetSchedule Day 5 Hour 12 Min 00 None", "SetSchedule Day 6 Hour 12 Min 00 None"}));
    // Nothing is read back: the list keeps what was typed.
    QCOMPARE(list()->item(6, 1)->text(), QStringLiteral("soon"));

    // The robot took them: Sunday untouched, Monday moved, Friday cleared.
    clickButton(frmMain->ui.btnLoadSh);
    QCOMPARE(rows(),
             (QStringList{"Sun= ", "Mon=09:05", "Tue= ", "Wed=07:05", "Thu=10:30", "Fri= ", "Sat= "}));
}

void TestSchedule::fewerThanSevenRowsStopsWithError()
{
    PageSession s;
    QVERIFY(s.start(false, 0));
    connectRobot(s);
    list()->setRowCount(3);
    clickButton(frmMain->ui.btnSetSchedule);
    // The days before the missing row were sent, then the save stopped and said why.
    QCOMPARE(s.sent(), (QStringList{"SetSchedule Day 1 Hour 8 Min 15 House"}));
    QCOMPARE(s.program.errors.size(), 1);
    QVERIFY2(s.program.errors.first().contains(QStringLiteral("seven")),
             qPrintable(s.program.errors.first()));
    QVERIFY(RobotConnect->Connected);
}

QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
