#pragma once

#include "rules/uRobotCheck.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The diagnostic report of one robot, kept free of widgets: what the collection gathered, the
// document made of it (HTML for QTextDocument) and the PDF written from that document.
namespace Report {

// One exchange of the collection, as it came: the command, its reply, and why the reply cannot be
// used ("the robot does not know this command", "no reply", a link error), empty when it can.
struct Reply
{
    QString command;
    QString text;
    QString failure;
    bool notAsked = false; // the link was lost before this step: never sent
    bool available() const { return failure.isEmpty() && !notAsked; }
    // Why the section shows no reply: "not available: <failure>" or "not asked: ...".
    QString unavailableText() const;
    // The reply's lines after the robot's echo of the command.
    QStringList body() const;
};

// Why a reply to command cannot be used, in the language in force; empty when it can.
QString failureOf(const QString& reply);

// Every command sent while the report was collected and the size of its reply in bytes.
struct Exchange
{
    QString command;
    qsizetype replyBytes = 0;
};

struct Data
{
    QDateTime taken;        // when the collection started
    QString programVersion; // "1.2.3.4"
    QString port;           // the port box's text
    Reply version, warranty, charger, clock, errors;
    QDateTime clockRead; // the computer's local time when the clock reply came
    Reply digital, analog, buttons;
    bool testMode = false; // during the sensor readings: what "OFF: " marks
    Reply scan;
    QImage scanPicture; // the Scanner page's picture of that scan; null without one
    Reply motors, schedule, lifeStatLog;
    QList<Exchange> exchanges;
    // Where the link was lost (the step's command); empty when the collection went through.
    QString lostAt;
    // The link was lost while test mode or the laser the report had switched on was still on.
    bool leftOn = false;
    // The last robot check of this run, put at the front: its lines, summary and start; no lines
    // when there was none.
    QList<RobotCheck::Line> check;
    QString checkSummary;
    QDateTime checkTaken;
};

// The life statistics log is cut after this many lines, with a note.
constexpr int kMaxLogLines = 60;
// The name the scan picture has inside the document.
QString scanPictureName();

// The robot clock's difference to the computer's in whole seconds (robot minus computer), taken
// across midnight the short way; nothing when the reply holds no time.
std::optional<int> clockDifference(const QString& reply, const QTime& computer);

// The whole document, in the language in force.
QString html(const Data& data);

// Writes the document as an A4 PDF through SaveTarget::writeFile: only to a regular file or a new
// name, renamed over it only when all of it is on disk. False with the reason in error.
bool writePdf(const Data& data, const QString& fileName, QString* error);

} // namespace Report
