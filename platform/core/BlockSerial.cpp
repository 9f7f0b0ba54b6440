#include "BlockSerial.h"

#include "Errors.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPort>

namespace {

// Modem-line ioctls are missing on pseudo-terminals; nothing we do depends on them.
bool harmless(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError;
}

QString timedOutText()
{
    return QStringLiteral("Operation timed out");
}

} // namespace

BlockSerial::BlockSerial() : m_port(std::make_unique<QSerialPort>()) {}

BlockSerial::~BlockSerial() = default;

QString BlockSerial::devicePath(const QString& name)
{
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"));
    const QRegularExpressionMatch match = com.match(name);
    if (match.hasMatch()) {
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return name;
}

void BlockSerial::connectDevice(const QString& name)
{
    close();
    m_path = devicePath(name);
    m_port->setPortName(m_path);
    m_port->clearError();
    if (!m_port->open(QIODevice::ReadWrite)) {
        failFromPort(QSerialPort::OpenError);
        return;
    }
    succeed();
}

void BlockSerial::config(int baud, int dataBits, char parity, int stopBits, bool softwareFlow,
                         bool hardwareFlow)
{
    if (!m_port->isOpen()) {
        fail(QSerialPort::NotOpenError, QStringLiteral("Device not open"));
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
    default:
        fail(QSerialPort::UnsupportedOperationError, QStringLiteral("Unsupported parity"));
        return;
    }
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    if (hardwareFlow)
        flow = QSerialPort::HardwareControl;
    else if (softwareFlow)
        flow = QSerialPort::SoftwareControl;

    const auto step = [this](bool done) {
        if (!done && !harmless(m_port->error())) {
            failFromPort(QSerialPort::UnsupportedOperationError);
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
    if (!m_port->isOpen()) {
        fail(QSerialPort::NotOpenError, QStringLiteral("Device not open"));
        return;
    }
    m_port->clearError();
    if (m_port->write(data) != data.size()) {
        failFromPort(QSerialPort::WriteError);
        return;
    }
    // Hand the bytes to the driver now; a short command line leaves at once, without a wait.
    m_port->flush();
    // write() only queues: the bytes leave while we wait for them to be written.
    const QDeadlineTimer deadline(m_sendTimeoutMs);
    while (m_port->bytesToWrite() > 0) {
        if (m_port->waitForBytesWritten(int(deadline.remainingTime())))
            continue;
        const QSerialPort::SerialPortError error = m_port->error();
        if (error == QSerialPort::UnsupportedOperationError && !deadline.hasExpired()) {
            m_port->clearError();
            continue;
        }
        if (harmless(error) || error == QSerialPort::TimeoutError)
            fail(QSerialPort::TimeoutError, timedOutText());
        else
            failFromPort(QSerialPort::WriteError);
        return;
    }
    succeed();
}

bool BlockSerial::waitForData(int timeoutMs)
{
    if (!m_port->isOpen()) {
        // Waiting on a closed port would only sit out the time-out.
        fail(QSerialPort::NotOpenError, QStringLiteral("Device not open"));
        return false;
    }
    // waitForReadyRead() waits for new bytes only: take buffered ones first.
    if (m_port->bytesAvailable() > 0)
        return true;
    m_port->clearError();
    const bool arrived = m_port->waitForReadyRead(timeoutMs);
    if (arrived && m_port->bytesAvailable() > 0)
        return true;
    const QSerialPort::SerialPortError error = m_port->error();
    if (harmless(error) || error == QSerialPort::TimeoutError)
        fail(QSerialPort::TimeoutError, timedOutText());
    else
        failFromPort(QSerialPort::ReadError);
    return false;
}

int BlockSerial::recvByte(int timeoutMs)
{
    if (!waitForData(timeoutMs))
        return -1;
    char byte = 0;
    if (!m_port->getChar(&byte)) {
        failFromPort(QSerialPort::ReadError);
        return -1;
    }
    succeed();
    return static_cast<unsigned char>(byte);
}

QByteArray BlockSerial::recvChunk(int timeoutMs, char endByte)
{
    if (!waitForData(timeoutMs))
        return {};
    // Look before taking, so that bytes after endByte stay buffered for the next reader.
    QByteArray chunk = m_port->peek(m_port->bytesAvailable());
    const qsizetype end = chunk.indexOf(endByte);
    if (end >= 0)
        chunk.truncate(end + 1);
    m_port->skip(chunk.size());
    succeed();
    return chunk;
}

void BlockSerial::discardInput()
{
    if (!m_port->isOpen())
        return;
    // Flushes the driver's queue and QSerialPort's buffer; a port that refuses keeps its bytes,
    // which only matters for a device that is going away anyway.
    m_port->clear(QSerialPort::Input);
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

bool BlockSerial::deviceGone() const
{
    switch (m_lastError) {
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

void BlockSerial::succeed()
{
    m_lastError = QSerialPort::NoError;
    m_lastErrorDesc.clear();
}

void BlockSerial::fail(int code, const QString& description)
{
    m_lastError = code;
    m_lastErrorDesc = description;
    if (m_raiseErrors)
        throw ETransportError(code, description);
}

void BlockSerial::failFromPort(int fallbackCode)
{
    const QSerialPort::SerialPortError error = m_port->error();
    fail(error == QSerialPort::NoError ? fallbackCode : int(error), m_port->errorString());
}
