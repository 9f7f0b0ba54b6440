#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text rules shared by the link, the settings store and the console. The robot and the INI file
// speak ASCII: only the 26 ASCII letters fold, whatever the locale.
namespace Text {

// Removes every character of code 0x20 (blank) or lower from both ends.
QString trimControl(const QString& text);

// The ASCII letters upper-cased; every other character as it is.
QString asciiUpper(QString text);

// Equal when each character is the same, or the same ASCII letter in the other case.
bool equalsAsciiCaseless(QStringView a, QStringView b);
bool equalsAsciiCaseless(QByteArrayView a, QByteArrayView b);

// A window shows at most this many characters of one line of a reply (a robot's longest line is
// under 1000): laying out a line costs time in proportion to its length, about a second per
// 2 MB, and a line of megabytes would freeze the window.
constexpr qsizetype kShownLineMaxChars = 4096;

// line as a window shows it: cut after kShownLineMaxChars characters and then ended by
// "\u2026" (an ellipsis); a line no longer than that as it is.
QString shownLine(QStringView line);

} // namespace Text
