#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A serial-to-WebSocket bridge of another make in front of a serial device (the simulator's
// pty): tests/support/ws-serial-bridge.py on Debian's python3-websockets, for as long as this
// object lives. No event loop is needed.
class WsBridge
{
public:
    WsBridge() = default;
    ~WsBridge();
    WsBridge(const WsBridge&) = delete;
    WsBridge& operator=(const WsBridge&) = delete;

    // Starts the bridge on a free loopback port and waits until it listens; false, with the
    // reason in errorText(), when it does not.
    bool start(const QString& serialDevice, int timeoutMs = 10000);
    void kill();
    qint64 processId() const { return m_process.processId(); }
    quint16 port() const { return m_port; }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(m_port); }
    QString errorText() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
