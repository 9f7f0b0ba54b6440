#pragma once

#include <QByteArray>
#include <QString>

// Whether a file the program writes may go to a path. Only a regular file (which is replaced) or a
// name that does not exist yet is taken: a save renames its finished file over the path, which
// would delete a device, a FIFO or a socket put there, and writing into one instead would vanish
// (a device) or hold the window until another program reads (a FIFO).
namespace SaveTarget {

// Empty when path is a regular file (a symbolic link to one counts) or a new name; otherwise why
// not, in words that follow "Cannot write ... :" ("it is a device, not a regular file").
QString refusal(const QString& path);

// The same for a file already opened (a path can change between the check and the open).
QString refusalOfDescriptor(int fd);

// Writes bytes as the whole file at path: refused as above, else written unbuffered into a temporary
// file beside it with every write checked, and renamed over path only when all of it is on disk,
// so that a full disk never leaves a cut file in place of an older one. False with the reason in
// error.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error);

inline bool acceptable(const QString& path)
{
    return refusal(path).isEmpty();
}

} // namespace SaveTarget
