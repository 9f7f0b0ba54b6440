#pragma once

#include "ProgramFixture.h"
#include "SimProcess.h"

#include <QStringList>

class QCheckBox;

// The whole program showing one page, with the clock timer stopped and a simulator of its own,
// connected over the pty when asked; and the commands the simulator received since a mark.
//
//     PageSession s;
//     QVERIFY(s.start(true, 3));      // the Motors page, connected
//     clickBox(frmMain->ui.chBrush);
//     QCOMPARE(s.sent(), (QStringList{"TestMode On", "SetMotor BrushEnable", "SetMotor Brush RPM 500"}));
class PageSession
{
public:
    SimProcess sim;
    ProgramFixture program;

    // page: an index of PageControl1; simSwitches go to the simulator (faults such as
    // "--hangup-after"). False when the window did not become active, the simulator did not start
    // or, with connect, the link did not open.
    bool start(bool connect, int page, const QStringList& simSwitches = {});
    // Later calls of sent() report what arrives after this.
    void markLog();
    // The commands since the last mark (since connecting, at first), without the clock readings
    // and without the Motors page's readings, which come twice a second while it shows.
    QStringList sent() const;
    // The same with the Motors page's readings ("GetMotors").
    QStringList sentWithReadings() const;
    // Sends one command to the simulated robot as a second client on its TCP port (pressing a
    // button, changing its schedule behind the program's back); returns the reply.
    QString tellRobot(const QString& command) const;

private:
    qsizetype m_mark = 0;
};

// Clicks a check box on its box, as a user does.
void clickBox(QCheckBox* box);
