#pragma once

#include "SimLink.h"

#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>

// The robot behind a WiFi serial-to-WebSocket bridge, as the modules fitted to the robot's
// internal UART behave: a WebSocket server on the loopback address; every message goes to the
// robot byte for byte (a text message one byte per character, U+0000 to U+00FF), and what the
// robot prints comes back the same way as text messages of at most kMaxMessageBytes (one TCP
// packet). One client at a
// time: a new client drops the one before. When a client goes, the bridge itself sends
// "TestMode Off" to the robot.
class SimWsLink : public SimLink
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessageBytes = 1460;

    SimWsLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent = nullptr);

    // Listens on 127.0.0.1:port (0 = any free port); false with errorText on failure.
    bool start(quint16 port, QString* errorText);
    quint16 port() const { return m_server.serverPort(); }

protected:
    void send(const QByteArray& bytes) override;
    void closeTransport() override;
    const char* name() const override { return "ws"; }

private:
    void takeNewClients();
    void clientDisconnected(QWebSocket* socket);
    void bridgeLeaves();

    QWebSocketServer m_server;
    QPointer<QWebSocket> m_client;
};
