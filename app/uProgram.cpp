#include "uProgram.h"

#include "Dialogs.h"
#include "PlatformTexts.h"
#include "uDataModule.h"
#include "uFrmConnectionOptions.h"
#include "uFrmMain.h"
#include "uRobotIcon.h"
#include "ustrres.h"

#include <QIcon>
#include <QPixmap>

#include <malloc.h>

// The resources live in a static library: the linker keeps them only when they are named.
static void initResources()
{
    Q_INIT_RESOURCE(quorvel);
}

namespace Program {

void create()
{
    initResources();
    // glibc raises its mmap threshold to the size of each large block freed, up to 32 MB, and
    // then keeps what blocks below that size leave behind: after one 16 MB reply the process
    // would hold 40 MB it no longer uses. Fixed, every large block is a mapping of its own that
    // goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The platform's own messages are translated with the program's resource strings.
    PlatformTexts::setLookup([](const char* english) { return ustrres::byEnglish(english); });
    frmMain = new TfrmMain();
    frmMain->setAttribute(Qt::WA_QuitOnClose, true);
    Dialogs::setDialogParent(frmMain);
    frmMain->show();
    frmMain->AfterConstruction();
    frmConnectionOptions = new TfrmConnectionOptions(frmMain);
    new TModuleMain();
    // The window icon is the robot's top view the scanner draws too.
    // Larger sizes on a transparent ground, as the desktop icon, for task bars and switchers.
    QIcon icon(QPixmap::fromImage(ModuleMain->ImageListNeato.image(0)));
    for (int side : {48, 128})
        icon.addPixmap(QPixmap::fromImage(RobotIcon::image(side, Qt::transparent)));
    frmMain->setWindowIcon(icon);
}

void destroy()
{
    if (frmMain && frmMain->isVisible())
        frmMain->close();
    delete ModuleMain;
    delete frmConnectionOptions;
    frmConnectionOptions = nullptr;
    Dialogs::setDialogParent(nullptr);
    delete frmMain;
    frmMain = nullptr;
}

} // namespace Program
