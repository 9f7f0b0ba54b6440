#pragma once

#include "SimLink.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The robot behind a serial-to-network bridge: a TCP port on the loopback address that serves
// one client at a time. A second client's connection waits in the listen queue until the first
// one has gone.
class SimTcpLink : public SimLink
{
    Q_OBJECT
public:
    SimTcpLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent = nullptr);

    // Listens on 127.0.0.1:port (0 = any free port); false with errorText on failure.
    bool start(quint16 port, QString* errorText);
    quint16 port() const { return m_server.serverPort(); }

protected:
    void send(const QByteArray& bytes) override;
    void closeTransport() override;
    const char* name() const override { return "tcp"; }

private:
    void takeNextClient();
    void clientDisconnected();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
};
