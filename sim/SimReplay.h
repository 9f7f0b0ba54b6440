#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A robot that answers from a session recording (the program's JSON Lines file, read here on
// its own): each command gets the recorded reply of the same command, the word matched without
// regard to case and then the arguments; a command recorded several times gets its replies in
// the recorded order and then the last one again. A setting command never recorded as sent
// gets its echo alone, anything else never recorded "Unknown Cmd".
class SimReplay
{
public:
    // Reads the file; false with the reason. An unended last line (a recording cut short by a
    // crash) is left out.
    bool load(const QString& path, QString* error);
    // Reads the bytes of a file; the same rules.
    bool loadBytes(const QByteArray& data, QString* error);

    // The whole answer to one received line (without its line end), and how long the recorded
    // reply took (0 when nothing was recorded for it).
    QByteArray reply(const QByteArray& line, int* recordedMs);

    int exchangeCount() const { return m_count; }

private:
    struct Recorded
    {
        QByteArray reply;
        int ms = 0;
    };
    struct Replies
    {
        QList<Recorded> replies;
        qsizetype next = 0;
    };
    // The command word in capitals, then the arguments as the robot reads them (separated by
    // blanks, any case).
    static QString keyOf(const QString& command);

    QHash<QString, Replies> m_replies;
    int m_count = 0;
};
