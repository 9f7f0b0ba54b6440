#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>

class SimRobot;

// The robot's way over time, for measuring how far it went after its program went away: every
// 50 ms a line "<ms> pos <x> <y> <heading> <left> <right>" (milliseconds since start, millimetres
// on the floor, degrees, each wheel's turned millimetres) while the robot moves, and a line
// "<ms> cmd <line>" for each command received. And commands of the simulator's own run at a time
// counted from when the wheels first turn ("SimBump LFRONTBIT 1" 800 ms into the drive).
class SimTrack : public QObject
{
public:
    explicit SimTrack(SimRobot& robot, QObject* parent = nullptr);

    bool open(const QString& path);
    void command(const QByteArray& line);
    void atDrive(int ms, const QByteArray& command);

private:
    void tick();
    void write(const QByteArray& text);

    SimRobot& m_robot;
    QFile m_file;
    QTimer m_timer;
    QByteArray m_last;
    struct Due
    {
        int ms;
        QByteArray command;
    };
    QList<Due> m_due;
};
