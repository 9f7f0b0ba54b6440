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

} // namespace Text
