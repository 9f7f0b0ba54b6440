#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSerialPort;

// A serial port used without an event loop: every call blocks until it is done or has timed
// out. A failure is either raised as ETransportError or only recorded for the caller to read
// through lastError() and lastErrorDesc(), as setRaiseErrors() chooses; raising is the default.
// Codes are QSerialPort::SerialPortError values and descriptions are QSerialPort's texts.
class BlockSerial
{
public:
    BlockSerial();
    ~BlockSerial();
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
    // Writes all of data, waiting until it has left our buffer (at most sendTimeout()).
    void sendString(const QByteArray& data);
    // One byte, 0 to 255, taken from what has arrived or waited for at most timeoutMs.
    // -1 when no byte came (a time-out is a failure too, recorded or raised as any other).
    int recvByte(int timeoutMs);
    // Everything that has arrived, up to and including the first endByte (what follows it stays
    // for the next read); waits at most timeoutMs only when nothing has arrived. Empty when no
    // byte came, failing as recvByte does.
    QByteArray recvChunk(int timeoutMs, char endByte);
    // Drops whatever has arrived and not been read, in our buffer and the driver's.
    void discardInput();
    void close();

    bool isOpen() const;
    QString portPath() const { return m_path; }

    void setSendTimeout(int ms) { m_sendTimeoutMs = ms; }
    int sendTimeout() const { return m_sendTimeoutMs; }

    // The last operation's failure; 0 (NoError) after a successful one.
    int lastError() const { return m_lastError; }
    QString lastErrorDesc() const { return m_lastErrorDesc; }
    // The last failure means the device is no longer usable (unplugged, hung up, not open):
    // a pulled device shows up as a read or write error while the port still counts as open.
    bool deviceGone() const;

private:
    void succeed();
    void fail(int code, const QString& description);
    void failFromPort(int fallbackCode);
    // True once at least one byte is buffered, waiting at most timeoutMs; records the failure.
    bool waitForData(int timeoutMs);

    std::unique_ptr<QSerialPort> m_port;
    QString m_path;
    bool m_raiseErrors = true;
    int m_sendTimeoutMs = 2000;
    int m_lastError = 0;
    QString m_lastErrorDesc;
};
