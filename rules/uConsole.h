#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// The command console's rules, kept free of widgets.
namespace Console {

// The six command slots are numbered 4 to 9, as the F-keys F4 to F9 that run them.
constexpr int kFirstSlot = 4;
constexpr int kLastSlot = 9;

constexpr int kHistoryMax = 30;
constexpr int kConsoleMaxLines = 1000;
// What the console shows of an answer: every line end (CR LF, CR, LF) as LF, each line as
// Text::shownLine gives it (a line of megabytes cut), and of an answer of more than
// kConsoleMaxLines lines only its last kConsoleMaxLines, since the console would drop the others
// at once; *replacesConsole tells that case (its lines are all the console keeps). The work is
// in proportion to what is shown, not to the answer's length.
QString shownAnswer(const QString& answer, bool* replacesConsole);

// 48 "=" and CR LF, written after answers and for "-" and "=".
QString separatorLine();

// Moves command to the top of history: an earlier entry equal to it ignoring the case of ASCII
// letters is removed first; then the list is cut to the newest kHistoryMax entries.
void pushHistory(QStringList& history, const QString& command);

// The program's own answer to "!time", "!test", "-" and "="; null for every other command.
QString ownAnswer(const QString& command, const QTime& now);

// The slot a key code runs: F4 to F9 give 4 to 9; 0 for every other key.
int slotOfKey(int virtualKey);

// Repeat rule of one slot at one tick: true when the slot runs now. A period p runs every
// p + 1 ticks; the counter is never reset by a change of period.
bool repeatTick(qint32 period, qint32& counter);

// The period a repeat box text stands for: its integer value, or 0 ("OFF", anything not a number).
qint32 repeatPeriodOf(const QString& text);

} // namespace Console

// Appends text to the file, creating it when missing; raises EQuorvelError when it cannot.
// Only a regular file or a character device (/dev/null) takes it: a FIFO, socket or folder is
// refused at once, and nothing here waits for another program.
void AppendToFile(const QString& fileName, const QString& text);
