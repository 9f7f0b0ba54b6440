#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <atomic>
#include <thread>

// A WebSocket bridge played by a thread of ours on a loopback port, for messages no bridge of the
// simulator's sends: frames of any size and kind, written as raw bytes. It answers the opening
// handshake, then after each message from the link writes the next of its answers (whole frames,
// made with frame()); after the last one, flood (when not empty) is written again and again until
// the link goes.
class WsPeer
{
public:
    enum Opcode : quint8
    {
        Continuation = 0x0,
        Text = 0x1,
        Binary = 0x2
    };

    explicit WsPeer(QByteArrayList answers, QByteArray flood = {});
    ~WsPeer();
    WsPeer(const WsPeer&) = delete;
    WsPeer& operator=(const WsPeer&) = delete;

    quint16 port() const { return m_port; } // on 127.0.0.1; 0 when it could not listen
    // Bytes written to the link so far, handshake included.
    qint64 written() const { return m_written; }

    // A server's frame (unmasked) carrying payload; fin false leaves the message open.
    static QByteArray frame(Opcode opcode, const QByteArray& payload, bool fin = true);
    // Only the header of a frame that says it carries length bytes.
    static QByteArray header(Opcode opcode, quint64 length, bool fin = true);

private:
    void play();
    bool handshake(int fd);
    // One frame from the link, unmasked; false when the link went.
    bool readFrame(int fd, quint8& opcode, QByteArray& payload);
    bool writeAll(int fd, const QByteArray& bytes);

    const QByteArrayList m_answers;
    const QByteArray m_flood;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
    std::thread m_thread;
};
