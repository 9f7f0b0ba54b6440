#pragma once

#include "platform/core/NameValueList.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// "Save sensors...": the grid's lines as a CSV file, each with the time of the refresh it came
// from. Kept free of widgets.
namespace Sensors {

// When each name was last written by a refresh (letter case ignored, as the grid matches names).
class RefreshTimes
{
public:
    void note(const NameValueList& working, const QDateTime& at);
    std::optional<QDateTime> of(const QString& name) const;

private:
    QHash<QString, QDateTime> m_byFoldedName;
};

// "name,value,time", then one line per grid line in row order: its name and value as the grid
// shows them and the ISO 8601 local time of the refresh that wrote it last (empty when none
// did). LF line ends; a field holding a comma or quote is quoted.
QByteArray snapshotCsv(const NameValueList& lines, const RefreshTimes& times);

// Writes data to fileName through a temporary file in the same folder, renamed over the old
// file only when all of it was written: a failed write leaves the old file, or none, and no
// part of the new one. Throws EQuorvelError with errorwritesensors' text on failure.
void writeSnapshot(const QString& fileName, const QByteArray& data);

} // namespace Sensors
