// Options page, controller side: "Check robot..." and the check it holds.
#include "robot/uConnectionStream.h"
#include "ui/check/uCheckRun.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

TRobotCheck& TModuleMain::CheckRun()
{
    // Built on the first call and then kept; the two lambdas read RobotConnect each time they are
    // called, not its state at creation.
    if (!m_check)
        m_check = std::make_unique<TRobotCheck>([] { return RobotConnect->Connected; },
                                                [] { return RobotConnect->LinkLostAt.isValid(); }, frmMain);
    return *m_check;
}

void TModuleMain::actCheckRobotExecute()
{
    CheckRun().open();
}

void TModuleMain::actCheckRobotUpdate(TAction*)
{
    actCheckRobot->setEnabled(RobotConnect->Connected);
    // Tests m_check itself, since going through CheckRun() here would create the check on a mere
    // action update.
    if (m_check)
        m_check->setConnected(RobotConnect->Connected);
}
