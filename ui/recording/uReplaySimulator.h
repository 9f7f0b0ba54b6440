#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The robot simulator answering from a session recording, on a pseudo-terminal of its own, for
// the link to open as it opens any serial device. It is the only thing that connection reaches:
// the recording's commands are never sent anywhere.
class TReplaySimulator
{
public:
    TReplaySimulator() = default;
    TReplaySimulator(const TReplaySimulator&) = delete;
    TReplaySimulator& operator=(const TReplaySimulator&) = delete;
    // Stops the simulator.
    ~TReplaySimulator();

    // When the recording at path began (its first line); false with the reason when it is no
    // recording.
    static bool readStart(const QString& path, QDateTime* at, QString* error);
    // The simulator beside the program (the build folder's sim/, the package's bin/) or on the
    // PATH; empty when there is none.
    static QString executable();

    // Starts the simulator in replay mode for path and waits until its pseudo-terminal is
    // there. A replay that runs is stopped first. False with the reason.
    bool start(const QString& path, QString* error);
    void stop();
    bool running() const;

    // The pseudo-terminal's stable name (a symlink in a folder of its own).
    QString devicePath() const { return m_device; }
    QString file() const { return m_file; }
    QDateTime recordedAt() const { return m_recordedAt; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_device;
    QString m_file;
    QDateTime m_recordedAt;
};
