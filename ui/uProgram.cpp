#include "ui/uProgram.h"

#include "platform/core/PlatformTexts.h"
#include "platform/core/TerminationSignals.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "robot/uSessionRecorder.h"
#include "rules/uRobotIcon.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <malloc.h>

// The resources live in a static library: the linker keeps them only when they are named.
static void initResources()
{
    Q_INIT_RESOURCE(quorvel);
}

TProgram::TProgram()
{
    initResources();
    // glibc raises its mmap threshold to the size of each large block freed, up to 32 MB, and
    // then keeps what blocks below that size leave behind: after one 16 MB reply the process
    // would hold 40 MB it no longer uses. Fixed, every large block is a mapping of its own that
    // goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The platform's own messages are translated with the program's resource strings.
    PlatformTexts::setLookup([](const char* english) { return ustrres::byEnglish(english); });
    m_window = std::make_unique<TfrmMain>();
    frmMain = m_window.get();
    frmMain->setAttribute(Qt::WA_QuitOnClose, true);
    Dialogs::setDialogParent(frmMain);
    frmMain->show();
    frmMain->AfterConstruction();
    m_options = std::make_unique<TfrmConnectionOptions>(frmMain);
    frmConnectionOptions = m_options.get();
    // The controller names itself ModuleMain as it starts: its own start-up runs actInitProgram.
    m_controller = std::make_unique<TModuleMain>(*this);
    // The window icon is the robot's top view the scanner draws too.
    // Larger sizes on a transparent ground, as the desktop icon, for task bars and switchers.
    QIcon icon(QPixmap::fromImage(ModuleMain->ImageListNeato.image(0)));
    for (int side : {48, 128})
        icon.addPixmap(QPixmap::fromImage(RobotIcon::image(side, Qt::transparent)));
    frmMain->setWindowIcon(icon);
    // Ending the session or stopping the service closes the window as its close button does:
    // the robot leaves test mode and the settings are saved.
    TerminationSignals::install([](int) {
        Guard::guarded([] {
            if (frmMain && frmMain->isVisible()) {
                frmMain->ClosingUnattended = true;
                frmMain->close();
            }
        });
    });
    // A session manager that ends the session asks first; what closes after that is unattended.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, frmMain, [] {
        if (frmMain)
            frmMain->ClosingUnattended = true;
    });
}

void TProgram::CreateRobot()
{
    m_recorder = std::make_unique<TSessionRecorder>();
    m_robot = std::make_unique<TRobotNeato>();
    Robot = m_robot.get();
    m_link = std::make_unique<TRobotConnect>();
    RobotConnect = m_link.get();
    RobotConnect->RobotRef = Robot;
    RobotConnect->Recorder = m_recorder.get();
    RobotConnect->Init();
    RobotConnect->Connected = false;
}

TProgram::~TProgram()
{
    TerminationSignals::uninstall();
    if (m_window->isVisible())
        m_window->close();
    m_controller.reset();
    ModuleMain = nullptr;
    m_link.reset();
    RobotConnect = nullptr;
    m_robot.reset();
    Robot = nullptr;
    m_recorder.reset();
    m_options.reset();
    frmConnectionOptions = nullptr;
    Dialogs::setDialogParent(nullptr);
    m_window.reset();
    frmMain = nullptr;
}

namespace Program {

namespace {
std::unique_ptr<TProgram> program;
}

void create()
{
    program = std::make_unique<TProgram>();
}

void destroy()
{
    program.reset();
}

} // namespace Program
