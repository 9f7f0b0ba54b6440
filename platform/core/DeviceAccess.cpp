#include "platform/core/DeviceAccess.h"

#include "platform/core/BlockSerial.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace DeviceAccess {

namespace {

// The file a port name stands for; empty for no name.
QByteArray deviceFile(const QString& portName)
{
    QString path = BlockSerial::devicePath(portName);
    if (path.isEmpty())
        return {};
    // A bare name is a device under /dev, as the serial port takes it.
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QStringLiteral("/dev/"));
    return QFile::encodeName(path);
}

} // namespace

bool accessDenied(const QString& portName)
{
    const QByteArray name = deviceFile(portName);
    if (name.isEmpty())
        return false;
    return ::access(name.constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

bool missing(const QString& portName)
{
    const QByteArray name = deviceFile(portName);
    struct stat info;
    return !name.isEmpty() && ::stat(name.constData(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

} // namespace DeviceAccess
