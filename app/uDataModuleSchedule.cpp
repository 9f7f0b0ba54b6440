// Options page, controller side: the weekly cleaning schedule.
#include "uDataModule.h"

// The actions exist and enable as they must; what they do arrives with the page.
void TModuleMain::actSetScheduleExecute() {}
void TModuleMain::actGetScheduleExecute() {}
