/*
 * Helper rules for the command console, plus a function that appends text to a log file. The
 * functions in Console keep no state of their own: the history list and the repeat counter belong
 * to the caller, who passes them in by reference to be changed. A repeat period read by
 * repeatPeriodOf suits repeatTick directly, since unreadable text becomes 0 and 0 means no
 * repeating.
 */
#include "uConsole.h"

#include "ustrres.h"

#include "Errors.h"
#include "TextHelpers.h"
#include "VirtualKeys.h"

#include <QFile>

namespace Console {

QString separatorLine()
{
    return QString(48, QLatin1Char('=')) + QStringLiteral("\r\n");
}

void pushHistory(QStringList& history, const QString& command)
{
    // Each push removes an earlier equal entry, so one match is enough; letter case is ignored and
    // the newest spelling is kept.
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
    // The null string tells the caller that the command has no answer here.
    return QString();
}

int slotOfKey(int virtualKey)
{
    if (virtualKey < VK::F4 || virtualKey > VK::F9)
        return 0;
    // F4 gives kFirstSlot and F9 gives kFirstSlot + 5; 0 above means no slot.
    return virtualKey - VK::F4 + kFirstSlot;
}

bool repeatTick(qint32 period, qint32& counter)
{
    if (period <= 0)
        return false;
    bool run = false;
    // With period 3 and counter 0, the fifth call is the first to return true, then every fourth,
    // because the counter restarts at 1.
    if (counter > period) {
        counter = 0;
        run = true;
    }
    ++counter;
    return run;
}

qint32 repeatPeriodOf(const QString& text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace Console

void AppendToFile(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw EQuorvelError(
            ustrres::erroropenlogfile().arg(fileName, file.errorString()));
    }
    // The link reads the robot's bytes as Latin-1: writing Latin-1 puts them in the file unchanged.
    const QByteArray bytes = text.toLatin1();
    // The flush brings a failure of the buffered write to light here, while it can still be
    // reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw EQuorvelError(
            ustrres::errorwritelogfile().arg(fileName, file.errorString()));
    }
}
