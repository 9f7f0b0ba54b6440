#pragma once

#include "SimLink.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

// The robot behind a pseudo-terminal, as its USB port would appear: a raw serial device reached
// through a stable symlink. The simulator keeps a slave descriptor of its own open, so that the
// master keeps working while the client closes and reopens the device.
class SimPtyLink : public SimLink
{
    Q_OBJECT
public:
    SimPtyLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent = nullptr);
    ~SimPtyLink() override;

    // Opens the pseudo-terminal and points link at its slave device; false with errorText on failure.
    bool start(const QString& link, QString* errorText);
    QString slavePath() const { return m_slavePath; }

protected:
    void send(const QByteArray& bytes) override;
    void closeTransport() override;
    const char* name() const override { return "pty"; }

private:
    void readMaster();
    void writePending();
    void readOpenCloseEvents();
    void closeAll();
    void finishHangUp();

    int m_master = -1;
    int m_slave = -1;
    int m_watch = -1; // inotify descriptor: tells when a client opens or closes the slave device
    int m_clientOpens = 0;
    QString m_slavePath;
    QString m_link;
    QByteArray m_pending; // reply bytes the master did not take yet
    QTimer m_drainTimer;  // a hang-up waits for the client to read the last reply
    QElapsedTimer m_drainClock;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    std::unique_ptr<QSocketNotifier> m_watchNotifier;
};
