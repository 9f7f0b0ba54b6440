#pragma once

#include "robot/uNeatoRobot.h"

#include <QDateTime>
#include <QString>
#include <QTime>

// The texts of the main window's status bar, from what the program knows; kept free of widgets.
namespace StatusText {

// "<endpoint> connected" while open; "link lost at HH:MM:SS: values shown are from before" after
// the link closed by itself once the robot had answered on it; "link lost at HH:MM:SS: no answer
// from the robot" when it never had (a Connect clears the last robot's values before its
// greeting); otherwise "not connected".
QString linkText(bool connected, const QString& endpoint, const QTime& lostAt, bool answered = true);
// Test mode as the program tracks it: on, off or not known.
QString testModeText(TTestMode testMode);
// The laser scanner as asked; while scans are polled out of test mode, the warning that they
// stay empty instead; not known after the link was lost (whatever was asked, the robot may have
// stopped or restarted).
QString scannerText(bool rotationOn, bool polledOutOfTestMode, bool known = true);
// "last reply 0.4 s ago" (tenths of a second); empty before the first reply (ms < 0).
QString lastReplyText(qint64 ms);
// "recording: 120 exchanges, 1.4 MB" while a session is recorded (sizes in KB below a megabyte).
QString recordingText(qint64 exchanges, qint64 bytes);
// "replay of session.jsonl, recorded 2026-12-31 16:40" (the file's name, its start in local time).
QString replayText(const QString& path, const QDateTime& recordedAt);

} // namespace StatusText
