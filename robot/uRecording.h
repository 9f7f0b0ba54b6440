#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The line format of a session recording (docs/RECORDING.md): JSON Lines, one object per line,
// each with a "type". The first line names the program and its version; then, in the order they
// happened, the link's events and every exchange. A reply's bytes are kept as the code points
// U+0000 to U+00FF of a JSON string, one per byte, so that every byte comes back as it was.
namespace Recording {

// The format's own number, written in the first line; a reader takes files of this number.
constexpr int kFormat = 1;
// A recording ends by itself before its file passes this size.
constexpr qint64 kMaxBytes = 200LL * 1000 * 1000;

struct Entry
{
    enum class Kind
    {
        Header,     // "recording": program, version, at (the start)
        Connect,    // "connect": address
        Exchange,   // "exchange": command, reply, ms
        Robot,      // "robot": model, software, serial, laser, from a GetVersion reply
        Disconnect, // "disconnect"
        Lost,       // "lost": why
        Stop,       // "stop": why (empty when the user stopped it)
        Other,      // a type this reader does not know: skipped
    };
    Kind kind = Kind::Other;
    QDateTime at; // UTC, to the millisecond
    QString program, version;
    QString address;
    QString command;  // as sent, without its CR
    QByteArray reply; // every byte received for the command, Ctrl-Z framing and all
    double ms = 0;    // from the send to the reply's end, to the microsecond
    QString model, software, serial, laser;
    QString why;
};

// One line of the file, its LF included.
QByteArray lineOf(const Entry& entry);

struct Contents
{
    QList<Entry> entries; // the header first
    // The last line had no line end and did not read (a write cut short): left out.
    bool truncated = false;
    // Not a recording, or a line inside it that does not read: what and where (and no entries).
    QString error;
};
// A whole file's bytes. A recording starts with its header; a line that is not a JSON object
// with a "type" makes the whole read fail, except an unended last line, which is dropped.
Contents read(const QByteArray& data);

} // namespace Recording
