#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Small helpers the test executables share; no widgets.

// The commands the program sent, without the clock readings its one-second timer adds.
QStringList withoutClock(QStringList commands);

// A reply capture of tests/fixtures/robot-replies/ as the robot sends it: the fixture's
// "# source" line removed and, when echo is given, the echo of the command put back in its place.
QString fixtureReply(const QString& file, const QString& echo = QString());
// Each line followed by CR LF, as the robot ends its lines.
QString crlfLines(const QStringList& lines);
// The "angle,dist,intensity,error" rows of an LDS scan reply, in the reply's order.
QList<QStringList> scanRows(const QByteArray& reply);

// Makes a process that process starts end with this one: it gets SIGTERM when the thread that
// starts it ends, however that happens (a crash, SIGKILL), so that a failed test leaves no
// simulator or bridge behind. Call before start(), from the thread that lives as long as the test.
void endsWithThisProcess(QProcess& process);

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Replaces the file's content with bytes; a failure fails the running test.
void writeFile(const QString& path, const QByteArray& bytes);

// A fresh temporary folder made the current one for as long as this object lives; the folder
// that was current before is restored, then the temporary one removed (made writable first).
class WorkingFolder
{
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // True when the folder exists and is the current one.
    bool isValid() const { return m_entered; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_entered = false;
};
