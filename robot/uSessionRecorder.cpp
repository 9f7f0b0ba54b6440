#include "robot/uSessionRecorder.h"

#include "platform/core/SaveTarget.h"
#include "platform/core/TextHelpers.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room kept below the size limit for the line that says why the recording ended.
constexpr qint64 kStopLineRoom = 256;

} // namespace

TSessionRecorder::~TSessionRecorder()
{
    stop();
}

bool TSessionRecorder::start(const QString& path, const QString& programVersion, QString* error)
{
    stop();
    // The whole opening under the lock: the link's thread may write the next line at once.
    const std::lock_guard lock(m_mutex);
    // A regular file or a new name, as every file the program saves: never a device, a FIFO or a
    // folder, which would block, fill a terminal or fail late.
    if (const QString why = SaveTarget::refusal(path); !why.isEmpty()) {
        *error = why;
        return false;
    }
    // Private from the first byte: it holds what the robot said and where it was reached. Not
    // blocking, so that a FIFO put there since the check fails instead of waiting for a reader.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    QString why = SaveTarget::refusalOfDescriptor(fd);
    if (why.isEmpty() && ::fchmod(fd, 0600) != 0)
        why = qt_error_string(errno);
    if (!why.isEmpty()) {
        *error = why;
        ::close(fd);
        return false;
    }
    Recording::Entry header;
    header.kind = Recording::Entry::Kind::Header;
    header.at = QDateTime::currentDateTimeUtc();
    header.program = QStringLiteral("Quorvel");
    header.version = programVersion;
    const QByteArray line = Recording::lineOf(header);
    m_fd = fd;
    m_path = path;
    m_exchanges = 0;
    m_bytes = 0;
    if (!writeAll(line, error)) {
        closeFile();
        return false;
    }
    m_bytes = line.size();
    m_active = true;
    return true;
}

void TSessionRecorder::stop()
{
    const std::lock_guard lock(m_mutex);
    if (!m_active)
        return;
    Recording::Entry entry;
    entry.kind = Recording::Entry::Kind::Stop;
    entry.at = QDateTime::currentDateTimeUtc();
    QString ignored;
    writeAll(Recording::lineOf(entry), &ignored);
    closeFile();
}

TSessionRecorder::Status TSessionRecorder::status() const
{
    const std::lock_guard lock(m_mutex);
    return Status{m_active, m_exchanges, m_bytes, m_path};
}

void TSessionRecorder::connected(const QString& address)
{
    if (!isRecording())
        return;
    Recording::Entry entry;
    entry.kind = Recording::Entry::Kind::Connect;
    entry.address = address;
    write(entry);
}

void TSessionRecorder::disconnected()
{
    if (!isRecording())
        return;
    Recording::Entry entry;
    entry.kind = Recording::Entry::Kind::Disconnect;
    write(entry);
}

void TSessionRecorder::linkLost(const QString& why)
{
    if (!isRecording())
        return;
    Recording::Entry entry;
    entry.kind = Recording::Entry::Kind::Lost;
    entry.why = why;
    write(entry);
}

void TSessionRecorder::exchange(const QDateTime& startedAt, const QString& command, const QByteArray& reply,
                                double ms)
{
    if (!isRecording())
        return;
    Recording::Entry entry;
    entry.kind = Recording::Entry::Kind::Exchange;
    entry.at = startedAt;
    entry.command = command;
    entry.reply = reply;
    entry.ms = ms;
    write(entry);
    Recording::Entry robot;
    if (ReadRobot && Text::equalsAsciiCaseless(command, QStringLiteral("GetVersion")) &&
        ReadRobot(reply, &robot)) {
        robot.kind = Recording::Entry::Kind::Robot;
        robot.at = entry.at;
        write(robot);
    }
}

void TSessionRecorder::write(const Recording::Entry& entry)
{
    Recording::Entry stamped = entry;
    if (!stamped.at.isValid())
        stamped.at = QDateTime::currentDateTimeUtc();
    const QByteArray line = Recording::lineOf(stamped);
    std::optional<std::pair<End, QString>> ended;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_active)
            return;
        QString error;
        if (m_bytes + line.size() > maxBytes - kStopLineRoom) {
            Recording::Entry stopEntry;
            stopEntry.kind = Recording::Entry::Kind::Stop;
            stopEntry.at = QDateTime::currentDateTimeUtc();
            stopEntry.why = QStringLiteral("size limit");
            writeAll(Recording::lineOf(stopEntry), &error);
            closeFile();
            ended.emplace(End::SizeLimit, QString());
        } else if (!writeAll(line, &error)) {
            closeFile();
            ended.emplace(End::WriteFailed, error);
        } else {
            m_bytes += line.size();
            if (entry.kind == Recording::Entry::Kind::Exchange)
                ++m_exchanges;
        }
    }
    // Outside the lock: whoever is told may ask for the status.
    if (ended && OnEnded)
        OnEnded(ended->first, ended->second);
}

bool TSessionRecorder::writeAll(const QByteArray& bytes, QString* error)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = qt_error_string(errno);
            return false;
        }
        if (n == 0) {
            *error = qt_error_string(EIO);
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

void TSessionRecorder::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_active = false;
}
