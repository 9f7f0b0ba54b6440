#pragma once

#include <QList>

class TIniPropStorage;

// The connection's own options, set in the "..." dialog beside the port box and kept in the
// settings file in a section of their own: the serial line's speed and the serial reply deadline.
// A TCP or WebSocket bridge has its own line speed; neither option touches those links.
namespace ConnectionOptions {

// The robot's USB port ignores the speed (it is a CDC-ACM device); a UART adapter wired to the
// robot's inner serial port needs 115200.
constexpr int kDefaultBaudRate = 57600;
constexpr int kUartBaudRate = 115200;
// The serial reply deadline after the send. Above the streaming cap it would never be reached.
constexpr int kDefaultSerialDeadlineMs = 1000;
constexpr int kMinSerialDeadlineMs = 100;
constexpr int kMaxSerialDeadlineMs = 10000;

struct Options
{
    int baudRate = kDefaultBaudRate;
    int serialDeadlineMs = kDefaultSerialDeadlineMs;
    bool operator==(const Options&) const = default;
};

// The speeds offered, slowest first.
const QList<int>& baudRates();

// The section and its keys in the settings file.
extern const char* const kSection;
extern const char* const kBaudRateKey;
extern const char* const kSerialDeadlineKey;

// The options the store holds (load it first); a missing key, a speed not offered or a
// deadline out of range gives the default, so that a file of an older version connects as before.
Options read(const TIniPropStorage& store);
// Writes both keys into the store; the caller saves it.
void write(TIniPropStorage& store, const Options& options);

} // namespace ConnectionOptions
