#pragma once

#include <QString>
#include <QStringList>

// An array of strings, indexed from 0; an empty array is a valid value.
using ArrOfStr = QStringList;

// Cuts Text at every occurrence of Delimiter (exact, case-sensitive, left to right, never
// overlapping): N occurrences give N + 1 pieces, empty pieces included. An empty Delimiter is
// never found. When Delimiter does not occur, the result is an empty array if
// EmptyIfNoDelimiter is set, otherwise one element holding Text (even an empty Text).
ArrOfStr Explode(const QString& Delimiter, const QString& Text, bool EmptyIfNoDelimiter);
