/*
 * Samples the robot on a timer, appending its position to a file when the rounded values change,
 * and runs queued commands once the wheels have been turning long enough. Opening a file or
 * queueing a command starts the timer, so queued commands run even with no file open.
 */
#include "SimTrack.h"

#include "SimRobot.h"

SimTrack::SimTrack(SimRobot& robot, QObject* parent) : QObject(parent), m_robot(robot)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

bool SimTrack::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    m_timer.start();
    return true;
}

void SimTrack::atDrive(int ms, const QByteArray& command)
{
    m_due.append(Due{ms, command});
    m_timer.start();
}

void SimTrack::write(const QByteArray& text)
{
    if (!m_file.isOpen())
        return;
    m_file.write(text + '\n');
    m_file.flush();
}

void SimTrack::command(const QByteArray& line)
{
    const SimRobot::Track t = m_robot.track();
    write(QByteArray::number(t.ms) + " cmd " + line);
}

void SimTrack::tick()
{
    const SimRobot::Track t = m_robot.track();
    for (qsizetype i = 0; i < m_due.size();) {
        const qint64 since = m_robot.firstDriveMs();
        // A negative since means no drive yet. With since 2000 and a due time of 800, the first
        // tick at 2800 or later runs the command.
        if (since >= 0 && t.ms - since >= m_due[i].ms) {
            write(QByteArray::number(t.ms) + " sim " + m_due[i].command);
            m_robot.reply(m_due[i].command);
            // The next entry moves into slot i, so i stays put here.
            m_due.removeAt(i);
        } else {
            ++i;
        }
    }
    const QByteArray pos = QByteArray::number(t.x, 'f', 1) + ' ' + QByteArray::number(t.y, 'f', 1) + ' ' +
                           QByteArray::number(t.headingDegrees, 'f', 1) + ' ' +
                           QByteArray::number(t.left, 'f', 1) + ' ' + QByteArray::number(t.right, 'f', 1);
    // The time is left out of pos, or no two ticks would compare equal.
    if (pos == m_last)
        return;
    m_last = pos;
    write(QByteArray::number(t.ms) + " pos " + pos);
}
