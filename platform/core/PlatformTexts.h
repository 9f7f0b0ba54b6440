#pragma once

#include <QString>
#include <functional>

// The few messages the platform layer composes itself (a transport error, an unknown error).
// Their translations belong to the program's resource strings: the program installs a lookup
// by English text, and until then the English text is used.
namespace PlatformTexts {

using Lookup = std::function<QString(const char* english)>;
void setLookup(Lookup lookup);
QString text(const char* english);

} // namespace PlatformTexts
