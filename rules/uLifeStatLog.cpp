#include "rules/uLifeStatLog.h"

#include "platform/core/TextHelpers.h"
#include "robot/uNeatoRobot.h"

namespace LifeStatLog {

QStringList itemsOfReply(const QString& reply)
{
    // The same cutting as every other reply the program reads.
    QStringList items = TRobotNeato::splitReplyLines(reply);
    for (QString& item : items) {
        if (item.size() > Text::kShownLineMaxChars)
            item = Text::shownLine(item);
    }
    return items;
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
