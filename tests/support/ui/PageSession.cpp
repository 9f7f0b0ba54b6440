/*
 * Brings up the program and a simulator, then narrows the simulator's command log to what the test
 * itself caused. m_mark is a position in that log, and the sent functions filter what lies behind
 * it. start() sets the first mark last, so commands sent while connecting do not count.
 */
#include "PageSession.h"

#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QCheckBox>
#include <QTest>
#include <QTimer>

bool PageSession::start(bool connect, int page, const QStringList& simSwitches)
{
    program.start();
    ModuleMain->TimerGetTime->stop();
    frmMain->ui.PageControl1->setCurrentIndex(page);
    frmMain->activateWindow();
    if (!QTest::qWaitForWindowActive(frmMain) || !sim.start(simSwitches))
        return false;
    if (connect) {
        frmMain->ui.textComPortN->setEditText(sim.linkPath());
        QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
        ProgramFixture::idle();
        if (!RobotConnect->Connected)
            return false;
    }
    markLog();
    return true;
}

void PageSession::markLog()
{
    m_mark = sim.loggedCommands().size();
}

QStringList PageSession::sent() const
{
    QStringList c = sentWithReadings();
    c.removeAll(QStringLiteral("GetMotors"));
    return c;
}

QStringList PageSession::sentWithReadings() const
{
    // With the mark at 4 and six commands logged, the last two remain.
    QStringList c = sim.loggedCommands().mid(m_mark);
    c.removeAll(QStringLiteral("GetTime"));
    return c;
}

QString PageSession::tellRobot(const QString& command) const
{
    // A link and robot object of its own leave the program's RobotConnect untouched.
    TRobotNeato robot;
    TRobotConnect link;
    link.RobotRef = &robot;
    link.Init();
    link.ConnectTcp(QStringLiteral("127.0.0.1"), sim.tcpPort());
    link.Connected = true;
    const QString reply = link.SendCommand(command);
    link.Disconnect();
    return reply;
}

void clickBox(QCheckBox* box)
{
    // The default click goes to the widget's centre, which in a wide check box can lie beyond its
    // label and toggle nothing.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}
