#pragma once

#include <QString>
#include <QStringList>

// The LifeStatLog page's rules, kept free of widgets.
namespace LifeStatLog {

// The list's items for one "GetLifeStatLog" reply: a line ends at CR LF, a lone CR or a lone LF;
// empty lines between breaks are items, the break at the very end adds none. An item is cut as
// Text::shownLine cuts a line.
QStringList itemsOfReply(const QString& reply);

// "copy all": every item followed by one LF, the last one too; an empty list gives "".
QString copyAllText(const QStringList& items);

} // namespace LifeStatLog
