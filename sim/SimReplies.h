#pragma once

#include <QStringList>

// Reply texts the simulated robot prints unchanged, as an XV-series robot printed them.
// Lines carry no line ends; the robot adds CR LF to each when it answers.
namespace SimReplies {

QStringList version();
QStringList warranty();
QStringList accel();
QStringList calInfo();

// The per-command help a robot prints for "Help <command>" where it says more than one line.
QStringList helpSetMotor();
QStringList helpSetLcd();
QStringList helpSetTime();
QStringList helpSetSchedule();
QStringList helpTestMode();
QStringList helpSetLdsRotation();
QStringList helpSetFuelGauge();

// The robot's life statistics log: the rows of a few runs, recorded once, in its own layout.
QStringList lifeStatLog();

} // namespace SimReplies
