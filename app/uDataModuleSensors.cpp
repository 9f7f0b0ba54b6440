// Sensors page, controller side: the sensor list and its copies.
#include "uDataModule.h"

void TModuleMain::TimerSensorsTimer()
{
    actSensors->execute();
}

// The actions exist and enable as they must; what they do arrives with the page.
void TModuleMain::actSensorsExecute() {}
void TModuleMain::actCopySensorDataExecute() {}
void TModuleMain::mnCopyClick() {}
