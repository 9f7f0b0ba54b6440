// Scanner page, controller side: the LDS scan.
#include "uDataModule.h"

void TModuleMain::TimerScanTimer()
{
    actScan->execute();
}

// The actions exist and enable as they must; what they do arrives with the page.
void TModuleMain::actScanExecute() {}
void TModuleMain::actScanLDSExecute() {}
