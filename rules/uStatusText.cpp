/*
 * Chooses and fills the status bar's texts. The wording comes from ustrres at each call, so it
 * follows the language in force then. Nothing is stored between calls; where conditions overlap,
 * the order of the tests decides which text wins.
 */
#include "rules/uStatusText.h"

#include "rules/ustrres.h"

#include <QFileInfo>

namespace StatusText {

QString linkText(bool connected, const QString& endpoint, const QTime& lostAt, bool answered)
{
    if (connected)
        return ustrres::statusconnected().arg(endpoint);
    // The open link was handled above, so an older loss time can't show beside it. A default QTime
    // is invalid and means no loss.
    if (lostAt.isValid())
        return (answered ? ustrres::statuslinklost() : ustrres::statuslinknoanswer())
            .arg(lostAt.toString(QStringLiteral("HH:mm:ss")));
    return ustrres::statusnotconnected();
}

QString testModeText(TTestMode testMode)
{
    if (!testMode.known())
        return ustrres::statustestmodenotknown();
    return testMode ? ustrres::statustestmodeon() : ustrres::statustestmodeoff();
}

QString scannerText(bool rotationOn, bool polledOutOfTestMode, bool known)
{
    if (!known)
        return ustrres::statuslds().arg(ustrres::statusldsnotknown());
    if (polledOutOfTestMode)
        return ustrres::statusscansempty();
    return ustrres::statuslds().arg(rotationOn ? ustrres::statusldsrotating() : ustrres::statusldsoff());
}

QString lastReplyText(qint64 ms)
{
    if (ms < 0)
        return QString();
    // Tenths, rounded; always with a point, as the robot's own numbers are written.
    return ustrres::statuslastreply().arg(QString::number(double(ms) / 1000.0, 'f', 1));
}

// KB round up: 1 byte gives 1 KB, 999999 bytes give 1000 KB; 1400000 bytes give 1.4 MB.
QString recordingText(qint64 exchanges, qint64 bytes)
{
    // Decimal units with a point, as the bar's other figures.
    const QString size = bytes < 1000 * 1000 ? QStringLiteral("%1 KB").arg((bytes + 999) / 1000)
                                             : QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
    return ustrres::recordingstatus().arg(exchanges).arg(size);
}

QString replayText(const QString& path, const QDateTime& recordedAt)
{
    // One arg call fills both markers in a single pass, so a file name containing %2 stays intact.
    return ustrres::replaystatus().arg(QFileInfo(path).fileName(),
                                       recordedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

} // namespace StatusText
