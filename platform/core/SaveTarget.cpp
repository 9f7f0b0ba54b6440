/*
 * Decides whether a path may be saved to, and writes a whole file there through a temporary one. A
 * path or an open descriptor is reduced to its file mode, and one shared rule turns that mode into
 * a reason, an empty string meaning accepted. The writer asks before opening and again just before
 * the rename.
 */
#include "platform/core/SaveTarget.h"

#include "platform/core/PlatformTexts.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <sys/stat.h>

namespace SaveTarget {
namespace {

QString refusalOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return PlatformTexts::text("it is a folder, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return PlatformTexts::text("it is a device, not a regular file");
    if (S_ISFIFO(mode))
        return PlatformTexts::text("it is a FIFO (named pipe), not a regular file");
    if (S_ISSOCK(mode))
        return PlatformTexts::text("it is a socket, not a regular file");
    return PlatformTexts::text("not a regular file");
}

} // namespace

QString refusal(const QString& path)
{
    if (path.isEmpty())
        return qt_error_string(ENOENT);
    struct stat st
    {
    };
    // stat follows links, so the target is judged. ENOENT also covers a missing parent folder,
    // which passes here and fails later at open.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : qt_error_string(errno);
    return refusalOfMode(st.st_mode);
}

QString refusalOfDescriptor(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return qt_error_string(errno);
    return refusalOfMode(st.st_mode);
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& reason) {
        *error = reason;
        return false;
    };
    if (const QString why = refusal(path); !why.isEmpty())
        return fail(why);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // A short write without an error (the disk filled up part-way) is tried again for the rest,
    // which then reports why.
    qsizetype done = 0;
    // If 6 of 10 bytes are taken, done becomes 6 and the next pass offers the remaining 4.
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            // A write of 0 bytes brings no error text of its own, so a full disk is given as the
            // reason.
            const QString reason = n < 0 ? file.errorString() : qt_error_string(ENOSPC);
            file.cancelWriting();
            return fail(reason);
        }
        done += qsizetype(n);
    }
    // What has come to stand at the path meanwhile is not replaced either.
    if (const QString why = refusal(path); !why.isEmpty()) {
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace SaveTarget
