/*
 * Locale-free text rules: one ASCII fold serves both upper-casing and comparison, and a shared
 * template compares UTF-16 and byte views alike. Trimming and shortening work on UTF-16 units.
 */
#include "platform/core/TextHelpers.h"

namespace Text {

namespace {

constexpr char16_t upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

constexpr char16_t code(QChar c)
{
    return c.unicode();
}

constexpr char16_t code(char c)
{
    // Through uchar, byte 0xE9 becomes 0x00E9; a signed char would extend it to 0xFFE9.
    return char16_t(uchar(c));
}

template <typename View> bool equalsCaseless(View a, View b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(code(a[i])) != upper(code(b[i])))
            return false;
    }
    return true;
}

} // namespace

QString trimControl(const QString& text)
{
    // In a text of blanks only, start reaches end and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

QString asciiUpper(QString text)
{
    for (QChar& c : text)
        c = QChar(upper(c.unicode()));
    return text;
}

bool equalsAsciiCaseless(QStringView a, QStringView b)
{
    return equalsCaseless(a, b);
}

bool equalsAsciiCaseless(QByteArrayView a, QByteArrayView b)
{
    return equalsCaseless(a, b);
}

QString shownLine(QStringView line)
{
    if (line.size() <= kShownLineMaxChars)
        return line.toString();
    // The ellipsis comes on top of the limit, so a cut line has 4097 units.
    return line.first(kShownLineMaxChars).toString() + QChar(0x2026);
}

} // namespace Text
