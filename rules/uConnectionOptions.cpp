/*
 * Keeps the serial speed and reply deadline in the settings store. Reading checks each value by
 * itself, so a bad one falls back to its default without losing the other; writing stores what it
 * is given.
 */
#include "rules/uConnectionOptions.h"

#include "platform/core/IniPropStorage.h"

namespace ConnectionOptions {

const char* const kSection = "ConnectionOptions";
const char* const kBaudRateKey = "SerialBaudRate";
const char* const kSerialDeadlineKey = "SerialDeadlineMs";

// Also the list read() accepts from: a stored speed taken out of it falls back to the default.
const QList<int>& baudRates()
{
    static const QList<int> rates = {9600, 19200, 38400, 57600, 115200, 230400};
    return rates;
}

Options read(const TIniPropStorage& store)
{
    Options o;
    const int baud = store.readInteger(QLatin1String(kBaudRateKey), kDefaultBaudRate);
    if (baudRates().contains(baud))
        o.baudRate = baud;
    const int deadline = store.readInteger(QLatin1String(kSerialDeadlineKey), kDefaultSerialDeadlineMs);
    // Both ends count: 100 and 10000 are kept, 99 leaves 1000.
    if (deadline >= kMinSerialDeadlineMs && deadline <= kMaxSerialDeadlineMs)
        o.serialDeadlineMs = deadline;
    return o;
}

void write(TIniPropStorage& store, const Options& options)
{
    store.writeInteger(QLatin1String(kBaudRateKey), options.baudRate);
    store.writeInteger(QLatin1String(kSerialDeadlineKey), options.serialDeadlineMs);
}

} // namespace ConnectionOptions
