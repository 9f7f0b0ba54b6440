// Motors page, window side: the motors and driving with the arrow keys.
#include "uFrmMain.h"

void TfrmMain::connectMotorsPage() {}

void TfrmMain::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    Q_UNUSED(key);
    // Arrow-key driving arrives with the remote control.
}
