/*
 * Keeps no index beside the lines: lookups split them anew and scan from the front, so edits leave
 * nothing to update.
 */
#include "platform/core/NameValueList.h"

QString NameValueList::nameOfLine(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString NameValueList::valueOfLine(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Only the first "=" splits, so "a=b=c" gives "b=c".
    return eq < 0 ? line : line.mid(eq + 1);
}

int NameValueList::indexOfName(const QString& name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (nameOfLine(m_lines.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString NameValueList::value(const QString& name) const
{
    const int i = indexOfName(name);
    return i < 0 ? QString() : valueOfLine(m_lines.at(i));
}

void NameValueList::setValue(const QString& name, const QString& value)
{
    // name must not contain "=": "a=b" would be stored under "a" and not be found again.
    const QString line = name + QLatin1Char('=') + value;
    const int i = indexOfName(name);
    if (i < 0)
        m_lines.append(line);
    else
        m_lines[i] = line;
}
