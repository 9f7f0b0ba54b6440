// LifeStatLog page, window side.
#include "uFrmMain.h"

void TfrmMain::connectLifeStatLogPage() {}
