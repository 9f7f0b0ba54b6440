#pragma once

#include <QString>

class ETransportError;

// Texts the Options page turns into robot actions and back, kept free of widgets.
namespace ConnectText {

// The bridge's port when the address names none.
constexpr quint16 kDefaultTcpPort = 21;
// A WiFi serial-to-WebSocket bridge's port when the address names none.
constexpr quint16 kDefaultWsPort = 81;
// A battery at this voltage or above is good enough for the recovery steps.
constexpr double kGoodBatteryVolts = 12.0;

// True when text names a TCP bridge: its first four characters, upper-cased, are "TCP:".
bool isTcpAddress(const QString& text);
// True when text names a WebSocket bridge: it starts with "ws://" (letters in any case). Such a
// text is never a serial device, whatever the auto-detect box says.
bool isWebSocketAddress(const QString& text);
// The address a "ws://host[:port][/path]" text stands for, port 81 when it names none.
QString webSocketUrl(const QString& text);
// Splits a "TCP:" address: host up to the next ":" after the prefix, port after it; 21 when
// the port is missing or not an integer; only the low 16 bits of a larger number count.
void splitTcpAddress(const QString& text, QString& host, quint16& port);
// What the open-failure message can tell in plain words beyond the transport's error.
enum class OpenAdvice
{
    None,
    NoSuchDevice, // no device has this name
    AccessDenied, // the device is there but this user may not open it (the dialout group)
};
// "Can't open port: " (in the language in force) and the port text; the advice in plain words on
// a line of its own; then, after an empty line, the error's description and numeric code, each
// on a line of its own.
QString openFailureMessage(const QString& portText, const ETransportError& error,
                           OpenAdvice advice = OpenAdvice::None);
// What the robot's clock shows while no time has been read from this robot.
inline const QString kNoClockText = QStringLiteral("--:--:--");
// The clock's text "HH:mm:ss" for a time of day given as a fraction of a day (as the robot's
// reply is read), rounded to the nearest millisecond first: a reply read back as a hair under a
// whole second is still that second; whole days beyond the first are dropped. Empty for a
// negative or non-finite fraction (no reading).
QString clockText(double dayFraction);
// The version box's text for a "GetVersion" reply: line ends as LF, the final one dropped, each
// line as Text::shownLine gives it.
QString versionText(const QString& reply);

} // namespace ConnectText
