#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A peer of the link played by a thread of ours, for replies framed in ways the simulator never
// frames them, replies with none of a robot's own time in them, and hostile peers. After each
// command line (ended by CR) it writes the next of its answers, as fast as the link takes them.
// PtyPeer is a pseudo-terminal whose slave end the link opens like any serial device; TcpPeer a
// loopback TCP port the link connects to.
class ScriptedPeer
{
public:
    enum AfterLastAnswer
    {
        Silent,     // commands past the answers get nothing
        RepeatLast, // every later command gets the last answer again
        Flood       // the last answer is written again and again, without end, until the link goes
    };

    virtual ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // What the link wrote, once count command lines have come (or 10 s passed).
    QByteArray received(int count);

protected:
    ScriptedPeer(QByteArrayList answers, AfterLastAnswer after);
    // Starts the thread; the subclass's constructor calls it once its descriptors are ready.
    void startPlaying();
    // Stops and joins the thread; the subclass's destructor calls it before closing anything.
    void stopPlaying();
    // The descriptor of the link's current connection, or -1 while there is none; the thread
    // calls it before each round. lost() tells that the link has gone from it.
    virtual int connection() = 0;
    virtual void lost() {}

private:
    void play();
    // False when the link went away before all was written.
    bool writeAll(int fd, const QByteArray& bytes);

    const QByteArrayList m_answers;
    const AfterLastAnswer m_after;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_robot;
};

class PtyPeer : public ScriptedPeer
{
public:
    explicit PtyPeer(QByteArrayList answers, AfterLastAnswer after = Silent);
    ~PtyPeer() override;

    QString slavePath() const { return m_slavePath; }

protected:
    int connection() override { return m_master; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

class TcpPeer : public ScriptedPeer
{
public:
    explicit TcpPeer(QByteArrayList answers, AfterLastAnswer after = Silent);
    ~TcpPeer() override;

    quint16 port() const { return m_port; } // on 127.0.0.1; 0 when it could not listen

protected:
    int connection() override;
    void lost() override;

private:
    int m_listener = -1;
    int m_connection = -1;
    quint16 m_port = 0;
};
