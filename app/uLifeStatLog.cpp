#include "uLifeStatLog.h"

#include "uNeatoRobot.h"

namespace LifeStatLog {

QStringList itemsOfReply(const QString& reply)
{
    // The same cutting as every other reply the program reads.
    return TRobotNeato::splitReplyLines(reply);
}

QString copyAllText(const QStringList& items)
{
    QString text;
    for (const QString& item : items) {
        text += item;
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace LifeStatLog
