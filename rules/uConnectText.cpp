/*
 * Translates between what the user types or reads and what the link and the robot use. The two
 * prefix tests tell which kind of address a text is, and webSocketUrl and splitTcpAddress then
 * take it apart on the assumption that its test has passed. The rest makes display text from
 * errors and robot replies. Nothing here keeps state.
 */
#include "rules/uConnectText.h"

#include "platform/core/Errors.h"
#include "platform/core/TextHelpers.h"
#include "robot/uNeatoRobot.h"

#include "rules/ustrres.h"
#include <QTime>
#include <QUrl>

#include <cmath>

namespace ConnectText {

bool isTcpAddress(const QString& text)
{
    return Text::equalsAsciiCaseless(QStringView(text).left(4), u"TCP:");
}

bool isWebSocketAddress(const QString& text)
{
    return Text::equalsAsciiCaseless(QStringView(text).left(5), u"ws://");
}

QString webSocketUrl(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return text; // refused by the transport, with its own message
    if (url.port() < 0)
        url.setPort(kDefaultWsPort);
    return url.toString();
}

void splitTcpAddress(const QString& text, QString& host, quint16& port)
{
    // Set first, so that both the early return and a port that does not parse leave the default.
    port = kDefaultTcpPort;
    // The search starts at 4, past the prefix's own colon: "TCP:robot:2323" finds the colon at 9,
    // giving host "robot" and port 2323.
    const qsizetype colon = text.indexOf(QLatin1Char(':'), 4);
    if (colon < 0) {
        host = text.mid(4, 1000);
        return;
    }
    host = text.mid(4, colon - 4);
    bool ok = false;
    const qint32 value = text.mid(colon + 1, 100).toInt(&ok);
    if (ok)
        port = quint16(quint32(value) & 0xFFFFu);
}

QString openFailureMessage(const QString& portText, const ETransportError& error, OpenAdvice advice)
{
    QString message = ustrres::errorcantopenportcom() + portText;
    if (advice == OpenAdvice::NoSuchDevice)
        message += QLatin1Char('\n') + ustrres::errornosuchdevice();
    else if (advice == OpenAdvice::AccessDenied)
        message += QLatin1Char('\n') + ustrres::errorportaccessdenied();
    return message + QStringLiteral("\n\n") + ustrres::errortext() + error.description() + QLatin1Char('\n') +
           ustrres::errorcodetext() + QString::number(error.code());
}

QString clockText(double dayFraction)
{
    // NaN and infinities are no reading either; whole days beyond the first are dropped before
    // the conversion to milliseconds, which a huge fraction would overflow.
    if (!(dayFraction >= 0) || !std::isfinite(dayFraction))
        return QString();
    // The second remainder catches rounding up to a full day: a hair under 1.0 becomes 0, shown as
    // 00:00:00.
    const qint64 ms =
        qint64(std::fmod(dayFraction, 1.0) * TRobotNeato::msPerDay + 0.5) % TRobotNeato::msPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm:ss"));
}

QString versionText(const QString& reply)
{
    QStringList lines = TRobotNeato::splitReplyLines(reply);
    for (QString& line : lines) {
        if (line.size() > Text::kShownLineMaxChars)
            line = Text::shownLine(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ConnectText
