#include "uProgram.h"

#include "Dialogs.h"
#include "uDataModule.h"
#include "uFrmConnectionOptions.h"
#include "uFrmMain.h"

namespace Program {

void create()
{
    frmMain = new TfrmMain();
    frmMain->setAttribute(Qt::WA_QuitOnClose, true);
    Dialogs::setDialogParent(frmMain);
    frmMain->show();
    frmMain->AfterConstruction();
    frmConnectionOptions = new TfrmConnectionOptions(frmMain);
    new TModuleMain();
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
