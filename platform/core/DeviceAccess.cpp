#include "platform/core/DeviceAccess.h"

#include "platform/core/BlockSerial.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace DeviceAccess {

bool accessDenied(const QString& portName)
{
    QString path = BlockSerial::devicePath(portName);
    if (path.isEmpty())
        return false;
    // A bare name is a device under /dev, as the serial port takes it.
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QStringLiteral("/dev/"));
    const QByteArray name = QFile::encodeName(path);
    return ::access(name.constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

} // namespace DeviceAccess
