// Scanner page, window side.
#include "uFrmMain.h"

void TfrmMain::connectScannerPage() {}
