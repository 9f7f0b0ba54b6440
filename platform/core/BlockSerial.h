#pragma once

#include "platform/core/BlockLink.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSerialPort;

// A serial port used without an event loop: every call blocks until it is done or has timed
// out. Opening, configuring and single-byte reads report a failure either by raising
// ETransportError or only by recording it for the caller to read through lastError() and
// lastErrorDesc(), as setRaiseErrors() chooses; raising is the default. As a BlockLink it raises
// only when the device is gone. Codes are QSerialPort::SerialPortError values and descriptions
// are QSerialPort's texts.
class BlockSerial : public IODeviceLink
{
public:
    BlockSerial();
    ~BlockSerial() override;
    BlockSerial(const BlockSerial&) = delete;
    BlockSerial& operator=(const BlockSerial&) = delete;

    // The device a name stands for: "COM" n is /dev/ttyS(n-1); anything else is taken as it is.
    static QString devicePath(const QString& name);

    void setRaiseErrors(bool raise) { m_raiseErrors = raise; }
    bool raiseErrors() const { return m_raiseErrors; }

    // Opens the device of that name for reading and writing; closes any device open before.
    void connectDevice(const QString& name);
    // Line settings: baud rate, data bits, parity letter (N, E, O, S, M), stop bits (1, 2) and
    // the two kinds of flow control.
    void config(int baud, int dataBits, char parity, int stopBits, bool softwareFlow, bool hardwareFlow);
    // send(), failing as setRaiseErrors() chooses.
    void sendString(const QByteArray& data);
    // One byte, 0 to 255, taken from what has arrived or waited for at most timeoutMs.
    // -1 when no byte came (a time-out is a failure too, recorded or raised as any other).
    int recvByte(int timeoutMs);
    // Drops whatever has arrived and not been read, in our buffer and the driver's.
    void discardInput() override;
    void close();

    bool isOpen() const;
    QString portPath() const { return m_path; }

    // The last failure means the device is no longer usable (unplugged, hung up, not open):
    // a pulled device shows up as a read or write error while the port still counts as open.
    bool deviceGone() const { return gone(); }

protected:
    QIODevice& device() const override;
    bool usable() const override;
    Failure unusable(bool writing) const override;
    Failure readFailure() const override;
    Failure writeFailure(bool waited) const override;
    void clearDeviceError() override;
    void pushOut() override;
    bool retryWrite() override;

private:
    // A failure as the port reports it, its code the fallback when the port has none.
    Failure fromPort(int fallbackCode) const;
    void fail(const Failure& failure);

    std::unique_ptr<QSerialPort> m_port;
    QString m_path;
    bool m_raiseErrors = true;
};
