#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// One blocking link to the robot, whatever carries it: the serial port, a TCP connection (and
// whatever else comes). It is all an exchange needs: send, read what has arrived up to a wait,
// drop what is waiting, and whether the link is gone. Every call blocks until it is done or has
// waited its time; no event loop is needed. A read that waits in vain returns nothing: a time-out
// is routine. A link that can carry nothing more (a device pulled, the peer gone, a failed
// write) raises ETransportError with the transport's code and text, and says so in gone().
class BlockLink
{
public:
    virtual ~BlockLink() = default;

    // Writes all of data and waits until it has left (at most the transport's send time-out).
    virtual void send(const QByteArray& data) = 0;
    // Everything that has arrived, up to and including the first endByte (what follows stays for
    // the next read); waits at most waitMs, and only when nothing has arrived. Empty when nothing
    // came in that time.
    virtual QByteArray readUpTo(int waitMs, char endByte) = 0;
    // Drops whatever has arrived and not been read, ours and the system's.
    virtual void discardInput() = 0;
    // The last failure means nothing more will pass (true too for a link that is not open).
    virtual bool gone() const = 0;
    // The last operation's failure: the transport's numeric code (0 after a success) and text.
    virtual int lastError() const = 0;
    virtual QString lastErrorDesc() const = 0;
};

// BlockLink written once over a QIODevice (QSerialPort, QTcpSocket). A transport says what
// differs between them: whether the device can carry bytes now, how to read its failures, how
// to drop what the system still holds.
class IODeviceLink : public BlockLink
{
public:
    // A failure as a transport reads it from its device.
    struct Failure
    {
        int code = 0;
        QString description;
        bool gone = false; // nothing more will pass
    };

    void send(const QByteArray& data) override;
    QByteArray readUpTo(int waitMs, char endByte) override;
    bool gone() const override { return m_gone; }
    // A failure is recorded (a socket's codes start at 0, so the code alone does not tell).
    bool hasError() const { return m_hasError; }
    int lastError() const override { return m_lastError; }
    QString lastErrorDesc() const override { return m_lastErrorDesc; }

    void setSendTimeout(int ms) { m_sendTimeoutMs = ms; }
    int sendTimeout() const { return m_sendTimeoutMs; }

protected:
    explicit IODeviceLink(int sendTimeoutMs) : m_sendTimeoutMs(sendTimeoutMs) {}

    virtual QIODevice& device() const = 0;
    // Open (and, for a socket, connected).
    virtual bool usable() const = 0;
    // Why the device cannot be used (usable() false), for a write or for a read.
    virtual Failure unusable(bool writing) const = 0;
    // A wait for bytes that came back empty; a write that failed (waited: the wait for the bytes
    // to leave failed, rather than the write itself).
    virtual Failure readFailure() const = 0;
    virtual Failure writeFailure(bool waited) const = 0;
    // Forgets the device's last error before an operation, where the device lets us.
    virtual void clearDeviceError() {}
    // Hands written bytes to the system at once.
    virtual void pushOut() {}
    // A failed wait for bytes to leave that is only the device refusing a call it does not
    // support, to be tried again until the send time-out.
    virtual bool retryWrite() { return false; }

    // True once at least one byte is buffered, waiting at most timeoutMs; otherwise false with
    // the failure recorded (gone() tells whether it is more than a time-out).
    bool waitForData(int timeoutMs);
    void succeed();
    void record(const Failure& failure);
    [[noreturn]] void raise(const Failure& failure);

private:
    int m_sendTimeoutMs;
    bool m_hasError = false;
    bool m_gone = false;
    int m_lastError = 0;
    QString m_lastErrorDesc;
};
