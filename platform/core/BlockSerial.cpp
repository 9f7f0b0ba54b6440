/*
 * Runs the blocking link over a QSerialPort: it opens and sets up the port, and supplies the hooks
 * that the send and read loops of IODeviceLink call. Each hook reads the port's error state and
 * turns it into a Failure, whose gone flag follows from the code alone. Failures found here go
 * through fail(), which raises or only records them as m_raiseErrors says. A port must be opened
 * with connectDevice() before config(), which refuses a closed one.
 */
#include "platform/core/BlockSerial.h"

#include "platform/core/Errors.h"

#include <QRegularExpression>
#include <QSerialPort>

namespace {

// Modem-line ioctls are missing on pseudo-terminals; nothing we do depends on them.
bool harmless(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError;
}

// The codes that mean the device can no longer be used.
bool goneCode(int code)
{
    // A time-out falls to the default, which is what lets readUpTo() return empty instead of
    // throwing.
    switch (code) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
    case QSerialPort::NotOpenError:
        return true;
    default:
        return false;
    }
}

IODeviceLink::Failure failure(int code, const QString& description)
{
    return {code, description, goneCode(code)};
}

IODeviceLink::Failure timedOut()
{
    return failure(QSerialPort::TimeoutError, QStringLiteral("Operation timed out"));
}

IODeviceLink::Failure notOpen()
{
    return failure(QSerialPort::NotOpenError, QStringLiteral("Device not open"));
}

} // namespace

// Sends wait up to 2000 ms for their bytes to leave, unless setSendTimeout() changes that.
BlockSerial::BlockSerial() : IODeviceLink(2000), m_port(std::make_unique<QSerialPort>()) {}

// Defined here because the header only forward-declares QSerialPort, and unique_ptr needs the full
// type to delete it.
BlockSerial::~BlockSerial() = default;

QString BlockSerial::devicePath(const QString& name)
{
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"));
    const QRegularExpressionMatch match = com.match(name);
    if (match.hasMatch()) {
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        // COM3 gives /dev/ttyS2. COM0, or a number too large for an int, fails this test and is
        // returned unchanged.
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return name;
}

void BlockSerial::connectDevice(const QString& name)
{
    // QSerialPort refuses to open a port that is already open.
    close();
    m_path = devicePath(name);
    m_port->setPortName(m_path);
    m_port->clearError();
    if (!m_port->open(QIODevice::ReadWrite)) {
        fail(fromPort(QSerialPort::OpenError));
        return;
    }
    succeed();
}

void BlockSerial::config(int baud, int dataBits, char parity, int stopBits, bool softwareFlow,
                         bool hardwareFlow)
{
    if (!m_port->isOpen()) {
        fail(notOpen());
        return;
    }

    QSerialPort::Parity parityValue = QSerialPort::NoParity;
    switch (parity) {
    case 'N':
        parityValue = QSerialPort::NoParity;
        break;
    case 'E':
        parityValue = QSerialPort::EvenParity;
        break;
    case 'O':
        parityValue = QSerialPort::OddParity;
        break;
    case 'S':
        parityValue = QSerialPort::SpaceParity;
        break;
    case 'M':
        parityValue = QSerialPort::MarkParity;
        break;
    // Letters are case-sensitive, and an unknown one is refused before any setting is touched.
    default:
        fail(failure(QSerialPort::UnsupportedOperationError, QStringLiteral("Unsupported parity")));
        return;
    }
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    // Hardware flow control wins when both kinds are asked for.
    if (hardwareFlow)
        flow = QSerialPort::HardwareControl;
    else if (softwareFlow)
        flow = QSerialPort::SoftwareControl;

    // Lets a pseudo-terminal's unsupported calls pass. The first real failure ends the chain
    // below, leaving the settings already made in place.
    const auto step = [this](bool done) {
        if (!done && !harmless(m_port->error())) {
            fail(fromPort(QSerialPort::UnsupportedOperationError));
            return false;
        }
        return true;
    };
    m_port->clearError();
    if (step(m_port->setBaudRate(baud)) &&
        step(m_port->setDataBits(static_cast<QSerialPort::DataBits>(dataBits))) &&
        step(m_port->setParity(parityValue)) &&
        step(m_port->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)) &&
        step(m_port->setFlowControl(flow)))
        succeed();
}

void BlockSerial::sendString(const QByteArray& data)
{
    // send() records the failure before it throws, so a swallowed exception can still be read
    // through lastError().
    try {
        send(data);
    } catch (const ETransportError&) {
        if (m_raiseErrors)
            throw;
    }
}

int BlockSerial::recvByte(int timeoutMs)
{
    // waitForData() has already recorded the failure, so only raising it is left to do.
    if (!waitForData(timeoutMs)) {
        if (m_raiseErrors)
            throw ETransportError(lastError(), lastErrorDesc());
        return -1;
    }
    char byte = 0;
    if (!m_port->getChar(&byte)) {
        fail(fromPort(QSerialPort::ReadError));
        return -1;
    }
    succeed();
    // Without the cast, byte 0xFF could come out as -1 and look like no byte at all.
    return static_cast<unsigned char>(byte);
}

void BlockSerial::discardInput()
{
    if (!m_port->isOpen())
        return;
    // Flushes the driver's queue and QSerialPort's buffer; a port that refuses keeps its bytes,
    // which only matters for a device that is going away anyway.
    m_port->clear(QSerialPort::Input);
    // Keeps a refused clear from being taken for the failure of a later operation.
    m_port->clearError();
}

void BlockSerial::close()
{
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
}

bool BlockSerial::isOpen() const
{
    return m_port->isOpen();
}

QIODevice& BlockSerial::device() const
{
    return *m_port;
}

bool BlockSerial::usable() const
{
    return m_port->isOpen();
}

IODeviceLink::Failure BlockSerial::unusable(bool) const
{
    return notOpen();
}

IODeviceLink::Failure BlockSerial::readFailure() const
{
    const QSerialPort::SerialPortError error = m_port->error();
    // A wait that ends without data and without a real error counts as a time-out, so the link is
    // not reported gone.
    if (harmless(error) || error == QSerialPort::TimeoutError)
        return timedOut();
    return fromPort(QSerialPort::ReadError);
}

IODeviceLink::Failure BlockSerial::writeFailure(bool waited) const
{
    const QSerialPort::SerialPortError error = m_port->error();
    // Only the wait can time out. If write() itself falls short with no error set, the fallback
    // WriteError marks the link gone.
    if (waited && (harmless(error) || error == QSerialPort::TimeoutError))
        return timedOut();
    return fromPort(QSerialPort::WriteError);
}

void BlockSerial::clearDeviceError()
{
    m_port->clearError();
}

void BlockSerial::pushOut()
{
    // Hand the bytes to the driver now; a short command line leaves at once, without a wait.
    m_port->flush();
}

bool BlockSerial::retryWrite()
{
    if (m_port->error() != QSerialPort::UnsupportedOperationError)
        return false;
    // Cleared so that the next wait is judged by its own error; the deadline in send() ends the
    // retries.
    m_port->clearError();
    return true;
}

IODeviceLink::Failure BlockSerial::fromPort(int fallbackCode) const
{
    const QSerialPort::SerialPortError error = m_port->error();
    return failure(error == QSerialPort::NoError ? fallbackCode : int(error), m_port->errorString());
}

void BlockSerial::fail(const Failure& f)
{
    // raise() records before throwing, so lastError() reads the same in both modes.
    if (m_raiseErrors)
        raise(f);
    record(f);
}
