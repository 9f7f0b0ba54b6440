#pragma once

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <functional>

class SimRobot;

// Ways to make the robot misbehave, the same for every endpoint.
struct SimFaults
{
    bool silent = false;    // read commands, answer nothing
    int replyDelayMs = 0;   // wait before the first byte of each reply
    int baud = 0;           // pace reply bytes as a UART at this rate would (10 bits a byte); 0 = at once
    int cutAfter = -1;      // send only the first N bytes of each reply; -1 = whole replies
    bool garbage = false;   // mix random bytes, NULs and an unended line into each reply
    int hangupAfter = 0;    // close the endpoint after this many commands; 0 = never
    bool ctrlZTail = false; // end each reply with Ctrl-Z, CR LF, Ctrl-Z instead of one Ctrl-Z
    // The whole process stops (SIGSTOP) or dies (SIGKILL) when this command line arrives, before
    // it is answered: a robot that freezes or a bridge that is pulled at a known moment.
    QByteArray stopAt;
    QByteArray dieAt;
};

// Appends every received command line to a file, one per line, flushed at once so that a test
// can read what reached the robot while the simulator runs.
class SimCommandLog
{
public:
    bool open(const QString& path);
    void write(const QByteArray& line);
    // Told of every line as it is logged (the track log notes when each arrived).
    std::function<void(const QByteArray& line)> onLine;

private:
    QFile m_file;
};

// One endpoint's conversation with the robot: cuts the received bytes into command lines (CR,
// LF or CR LF end a line), answers one line at a time and sends the reply through the faults.
// Subclasses move the bytes.
class SimLink : public QObject
{
    Q_OBJECT
public:
    SimLink(SimRobot& robot, const SimFaults& faults, SimCommandLog* log, QObject* parent = nullptr);

    bool isOpen() const { return m_open; }

signals:
    void closed();

protected:
    void received(const QByteArray& bytes);
    // The client went away: a reply still due goes nowhere, a half-received line is forgotten.
    void clientGone();
    // Closes the endpoint for good (fault switch --hangup-after).
    void hangUp();
    // Called by the subclass once its transport is really closed (the last reply delivered).
    void transportClosed();
    // A command that a bridge in front of the robot sends by itself: the robot acts on it and
    // logs it, its answer goes nowhere.
    void commandFromBridge(const QByteArray& line);

    virtual void send(const QByteArray& bytes) = 0;
    // Starts closing; the subclass calls transportClosed() when done, possibly later.
    virtual void closeTransport() = 0;
    virtual const char* name() const = 0;

private:
    void pump();
    void startSending();
    void paceTick();
    void replyDone();
    QByteArray withFaults(QByteArray reply);

    SimRobot& m_robot;
    const SimFaults m_faults;
    SimCommandLog* m_log;

    QByteArray m_line;
    bool m_lastWasCr = false;
    QByteArrayList m_queue;
    bool m_busy = false;
    bool m_pumping = false;
    bool m_open = true;
    int m_commands = 0;

    QByteArray m_reply;
    qsizetype m_sent = 0;
    QTimer m_delayTimer;
    QTimer m_paceTimer;
    QElapsedTimer m_paceClock;
};
