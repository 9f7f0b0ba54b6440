#include "rules/uConsole.h"

#include "rules/ustrres.h"

#include "platform/core/Errors.h"
#include "platform/core/TextHelpers.h"
#include "platform/core/VirtualKeys.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Console {

QString separatorLine()
{
    return QString(48, QLatin1Char('=')) + QStringLiteral("\r\n");
}

void pushHistory(QStringList& history, const QString& command)
{
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (Text::equalsAsciiCaseless(history.at(i), command)) {
            history.removeAt(i);
            break;
        }
    }
    history.prepend(command);
    while (history.size() > kHistoryMax)
        history.removeAt(kHistoryMax);
}

QString ownAnswer(const QString& command, const QTime& now)
{
    if (command == QLatin1String("!time")) {
        return QStringLiteral("================ ") + now.toString(QStringLiteral("HH:mm:ss")) +
               QStringLiteral(" ================\r\n");
    }
    if (command == QLatin1String("!test"))
        return QStringLiteral("TEST1\r\nTEST2\r\nTEST3\r\n");
    if (command == QLatin1String("-") || command == QLatin1String("="))
        return separatorLine();
    return QString();
}

int slotOfKey(int virtualKey)
{
    if (virtualKey < VK::F4 || virtualKey > VK::F9)
        return 0;
    return virtualKey - VK::F4 + kFirstSlot;
}

bool repeatTick(qint32 period, qint32& counter)
{
    if (period <= 0)
        return false;
    bool run = false;
    if (counter > period) {
        counter = 0;
        run = true;
    }
    ++counter;
    return run;
}

QString shownAnswer(const QString& answer, bool* replacesConsole)
{
    const auto isBreak = [&answer](qsizetype i) {
        const QChar c = answer.at(i);
        return c == QLatin1Char('\n') ||
               (c == QLatin1Char('\r') && (i + 1 == answer.size() || answer.at(i + 1) != QLatin1Char('\n')));
    };
    // From the end, the start of the kConsoleMaxLines-th line: a final line end closes the last
    // line, it opens none.
    qsizetype start = 0;
    *replacesConsole = false;
    qsizetype i = answer.size() - 1;
    if (i >= 0 && isBreak(i))
        i -= (answer.at(i) == QLatin1Char('\n') && i > 0 && answer.at(i - 1) == QLatin1Char('\r')) ? 2 : 1;
    int lines = answer.isEmpty() ? 0 : 1;
    for (; i >= 0; --i) {
        if (!isBreak(i))
            continue;
        if (lines == kConsoleMaxLines) {
            start = i + 1;
            *replacesConsole = true;
            break;
        }
        ++lines;
        if (answer.at(i) == QLatin1Char('\n') && i > 0 && answer.at(i - 1) == QLatin1Char('\r'))
            --i;
    }

    QString shown;
    shown.reserve(
        std::min<qsizetype>(answer.size() - start, kConsoleMaxLines * (Text::kShownLineMaxChars + 2)));
    qsizetype lineStart = start;
    for (qsizetype j = start; j <= answer.size(); ++j) {
        const bool end = j == answer.size();
        const QChar c = end ? QChar() : answer.at(j);
        if (!end && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        shown += Text::shownLine(QStringView(answer).sliced(lineStart, j - lineStart));
        if (end)
            break;
        shown += QLatin1Char('\n');
        if (c == QLatin1Char('\r') && j + 1 < answer.size() && answer.at(j + 1) == QLatin1Char('\n'))
            ++j;
        lineStart = j + 1;
    }
    return shown;
}

qint32 repeatPeriodOf(const QString& text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace Console

namespace {

// What takes a log: a regular file, or a character device such as /dev/null or a terminal.
// A FIFO would hold the window until some other program reads it; a folder or socket cannot.
bool takesALog(const struct stat& st)
{
    return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode);
}

[[noreturn]] void failLog(QString message, const QString& fileName, const QString& reason)
{
    throw EQuorvelError(message.arg(fileName, reason));
}

} // namespace

void AppendToFile(const QString& fileName, const QString& text)
{
    const QByteArray native = QFile::encodeName(fileName);
    // Checked before the open, so that a FIFO never reaches it; and the open itself never
    // waits (a FIFO put there meanwhile makes it fail), checked again on what was opened.
    struct stat st
    {
    };
    if (!native.isEmpty() && ::stat(native.constData(), &st) == 0 && !takesALog(st))
        failLog(ustrres::errorwritelogfile(), fileName, ustrres::errornotregularfile());
    const int fd =
        ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        failLog(ustrres::erroropenlogfile(), fileName, qt_error_string(errno));
    if (::fstat(fd, &st) != 0 || !takesALog(st)) {
        ::close(fd);
        failLog(ustrres::errorwritelogfile(), fileName, ustrres::errornotregularfile());
    }
    // The link reads the robot's bytes as Latin-1: writing Latin-1 puts them in the file unchanged.
    const QByteArray bytes = text.toLatin1();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            failLog(ustrres::errorwritelogfile(), fileName, qt_error_string(error));
        }
        done += n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        failLog(ustrres::errorwritelogfile(), fileName, qt_error_string(errno));
}
