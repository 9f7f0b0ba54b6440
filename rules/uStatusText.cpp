#include "rules/uStatusText.h"

#include "rules/ustrres.h"

namespace StatusText {

QString linkText(bool connected, const QString& endpoint, const QTime& lostAt)
{
    if (connected)
        return ustrres::statusconnected().arg(endpoint);
    if (lostAt.isValid())
        return ustrres::statuslinklost().arg(lostAt.toString(QStringLiteral("HH:mm:ss")));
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

} // namespace StatusText
