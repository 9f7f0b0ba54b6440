/*
 * Turns the kept sensor lines into CSV bytes and puts finished bytes on disk. A refresh has to
 * pass through note() before snapshotCsv() can give its lines a time, and both sides fold the
 * name's case, so spelling does not matter.
 */
#include "rules/uSensorSnapshot.h"

#include "platform/core/Errors.h"
#include "rules/uSensorPlot.h"
#include "rules/ustrres.h"

#include <QSaveFile>

namespace Sensors {

void RefreshTimes::note(const NameValueList& working, const QDateTime& at)
{
    for (int i = 0; i < working.count(); ++i)
        m_byFoldedName.insert(working.name(i).toCaseFolded(), at);
}

std::optional<QDateTime> RefreshTimes::of(const QString& name) const
{
    const auto it = m_byFoldedName.constFind(name.toCaseFolded());
    if (it == m_byFoldedName.constEnd())
        return std::nullopt;
    return *it;
}

QByteArray snapshotCsv(const NameValueList& lines, const RefreshTimes& times)
{
    QByteArray out = "name,value,time\n";
    for (int i = 0; i < lines.count(); ++i) {
        const QString name = lines.name(i);
        out += SensorPlot::csvField(name);
        out += ',';
        out += SensorPlot::csvField(lines.valueAt(i));
        out += ',';
        // A line without a noted time still ends in its second comma, so each record keeps three
        // fields.
        if (const std::optional<QDateTime> at = times.of(name))
            out += SensorPlot::isoTime(*at).toLatin1();
        out += '\n';
    }
    return out;
}

void writeSnapshot(const QString& fileName, const QByteArray& data)
{
    QSaveFile file(fileName);
    // Never the direct write QSaveFile falls back to in a folder it cannot create files in.
    file.setDirectWriteFallback(false);
    // The order matters: commit() runs only after the full byte count was accepted, and it alone
    // replaces the old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EQuorvelError(ustrres::errorwritesensors().arg(fileName, file.errorString()));
}

} // namespace Sensors
