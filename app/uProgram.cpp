#include "uProgram.h"

#include "Dialogs.h"
#include "uDataModule.h"
#include "uFrmConnectionOptions.h"
#include "uFrmMain.h"

#include <QIcon>
#include <QPixmap>

// The resources live in a static library: the linker keeps them only when they are named.
static void initResources()
{
    Q_INIT_RESOURCE(quorvel);
}

namespace Program {

void create()
{
    initResources();
    frmMain = new TfrmMain();
    frmMain->setAttribute(Qt::WA_QuitOnClose, true);
    Dialogs::setDialogParent(frmMain);
    frmMain->show();
    frmMain->AfterConstruction();
    frmConnectionOptions = new TfrmConnectionOptions(frmMain);
    new TModuleMain();
    // The window icon is the robot's top view the scanner draws too.
    frmMain->setWindowIcon(QIcon(QPixmap::fromImage(ModuleMain->ImageListNeato.image(0))));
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
