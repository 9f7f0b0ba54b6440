// Sensors page, window side.
#include "uFrmMain.h"

void TfrmMain::connectSensorsPage() {}
