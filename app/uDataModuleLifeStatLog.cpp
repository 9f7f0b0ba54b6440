// LifeStatLog page, controller side: the life statistics log.
#include "uDataModule.h"

// The actions exist and enable as they must; what they do arrives with the page.
void TModuleMain::actGetLifeStatLogExecute() {}
