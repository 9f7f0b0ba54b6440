/*
 * Passes messages through one replaceable function, falling back to English when it is unset or
 * returns null.
 */
#include "platform/core/PlatformTexts.h"

namespace PlatformTexts {
namespace {
Lookup& lookup()
{
    // Built on first use, so static initializers elsewhere can already call setLookup.
    static Lookup l;
    return l;
}
} // namespace

void setLookup(Lookup l)
{
    lookup() = std::move(l);
}

QString text(const char* english)
{
    if (const Lookup& l = lookup()) {
        const QString t = l(english);
        if (!t.isNull())
            return t;
    }
    return QString::fromUtf8(english);
}

} // namespace PlatformTexts
