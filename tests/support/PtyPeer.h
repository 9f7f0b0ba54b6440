#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A pseudo-terminal whose master end a thread of ours holds, for replies framed in ways the
// simulator never frames them and for replies with none of a robot's own time in them. The link
// opens the slave end like any serial device. The thread plays the robot: after each command
// line (ended by CR) it writes the next of its answers, as fast as the pty takes them.
class PtyPeer
{
public:
    enum AfterLastAnswer
    {
        Silent,    // commands past the answers get nothing
        RepeatLast // every later command gets the last answer again
    };

    explicit PtyPeer(QByteArrayList answers, AfterLastAnswer after = Silent);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    QString slavePath() const { return m_slavePath; }
    // What the link wrote to the device, once count command lines have come (or 2 s passed).
    QByteArray received(int count);

private:
    void play();
    void writeAll(const QByteArray& bytes);

    const QByteArrayList m_answers;
    const AfterLastAnswer m_after;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_robot;
};
