#pragma once

#include "robot/uRecording.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

// Writes a session recording while one runs: every exchange and every event of the link, one
// line each, written to the file as it happens (no buffer of ours, every write checked), so that
// a crash keeps everything up to the last reply. The link calls it from whichever thread runs
// the exchange; the window reads its status from its own: every call takes the one lock.
class TSessionRecorder
{
public:
    // Why a recording ended by itself.
    enum class End
    {
        WriteFailed, // the disk said no (full, gone, ...); detail: the system's text
        SizeLimit,   // the file reached maxBytes
    };
    struct Status
    {
        bool active = false;
        qint64 exchanges = 0;
        qint64 bytes = 0;
        QString path;
    };

    TSessionRecorder() = default;
    TSessionRecorder(const TSessionRecorder&) = delete;
    TSessionRecorder& operator=(const TSessionRecorder&) = delete;
    ~TSessionRecorder();

    // Creates or replaces path (a regular file or a new name, nothing else; private to the user)
    // and writes the first line. A recording that runs is stopped first. False with the reason.
    bool start(const QString& path, const QString& programVersion, QString* error);
    // Writes the last line and closes the file; nothing happens when none runs.
    void stop();
    Status status() const;
    // Cheap enough to ask before every exchange.
    bool isRecording() const { return m_active.load(std::memory_order_relaxed); }

    // The link's side. Each writes one line while a recording runs. A recording started on an
    // open link begins with its connect line.
    void connected(const QString& address);
    void disconnected();
    void linkLost(const QString& why);
    // One exchange: when it started, the command as sent, every byte received for it, how long
    // it took. A "GetVersion" reply is followed by its "robot" line, when ReadRobot is set.
    void exchange(const QDateTime& startedAt, const QString& command, const QByteArray& reply, double ms);

    // Fills the "robot" line's fields from a GetVersion reply; false: no line. The program's one
    // reading of that reply lives above this layer.
    std::function<bool(const QByteArray& versionReply, Recording::Entry* robot)> ReadRobot;
    // Told, on the thread of the write, that the recording ended by itself.
    std::function<void(End why, const QString& detail)> OnEnded;
    // The size at which a recording ends (tests make it small).
    qint64 maxBytes = Recording::kMaxBytes;

private:
    // With the lock held: one line, or the end of the recording with the reason.
    void write(const Recording::Entry& entry);
    bool writeAll(const QByteArray& bytes, QString* error);
    void closeFile();
    void endBecause(End why, const QString& detail);

    mutable std::mutex m_mutex;
    std::atomic<bool> m_active{false};
    int m_fd = -1;
    QString m_path;
    qint64 m_exchanges = 0;
    qint64 m_bytes = 0;
};
