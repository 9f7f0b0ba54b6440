/*
 * Splits a text in one left-to-right pass, each search resuming right behind the delimiter just
 * found.
 */
#include "robot/uArrayAsPHP.h"

ArrOfStr Explode(const QString& Delimiter, const QString& Text, bool EmptyIfNoDelimiter)
{
    ArrOfStr result;
    // QString::indexOf finds an empty needle everywhere; here it must be found nowhere.
    qsizetype pos = Delimiter.isEmpty() ? -1 : Text.indexOf(Delimiter, 0, Qt::CaseSensitive);
    if (pos < 0) {
        if (!EmptyIfNoDelimiter)
            result.append(Text);
        return result;
    }
    qsizetype start = 0;
    while (pos >= 0) {
        result.append(Text.mid(start, pos - start));
        start = pos + Delimiter.size();
        pos = Text.indexOf(Delimiter, start, Qt::CaseSensitive);
    }
    // The tail is added even when empty: "a,b," cut at "," gives "a", "b" and "".
    result.append(Text.mid(start));
    return result;
}
