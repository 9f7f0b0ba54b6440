#include "platform/core/BlockLink.h"

#include "platform/core/Errors.h"

#include <QDeadlineTimer>
#include <QIODevice>

void IODeviceLink::send(const QByteArray& data)
{
    if (!usable())
        raise(unusable(true));
    clearDeviceError();
    if (device().write(data) != data.size())
        raise(writeFailure(false));
    pushOut();
    // write() only queues: the bytes leave while we wait for them to be written.
    const QDeadlineTimer deadline(m_sendTimeoutMs);
    while (device().bytesToWrite() > 0) {
        if (!usable())
            raise(unusable(true));
        if (device().waitForBytesWritten(int(deadline.remainingTime())))
            continue;
        if (!deadline.hasExpired() && retryWrite())
            continue;
        raise(writeFailure(true));
    }
    succeed();
}

bool IODeviceLink::waitForData(int timeoutMs)
{
    // Bytes already buffered (also those that came before a peer closed) are read first:
    // waitForReadyRead() waits for new ones only.
    if (device().bytesAvailable() > 0)
        return true;
    if (!usable()) {
        // Waiting on a closed device would only sit out the time.
        record(unusable(false));
        return false;
    }
    clearDeviceError();
    if (device().waitForReadyRead(timeoutMs) && device().bytesAvailable() > 0)
        return true;
    record(readFailure());
    return false;
}

QByteArray IODeviceLink::readUpTo(int waitMs, char endByte)
{
    if (!waitForData(waitMs)) {
        if (m_gone)
            throw ETransportError(m_lastError, m_lastErrorDesc);
        return {};
    }
    // Look before taking, so that bytes after endByte stay buffered for the next reader.
    QByteArray chunk = device().peek(device().bytesAvailable());
    const qsizetype end = chunk.indexOf(endByte);
    if (end >= 0)
        chunk.truncate(end + 1);
    device().skip(chunk.size());
    succeed();
    return chunk;
}

void IODeviceLink::succeed()
{
    m_hasError = false;
    m_gone = false;
    m_lastError = 0;
    m_lastErrorDesc.clear();
}

void IODeviceLink::record(const Failure& failure)
{
    m_hasError = true;
    m_gone = failure.gone;
    m_lastError = failure.code;
    m_lastErrorDesc = failure.description;
}

void IODeviceLink::raise(const Failure& failure)
{
    record(failure);
    throw ETransportError(failure.code, failure.description);
}
