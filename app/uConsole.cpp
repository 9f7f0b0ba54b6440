#include "uConsole.h"

#include "ustrres.h"

#include "Errors.h"

#include <QFile>

namespace Console {

QString separatorLine()
{
    return QString(48, QLatin1Char('=')) + QStringLiteral("\r\n");
}

QString trimControl(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

namespace {
// Only the ASCII letters fold; other characters compare as they are.
bool equalsAsciiCaseless(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

void pushHistory(QStringList& history, const QString& command)
{
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (equalsAsciiCaseless(history.at(i), command)) {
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
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw EQuorvelError(
            ustrres::errorwritelogfile().arg(fileName, file.errorString()));
    }
}
