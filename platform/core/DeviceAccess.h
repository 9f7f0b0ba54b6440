#pragma once

#include <QString>

// Why a serial device could not be opened, as far as the file system tells: the one reason a
// user can mend alone is missing permission (on Debian, membership of the dialout group).
namespace DeviceAccess {

// True when the device a port name stands for ("COMn", "ttyACM0" or a path) exists but this
// user may not read and write it. False when access is allowed, or the device is missing.
bool accessDenied(const QString& portName);
// True when no file has the name of the device a port name stands for.
bool missing(const QString& portName);

} // namespace DeviceAccess
