#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the robot simulator (QUORVEL_SIM_PATH) for one test, serving a pseudo-terminal, a
// loopback TCP port and a loopback WebSocket port, with every command line it receives logged to a file.
//
//     SimProcess sim;
//     QVERIFY2(sim.start({QStringLiteral("--silent")}), qPrintable(sim.errorText()));
//     link.ConnectSerial(sim.linkPath());           // or link.ConnectTcp("127.0.0.1", sim.tcpPort())
//     ...
//     QCOMPARE(sim.loggedCommands(), QStringList{"GetVersion"});
//
// Each instance has its own temporary folder (link, log, output); the link's name is unique, so
// that simulators of tests running side by side never share a serial lock file. No event loop
// is needed. The destructor stops the simulator; a test that dies without it (a crash, SIGKILL)
// takes the simulator with it.
class SimProcess
{
public:
    SimProcess();
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator with --pty, --tcp 0, --ws 0 and --log added to the given switches (for
    // example "--reply-delay-ms", "1500"), and waits for the ready lines. False, with the
    // reason in errorText(), when it did not come up within timeoutMs.
    bool start(const QStringList& switches = {}, int timeoutMs = 10000);
    // Terminates the simulator and waits for it to end. Harmless when not running.
    void stop();
    bool isRunning() const;
    qint64 processId() const; // 0 when not running

    QString linkPath() const { return m_linkPath; }   // symlink to the pty, a stable device name
    QString ptyDevice() const { return m_ptyDevice; } // "/dev/pts/N" as printed
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 wsPort() const { return m_wsPort; }
    QString wsUrl() const { return QStringLiteral("ws://127.0.0.1:%1").arg(m_wsPort); }
    QString logPath() const { return m_logPath; }
    QString folder() const { return m_dir.path(); }

    // The --log file now: one received command line per entry, its line end removed (a lone
    // CR shows as an empty entry).
    QStringList loggedCommands() const;
    // Waits (up to timeoutMs) until at least count commands are logged, then returns them.
    QStringList waitForLoggedCommands(int count, int timeoutMs = 10000) const;

    // Why start() failed, with what the simulator wrote to its error output.
    QString errorText() const { return m_error; }
    // What the simulator wrote to its standard and error output so far.
    QString output() const;

private:
    bool parseReadyLines();

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_linkPath;
    QString m_logPath;
    QString m_outPath;
    QString m_errPath;
    QString m_ptyDevice;
    quint16 m_tcpPort = 0;
    quint16 m_wsPort = 0;
    QString m_error;
};
