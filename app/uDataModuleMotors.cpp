// Motors page, controller side: the motors and the remote control.
#include "uDataModule.h"

// The actions exist and enable as they must; what they do arrives with the page.
void TModuleMain::actRemoteControlExecute() {}
